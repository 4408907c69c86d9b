// Saving with a backup: the bytes written, the names of the temporary file and the backup, the permission
// bits, the held signals, and every file step failing in turn.

#include "AssignmentBuilder.h"
#include "assignment/Saving.h"
#include "support/FaultyFileOps.h"
#include "support/LoadedFile.h"
#include "support/PassingFileOps.h"
#include "support/TempFolder.h"
#include "system/ProgramStop.h"
#include "system/SignalHold.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes PreviousContent() {
    RecordSpec first;
    first.Waypoints = {WaypointSpec{40, 30, 60, "120"}};
    RecordSpec second;
    second.DepartureId = "KSFO";
    second.DestinationId = "KLAX";
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"FIRST", first, std::nullopt}, EntrySpec{"SECOND", second, std::nullopt}};
    return BuildAssignmentFile(fileSpec).Bytes;
}

std::optional<Bytes> Content(const std::string& path) {
    if (!std::filesystem::exists(std::filesystem::symlink_status(path))) return std::nullopt;
    return ReadBytesFromFile(path);
}

std::set<std::string> FolderEntries(const std::string& folder = ".") {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct SaveResult {
    int ExitCode = 0;
    std::string Report;
    SaveNames Names; // as the file steps gave them; empty when they stopped
};

// The file in the current folder as loaded from disk, with one byte of the image changed (so that the new
// content differs from the previous one).
struct Saver {
    std::string DiskName;
    LoadedFile File;
    Bytes NewContent;

    explicit Saver(const std::string& diskName, bool edit = true)
        : DiskName(diskName), File(LoadFromDisk(SystemFileOps(), diskName)) {
        if (edit) WriteByte(File.Image, 2 + 44 * 2 + 10, 0x5A); // a byte after the directory
        NewContent.assign(File.Image.begin(), File.Image.begin() + File.LoadedCount);
    }

    // The file steps alone.
    SaveResult SaveFiles(FileOps& files = SystemFileOps()) const {
        SaveResult result;
        try {
            result.Names = SaveFileSteps(files, DiskName, File.Image, File.LoadedCount);
        } catch (const ProgramStop& stop) {
            result.ExitCode = stop.ExitCode;
            result.Report = stop.Report;
        }
        return result;
    }
};

// The states the disk passes through while saving USA.FAL over an older USA.OLD.
// With hard links the previous file is linked to the backup name (Linked), without them it is renamed
// there (Moved).
enum class DiskState { Before, Written, OldDeleted, Linked, Moved, Done, Other };

const char* StateName(DiskState state) {
    switch (state) {
    case DiskState::Before:
        return "before the write";
    case DiskState::Written:
        return "new content written";
    case DiskState::OldDeleted:
        return "older backup deleted";
    case DiskState::Linked:
        return "previous file linked to the backup";
    case DiskState::Moved:
        return "previous file moved to the backup";
    case DiskState::Done:
        return "done";
    case DiskState::Other:
        return "none of the save's states";
    }
    return "?";
}

DiskState StateOfDisk(const Bytes& previous, const Bytes& older, const Bytes& fresh) {
    const auto fal = Content("USA.FAL"), tmp = Content("USA.NEW"), old = Content("USA.OLD");
    const std::set<std::string> allowed{"USA.FAL", "USA.NEW", "USA.OLD"};
    for (const std::string& name : FolderEntries())
        if (allowed.count(name) == 0) return DiskState::Other;
    if (fal == previous && !tmp && old == older) return DiskState::Before;
    if (fal == previous && tmp == fresh && old == older) return DiskState::Written;
    if (fal == previous && tmp == fresh && !old) return DiskState::OldDeleted;
    if (fal == previous && tmp == fresh && old == previous) return DiskState::Linked;
    if (!fal && tmp == fresh && old == previous) return DiskState::Moved;
    if (fal == fresh && !tmp && old == previous) return DiskState::Done;
    return DiskState::Other;
}

const Bytes OlderBackup{0x0B, 0xAC, 0x0B};

// Puts USA.FAL and an older USA.OLD into the current folder.
void PrepareDisk() {
    WriteBytesToFile("USA.FAL", PreviousContent());
    WriteBytesToFile("USA.OLD", OlderBackup);
}

// The whole save with operation n failing with `error`, a failure the save gets past: it is done all the
// same, and the closing panel shows.
void ExpectSaveGetsPast(const Saver& saver, std::size_t n, int error) {
    FaultyFileOps files;
    files.FailAt(n, error);
    const SaveResult result = saver.SaveFiles(files);
    EXPECT_EQ(files.Faults(), 1u);
    EXPECT_EQ(result.ExitCode, 0) << result.Report;
    EXPECT_EQ(StateName(StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent)),
              StateName(DiskState::Done));
}

