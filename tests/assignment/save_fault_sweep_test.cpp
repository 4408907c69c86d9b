// A run locks the file, loads it, puts its record right in memory and saves it. Every file operation of the
// run is made to fail in turn, the n-th for n = 1, 2, ... until a run gets through untouched; after each run
// the previous content must still be on disk, whole, under the file's name or the backup's, and once the new
// content was written whole it must be on disk too, under the file's name or, named in the report, the
// temporary one. Operations are counted from the start of the run, so the faults of the lock and the
// loading are swept as well as those of the save.

#include "AssignmentBuilder.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "assignment/Saving.h"
#include "support/FaultyFileOps.h"
#include "support/LoadedFile.h"
#include "support/TempFolder.h"
#include "system/FileLock.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <tuple>
#include <unistd.h>

namespace {
using Bytes = std::vector<std::uint8_t>;

// Marks the operations of the existence tests. The save asks whether a file is there by opening it for
// reading and writing, or by its path alone; a failure there means "not there", not an error, so a fault
// in such an operation may lead to another outcome than the error it was given.
class ProbeSpotter final : public FileOps {
public:
    explicit ProbeSpotter(FileOps& inner) : inner_(inner) {}
    // Whether operation n (from 1) belonged to an existence test.
    bool IsProbe(std::size_t n) const { return n >= 1 && n <= probe_.size() && probe_[n - 1]; }

    int Open(const std::string& path, int flags, mode_t mode) override {
        const bool probe = (flags & O_PATH) != 0 || ((flags & O_ACCMODE) == O_RDWR && (flags & O_CREAT) == 0);
        probe_.push_back(probe);
        const int fd = inner_.Open(path, flags, mode);
        if (fd >= 0 && probe) probeFds_.insert(fd);
        return fd;
    }
    ssize_t Read(int fd, void* buffer, std::size_t count) override {
        Note(fd);
        return inner_.Read(fd, buffer, count);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t count) override {
        Note(fd);
        return inner_.Write(fd, buffer, count);
    }
    int Fstat(int fd, struct stat* status) override {
        Note(fd);
        return inner_.Fstat(fd, status);
    }
    int Fchmod(int fd, mode_t mode) override {
        Note(fd);
        return inner_.Fchmod(fd, mode);
    }
    int Fsync(int fd) override {
        Note(fd);
        return inner_.Fsync(fd);
    }
    int Close(int fd) override {
        Note(fd);
        probeFds_.erase(fd);
        return inner_.Close(fd);
    }
    int Unlink(const std::string& path) override {
        probe_.push_back(false);
        return inner_.Unlink(path);
    }
    int Rename(const std::string& from, const std::string& to) override {
        probe_.push_back(false);
        return inner_.Rename(from, to);
    }
    int Link(const std::string& from, const std::string& to) override {
        probe_.push_back(false);
        return inner_.Link(from, to);
    }
    int Flock(int fd, int operation) override {
        Note(fd);
        return inner_.Flock(fd, operation);
    }

private:
    void Note(int fd) { probe_.push_back(probeFds_.count(fd) != 0); }

    FileOps& inner_;
    std::vector<bool> probe_;
    std::set<int> probeFds_;
};

struct Disk {
    std::optional<Bytes> File, Backup, Temporary; // USA.FAL, USA.OLD, USA.NEW
};

struct Outcome {
    int ExitCode = -1;
    std::string Report;
    std::vector<FileOpRecord> Log;
    std::size_t Faults = 0;
    std::size_t FirstFault = 0; // number of the first faulted operation, 0 for none
    bool FirstFaultWasProbe = false;
    Disk After;
};

std::optional<Bytes> ReadIfThere(const std::string& name) {
    if (::access(name.c_str(), F_OK) != 0) return std::nullopt;
    return ReadBytesFromFile(name);
}

// A record whose stored route distance is wrong, which the run puts right before the save, so that the
// saved content differs from the previous one.
RecordSpec SweptRecord() {
    RecordSpec record;
    for (int k = 0; k < 3; ++k)
        record.Waypoints.push_back(WaypointSpec{static_cast<std::int16_t>(20 + 30 * k), 5, 30, ""});
    record.RouteDistance = 7;
    return record;
}

Bytes PreviousContent() {
    FileSpec fileSpec;
    fileSpec.Entries.push_back(EntrySpec{"FAULT SWEEP", SweptRecord(), std::nullopt});
    return BuildAssignmentFile(fileSpec).Bytes;
}

// The error numbers handed out in turn, so that the exit code shows which fault it came from.
constexpr int ErrorNumbers[] = {EIO, ENOSPC, EACCES, EROFS, EDQUOT, EPERM, EMFILE, ENXIO, EFBIG};

std::string Describe(const Outcome& outcome) {
    std::string text = "exit " + std::to_string(outcome.ExitCode) + " (" + outcome.Report + "); operations:";
    for (std::size_t i = 0; i < outcome.Log.size(); ++i)
        text += std::string(" ") + std::to_string(i + 1) + "." + KindName(outcome.Log[i].Kind) + "(" +
                outcome.Log[i].Names + ")" + (outcome.Log[i].Faulted ? "!" : "");
    return text;
}

// Whether a file system gives no file a second name: the save then renames the previous file to the
// backup instead of linking it there.
bool RefusesHardLinks(int error) {
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP;
}

// An older backup present or not, on a file system with hard links or on one that answers every link
// with EXDEV.
class SaveFaultSweep : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    bool WithOlderBackup() const { return std::get<0>(GetParam()); }
    bool WithHardLinks() const { return std::get<1>(GetParam()); }

