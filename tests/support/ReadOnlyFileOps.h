#pragma once
// A file system on which no file may be opened for writing (EACCES), as for a user who may read the files
// but not write them: root included, who may otherwise write any file, so tests of it show the same under
// every user.

#include "support/PassingFileOps.h"

#include <cerrno>
#include <fcntl.h>

class ReadOnlyFileOps final : public PassingFileOps {
public:
    int Open(const std::string& path, int flags, mode_t mode = 0) override {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return PassingFileOps::Open(path, flags, mode);
    }
};