// The number of the first operation of this kind on these names in an undisturbed save, on a file system
// with hard links or, given the error it answers links with, on one without.
std::size_t OperationNumber(FileOpKind kind, const std::string& names, int linkRefusal = 0) {
    TempFolder folder;
    PrepareDisk();
    const Saver saver("USA.FAL");
    FaultyFileOps files;
    files.WithoutHardLinks(linkRefusal);
    EXPECT_EQ(saver.SaveFiles(files).ExitCode, 0);
    return files.Find(kind, names);
}
} // namespace

// ----- What is written -----

TEST(SaveWithBackup, WithoutAnEditTheFileComesBackByteForByte) {
    TempFolder folder;
    const Bytes previous = PreviousContent();
    WriteBytesToFile("USA.FAL", previous);
    const Saver saver("USA.FAL", false);
    EXPECT_EQ(saver.SaveFiles().ExitCode, 0);
    EXPECT_EQ(Content("USA.FAL"), previous);
    EXPECT_EQ(Content("USA.OLD"), previous);
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"USA.FAL", "USA.OLD"}));
}

TEST(SaveFileSteps, WritesExactlyTheLoadedBytesAndKeepsThePreviousOnesAsBackup) {
    TempFolder folder;
    const Bytes previous = PreviousContent();
    WriteBytesToFile("USA.FAL", previous);
    Saver saver("USA.FAL");
    ASSERT_NE(saver.NewContent, previous);
    // Bytes beyond the loaded length are never written.
    WriteByte(saver.File.Image, saver.File.LoadedCount, 0x42);
    EXPECT_EQ(saver.SaveFiles().ExitCode, 0);
    EXPECT_EQ(Content("USA.FAL"), saver.NewContent);
    EXPECT_EQ(Content("USA.OLD"), previous);
}

TEST(SaveFileSteps, ReplacesAnOlderBackupAndAStaleTemporaryFile) {
    TempFolder folder;
    PrepareDisk();
    WriteBytesToFile("USA.NEW", {0x57, 0xA1, 0xE0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09});
    const Saver saver("USA.FAL");
    EXPECT_EQ(saver.SaveFiles().ExitCode, 0);
    EXPECT_EQ(StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent), DiskState::Done);
}

TEST(SaveFileSteps, ATemporaryNameLinkedToTheFileNeverEmptiesIt) {
    TempFolder folder;
    PrepareDisk();
    ASSERT_EQ(::link("USA.FAL", "USA.NEW"), 0);
    const Saver saver("USA.FAL");
    EXPECT_EQ(saver.SaveFiles().ExitCode, 0);
    EXPECT_EQ(StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent), DiskState::Done);
}

