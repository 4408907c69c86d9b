// The lock on an assignment file: one session holds it, every other one is told the file is in use, and a
// file system without locks stops nobody.

#include "AssignmentBuilder.h"
#include "support/FaultyFileOps.h"
#include "support/PassingFileOps.h"
#include "support/TempFolder.h"
#include "system/FileLock.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Whether an exclusive lock on the file `path` names could be had now, from a fresh open of it.
bool FreeToLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Passes everything on; before each of its first `times` locks, another file is renamed over the name, as
// the save of a session that held the lock until then does.
class ReplacingFileOps final : public PassingFileOps {
public:
    ReplacingFileOps(std::string path, int times) : path_(std::move(path)), times_(times) {}
    int Flock(int fd, int operation) override {
        if (replaced_ < times_) {
            WriteBytesToFile("REPLACEMENT", {static_cast<std::uint8_t>(replaced_)});
            if (std::rename("REPLACEMENT", path_.c_str()) != 0) return -1;
            ++replaced_;
        }
        return PassingFileOps::Flock(fd, operation);
    }
    int Replaced() const { return replaced_; }

private:
    std::string path_;
    int times_;
    int replaced_ = 0;
};
} // namespace

TEST(FileLock, OneHolderAtATimeUntilItLetsGo) {
    TempFolder folder;
    WriteBytesToFile("USA.FAL", {1, 2, 3});
    {
        const FileLock first = FileLock::Take(SystemFileOps(), "USA.FAL");
        EXPECT_EQ(first.Result(), LockResult::Taken);
        EXPECT_EQ(FileLock::Take(SystemFileOps(), "USA.FAL").Result(), LockResult::InUse);
        EXPECT_FALSE(FreeToLock("USA.FAL"));
        // The holder's own opens and closes of the file, as loading makes them, keep the lock.
        const int fd = ::open("USA.FAL", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::close(fd), 0);
        EXPECT_FALSE(FreeToLock("USA.FAL"));
    }
    EXPECT_TRUE(FreeToLock("USA.FAL"));
    FileLock again = FileLock::Take(SystemFileOps(), "USA.FAL");
    EXPECT_EQ(again.Result(), LockResult::Taken);
    // A lock moved to another object is still held.
    FileLock holder = std::move(again);
    EXPECT_FALSE(FreeToLock("USA.FAL"));
    // Assigned the answer of another attempt (made while it still held the lock), it lets its lock go.
    holder = FileLock::Take(SystemFileOps(), "USA.FAL");
    EXPECT_EQ(holder.Result(), LockResult::InUse);
    EXPECT_TRUE(FreeToLock("USA.FAL"));
}

TEST(FileLock, AnotherProcessFindsTheFileInUse) {
    TempFolder folder;
    WriteBytesToFile("USA.FAL", {1, 2, 3});
    const FileLock held = FileLock::Take(SystemFileOps(), "USA.FAL");
    ASSERT_EQ(held.Result(), LockResult::Taken);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 3;
        try {
            code = FileLock::Take(SystemFileOps(), "USA.FAL").Result() == LockResult::InUse ? 0 : 1;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not in use; 2: a run-time error";
}

TEST(FileLock, AFileSystemWithoutLocksStopsNobodyAndOtherFailuresAreRunTimeErrors) {
    struct Case {
        int Error;
        std::optional<LockResult> Result; // nothing: a run-time error
        std::string Report;
    };
    const Case cases[] = {
        {ENOLCK, LockResult::Unsupported, ""},
        {EINVAL, LockResult::Unsupported, ""},
        {ENOTSUP, LockResult::Unsupported, ""},
        {EWOULDBLOCK, LockResult::InUse, ""},
        {EIO, std::nullopt, "Runtime error 5: lock USA.FAL: Input/output error"},
        {EBADF, std::nullopt, "Runtime error 9: lock USA.FAL: Bad file descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Error);
        TempFolder folder;
        WriteBytesToFile("USA.FAL", {1, 2, 3});
        FaultyFileOps files;
        files.FailAt(2, c.Error); // the open, then the lock
        try {
            const FileLock lock = FileLock::Take(files, "USA.FAL");
            ASSERT_TRUE(c.Result.has_value()) << "no run-time error";
            EXPECT_EQ(lock.Result(), *c.Result);
        } catch (const ProgramStop& stop) {
            ASSERT_FALSE(c.Result.has_value()) << stop.Report;
            EXPECT_EQ(stop.ExitCode, c.Error);
            EXPECT_EQ(stop.Report, c.Report);
        }
        ASSERT_EQ(files.Log().at(1).Kind, FileOpKind::Flock);
        EXPECT_TRUE(files.Log().at(1).Faulted);
        // Whatever the answer, nothing is held and no descriptor is left open.
        EXPECT_TRUE(FreeToLock("USA.FAL"));
        std::size_t opens = 0, closes = 0;
        for (const FileOpRecord& record : files.Log()) {
            opens += record.Kind == FileOpKind::Open ? 1 : 0;
            closes += record.Kind == FileOpKind::Close ? 1 : 0;
        }
        EXPECT_EQ(opens, closes);
    }
}

TEST(FileLock, AFileThatCannotBeOpenedIsARunTimeError) {
    TempFolder folder;
    try {
        FileLock::Take(SystemFileOps(), "NONE.FAL");
        FAIL() << "no run-time error";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.ExitCode, ENOENT);
        EXPECT_EQ(stop.Report, "Runtime error 2: open NONE.FAL: No such file or directory");
    }
}

// A session that gets the lock just as the holder's save gave the name to a new file holds the lock of a
// file nobody edits any more; it locks the one that now has the name instead.
TEST(FileLock, ANameGivenToAnotherFileMeanwhileLocksThatFile) {
    TempFolder folder;
    WriteBytesToFile("USA.FAL", {1, 2, 3});
    ReplacingFileOps files("USA.FAL", 2);
    const FileLock lock = FileLock::Take(files, "USA.FAL");
    EXPECT_EQ(lock.Result(), LockResult::Taken);
    EXPECT_EQ(files.Replaced(), 2);
    EXPECT_EQ(ReadBytesFromFile("USA.FAL"), std::vector<std::uint8_t>{1});
    EXPECT_FALSE(FreeToLock("USA.FAL"));
}

TEST(FileLock, ANameThatKeepsChangingCountsAsInUse) {
    TempFolder folder;
    WriteBytesToFile("USA.FAL", {1, 2, 3});
    ReplacingFileOps files("USA.FAL", 1000);
    const FileLock lock = FileLock::Take(files, "USA.FAL");
    EXPECT_EQ(lock.Result(), LockResult::InUse);
    EXPECT_GT(files.Replaced(), 1);
    EXPECT_LT(files.Replaced(), 1000) << "it gives up";
    EXPECT_TRUE(FreeToLock("USA.FAL"));
}
