// The sample assignment file: it loads, offers exactly its valid assignments, every offered record is
// sound and consistent but the one meant to show the repair, and the writer never replaces a file unasked.

#include "AssignmentBuilder.h"
#include "SampleFile.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "console/Console.h"
#include "console/ScriptedTerminal.h"
#include "program/MainLine.h"
#include "program/ProgramState.h"
#include "repair/RouteLength.h"
#include "repair/WaypointAltitudes.h"
#include "support/ScreenText.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {
std::string Padded(std::string name) {
    name.resize(40, ' ');
    return name;
}

// The sample as the program holds it after loading and building the list.
struct LoadedSample {
    TempFolder Folder;
    std::unique_ptr<FileImageBytes> Image = std::make_unique<FileImageBytes>();
    std::uint16_t LoadedCount = 0;
    std::vector<AssignmentNode> AssignmentList;
    std::vector<std::uint8_t> Bytes;

    LoadedSample() {
        std::string message;
        EXPECT_EQ(WriteSampleFile(Folder.Path(), false, message), 0) << message;
        Bytes = ReadBytesFromFile(SampleFileName);
        Image->fill(0xFF);
        LoadedCount = LoadAssignmentFile(SystemFileOps(), SampleFileName, *Image);
        AssignmentList = OfferedAssignments(*Image);
    }
};
} // namespace

TEST(SampleFile, OffersExactlyItsValidAssignments) {
    LoadedSample sample;
    const FileSpec fileSpec = SampleFileSpec();
    EXPECT_EQ(sample.LoadedCount, sample.Bytes.size());
    EXPECT_EQ(sample.Bytes, BuildAssignmentFile(fileSpec).Bytes);
    std::vector<std::string> valid;
    std::size_t hidden = 0;
    for (const EntrySpec& entry : fileSpec.Entries) {
        if (static_cast<unsigned char>(entry.Name[0]) < 0x80)
            valid.push_back(Padded(entry.Name));
        else
            ++hidden;
    }
    EXPECT_GE(valid.size(), 6u);
    EXPECT_GE(hidden, 2u);
    std::vector<std::string> offered;
    for (const AssignmentNode& node : sample.AssignmentList)
        offered.push_back(node.Name);
    EXPECT_EQ(offered, valid);
    EXPECT_EQ((*sample.Image)[0], fileSpec.Entries.size());
}

TEST(SampleFile, EveryOfferedRecordIsSoundAndOnlyOneNeedsRepair) {
    LoadedSample sample;
    std::size_t repaired = 0;
    for (const AssignmentNode& node : sample.AssignmentList) {
        SCOPED_TRACE(node.Name);
        const auto layout = LocateRecord(*sample.Image, node.RecordOffset);
        ASSERT_TRUE(layout);
        EXPECT_LE(ComputeRouteLength(*sample.Image, *layout), 32767);
        EXPECT_GE(layout->DepartureRunwayCount, 4);
        EXPECT_GE(layout->ArrivalRunwayCount, 4);
        const FileImageBytes before = *sample.Image;
        const bool routeRepaired = RewriteRouteLength(*sample.Image, node.RecordOffset);
        const bool altitudesRepaired = CheckWaypointAltitudes(*sample.Image, node.RecordOffset);
        EXPECT_FALSE(altitudesRepaired) << "waypoint altitudes agree with their texts";
        if (node.Name == Padded(SampleRepairName())) {
            EXPECT_TRUE(routeRepaired) << "the stored route distance is off beyond the tolerance";
            ++repaired;
        } else {
            EXPECT_FALSE(routeRepaired);
            EXPECT_EQ(*sample.Image, before) << "a consistent record comes back unchanged";
        }
        *sample.Image = before;
    }
    EXPECT_EQ(repaired, 1u);
}

TEST(SampleFile, TheWriterReplacesAnExistingFileOnlyWhenForced) {
    TempFolder folder;
    const std::vector<std::uint8_t> mine{1, 2, 3};
    WriteBytesToFile(SampleFileName, mine);
    std::string message;
    EXPECT_EQ(WriteSampleFile(folder.Path(), false, message), 1);
    EXPECT_NE(message.find("exists already"), std::string::npos) << message;
    EXPECT_EQ(ReadBytesFromFile(SampleFileName), mine);
    EXPECT_EQ(WriteSampleFile(folder.Path(), true, message), 0) << message;
    EXPECT_EQ(ReadBytesFromFile(SampleFileName), BuildAssignmentFile(SampleFileSpec()).Bytes);
    EXPECT_EQ(WriteSampleFile(folder / "no-such-folder", false, message), 1);
}

