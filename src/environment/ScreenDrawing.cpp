#include "environment/ScreenDrawing.h"

#include "environment/FieldUnits.h"
#include "shell/Panels.h"

#include <stdexcept>

namespace {
struct Label {
    int Column, Row;
    const char* Text; // code page 437 bytes: \xF8 is the degree sign
};

// In the order they are written. The runs of blanks are where the values go.
constexpr Label Labels[] = {
    {4, 4, "Date: "},
    {42, 4, "Time: "},
    {4, 5, "Altimeter:        inch "},
    {42, 5,
     "Temperature:     \xF8"
     "C"},
    {4, 7, "Level 1 Clouds Top (MSL):        ft"},
    {4, 8, "Level 1 Clouds Bottom:           ft"},
    {4, 9, "Level 1 Clouds Density: "},
    {42, 7, "Level 2 Clouds Top (MSL):         ft"},
    {42, 8, "Level 2 Clouds Bottom:            ft"},
    {42, 9, "Level 2 Clouds Density: "},
    {4, 11, "Surface Wind Top (AGL):         ft"},
    {4, 12, "Surface Wind Bottom:             ft"},
    {4, 13, "Surface Wind Direction:          \xF8"},
    {4, 14, "Surface Wind Speed:              kn"},
    {42, 11, "Level 1 Wind Top (MSL):           ft"},
    {42, 12, "Level 1 Wind Bottom:              ft"},
    {42, 13, "Level 1 Wind Direction:           \xF8"},
    {42, 14, "Level 1 Wind Speed:               kn"},
    {4, 16, "Level 2 Wind Top (MSL):          ft"},
    {4, 17, "Level 2 Wind Bottom:             ft"},
    {4, 18, "Level 2 Wind Direction:          \xF8"},
    {4, 19, "Level 2 Wind Speed:              kn"},
    {42, 16, "Level 3 Wind Top (MSL):           ft"},
    {42, 17, "Level 3 Wind Bottom:              ft"},
    {42, 18, "Level 3 Wind Direction:           \xF8"},
    {42, 19, "Level 3 Wind Speed:               kn"},
};

// Where the values of each layer stand: cloud layers 1, 2 and wind layers 0 (surface) to 3.
struct Place {
    int Column, Row;
};
constexpr Place CloudPlaces[] = {{31, 7}, {70, 7}}; // top; bottom one row below, density two
constexpr int CloudDensityColumns[] = {28, 67};
constexpr Place WindPlaces[] = {{31, 11}, {70, 11}, {31, 16}, {70, 16}}; // top, bottom, direction, speed

void WriteAt(Console& console, int column, int row, const std::string& text) {
    console.GotoXY(column, row);
    console.Write(text);
}

// The title bar's name: the AssignmentName without its trailing blanks; NULs and inner blanks stay.
std::string TrimmedName(const std::string& name) {
    std::string trimmed = name;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    return trimmed;
}

void WriteCentred(Console& console, int row, const std::string& text) {
    console.GotoXY(40 - static_cast<int>(text.size()) / 2, row);
    console.Write(text);
}

void WriteElevationOrFlightLevel(const ProgramState& state, Console& console, int screenKind) {
    const FileImageBytes& image = state.FileImage;
    console.GotoXY(59, 3);
    if (screenKind == 2) {
        console.GotoXY(console.WhereX() - 1, console.WhereY());
        console.Write("Flight Level: ");
        console.TextColour(White);
        console.WriteInt(ReadSignedWord(image, state.FlightLevelPos), 3);
    } else {
        console.Write("Elevation:       ft");
        console.GotoXY(console.WhereX() - 8, console.WhereY());
        console.TextColour(White);
        const int offset = screenKind == 1 ? DepartureElevationOffset : DestinationElevationOffset;
        console.WriteInt(ReadSignedWord(image, state.EnvAreaPos + offset), 5);
    }
    console.TextColour(Black);
}

void WriteRunway(const ProgramState& state, Console& console, int screenKind) {
    console.GotoXY(62, 4);
    if (screenKind == 2) return;
    console.Write("Runway:      ");
    console.GotoXY(console.WhereX() - 5, console.WhereY());
    console.TextColour(White);
    if (screenKind == 1) {
        const std::uint8_t selected = ReadByte(state.FileImage, state.DepartureRunwayTablePos - 2);
        for (const DepartureRunwayNode& node : state.DepartureRunwayList)
            if (node.Index == selected) console.Write(RightAligned(node.Name, 5));
    } else if (!state.ArrivalRunwayList.empty()) {
        console.Write(RightAligned(state.ArrivalRunwayList.front().Name, 5));
    }
    console.TextColour(Black);
}

void WriteValues(const ProgramState& state, Console& console, int screenKind) {
    const FileImageBytes& image = state.FileImage;
    const std::int32_t area = state.EnvAreaPos;
    const std::int32_t block = area + EnvironmentBlockOffset(screenKind);
    const auto byteAt = [&](std::int32_t position) { return ReadByte(image, position); };
    const auto wordAt = [&](std::int32_t position) { return ReadWord(image, position); };

    console.TextColour(White);
    WriteAt(console, 10, 4,
            TwoNumbersText(byteAt(area + EnvDateOffset), '/', byteAt(area + EnvDateOffset + 1)));
    WriteAt(console, 48, 4,
            TwoNumbersText(byteAt(area + EnvTimeOffset), ':', byteAt(area + EnvTimeOffset + 1)));
    WriteAt(console, 16, 5, AltimeterText(wordAt(block + AltimeterOffset)));
    WriteAt(console, 56, 5, std::to_string(byteAt(block + TemperatureOffset)));

    for (int layer = 0; layer < 2; ++layer) {
        const std::int32_t at = block + CloudLayerOffset(layer);
        const Place place = CloudPlaces[layer];
        WriteAt(console, place.Column, place.Row, RightAligned(HeightFeet(wordAt(at + TopOffset)), 5));
        WriteAt(console, place.Column, place.Row + 1, RightAligned(HeightFeet(wordAt(at + BottomOffset)), 5));
        const std::uint8_t density = byteAt(at + DensityOffset);
        WriteAt(console, CloudDensityColumns[layer], place.Row + 2, DensityText(density));
        // A clear sky has no layer to speak of: its heights show as 0 whatever is stored.
        if (density == 0) {
            WriteAt(console, place.Column, place.Row, RightAligned(0, 5));
            WriteAt(console, place.Column, place.Row + 1, RightAligned(0, 5));
        }
    }

    for (int layer = 0; layer < 4; ++layer) {
        const std::int32_t at = block + WindLayerOffset(layer);
        const Place place = WindPlaces[layer];
        WriteAt(console, place.Column, place.Row, RightAligned(HeightFeet(wordAt(at + TopOffset)), 5));
        WriteAt(console, place.Column, place.Row + 1, RightAligned(HeightFeet(wordAt(at + BottomOffset)), 5));
        WriteAt(console, place.Column, place.Row + 2,
                RightAligned(DirectionOnScreen(wordAt(at + DirectionOffset)), 5));
        WriteAt(console, place.Column, place.Row + 3, RightAligned(byteAt(at + SpeedOffset), 5));
    }
}
} // namespace

