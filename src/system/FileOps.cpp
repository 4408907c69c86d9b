#include "system/FileOps.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
class PosixFileOps final : public FileOps {
public:
    int Open(const std::string& path, int flags, mode_t mode) override {
        return ::open(path.c_str(), flags, mode);
    }
    ssize_t Read(int fd, void* buffer, std::size_t count) override { return ::read(fd, buffer, count); }
    ssize_t Write(int fd, const void* buffer, std::size_t count) override {
        return ::write(fd, buffer, count);
    }
    int Fstat(int fd, struct stat* status) override { return ::fstat(fd, status); }
    int Fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int Fsync(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
    int Rename(const std::string& from, const std::string& to) override {
        return std::rename(from.c_str(), to.c_str());
    }
    int Link(const std::string& from, const std::string& to) override {
        return ::link(from.c_str(), to.c_str());
    }
    int Flock(int fd, int operation) override { return ::flock(fd, operation); }
};
} // namespace

FileOps& SystemFileOps() {
    static PosixFileOps ops;
    return ops;
}
