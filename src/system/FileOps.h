#pragma once
// The file operations of the editor, as one thin seam: the program uses the POSIX calls through it, and
// tests put a layer in between that fails a chosen operation. Each call returns what the POSIX call
// returns and leaves errno set on failure.

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int Open(const std::string& path, int flags, mode_t mode = 0) = 0;
    virtual ssize_t Read(int fd, void* buffer, std::size_t count) = 0;
    virtual ssize_t Write(int fd, const void* buffer, std::size_t count) = 0;
    virtual int Fstat(int fd, struct stat* status) = 0;
    virtual int Fchmod(int fd, mode_t mode) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Unlink(const std::string& path) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    // A second name for an existing file (link(2)); `to` must not exist.
    virtual int Link(const std::string& from, const std::string& to) = 0;
    virtual int Flock(int fd, int operation) = 0;
};

// The real file system.
FileOps& SystemFileOps();
