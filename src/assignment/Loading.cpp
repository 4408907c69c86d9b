#include "assignment/Loading.h"

#include "shell/Panels.h"
#include "shell/Stops.h"

#include <cerrno>
#include <fcntl.h>

namespace {
constexpr int DirectoryEntrySize = 44;
constexpr int NameLength = 40;

void WriteCurrentName(const ProgramState& state, Console& console) {
    console.GotoXY(30, 8);
    console.Write(state.AssignmentList[state.CurrentAssignment].Name);
}
} // namespace

void LoadAssignmentFile(ProgramState& state) {
    FileOps& files = *state.Files;
    const std::string& name = state.DiskName;
    const int fd = files.Open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RuntimeError(errno, "open " + name);
    // A read may bring fewer bytes than asked for; the rest follows in the next reads, up to the end of
    // the file. One byte more than the largest accepted size is asked for, so a file that grew since its
    // size was checked is noticed instead of being cut short silently.
    std::size_t loaded = 0;
    for (;;) {
        const std::size_t wanted = static_cast<std::size_t>(MaxFileSize) + 1 - loaded;
        if (wanted == 0) break;
        const ssize_t got = files.Read(fd, state.FileImage.data() + loaded, wanted);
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
    state.LoadedCount = static_cast<std::uint16_t>(loaded);
}

void BuildAssignmentList(ProgramState& state, Console& console) {
    const int entryCount = ReadByte(state.FileImage, 0);
    state.AssignmentList.clear();
    for (int i = 0; i < entryCount; ++i) {
        const std::int32_t entry = 2 + DirectoryEntrySize * i;
        AssignmentNode node;
        for (int k = 0; k < NameLength; ++k)
            node.Name.push_back(static_cast<char>(ReadByte(state.FileImage, entry + 4 + k)));
        node.RecordOffset = ReadWord(state.FileImage, entry);
        // Entries whose name begins with a byte of 0x80 or more are not offered, wherever they stand.
        if (static_cast<std::uint8_t>(node.Name[0]) < 0x80) state.AssignmentList.push_back(node);
    }
    state.CurrentAssignment = 0;
    if (state.AssignmentList.empty())
        StopWithMessage(console, 17, 11, " No valid (IFR) Assignments found in " + state.FileName + " ! ",
                        5000);
}

void ChooseAssignment(ProgramState& state, Console& console) {
    console.TextColour(Yellow);
    console.TextBackground(Blue);
    console.GotoXY(12, 11);
    console.Write("Choose Assignment with Cursor Up/Down - Confirm with <CR>");
    console.GotoXY(20, 13);
    console.Write("Print Environment Screens with <PrtScr>...");

    state.Box = BoxSpec{11, 70, 7, 9, Cyan};
    console.TextColour(Yellow);
    DrawPanel(console, state.Box);
    console.TextColour(Black);
    console.GotoXY(12, 8);
    console.Write("Assignment Name: ");

    console.TextColour(Blue);
    console.TextBackground(LightGrey);
    console.GotoXY(30, 8);
    console.WriteRepeated(' ', NameLength);
    console.GotoXY(console.WhereX() - NameLength, console.WhereY());
    state.CurrentAssignment = 0;
    WriteCurrentName(state, console);

    // The 0 that announces an extended key is a key of its own that does nothing; the second code of
    // Down or Up then moves, and so do the letters P and H typed as such.
    for (;;) {
        console.GotoXY(30, 8);
        const std::uint8_t key = console.ReadKey();
        if (key == KeyEnter) {
            state.SelectedOffset = state.AssignmentList[state.CurrentAssignment].RecordOffset;
            return;
        }
        if (key == KeyDown && state.CurrentAssignment + 1 < state.AssignmentList.size()) {
            ++state.CurrentAssignment;
            WriteCurrentName(state, console);
        } else if (key == KeyUp && state.CurrentAssignment > 0) {
            --state.CurrentAssignment;
            WriteCurrentName(state, console);
        }
    }
}
