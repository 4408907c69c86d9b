/*
 * Draws the environment screens from made-up records and checks the result cell by cell,
 * characters as well as colours. Each test starts from GoldenRecord, changes the fields it is
 * about, wraps the record in a Screen, calls Draw with 1 for departure, 2 for en route or 3 for
 * destination, and reads the cells back with Shown(column, row, length) and AttrAt(column, row).
 * Changes to the RecordSpec must be made before the Screen is built, because building it loads the
 * record; changes to screen.chosen count from the next Draw on. Columns and rows are numbered from
 * 1.
 */
#include "environment/ScreenDrawing.h"
#include "support/ScreenFixture.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Fills a name up to the 40 characters that an assignment name has here. The name must not be
// longer than that: 40 - name.size() is unsigned and would wrap to a huge count.
std::string Padded(const std::string& name, char pad = ' ') {
    return name + std::string(40 - name.size(), pad);
}

// A departure screen with a value in every place, each easy to tell apart.
RecordSpec GoldenRecord() {
    RecordSpec record;
    record.DepartureRunways = {"04L", "22R"};
    // Counted from 0, so 1 picks 22R, the second of the departure runways.
    record.SelectedRunway = 1;
    record.ArrivalRunways = {"04R", "15R", "33L"};
    record.EnvDate = {9, 5};
    record.EnvTime = {14, 30};
    record.DepartureElevation = 13;
    // Below zero on purpose: the destination screen has to show -10 and not the unsigned value of
    // the same 16 bits.
    record.DestinationElevation = -10;
    record.FlightLevel = 350;
    EnvironmentBlockSpec& departure = record.Blocks[0];
    // The altimeter word counts 8200 to the inch from 28.00: 16400 / 8200 = 2, so the screen shows
    // 30.00, and a word of 0 shows 28.00.
    departure.Altimeter = 16400;
    departure.Temperature = 5;
    // A cloud layer is top, bottom, density. Heights are stored in metres and shown in rounded
    // feet: 3048 gives 10000, and 305 gives 1000.66, shown as 1001. A density of 7 reads 7/10, and
    // 10 reads Overcast.
    departure.Clouds = {CloudLayerSpec{3048, 1524, 7}, CloudLayerSpec{6096, 305, 10}};
    // A wind layer is top, bottom, direction, speed, with 65536 direction steps to the circle.
    // 16384 shows 90 and 65535, or 359.99 degrees, shows 360, so the angle is rounded and not cut;
    // yet 4096, exactly 22.5 degrees, shows 22.
    departure.Winds = {WindLayerSpec{610, 0, 4096, 12}, WindLayerSpec{1524, 610, 16384, 25},
                       WindLayerSpec{3048, 1524, 32768, 40}, WindLayerSpec{6096, 3048, 65535, 255}};
    record.Blocks[1].Altimeter = 0;
    // Above 127, to show that the temperature byte is read unsigned: the en-route screen must give
    // 200, not -56.
    record.Blocks[1].Temperature = 200;
    // The speeds 77 and 88 in the last wind layer differ from the departure block's 255, so the
    // bottom row tells which of the three blocks was drawn.
    record.Blocks[1].Winds[3].Speed = 77;
    // The sum is 48512, which as a signed word is -17024. Divided by 8200 that is -2.08, so the
    // destination screen shows 25.92; read unsigned it would be 33.92.
    record.Blocks[2].Altimeter = 15744 + 32768;
    record.Blocks[2].Temperature = 0;
    record.Blocks[2].Winds[3].Speed = 88;
    return record;
}

// The chosen record after the chooser and the walk, with the title drawn and the colours that a screen is
// entered with.
struct Screen : ScriptedScreen {
    ChosenRecord chosen;

    explicit Screen(const RecordSpec& record, int textColour = Yellow)
        : chosen(LoadChosenRecord(record, "TEST FLIGHT ONE")) {
        ShowTitleForScreen(textColour);
    }

    // The kind is a plain int so that a test can loop over 1 to 3. The record is taken from chosen
    // on every call, so a test may change chosen between two draws.
    void Draw(int kind, const std::string& title) {
        DrawEnvironmentScreen(chosen.Record(), console, static_cast<ScreenKind>(kind), title);
    }
};
} // namespace

