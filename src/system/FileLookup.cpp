#include "system/FileLookup.h"

#include "system/ProgramStop.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

namespace {
bool Exists(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

// The one entry of `folder` whose name matches `component` ignoring case.
std::optional<std::string> MatchInFolder(const std::string& folder, const std::string& component) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (SameIgnoringCase(component, entry->d_name)) {
            found = entry->d_name;
            ++matches;
        }
    }
    ::closedir(dir);
    if (matches != 1) return std::nullopt;
    return found;
}
} // namespace

std::optional<std::string> FindOnDisk(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (Exists(name)) return name;
    std::string path;
    std::size_t start = 0;
    if (name[0] == '/') {
        path = "/";
        start = 1;
    }
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string component = name.substr(start, end - start);
        if (!component.empty()) {
            std::string candidate = path + component;
            if (component == "." || component == ".." || Exists(candidate)) {
                path = candidate;
            } else {
                const auto match = MatchInFolder(path, component);
                if (!match) return std::nullopt;
                path += *match;
            }
            if (end < name.size()) path += '/';
        }
        start = end + 1;
    }
    return path;
}

namespace {
// As many links as the system itself follows in one name.
constexpr int MaxLinks = 40;

std::string ReadLink(const std::string& link) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        if (length < 0) RuntimeError(errno, "read link " + link);
        // A target that fills the buffer may have been cut short: it is read again into a larger one.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}
} // namespace

std::string FollowLinks(const std::string& name) {
    std::string path = name;
    for (int followed = 0;; ++followed) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        if (followed == MaxLinks) RuntimeError(ELOOP, "follow links from " + name);
        const std::string target = ReadLink(path);
        const auto slash = path.rfind('/');
        // A relative target is joined to the link's folder as written, ".." and all, never tidied: the
        // joined path then resolves exactly as the link did, through links among the folders too.
        path = target.starts_with('/') || slash == std::string::npos ? target
                                                                     : path.substr(0, slash + 1) + target;
    }
}

namespace {
// Opened without waiting: a FIFO or a device under the name must not hold the program up.
constexpr int ProbeFlags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

// Whether the open descriptor is a regular file; it is closed either way, having been read from by no one.
bool RegularThenClosed(FileOps& files, int fd) {
    struct stat status;
    const bool regular = files.Fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    files.Close(fd);
    return regular;
}
} // namespace

bool FileExists(FileOps& files, const std::string& name) {
    const int fd = files.Open(name, O_RDWR | ProbeFlags);
    return fd >= 0 && RegularThenClosed(files, fd);
}

FileProbe ProbeFile(FileOps& files, const std::string& name) {
    const int fd = files.Open(name, O_RDWR | ProbeFlags);
    if (fd >= 0) return {RegularThenClosed(files, fd) ? FileAccess::ReadWrite : FileAccess::None, 0};
    const int writeError = errno;
    const int readFd = files.Open(name, O_RDONLY | ProbeFlags);
    if (readFd < 0) return {};
    return {RegularThenClosed(files, readFd) ? FileAccess::ReadOnly : FileAccess::None, writeError};
}