// Whole runs of the program on the sample, from the prompt to the closing panel.
TEST(SampleFile, LeavingTheFirstScreenAtOnceSavesTheFileUnchanged) {
    TempFolder folder;
    std::string message;
    ASSERT_EQ(WriteSampleFile(".", false, message), 0);
    const std::vector<std::uint8_t> original = ReadBytesFromFile(SampleFileName);
    ScriptedTerminal terminal;
    terminal.Enter();           // the default name
    terminal.Enter();           // the first assignment
    terminal.Ext(KeyPgDn);      // straight to saving
    terminal.Type("x").Enter(); // the closing panel
    ProgramState state;
    Console console(terminal);
    std::string report;
    EXPECT_EQ(RunMainLine(state, console, report), 0) << report;
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    EXPECT_EQ(ReadBytesFromFile("USA.FAL"), original);
    EXPECT_EQ(ReadBytesFromFile("USA.OLD"), original);
    EXPECT_FALSE(std::filesystem::exists("USA.NEW"));
}

TEST(SampleFile, ChoosingTheDamagedAssignmentRepairsAndSavesIt) {
    const LoadedSample probe; // the sample in a folder of its own, which the run then uses
    const std::vector<std::uint8_t> original = probe.Bytes;
    std::size_t index = 0;
    while (probe.AssignmentList.at(index).Name != Padded(SampleRepairName()))
        ++index;
    const std::int32_t offset = probe.AssignmentList[index].RecordOffset;

    ScriptedTerminal terminal;
    terminal.KeepKeyScreens(true);
    terminal.Enter();
    for (std::size_t i = 0; i < index; ++i)
        terminal.Ext(KeyDown);
    terminal.Enter();
    terminal.Enter(); // the closing panel
    ProgramState state;
    Console console(terminal);
    std::string report;
    EXPECT_EQ(RunMainLine(state, console, report), 0) << report;
    EXPECT_EQ(state.Positions.SelectedOffset, offset);
    // The repair message showed, and the screens were skipped.
    ASSERT_FALSE(terminal.Delays().empty());
    EXPECT_EQ(RowText(terminal.Delays()[0].Screen, 8, 21, 63),
              "*** Possible error in Assignment file - trying to fix it... ***");
    const std::vector<std::uint8_t> saved = ReadBytesFromFile("USA.FAL");
    EXPECT_EQ(ReadBytesFromFile("USA.OLD"), original);
    ASSERT_EQ(saved.size(), original.size());
    // Only the RouteDistance of the chosen record changed.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (i != static_cast<std::size_t>(offset + 21) && i != static_cast<std::size_t>(offset + 22)) {
            ASSERT_EQ(saved[i], original[i]) << i;
        }
    }
    const int stored = original[offset + 21] | original[offset + 22] << 8;
    const int fixed = saved[offset + 21] | saved[offset + 22] << 8;
    EXPECT_GT(stored, fixed);
    const auto layout = LocateRecord(state.FileImage, offset);
    ASSERT_TRUE(layout);
    EXPECT_EQ(fixed, ComputeRouteLength(state.FileImage, *layout));
}

// ----- The writer's command line -----

namespace {
struct WriterRun {
    int Status = -1;
    std::string Out, Err;
};

WriterRun RunWriter(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    WriterRun run;
    run.Status = RunSampleWriter(arguments, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}
} // namespace

TEST(SampleWriter, HelpGoesToStandardOutputWithStatusZeroAndWritesNothing) {
    TempFolder folder;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"}}) {
        const WriterRun run = RunWriter(arguments);
        EXPECT_EQ(run.Status, 0) << arguments[0];
        EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "usage: make_sample_file [--force] [FOLDER]");
        EXPECT_NE(run.Out.find("--force"), run.Out.rfind("--force")) << "the option is described";
        EXPECT_EQ(run.Err, "") << arguments[0];
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(SampleWriter, WrongArgumentsGetTheUsageLineOnStandardErrorAndStatusTwo) {
    TempFolder folder;
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"}, {""}, {"-x"}, {"one", "two"}, {"--help", "."}, {".", "--help"}, {"--force", "-h"},
    };
    for (const auto& arguments : cases) {
        const WriterRun run = RunWriter(arguments);
        EXPECT_EQ(run.Status, 2) << arguments[0];
        EXPECT_EQ(run.Err, "usage: make_sample_file [--force] [FOLDER]\n") << arguments[0];
        EXPECT_EQ(run.Out, "") << arguments[0];
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(SampleWriter, WritesIntoTheFolderGivenAndReplacesOnlyWhenForced) {
    TempFolder folder;
    ASSERT_TRUE(std::filesystem::create_directory("demo"));
    const WriterRun first = RunWriter({"demo"});
    EXPECT_EQ(first.Status, 0);
    EXPECT_EQ(first.Out, "make_sample_file: wrote demo/USA.FAL (5862 bytes)\n");
    EXPECT_EQ(first.Err, "");
    const WriterRun again = RunWriter({"demo"});
    EXPECT_EQ(again.Status, 1);
    EXPECT_EQ(again.Err, "make_sample_file: demo/USA.FAL exists already; give --force to replace it\n");
    EXPECT_EQ(RunWriter({"--force", "demo"}).Status, 0);
}