// In the temperature row the degree sign is written in octal as \370, because in \xF8C the C would
// be read as a further hex digit. The surface wind's top is the one height whose unit follows its
// figures without a blank.
TEST(DrawEnvironmentScreen, DepartureScreenGolden) {
    Screen screen(GoldenRecord());
    screen.Draw(1, "for KJFK");

    // The panel's inside, columns 3..78 of window rows 3..19; \xF8 is the degree sign.
    const char* const inside[] = {
        "                         Environment Data for KJFK      Elevation:    13 ft ",
        " Date: 09/05                           Time: 14:30         Runway:   22R    ",
        " Altimeter:  30.00 inch                Temperature:  5  \370C                  ",
        "                                                                            ",
        " Level 1 Clouds Top (MSL):  10000 ft   Level 2 Clouds Top (MSL):   20000 ft ",
        " Level 1 Clouds Bottom:      5000 ft   Level 2 Clouds Bottom:       1001 ft ",
        " Level 1 Clouds Density:     7/10      Level 2 Clouds Density:  Overcast    ",
        "                                                                            ",
        " Surface Wind Top (AGL):     2001ft    Level 1 Wind Top (MSL):      5000 ft ",
        " Surface Wind Bottom:           0 ft   Level 1 Wind Bottom:         2001 ft ",
        " Surface Wind Direction:       22 \xF8    Level 1 Wind Direction:        90 \xF8  ",
        " Surface Wind Speed:           12 kn   Level 1 Wind Speed:            25 kn ",
        "                                                                            ",
        " Level 2 Wind Top (MSL):    10000 ft   Level 3 Wind Top (MSL):     20000 ft ",
        " Level 2 Wind Bottom:        5000 ft   Level 3 Wind Bottom:        10000 ft ",
        " Level 2 Wind Direction:      180 \xF8    Level 3 Wind Direction:       360 \xF8  ",
        " Level 2 Wind Speed:           40 kn   Level 3 Wind Speed:           255 kn ",
    };
    // Window row 3 is inside[0] and row 19 is inside[16]; 76 characters from column 3 reach column
    // 78, just short of the frame.
    for (int row = 3; row <= 19; ++row)
        EXPECT_EQ(screen.Shown(3, row, 76), inside[row - 3]) << "row " << row;

    // The colours of the whole window: '.' blue with the colour the screen was entered with, 't' the title
    // bar, 'f' the frame and the untouched inside, 'k' labels, 'w' values.
    const char* const colours[] = {
        "......................ttttttttttttttttttttttttttttttttttt.......................",
        ".ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.",
        ".ffffffffffffffffffffffffffkkkkkkkkkkkkkkkkkkkkkkkkkffffffkkkkkkkkkkkwwwwwkkkff.",
        ".ffkkkkkkwwwwwfffffffffffffffffffffffffffkkkkkkwwwwwfffffffffkkkkkkkkwwwwwfffff.",
        ".ffkkkkkkkkkkkkwwwwwkkkkkkfffffffffffffffkkkkkkkkkkkkkkwkkkkfffffffffffffffffff.",
        ".ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkfffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkfffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkwwwwwwwwffffffkkkkkkkkkkkkkkkkkkkkkkkkfwwwwwwwwfffff.",
        ".ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkffffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkfffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkffffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkfff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkfffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkff.",
        ".ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkfffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkfffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkffffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkfff.",
        ".ffkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkfffkkkkkkkkkkkkkkkkkkkkkkkkkkkkwwwwwkkkff.",
        ".ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff.",
    };
    // Turns a code of the map into the attribute of a cell. The dots fall to the default, where
    // yellow is the text colour that Screen uses unless told otherwise.
    const auto expected = [](char code) {
        switch (code) {
        case 't':
            return Attr(Black, Brown);
        case 'f':
            return Attr(LightCyan, Cyan);
        case 'k':
            return Attr(Black, Cyan);
        case 'w':
            return Attr(White, Cyan);
        default:
            return Attr(Yellow, Blue);
        }
    };
    // ASSERT stops at the first wrong cell; with EXPECT one shifted row or column could report
    // hundreds of the 1600 cells.
    for (int row = 1; row <= 20; ++row)
        for (int column = 1; column <= 80; ++column)
            ASSERT_EQ(screen.AttrAt(column, row), expected(colours[row - 1][column - 1]))
                << "column " << column << ", row " << row;

    // 22 blanks, a bar of 35 and 23 blanks make up the 80 columns; the odd blank goes to the
    // right.
    EXPECT_EQ(screen.Shown(1, 1, 80),
              std::string(22, ' ') + " Flight Assignment TEST FLIGHT ONE " + std::string(23, ' '));
    // 78 cells from column 2 to 79: a corner, 76 pieces of line and the other corner.
    EXPECT_EQ(screen.Shown(2, 2, 78), "\xD5" + std::string(76, '\xCD') + "\xB8");
    EXPECT_EQ(screen.Shown(2, 20, 78), "\xD4" + std::string(76, '\xCD') + "\xBE");
    for (int row = 3; row <= 19; ++row) {
        EXPECT_EQ(screen.Shown(2, row, 1), "\xB3") << row;
        EXPECT_EQ(screen.Shown(79, row, 1), "\xB3") << row;
    }
    // The field sequence starts in white on the panel's cyan.
    EXPECT_EQ(screen.console.CurrentTextColour(), White);
    EXPECT_EQ(screen.console.CurrentBackground(), Cyan);
}

