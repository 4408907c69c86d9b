// In-process benchmarks of the editor's steps, on the scripted terminal so that no real terminal's speed
// is part of the figures.

#include "BenchFiles.h"
#include "assignment/Loading.h"
#include "assignment/RecordWalk.h"
#include "environment/EnvironmentScreen.h"
#include "environment/FieldEditors.h"
#include "environment/ScreenDrawing.h"
#include "repair/RouteLength.h"
#include "repair/WaypointAltitudes.h"
#include "shell/Console.h"
#include "shell/MainLine.h"
#include "shell/ScriptedTerminal.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {
// A temporary folder made the current one for the whole run, with the largest file in it as USA.FAL.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/envedit-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        if (::chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
        WriteBytesToFile("USA.FAL", file_.Bytes);
    }
    ~BenchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const BuiltFile& File() const { return file_; }

private:
    std::string path_;
    BuiltFile file_ = LargestBenchFile();
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

// A state with the largest file loaded and its first record (40 waypoints) chosen and walked.
void LoadChosen(ProgramState& state) {
    const BuiltFile& file = Folder().File();
    std::copy(file.Bytes.begin(), file.Bytes.end(), state.FileImage.begin());
    state.LoadedCount = static_cast<std::uint16_t>(file.Bytes.size());
    state.FileName = state.DiskName = "USA.FAL";
    ScriptedTerminal terminal;
    Console console(terminal);
    BuildAssignmentList(state, console);
    state.CurrentAssignment = 0;
    state.SelectedOffset = file.RecordOffsets[0];
    WalkChosenRecord(state);
    state.EnvAreaPos = state.ImagePos;
}

void LoadFileAndBuildList(benchmark::State& bench) {
    Folder();
    ScriptedTerminal terminal;
    Console console(terminal);
    for (auto _ : bench) {
        ProgramState state;
        state.FileName = state.DiskName = "USA.FAL";
        LoadAssignmentFile(state);
        BuildAssignmentList(state, console);
        benchmark::DoNotOptimize(state.AssignmentList.data());
        if (state.AssignmentList.size() != 255) bench.SkipWithError("the list is not 255 long");
    }
}
BENCHMARK(LoadFileAndBuildList);

void WalkAndBothChecks(benchmark::State& bench) {
    ProgramState state;
    LoadChosen(state);
    for (auto _ : bench) {
        WalkChosenRecord(state);
        CheckRouteLength(state, state.SelectedOffset, state.RepairFlag);
        const bool repaired = state.RepairFlag == 0;
        CheckWaypointAltitudes(state, state.SelectedOffset, state.RepairFlag);
        if (repaired || state.RepairFlag == 0) bench.SkipWithError("the record was repaired");
        benchmark::DoNotOptimize(state.FileImage.data());
    }
}
BENCHMARK(WalkAndBothChecks);

void DrawOneEnvironmentScreen(benchmark::State& bench) {
    ProgramState state;
    LoadChosen(state);
    ScriptedTerminal terminal;
    Console console(terminal);
    for (auto _ : bench) {
        DrawEnvironmentScreen(state, console, 1, "for " + state.DepartureId);
        benchmark::DoNotOptimize(console.Cells().data());
    }
}
BENCHMARK(DrawOneEnvironmentScreen);

// One key in a field: Up in the cloud density picker changes the value shown. Each iteration runs the
// picker over many keys, and the figure is per key.
void KeystrokeInDensityPicker(benchmark::State& bench) {
    constexpr int Keys = 1000;
    std::vector<KeyPress> script(Keys, KeyPress{72, true});
    script.push_back(KeyPress{13, false});
    for (auto _ : bench) {
        ScriptedTerminal terminal(script);
        Console console(terminal);
        std::uint8_t density = 3;
        std::uint8_t navKey = 0;
        PickDensity(console, 28, 9, " 3", density, navKey);
        benchmark::DoNotOptimize(density);
    }
    bench.SetItemsProcessed(bench.iterations() * Keys);
}
BENCHMARK(KeystrokeInDensityPicker);

// One key that leaves a field for the next: Right on the departure screen, which redraws both fields.
void KeystrokeFieldToField(benchmark::State& bench) {
    constexpr int Keys = 1000;
    std::vector<KeyPress> script(Keys, KeyPress{77, true});
    script.push_back(KeyPress{13, false});
    ProgramState state;
    LoadChosen(state);
    for (auto _ : bench) {
        ScriptedTerminal terminal(script);
        Console console(terminal);
        std::uint8_t navKey = 0;
        EditEnvironmentScreen(state, console, 1, "for " + state.DepartureId, navKey);
        benchmark::DoNotOptimize(navKey);
    }
    bench.SetItemsProcessed(bench.iterations() * Keys);
}
BENCHMARK(KeystrokeFieldToField);

// The whole program on the largest file: the prompt, the chooser moved to the 40-waypoint record's second
// entry, a new date and temperature, PgDn, the save and the closing panel.
void WholeScriptedRun(benchmark::State& bench) {
    Folder();
    for (auto _ : bench) {
        ScriptedTerminal terminal;
        terminal.Enter().Ext(80).Ext(72).Enter();
        terminal.Key(8).Type("7/4").Enter();
        terminal.Ext(77).Ext(77).Ext(77).Key(8).Type("21").Enter();
        terminal.Ext(81).Enter();
        Console console(terminal);
        ProgramState state;
        std::string report;
        if (RunMainLine(state, console, report) != 0) bench.SkipWithError(report.c_str());
    }
}
BENCHMARK(WholeScriptedRun)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
