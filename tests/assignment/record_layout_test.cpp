#include "AssignmentBuilder.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "support/LoadedFile.h"

#include <gtest/gtest.h>

namespace {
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
    // Place the record at 1000 by building it alone and appending it.
    const std::vector<std::uint8_t> record = RecordBytes(WorkedExample());
    built.Bytes.insert(built.Bytes.end(), record.begin(), record.end());

    const LoadedFile file = LoadBytes(built.Bytes);
    const auto layout = LocateRecord(file.Image, 1000);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->WaypointPos(1), 1027);
    EXPECT_EQ(layout->WaypointPos(2), 1043);
    EXPECT_EQ(layout->OpaqueBlock, 1059);
    EXPECT_EQ(layout->DepartureBlock, 1061);
    EXPECT_EQ(layout->DepartureRunwayTablePos(), 1076);
    EXPECT_EQ(layout->DestinationBlock, 1102);
    EXPECT_EQ(layout->ArrivalRunwayTablePos(), 1115);
    EXPECT_EQ(layout->EnvironmentArea, 1168);
    EXPECT_EQ(layout->AltitudeTextPos(1), 1340);
    EXPECT_EQ(layout->AltitudeTextPos(3), 1360);
    EXPECT_EQ(layout->AltitudeTextPos(4), 1370);

    const WalkedRecord walked = WalkChosenRecord(file.Image, 1000);
    EXPECT_EQ(walked.Positions.SelectedOffset, 1000);
    EXPECT_EQ(walked.Positions.FlightLevelPos, 1023);
    EXPECT_EQ(walked.Positions.DepartureRunwayTablePos, 1076);
    EXPECT_EQ(walked.Positions.ArrivalRunwayTablePos, 1115);
    EXPECT_EQ(walked.Positions.EnvAreaPos, 1168) << "where the walk ends";
    const RunwayLists& runways = walked.Runways;
    ASSERT_EQ(runways.DepartureRunwayList.size(), 2u);
    EXPECT_EQ(runways.DepartureRunwayList[1].Index, 1);
    EXPECT_EQ(runways.DepartureRunwayList[1].Name, "27R");
    ASSERT_EQ(runways.ArrivalRunwayList.size(), 3u);
    EXPECT_EQ(runways.ArrivalRunwayList[2].Index, 2);
    EXPECT_EQ(runways.ArrivalRunwayList[2].Name, "33L");
    EXPECT_EQ(runways.ArrivalRunwayList[2].Entry[0], '3');
    EXPECT_EQ(walked.DepartureId, std::string("KJFK\0", 5));
}
