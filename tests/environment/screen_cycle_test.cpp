// The three environment screens shown one after another on one chosen record, in the order the main line
// shows them for each leaving key: every screen gives back the key it was left with, and every value left
// on one screen is in FileImage for the screens after it and for the save.

#include "environment/EnvironmentScreen.h"
#include "support/ScreenCycle.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Screens = std::vector<std::string>;

// The record, its FileImage and the scripted terminal live for the whole test, so what one Show
// writes is what the next one reads. A test scripts keys on the terminal and then calls Show,
// which must find the keys it needs already scripted.
class ScreensInTurn : public ::testing::Test, public ScriptedScreen {
protected:
    void SetUp() override {
        chosen = LoadChosenRecord(RecordSpec{}, "CYCLE TEST");
        // Copied after loading and before any screen runs, so that a later match with it means the
        // screens left the bytes as they were.
        original = chosen.FileImage;
        ShowTitleForScreen();
        terminal.KeepKeyScreens(true);
    }

    // Shows one screen on the keys scripted so far and gives the key it was left with.
    std::uint8_t Show(ScreenKind kind) {
        // The record is asked for afresh on each call; an edit reaches the next screen because it
        // ends up in chosen.FileImage.
        ScreenRecord record = chosen.Record();
        const char* title = kind == ScreenKind::Departure ? "for KJFK"
                            : kind == ScreenKind::EnRoute ? "Enroute"
                                                          : "for KBOS";
        return EditEnvironmentScreen(record, console, kind, title);
    }

    ChosenRecord chosen;
    FileImageBytes original{};
};

constexpr ScreenKind Departure = ScreenKind::Departure, EnRoute = ScreenKind::EnRoute,
                     Destination = ScreenKind::Destination;

TEST_F(ScreensInTurn, EnterLeavesEveryScreenAndPassingChangesNothing) {
    // The keys are scripted up front; KeysLeft being 0 at the end shows that the three screens
    // used up exactly these three Enters.
    terminal.Enter().Enter().Enter();
    EXPECT_EQ(Show(Departure), KeyEnter);
    EXPECT_EQ(Show(EnRoute), KeyEnter);
    EXPECT_EQ(Show(Destination), KeyEnter);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS"}));
    EXPECT_EQ(chosen.FileImage, original);
}

TEST_F(ScreensInTurn, PgUpLeavesAnyScreenAndTheDepartureScreenStartsAfreshAtTheDate) {
    terminal.Enter().Enter().Ext(KeyPgUp);
    EXPECT_EQ(Show(Departure), KeyEnter);
    EXPECT_EQ(Show(EnRoute), KeyEnter);
    EXPECT_EQ(Show(Destination), KeyPgUp);
    terminal.Enter().Ext(KeyPgUp);
    EXPECT_EQ(Show(Departure), KeyEnter);
    EXPECT_EQ(Show(EnRoute), KeyPgUp);
    terminal.Ext(KeyRight); // on to the time
    // Read before PgUp is scripted, so pgUp is the index of that very key, pressed with the cursor
    // off the date. The next departure screen has to begin at the date again, not where this one
    // was left.
    const std::size_t pgUp = NextKey();
    terminal.Ext(KeyPgUp);
    EXPECT_EQ(Show(Departure), KeyPgUp);
    terminal.Enter().Enter().Enter();
    EXPECT_EQ(Show(Departure), KeyEnter);
    EXPECT_EQ(Show(EnRoute), KeyEnter);
    EXPECT_EQ(Show(Destination), KeyEnter);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    ExpectPgUpFromEveryScreen(*this, pgUp);
    EXPECT_EQ(chosen.FileImage, original);
}

TEST_F(ScreensInTurn, PgDnLeavesTheDepartureAndTheEnRouteScreen) {
    terminal.Ext(KeyPgDn);
    EXPECT_EQ(Show(Departure), KeyPgDn);
    terminal.Enter().Ext(KeyPgDn);
    EXPECT_EQ(Show(Departure), KeyEnter);
    EXPECT_EQ(Show(EnRoute), KeyPgDn);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute"}));
    EXPECT_EQ(chosen.FileImage, original);
}

TEST_F(ScreensInTurn, AValueTypedIntoTheLastFieldLeavesTheScreenWithBackspace) {
    ScreenCycleEdits run(original, chosen.Positions);
    // One call scripts the keys for all three screens, so it has to come before the first Show.
    // The image that the edits should lead to is kept in run and compared at the end.
    run.LastFields(terminal);
    EXPECT_EQ(Show(Departure), KeyBackspace);
    EXPECT_EQ(Show(EnRoute), KeyEnter);
    EXPECT_EQ(Show(Destination), KeyBackspace);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS"}));
    EXPECT_EQ(chosen.FileImage, run.Expected());
}

TEST_F(ScreensInTurn, TheDateAndTimeLeftOnOneScreenAreShownOnTheNext) {
    // The values go in without leading zeros; the en-route screen has to show them filled up to
    // 03/07 and 09:05, the date from column 10 and the time from column 48 of row 4.
    Type("3/7");
    Type("9:05");
    terminal.Ext(KeyPgUp);
    const std::size_t first = NextKey(); // the first key of the en-route screen
    terminal.Enter();
    EXPECT_EQ(Show(Departure), KeyPgUp);
    EXPECT_EQ(Show(EnRoute), KeyEnter);
    EXPECT_EQ(ShownBeforeKey(first, 10, 4, 5), "03/07");
    EXPECT_EQ(ShownBeforeKey(first, 48, 4, 5), "09:05");
}

TEST_F(ScreensInTurn, AWholeRunLeavesExactlyTheEditedFields) {
    ScreenCycleEdits run(original, chosen.Positions);
    run.Departure(terminal);
    EXPECT_EQ(Show(Departure), KeyEnter);
    run.EnRoute(terminal);
    EXPECT_EQ(Show(EnRoute), KeyEnter);
    run.Destination(terminal);
    EXPECT_EQ(Show(Destination), KeyPgUp);
    // PgUp on the destination screen leads back to the departure screen. This call has to script
    // the keys of the following en-route screen too, since nothing more is scripted before that
    // one runs.
    run.DepartureAgain(terminal);
    EXPECT_EQ(Show(Departure), KeyBackspace);
    EXPECT_EQ(Show(EnRoute), KeyPgDn);

    EXPECT_EQ(terminal.KeysLeft(), 0u);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS", "for KJFK", "Enroute"}));
    const FileImageBytes& expected = run.Expected();
    // Compared byte by byte, so that a failure names the offset and prints both values as numbers.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(int(chosen.FileImage[i]), int(expected[i])) << "byte " << i;
}
} // namespace
