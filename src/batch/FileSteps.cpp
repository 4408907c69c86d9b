/*
 * Turns a typed name into a loaded assignment file, with OpenedFile carrying the state from step
 * to step. Naming must come first, since the probe, the size check and the load all work on
 * DiskName, which the probe may replace with a link's target. RecordDamage stands apart: it judges
 * one record in an image already loaded.
 */
#include "batch/FileSteps.h"

#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "repair/RouteLength.h"
#include "system/ErrorText.h"
#include "system/FileLookup.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <fcntl.h>

// Compares byte ranges, so the locale has no say: 'f' - 'a' + 'A' gives 'F'.
std::string UpperCased(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

void NameAssignmentFile(OpenedFile& state, const std::string& typed, const std::string& shown) {
    state.FileName = shown.empty() ? std::string(DefaultFileName) : UpperCased(shown);
    const auto found = FindOnDisk(typed.empty() ? state.FileName : typed);
    // With no match on disk, DiskName is the upper-cased name, not the bytes typed.
    state.DiskName = found.value_or(state.FileName);
}

FileProbe FindAssignmentFile(OpenedFile& state) {
    const FileProbe probe = ProbeFile(*state.Files, state.DiskName);
    if (probe.Access == FileAccess::None) return probe;
    const std::string found = state.DiskName;
    state.DiskName = FollowLinks(found);
    state.ThroughLink = state.DiskName != found;
    return probe;
}

std::string ReadOnlyReason(const FileProbe& probe) {
    return ErrorText(probe.WriteError) + " (it can be read, not written)";
}

bool AssignmentFileTooLarge(const OpenedFile& state) {
    FileOps& files = *state.Files;
    const int fd = files.Open(state.DiskName, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RuntimeError(errno, "open " + state.DiskName);
    struct stat status;
    if (files.Fstat(fd, &status) != 0) {
        // Kept before Close, which may overwrite errno.
        const int error = errno;
        files.Close(fd);
        RuntimeError(error, "size of " + state.DiskName);
    }
    if (files.Close(fd) != 0) RuntimeError(errno, "close " + state.DiskName);
    // A file of exactly MaxFileSize bytes still passes.
    return status.st_size > MaxFileSize;
}

std::string ShownName(const OpenedFile& state) {
    return state.ThroughLink ? state.DiskName : state.FileName;
}

void LoadAssignment(OpenedFile& state) {
    state.LoadedCount = LoadAssignmentFile(*state.Files, state.DiskName, state.FileImage);
}

std::optional<std::string> RecordDamage(const FileImageBytes& image, std::int64_t offset) {
    const auto layout = LocateRecord(image, offset);
    // Must come before the route length, which is computed from the located layout.
    if (!layout) return "its counts or offsets lead outside the file";
    const std::int64_t length = ComputeRouteLength(image, *layout);
    if (length > MaxRouteDistance)
        return "its route length " + std::to_string(length) + " is more than " +
               std::to_string(MaxRouteDistance);
    return std::nullopt;
}