TEST(DrawEnvironmentScreen, ReadsTheFileWithoutChangingIt) {
    Screen screen(GoldenRecord());
    const FileImageBytes before = screen.chosen.FileImage;
    // The three screens are drawn one over another on the same record, and the image is compared
    // once after the last.
    for (int kind = 1; kind <= 3; ++kind)
        screen.Draw(kind, "for KJFK");
    EXPECT_EQ(screen.chosen.FileImage, before);
}

TEST(DrawEnvironmentScreen, BlueBlanksKeepTheTextColourItWasEnteredWith) {
    // Three entry colours are tried, since a drawing routine that always set yellow would pass
    // with the default alone. Columns 1 and 80 lie outside the frame and the title bar, so they
    // are blue in each of the rows 1 to 20.
    for (int textColour : {Yellow, White, Black}) {
        Screen screen(GoldenRecord(), textColour);
        screen.Draw(1, "for KJFK");
        for (int row = 1; row <= 20; ++row) {
            EXPECT_EQ(screen.AttrAt(1, row), Attr(textColour, Blue)) << textColour << " row " << row;
            EXPECT_EQ(screen.AttrAt(80, row), Attr(textColour, Blue)) << textColour << " row " << row;
        }
        // The form feed goes into the last cell of the screen and leaves its colour as it was.
        EXPECT_EQ(screen.console.CellAt(80, 25).Char, 12);
        EXPECT_EQ(screen.console.CellAt(80, 25).Attr, Attr(textColour, Blue));
        // 190 is 0xBE, the same corner character that closes the frame on row 20. It has to stand
        // directly before the form feed, so neither may push the other out of its cell.
        EXPECT_EQ(screen.console.CellAt(79, 25).Char, 190);
    }
}

// Name is the raw 40 characters, Column the first cell of the bar, and Text the whole bar with its
// blank at either end.
struct TitleBarCase {
    std::string Name;
    int Column;
    std::string Text;
};

