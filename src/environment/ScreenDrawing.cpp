#include "environment/ScreenDrawing.h"

#include "assignment/FieldUnits.h"
#include "console/Panels.h"
#include "environment/FieldTable.h"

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

void WriteElevationOrFlightLevel(const ScreenRecord& record, Console& console, ScreenKind screenKind) {
    const FileImageBytes& image = record.FileImage;
    console.GotoXY(59, 3);
    if (screenKind == ScreenKind::EnRoute) {
        console.GotoXY(console.WhereX() - 1, console.WhereY());
        console.Write("Flight Level: ");
        console.Use(ColourRole::Value);
        console.WriteInt(ReadSignedWord(image, record.Positions.FlightLevelPos), 3);
    } else {
        console.Write("Elevation:       ft");
        console.GotoXY(console.WhereX() - 8, console.WhereY());
        console.Use(ColourRole::Value);
        const std::int32_t area = record.Positions.EnvAreaPos;
        const std::int32_t elevation =
            screenKind == ScreenKind::Departure ? DepartureElevationPos(area) : DestinationElevationPos(area);
        console.WriteInt(ReadSignedWord(image, elevation), 5);
    }
    console.Use(ColourRole::Label);
}

void WriteRunway(const ScreenRecord& record, Console& console, ScreenKind screenKind) {
    console.GotoXY(62, 4);
    if (screenKind == ScreenKind::EnRoute) return;
    console.Write("Runway:      ");
    const Field& field = FieldTable[RunwayField];
    console.GotoXY(field.Column, field.Row);
    console.Use(ColourRole::Value);
    if (screenKind == ScreenKind::Departure) {
        const std::uint8_t selected =
            ReadByte(record.FileImage, SelectedDepartureRunwayPos(record.Positions.DepartureRunwayTablePos));
        for (const DepartureRunwayNode& node : record.Runways.DepartureRunwayList)
            if (node.Index == selected) console.Write(RightAligned(node.Name, 5));
    } else if (!record.Runways.ArrivalRunwayList.empty()) {
        console.Write(RightAligned(record.Runways.ArrivalRunwayList.front().Name, 5));
    }
    console.Use(ColourRole::Label);
}

// The value a field of the weather block shows: each where its editor stands, the temperature unpadded
// after the label's blanks. A clear sky has no layer to speak of: its heights show as 0 whatever is stored.
void WriteBlockValue(const FileImageBytes& image, std::int32_t block, Console& console, const Field& field) {
    const std::int32_t at = block + field.Offset;
    switch (field.Kind) {
    case FieldKind::Altimeter:
        WriteAt(console, field.Column, field.Row, AltimeterText(ReadWord(image, at)));
        break;
    case FieldKind::Temperature:
        WriteAt(console, field.Column + 3, field.Row, std::to_string(ReadByte(image, at)));
        break;
    case FieldKind::Height: {
        const int layer = CloudLayerOf(field);
        const bool clear =
            layer >= 0 && ReadByte(image, block + CloudLayerOffset(layer) + DensityOffset) == 0;
        WriteAt(console, field.Column, field.Row,
                RightAligned(clear ? 0 : HeightFeet(ReadWord(image, at)), 5));
        break;
    }
    case FieldKind::Density:
        WriteAt(console, field.Column, field.Row, DensityText(ReadByte(image, at)));
        break;
    case FieldKind::Direction:
        WriteAt(console, field.Column, field.Row, RightAligned(DirectionOnScreen(ReadWord(image, at)), 5));
        break;
    case FieldKind::Speed:
        WriteAt(console, field.Column, field.Row, RightAligned(ReadByte(image, at), 5));
        break;
    case FieldKind::FlightLevel:
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::Runway:
        break;
    }
}

void WriteValues(const ScreenRecord& record, Console& console, ScreenKind screenKind) {
    const FileImageBytes& image = record.FileImage;
    const std::int32_t area = record.Positions.EnvAreaPos;
    const auto twoNumbers = [&](std::int32_t position, char separator) {
        return TwoNumbersText(ReadByte(image, position), separator, ReadByte(image, position + 1));
    };
    console.Use(ColourRole::Value);
    const Field& date = FieldTable[DateField];
    const Field& time = FieldTable[DateField + 1];
    WriteAt(console, date.Column, date.Row, twoNumbers(EnvDatePos(area), '/'));
    WriteAt(console, time.Column, time.Row, twoNumbers(EnvTimePos(area), ':'));
    const std::int32_t block = EnvironmentBlockPos(area, screenKind);
    for (const Field& field : FieldTable)
        WriteBlockValue(image, block, console, field);
}
} // namespace

void DrawEnvironmentScreen(const ScreenRecord& record, Console& console, ScreenKind screenKind,
                           const std::string& screenTitle) {
    const std::string title = screenTitle.substr(0, 10);

    // The window goes blue; the blanks keep whatever text colour the previous screen left.
    BlankWindowOnBlue(console);

    const std::string name = TrimmedName(record.AssignmentName);
    console.Use(ColourRole::TitleBar);
    WriteCentred(console, 1, " Flight Assignment " + name + " ");
    DrawPanel(console, BoxSpec{2, 79, 2, 20, ColourRole::FormPanel});

    // A form feed in the last cell of the screen: a printed screen ends with it, so the printer ejects
    // the page after each one.
    constexpr std::uint8_t FormFeed = 12;
    console.PokeChar(ScreenColumns, ScreenRows, FormFeed);

    console.Use(ColourRole::Label);
    WriteCentred(console, 3, "Environment Data " + title);
    for (const Label& label : Labels)
        WriteAt(console, label.Column, label.Row, label.Text);

    WriteElevationOrFlightLevel(record, console, screenKind);
    WriteRunway(record, console, screenKind);
    WriteValues(record, console, screenKind);
}
