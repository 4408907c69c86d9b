#include "system/FileLock.h"

#include "system/ProgramStop.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <utility>

namespace {
// A name that is given to another file each time it is locked is being saved over by someone else.
constexpr int Attempts = 5;

// The answers of a file system that has no locks to give (ENOTSUP is EOPNOTSUPP on Linux).
bool CannotLockHere(int error) {
    return error == ENOLCK || error == EINVAL || error == ENOTSUP;
}

// Whether `path` still names the file open as `fd`. Between the open and the lock, the session that held
// the lock may have finished its save and given the name to the new file: that file is the one to lock.
bool StillNamed(FileOps& files, int fd, const std::string& path) {
    struct stat locked {};
    if (files.Fstat(fd, &locked) != 0) RuntimeError(errno, "lock " + path);
    const int named = files.Open(path, O_PATH | O_CLOEXEC);
    if (named < 0) RuntimeError(errno, "open " + path);
    struct stat status {};
    if (files.Fstat(named, &status) != 0) {
        const int error = errno;
        files.Close(named); // the failed query is what is reported
        RuntimeError(error, "lock " + path);
    }
    if (files.Close(named) != 0) RuntimeError(errno, "close " + path);
    return locked.st_dev == status.st_dev && locked.st_ino == status.st_ino;
}
} // namespace

FileLock FileLock::Take(FileOps& files, const std::string& path) {
    for (int attempt = 1;; ++attempt) {
        const int fd = files.Open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) RuntimeError(errno, "open " + path);
        // From here the descriptor is closed on every way out but the one that keeps the lock.
        FileLock lock(files, fd, LockResult::Taken);
        int result = 0;
        do {
            result = files.Flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) return FileLock(files, -1, LockResult::InUse);
            if (CannotLockHere(error)) return FileLock(files, -1, LockResult::Unsupported);
            RuntimeError(error, "lock " + path);
        }
        if (StillNamed(files, fd, path)) return lock;
        if (attempt == Attempts) return FileLock(files, -1, LockResult::InUse);
    }
}

FileLock::FileLock(FileLock&& other) noexcept
    : files_(other.files_), fd_(std::exchange(other.fd_, -1)), result_(other.result_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        files_ = other.files_;
        fd_ = std::exchange(other.fd_, -1);
        result_ = other.result_;
    }
    return *this;
}

FileLock::~FileLock() {
    Release();
}

// Closing the descriptor gives the lock up. Nothing was ever written through it, so a failed close loses
// nothing, and there is no one to tell.
void FileLock::Release() {
    if (fd_ < 0) return;
    static_cast<void>(files_->Close(fd_));
    fd_ = -1;
}
