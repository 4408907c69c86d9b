#pragma once
// Reading the assignment file into FileImage, and the directory and its offered (IFR) assignments.

#include "assignment/FileImage.h"
#include "system/FileOps.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Fills FileImage from index 0 with the bytes of the file `diskName` and gives their count, LoadedCount.
std::uint16_t LoadAssignmentFile(FileOps& files, const std::string& diskName, FileImageBytes& image);

// One entry of the Directory, offered or not.
struct DirectoryEntry {
    int Index = 0;
    std::string Name;              // the 40 bytes of AssignmentName, as stored
    std::int32_t RecordOffset = 0; // 0..65535
    // Entries whose name begins with a byte of 0x80 or more are not offered, wherever they stand.
    bool Offered = false;
};
std::vector<DirectoryEntry> ReadDirectory(const FileImageBytes& image);

// One offered (IFR) assignment of the directory.
struct AssignmentNode {
    std::string Name;              // the 40 bytes of AssignmentName, as stored
    std::int32_t RecordOffset = 0; // 0..65535
};
// The offered entries in directory order.
std::vector<AssignmentNode> OfferedAssignments(const FileImageBytes& image);

inline constexpr int NoValidAssignmentWait = 5000;
// The stop's message for a file that offers nothing.
std::string NoValidAssignmentMessage(const std::string& fileName);
