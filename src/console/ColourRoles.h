#pragma once
// The colours of the PC palette that the screens use, and the one table that gives each thing a screen
// shows its text and background colour. The screens ask for a role; only this table names colours.

#include <cstddef>
#include <cstdint>
#include <iterator>

enum ConsoleColour : std::uint8_t {
    Black = 0,
    Blue = 1,
    Cyan = 3,
    Brown = 6,
    LightGrey = 7,
    LightCyan = 11,
    Yellow = 14,
    White = 15,
};

enum class ColourRole : std::uint8_t {
    Plain,
    Screen,
    Banner,
    Panel,
    FormPanel,
    TitleBar,
    Label,
    Value,
    WaitingField,
    Entry,
    FileName,
    Prompt,
    Notice, // the last
};

struct RoleColours {
    ColourRole Role;
    ConsoleColour Text;
    ConsoleColour Background;
};

// In the order of ColourRole, so that a role is its own index.
inline constexpr RoleColours ColourTable[] = {
    {ColourRole::Plain, LightGrey, Black},    // the PC's own, at the start and the end
    {ColourRole::Screen, Yellow, Blue},       // the ground below the banner, text on it
    {ColourRole::Banner, Black, LightGrey},   // the framed title across the top five rows
    {ColourRole::Panel, Yellow, Cyan},        // the file name prompt, chooser, closing panel
    {ColourRole::FormPanel, LightCyan, Cyan}, // an environment screen's panel
    {ColourRole::TitleBar, Black, Brown},     // the assignment's name above an environment screen
    {ColourRole::Label, Black, Cyan},         // labels and headings on a panel
    {ColourRole::Value, White, Cyan},         // a value on an environment screen, a field once left
    {ColourRole::WaitingField, Yellow, Cyan}, // the field that takes the keys
    {ColourRole::Entry, Blue, LightGrey},     // where a file name is typed or an assignment chosen
    {ColourRole::FileName, Blue, Cyan},       // a file's name in the closing panel
    {ColourRole::Prompt, Black, LightGrey},   // the line that waits for Enter before the end
    {ColourRole::Notice, Yellow, LightGrey},  // a message before the program stops
};

constexpr const RoleColours& ColoursOf(ColourRole role) {
    return ColourTable[static_cast<std::size_t>(role)];
}

static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(ColourTable); ++i)
            if (static_cast<std::size_t>(ColourTable[i].Role) != i) return false;
        return std::size(ColourTable) == static_cast<std::size_t>(ColourRole::Notice) + 1;
    }(),
    "the table holds each role once, in the order of ColourRole");

// Text in its own background colour cannot be read, and the console keeps only the low three bits of a
// background, so a bright one would show as its dark half.
static_assert(
    [] {
        for (const RoleColours& entry : ColourTable)
            if (entry.Text == entry.Background || entry.Background > LightGrey) return false;
        return true;
    }(),
    "every role's text shows on its background, a dark one");

// Its colour is all that marks the field that takes the keys.
static_assert(ColoursOf(ColourRole::WaitingField).Text != ColoursOf(ColourRole::Value).Text ||
                  ColoursOf(ColourRole::WaitingField).Background != ColoursOf(ColourRole::Value).Background,
              "the waiting field looks unlike a value");
