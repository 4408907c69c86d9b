// The three environment screens shown one after another on one chosen record, in the order the main line
// shows them for each leaving key: every screen gives back the key it was left with, and every value left
// on one screen is in FileImage for the screens after it and for the save.

#include "environment/EnvironmentScreen.h"
#include "support/ScreenFixture.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr int HeadingRow = 3;

// The environment screen shown at each key, by the title in its heading; one entry per change of screen.
std::vector<std::string> ScreensShown(const ScriptedTerminal& terminal) {
    std::vector<std::string> screens;
    std::string previous;
    for (const ScreenCells& cells : terminal.KeyScreens()) {
        const std::string row = RowText(cells, 1, HeadingRow + WindowRowOffset, ScreenColumns);
        const std::size_t at = row.find("Environment Data ");
        std::string title = at == std::string::npos ? "" : row.substr(at + 17, 10);
        while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) // "for KJFK" and its NUL
            title.pop_back();
        if (title != previous && !title.empty()) screens.push_back(title);
        previous = title;
    }
    return screens;
}

using Screens = std::vector<std::string>;

class ScreensInTurn : public ::testing::Test, public ScriptedScreen {
protected:
    void SetUp() override {
        chosen = LoadChosenRecord(RecordSpec{}, "CYCLE TEST");
        original = chosen.FileImage;
        ShowTitleForScreen();
        terminal.KeepKeyScreens(true);
    }

    // Shows one screen on the keys scripted so far and gives the key it was left with.
    std::uint8_t Show(ScreenKind kind) {
        ScreenRecord record = chosen.Record();
        const char* title = kind == ScreenKind::Departure ? "for KJFK"
                            : kind == ScreenKind::EnRoute ? "Enroute"
                                                          : "for KBOS";
        return EditEnvironmentScreen(record, console, kind, title);
    }
    // The number the next key added to the script will have in the kept screens.
    std::size_t NextKey() const { return terminal.KeyScreens().size() + terminal.KeysLeft(); }
    void Rights(int count) {
        for (int i = 0; i < count; ++i)
            terminal.Ext(KeyRight);
    }
    void Type(const std::string& text) { terminal.Key(KeyBackspace).Type(text).Enter(); }

    ChosenRecord chosen;
    FileImageBytes original{};
};

constexpr ScreenKind Departure = ScreenKind::Departure, EnRoute = ScreenKind::EnRoute,
                     Destination = ScreenKind::Destination;

TEST_F(ScreensInTurn, EnterLeavesEveryScreenAndPassingChangesNothing) {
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
    const std::size_t pgUp = NextKey();
    terminal.Ext(KeyPgUp);
    EXPECT_EQ(Show(Departure), KeyPgUp);
    terminal.Enter().Enter().Enter();
    EXPECT_EQ(Show(Departure), KeyEnter);
    EXPECT_EQ(Show(EnRoute), KeyEnter);
    EXPECT_EQ(Show(Destination), KeyEnter);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    // Consecutive showings of one screen count once here.
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS", "for KJFK", "Enroute",
                                               "for KJFK", "Enroute", "for KBOS"}));
    // The departure screen drawn again after PgUp starts at its first field: the date waits again.
    EXPECT_EQ(ColourBeforeKey(pgUp, 52, 4), Yellow) << "the time waits when PgUp is pressed";
    EXPECT_EQ(ColourBeforeKey(pgUp, 14, 4), White);
    EXPECT_EQ(ColourBeforeKey(pgUp + 1, 14, 4), Yellow) << "the date waits after it";
    EXPECT_EQ(ColourBeforeKey(pgUp + 1, 52, 4), White);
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
    const std::int32_t e = chosen.EnvAreaPos();
    Rights(26);
    Type("12"); // screen 1, field 27
    terminal.Enter();
    Rights(26);
    Type("13"); // screen 3, field 27
    EXPECT_EQ(Show(Departure), KeyBackspace);
    EXPECT_EQ(Show(EnRoute), KeyEnter);
    EXPECT_EQ(Show(Destination), KeyBackspace);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS"}));
    FileImageBytes expected = original;
    expected.at(static_cast<std::size_t>(e + 4 + 46)) = 12;
    expected.at(static_cast<std::size_t>(e + 100 + 46)) = 13;
    EXPECT_EQ(chosen.FileImage, expected);
}

TEST_F(ScreensInTurn, TheDateAndTimeLeftOnOneScreenAreShownOnTheNext) {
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
    const RecordPositions& at = chosen.Positions;
    const std::int32_t e = at.EnvAreaPos, b1 = e + 4, b2 = e + 52, b3 = e + 100;
    FileImageBytes expected = original;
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
    EXPECT_EQ(Show(Departure), KeyEnter);
    byte(e + 2, 3);
    byte(e + 3, 7);
    byte(at.DepartureRunwayTablePos - 2, 1);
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
    EXPECT_EQ(Show(EnRoute), KeyEnter);
    word(at.FlightLevelPos, 240);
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
    EXPECT_EQ(Show(Destination), KeyPgUp);
    const std::int32_t table = at.ArrivalRunwayTablePos;
    for (int n = 0; n < 3; ++n) {
        const int from = n == 0 ? 2 : n - 1; // the new order 2, 0, 1
        for (int i = 0; i < 15; ++i)
            byte(table + 15 * n + i, original.at(static_cast<std::size_t>(table + 15 * from + i)));
    }
    word(b3 + 20, 49152);
    byte(b3 + 22, 33);

    // Departure screen again: Left to the last field, a typed value there leaves it, and PgDn leaves the
    // en-route screen.
    terminal.Ext(KeyLeft);
    Type("99");
    terminal.Ext(KeyPgDn);
    EXPECT_EQ(Show(Departure), KeyBackspace);
    EXPECT_EQ(Show(EnRoute), KeyPgDn);
    byte(b1 + 46, 99);

    EXPECT_EQ(terminal.KeysLeft(), 0u);
    EXPECT_EQ(ScreensShown(terminal), (Screens{"for KJFK", "Enroute", "for KBOS", "for KJFK", "Enroute"}));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(int(chosen.FileImage[i]), int(expected[i])) << "byte " << i;
}
} // namespace
