// Loading the assignment file, the record walk and the refusal of damaged records.

#include "AssignmentBuilder.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "support/FaultyFileOps.h"
#include "support/LoadedFile.h"
#include "support/ScreenText.h"
#include "support/TempFolder.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {
RecordSpec TwoWaypoints() {
    RecordSpec record;
    record.Waypoints = {WaypointSpec{30, 10, 60, "120"}, WaypointSpec{70, -20, 42, "85"}};
    return record;
}

// One assignment, padded to the largest file the editor loads.
std::vector<std::uint8_t> LargestFile() {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"ALPHA", TwoWaypoints(), std::nullopt}};
    fileSpec.PadToSize = 57340;
    return BuildAssignmentFile(fileSpec).Bytes;
}

} // namespace

// ----- Loading -----

TEST(LoadAssignmentFile, FileOfTheLargestAcceptedSizeLoadsWhole) {
    TempFolder folder;
    const std::vector<std::uint8_t> bytes = LargestFile();
    ASSERT_EQ(bytes.size(), 57340u);
    WriteBytesToFile("USA.FAL", bytes);

    const LoadedFile file = LoadFromDisk(SystemFileOps(), "USA.FAL");
    EXPECT_EQ(file.LoadedCount, 57340);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.Image.begin()));
    for (std::int32_t i = 57340; i < FileImageSize; ++i)
        EXPECT_EQ(ReadByte(file.Image, i), 0xFF) << i;
    const std::vector<AssignmentNode> offered = OfferedAssignments(file.Image);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].Name.substr(0, 6), "ALPHA ");
}

TEST(LoadAssignmentFile, ReadsOnAfterPartialReads) {
    TempFolder folder;
    const std::vector<std::uint8_t> bytes = LargestFile();
    WriteBytesToFile("USA.FAL", bytes);
    FaultyFileOps files;
    // Operation 1 is the open; the first three reads each bring half of what was asked for.
    for (std::size_t n : {2u, 3u, 4u})
        files.FaultAt(n, FileFault{FileFault::Mode::Short, 0});
    FileImageBytes image;
    image.fill(0xFF);
    const std::uint16_t loadedCount = LoadAssignmentFile(files, "USA.FAL", image);
    EXPECT_EQ(files.Faults(), 3u);
    EXPECT_EQ(loadedCount, 57340);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin()));
    EXPECT_EQ(ReadByte(image, 57340), 0xFF);
}

TEST(LoadAssignmentFile, FailedStepsAreRuntimeErrors) {
    struct Case {
        const char* Label;
        FileOpKind Kind;
        std::size_t Bytes;
        int Error;
        std::string Report;
    };
    const Case cases[] = {
        {"open", FileOpKind::Open, 500, EACCES, "Runtime error 13: open usa.fal: Permission denied"},
        {"read", FileOpKind::Read, 500, EIO, "Runtime error 5: read usa.fal: Input/output error"},
        {"close", FileOpKind::Close, 500, EIO, "Runtime error 5: close usa.fal: Input/output error"},
        // A file that has grown past the largest size since it was measured is not cut short silently.
        {"grown", FileOpKind::Open, 57341, 0, "Runtime error 27: read usa.fal: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TempFolder folder;
        FileSpec fileSpec;
        fileSpec.Entries = {EntrySpec{"ALPHA", TwoWaypoints(), std::nullopt}};
        fileSpec.PadToSize = c.Bytes;
        WriteBytesToFile("usa.fal", BuildAssignmentFile(fileSpec).Bytes);
        FaultyFileOps files;
        if (c.Error != 0) {
            const std::size_t n = c.Kind == FileOpKind::Open ? 1 : c.Kind == FileOpKind::Read ? 2 : 4;
            files.FailAt(n, c.Error);
        }
        FileImageBytes image;
        image.fill(0xFF);
        try {
            LoadAssignmentFile(files, "usa.fal", image);
            ADD_FAILURE() << "loaded";
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.ExitCode, c.Error != 0 ? c.Error : EFBIG);
            EXPECT_EQ(stop.Report, c.Report);
        }
        // Every descriptor opened was closed again.
        std::size_t opens = 0, closes = 0;
        for (const FileOpRecord& record : files.Log()) {
            opens += record.Kind == FileOpKind::Open && !record.Faulted ? 1 : 0;
            closes += record.Kind == FileOpKind::Close ? 1 : 0;
        }
        EXPECT_EQ(opens, closes);
    }
}