    void SetUp() override {
        if (WithOlderBackup()) {
            olderBackup_ = previous_;
            for (std::uint8_t& b : olderBackup_)
                b = static_cast<std::uint8_t>(b ^ 0x5A);
        }
        const Outcome clean = Run([](FaultyFileOps&) {});
        ASSERT_EQ(clean.ExitCode, 0) << Describe(clean);
        ASSERT_TRUE(clean.After.File && clean.After.Backup) << Describe(clean);
        saved_ = *clean.After.File;
        ASSERT_EQ(saved_.size(), previous_.size());
        ASSERT_NE(saved_, previous_) << "the repair path must change the record, or the sweep proves nothing";
        ASSERT_EQ(*clean.After.Backup, previous_);
        cleanLog_ = clean.Log;
        bool renamedAside = false;
        for (const FileOpRecord& record : cleanLog_)
            renamedAside =
                renamedAside || (record.Kind == FileOpKind::Rename && record.Names == "USA.FAL -> USA.OLD");
        ASSERT_EQ(renamedAside, !WithHardLinks()) << Describe(clean);
    }

    // One run: the file loaded, its only record's route distance put right, the file saved.
    Outcome Run(const std::function<void(FaultyFileOps&)>& arrange) {
        // Removed first: a run that stopped after the link leaves the file and the backup one file.
        for (const char* name : {"USA.FAL", "USA.OLD", "USA.NEW"})
            ::unlink(name);
        WriteBytesToFile("USA.FAL", previous_);
        if (WithOlderBackup()) WriteBytesToFile("USA.OLD", olderBackup_);

        FaultyFileOps faulty;
        if (!WithHardLinks()) faulty.WithoutHardLinks(EXDEV);
        arrange(faulty);
        ProbeSpotter spotter(faulty);
        Outcome outcome;
        try {
            // As the main line holds it: from before the load to the end of the save.
            const FileLock lock = FileLock::Take(spotter, "USA.FAL");
            if (lock.Result() != LockResult::Taken) throw std::logic_error("the sweep's file is not locked");
            LoadedFile file = LoadFromDisk(spotter, "USA.FAL");
            const auto offers = OfferedAssignments(file.Image);
            const RecordLayout layout = LocateSoundRecord(file.Image, offers.at(0).RecordOffset);
            WriteWord(file.Image, layout.RouteDistancePos(), RouteLengthOf(SweptRecord()));
            SaveFileSteps(spotter, "USA.FAL", file.Image, file.LoadedCount);
            outcome.ExitCode = 0;
        } catch (const ProgramStop& stop) {
            outcome.ExitCode = stop.ExitCode;
            outcome.Report = stop.Report;
        }
        outcome.Log = faulty.Log();
        outcome.Faults = faulty.Faults();
        for (std::size_t i = 0; i < outcome.Log.size() && outcome.FirstFault == 0; ++i)
            if (outcome.Log[i].Faulted) outcome.FirstFault = i + 1;
        outcome.FirstFaultWasProbe = spotter.IsProbe(outcome.FirstFault);
        outcome.After = Disk{ReadIfThere("USA.FAL"), ReadIfThere("USA.OLD"), ReadIfThere("USA.NEW")};
        return outcome;
    }

