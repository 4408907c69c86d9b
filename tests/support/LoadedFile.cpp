#include "support/LoadedFile.h"

#include "assignment/Loading.h"

#include <stdexcept>

LoadedFile LoadBytes(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > static_cast<std::size_t>(MaxFileSize))
        throw std::logic_error("a loaded file holds at most 57340 bytes");
    LoadedFile file;
    file.Image = ImageWithBytesAt(bytes, 0);
    file.LoadedCount = static_cast<std::uint16_t>(bytes.size());
    return file;
}

LoadedFile LoadBuiltFile(const FileSpec& fileSpec) {
    const BuiltFile built = BuildAssignmentFile(fileSpec);
    LoadedFile file = LoadBytes(built.Bytes);
    file.RecordOffsets = built.RecordOffsets;
    return file;
}

LoadedFile LoadFromDisk(FileOps& files, const std::string& diskName) {
    LoadedFile file;
    file.Image.fill(0xFF);
    file.LoadedCount = LoadAssignmentFile(files, diskName, file.Image);
    return file;
}

std::vector<std::uint8_t> RecordBytes(const RecordSpec& record) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"R", record, std::nullopt}};
    fileSpec.GapBetweenRecords = 0;
    const BuiltFile built = BuildAssignmentFile(fileSpec);
    const auto start = built.Bytes.begin() + built.RecordOffsets.at(0);
    return std::vector<std::uint8_t>(start, start + static_cast<std::ptrdiff_t>(RecordSize(record)));
}

FileImageBytes ImageWithBytesAt(const std::vector<std::uint8_t>& bytes, std::int64_t s) {
    if (!InImage(s)) throw std::logic_error("bytes placed outside FileImage");
    FileImageBytes image;
    image.fill(0xFF);
    for (std::size_t i = 0; i < bytes.size() && InImage(s + static_cast<std::int64_t>(i)); ++i)
        WriteByte(image, s + static_cast<std::int64_t>(i), bytes[i]);
    return image;
}

FileImageBytes ImageWithRecordAt(const RecordSpec& record, std::int64_t s) {
    return ImageWithBytesAt(RecordBytes(record), s);
}

RecordLayout LocateSoundRecord(const FileImageBytes& image, std::int64_t s) {
    const auto layout = LocateRecord(image, s);
    if (!layout) throw std::logic_error("the fixture's record does not locate");
    return *layout;
}

LoadedRecord LoadRecord(const RecordSpec& record, std::size_t gap) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"RECORD", record, std::nullopt}};
    fileSpec.GapBetweenRecords = gap;
    LoadedRecord loaded;
    loaded.File = LoadBuiltFile(fileSpec);
    loaded.Offset = loaded.File.RecordOffsets.at(0);
    loaded.Layout = LocateSoundRecord(loaded.File.Image, loaded.Offset);
    return loaded;
}