// The bar starts at column 40 minus half its length, rounded down: 23 characters for ABC give 40 -
// 11 = 29, and the full 60 give 10.
TEST(DrawEnvironmentScreen, TitleBarCentresTheTrimmedName) {
    // ABC and 37 NULs make 40 characters. Only trailing spaces are trimmed, so this name keeps its
    // full length and its bar starts at column 10, as for forty letters. Spaces inside a name stay
    // as well.
    const std::string nuls(37, '\0');
    const std::vector<TitleBarCase> cases = {
        {Padded("ABC"), 29, " Flight Assignment ABC "},
        {std::string(40, 'N'), 10, " Flight Assignment " + std::string(40, 'N') + " "},
        {std::string(40, ' '), 30, " Flight Assignment  "},
        {Padded("ABC", '\0'), 10, " Flight Assignment ABC" + nuls + " "},
        {Padded("A B  C"), 27, " Flight Assignment A B  C "},
        {Padded(std::string("ABC\0", 4)), 28, std::string(" Flight Assignment ABC\0 ", 24)},
    };
    for (const TitleBarCase& c : cases) {
        Screen screen(GoldenRecord());
        // Set directly on the chosen record after loading, so that the name reaches the drawing
        // with just these characters, NULs included.
        screen.chosen.AssignmentName = c.Name;
        screen.Draw(1, "for KJFK");
        const int length = static_cast<int>(c.Text.size());
        EXPECT_EQ(screen.Shown(c.Column, 1, length), c.Text) << c.Column;
        for (int column = c.Column; column < c.Column + length; ++column)
            EXPECT_EQ(screen.AttrAt(column, 1), Attr(Black, Brown)) << c.Column << " column " << column;
        // The cells on both sides must still be blue, which fixes the exact width of the bar and
        // not only its text.
        EXPECT_EQ(screen.AttrAt(c.Column - 1, 1), Attr(Yellow, Blue)) << c.Column;
        EXPECT_EQ(screen.AttrAt(c.Column + length, 1), Attr(Yellow, Blue)) << c.Column;
    }
}

// Title is what the caller passes, Column the first cell of the heading on row 3, and Text the
// fixed words with what is left of the title.
struct HeadingCase {
    std::string Title;
    int Column;
    std::string Text;
};

// The title is cut to ten characters before centring: "for ABCDEFGHIJ" leaves "for ABCDEF", 27
// characters in all, and 40 - 27 / 2 gives column 27. With an empty title the 17 characters left
// start at column 32.
TEST(DrawEnvironmentScreen, HeadingCentresTheFirstTenCharactersOfTheTitle) {
    const std::vector<HeadingCase> cases = {
        {"Enroute", 28, "Environment Data Enroute"},
        {"for ABCDE", 27, "Environment Data for ABCDE"},
        {"for KJFK", 28, "Environment Data for KJFK"},
        {"for ABCDEFGHIJ", 27, "Environment Data for ABCDEF"},
        {"", 32, "Environment Data "},
    };
    for (const HeadingCase& c : cases) {
        Screen screen(GoldenRecord());
        screen.Draw(2, c.Title);
        const int length = static_cast<int>(c.Text.size());
        EXPECT_EQ(screen.Shown(c.Column, 3, length), c.Text) << c.Title;
        EXPECT_EQ(screen.Shown(c.Column - 1, 3, 1), " ") << c.Title;
        // A blank directly after the text shows that the cut-off characters were not drawn.
        EXPECT_EQ(screen.Shown(c.Column + length, 3, 1), " ") << c.Title;
        EXPECT_EQ(screen.AttrAt(c.Column, 3), Attr(Black, Cyan)) << c.Title;
    }
}

TEST(DrawEnvironmentScreen, EnRouteScreenShowsTheFlightLevelAndNoRunway) {
    Screen screen(GoldenRecord());
    screen.Draw(1, "for KJFK"); // whatever the departure screen left must go
    screen.Draw(2, "Enroute");
    // The 22 cells run to the panel's right edge at column 78, so any rest of the departure
    // screen's elevation would show up here.
    EXPECT_EQ(screen.Shown(57, 3, 22), " Flight Level: 350    ");
    for (int column = 58; column <= 71; ++column)
        EXPECT_EQ(screen.AttrAt(column, 3), Attr(Black, Cyan)) << column;
    for (int column = 72; column <= 74; ++column)
        EXPECT_EQ(screen.AttrAt(column, 3), Attr(White, Cyan)) << column;
    // Row 4 carried the runway on the departure screen. Here its place must be blank and back in
    // the colour of the untouched panel, not in that of a label.
    EXPECT_EQ(screen.Shown(53, 4, 26), std::string(26, ' '));
    for (int column = 53; column <= 78; ++column)
        EXPECT_EQ(screen.AttrAt(column, 4), Attr(LightCyan, Cyan)) << column;
    // The en-route block's values.
    EXPECT_EQ(screen.Shown(16, 5, 5), "28.00");
    EXPECT_EQ(screen.Shown(56, 5, 4), "200\xF8");
    EXPECT_EQ(screen.Shown(70, 19, 5), "   77");
}