    bool Untouched(const Disk& disk) const {
        return disk.File == previous_ &&
               disk.Backup == (WithOlderBackup() ? std::optional(olderBackup_) : std::nullopt) &&
               !disk.Temporary;
    }
    bool Saved(const Disk& disk) const {
        return disk.File == saved_ && disk.Backup == previous_ && !disk.Temporary;
    }

    // The previous content is whole under one of the two names; nothing under either name is empty, short
    // or a mixture.
    void ExpectNothingLost(const Outcome& outcome) const {
        const Disk& disk = outcome.After;
        EXPECT_TRUE(disk.File == previous_ || disk.Backup == previous_) << Describe(outcome);
        // The file's name is given up only once the new content is complete under the temporary name.
        if (!disk.File) {
            EXPECT_EQ(disk.Temporary, saved_) << Describe(outcome);
        }
        if (disk.File) {
            EXPECT_EQ(disk.File->size(), previous_.size()) << Describe(outcome);
            EXPECT_TRUE(*disk.File == previous_ || *disk.File == saved_) << Describe(outcome);
        }
        if (disk.Backup) {
            EXPECT_EQ(disk.Backup->size(), previous_.size()) << Describe(outcome);
            EXPECT_TRUE(*disk.Backup == previous_ || (WithOlderBackup() && *disk.Backup == olderBackup_))
                << Describe(outcome);
        }
    }

    // Once the new content is whole in the temporary file (the fault came after the last write of a clean
    // run), no failure removes it: it is under the file's name, or under the temporary one and the report
    // says so.
    void ExpectEditsKept(const Outcome& outcome) const {
        std::size_t lastWrite = 0;
        for (std::size_t i = 0; i < cleanLog_.size(); ++i)
            if (cleanLog_[i].Kind == FileOpKind::Write) lastWrite = i + 1;
        ASSERT_NE(lastWrite, 0u);
        if (outcome.FirstFault <= lastWrite) return;
        const Disk& disk = outcome.After;
        if (disk.File == saved_) return;
        EXPECT_EQ(disk.Temporary, saved_) << Describe(outcome);
        EXPECT_NE(outcome.Report.find("; the new content is kept in USA.NEW"), std::string::npos)
            << Describe(outcome);
    }

    // A failed operation ends the run with its error number as the exit code, named in the report. A
    // failed existence test instead means "not there": the run then goes on as it would without the file,
    // or reports the error that follows from it. A folder that answers the flush after the renames with
    // "not supported" or "read-only" has nothing more to give: the save is done.
    void ExpectEndedByTheFault(const Outcome& outcome, int errorNumber) const {
        const bool folderFlush = outcome.FirstFault != 0 &&
                                 outcome.Log[outcome.FirstFault - 1].Kind == FileOpKind::Fsync &&
                                 outcome.Log[outcome.FirstFault - 1].Names == ".";
        if (folderFlush && (errorNumber == EINVAL || errorNumber == ENOTSUP || errorNumber == EROFS)) {
            EXPECT_EQ(outcome.ExitCode, 0) << Describe(outcome);
            EXPECT_TRUE(Saved(outcome.After)) << Describe(outcome);
            return;
        }
        // A link refused as a file system without hard links refuses it: the renames take its place, and
        // the save goes on to its end or to the next fault.
        const bool linkRefused = outcome.FirstFault != 0 &&
                                 outcome.Log[outcome.FirstFault - 1].Kind == FileOpKind::Link &&
                                 RefusesHardLinks(errorNumber);
        if (linkRefused) {
            EXPECT_EQ(outcome.Log.at(outcome.FirstFault).Kind, FileOpKind::Open) << Describe(outcome);
            EXPECT_TRUE(outcome.ExitCode == 0 ? Saved(outcome.After) : outcome.ExitCode == errorNumber)
                << Describe(outcome);
            return;
        }
        if (outcome.ExitCode == 0) {
            EXPECT_TRUE(outcome.FirstFaultWasProbe) << Describe(outcome);
            EXPECT_TRUE(Untouched(outcome.After) || Saved(outcome.After)) << Describe(outcome);
            return;
        }
        EXPECT_EQ(outcome.Report.rfind("Runtime error " + std::to_string(outcome.ExitCode) + ": ", 0), 0u)
            << Describe(outcome);
        if (!outcome.FirstFaultWasProbe) {
            EXPECT_EQ(outcome.ExitCode, errorNumber) << Describe(outcome);
        }
    }