void DrawEnvironmentScreen(ProgramState& state, Console& console, int screenKind,
                           const std::string& screenTitle) {
    if (screenKind < 1 || screenKind > 3) throw std::logic_error("environment screen kind outside 1..3");
    const std::string title = screenTitle.substr(0, 10);

    // The window goes blue; the blanks keep whatever text colour the previous screen left.
    console.ClearWindow();
    console.TextBackground(Blue);
    console.WriteRepeated(' ', 80 * 20);

    const std::string name = TrimmedName(state.AssignmentList.at(state.CurrentAssignment).Name);
    console.TextBackground(Brown);
    console.TextColour(Black);
    WriteCentred(console, 1, " Flight Assignment " + name + " ");
    console.TextBackground(Blue);

    state.Box = BoxSpec{2, 79, 2, 20, Cyan};
    console.TextColour(LightCyan);
    DrawPanel(console, state.Box);

    // A form feed in the last cell of the screen: a printed screen ends with it, so the printer ejects
    // the page after each one.
    console.PokeChar(ScreenColumns, ScreenRows, 12);

    console.TextColour(Black);
    WriteCentred(console, 3, "Environment Data " + title);
    for (const Label& label : Labels)
        WriteAt(console, label.Column, label.Row, label.Text);

    WriteElevationOrFlightLevel(state, console, screenKind);
    WriteRunway(state, console, screenKind);
    WriteValues(state, console, screenKind);
}