TEST(SaveFileSteps, TheNewFileKeepsThePermissionBitsOfThePreviousOne) {
    for (const mode_t mode : {0640, 0604, 0755, 0600}) {
        SCOPED_TRACE(mode);
        TempFolder folder;
        WriteBytesToFile("USA.FAL", PreviousContent());
        ASSERT_EQ(::chmod("USA.FAL", mode), 0);
        const Saver saver("USA.FAL");
        ASSERT_EQ(saver.SaveFiles().ExitCode, 0);
        struct stat status;
        ASSERT_EQ(::stat("USA.FAL", &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
    }
}

// With hard links the previous file is linked to the backup name and the new one renamed over it, so the
// name is never missing; without them (EXDEV, EPERM, ...) it is renamed to the backup name first.
TEST(SaveFileSteps, TheContentIsOnDiskBeforeTheRenamesAndTheFolderAfterThem) {
    for (const int linkRefusal : {0, EXDEV, EPERM, EMLINK, ENOTSUP}) {
        SCOPED_TRACE(linkRefusal);
        TempFolder folder;
        PrepareDisk();
        const Saver saver("USA.FAL");
        FaultyFileOps files;
        files.WithoutHardLinks(linkRefusal);
        ASSERT_EQ(saver.SaveFiles(files).ExitCode, 0);
        EXPECT_EQ(StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent), DiskState::Done);
        const std::size_t synced = files.Find(FileOpKind::Fsync, "USA.NEW");
        const std::size_t linked = files.Find(FileOpKind::Link, "USA.FAL -> USA.OLD");
        const std::size_t moved = files.Find(FileOpKind::Rename, "USA.FAL -> USA.OLD");
        const std::size_t renamed = files.Find(FileOpKind::Rename, "USA.NEW -> USA.FAL");
        const std::size_t folderSynced = files.Find(FileOpKind::Fsync, ".");
        ASSERT_NE(synced, 0u);
        ASSERT_NE(folderSynced, 0u);
        EXPECT_LT(synced, linked);
        EXPECT_LT(linked, renamed);
        if (linkRefusal == 0) {
            EXPECT_EQ(moved, 0u) << "no rename to the backup once the link is made";
        } else {
            EXPECT_LT(linked, moved);
            EXPECT_LT(moved, renamed);
        }
        EXPECT_GT(folderSynced, renamed);
    }
}

// ----- Names -----

TEST(SaveWithBackup, NamesOfTheTemporaryFileAndTheBackup) {
    struct Case {
        std::string DiskName; // as found on disk
        std::string Backup;   // the backup made
    };
    const Case cases[] = {
        {"USA.FAL", "USA.OLD"}, {"usa.fal", "usa.old"},
        {"Usa.Fal", "Usa.OLD"}, {"DATA", "DOLD"},
        {"data", "dold"},       {"ABC", "OLD"},
        {"ab", "old"},          {"X.NEW", "X.OLD"},
        {"x.new", "x.old"},     {"X.OLD", "X.BAK"},
        {"x.old", "x.bak"},     {"NEW", "OLD"},
        {"old", "bak"},         {"sub/usa.fal", "sub/usa.old"},
        {"sub/AB", "sub/OLD"},  {"sub/abcd", "sub/aold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.DiskName);
        TempFolder folder;
        std::filesystem::create_directory("sub");
        const Bytes previous = PreviousContent();
        WriteBytesToFile(c.DiskName, previous);
        const Saver saver(c.DiskName);
        const SaveResult result = saver.SaveFiles();
        ASSERT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Names.Disk, c.DiskName);
        EXPECT_EQ(result.Names.Backup, c.Backup);
        EXPECT_EQ(Content(c.DiskName), saver.NewContent);
        EXPECT_EQ(Content(c.Backup), previous);
        // Nothing else is left behind: the temporary file is gone.
        const std::string folderOf = c.DiskName.find('/') != std::string::npos ? "sub" : ".";
        std::set<std::string> expected{std::filesystem::path(c.DiskName).filename().string(),
                                       std::filesystem::path(c.Backup).filename().string()};
        if (folderOf == ".") expected.insert("sub");
        EXPECT_EQ(FolderEntries(folderOf), expected);
    }
}

TEST(SaveFileSteps, AStaleDollarFileIsReplacedForANameEndingInNew) {
    TempFolder folder;
    const Bytes previous = PreviousContent();
    WriteBytesToFile("X.NEW", previous);
    WriteBytesToFile("X.$$$", {1, 2, 3});
    const Saver saver("X.NEW");
    const SaveResult result = saver.SaveFiles();
    ASSERT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Names.Temp, "X.$$$");
    EXPECT_EQ(Content("X.NEW"), saver.NewContent);
    EXPECT_EQ(Content("X.OLD"), previous);
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"X.NEW", "X.OLD"}));
}