// ----- The record walk -----

TEST(RecordWalk, AirportIdsShowBlanksForNulInCharactersThreeAndFour) {
    struct Case {
        std::string Stored; // 5 bytes
        std::string Id;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"KJFK\0"s, "KJFK\0"s}, {"JFK\0\0"s, "JFK \0"s},      {"AB\0\0\0"s, "AB  \0"s},
        {"\0ABCD"s, "\0ABCD"s}, {"\0\0\0\0\0"s, "\0\0  \0"s}, {"A\0C\0E"s, "A\0C E"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Stored));
        RecordSpec record = TwoWaypoints();
        record.DepartureId = c.Stored;
        record.DestinationId = c.Stored;
        const WalkedRecord walked = WalkChosenRecord(ImageWithRecordAt(record, 3000), 3000);
        EXPECT_EQ(walked.DepartureId, c.Id);
        EXPECT_EQ(walked.DestinationId, c.Id);
    }
}

TEST(RecordWalk, LengthWordPlacesTheDepartureBlock) {
    struct Case {
        std::int16_t Length;
        std::int32_t FromT; // the DepartureBlock's distance from T
    };
    const Case cases[] = {{0, 2}, {2, 2}, {40, 40}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Length);
        RecordSpec record = TwoWaypoints();
        record.OpaqueLength = c.Length;
        const FileImageBytes image = ImageWithRecordAt(record, 5000);
        const auto layout = LocateRecord(image, 5000);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->OpaqueBlock, 5000 + 27 + 32);
        EXPECT_EQ(layout->DepartureBlock, layout->OpaqueBlock + c.FromT);
        const WalkedRecord walked = WalkChosenRecord(image, 5000);
        EXPECT_EQ(walked.DepartureId, std::string("KJFK\0", 5));
        EXPECT_EQ(walked.Positions.DepartureRunwayTablePos, layout->OpaqueBlock + c.FromT + 15);
        EXPECT_EQ(walked.DestinationId, std::string("KBOS\0", 5));
        EXPECT_EQ(walked.Positions.EnvAreaPos,
                  5000 + static_cast<std::int32_t>(RecordSize(record)) - 10 * 5 - 162);
    }
}

TEST(RecordWalk, NegativeLengthWordStepsBack) {
    // L = -2: the DepartureBlock begins two bytes before the length word, over the last two bytes of the
    // last waypoint, and the length word itself is its AirportId characters 3 and 4.
    RecordSpec record = TwoWaypoints();
    std::vector<std::uint8_t> bytes = RecordBytes(record);
    const std::size_t t = 27 + 32;
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(t - 2),
                bytes.begin() + static_cast<std::ptrdiff_t>(t + 2));
    bytes[t - 2] = 'K';
    bytes[t - 1] = 'L';
    bytes[t] = 0xFE; // the length word -2
    bytes[t + 1] = 0xFF;
    const FileImageBytes image = ImageWithBytesAt(bytes, 2000);
    const auto layout = LocateRecord(image, 2000);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->DepartureBlock, 2000 + static_cast<std::int32_t>(t) - 2);
    const WalkedRecord walked = WalkChosenRecord(image, 2000);
    EXPECT_EQ(walked.DepartureId, std::string("KL\xFE\xFF\0", 5));
    ASSERT_EQ(walked.Runways.DepartureRunwayList.size(), 2u);
    EXPECT_EQ(walked.Runways.DepartureRunwayList[1].Name, "22R");
    EXPECT_EQ(walked.DestinationId, std::string("KBOS\0", 5));
    EXPECT_EQ(walked.Positions.EnvAreaPos, layout->EnvironmentArea);
    EXPECT_EQ(layout->End(), 2000 + static_cast<std::int32_t>(bytes.size()));
}

TEST(RecordWalk, RunwayCountZeroGivesEmptyListsAndAdjacentBlocks) {
    RecordSpec record = TwoWaypoints();
    record.DepartureRunways.clear();
    record.ArrivalRunways.clear();
    const WalkedRecord walked = WalkChosenRecord(ImageWithRecordAt(record, 1200), 1200);
    const std::int32_t d = 1200 + 27 + 32 + 2;
    EXPECT_TRUE(walked.Runways.DepartureRunwayList.empty());
    EXPECT_TRUE(walked.Runways.ArrivalRunwayList.empty());
    EXPECT_EQ(walked.Positions.DepartureRunwayTablePos, d + 15);
    EXPECT_EQ(walked.Positions.ArrivalRunwayTablePos, d + 15 + 13);
    EXPECT_EQ(walked.Positions.EnvAreaPos, d + 15 + 21);
    EXPECT_EQ(walked.DestinationId, std::string("KBOS\0", 5));
}

