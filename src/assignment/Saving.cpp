#include "assignment/Saving.h"

#include "system/CharClasses.h"
#include "system/FileLookup.h"
#include "system/ProgramStop.h"
#include "system/SignalHold.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace {
char Lower(char ch) {
    return IsUpper(ch) ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The suffix in the letter case of the name's own last three characters: a name that ends in lower case
// gets lower-case companions, so that they sort and list next to it.
std::string SuffixLike(const std::string& name, const std::string& suffix) {
    const std::string last = name.size() > 3 ? name.substr(name.size() - 3) : name;
    bool upper = false;
    for (char ch : last)
        upper = upper || IsUpper(ch);
    if (upper) return suffix;
    std::string lowered;
    for (char ch : suffix)
        lowered.push_back(Lower(ch));
    return lowered;
}

std::string FolderOf(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return name.substr(0, slash);
}

// The permission bits the previous file has now, which the new one keeps; nothing when they cannot be read,
// as when another program removed the file meanwhile. Reading them takes the file's name, not the right to
// read the file.
std::optional<mode_t> PreviousMode(FileOps& files, const std::string& name) {
    const int fd = files.Open(name, O_PATH | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status;
    const bool known = files.Fstat(fd, &status) == 0;
    // A descriptor opened for its path alone holds nothing that a failed close could lose.
    static_cast<void>(files.Close(fd));
    if (!known) return std::nullopt;
    return status.st_mode & 0777;
}

// The bits a file gets when it is made afresh.
mode_t DefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes the loaded bytes to a fresh temporary file and makes them durable. A partial file is removed
// again, so that no half-written content is ever left under a name; once the content is whole in the file,
// the file stays whatever fails after, for it may then be the only copy of the edits.
void WriteTemporary(FileOps& files, const SaveNames& names, const FileImageBytes& image,
                    std::uint16_t loadedCount) {
    const std::string& temp = names.Temp;
    // A fresh file, never an existing one emptied: a stale temporary name could be a link to the very file
    // being saved. Nobody else may read it before it has its final permission bits.
    constexpr int CreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC;
    int fd = files.Open(temp, CreateFlags, 0600);
    if (fd < 0 && errno == EEXIST) {
        if (files.Unlink(temp) != 0) RuntimeError(errno, "delete " + temp);
        fd = files.Open(temp, CreateFlags, 0600);
    }
    if (fd < 0) RuntimeError(errno, "create " + temp);

    const auto discard = [&](int error, const std::string& what) {
        // The first failure is the one reported; closing and removing the partial file are only tidying.
        files.Close(fd);
        files.Unlink(temp);
        RuntimeError(error, what + " " + temp);
    };
    std::size_t written = 0;
    while (written < loadedCount) {
        const ssize_t put = files.Write(fd, image.data() + written, loadedCount - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) discard(errno, "write");
        // A disk that takes nothing without saying why is full.
        if (put == 0) discard(ENOSPC, "write");
        written += static_cast<std::size_t>(put);
    }

    // The edits are in the temporary file before anything is asked of the previous one, which may be gone.
    const std::optional<mode_t> previous = PreviousMode(files, names.Disk);
    const mode_t mode = previous ? *previous : DefaultMode();
    const auto keep = [&](int error, const std::string& what, bool closed) {
        if (!closed) files.Close(fd); // the first failure is the one reported
        RuntimeError(error, what + " " + temp, temp);
    };
    if (files.Fchmod(fd, mode) != 0) keep(errno, "chmod", false);
    if (files.Fsync(fd) != 0) keep(errno, "fsync", false);
    if (files.Close(fd) != 0) keep(errno, "close", true);
}

// A rename onto an existing name fails, as on the file system this program was made for: a backup that
// could not be deleted is never replaced behind the user's back.
void RefuseExistingTarget(FileOps& files, const SaveNames& names) {
    const int fd = files.Open(names.Backup, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return; // absent, or unreachable: the rename itself reports what is wrong
    if (files.Close(fd) != 0) RuntimeError(errno, "close " + names.Backup, names.Temp);
    RuntimeError(EEXIST, "rename " + names.Disk + " to " + names.Backup, names.Temp);
}

// Answers of a file system that cannot flush a folder, after renames that went through: there is nothing
// more to be had from it, and the save is done. (ENOTSUP is EOPNOTSUPP on Linux.)
bool FolderFlushUnsupported(int error) {
    return error == EINVAL || error == ENOTSUP || error == EROFS;
}

void SyncFolder(FileOps& files, const std::string& folder) {
    const int fd = files.Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) RuntimeError(errno, "open folder " + folder);
    if (files.Fsync(fd) != 0 && !FolderFlushUnsupported(errno)) {
        const int error = errno;
        files.Close(fd); // the failed sync is what is reported
        RuntimeError(error, "fsync folder " + folder);
    }
    if (files.Close(fd) != 0) RuntimeError(errno, "close folder " + folder);
}

// The answers of a file system that gives no file a second name (ENOTSUP is EOPNOTSUPP on Linux), or not
// this one: no hard links at all, another mount under the same folder, a file at its most names, a link
// the system's protection refuses.
bool HardLinkRefused(int error) {
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP || error == ENOSYS;
}

// The previous file becomes the backup. A hard link keeps it under the file's name as well, so that the
// rename that follows replaces it in one step and another program never finds the name missing; where the
// file system gives no hard links, the file is renamed to the backup name instead.
void KeepPreviousAsBackup(FileOps& files, const SaveNames& names) {
    if (files.Link(names.Disk, names.Backup) == 0) return;
    if (!HardLinkRefused(errno))
        RuntimeError(errno, "link " + names.Disk + " to " + names.Backup, names.Temp);
    RefuseExistingTarget(files, names);
    if (files.Rename(names.Disk, names.Backup) != 0)
        RuntimeError(errno, "rename " + names.Disk + " to " + names.Backup, names.Temp);
}

// The file steps, in an order that never leaves the previous content without a copy, nor the new content
// once it is written: the new content is complete and on disk before the previous file is made the
// backup, that is a link or a rename, and every failure from then on leaves the temporary file and names
// it.
void ReplaceFile(FileOps& files, const SaveNames& names, const FileImageBytes& image,
                 std::uint16_t loadedCount) {
    WriteTemporary(files, names, image, loadedCount);
    if (FileExists(files, names.Backup) && files.Unlink(names.Backup) != 0)
        RuntimeError(errno, "delete " + names.Backup, names.Temp);
    KeepPreviousAsBackup(files, names);
    if (files.Rename(names.Temp, names.Disk) != 0)
        RuntimeError(errno, "rename " + names.Temp + " to " + names.Disk, names.Temp);
    SyncFolder(files, FolderOf(names.Disk));
}

} // namespace

std::string SaveBaseName(const std::string& name) {
    const std::size_t own = name.rfind('/') + 1; // 0 for a name without a folder
    const std::size_t length = name.size() - own;
    return name.substr(0, length > 3 ? name.size() - 3 : own);
}

// A name that itself ends in NEW or OLD would be emptied or deleted by the plain rules while it is the only
// copy of the previous content; such a file is written via "$$$" or backed up as "BAK" instead.
SaveNames FormSaveNames(const std::string& diskName) {
    SaveNames names;
    names.Disk = diskName;
    const std::string base = SaveBaseName(names.Disk);
    const std::string own = names.Disk.substr(names.Disk.rfind('/') + 1);
    names.Temp = base + SuffixLike(own, "NEW");
    if (SameIgnoringCase(names.Temp, names.Disk)) names.Temp = base + "$$$";
    names.Backup = base + SuffixLike(own, "OLD");
    names.BackupSuffix = "OLD";
    if (SameIgnoringCase(names.Backup, names.Disk)) {
        names.Backup = base + SuffixLike(own, "BAK");
        names.BackupSuffix = "BAK";
    }
    return names;
}

SaveNames SaveFileSteps(FileOps& files, const std::string& diskName, const FileImageBytes& image,
                        std::uint16_t loadedCount) {
    const SaveNames names = FormSaveNames(diskName);
    // A signal to end the program must not fall between the renames.
    const SignalHold hold;
    ReplaceFile(files, names, image, loadedCount);
    return names;
}
