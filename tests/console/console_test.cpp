#include "console/Console.h"
#include "console/ScriptedTerminal.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

TEST(Console, WritesInCurrentColoursRelativeToTheWindow) {
    ScriptedTerminal terminal;
    Console console(terminal);
    console.SetWindow(1, 6, 80, 25);
    console.TextColour(Yellow);
    console.TextBackground(Blue);
    console.GotoXY(3, 2);
    console.Write("Hi");
    EXPECT_EQ(console.TextAt(3, 7, 2), "Hi");
    EXPECT_EQ(console.CellAt(3, 7).Attr, Attr(Yellow, Blue));
    EXPECT_EQ(console.WhereX(), 5);
    EXPECT_EQ(console.WhereY(), 2);
    // A position outside the window is ignored.
    console.GotoXY(81, 1);
    console.GotoXY(1, 21);
    EXPECT_EQ(console.WhereX(), 5);
    EXPECT_EQ(console.WhereY(), 2);
    // Background colours are 0..7; bit 3 is not a background.
    console.TextBackground(LightCyan);
    EXPECT_EQ(console.CurrentBackground(), Cyan);
}

TEST(Console, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
    ScriptedTerminal terminal;
    Console console(terminal);
    console.SetWindow(11, 3, 20, 5); // 10 x 3
    console.TextBackground(Cyan);
    console.ClearWindow();
    console.Write("0123456789AB");
    EXPECT_EQ(console.TextAt(11, 3, 10), "0123456789");
    EXPECT_EQ(console.TextAt(11, 4, 2), "AB");
    EXPECT_EQ(console.CellAt(21, 3), Cell{}) << "nothing written outside the window";
    console.GotoXY(1, 3);
    console.TextBackground(Brown);
    console.Write("abcdefghij"); // fills the bottom row, then scrolls
    EXPECT_EQ(console.TextAt(11, 3, 2), "AB");
    EXPECT_EQ(console.TextAt(11, 4, 10), "abcdefghij");
    EXPECT_EQ(console.TextAt(11, 5, 10), std::string(10, ' '));
    EXPECT_EQ(console.CellAt(11, 5).Attr, Attr(LightGrey, Brown));
    EXPECT_EQ(console.WhereY(), 3);
    EXPECT_EQ(console.WhereX(), 1);
}

TEST(Console, NumbersAreRightAlignedInTheirWidth) {
    ScriptedTerminal terminal;
    Console console(terminal);
    console.WriteInt(12, 5);
    console.WriteInt(-10, 5);
    console.WriteInt(123456, 5);
    console.WriteInt(7);
    EXPECT_EQ(console.TextAt(1, 1, 17), "   12  -101234567");
}

TEST(Console, BellSoundsAndShowsNothing) {
    ScriptedTerminal terminal;
    Console console(terminal);
    console.Write("\aX");
    EXPECT_EQ(terminal.Bells(), 1);
    EXPECT_EQ(console.TextAt(1, 1, 2), "X ");
}

TEST(Console, ExtendedKeysArriveAsTwoCodes) {
    ScriptedTerminal terminal;
    terminal.Key('a').Ext(KeyPgDn).Key(KeyEnter);
    Console console(terminal);
    EXPECT_EQ(console.ReadKey(), 'a');
    EXPECT_EQ(console.ReadKey(), 0);
    EXPECT_EQ(console.ReadKey(), KeyPgDn);
    EXPECT_EQ(console.ReadKey(), KeyEnter);
    EXPECT_THROW(console.ReadKey(), ScriptExhausted);
}

TEST(Console, ScreenIsPresentedBeforeEveryKeyReadAndDelay) {
    ScriptedTerminal terminal;
    terminal.Key('x');
    Console console(terminal);
    console.Write("Shown");
    console.Delay(4000);
    ASSERT_EQ(terminal.Delays().size(), 1u);
    EXPECT_EQ(terminal.Delays()[0].Milliseconds, 4000);
    EXPECT_EQ(terminal.Delays()[0].Screen[0].Char, 'S');
    console.Write("!");
    console.ReadKey();
    EXPECT_EQ(terminal.LastPresented()[5].Char, '!');
}

struct LineCase {
    const char* Name;
    std::vector<KeyPress> Keys;
    int MaxLength;
    std::string Expected;
    std::string Echo; // what the row shows afterwards, from the start column
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.Name;
}

class ReadLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLineTest, EditsTheLine) {
    const LineCase& c = GetParam();
    ScriptedTerminal terminal(c.Keys);
    Console console(terminal);
    console.SetWindow(1, 6, 80, 25);
    console.GotoXY(54, 4);
    EXPECT_EQ(console.ReadLine(c.MaxLength), c.Expected);
    EXPECT_EQ(console.TextAt(54, 9, static_cast<int>(c.Echo.size())), c.Echo);
    EXPECT_EQ(console.WhereX(), 1) << "Enter moves to the start of the next row";
    EXPECT_EQ(console.WhereY(), 5);
}

std::vector<KeyPress> Typed(const std::string& text) {
    std::vector<KeyPress> keys;
    for (char ch : text)
        keys.push_back({static_cast<std::uint8_t>(ch), false});
    return keys;
}

std::vector<KeyPress> operator+(std::vector<KeyPress> a, const std::vector<KeyPress>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<KeyPress> Enter{{KeyEnter, false}};

INSTANTIATE_TEST_SUITE_P(
    Console, ReadLineTest,
    testing::Values(LineCase{"Plain", Typed("usa.fal") + Enter, 40, "usa.fal", "usa.fal"},
                    LineCase{"Backspace", Typed("abc\bd") + Enter, 40, "abd", "abd "},
                    LineCase{"BackspaceOnEmpty", Typed("\bx") + Enter, 40, "x", "x"},
                    LineCase{"EscClearsAll",
                             Typed("abc\x1b"
                                   "de") +
                                 Enter,
                             40, "de", "de  "},
                    LineCase{"ExtendedKeysIgnored",
                             Typed("a") + std::vector<KeyPress>{{KeyLeft, true}, {KeyUp, true}} + Typed("b") +
                                 Enter,
                             40, "ab", "ab"},
                    LineCase{"KeepsAtMostMaxLength", Typed("1234567890") + Enter, 4, "1234", "1234      "},
                    LineCase{"Empty", Enter, 40, "", ""}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.Name; });

TEST(Console, EchoWrapsAndBackspaceStepsBackOverTheWrap) {
    ScriptedTerminal terminal(Typed("abc\b\bz") + Enter);
    Console console(terminal);
    console.SetWindow(1, 6, 80, 25);
    console.GotoXY(79, 1);
    EXPECT_EQ(console.ReadLine(40), "az");
    EXPECT_EQ(console.TextAt(79, 6, 2), "az");
    EXPECT_EQ(console.CellAt(1, 7).Char, ' ');
}

TEST(Console, PokeKeepsColourAndCursor) {
    ScriptedTerminal terminal;
    Console console(terminal);
    console.TextBackground(Blue);
    console.ClearWindow();
    console.GotoXY(5, 5);
    console.PokeChar(80, 25, 12);
    EXPECT_EQ(console.CellAt(80, 25).Char, 12);
    EXPECT_EQ(console.CellAt(80, 25).Attr, Attr(LightGrey, Blue));
    EXPECT_EQ(console.WhereX(), 5);
    EXPECT_EQ(console.WhereY(), 5);
}

// The rows a present names are those written since the present before: the terminal looks at no others,
// so a row left out would go stale on the screen, and a row named needlessly costs time.
namespace {
class RowsPresented final : public Terminal {
public:
    void Present(const ScreenCells&, RowSet changed, int, int) override { rows.push_back(changed); }
    KeyPress ReadKey() override { return {}; }
    void Bell() override {}
    void Delay(int) override {}
    std::vector<RowSet> rows;
};

RowSet Rows(int first, int last) {
    RowSet rows = 0;
    for (int row = first; row <= last; ++row)
        rows |= RowBit(row);
    return rows;
}

struct ChangeCase {
    const char* Name;
    void (*Change)(Console&);
    RowSet Expected;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.Name;
}

// The screen every case starts from: blue from row 6 down, "Field" at (10, 9), the cursor at (3, 4) of the
// window of rows 6 to 25.
void Prepare(Console& console) {
    console.SetWindow(1, 6, 80, 25);
    console.TextBackground(Blue);
    console.ClearWindow();
    console.GotoXY(10, 4);
    console.Write("Field");
    console.GotoXY(3, 4);
}

const ChangeCase ChangeCases[] = {
    {"Nothing", [](Console&) {}, 0},
    {"OneCharacter", [](Console& c) { c.Write('x'); }, RowBit(9)},
    {"TheSameTextAgain",
     [](Console& c) {
         c.GotoXY(10, 4);
         c.Write("Field");
     },
     RowBit(9)},
    {"MovingTheCursor", [](Console& c) { c.GotoXY(70, 20); }, 0},
    {"TheSameTextInAnotherColour",
     [](Console& c) {
         c.TextColour(Yellow);
         c.GotoXY(10, 4);
         c.Write("Field");
     },
     RowBit(9)},
    {"AWrapToTheNextRow",
     [](Console& c) {
         c.GotoXY(80, 2);
         c.Write("ab");
     },
     RowBit(7) | RowBit(8)},
    {"AScrollOfASmallWindow",
     [](Console& c) {
         c.SetWindow(1, 8, 80, 10);
         c.GotoXY(1, 3);
         c.Write('z');
         c.WriteLn();
     },
     Rows(8, 10)},
    {"ClearingInAnotherColour",
     [](Console& c) {
         c.TextBackground(Cyan);
         c.ClearWindow();
     },
     Rows(6, 25)},
    {"ClearingASmallWindow",
     [](Console& c) {
         c.SetWindow(5, 12, 20, 14);
         c.ClearWindow();
     },
     Rows(12, 14)},
    {"APokedCell", [](Console& c) { c.PokeChar(80, 25, 12); }, RowBit(25)},
    {"WritingAboveTheWindow",
     [](Console& c) {
         c.SetWindow(1, 1, 80, 25);
         c.GotoXY(5, 2);
         c.Write("T");
     },
     RowBit(2)},
};
} // namespace

class ChangedRowsTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedRowsTest, PresentNamesExactlyTheRowsWritten) {
    const ChangeCase& c = GetParam();
    RowsPresented terminal;
    Console console(terminal);
    Prepare(console);
    console.Delay(0);
    ASSERT_EQ(terminal.rows.back(), AllRows) << "the first present names every row";
    c.Change(console);
    console.Delay(0);
    EXPECT_EQ(terminal.rows.back(), c.Expected);
    console.Delay(0);
    EXPECT_EQ(terminal.rows.back(), 0u) << "what was presented is not named again";
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedRowsTest, testing::ValuesIn(ChangeCases),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.Name; });

