#pragma once
// What the tests of the environment screens share: the console on a scripted terminal, read back in window
// coordinates, and a chosen record loaded from a built file, held so that a ScreenRecord can refer to it.

#include "AssignmentBuilder.h"
#include "assignment/FileImage.h"
#include "assignment/RecordWalk.h"
#include "console/Console.h"
#include "console/ScriptedTerminal.h"
#include "environment/ScreenRecord.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Below the title every row is a window row: window row r is screen row r + 5.
inline constexpr int WindowRowOffset = 5;

// Keys for the screens' fields: Right `count` times; a value typed over a field's text and taken with Enter.
void PressRight(ScriptedTerminal& terminal, int count);
void TypeValue(ScriptedTerminal& terminal, const std::string& text);

// The console on a scripted terminal. Positions are window columns and rows. The terminal may be replaced
// by a fresh script between runs; the console keeps drawing onto the same cells.
struct ScriptedScreen {
    ScriptedTerminal terminal;
    Console console{terminal};

    ScriptedScreen() = default;
    ScriptedScreen(const ScriptedScreen&) = delete;
    ScriptedScreen& operator=(const ScriptedScreen&) = delete;

    // The console as a screen leaves it when its fields begin: window rows 6-25, white on cyan, cleared.
    void OpenPanelWindow();
    // The console as a screen is entered: the title banner drawn, which leaves the window at rows 6-25,
    // then `textColour` on the panel's cyan.
    void ShowTitleForScreen(int textColour = Yellow);

    void Rights(int count) { PressRight(terminal, count); }
    void Type(const std::string& text) { TypeValue(terminal, text); }
    // The number the next key added to the script will have in the kept screens.
    std::size_t NextKey() const { return terminal.KeyScreens().size() + terminal.KeysLeft(); }

    std::string Shown(int x, int y, int count) const;
    std::uint8_t AttrAt(int x, int y) const;
    int ColourAt(int x, int y) const { return AttrAt(x, y) & 0x0F; }
    // The text colour of each of `count` cells from (x, y), each checked to lie on the panel's cyan.
    std::vector<int> Colours(int x, int y, int count) const;

    // What the screen showed just before key `key` of the script was read (the terminal must keep them).
    std::string ShownBeforeKey(std::size_t key, int x, int y, int count) const;
    const Cell& CellBeforeKey(std::size_t key, int x, int y) const;
    int ColourBeforeKey(std::size_t key, int x, int y) const { return CellBeforeKey(key, x, y).Attr & 0x0F; }
};

// A test whose console starts on the panel window.
class PanelTest : public ::testing::Test, public ScriptedScreen {
protected:
    void SetUp() override { OpenPanelWindow(); }
};

// The chosen assignment after the walk, as the main line hands it to the screens.
struct ChosenRecord {
    FileImageBytes FileImage;
    RecordPositions Positions;
    RunwayLists Runways;
    std::string DepartureId;
    std::string DestinationId;
    std::string AssignmentName; // the 40 bytes as stored in the directory

    std::int32_t EnvAreaPos() const { return Positions.EnvAreaPos; }
    // Refers to this record's members; valid while the record lives where it is.
    ScreenRecord Record() { return {FileImage, Positions, Runways, AssignmentName}; }
};

// Builds a file whose one entry, `name`, holds `record`, reads its bytes into a FileImage of 0xFF and
// walks the record as the main line does.
ChosenRecord LoadChosenRecord(const RecordSpec& record, const std::string& name = "TEST");
