// Loading the assignment file, the list of offered assignments, the chooser, the record walk and the
// refusal of damaged records.

#include "AssignmentBuilder.h"
#include "assignment/Loading.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "console/Console.h"
#include "console/Panels.h"
#include "console/ScriptedTerminal.h"
#include "support/FaultyFileOps.h"
#include "support/LoadedFile.h"
#include "support/ScreenText.h"
#include "support/TempFolder.h"
#include "system/ProgramStop.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {
std::string Padded(const std::string& name) {
    std::string padded = name;
    padded.resize(40, ' ');
    return padded;
}

EntrySpec EntryAt(const std::string& name, std::uint16_t offset) {
    return EntrySpec{name, std::nullopt, offset};
}

RecordSpec TwoWaypoints() {
    RecordSpec record;
    record.Waypoints = {WaypointSpec{30, 10, 60, "120"}, WaypointSpec{70, -20, 42, "85"}};
    return record;
}

std::vector<std::string> OfferedNames(const std::vector<AssignmentNode>& assignmentList) {
    std::vector<std::string> names;
    for (const AssignmentNode& node : assignmentList)
        names.push_back(node.Name);
    return names;
}

// One assignment, padded to the largest file the editor loads.
std::vector<std::uint8_t> LargestFile() {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"ALPHA", TwoWaypoints(), std::nullopt}};
    fileSpec.PadToSize = 57340;
    return BuildAssignmentFile(fileSpec).Bytes;
}

// The file-name prompt leaves blue on light grey behind on the title's window.
void AsThePromptLeavesIt(Console& console) {
    ShowTitle(console);
    console.TextColour(Blue);
    console.TextBackground(LightGrey);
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
    // On to the chooser, which then runs out of keys.
    ScriptedTerminal terminal;
    Console console(terminal);
    AsThePromptLeavesIt(console);
    const std::vector<AssignmentNode> assignmentList = BuildAssignmentList(file.Image, "USA.FAL", console);
    EXPECT_THROW(ChooseAssignment(assignmentList, console), ScriptExhausted);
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

// ----- The list of offered assignments -----

TEST(BuildAssignmentList, OffersOnlyNamesBelow0x80InDirectoryOrder) {
    struct Case {
        const char* Label;
        std::vector<std::string> Names;
        std::vector<std::string> Offered;
    };
    const Case cases[] = {
        {"hidden first", {"\x80 FIRST", "ALPHA", "BRAVO"}, {"ALPHA", "BRAVO"}},
        {"hidden last", {"ALPHA", "BRAVO", "\xFF LAST"}, {"ALPHA", "BRAVO"}},
        {"several hidden in a row", {"ALPHA", "\x80", "\xC3", "\xFF", "BRAVO"}, {"ALPHA", "BRAVO"}},
        {"0x7F is offered",
         {"\x7F"
          "DEL",
          "\x80"
          "DEL"},
         {"\x7F"
          "DEL"}},
        {"NUL first is offered", {std::string("\0NUL", 4)}, {std::string("\0NUL", 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        FileSpec fileSpec;
        for (std::size_t i = 0; i < c.Names.size(); ++i)
            fileSpec.Entries.push_back(EntryAt(c.Names[i], static_cast<std::uint16_t>(1000 + i)));
        const LoadedFile file = LoadBuiltFile(fileSpec);
        ScriptedTerminal terminal;
        Console console(terminal);
        const std::vector<AssignmentNode> assignmentList =
            BuildAssignmentList(file.Image, "USA.FAL", console);
        std::vector<std::string> expected;
        for (const std::string& name : c.Offered)
            expected.push_back(Padded(name));
        EXPECT_EQ(OfferedNames(assignmentList), expected);
    }
}

TEST(BuildAssignmentList, RecordOffsetsAreUnsignedAndNamesWholeFortyBytes) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntryAt("LOW", 0x0040), EntryAt("FORTY THOUSAND", 40000), EntryAt("HIGH", 0x8000),
                        EntryAt("TOP", 0xFFFF)};
    BuiltFile built = BuildAssignmentFile(fileSpec);
    ASSERT_EQ(built.Bytes[2 + 44 + 0], 0x40);
    ASSERT_EQ(built.Bytes[2 + 44 + 1], 0x9C);
    // A name with NULs and blanks inside and at its end keeps all 40 bytes.
    const std::string odd("A\0B  \0", 6);
    std::copy(odd.begin(), odd.end(), built.Bytes.begin() + 6);
    const LoadedFile file = LoadBytes(built.Bytes);
    ScriptedTerminal terminal;
    Console console(terminal);
    const std::vector<AssignmentNode> assignmentList = BuildAssignmentList(file.Image, "USA.FAL", console);
    ASSERT_EQ(assignmentList.size(), 4u);
    EXPECT_EQ(assignmentList[0].RecordOffset, 0x0040);
    EXPECT_EQ(assignmentList[1].RecordOffset, 40000);
    EXPECT_EQ(assignmentList[2].RecordOffset, 32768);
    EXPECT_EQ(assignmentList[3].RecordOffset, 65535);
    EXPECT_EQ(assignmentList[0].Name, odd + std::string(34, ' '));
}

TEST(BuildAssignmentList, EntriesBeyondTheFileReadAsFillAndAreNotOffered) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntryAt("ONLY ONE", 500)};
    fileSpec.EntryCount = 3;
    fileSpec.TrailingBytes = 0;
    const std::vector<std::uint8_t> bytes = BuildAssignmentFile(fileSpec).Bytes;
    ASSERT_EQ(bytes.size(), 46u) << "the file ends after the first entry";
    const LoadedFile file = LoadBytes(bytes);
    ScriptedTerminal terminal;
    Console console(terminal);
    const std::vector<AssignmentNode> assignmentList = BuildAssignmentList(file.Image, "USA.FAL", console);
    EXPECT_EQ(OfferedNames(assignmentList), std::vector<std::string>{Padded("ONLY ONE")});
}