// ----- Failures -----

TEST(SaveWithBackup, EachFailingStepLeavesTheDiskInItsStateAndReportsItsNumber) {
    using Mode = FileFault::Mode;
    struct Case {
        const char* Label;
        FileOpKind Kind;
        std::string Names;
        Mode How;
        int Error;
        std::string Report;
        DiskState After;
        int LinkRefusal = 0; // a file system without hard links answers every link with this
    };
    // Once the new content is whole in USA.NEW, a failure leaves it there and the report says so.
    const std::string kept = "; the new content is kept in USA.NEW";
    const Case cases[] = {
        {"create", FileOpKind::Open, "USA.NEW", Mode::Fail, ENOSPC, "create USA.NEW: No space left on device",
         DiskState::Before},
        {"write", FileOpKind::Write, "USA.NEW", Mode::Fail, EIO, "write USA.NEW: Input/output error",
         DiskState::Before},
        {"zero write", FileOpKind::Write, "USA.NEW", Mode::Zero, ENOSPC,
         "write USA.NEW: No space left on device", DiskState::Before},
        {"file too large", FileOpKind::Write, "USA.NEW", Mode::Fail, EFBIG, "write USA.NEW: File too large",
         DiskState::Before},
        {"permission bits", FileOpKind::Fchmod, "USA.NEW", Mode::Fail, EPERM,
         "chmod USA.NEW: Operation not permitted" + kept, DiskState::Written},
        {"fsync", FileOpKind::Fsync, "USA.NEW", Mode::Fail, EIO, "fsync USA.NEW: Input/output error" + kept,
         DiskState::Written},
        {"close", FileOpKind::Close, "USA.NEW", Mode::Fail, EIO, "close USA.NEW: Input/output error" + kept,
         DiskState::Written},
        {"delete the older backup", FileOpKind::Unlink, "USA.OLD", Mode::Fail, EACCES,
         "delete USA.OLD: Permission denied" + kept, DiskState::Written},
        {"link to the backup", FileOpKind::Link, "USA.FAL -> USA.OLD", Mode::Fail, EIO,
         "link USA.FAL to USA.OLD: Input/output error" + kept, DiskState::OldDeleted},
        {"link, no space", FileOpKind::Link, "USA.FAL -> USA.OLD", Mode::Fail, ENOSPC,
         "link USA.FAL to USA.OLD: No space left on device" + kept, DiskState::OldDeleted},
        {"rename over the linked file", FileOpKind::Rename, "USA.NEW -> USA.FAL", Mode::Fail, EROFS,
         "rename USA.NEW to USA.FAL: Read-only file system" + kept, DiskState::Linked},
        {"rename to the backup", FileOpKind::Rename, "USA.FAL -> USA.OLD", Mode::Fail, EBUSY,
         "rename USA.FAL to USA.OLD: Device or resource busy" + kept, DiskState::OldDeleted, EXDEV},
        {"rename to the file's name", FileOpKind::Rename, "USA.NEW -> USA.FAL", Mode::Fail, EROFS,
         "rename USA.NEW to USA.FAL: Read-only file system" + kept, DiskState::Moved, EPERM},
        {"folder open", FileOpKind::Open, ".", Mode::Fail, EACCES, "open folder .: Permission denied",
         DiskState::Done},
        {"folder fsync", FileOpKind::Fsync, ".", Mode::Fail, EIO, "fsync folder .: Input/output error",
         DiskState::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::size_t n = OperationNumber(c.Kind, c.Names, c.LinkRefusal);
        ASSERT_NE(n, 0u);
        TempFolder folder;
        PrepareDisk();
        const Saver saver("USA.FAL");
        FaultyFileOps files;
        files.WithoutHardLinks(c.LinkRefusal);
        files.FaultAt(n, FileFault{c.How, c.Error});
        const SaveResult result = saver.SaveFiles(files);
        EXPECT_EQ(files.Faults(), 1u);
        EXPECT_EQ(result.ExitCode, c.Error);
        EXPECT_EQ(result.Report, "Runtime error " + std::to_string(c.Error) + ": " + c.Report);
        EXPECT_EQ(StateName(StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent)),
                  StateName(c.After));
    }
}

