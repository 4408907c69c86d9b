// In-process benchmarks of the editor's steps, on the scripted terminal so that no real terminal's speed
// is part of the figures.

#include "BenchFiles.h"
#include "assignment/Loading.h"
#include "assignment/RecordWalk.h"
#include "console/Console.h"
#include "console/ScriptedTerminal.h"
#include "environment/Chooser.h"
#include "environment/EnvironmentScreen.h"
#include "environment/FieldEditors.h"
#include "environment/ScreenDrawing.h"
#include "program/MainLine.h"
#include "program/ProgramState.h"
#include "repair/RouteLength.h"
#include "repair/WaypointAltitudes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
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

// The largest file loaded and its first record (40 waypoints) chosen and walked, as the main line holds it.
struct Chosen {
    FileImageBytes FileImage{};
    std::vector<AssignmentNode> AssignmentList;
    WalkedRecord Walked;
    ScreenRecord Record() {
        return ScreenRecord{FileImage, Walked.Positions, Walked.Runways, AssignmentList.at(0).Name};
    }
};

std::unique_ptr<Chosen> LoadChosen() {
    auto chosen = std::make_unique<Chosen>();
    const BuiltFile& file = Folder().File();
    chosen->FileImage.fill(0xFF);
    std::copy(file.Bytes.begin(), file.Bytes.end(), chosen->FileImage.begin());
    chosen->AssignmentList = OfferedAssignments(chosen->FileImage);
    chosen->Walked = WalkChosenRecord(chosen->FileImage, file.RecordOffsets[0]);
    return chosen;
}

void LoadFileAndBuildList(benchmark::State& bench) {
    Folder();
    ScriptedTerminal terminal;
    Console console(terminal);
    const auto image = std::make_unique<FileImageBytes>();
    for (auto _ : bench) {
        image->fill(0xFF);
        const std::uint16_t loaded = LoadAssignmentFile(SystemFileOps(), "USA.FAL", *image);
        const std::vector<AssignmentNode> list = BuildAssignmentList(*image, "USA.FAL", console);
        benchmark::DoNotOptimize(loaded);
        benchmark::DoNotOptimize(list.data());
        if (list.size() != 255) bench.SkipWithError("the list is not 255 long");
    }
}
BENCHMARK(LoadFileAndBuildList);

void WalkAndBothChecks(benchmark::State& bench) {
    const auto chosen = LoadChosen();
    const std::int32_t offset = chosen->Walked.Positions.SelectedOffset;
    for (auto _ : bench) {
        const WalkedRecord walked = WalkChosenRecord(chosen->FileImage, offset);
        const bool routeRepaired = RewriteRouteLength(chosen->FileImage, offset);
        const bool altitudesRepaired = CheckWaypointAltitudes(chosen->FileImage, offset);
        if (routeRepaired || altitudesRepaired) bench.SkipWithError("the record was repaired");
        benchmark::DoNotOptimize(walked.Positions.EnvAreaPos);
        benchmark::DoNotOptimize(chosen->FileImage.data());
    }
}
BENCHMARK(WalkAndBothChecks);

void DrawOneEnvironmentScreen(benchmark::State& bench) {
    const auto chosen = LoadChosen();
    const ScreenRecord record = chosen->Record();
    ScriptedTerminal terminal;
    Console console(terminal);
    for (auto _ : bench) {
        DrawEnvironmentScreen(record, console, ScreenKind::Departure, "for " + chosen->Walked.DepartureId);
        benchmark::DoNotOptimize(console.Cells().data());
    }
}
BENCHMARK(DrawOneEnvironmentScreen);

// One key in a field: Up in the cloud density picker changes the value shown. Each iteration runs the
// picker over many keys, and the figure is per key.
void KeystrokeInDensityPicker(benchmark::State& bench) {
    constexpr int Keys = 1000;
    std::vector<KeyPress> script(Keys, KeyPress{KeyUp, true});
    script.push_back(KeyPress{KeyEnter, false});
    for (auto _ : bench) {
        ScriptedTerminal terminal(script);
        Console console(terminal);
        std::uint8_t density = 3;
        benchmark::DoNotOptimize(PickDensity(console, 28, 9, " 3", density));
        benchmark::DoNotOptimize(density);
    }
    bench.SetItemsProcessed(bench.iterations() * Keys);
}
BENCHMARK(KeystrokeInDensityPicker);

// One key that leaves a field for the next: Right on the departure screen, which redraws both fields.
void KeystrokeFieldToField(benchmark::State& bench) {
    constexpr int Keys = 1000;
    std::vector<KeyPress> script(Keys, KeyPress{KeyRight, true});
    script.push_back(KeyPress{KeyEnter, false});
    const auto chosen = LoadChosen();
    ScreenRecord record = chosen->Record();
    for (auto _ : bench) {
        ScriptedTerminal terminal(script);
        Console console(terminal);
        const std::uint8_t navKey = EditEnvironmentScreen(record, console, ScreenKind::Departure,
                                                          "for " + chosen->Walked.DepartureId);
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