    const Bytes previous_ = PreviousContent();
    Bytes olderBackup_;
    Bytes saved_;
    std::vector<FileOpRecord> cleanLog_;
    TempFolder folder_;
};

TEST_P(SaveFaultSweep, EachOperationFailingInTurnLosesNothing) {
    std::size_t n = 1;
    for (;; ++n) {
        ASSERT_LE(n, cleanLog_.size() + 1) << "the runs go on past the operations of a clean run";
        const int error = ErrorNumbers[n % std::size(ErrorNumbers)];
        const Outcome outcome = Run([&](FaultyFileOps& files) { files.FailAt(n, error); });
        if (outcome.Faults == 0) {
            EXPECT_EQ(outcome.ExitCode, 0) << Describe(outcome);
            EXPECT_TRUE(Saved(outcome.After)) << Describe(outcome);
            break;
        }
        SCOPED_TRACE("operation " + std::to_string(n) + " failed with " + std::to_string(error));
        ExpectEndedByTheFault(outcome, error);
        ExpectNothingLost(outcome);
        ExpectEditsKept(outcome);
        // The new content is either complete under the temporary name or gone.
        EXPECT_TRUE(!outcome.After.Temporary || *outcome.After.Temporary == saved_) << Describe(outcome);
    }
    EXPECT_EQ(n, cleanLog_.size() + 1);
}

TEST_P(SaveFaultSweep, EveryOperationFromTheNthOnFailingLosesNothing) {
    for (std::size_t n = 1;; ++n) {
        ASSERT_LE(n, cleanLog_.size() + 1);
        const int error = ErrorNumbers[n % std::size(ErrorNumbers)];
        const Outcome outcome = Run([&](FaultyFileOps& files) { files.FailFrom(n, error); });
        if (outcome.Faults == 0) {
            EXPECT_TRUE(Saved(outcome.After)) << Describe(outcome);
            break;
        }
        SCOPED_TRACE("operations from " + std::to_string(n) + " on failed with " + std::to_string(error));
        ExpectEndedByTheFault(outcome, error);
        ExpectNothingLost(outcome);
        ExpectEditsKept(outcome);
    }
}

TEST_P(SaveFaultSweep, ShortTransfersAreCarriedOnToTheEnd) {
    int swept = 0;
    for (std::size_t n = 1; n <= cleanLog_.size(); ++n) {
        const FileOpKind kind = cleanLog_[n - 1].Kind;
        if (kind != FileOpKind::Read && kind != FileOpKind::Write) continue;
        ++swept;
        SCOPED_TRACE("operation " + std::to_string(n) + " transferred half");
        const Outcome outcome = Run([&](FaultyFileOps& files) {
            files.FaultAt(n, {FileFault::Mode::Short, 0});
        });
        EXPECT_EQ(outcome.Faults, 1u) << Describe(outcome);
        EXPECT_EQ(outcome.ExitCode, 0) << Describe(outcome);
        EXPECT_TRUE(Saved(outcome.After)) << Describe(outcome);
    }
    EXPECT_GT(swept, 0);
}

TEST_P(SaveFaultSweep, AWriteThatTakesNothingStopsBeforeTheRenames) {
    int swept = 0;
    for (std::size_t n = 1; n <= cleanLog_.size(); ++n) {
        if (cleanLog_[n - 1].Kind != FileOpKind::Write) continue;
        ++swept;
        SCOPED_TRACE("write " + std::to_string(n) + " took nothing");
        const Outcome outcome = Run([&](FaultyFileOps& files) {
            files.FaultAt(n, {FileFault::Mode::Zero, 0});
        });
        ASSERT_NE(outcome.ExitCode, 0) << Describe(outcome);
        EXPECT_EQ(outcome.Report.rfind("Runtime error " + std::to_string(outcome.ExitCode) + ": ", 0), 0u)
            << Describe(outcome);
        EXPECT_TRUE(Untouched(outcome.After)) << Describe(outcome);
        for (const FileOpRecord& record : outcome.Log)
            EXPECT_NE(record.Kind, FileOpKind::Rename) << Describe(outcome);
    }
    EXPECT_GT(swept, 0);
}

INSTANTIATE_TEST_SUITE_P(Backup, SaveFaultSweep, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<SaveFaultSweep::ParamType>& info) {
                             return std::string(std::get<0>(info.param) ? "Older" : "NoOlder") +
                                    (std::get<1>(info.param) ? "Links" : "NoLinks");
                         });
} // namespace
