#pragma once
// Writing FileImage back: the temporary file, the backup of the previous file and the renames. No
// console: the closing panel (ClosingPanel.h) is drawn by the caller afterwards.

#include "assignment/FileImage.h"
#include "system/FileOps.h"

#include <cstdint>
#include <string>

// The names of one save, all formed from the name the file was found under on disk, and all in its folder.
struct SaveNames {
    std::string Disk;         // the assignment file
    std::string Temp;         // where the new content is written first
    std::string Backup;       // where the previous content goes
    std::string BackupSuffix; // "OLD", or "BAK" for a file whose own name ends in OLD
};

// The name less the last three characters of the file's own name, its folder kept: "sub/USA." for
// "sub/USA.FAL", "sub/" for "sub/AB" (an own name of three characters or fewer gives nothing of it).
std::string SaveBaseName(const std::string& name);

SaveNames FormSaveNames(const std::string& diskName);

// Writes the first loadedCount bytes of the image as the new content of diskName, keeping the previous
// content as the backup, and gives the names it used. The name never goes missing: the previous file is
// linked to the backup name and the new one renamed over it (two renames where the file system has no
// hard links). Signals that end the program are held meanwhile.
// A failed file operation stops the program with its run-time error; a failure after the new content was
// written whole leaves it in the temporary file, and the report names that file.
SaveNames SaveFileSteps(FileOps& files, const std::string& diskName, const FileImageBytes& image,
                        std::uint16_t loadedCount);