// The permission bits are read once the new content is written; when they cannot be read the save goes
// on, and the new file gets what a file made afresh gets.
TEST(SaveFileSteps, PermissionBitsThatCannotBeReadGiveTheNewFileTheDefaultOnes) {
    const mode_t previousMask = ::umask(027);
    for (const FileOpKind kind : {FileOpKind::Open, FileOpKind::Fstat}) {
        SCOPED_TRACE(KindName(kind));
        const std::size_t n = OperationNumber(kind, "USA.FAL");
        ASSERT_NE(n, 0u);
        EXPECT_GT(n, OperationNumber(FileOpKind::Write, "USA.NEW")) << "asked only after the write";
        TempFolder folder;
        PrepareDisk();
        ASSERT_EQ(::chmod("USA.FAL", 0604), 0);
        const Saver saver("USA.FAL");
        ExpectSaveGetsPast(saver, n, EACCES);
        struct stat status;
        ASSERT_EQ(::stat("USA.FAL", &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    }
    ::umask(previousMask);
}

// Another program removed the file while it was being edited: the edits are written all the same, the save
// stops at the link that misses the file, and the new content waits in the temporary file.
TEST(SaveFileSteps, AFileRemovedMeanwhileLeavesTheEditsInTheTemporaryFile) {
    const mode_t previousMask = ::umask(022);
    TempFolder folder;
    WriteBytesToFile("USA.FAL", PreviousContent());
    ASSERT_EQ(::chmod("USA.FAL", 0600), 0);
    const Saver saver("USA.FAL");
    ASSERT_EQ(::unlink("USA.FAL"), 0);
    const SaveResult result = saver.SaveFiles();
    EXPECT_EQ(result.ExitCode, ENOENT);
    EXPECT_EQ(result.Report, "Runtime error 2: link USA.FAL to USA.OLD: No such file or directory; the new "
                             "content is kept in USA.NEW");
    EXPECT_EQ(Content("USA.NEW"), saver.NewContent);
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"USA.NEW"}));
    struct stat status;
    ASSERT_EQ(::stat("USA.NEW", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u) << "0666 less the umask";
    ::umask(previousMask);
}

// Some file systems cannot flush a folder, or refuse to for want of writing, though the renames went
// through: the save is done.
TEST(SaveWithBackup, AFolderThatCannotBeFlushedStillEndsTheSave) {
    for (const int error : {EINVAL, ENOTSUP, EROFS}) {
        SCOPED_TRACE(error);
        const std::size_t n = OperationNumber(FileOpKind::Fsync, ".");
        ASSERT_NE(n, 0u);
        TempFolder folder;
        PrepareDisk();
        const Saver saver("USA.FAL");
        ExpectSaveGetsPast(saver, n, error);
    }
}

