// The three environment screens in turn, run through the whole main line from the file-name prompt to the
// saved file.

#include "AssignmentBuilder.h"
#include "assignment/RecordLayout.h"
#include "program/MainLine.h"
#include "support/ScreenCycle.h"
#include "support/ScreenFixture.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
struct Fixture {
    BuiltFile File;
    FileImageBytes Image;      // the file's bytes as loaded, 0xFF beyond them
    RecordPositions Positions; // where the record's parts lie, as the screens are given them
};

Fixture WriteAssignmentFile(const RecordSpec& record) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"CYCLE TEST", record, std::nullopt}};
    Fixture fixture{BuildAssignmentFile(fileSpec), {}, {}};
    WriteBytesToFile("USA.FAL", fixture.File.Bytes);
    fixture.Image.fill(0xFF);
    std::copy(fixture.File.Bytes.begin(), fixture.File.Bytes.end(), fixture.Image.begin());
    const std::int32_t offset = fixture.File.RecordOffsets.at(0);
    const auto layout = LocateRecord(fixture.Image, offset);
    if (!layout) throw std::logic_error("the builder made a record the editor refuses");
    fixture.Positions = {offset, layout->EnvironmentArea, layout->FlightLevelPos(),
                         layout->DepartureRunwayTablePos(), layout->ArrivalRunwayTablePos()};
    return fixture;
}

class ScreenCycle : public ::testing::Test, public ScriptedScreen {
protected:
    void SetUp() override {
        fixture = WriteAssignmentFile(RecordSpec{});
        terminal.KeepKeyScreens(true);
        terminal.Type("usa.fal").Enter(); // the prompt
        terminal.Enter();                 // the chooser's one assignment
    }
    int Run() {
        terminal.Enter(); // the closing panel
        ProgramState state;
        std::string report;
        const int code = RunMainLine(state, console, report);
        EXPECT_EQ(report, "");
        EXPECT_EQ(terminal.KeysLeft(), 0u) << "every key of the script was used";
        return code;
    }

    TempFolder folder;
    Fixture fixture;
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
    const std::size_t pgUp = NextKey();
    terminal.Ext(KeyPgUp); // from screen 1 to itself
    terminal.Enter().Enter().Enter();
    EXPECT_EQ(Run(), 0);
    ExpectPgUpFromEveryScreen(*this, pgUp);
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
    ScreenCycleEdits run(fixture.Image, fixture.Positions);
    run.LastFields(terminal); // leaving the last screen with the destination's value saves
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS"}));
    EXPECT_EQ(ReadBytesFromFile("USA.FAL"), run.ExpectedFile(fixture.File.Bytes.size()));
}

TEST_F(ScreenCycle, AWholeRunSavesExactlyTheEditedFields) {
    // On the main line the departure screen's last part goes on to the en-route screen, and PgDn there
    // saves.
    ScreenCycleEdits run(fixture.Image, fixture.Positions);
    run.Departure(terminal);
    run.EnRoute(terminal);
    run.Destination(terminal);
    run.DepartureAgain(terminal);

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS", "for KJFK", "Enroute"}));
    const std::vector<std::uint8_t> saved = ReadBytesFromFile("USA.FAL");
    const std::vector<std::uint8_t> expected = run.ExpectedFile(fixture.File.Bytes.size());
    ASSERT_EQ(saved.size(), expected.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(int(saved[i]), int(expected[i])) << "byte " << i;
    EXPECT_EQ(ReadBytesFromFile("USA.OLD"), fixture.File.Bytes);
}
} // namespace
