#include "assignment/Loading.h"

#include "assignment/RecordLayout.h"
#include "console/MessageStop.h"
#include "console/Panels.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <fcntl.h>

namespace {
void WriteCurrentName(const std::vector<AssignmentNode>& list, std::size_t current, Console& console) {
    console.GotoXY(30, 8);
    console.Write(list[current].Name);
}
} // namespace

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
    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < entryCount; ++i) {
        const std::int32_t entry = DirectoryEntryPos(i);
        DirectoryEntry read;
        read.Index = i;
        for (int k = 0; k < AssignmentNameLength; ++k)
            read.Name.push_back(static_cast<char>(ReadByte(image, entry + EntryNameOffset + k)));
        read.RecordOffset = ReadWord(image, entry + EntryRecordOffset);
        read.Offered = static_cast<std::uint8_t>(read.Name[0]) < 0x80;
        entries.push_back(read);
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

std::vector<AssignmentNode> BuildAssignmentList(const FileImageBytes& image, const std::string& fileName,
                                                Console& console) {
    std::vector<AssignmentNode> list = OfferedAssignments(image);
    if (list.empty())
        StopWithMessage(console, 17, 11, NoValidAssignmentMessage(fileName), NoValidAssignmentWait);
    return list;
}

std::size_t ChooseAssignment(const std::vector<AssignmentNode>& list, Console& console) {
    console.TextColour(Yellow);
    console.TextBackground(Blue);
    console.GotoXY(12, 11);
    console.Write("Choose Assignment with Cursor Up/Down - Confirm with <CR>");
    console.GotoXY(20, 13);
    console.Write("Print Environment Screens with <PrtScr>...");

    console.TextColour(Yellow);
    DrawPanel(console, BoxSpec{11, 70, 7, 9, Cyan});
    console.TextColour(Black);
    console.GotoXY(12, 8);
    console.Write("Assignment Name: ");

    console.TextColour(Blue);
    console.TextBackground(LightGrey);
    console.GotoXY(30, 8);
    console.WriteRepeated(' ', AssignmentNameLength);
    console.GotoXY(console.WhereX() - AssignmentNameLength, console.WhereY());
    std::size_t current = 0;
    WriteCurrentName(list, current, console);

    // The 0 that announces an extended key is a key of its own that does nothing; the second code of
    // Down or Up then moves, and so do the letters P and H typed as such.
    for (;;) {
        console.GotoXY(30, 8);
        const std::uint8_t key = console.ReadKey();
        if (key == KeyEnter) return current;
        if (key == KeyDown && current + 1 < list.size()) {
            ++current;
            WriteCurrentName(list, current, console);
        } else if (key == KeyUp && current > 0) {
            --current;
            WriteCurrentName(list, current, console);
        }
    }
}