TEST(SaveFileSteps, AShortWriteIsContinuedAndWrittenOnce) {
    const std::size_t write = OperationNumber(FileOpKind::Write, "USA.NEW");
    ASSERT_NE(write, 0u);
    TempFolder folder;
    PrepareDisk();
    const Saver saver("USA.FAL");
    FaultyFileOps files;
    files.FaultAt(write, FileFault{FileFault::Mode::Short, 0});
    files.FaultAt(write + 1, FileFault{FileFault::Mode::Short, 0});
    ASSERT_EQ(saver.SaveFiles(files).ExitCode, 0);
    EXPECT_EQ(files.Faults(), 2u);
    EXPECT_EQ(StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent), DiskState::Done);
}

TEST(SaveFileSteps, AShortWriteFollowedByAFullDiskRemovesThePartialFile) {
    const std::size_t write = OperationNumber(FileOpKind::Write, "USA.NEW");
    TempFolder folder;
    PrepareDisk();
    const Saver saver("USA.FAL");
    FaultyFileOps files;
    files.FaultAt(write, FileFault{FileFault::Mode::Short, 0});
    files.FailAt(write + 1, ENOSPC);
    const SaveResult result = saver.SaveFiles(files);
    EXPECT_EQ(result.ExitCode, ENOSPC);
    EXPECT_EQ(StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent), DiskState::Before);
}

// Fails every operation of the save in turn: whatever fails, the previous content is kept under the
// file's name or as the backup, and the disk is in one of the save's states.
TEST(SaveFileSteps, FailingAnyOperationNeverLosesThePreviousContent) {
    std::size_t total = 0;
    {
        TempFolder folder;
        PrepareDisk();
        const Saver saver("USA.FAL");
        FaultyFileOps files;
        ASSERT_EQ(saver.SaveFiles(files).ExitCode, 0);
        total = files.Operations();
    }
    ASSERT_GT(total, 10u);
    for (std::size_t n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        TempFolder folder;
        PrepareDisk();
        const Saver saver("USA.FAL");
        FaultyFileOps files;
        files.FailAt(n, EIO);
        const SaveResult result = saver.SaveFiles(files);
        const FileOpRecord& failed = files.Log().at(n - 1);
        const DiskState state = StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent);
        EXPECT_NE(state, DiskState::Other) << KindName(failed.Kind) << " " << failed.Names;
        // Only the probes for an older backup and the query of the previous file's permission bits may
        // fail without ending the save: a failed probe means the backup is left alone, and the link to
        // it is then refused; bits that cannot be read give the new file the default ones.
        if (failed.Names == "USA.OLD" && failed.Kind != FileOpKind::Unlink) {
            EXPECT_TRUE(result.ExitCode == 0 || result.ExitCode == EEXIST) << result.Report;
        } else if (failed.Names == "USA.FAL") {
            EXPECT_EQ(result.ExitCode, 0) << KindName(failed.Kind) << ": " << result.Report;
        } else {
            EXPECT_EQ(result.ExitCode, EIO) << KindName(failed.Kind) << " " << failed.Names;
        }
        if (result.ExitCode == 0) {
            EXPECT_EQ(state, DiskState::Done);
        }
    }
}

TEST(SaveFileSteps, ABackupThatCannotBeDeletedIsNeverReplaced) {
    for (const int linkRefusal : {0, EXDEV}) {
        SCOPED_TRACE(linkRefusal);
        TempFolder folder;
        WriteBytesToFile("USA.FAL", PreviousContent());
        ASSERT_TRUE(std::filesystem::create_directory("USA.OLD"));
        const Saver saver("USA.FAL");
        FaultyFileOps files;
        files.WithoutHardLinks(linkRefusal);
        const SaveResult result = saver.SaveFiles(files);
        EXPECT_EQ(result.ExitCode, EEXIST);
        EXPECT_EQ(result.Report, std::string("Runtime error 17: ") + (linkRefusal == 0 ? "link" : "rename") +
                                     " USA.FAL to USA.OLD: File exists; the new content is kept in USA.NEW");
        EXPECT_EQ(Content("USA.FAL"), PreviousContent());
        EXPECT_EQ(Content("USA.NEW"), saver.NewContent);
        EXPECT_TRUE(std::filesystem::is_directory("USA.OLD"));
    }
}

