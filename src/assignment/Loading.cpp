#include "assignment/Loading.h"

#include "assignment/RecordLayout.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <fcntl.h>

std::uint16_t LoadAssignmentFile(FileOps& files, const std::string& name, FileImageBytes& image) {
    const int fd = files.Open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RuntimeError(errno, "open " + name);
    // A read may bring fewer bytes than asked for; the rest follows in the next reads, up to the end of
    // the file. One byte more than the largest accepted size is asked for, so a file that grew since its
    // size was checked is noticed instead of being cut short silently.
    std::size_t loaded = 0;
    for (;;) {
        const std::size_t wanted = static_cast<std::size_t>(MaxFileSize) + 1 - loaded;
        if (wanted == 0) break;
        const ssize_t got = files.Read(fd, image.data() + loaded, wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            files.Close(fd); // the read's error is the one reported
            RuntimeError(error, "read " + name);
        }
        if (got == 0) break;
        loaded += static_cast<std::size_t>(got);
    }
    if (files.Close(fd) != 0) RuntimeError(errno, "close " + name);
    if (loaded > static_cast<std::size_t>(MaxFileSize)) RuntimeError(EFBIG, "read " + name);
    return static_cast<std::uint16_t>(loaded);
}

std::vector<DirectoryEntry> ReadDirectory(const FileImageBytes& image) {
    const int entryCount = ReadByte(image, DirectoryCountPos);
    std::vector<DirectoryEntry> entries(static_cast<std::size_t>(entryCount));
    for (int i = 0; i < entryCount; ++i) {
        const std::int32_t entry = DirectoryEntryPos(i);
        DirectoryEntry& read = entries[static_cast<std::size_t>(i)];
        read.Index = i;
        read.Name.resize(AssignmentNameLength);
        ReadBytes(image, entry + EntryNameOffset, read.Name.data(), read.Name.size());
        read.RecordOffset = ReadWord(image, entry + EntryRecordOffset);
        read.Offered = static_cast<std::uint8_t>(read.Name[0]) < 0x80;
    }
    return entries;
}

std::vector<AssignmentNode> OfferedAssignments(const FileImageBytes& image) {
    std::vector<AssignmentNode> list;
    for (const DirectoryEntry& entry : ReadDirectory(image))
        if (entry.Offered) list.push_back(AssignmentNode{entry.Name, entry.RecordOffset});
    return list;
}

std::string NoValidAssignmentMessage(const std::string& fileName) {
    return " No valid (IFR) Assignments found in " + fileName + " ! ";
}
