#include "program/MainLine.h"

#include "assignment/ClosingPanel.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "assignment/Saving.h"
#include "console/MessageStop.h"
#include "console/Panels.h"
#include "environment/EnvironmentScreen.h"
#include "repair/RouteLength.h"
#include "repair/WaypointAltitudes.h"
#include "system/FileLock.h"
#include "system/FileLookup.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <fcntl.h>

namespace {
constexpr int MaxFileNameLength = 40;

void AskFileName(ProgramState& state, Console& console) {
    const BoxSpec box{12, 67, 3, 5, Cyan};
    console.TextColour(Yellow);
    DrawPanel(console, box);
    console.TextColour(Black);
    console.GotoXY(13, 4);
    console.Write("Assignment File Name (Default: USA.FAL): ");
    console.TextBackground(LightGrey);
    console.WriteRepeated(' ', 12);
    console.GotoXY(console.WhereX() - 12, console.WhereY());
    console.TextColour(Blue);
    const std::string typed = console.ReadLine(MaxFileNameLength);
    state.FileName = typed;
    for (char& ch : state.FileName)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (state.FileName.empty()) {
        state.FileName = "USA.FAL";
        console.GotoXY(box.Left + 42, box.Top + 1);
        console.Write("     USA.FAL");
    }
    // The name as typed wins when it exists; otherwise the file is looked for ignoring letter case.
    const auto found = FindOnDisk(typed.empty() ? state.FileName : typed);
    state.DiskName = found.value_or(state.FileName);
}

// The file as the messages name it: as typed, or as it is on disk when a link led to it.
std::string ShownName(const ProgramState& state) {
    return state.ThroughLink ? state.DiskName : state.FileName;
}

void CheckFileSize(ProgramState& state, Console& console) {
    FileOps& files = *state.Files;
    const int fd = files.Open(state.DiskName, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RuntimeError(errno, "open " + state.DiskName);
    struct stat status;
    if (files.Fstat(fd, &status) != 0) {
        const int error = errno;
        files.Close(fd);
        RuntimeError(error, "size of " + state.DiskName);
    }
    if (files.Close(fd) != 0) RuntimeError(errno, "close " + state.DiskName);
    if (status.st_size > MaxFileSize) {
        console.TextColour(Yellow);
        StopWithMessage(console, 7, 9, " *** Assignment File too large - must be less than 55 kBytes ! *** ",
                        5000);
    }
}

// A record is edited only when every byte that the walk, the checks and the screens address lies in
// FileImage and its route length fits the signed length the check keeps.
void RefuseDamagedRecord(const ProgramState& state, Console& console) {
    const auto layout = LocateRecord(state.FileImage, state.Positions.SelectedOffset);
    if (!layout || ComputeRouteLength(state.FileImage, *layout) > 32767) StopDamagedRecord(console);
}

void RunScreens(ProgramState& state, Console& console) {
    ScreenRecord record{state.FileImage, state.ImagePos, state.Positions, state.Runways,
                        state.AssignmentList.at(state.CurrentAssignment).Name};
    int screen = static_cast<int>(ScreenKind::Departure);
    while (screen <= static_cast<int>(ScreenKind::Destination)) {
        state.CurrentScreen = static_cast<ScreenKind>(screen);
        state.ScreenTitle = state.CurrentScreen == ScreenKind::Departure ? "for " + state.DepartureId
                            : state.CurrentScreen == ScreenKind::EnRoute ? std::string("Enroute")
                                                                         : "for " + state.DestinationId;
        state.NavKey = EditEnvironmentScreen(record, console, state.CurrentScreen, state.ScreenTitle);
        if (state.NavKey == KeyPgUp)
            screen = static_cast<int>(ScreenKind::Departure);
        else if (state.NavKey == KeyPgDn)
            break;
        else
            ++screen;
    }
}

void RunSteps(ProgramState& state, Console& console) {
    ShowTitle(console);
    state.FileImage.fill(0xFF);
    AskFileName(state, console);
    if (!FileExists(*state.Files, state.DiskName)) {
        console.TextColour(Yellow);
        StopWithMessage(console, 21, 9, " *** Assignment File not found ! *** ", 4000);
    }
    // A name that is a link is saved as the file it leads to, beside that file, so that the link stays.
    const std::string found = state.DiskName;
    state.DiskName = FollowLinks(found);
    state.ThroughLink = state.DiskName != found;
    // Held until the run ends, past the save: another session must neither load what this one is about to
    // replace nor delete the backup this one makes.
    const FileLock lock = FileLock::Take(*state.Files, state.DiskName);
    if (lock.Result() == LockResult::InUse) {
        console.TextColour(Yellow);
        StopWithMessage(console, 14, 9, FileInUseMessage, 4000);
    }
    CheckFileSize(state, console);

    state.LoadedCount = LoadAssignmentFile(*state.Files, state.DiskName, state.FileImage);
    state.AssignmentList = BuildAssignmentList(state.FileImage, ShownName(state), console);
    state.CurrentAssignment = ChooseAssignment(state.AssignmentList, console);
    state.Positions.SelectedOffset = state.AssignmentList[state.CurrentAssignment].RecordOffset;
    RefuseDamagedRecord(state, console);
    WalkedRecord walked = WalkChosenRecord(state.FileImage, state.Positions.SelectedOffset);
    state.Positions = walked.Positions;
    state.DepartureId = std::move(walked.DepartureId);
    state.DestinationId = std::move(walked.DestinationId);
    state.Runways = std::move(walked.Runways);
    state.ImagePos = state.Positions.EnvAreaPos;

    const bool routeRepaired = CheckRouteLength(state.FileImage, state.Positions.SelectedOffset);
    state.RepairFlag = routeRepaired ? 0 : 1;
    const bool altitudesRepaired = CheckWaypointAltitudes(state.FileImage, state.Positions.SelectedOffset);
    state.RepairFlag = altitudesRepaired ? 0 : 1;
    if (routeRepaired || altitudesRepaired) {
        console.GotoXY(8, 16);
        console.Write(KeyBell);
        console.Write("*** Possible error in Assignment file - trying to fix it... ***");
        console.GotoXY(8, 18);
        console.Write("                  *** Please repeat editing the file ...***");
        console.Delay(4000);
    } else {
        RunScreens(state, console);
    }

    ClearSaveWindow(console);
    const SaveNames names = SaveFileSteps(*state.Files, state.DiskName, state.FileImage, state.LoadedCount);
    if (state.ThroughLink)
        ShowClosingPanel(console, names.Disk, names.Backup);
    else
        ShowClosingPanel(console, state.FileName, BackupNameFrom(state.FileName, names));
    console.SetWindow(1, 1, ScreenColumns, ScreenRows);
    console.TextBackground(Black);
    console.TextColour(LightGrey);
    console.ClearWindow();
}
} // namespace

int RunMainLine(ProgramState& state, Console& console, std::string& report) {
    try {
        RunSteps(state, console);
    } catch (const ProgramStop& stop) {
        report = stop.Report;
        return stop.ExitCode;
    }
    report.clear();
    return 0;
}