struct FlightLevelCase {
    // The stored word, given unsigned so that values such as 0xFFFF and 0x8000 can be written as
    // their bits.
    std::uint16_t Word;
    std::string Shown; // from column 72
};

// The word is read as signed, so 0xFFFF shows -1. The number is set to the right in three columns,
// and a longer one such as -32768 keeps its start at column 72 and runs on to the right.
TEST(DrawEnvironmentScreen, FlightLevelIsShownSigned) {
    const std::vector<FlightLevelCase> cases = {
        {350, "350  "}, {0xFFFF, " -1  "}, {5, "  5  "}, {0x8000, "-32768"}, {1000, "1000 "},
    };
    for (const FlightLevelCase& c : cases) {
        RecordSpec record = GoldenRecord();
        record.FlightLevel = c.Word;
        Screen screen(record);
        screen.Draw(2, "Enroute");
        EXPECT_EQ(screen.Shown(72, 3, static_cast<int>(c.Shown.size())), c.Shown) << c.Word;
    }
}

TEST(DrawEnvironmentScreen, DestinationScreenShowsItsElevationRunwayAndBlock) {
    Screen screen(GoldenRecord());
    screen.Draw(3, "for KBOS");
    EXPECT_EQ(screen.Shown(59, 3, 19), "Elevation:   -10 ft"); // bytes F6 FF
    EXPECT_EQ(screen.Shown(62, 4, 13), "Runway:   04R");
    EXPECT_EQ(screen.Shown(16, 5, 5), "25.92");
    EXPECT_EQ(screen.Shown(56, 5, 2), "0 ");
    EXPECT_EQ(screen.Shown(70, 19, 5), "   88");

    // The runway in use is the head of the list, whatever its Index.
    std::rotate(screen.chosen.Runways.ArrivalRunwayList.begin(),
                screen.chosen.Runways.ArrivalRunwayList.begin() + 2,
                screen.chosen.Runways.ArrivalRunwayList.end());
    // The rotation by two has moved 33L to the front, so it is shown although its node was built
    // as the third.
    screen.Draw(3, "for KBOS");
    EXPECT_EQ(screen.Shown(62, 4, 13), "Runway:   33L");

    // With no runway in the list the label stays and the place of the name is blank.
    screen.chosen.Runways.ArrivalRunwayList.clear();
    screen.Draw(3, "for KBOS");
    EXPECT_EQ(screen.Shown(62, 4, 13), "Runway:      ");
}

struct DepartureRunwayCase {
    std::uint8_t Selected;
    std::string Shown; // columns 70..74
};

// The index counts from 0. With two runways, 2 is just past the end and 255 is the largest byte;
// both must leave the name blank instead of showing some other runway. Names are set to the right
// in five columns.
TEST(DrawEnvironmentScreen, DepartureRunwayIsTheNodeOfTheSelectedIndex) {
    const std::vector<DepartureRunwayCase> cases = {{0, "  09L"}, {1, "  27R"}, {2, "     "}, {255, "     "}};
    for (const DepartureRunwayCase& c : cases) {
        RecordSpec record = GoldenRecord();
        record.DepartureRunways = {"09L", "27R"};
        record.SelectedRunway = c.Selected;
        Screen screen(record);
        screen.Draw(1, "for KJFK");
        EXPECT_EQ(screen.Shown(62, 4, 8), "Runway: ") << int{c.Selected};
        EXPECT_EQ(screen.Shown(70, 4, 5), c.Shown) << int{c.Selected};
        EXPECT_EQ(screen.Shown(75, 4, 4), "    ") << int{c.Selected};
    }
}

