#pragma once
// Finding the assignment file on a file system whose names keep their letter case, while the program
// holds the name upper-cased.

#include "system/FileOps.h"

#include <optional>
#include <string>
#include <string_view>

// Whether two names are the same but for ASCII letter case (A-Z and a-z alone fold; other bytes must be
// equal).
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The path on disk that `name` denotes: the name itself if it exists; otherwise, component by component,
// the one directory entry that matches ignoring ASCII letter case. Nothing when no entry or several match.
std::optional<std::string> FindOnDisk(const std::string& name);

// The file that `name` finally refers to, for a name that is a symbolic link: the link is followed, link
// after link, each relative target taken from the folder of the link that holds it, so that the result
// names the file itself in its own folder, where its companions of a save belong. Links among the folders
// of a name are left as they are: they lead to the same folder either way. A name that is no link comes
// back as it is, and so does one that leads to nothing (the open that follows reports that). A loop of
// links, or a link that cannot be read, stops the program with its run-time error.
std::string FollowLinks(const std::string& name);

// True when the file can be opened for reading and writing and is a regular file; a failed open is no
// error. The name is taken whole, whatever its length.
bool FileExists(FileOps& files, const std::string& name);

// How a name can be opened as a regular file: for reading and writing, for reading alone, or not at all (no
// such file, not a regular file, no right to read it). For a file that can only be read, WriteError is the
// error of the open for writing. A failed open is no error.
enum class FileAccess { None, ReadOnly, ReadWrite };
struct FileProbe {
    FileAccess Access = FileAccess::None;
    int WriteError = 0;
};
FileProbe ProbeFile(FileOps& files, const std::string& name);
