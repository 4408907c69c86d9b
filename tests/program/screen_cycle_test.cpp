// The three environment screens in turn, run through the whole main line from the file-name prompt to the
// saved file.

#include "AssignmentBuilder.h"
#include "assignment/RecordLayout.h"
#include "console/Console.h"
#include "console/ScriptedTerminal.h"
#include "program/MainLine.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
constexpr int HeadingRow = 8; // window row 3

struct Fixture {
    BuiltFile File;
    RecordLayout Layout;
};

Fixture WriteAssignmentFile(const RecordSpec& record) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"CYCLE TEST", record, std::nullopt}};
    Fixture fixture{BuildAssignmentFile(fileSpec), {}};
    WriteBytesToFile("USA.FAL", fixture.File.Bytes);
    FileImageBytes image;
    image.fill(0xFF);
    std::copy(fixture.File.Bytes.begin(), fixture.File.Bytes.end(), image.begin());
    const auto layout = LocateRecord(image, fixture.File.RecordOffsets.at(0));
    if (!layout) throw std::logic_error("the builder made a record the editor refuses");
    fixture.Layout = *layout;
    return fixture;
}

// The environment screen shown at each key, by the title in its heading; one entry per change of screen.
std::vector<std::string> ScreensShown(const ScriptedTerminal& terminal) {
    std::vector<std::string> screens;
    std::string previous;
    for (const ScreenCells& cells : terminal.KeyScreens()) {
        std::string row;
        for (int column = 1; column <= 80; ++column)
            row.push_back(
                static_cast<char>(cells[static_cast<std::size_t>((HeadingRow - 1) * 80 + column - 1)].Char));
        const std::size_t at = row.find("Environment Data ");
        std::string title = at == std::string::npos ? "" : row.substr(at + 17, 10);
        while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) // "for KJFK" and its NUL
            title.pop_back();
        if (title != previous && !title.empty()) screens.push_back(title);
        previous = title;
    }
    return screens;
}

class ScreenCycle : public ::testing::Test {
protected:
    void SetUp() override {
        fixture = WriteAssignmentFile(RecordSpec{});
        terminal.KeepKeyScreens(true);
        terminal.Type("usa.fal").Enter(); // the prompt
        terminal.Enter();                 // the chooser's one assignment
    }
    int Run() {
        terminal.Enter(); // the closing panel
        Console console(terminal);
        ProgramState state;
        std::string report;
        const int code = RunMainLine(state, console, report);
        EXPECT_EQ(report, "");
        EXPECT_EQ(terminal.KeysLeft(), 0u) << "every key of the script was used";
        return code;
    }
    void Rights(int count) {
        for (int i = 0; i < count; ++i)
            terminal.Ext(KeyRight);
    }
    void Type(const std::string& text) { terminal.Key(KeyBackspace).Type(text).Enter(); }

    TempFolder folder;
    Fixture fixture;
    ScriptedTerminal terminal;
};

using Screens = std::vector<std::string>;

TEST_F(ScreenCycle, EnterGoesFromScreenToScreenAndAfterTheLastSaves) {
    terminal.Enter().Enter().Enter();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS"}));
    EXPECT_EQ(ReadBytesFromFile("USA.FAL"), fixture.File.Bytes);
    EXPECT_EQ(ReadBytesFromFile("USA.OLD"), fixture.File.Bytes);
}

TEST_F(ScreenCycle, PgUpOnAnyScreenGoesBackToTheDepartureScreen) {
    terminal.Enter().Enter().Ext(KeyPgUp); // from screen 3
    terminal.Enter().Ext(KeyPgUp);         // from screen 2
    terminal.Ext(KeyRight);                // screen 1, on to the time
    const std::size_t pgUp = terminal.KeysLeft();
    terminal.Ext(KeyPgUp); // from screen 1 to itself
    terminal.Enter().Enter().Enter();
    EXPECT_EQ(Run(), 0);
    // Consecutive showings of one screen count once here.
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS", "for KJFK", "Enroute",
                                               "for KJFK", "Enroute", "for KBOS"}));
    // PgUp on the departure screen draws it again and starts at its first field: the date waits again.
    const auto colour = [&](std::size_t key, int column) {
        return terminal.KeyScreens().at(key).at(static_cast<std::size_t>((9 - 1) * 80 + column - 1)).Attr &
               0x0F;
    };
    EXPECT_EQ(colour(pgUp, 52), Yellow) << "the time waits when PgUp is pressed";
    EXPECT_EQ(colour(pgUp, 14), White);
    EXPECT_EQ(colour(pgUp + 1, 14), Yellow) << "the date waits after it";
    EXPECT_EQ(colour(pgUp + 1, 52), White);
    EXPECT_EQ(ReadBytesFromFile("USA.FAL"), fixture.File.Bytes);
}