TEST(BuildAssignmentList, NoValidAssignmentStopsWithTheMessage) {
    struct Case {
        const char* Label;
        std::string FileName; // as the program holds it, upper-cased; the message names it
        std::string OnDisk;
        std::vector<std::uint8_t> Bytes;
    };
    FileSpec hidden;
    hidden.Entries = {EntryAt("\x80 ONE", 100), EntryAt("\xFF TWO", 200)};
    FileSpec none;
    none.EntryCount = 0;
    const Case cases[] = {
        {"only hidden entries", "NONE.FAL", "NONE.FAL", BuildAssignmentFile(hidden).Bytes},
        {"no entries", "USA.FAL", "USA.FAL", BuildAssignmentFile(none).Bytes},
        {"lower case on disk", "DATA.FAL", "data.fal", BuildAssignmentFile(hidden).Bytes},
        // An empty file reads as 255 entries of fill, none of them valid.
        {"empty file", "EMPTY.FAL", "EMPTY.FAL", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TempFolder folder;
        WriteBytesToFile(c.OnDisk, c.Bytes);
        const LoadedFile file = LoadFromDisk(SystemFileOps(), c.OnDisk);
        ScriptedTerminal terminal;
        terminal.Enter();
        Console console(terminal);
        AsThePromptLeavesIt(console);
        int exitCode = -1;
        std::string report;
        try {
            BuildAssignmentList(file.Image, c.FileName, console);
            ADD_FAILURE() << "a list was built";
        } catch (const ProgramStop& stop) {
            exitCode = stop.ExitCode;
            report = stop.Report;
        }
        EXPECT_EQ(exitCode, 0);
        const std::string message = " No valid (IFR) Assignments found in " + c.FileName + " ! ";
        EXPECT_EQ(report, message.substr(1, message.size() - 2));
        EXPECT_EQ(terminal.Bells(), 1);
        ASSERT_EQ(terminal.Delays().size(), 1u);
        EXPECT_EQ(terminal.Delays()[0].Milliseconds, 5000);
        const ScreenCells& shown = terminal.Delays()[0].Screen;
        const int length = static_cast<int>(message.size());
        // Window row 11 is screen row 16; the colours are those the prompt left.
        EXPECT_EQ(RowText(shown, 17, 16, length), message);
        EXPECT_TRUE(AllAttr(shown, 17, 16, length, Attr(Blue, LightGrey)));
        EXPECT_EQ(CellOf(shown, 16, 16).Attr, Attr(Yellow, Blue)) << "nothing before column 17";
        EXPECT_EQ(CellOf(shown, 17 + length, 16).Attr, Attr(Yellow, Blue)) << "nothing after the message";
        EXPECT_EQ(ReadBytesFromFile(c.OnDisk), c.Bytes) << "the file is untouched";
        EXPECT_EQ(terminal.KeysLeft(), 1u) << "the stop waits without reading a key";
    }
}

// ----- The chooser -----

namespace {
// Offered, in order: ALPHA (1000), BRAVO (40000), CHARLIE (65535); the hidden entries lie around them.
std::vector<std::uint8_t> ChooserFile() {
    FileSpec fileSpec;
    fileSpec.Entries = {EntryAt("\x80HIDDEN FIRST", 7),
                        EntryAt("ALPHA - A RATHER LONG ASSIGNMENT NAME XX", 1000),
                        EntryAt("\xFFHIDDEN", 8),
                        EntryAt("\x90HIDDEN", 9),
                        EntryAt("BRAVO", 40000),
                        EntryAt("\x7F"
                                "CHARLIE",
                                65535),
                        EntryAt("\x80HIDDEN LAST", 10)};
    return BuildAssignmentFile(fileSpec).Bytes;
}

struct Chooser {
    ScriptedTerminal Terminal;
    Console Screen{Terminal};
    LoadedFile File;
    std::vector<AssignmentNode> AssignmentList;
    std::size_t CurrentAssignment = 0;
    std::int32_t SelectedOffset = 0;

    explicit Chooser(const std::vector<std::uint8_t>& bytes) : File(LoadBytes(bytes)) {
        Terminal.KeepKeyScreens(true);
    }
    void Run() {
        ShowTitle(Screen);
        AssignmentList = BuildAssignmentList(File.Image, "USA.FAL", Screen);
        CurrentAssignment = ChooseAssignment(AssignmentList, Screen);
        SelectedOffset = AssignmentList.at(CurrentAssignment).RecordOffset;
    }
};

constexpr KeyPress Down{KeyDown, true};
constexpr KeyPress Up{KeyUp, true};
} // namespace

TEST(ChooseAssignment, KeysMoveOverTheOfferedAssignmentsWithoutWrapping) {
    struct Case {
        const char* Label;
        std::vector<KeyPress> Keys; // Enter follows
        std::size_t Chosen;
    };
    const Case cases[] = {
        {"enter at once", {}, 0},
        {"down", {Down}, 1},
        {"down past the last stays there", {Down, Down, Down, Down}, 2},
        {"up at the first stays there", {Up, Up}, 0},
        {"down down up", {Down, Down, Up}, 1},
        {"no wrap from the first to the last", {Up, Down}, 1},
        {"P and H typed as letters", {{'P', false}, {'P', false}, {'H', false}}, 1},
        {"lower-case p and h do nothing", {{'p', false}, {'h', false}}, 0},
        {"Esc and other keys do nothing",
         {{KeyEsc, false}, {'x', false}, {' ', false}, {0, false}, {KeyRight, true}, {KeyPgDn, true}},
         0},
        {"a lone 0 then P moves", {{0, false}, {'P', false}}, 1},
    };
    const std::int32_t offsets[] = {1000, 40000, 65535};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Chooser chooser(ChooserFile());
        for (const KeyPress& key : c.Keys) {
            if (key.Extended)
                chooser.Terminal.Ext(key.Code);
            else
                chooser.Terminal.Key(key.Code);
        }
        chooser.Terminal.Enter();
        chooser.Run();
        EXPECT_EQ(chooser.CurrentAssignment, c.Chosen);
        EXPECT_EQ(chooser.SelectedOffset, offsets[c.Chosen]);
        EXPECT_EQ(chooser.Terminal.KeysLeft(), 0u) << "Enter ends the chooser";
        // What shows at the end is the chosen name.
        EXPECT_EQ(RowText(chooser.Terminal.KeyScreens().back(), 30, 13, 40),
                  chooser.AssignmentList[c.Chosen].Name);
    }
}

