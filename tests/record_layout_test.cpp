/*
 * Checks the byte positions worked out for one record that starts at offset 1000, and what walking
 * that record leaves in ProgramState. The record is built alone, appended to a file padded to 1000
 * bytes and loaded into FileImage. LocateRecord and WalkChosenRecord then run on the same image,
 * so their results must agree: both put the departure runway table at 1076.
 */
#include "AssignmentBuilder.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "shell/ProgramState.h"

#include <gtest/gtest.h>

namespace {
void Load(ProgramState& state, const std::vector<std::uint8_t>& bytes) {
    // 0xFF past the loaded bytes keeps the rest of the image from passing for NULs or zero counts.
    state.FileImage.fill(0xFF);
    std::copy(bytes.begin(), bytes.end(), state.FileImage.begin());
    state.LoadedCount = static_cast<std::uint16_t>(bytes.size());
}

RecordSpec WorkedExample() {
    RecordSpec record;
    record.Waypoints = {WaypointSpec{10, 20, 60, "120"}, WaypointSpec{30, 40, 50, "100"}};
    record.DepartureRunways = {"09L", "27R"};
    record.ArrivalRunways = {"04R", "15R", "33L"};
    return record;
}
} // namespace

TEST(RecordLayout, WorkedExamplePositions) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"WORKED", std::nullopt, 1000}};
    fileSpec.PadToSize = 1000;
    BuiltFile built = BuildAssignmentFile(fileSpec);
    // Place the record at 1000 by building it alone and copying it there.
    FileSpec single;
    single.Entries = {EntrySpec{"WORKED", WorkedExample(), std::nullopt}};
    single.GapBetweenRecords = 0;
    const BuiltFile record = BuildAssignmentFile(single);
    const auto start = record.Bytes.begin() + record.RecordOffsets[0];
    built.Bytes.insert(built.Bytes.end(), start, record.Bytes.end());

    ProgramState state;
    Load(state, built.Bytes);
    const auto layout = LocateRecord(state.FileImage, 1000);
    ASSERT_TRUE(layout);
    // Waypoints are 16 bytes apart, so two of them end at 1027 + 2 * 16 = 1059, which is T.
    EXPECT_EQ(layout->WaypointPos(1), 1027);
    EXPECT_EQ(layout->WaypointPos(2), 1043);
    EXPECT_EQ(layout->T, 1059);
    EXPECT_EQ(layout->D, 1061);
    EXPECT_EQ(layout->DepartureRunwayTablePos(), 1076);
    EXPECT_EQ(layout->A, 1102);
    EXPECT_EQ(layout->ArrivalRunwayTablePos(), 1115);
    EXPECT_EQ(layout->E, 1168);
    EXPECT_EQ(layout->AltitudeTextPos(1), 1340);
    // Texts are 10 bytes apart. With two waypoints, entries 3 and 4 are the two after the last
    // one.
    EXPECT_EQ(layout->AltitudeTextPos(3), 1360);
    EXPECT_EQ(layout->AltitudeTextPos(4), 1370);

    state.SelectedOffset = 1000;
    WalkChosenRecord(state);
    EXPECT_EQ(state.FlightLevelPos, 1023);
    EXPECT_EQ(state.DepartureRunwayTablePos, 1076);
    EXPECT_EQ(state.ArrivalRunwayTablePos, 1115);
    EXPECT_EQ(state.ImagePos, 1168);
    ASSERT_EQ(state.DepartureRunwayList.size(), 2u);
    EXPECT_EQ(state.DepartureRunwayList[1].Index, 1);
    EXPECT_EQ(state.DepartureRunwayList[1].Name, "27R");
    ASSERT_EQ(state.ArrivalRunwayList.size(), 3u);
    EXPECT_EQ(state.ArrivalRunwayList[2].Index, 2);
    EXPECT_EQ(state.ArrivalRunwayList[2].Name, "33L");
    EXPECT_EQ(state.ArrivalRunwayList[2].Entry[0], '3');
    // The explicit length keeps the closing NUL in the expected string.
    EXPECT_EQ(state.DepartureId, std::string("KJFK\0", 5));
}
