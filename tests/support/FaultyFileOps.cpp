#include "support/FaultyFileOps.h"

#include <cerrno>

namespace {
bool Transfers(FileOpKind kind) {
    return kind == FileOpKind::Read || kind == FileOpKind::Write;
}
} // namespace

const char* KindName(FileOpKind kind) {
    switch (kind) {
    case FileOpKind::Open:
        return "open";
    case FileOpKind::Read:
        return "read";
    case FileOpKind::Write:
        return "write";
    case FileOpKind::Fstat:
        return "fstat";
    case FileOpKind::Fchmod:
        return "fchmod";
    case FileOpKind::Fsync:
        return "fsync";
    case FileOpKind::Close:
        return "close";
    case FileOpKind::Unlink:
        return "unlink";
    case FileOpKind::Rename:
        return "rename";
    case FileOpKind::Link:
        return "link";
    case FileOpKind::Flock:
        return "flock";
    }
    return "?";
}

FaultyFileOps& FaultyFileOps::FaultAt(std::size_t n, FileFault fault) {
    faults_[n] = fault;
    return *this;
}

FaultyFileOps& FaultyFileOps::FailFrom(std::size_t n, int errorNumber) {
    failFrom_ = n;
    persistent_ = FileFault{FileFault::Mode::Fail, errorNumber};
    return *this;
}

std::size_t FaultyFileOps::Faults() const {
    std::size_t count = 0;
    for (const FileOpRecord& record : log_)
        count += record.Faulted ? 1 : 0;
    return count;
}

std::size_t FaultyFileOps::Find(FileOpKind kind, const std::string& names) const {
    for (std::size_t i = 0; i < log_.size(); ++i)
        if (log_[i].Kind == kind && log_[i].Names == names) return i + 1;
    return 0;
}

const FileFault* FaultyFileOps::Next(FileOpKind kind, const std::string& names) {
    log_.push_back(FileOpRecord{kind, names, false});
    const std::size_t n = log_.size();
    const FileFault* fault = nullptr;
    if (failFrom_ != 0 && n >= failFrom_)
        fault = &persistent_;
    else if (const auto found = faults_.find(n); found != faults_.end())
        fault = &found->second;
    if (fault != nullptr && fault->How != FileFault::Mode::Fail && !Transfers(kind)) fault = nullptr;
    log_.back().Faulted = fault != nullptr;
    if (fault != nullptr && fault->How == FileFault::Mode::Fail) errno = fault->ErrorNumber;
    return fault;
}

std::string FaultyFileOps::NameOf(int fd) const {
    const auto found = openNames_.find(fd);
    return found != openNames_.end() ? found->second : "fd " + std::to_string(fd);
}

int FaultyFileOps::Open(const std::string& path, int flags, mode_t mode) {
    if (Next(FileOpKind::Open, path) != nullptr) return -1;
    const int fd = inner_.Open(path, flags, mode);
    if (fd >= 0) openNames_[fd] = path;
    return fd;
}

ssize_t FaultyFileOps::Read(int fd, void* buffer, std::size_t count) {
    if (const FileFault* fault = Next(FileOpKind::Read, NameOf(fd))) {
        if (fault->How == FileFault::Mode::Fail) return -1;
        if (fault->How == FileFault::Mode::Zero || count < 2) return 0;
        count /= 2;
    }
    return inner_.Read(fd, buffer, count);
}

ssize_t FaultyFileOps::Write(int fd, const void* buffer, std::size_t count) {
    if (const FileFault* fault = Next(FileOpKind::Write, NameOf(fd))) {
        if (fault->How == FileFault::Mode::Fail) return -1;
        if (fault->How == FileFault::Mode::Zero || count < 2) return 0;
        count /= 2;
    }
    return inner_.Write(fd, buffer, count);
}

int FaultyFileOps::Fstat(int fd, struct stat* status) {
    if (Next(FileOpKind::Fstat, NameOf(fd)) != nullptr) return -1;
    return inner_.Fstat(fd, status);
}

int FaultyFileOps::Fchmod(int fd, mode_t mode) {
    if (Next(FileOpKind::Fchmod, NameOf(fd)) != nullptr) return -1;
    return inner_.Fchmod(fd, mode);
}

int FaultyFileOps::Fsync(int fd) {
    if (Next(FileOpKind::Fsync, NameOf(fd)) != nullptr) return -1;
    return inner_.Fsync(fd);
}

// A failed close still releases the descriptor, as close() does: the descriptor is closed underneath, so
// that a test that fails it leaks nothing.
int FaultyFileOps::Close(int fd) {
    const std::string name = NameOf(fd);
    const FileFault* fault = Next(FileOpKind::Close, name);
    const int saved = errno;
    const int result = inner_.Close(fd);
    openNames_.erase(fd);
    if (fault != nullptr) {
        errno = saved;
        return -1;
    }
    return result;
}

int FaultyFileOps::Unlink(const std::string& path) {
    if (Next(FileOpKind::Unlink, path) != nullptr) return -1;
    return inner_.Unlink(path);
}

int FaultyFileOps::Rename(const std::string& from, const std::string& to) {
    if (Next(FileOpKind::Rename, from + " -> " + to) != nullptr) return -1;
    return inner_.Rename(from, to);
}

int FaultyFileOps::Link(const std::string& from, const std::string& to) {
    if (Next(FileOpKind::Link, from + " -> " + to) != nullptr) return -1;
    if (linkRefusal_ != 0) {
        errno = linkRefusal_;
        return -1;
    }
    return inner_.Link(from, to);
}

int FaultyFileOps::Flock(int fd, int operation) {
    if (Next(FileOpKind::Flock, NameOf(fd)) != nullptr) return -1;
    return inner_.Flock(fd, operation);
}
