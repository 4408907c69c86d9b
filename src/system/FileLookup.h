#pragma once
// Finding the assignment file on a file system whose names keep their letter case, while the program
// holds the name upper-cased.

#include "system/FileOps.h"

#include <optional>
#include <string>

// The path on disk that `name` denotes: the name itself if it exists; otherwise, component by component,
// the one directory entry that matches ignoring ASCII letter case. Nothing when no entry or several match.
std::optional<std::string> FindOnDisk(const std::string& name);

// True when the file can be opened for reading and writing and is a regular file; a failed open is no
// error. The name is taken to at most 40 characters.
bool FileExists(FileOps& files, const std::string& name);
