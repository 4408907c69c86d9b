#pragma once
// The steps from a file name to a loaded assignment file that the editor and the batch commands share:
// the name as the prompt takes it, the existence and size checks, the load, and the stop messages.

#include "assignment/FileImage.h"
#include "system/FileLookup.h"
#include "system/FileOps.h"

#include <cstdint>
#include <string>
#include <string_view>

// An assignment file as the steps below find and load it: all that a batch command needs of it. The editor's
// program-wide state holds one of these too.
struct OpenedFile {
    std::string FileName; // as typed (at most 40 characters at the prompt), upper-cased; "USA.FAL" by default
    std::string DiskName; // the file itself on disk for FileName: letter case ignored, links followed
    bool ThroughLink = false; // DiskName was reached through a symbolic link; messages name it, not FileName
    FileImageBytes FileImage;
    std::uint16_t LoadedCount = 0;
    FileOps* Files = &SystemFileOps(); // replaced by tests that make file operations fail

    OpenedFile() { FileImage.fill(0xFF); }
};

// What the prompt's field takes; a name given on the command line may be longer.
inline constexpr std::size_t MaxFileNameLength = 40;
inline constexpr const char* DefaultFileName = "USA.FAL";

// A file that another session holds locked (FileLock) is left to it.
inline constexpr std::string_view FileInUseMessage = " *** Assignment File in use by another envedit ! *** ";
// A record whose layout leads outside FileImage, or whose route is too long to hold, cannot be edited.
inline constexpr std::string_view DamagedRecordMessage =
    " *** Assignment record damaged - cannot be edited ! *** ";
inline constexpr std::string_view NotFoundMessage = " *** Assignment File not found ! *** ";
inline constexpr std::string_view TooLargeMessage =
    " *** Assignment File too large - must be less than 55 kBytes ! *** ";

// ASCII letters upper-cased, every other byte as it is.
std::string UpperCased(std::string text);

// FileName and DiskName from a name as typed (`shown`: as the prompt shows it, which is how the program
// names the file; `typed`: the bytes looked for on disk). An empty name is the default, USA.FAL. The name
// as typed wins when it exists; otherwise the file is looked for ignoring letter case.
void NameAssignmentFile(OpenedFile& state, const std::string& typed, const std::string& shown);

// The existence check: how the file can be opened. A name that is a symbolic link then becomes the file it
// finally leads to (DiskName, ThroughLink), so that the lock, the load and the save all work on that file,
// beside it. A file that cannot be opened for reading and writing is not found for the editor and the
// commands that write; those that only read take one they can read.
FileProbe FindAssignmentFile(OpenedFile& state);

// Why a file that can be read cannot be edited: "Permission denied (it can be read, not written)".
std::string ReadOnlyReason(const FileProbe& probe);

// The size check; a failed size query stops with its run-time error.
bool AssignmentFileTooLarge(const OpenedFile& state);

// The file as the messages name it: as typed, or as it is on disk when a link led to it. It is the name
// as it stands, made fit for nothing: a message to a terminal passes it through TerminalSafe.
std::string MessageFileName(const OpenedFile& state);

// Fills FileImage and LoadedCount from the file.
void LoadAssignment(OpenedFile& state);

// What the save of the file would need, tried without writing anything, so that a dry run ends as the real
// run would: that its temporary name is free or holds what the save can delete first (no folder), and that
// a file can be made in its folder. A failure stops with the run-time error the save would give.
void TrySave(FileOps& files, const std::string& diskName);
