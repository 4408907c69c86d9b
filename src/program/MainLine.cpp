#include "program/MainLine.h"

#include "assignment/FileSteps.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "assignment/Saving.h"
#include "batch/Batch.h"
#include "console/MessageStop.h"
#include "console/Panels.h"
#include "environment/Chooser.h"
#include "environment/ClosingPanel.h"
#include "environment/EnvironmentScreen.h"
#include "environment/ScreenKeys.h"
#include "repair/RecordRepair.h"
#include "system/Cp437.h"
#include "system/FileLock.h"
#include "system/ProgramStop.h"

namespace {
// The prompt, or a name given on the command line shown in its input field as if typed and ended with
// Enter; such a name is taken whole, and a long one is written in full, on from the field.
void AskFileName(ProgramState& state, Console& console, const std::optional<std::string>& namedFile) {
    const BoxSpec box{12, 67, 3, 5, ColourRole::Panel};
    DrawPanel(console, box);
    console.Use(ColourRole::Label);
    console.GotoXY(13, 4);
    console.Write("Assignment File Name (Default: USA.FAL): ");
    // The field's ground alone: its blanks keep the label's text colour.
    console.UseBackground(ColourRole::Entry);
    console.WriteRepeated(' ', 12);
    console.GotoXY(console.WhereX() - 12, console.WhereY());
    console.Use(ColourRole::Entry);
    std::string typed, shown;
    if (namedFile) {
        typed = *namedFile;
        shown = Utf8ToCp437(typed);
        console.Write(shown);
        console.WriteLn();
    } else {
        typed = console.ReadLine(static_cast<int>(MaxFileNameLength));
        shown = typed;
    }
    NameAssignmentFile(state, typed, shown);
    if (shown.empty()) {
        console.GotoXY(box.Left + 42, box.Top + 1);
        console.Write("     USA.FAL");
    }
}

// The file as standard error names it, as the batch commands do: the name as typed, in UTF-8, or the file
// a link led to.
std::string ReportName(const ProgramState& state) {
    return state.ThroughLink ? state.DiskName : Cp437ToUtf8(state.FileName);
}

// A stop's line for standard error: the file, then the message as the batch commands write it.
std::string FileReport(const ProgramState& state, std::string_view message) {
    return ReportName(state) + ": " + BatchStopText(message);
}

// Stops with the message when the file cannot be found (links followed), is in use by another session,
// or is too large. Gives the lock, held until the run ends, past the save: another session must neither
// load what this one is about to replace nor delete the backup this one makes. A file that can be read
// but not written is not found, and standard error says why.
FileLock CheckFile(ProgramState& state, Console& console) {
    const FileProbe probe = FindAssignmentFile(state);
    if (probe.Access != FileAccess::ReadWrite) {
        const std::string report = probe.Access == FileAccess::ReadOnly
                                       ? ReportName(state) + ": " + ReadOnlyReason(probe)
                                       : FileReport(state, NotFoundMessage);
        console.Use(ColourRole::Notice);
        StopWithMessage(console, 21, 9, NotFoundMessage, 4000, report);
    }
    FileLock lock = FileLock::Take(*state.Files, state.DiskName);
    if (lock.Result() == LockResult::InUse) {
        console.Use(ColourRole::Notice);
        StopWithMessage(console, 14, 9, FileInUseMessage, 4000, FileReport(state, FileInUseMessage));
    }
    if (AssignmentFileTooLarge(state)) {
        console.Use(ColourRole::Notice);
        StopWithMessage(console, 7, 9, TooLargeMessage, 5000, FileReport(state, TooLargeMessage));
    }
    return lock;
}

[[noreturn]] void StopDamagedRecord(const ProgramState& state, Console& console, const std::string& refusal) {
    console.Use(ColourRole::Notice);
    StopWithMessage(console, 12, 16, DamagedRecordMessage, 4000, ReportName(state) + ": " + refusal);
}

void RunScreens(ProgramState& state, Console& console) {
    ScreenRecord record{state.FileImage, state.Positions, state.Runways,
                        state.AssignmentList.at(state.CurrentAssignment).Name};
    int screen = static_cast<int>(ScreenKind::Departure);
    while (screen <= static_cast<int>(ScreenKind::Destination)) {
        const auto kind = static_cast<ScreenKind>(screen);
        const std::string title = kind == ScreenKind::Departure ? "for " + state.DepartureId
                                  : kind == ScreenKind::EnRoute ? std::string("Enroute")
                                                                : "for " + state.DestinationId;
        const KeyAction action =
            ActionOfCode(KeyPlace::Screens, EditEnvironmentScreen(record, console, kind, title));
        if (action == KeyAction::FirstScreen)
            screen = static_cast<int>(ScreenKind::Departure);
        else if (action == KeyAction::SaveNow)
            break;
        else
            ++screen;
    }
}

// One session of the editor, from the title and the file's name to the closing panel.
void RunEditSession(ProgramState& state, Console& console, const std::optional<std::string>& namedFile) {
    ShowTitle(console);
    state.FileImage.fill(0xFF);
    AskFileName(state, console, namedFile);
    const FileLock lock = CheckFile(state, console);

    LoadAssignment(state);
    state.AssignmentList =
        BuildAssignmentList(state.FileImage, MessageFileName(state), console, ReportName(state));
    state.CurrentAssignment = ChooseAssignment(state.AssignmentList, console);
    state.Positions.SelectedOffset = state.AssignmentList[state.CurrentAssignment].RecordOffset;
    EditableRecord located = LocateEditableRecord(state.FileImage, state.Positions.SelectedOffset);
    if (!located.Walked) StopDamagedRecord(state, console, located.Refusal);
    WalkedRecord& walked = *located.Walked;
    state.Positions = walked.Positions;
    state.DepartureId = std::move(walked.DepartureId);
    state.DestinationId = std::move(walked.DestinationId);
    state.Runways = std::move(walked.Runways);

    if (RepairRecord(state.FileImage, state.Positions.SelectedOffset).Repaired()) {
        console.GotoXY(8, 16);
        console.Write(BellCharacter);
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
    console.Use(ColourRole::Plain);
    console.ClearWindow();
}
} // namespace

int RunMainLine(ProgramState& state, Console& console, std::string& report,
                const std::optional<std::string>& namedFile) {
    try {
        RunEditSession(state, console, namedFile);
    } catch (const ProgramStop& stop) {
        report = stop.Report;
        return stop.ExitCode;
    }
    report.clear();
    return 0;
}
