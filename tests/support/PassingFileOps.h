#pragma once
// A file layer that passes every operation on to another (the real file system by default). A test derives
// from it and overrides only the operations it watches or disturbs, calling this one's to pass them on.
// It needs nothing above the system layer, so the system's own tests can use it.

#include "system/FileOps.h"

#include <cstddef>
#include <string>

class PassingFileOps : public FileOps {
public:
    explicit PassingFileOps(FileOps& inner = SystemFileOps()) : inner_(inner) {}

    int Open(const std::string& path, int flags, mode_t mode = 0) override {
        return inner_.Open(path, flags, mode);
    }
    ssize_t Read(int fd, void* buffer, std::size_t count) override { return inner_.Read(fd, buffer, count); }
    ssize_t Write(int fd, const void* buffer, std::size_t count) override {
        return inner_.Write(fd, buffer, count);
    }
    int Fstat(int fd, struct stat* status) override { return inner_.Fstat(fd, status); }
    int Fchmod(int fd, mode_t mode) override { return inner_.Fchmod(fd, mode); }
    int Fsync(int fd) override { return inner_.Fsync(fd); }
    int Close(int fd) override { return inner_.Close(fd); }
    int Unlink(const std::string& path) override { return inner_.Unlink(path); }
    int Rename(const std::string& from, const std::string& to) override { return inner_.Rename(from, to); }
    int Link(const std::string& from, const std::string& to) override { return inner_.Link(from, to); }
    int Flock(int fd, int operation) override { return inner_.Flock(fd, operation); }

private:
    FileOps& inner_;
};
