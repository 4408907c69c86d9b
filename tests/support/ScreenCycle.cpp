#include "support/ScreenCycle.h"

#include "console/Keys.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

namespace {
constexpr int HeadingRow = 3; // a window row
} // namespace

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

void ExpectPgUpFromEveryScreen(const ScriptedScreen& screen, std::size_t pgUp) {
    // Consecutive showings of one screen count once here.
    EXPECT_EQ(ScreensShown(screen.terminal),
              (std::vector<std::string>{"for KJFK", "Enroute", "for KBOS", "for KJFK", "Enroute", "for KJFK",
                                        "Enroute", "for KBOS"}));
    EXPECT_EQ(screen.ColourBeforeKey(pgUp, 52, 4), Yellow) << "the time waits when PgUp is pressed";
    EXPECT_EQ(screen.ColourBeforeKey(pgUp, 14, 4), White);
    EXPECT_EQ(screen.ColourBeforeKey(pgUp + 1, 14, 4), Yellow) << "the date waits after it";
    EXPECT_EQ(screen.ColourBeforeKey(pgUp + 1, 52, 4), White);
}

ScreenCycleEdits::ScreenCycleEdits(const FileImageBytes& original, const RecordPositions& at)
    : original_(original), at_(at), expected_(original) {}

void ScreenCycleEdits::Departure(ScriptedTerminal& terminal) {
    const std::int32_t e = at_.EnvAreaPos, b1 = e + 4;
    TypeValue(terminal, "3/7");
    terminal.Ext(KeyRight);              // time
    terminal.Ext(KeyDown).Ext(KeyRight); // runway 04L -> 22R
    TypeValue(terminal, "30.12");        // altimeter
    terminal.Ext(KeyRight);              // temperature
    TypeValue(terminal, "1000");         // level 1 clouds top
    terminal.Enter();
    WriteByte(expected_, e + 2, 3);
    WriteByte(expected_, e + 3, 7);
    WriteByte(expected_, at_.DepartureRunwayTablePos - 2, 1);
    WriteWord(expected_, b1 + 0, 17384);
    WriteWord(expected_, b1 + 4, 305);
}

void ScreenCycleEdits::EnRoute(ScriptedTerminal& terminal) {
    const std::int32_t e = at_.EnvAreaPos, b2 = e + 52;
    TypeValue(terminal, "240");
    terminal.Ext(KeyRight); // date
    TypeValue(terminal, "9:05");
    terminal.Ext(KeyRight);    // altimeter
    TypeValue(terminal, "-5"); // temperature: refused, the field opens again
    TypeValue(terminal, "20");
    PressRight(terminal, 2);        // level 1 clouds top, bottom
    terminal.Ext(KeyUp).Ext(KeyUp); // density 0 -> 2
    terminal.Enter();
    WriteWord(expected_, at_.FlightLevelPos, 240);
    WriteByte(expected_, e + 0, 9);
    WriteByte(expected_, e + 1, 5);
    WriteByte(expected_, b2 + 3, 20);
    WriteByte(expected_, b2 + 8, 2);
}

void ScreenCycleEdits::Destination(ScriptedTerminal& terminal) {
    const std::int32_t b3 = at_.EnvAreaPos + 100;
    PressRight(terminal, 2);           // date, time
    terminal.Ext(KeyUp).Ext(KeyRight); // runway 0 -> 2, the last of the table
    PressRight(terminal, 10);          // altimeter .. surface wind bottom
    TypeValue(terminal, "270");        // surface wind direction
    TypeValue(terminal, "33");         // surface wind speed
    terminal.Ext(KeyPgUp);
    const std::int32_t table = at_.ArrivalRunwayTablePos;
    for (int n = 0; n < 3; ++n) {
        const int from = n == 0 ? 2 : n - 1; // the new order 2, 0, 1
        for (int i = 0; i < 15; ++i)
            WriteByte(expected_, table + 15 * n + i, ReadByte(original_, table + 15 * from + i));
    }
    WriteWord(expected_, b3 + 20, 49152);
    WriteByte(expected_, b3 + 22, 33);
}

void ScreenCycleEdits::DepartureAgain(ScriptedTerminal& terminal) {
    terminal.Ext(KeyLeft);
    TypeValue(terminal, "99");
    terminal.Ext(KeyPgDn);
    WriteByte(expected_, at_.EnvAreaPos + 4 + 46, 99);
}

void ScreenCycleEdits::LastFields(ScriptedTerminal& terminal) {
    PressRight(terminal, 26);
    TypeValue(terminal, "12"); // departure screen, field 27
    terminal.Enter();
    PressRight(terminal, 26);
    TypeValue(terminal, "13"); // destination screen, field 27
    WriteByte(expected_, at_.EnvAreaPos + 4 + 46, 12);
    WriteByte(expected_, at_.EnvAreaPos + 100 + 46, 13);
}

std::vector<std::uint8_t> ScreenCycleEdits::ExpectedFile(std::size_t count) const {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(ReadByte(expected_, static_cast<std::int64_t>(i)));
    return bytes;
}