TEST(ChooseAssignment, WithOneAssignmentUpAndDownChangeNothing) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntryAt("\x80X", 1), EntryAt("SOLO", 4321), EntryAt("\x80Y", 2)};
    Chooser chooser(BuildAssignmentFile(fileSpec).Bytes);
    chooser.Terminal.Ext(KeyDown).Ext(KeyUp).Ext(KeyDown).Enter();
    chooser.Run();
    EXPECT_EQ(chooser.SelectedOffset, 4321);
    for (const ScreenCells& screen : chooser.Terminal.KeyScreens())
        EXPECT_EQ(RowText(screen, 30, 13, 40), Padded("SOLO"));
}

TEST(ChooseAssignment, ShowsItsTextsPanelAndNameField) {
    Chooser chooser(ChooserFile());
    chooser.Terminal.Ext(KeyDown).Ext(KeyDown).Enter();
    chooser.Run();
    const auto& screens = chooser.Terminal.KeyScreens();
    ASSERT_EQ(screens.size(), 3u);
    const ScreenCells& first = screens[0];
    // Window rows 11 and 13 are screen rows 16 and 18.
    const std::string choose = "Choose Assignment with Cursor Up/Down - Confirm with <CR>";
    EXPECT_EQ(RowText(first, 12, 16, 57), choose);
    EXPECT_TRUE(AllAttr(first, 12, 16, 57, Attr(Yellow, Blue)));
    EXPECT_EQ(RowText(first, 20, 18, 42), "Print Environment Screens with <PrtScr>...");
    EXPECT_TRUE(AllAttr(first, 20, 18, 42, Attr(Yellow, Blue)));
    // The panel: columns 11-70, window rows 7-9, a yellow frame on cyan.
    EXPECT_EQ(CellOf(first, 11, 12).Char, 213);
    EXPECT_EQ(CellOf(first, 70, 12).Char, 184);
    EXPECT_EQ(CellOf(first, 11, 13).Char, 179);
    EXPECT_EQ(CellOf(first, 70, 13).Char, 179);
    EXPECT_EQ(CellOf(first, 11, 14).Char, 212);
    EXPECT_EQ(CellOf(first, 70, 14).Char, 190);
    EXPECT_EQ(CellOf(first, 40, 14).Char, 205);
    EXPECT_TRUE(AllAttr(first, 11, 12, 60, Attr(Yellow, Cyan)));
    EXPECT_EQ(CellOf(first, 70, 13).Attr, Attr(Yellow, Cyan));
    EXPECT_EQ(RowText(first, 12, 13, 17), "Assignment Name: ");
    EXPECT_TRUE(AllAttr(first, 12, 13, 17, Attr(Black, Cyan)));
    EXPECT_EQ(CellOf(first, 29, 13).Attr, Attr(Yellow, Cyan)) << "the panel's own blank";
    // The name field: columns 30-69, blue on light grey, the whole 40-character name.
    EXPECT_EQ(RowText(first, 30, 13, 40), "ALPHA - A RATHER LONG ASSIGNMENT NAME XX");
    EXPECT_TRUE(AllAttr(first, 30, 13, 40, Attr(Blue, LightGrey)));
    // A shorter name covers the longer one whole.
    EXPECT_EQ(RowText(screens[1], 30, 13, 40), Padded("BRAVO"));
    EXPECT_TRUE(AllAttr(screens[1], 30, 13, 40, Attr(Blue, LightGrey)));
    EXPECT_EQ(RowText(screens[2], 30, 13, 40), Padded("\x7F"
                                                      "CHARLIE"));
    EXPECT_EQ(CellOf(screens[2], 70, 13).Char, 179) << "the frame stays";
    // The colours of the last name stay for what follows.
    EXPECT_EQ(chooser.Screen.CurrentTextColour(), Blue);
    EXPECT_EQ(chooser.Screen.CurrentBackground(), LightGrey);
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
        EXPECT_EQ(layout->T, 5000 + 27 + 32);
        EXPECT_EQ(layout->D, layout->T + c.FromT);
        const WalkedRecord walked = WalkChosenRecord(image, 5000);
        EXPECT_EQ(walked.DepartureId, std::string("KJFK\0", 5));
        EXPECT_EQ(walked.Positions.DepartureRunwayTablePos, layout->T + c.FromT + 15);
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
    EXPECT_EQ(layout->D, 2000 + static_cast<std::int32_t>(t) - 2);
    const WalkedRecord walked = WalkChosenRecord(image, 2000);
    EXPECT_EQ(walked.DepartureId, std::string("KL\xFE\xFF\0", 5));
    ASSERT_EQ(walked.Runways.DepartureRunwayList.size(), 2u);
    EXPECT_EQ(walked.Runways.DepartureRunwayList[1].Name, "22R");
    EXPECT_EQ(walked.DestinationId, std::string("KBOS\0", 5));
    EXPECT_EQ(walked.Positions.EnvAreaPos, layout->E);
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
    Chooser chooser(built.Bytes);
    chooser.Terminal.Enter();
    chooser.Run();
    EXPECT_EQ(chooser.SelectedOffset, 40000);
    ASSERT_TRUE(LocateRecord(chooser.File.Image, chooser.SelectedOffset));
    const WalkedRecord walked = WalkChosenRecord(chooser.File.Image, chooser.SelectedOffset);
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
