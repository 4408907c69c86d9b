#pragma once
// Built assignment files as the editor holds them once loaded: FileImage with the file's bytes from index 0
// and 0xFF beyond them, and LoadedCount; and records placed in a FileImage and located there.

#include "AssignmentBuilder.h"
#include "assignment/FileImage.h"
#include "assignment/RecordLayout.h"
#include "system/FileOps.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LoadedFile {
    FileImageBytes Image{};
    std::uint16_t LoadedCount = 0;
    std::vector<std::int32_t> RecordOffsets; // per entry, as built; -1 for an entry without a record
};

// The bytes as if read from a file (no offsets known). At most 57,340 bytes.
LoadedFile LoadBytes(const std::vector<std::uint8_t>& bytes);
LoadedFile LoadBuiltFile(const FileSpec& fileSpec);
// Reads the file `diskName` through the editor's own loading; a failed file operation stops as it does.
LoadedFile LoadFromDisk(FileOps& files, const std::string& diskName);

// The bytes of one record alone, as the builder lays them out.
std::vector<std::uint8_t> RecordBytes(const RecordSpec& record);
// A FileImage of 0xFF with the bytes from position s; bytes that would fall beyond FileImage are left off.
FileImageBytes ImageWithBytesAt(const std::vector<std::uint8_t>& bytes, std::int64_t s);
FileImageBytes ImageWithRecordAt(const RecordSpec& record, std::int64_t s);

// The layout of a record the test built to be sound; throws std::logic_error when it is not, a fault of
// the test's own fixture.
RecordLayout LocateSoundRecord(const FileImageBytes& image, std::int64_t s);

// One record as the only entry of a built file, loaded, with where it lies.
struct LoadedRecord {
    LoadedFile File;
    std::int32_t Offset = 0; // SelectedOffset
    RecordLayout Layout;
};
// `gap` filler bytes lie between the directory and the record.
LoadedRecord LoadRecord(const RecordSpec& record, std::size_t gap = 3);
