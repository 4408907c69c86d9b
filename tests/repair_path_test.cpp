// Whole runs of the main line on records that the consistency checks repair or refuse.

#include "AssignmentBuilder.h"
#include "shell/Console.h"
#include "shell/MainLine.h"
#include "shell/ScriptedTerminal.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
std::string RowText(const ScreenCells& cells, int column, int row, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text.push_back(
            static_cast<char>(cells[static_cast<std::size_t>((row - 1) * 80 + column - 1) + i].Char));
    return text;
}

// Two assignments; the second is the one chosen. The first has a wrong RouteDistance and a wrong altitude
// of its own, which must not be touched because it is not chosen.
struct TwoRecords {
    RecordSpec Other;
    RecordSpec Chosen;
};

TwoRecords ConsistentPair() {
    TwoRecords pair;
    pair.Other.DepartureX = 10;
    pair.Other.DestinationX = 2000;
    pair.Other.RouteDistance = 5;
    pair.Other.Waypoints = {WaypointSpec{500, 300, 17, "100"}};
    pair.Chosen.DepartureX = -300;
    pair.Chosen.DepartureY = 40;
    pair.Chosen.Waypoints = {WaypointSpec{0, 440, 60, "120"}, WaypointSpec{900, 440, 45, "91"}};
    pair.Chosen.DestinationX = 900;
    pair.Chosen.DestinationY = 0;
    return pair;
}

BuiltFile Build(const TwoRecords& pair) {
    FileSpec spec;
    spec.Entries = {EntrySpec{"FIRST ASSIGNMENT", pair.Other, std::nullopt},
                    EntrySpec{"SECOND ASSIGNMENT", pair.Chosen, std::nullopt}};
    return BuildAssignmentFile(spec);
}
} // namespace

TEST(RepairPath, ARouteTooLongToHoldIsRefusedAndNothingIsWritten) {
    TempFolder folder;
    TwoRecords pair = ConsistentPair();
    pair.Chosen.Waypoints = {};
    pair.Chosen.DepartureX = 32767;
    pair.Chosen.DestinationX = -32768;
    pair.Chosen.DestinationY = 0;
    pair.Chosen.DepartureY = 0;
    pair.Chosen.RouteDistance = 12345;
    const BuiltFile built = Build(pair);
    WriteBytesToFile("USA.FAL", built.Bytes);

    ScriptedTerminal terminal;
    terminal.Enter().Ext(KeyDown).Enter();
    ProgramState state;
    Console console(terminal);
    std::string report;
    const int exitCode = RunMainLine(state, console, report);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(report, "*** Assignment record damaged - cannot be edited ! ***");
    EXPECT_EQ(terminal.Bells(), 1);
    ASSERT_EQ(terminal.Delays().size(), 1u);
    const std::string damaged = " *** Assignment record damaged - cannot be edited ! *** ";
    EXPECT_EQ(RowText(terminal.Delays()[0].Screen, 12, 21, damaged.size()), damaged);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    EXPECT_EQ(ReadBytesFromFile("USA.FAL"), built.Bytes);
    EXPECT_FALSE(std::filesystem::exists("USA.OLD"));
    EXPECT_FALSE(std::filesystem::exists("USA.NEW"));
}
