#include "assignment/FileSteps.h"

#include "assignment/Loading.h"
#include "assignment/Saving.h"
#include "system/ErrorText.h"
#include "system/FileLookup.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string UpperCased(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

void NameAssignmentFile(OpenedFile& state, const std::string& typed, const std::string& shown) {
    state.FileName = shown.empty() ? std::string(DefaultFileName) : UpperCased(shown);
    const auto found = FindOnDisk(typed.empty() ? state.FileName : typed);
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
        const int error = errno;
        files.Close(fd);
        RuntimeError(error, "size of " + state.DiskName);
    }
    if (files.Close(fd) != 0) RuntimeError(errno, "close " + state.DiskName);
    return status.st_size > MaxFileSize;
}

std::string MessageFileName(const OpenedFile& state) {
    return state.ThroughLink ? state.DiskName : state.FileName;
}

void LoadAssignment(OpenedFile& state) {
    state.LoadedCount = LoadAssignmentFile(*state.Files, state.DiskName, state.FileImage);
}

void TrySave(FileOps& files, const std::string& diskName) {
    const SaveNames names = FormSaveNames(diskName);
    const std::string& temp = names.Temp;
    // The save deletes a file it finds under the temporary name, and cannot delete a folder.
    bool taken = false;
    if (const int fd = files.Open(temp, O_PATH | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
        struct stat status;
        const bool known = files.Fstat(fd, &status) == 0;
        const int error = errno;
        // A descriptor opened for its path alone holds nothing that a failed close could lose.
        static_cast<void>(files.Close(fd));
        if (!known) RuntimeError(error, "delete " + temp);
        if (S_ISDIR(status.st_mode)) RuntimeError(EISDIR, "delete " + temp);
        taken = true;
    } else if (errno != ENOENT) {
        RuntimeError(errno, "create " + temp);
    }
    // A file without a name is made only where the folder may be written, and is gone when closed. A file
    // system that makes none is asked for the permission alone.
    const std::string step = (taken ? "delete " : "create ") + temp;
    const auto slash = temp.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : temp.substr(0, slash);
    const int fd = files.Open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR) RuntimeError(errno, step);
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) RuntimeError(errno, step);
        return;
    }
    if (files.Close(fd) != 0) RuntimeError(errno, step);
}
