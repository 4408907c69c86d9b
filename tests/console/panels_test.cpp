#include "console/Console.h"
#include "console/Panels.h"
#include "console/ScriptedTerminal.h"
#include "support/ScreenText.h"
#include "system/Version.h"

#include <gtest/gtest.h>

namespace {
std::string Repeated(std::uint8_t ch, int count) {
    return std::string(static_cast<std::size_t>(count), static_cast<char>(ch));
}
} // namespace

TEST(ShowTitle, DrawsTheFramedBannerOnABlueScreen) {
    ScriptedTerminal terminal;
    Console console(terminal);
    ShowTitle(console);
    EXPECT_EQ(console.TextAt(1, 1, 80), "\xC9" + Repeated(205, 78) + "\xBB");
    EXPECT_EQ(console.TextAt(1, 5, 80), "\xC8" + Repeated(205, 78) + "\xBC");
    for (int row = 2; row <= 4; ++row) {
        EXPECT_EQ(console.CellAt(1, row).Char, 186);
        EXPECT_EQ(console.CellAt(80, row).Char, 186);
    }
    EXPECT_EQ(console.CellAt(1, 1).Attr, Attr(Black, LightGrey));
    EXPECT_EQ(console.CellAt(40, 3).Attr, Attr(Black, LightGrey));
    // The three lines are centred at 40 - length div 2 and stay inside the frame.
    const std::string line1 = console.TextAt(3, 2, 75);
    EXPECT_NE(line1.front(), ' ');
    EXPECT_NE(line1.back(), ' ');
    EXPECT_EQ(console.TextAt(2, 2, 1), " ");
    EXPECT_EQ(console.TextAt(78, 2, 2), "  ");
    // The project's major and minor version, centred as every line is.
    const std::string version = "Version " ENVEDIT_SHORT_VERSION;
    EXPECT_EQ(console.TextAt(40 - static_cast<int>(version.size()) / 2, 3, static_cast<int>(version.size())),
              version);
    EXPECT_EQ(console.TextAt(29, 4, 23), "Text Mode 80 x 25 Cells");
    for (int row = 6; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(console.CellAt(column, row).Attr, Attr(Yellow, Blue)) << column << "," << row;
    EXPECT_EQ(console.CurrentTextColour(), Yellow);
    EXPECT_EQ(console.CurrentBackground(), Blue);
}

TEST(ShowTitle, LeavesTheWindowBelowTheBanner) {
    ScriptedTerminal terminal;
    Console console(terminal);
    ShowTitle(console);
    console.GotoXY(1, 1);
    console.Write('X');
    EXPECT_EQ(console.CellAt(1, 6).Char, 'X');
    const std::string banner = console.TextAt(1, 3, 80);
    console.TextBackground(Cyan);
    console.ClearWindow();
    EXPECT_EQ(console.TextAt(1, 3, 80), banner);
    EXPECT_EQ(console.CellAt(1, 6).Attr, Attr(Yellow, Cyan));
}

struct PanelCase {
    int Left, Top, Right, Bottom;
    std::vector<std::string> Rows; // expected rows of the rectangle
};

void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.Left << "," << c.Top << "-" << c.Right << "," << c.Bottom;
}

class DrawPanelTest : public testing::TestWithParam<PanelCase> {};

TEST_P(DrawPanelTest, FillsAndFramesTheRectangle) {
    const PanelCase& c = GetParam();
    ScriptedTerminal terminal;
    Console console(terminal);
    console.SetWindow(1, 6, 80, 25);
    console.TextColour(Yellow);
    console.TextBackground(Blue);
    console.ClearWindow();
    DrawPanel(console, c.Left, c.Top, c.Right, c.Bottom, ColourRole::Panel);
    for (int i = 0; i < static_cast<int>(c.Rows.size()); ++i) {
        const int row = c.Top + i + 5;
        EXPECT_EQ(console.TextAt(c.Left, row, c.Right - c.Left + 1), c.Rows[static_cast<std::size_t>(i)]);
        for (int column = c.Left; column <= c.Right; ++column)
            EXPECT_EQ(console.CellAt(column, row).Attr, Attr(Yellow, Cyan));
        EXPECT_EQ(console.CellAt(c.Right + 1, row).Attr, Attr(Yellow, Blue));
    }
    EXPECT_EQ(console.CurrentBackground(), Cyan) << "the panel's colour stays set";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, DrawPanelTest,
    testing::Values(PanelCase{12, 3, 16, 5, {"\xD5\xCD\xCD\xCD\xB8", "\xB3   \xB3", "\xD4\xCD\xCD\xCD\xBE"}},
                    PanelCase{30, 4, 31, 6, {"\xD5\xB8", "\xB3\xB3", "\xD4\xBE"}},
                    PanelCase{5, 8, 8, 9, {"\xD5\xCD\xCD\xB8", "\xD4\xCD\xCD\xBE"}}),
    [](const testing::TestParamInfo<PanelCase>& info) {
        return "Columns" + std::to_string(info.param.Right - info.param.Left + 1) + "Rows" +
               std::to_string(info.param.Bottom - info.param.Top + 1);
    });