TEST(SaveFileSteps, AReadOnlyBackupStopsTheSaveBeforeTheRenames) {
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    PrepareDisk();
    ASSERT_EQ(::chmod("USA.OLD", 0444), 0);
    // Root may open any file for writing: the save runs as an unprivileged user in a child process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const Saver saver("USA.FAL");
        const SaveResult result = saver.SaveFiles();
        const bool kept = result.ExitCode == EEXIST &&
                          StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent) == DiskState::Written;
        ::_exit(kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "2: could not become an unprivileged user; 1: the backup was touched";
    EXPECT_EQ(Content("USA.OLD"), OlderBackup);
}

// ----- Signals -----

namespace {
volatile std::sig_atomic_t deliveredSignals = 0;
volatile std::sig_atomic_t renamesBeforeDelivery = -1;
volatile std::sig_atomic_t renamesDone = 0;

void CountSignal(int) {
    if (deliveredSignals == 0) renamesBeforeDelivery = renamesDone;
    deliveredSignals = deliveredSignals + 1;
}

// Passes everything on, and sends the program every signal that would end it from inside the link that
// makes the backup, the first of the two steps that name files anew.
class SignallingFileOps final : public PassingFileOps {
public:
    int Link(const std::string& from, const std::string& to) override {
        for (int signal : EndingSignals())
            std::raise(signal);
        const int result = PassingFileOps::Link(from, to);
        renamesDone = renamesDone + 1;
        return result;
    }
    int Rename(const std::string& from, const std::string& to) override {
        const int result = PassingFileOps::Rename(from, to);
        renamesDone = renamesDone + 1;
        return result;
    }
};

bool AnyHeld() {
    sigset_t mask;
    if (::sigprocmask(SIG_BLOCK, nullptr, &mask) != 0) return true;
    for (int signal : EndingSignals())
        if (::sigismember(&mask, signal) == 1) return true;
    return false;
}
} // namespace

TEST(SaveFileSteps, SignalsDuringTheFileStepsWaitUntilTheyAreDone) {
    struct sigaction counting {};
    counting.sa_handler = CountSignal;
    ::sigemptyset(&counting.sa_mask);
    const std::vector<int> signals = EndingSignals();
    std::vector<struct sigaction> previous(signals.size());
    for (std::size_t i = 0; i < signals.size(); ++i)
        ASSERT_EQ(::sigaction(signals[i], &counting, &previous[i]), 0);
    deliveredSignals = 0;
    renamesBeforeDelivery = -1;
    renamesDone = 0;
    ASSERT_FALSE(AnyHeld());
    {
        TempFolder folder;
        PrepareDisk();
        const Saver saver("USA.FAL");
        SignallingFileOps files;
        EXPECT_EQ(saver.SaveFiles(files).ExitCode, 0);
        EXPECT_EQ(StateOfDisk(PreviousContent(), OlderBackup, saver.NewContent), DiskState::Done);
    }
    EXPECT_EQ(deliveredSignals, static_cast<int>(signals.size())) << "delivered once the hold ended";
    EXPECT_EQ(renamesBeforeDelivery, 2) << "not between the link and the rename";
    EXPECT_FALSE(AnyHeld()) << "the previous mask is back";

    // A failed save lets them through as well.
    {
        TempFolder folder;
        PrepareDisk();
        const Saver saver("USA.FAL");
        FaultyFileOps files;
        files.FailFrom(1, EIO);
        EXPECT_EQ(saver.SaveFiles(files).ExitCode, EIO);
    }
    EXPECT_FALSE(AnyHeld());
    for (std::size_t i = 0; i < signals.size(); ++i)
        ASSERT_EQ(::sigaction(signals[i], &previous[i], nullptr), 0);
}
