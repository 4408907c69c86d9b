#pragma once
// An advisory lock on an assignment file, so that two sessions that would save it (two editors, or an
// editor and a batch import) never save over each other: the one that comes second learns at once that
// the file is in use. The lock belongs to the open file (flock), so the other opens and closes of the same
// file by the holder leave it alone; it lasts as long as the FileLock.

#include "system/FileOps.h"

#include <string>

enum class LockResult {
    Taken,       // held until the FileLock goes
    InUse,       // another session holds it
    Unsupported, // the file system cannot lock this file: nothing is held, and nobody is stopped for it
};

class FileLock {
public:
    // Opens the file `path` names for reading and writing and locks it without waiting. A failed open, or
    // a failure of the lock other than "in use" or "not supported", stops the program with its run-time
    // error.
    static FileLock Take(FileOps& files, const std::string& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    LockResult Result() const { return result_; }

private:
    FileLock(FileOps& files, int fd, LockResult result) : files_(&files), fd_(fd), result_(result) {}
    void Release();

    FileOps* files_;
    int fd_;
    LockResult result_;
};