TEST_F(ScreenCycle, PgDnOnTheDepartureScreenGoesStraightToSaving) {
    terminal.Ext(KeyPgDn);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK"}));
    EXPECT_EQ(ReadBytesFromFile("USA.FAL"), fixture.File.Bytes);
    EXPECT_EQ(ReadBytesFromFile("USA.OLD"), fixture.File.Bytes);
}

TEST_F(ScreenCycle, PgDnOnTheEnRouteScreenSkipsTheDestination) {
    terminal.Enter().Ext(KeyPgDn);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute"}));
}

TEST_F(ScreenCycle, AValueTypedIntoTheLastFieldGoesOnToTheNextScreen) {
    Rights(26);
    Type("12"); // screen 1, field 27
    terminal.Enter();
    Rights(26);
    Type("13"); // screen 3, field 27: leaving the last screen with it saves
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS"}));
    std::vector<std::uint8_t> expected = fixture.File.Bytes;
    expected.at(static_cast<std::size_t>(fixture.Layout.E + 4 + 46)) = 12;
    expected.at(static_cast<std::size_t>(fixture.Layout.E + 100 + 46)) = 13;
    EXPECT_EQ(ReadBytesFromFile("USA.FAL"), expected);
}

TEST_F(ScreenCycle, AWholeRunSavesExactlyTheEditedFields) {
    const RecordLayout& at = fixture.Layout;
    const std::int32_t e = at.E, b1 = e + 4, b2 = e + 52, b3 = e + 100;
    std::vector<std::uint8_t> expected = fixture.File.Bytes;
    const auto byte = [&](std::int32_t position, std::uint8_t value) {
        expected.at(static_cast<std::size_t>(position)) = value;
    };
    const auto word = [&](std::int32_t position, std::uint16_t value) {
        byte(position, static_cast<std::uint8_t>(value & 0xFF));
        byte(position + 1, static_cast<std::uint8_t>(value >> 8));
    };

    // Departure screen: date, runway, altimeter, a cloud top; Enter on to the en-route screen.
    Type("3/7");
    terminal.Ext(KeyRight);              // time
    terminal.Ext(KeyDown).Ext(KeyRight); // runway 04L -> 22R
    Type("30.12");                       // altimeter
    terminal.Ext(KeyRight);              // temperature
    Type("1000");                        // level 1 clouds top
    terminal.Enter();
    byte(e + 2, 3);
    byte(e + 3, 7);
    byte(at.DepartureRunwayTablePos() - 2, 1);
    word(b1 + 0, 17384);
    word(b1 + 4, 305);

    // En-route screen: flight level, time, temperature, a density; Enter on to the destination screen.
    Type("240");
    terminal.Ext(KeyRight); // date
    Type("9:05");
    terminal.Ext(KeyRight); // altimeter
    Type("-5");             // temperature: refused, the field opens again
    Type("20");
    Rights(2);                      // level 1 clouds top, bottom
    terminal.Ext(KeyUp).Ext(KeyUp); // density 0 -> 2
    terminal.Enter();
    word(at.FlightLevelPos(), 240);
    byte(e + 0, 9);
    byte(e + 1, 5);
    byte(b2 + 3, 20);
    byte(b2 + 8, 2);

    // Destination screen: the runway and the surface wind; PgUp back to the departure screen.
    Rights(2);                         // date, time
    terminal.Ext(KeyUp).Ext(KeyRight); // runway 0 -> 2, the last of the table
    Rights(10);                        // altimeter .. surface wind bottom
    Type("270");                       // surface wind direction
    Type("33");                        // surface wind speed
    terminal.Ext(KeyPgUp);
    const std::int32_t table = at.ArrivalRunwayTablePos();
    for (int n = 0; n < 3; ++n) {
        const int from = n == 0 ? 2 : n - 1; // the new order 2, 0, 1
        for (int i = 0; i < 15; ++i)
            byte(table + 15 * n + i, fixture.File.Bytes.at(static_cast<std::size_t>(table + 15 * from + i)));
    }
    word(b3 + 20, 49152);
    byte(b3 + 22, 33);

    // Departure screen again: Left to the last field, a typed value there goes on to the en-route screen,
    // and PgDn there saves.
    terminal.Ext(KeyLeft);
    Type("99");
    terminal.Ext(KeyPgDn);
    byte(b1 + 46, 99);

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS", "for KJFK", "Enroute"}));
    const std::vector<std::uint8_t> saved = ReadBytesFromFile("USA.FAL");
    ASSERT_EQ(saved.size(), expected.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(int(saved[i]), int(expected[i])) << "byte " << i;
    EXPECT_EQ(ReadBytesFromFile("USA.OLD"), fixture.File.Bytes);
}
} // namespace