TEST(DrawEnvironmentScreen, ClearSkyShowsZeroHeights) {
    RecordSpec record = GoldenRecord();
    // Both layers keep real heights in the file and have density 0. The screen then says Clear and
    // shows 0 for top and bottom, while the file image keeps its heights, as the last check
    // confirms.
    record.Blocks[0].Clouds = {CloudLayerSpec{3048, 1524, 0}, CloudLayerSpec{6096, 305, 0}};
    Screen screen(record);
    const FileImageBytes before = screen.chosen.FileImage;
    screen.Draw(1, "for KJFK");
    EXPECT_EQ(screen.Shown(28, 9, 8), "   Clear");
    EXPECT_EQ(screen.Shown(31, 7, 5), "    0");
    EXPECT_EQ(screen.Shown(31, 8, 5), "    0");
    EXPECT_EQ(screen.Shown(67, 9, 8), "   Clear");
    EXPECT_EQ(screen.Shown(70, 7, 5), "    0");
    EXPECT_EQ(screen.Shown(70, 8, 5), "    0");
    // The zero is drawn as a value, in white, like any other height.
    EXPECT_EQ(screen.AttrAt(35, 7), Attr(White, Cyan));
    EXPECT_EQ(screen.chosen.FileImage, before);
}

namespace {
struct DensityCase {
    std::uint8_t Density;
    std::string Text;
};
} // namespace

TEST(DrawEnvironmentScreen, CloudDensitiesAndTheirHeights) {
    // Only 10 has a word of its own; 15, beyond the scale of tenths, is still shown as a plain
    // fraction. The texts are set to the right in eight columns, which Overcast just fills.
    const std::vector<DensityCase> cases = {{10, "Overcast"}, {1, "    1/10"}, {15, "   15/10"}};
    for (const DensityCase& c : cases) {
        RecordSpec record = GoldenRecord();
        // The second layer has its bottom above its top. Both heights are shown as stored, 1001
        // and 20000, neither swapped nor corrected.
        record.Blocks[0].Clouds = {CloudLayerSpec{3048, 1524, c.Density},
                                   CloudLayerSpec{305, 6096, c.Density}};
        Screen screen(record);
        screen.Draw(1, "for KJFK");
        EXPECT_EQ(screen.Shown(28, 9, 8), c.Text);
        EXPECT_EQ(screen.Shown(31, 7, 5), "10000");
        EXPECT_EQ(screen.Shown(31, 8, 5), " 5000");
        EXPECT_EQ(screen.Shown(67, 9, 8), c.Text);
        EXPECT_EQ(screen.Shown(70, 7, 5), " 1001");
        EXPECT_EQ(screen.Shown(70, 8, 5), "20000");
    }
}

// Five columns are kept for a height. A sixth digit takes the blank before the unit, so the
// figures still begin in the same column and ft stays in its place. The words 65535 and 32768 also
// show that heights are read unsigned.
TEST(DrawEnvironmentScreen, LongValuesRunOnToTheRight) {
    RecordSpec record = GoldenRecord();
    record.Blocks[0].Clouds[1].Top = 30480;   // 100000 ft
    record.Blocks[0].Winds[2].Top = 65535;    // 215010 ft
    record.Blocks[0].Winds[0].Bottom = 32768; // 107507 ft
    Screen screen(record);
    screen.Draw(1, "for KJFK");
    EXPECT_EQ(screen.Shown(67, 7, 11), "   100000ft");
    EXPECT_EQ(screen.Shown(27, 16, 12), "    215010ft");
    EXPECT_EQ(screen.Shown(27, 12, 12), "    107507ft");
    // Column 75 is normally the blank of the label's unit; now it holds the last digit and must
    // have the colour of a value.
    EXPECT_EQ(screen.AttrAt(75, 7), Attr(White, Cyan));
}

// Numbers are filled up to at least two digits and never cut: 7 shows 07, 200 stays 200 and 123
// stays 123, even where no real date or time could have them. The blank after each text proves
// that it ends there.
TEST(DrawEnvironmentScreen, DatesAndTimesKeepTheirDigits) {
    RecordSpec record = GoldenRecord();
    record.EnvDate = {200, 7};
    record.EnvTime = {0, 123};
    Screen screen(record);
    screen.Draw(1, "for KJFK");
    EXPECT_EQ(screen.Shown(4, 4, 13), "Date: 200/07 ");
    EXPECT_EQ(screen.Shown(42, 4, 13), "Time: 00:123 ");
}
