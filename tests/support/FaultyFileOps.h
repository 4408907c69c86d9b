#pragma once
// A file layer for tests: passes every operation on to another FileOps (the real file system by default),
// counts the operations and keeps a log of them, and makes chosen ones go wrong. Operations are counted
// from 1 over all kinds together, so a test can fail "the n-th operation" for every n in turn and check
// after each run that nothing was lost.

#include "system/FileOps.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

enum class FileOpKind { Open, Read, Write, Fstat, Fchmod, Fsync, Close, Unlink, Rename, Link, Flock };

// One operation as it was asked for: its kind and the names it concerns ("USA.NEW", "USA.FAL -> USA.OLD"
// for a rename or a link);
// an operation on a descriptor names the file the descriptor was opened for.
struct FileOpRecord {
    FileOpKind Kind;
    std::string Names;
    bool Faulted = false;
};

struct FileFault {
    enum class Mode {
        Fail,  // the operation is not carried out; it returns -1 with ErrorNumber in errno
        Short, // a read or write transfers half of the bytes asked for (none of a single byte)
        Zero,  // a read or write transfers nothing and returns 0
    };
    Mode How = Mode::Fail;
    int ErrorNumber = 5; // EIO
};

class FaultyFileOps final : public FileOps {
public:
    explicit FaultyFileOps(FileOps& inner = SystemFileOps()) : inner_(inner) {}

    // Makes operation n (counted from 1) go wrong. Short and Zero apply to reads and writes only; on an
    // operation of another kind they leave it alone.
    FaultyFileOps& FaultAt(std::size_t n, FileFault fault);
    FaultyFileOps& FailAt(std::size_t n, int errorNumber) {
        return FaultAt(n, FileFault{FileFault::Mode::Fail, errorNumber});
    }
    // Every operation from n on fails: a disk that has gone away.
    FaultyFileOps& FailFrom(std::size_t n, int errorNumber);

    // Every link is answered with this error, as a file system without hard links answers: a property of
    // the disk, not a fault, so such a link is logged but not counted among the faults.
    FaultyFileOps& WithoutHardLinks(int errorNumber) {
        linkRefusal_ = errorNumber;
        return *this;
    }

    std::size_t Operations() const { return log_.size(); }
    const std::vector<FileOpRecord>& Log() const { return log_; }
    // How many operations were made to go wrong.
    std::size_t Faults() const;
    // The number (from 1) of the first logged operation of this kind on these names; 0 when none.
    std::size_t Find(FileOpKind kind, const std::string& names) const;

    int Open(const std::string& path, int flags, mode_t mode = 0) override;
    ssize_t Read(int fd, void* buffer, std::size_t count) override;
    ssize_t Write(int fd, const void* buffer, std::size_t count) override;
    int Fstat(int fd, struct stat* status) override;
    int Fchmod(int fd, mode_t mode) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Unlink(const std::string& path) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Link(const std::string& from, const std::string& to) override;
    int Flock(int fd, int operation) override;

private:
    // Logs the operation and gives the fault that applies to it, if any.
    const FileFault* Next(FileOpKind kind, const std::string& names);
    std::string NameOf(int fd) const;

    FileOps& inner_;
    std::map<std::size_t, FileFault> faults_;
    std::size_t failFrom_ = 0;
    FileFault persistent_;
    int linkRefusal_ = 0;
    std::vector<FileOpRecord> log_;
    std::map<int, std::string> openNames_;
};

const char* KindName(FileOpKind kind);