TEST(ScriptedTerminal, RefusesARowThatChangedUnreported) {
    ScreenCells before{};
    ScreenCells after = before;
    after[2 * ScreenColumns + 4].Char = 'x'; // row 3
    ScriptedTerminal terminal;
    terminal.Present(before, AllRows, 1, 1);
    EXPECT_THROW(terminal.Present(after, RowBit(4), 1, 1), UnreportedChange);
    terminal.Present(after, RowBit(3), 1, 1);
    EXPECT_EQ(terminal.LastPresented(), after);
}

TEST(ScriptedTerminal, TakesEveryRowAtItsFirstPresent) {
    ScreenCells cells{};
    cells[24 * ScreenColumns].Char = 'y';
    ScriptedTerminal terminal;
    terminal.Present(cells, 0, 1, 1);
    EXPECT_EQ(terminal.LastPresented(), cells);
}

// Repeated writes are put a row at a time; what they leave must be what as many single writes leave:
// wrapping at the window's right edge, scrolling at its bottom, the cursor after them.
TEST(Console, RepeatedWritesLeaveWhatSingleWritesLeave) {
    const struct {
        int Left, Top, Right, Bottom, Column, Row, Count;
    } cases[] = {
        {1, 1, 80, 25, 1, 1, 2000}, {1, 6, 80, 25, 70, 3, 11},  {11, 3, 20, 5, 1, 1, 10},
        {11, 3, 20, 5, 4, 2, 35},   {11, 3, 20, 5, 10, 3, 1},   {2, 7, 79, 24, 5, 18, 0},
        {40, 10, 40, 12, 1, 1, 7},  {1, 1, 80, 25, 80, 25, 81},
    };
    for (const auto& c : cases) {
        ScriptedTerminal oneByOne, repeated;
        Console expected(oneByOne), actual(repeated);
        for (Console* console : {&expected, &actual}) {
            console->Write("background to scroll");
            console->SetWindow(c.Left, c.Top, c.Right, c.Bottom);
            console->TextBackground(Cyan);
            console->GotoXY(c.Column, c.Row);
        }
        for (int i = 0; i < c.Count; ++i)
            expected.Write(205);
        actual.WriteRepeated(205, c.Count);
        const std::string where = "window " + std::to_string(c.Left) + "," + std::to_string(c.Top) + "-" +
                                  std::to_string(c.Right) + "," + std::to_string(c.Bottom) + " from " +
                                  std::to_string(c.Column) + "," + std::to_string(c.Row) + ", " +
                                  std::to_string(c.Count) + " cells";
        EXPECT_EQ(actual.Cells(), expected.Cells()) << where;
        EXPECT_EQ(actual.WhereX(), expected.WhereX()) << where;
        EXPECT_EQ(actual.WhereY(), expected.WhereY()) << where;
    }
}