TEST(RecordWalk, RecordAtAnOffsetAboveThe16BitSignedRange) {
    // The directory entry's offset bytes 0x40 0x9C lead to a record at 40000.
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"HIGH", TwoWaypoints(), std::nullopt}};
    fileSpec.GapBetweenRecords = 40000 - 46;
    const BuiltFile built = BuildAssignmentFile(fileSpec);
    ASSERT_EQ(built.RecordOffsets[0], 40000);
    ASSERT_EQ(built.Bytes[2], 0x40);
    ASSERT_EQ(built.Bytes[3], 0x9C);
    const LoadedFile file = LoadBytes(built.Bytes);
    const std::vector<AssignmentNode> offered = OfferedAssignments(file.Image);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].RecordOffset, 40000);
    ASSERT_TRUE(LocateRecord(file.Image, offered[0].RecordOffset));
    const WalkedRecord walked = WalkChosenRecord(file.Image, offered[0].RecordOffset);
    EXPECT_EQ(walked.Positions.FlightLevelPos, 40023);
    EXPECT_EQ(walked.DepartureId, std::string("KJFK\0", 5));
    ASSERT_EQ(walked.Runways.ArrivalRunwayList.size(), 3u);
    EXPECT_EQ(walked.Runways.ArrivalRunwayList[2].Name, "33L");
}

// ----- Damaged records -----

TEST(LocateRecord, RefusesRecordsThatLeadOutsideFileImage) {
    const RecordSpec record = TwoWaypoints();
    const auto size = static_cast<std::int32_t>(RecordSize(record));
    const std::int32_t t = 27 + 32;                 // from S
    const std::int32_t d = t + 2;                   // L = 0
    const std::int32_t a = d + 15 + 13 * 2;         // two departure runways
    const std::int32_t last = FileImageSize - size; // the last place where the whole record fits
    struct Case {
        const char* Label;
        std::int32_t Place;   // where the record is put
        std::int32_t PatchAt; // from Place
        std::vector<std::uint8_t> Patch;
        std::int64_t S; // where it is looked for
        bool Sound;
    };
    const std::vector<Case> cases = {
        {"sound", 1000, 0, {}, 1000, true},
        {"offset negative", 1000, 0, {}, -1, false},
        {"offset too close to the end for the header", 1000, 0, {}, FileImageSize - 26, false},
        {"offset 65535", 1000, 0, {}, 65535, false},
        {"WaypointCount -1", 1000, 25, {0xFF, 0xFF}, 1000, false},
        {"WaypointCount 41", 1000, 25, {41, 0}, 1000, false},
        {"WaypointCount 32767", 1000, 25, {0xFF, 0x7F}, 1000, false},
        {"length word before the image", 1000, t, {0x00, 0x80}, 1000, false},
        {"length word past the image", 30000, t, {0xFF, 0x7F}, 30000, false},
        {"departure runway count past the image", last, d + 11, {255}, last, false},
        {"destination runway count past the image", last, a + 11, {255}, last, false},
        {"AltitudeText entry n + 2 ends at 57343", last, 0, {}, last, true},
        {"AltitudeText entry n + 2 would pass 57343", last + 1, 0, {}, last + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        FileImageBytes image = ImageWithRecordAt(record, c.Place);
        for (std::size_t i = 0; i < c.Patch.size(); ++i)
            WriteByte(image, c.Place + c.PatchAt + static_cast<std::int64_t>(i), c.Patch[i]);
        const auto layout = LocateRecord(image, c.S);
        EXPECT_EQ(layout.has_value(), c.Sound);
        if (layout) {
            EXPECT_EQ(layout->End(), c.S + size);
        }
    }
}

TEST(LocateRecord, FortyWaypointsAreSound) {
    RecordSpec record;
    for (int k = 0; k < 40; ++k)
        record.Waypoints.push_back(WaypointSpec{static_cast<std::int16_t>(10 * k), 5, 100, ""});
    const FileImageBytes image = ImageWithRecordAt(record, 600);
    const auto layout = LocateRecord(image, 600);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->WaypointCount, 40);
    EXPECT_EQ(layout->End(), 600 + static_cast<std::int32_t>(RecordSize(record)));
}
