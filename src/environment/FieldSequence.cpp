#include "environment/FieldSequence.h"

#include "environment/FieldEditors.h"
#include "environment/FieldUnits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {
enum class FieldKind {
    FlightLevel,
    Date,
    Time,
    Runway,
    Altimeter,
    Temperature,
    Height,
    Density,
    Direction,
    Speed
};

struct Field {
    FieldKind Kind;
    int Offset; // from the EnvironmentArea for the date and time, from the screen's block otherwise
    int Column;
    int Row;
    int Back; // the field that Left leads to
};

constexpr int Cloud(int layer, int field) {
    return CloudLayerOffset(layer) + field;
}
constexpr int Wind(int layer, int field) {
    return WindLayerOffset(layer) + field;
}

// The ring in forward order. Field 0 is on the en-route screen only, field 3 on the other two.
constexpr std::array<Field, 28> FieldTable{{
    {FieldKind::FlightLevel, 0, 70, 3, 27},
    {FieldKind::Date, EnvDateOffset, 10, 4, 27},
    {FieldKind::Time, EnvTimeOffset, 48, 4, 1},
    {FieldKind::Runway, 0, 70, 4, 1},
    {FieldKind::Altimeter, AltimeterOffset, 16, 5, 3},
    {FieldKind::Temperature, TemperatureOffset, 53, 5, 4},
    {FieldKind::Height, Cloud(0, TopOffset), 31, 7, 5},
    {FieldKind::Height, Cloud(0, BottomOffset), 31, 8, 6},
    {FieldKind::Density, Cloud(0, DensityOffset), 28, 9, 7},
    {FieldKind::Height, Cloud(1, TopOffset), 70, 7, 8},
    {FieldKind::Height, Cloud(1, BottomOffset), 70, 8, 9},
    {FieldKind::Density, Cloud(1, DensityOffset), 67, 9, 10},
    {FieldKind::Height, Wind(0, TopOffset), 31, 11, 11},
    {FieldKind::Height, Wind(0, BottomOffset), 31, 12, 12},
    {FieldKind::Direction, Wind(0, DirectionOffset), 31, 13, 13},
    {FieldKind::Speed, Wind(0, SpeedOffset), 31, 14, 14},
    {FieldKind::Height, Wind(1, TopOffset), 70, 11, 15},
    {FieldKind::Height, Wind(1, BottomOffset), 70, 12, 16},
    {FieldKind::Direction, Wind(1, DirectionOffset), 70, 13, 17},
    {FieldKind::Speed, Wind(1, SpeedOffset), 70, 14, 18},
    {FieldKind::Height, Wind(2, TopOffset), 31, 16, 19},
    {FieldKind::Height, Wind(2, BottomOffset), 31, 17, 20},
    {FieldKind::Direction, Wind(2, DirectionOffset), 31, 18, 21},
    {FieldKind::Speed, Wind(2, SpeedOffset), 31, 19, 22},
    {FieldKind::Height, Wind(3, TopOffset), 70, 16, 23},
    {FieldKind::Height, Wind(3, BottomOffset), 70, 17, 24},
    {FieldKind::Direction, Wind(3, DirectionOffset), 70, 18, 25},
    {FieldKind::Speed, Wind(3, SpeedOffset), 70, 19, 26},
}};
constexpr int LastField = 27;
constexpr int EnRoute = 2;
constexpr int RunwayField = 3, AltimeterField = 4;

int FirstField(int screenKind) {
    return screenKind == EnRoute ? 0 : 1;
}

int NextField(int field, int screenKind) {
    ++field;
    if (field == RunwayField && screenKind == EnRoute) ++field;
    return field;
}

int BackField(int field, int screenKind) {
    // Without a runway field the altimeter has nothing behind it but itself.
    if (field == AltimeterField && screenKind == EnRoute) return AltimeterField;
    return FieldTable[static_cast<std::size_t>(field)].Back;
}

// The date or the time: two bytes shown as two numbers around a separator. Only a separator in the second
// or third character splits a typed text (the third wins); each part is taken as far as the text reaches,
// at most two characters. A text without the separator there leaves both numbers as they were.
std::optional<std::pair<std::string, std::string>> SplitTwoNumbers(const std::string& text, char separator) {
    const auto part = [&](std::size_t from, std::size_t count) {
        return from < text.size() ? text.substr(from, count) : std::string();
    };
    if (text.size() >= 3 && text[2] == separator) return std::pair{part(0, 2), part(3, 2)};
    if (text.size() >= 2 && text[1] == separator) return std::pair{part(0, 1), part(2, 2)};
    return std::nullopt;
}

bool FitsByte(const std::optional<long long>& number) {
    return !number || (*number >= 0 && *number <= 255);
}

void EnterTwoNumbers(ProgramState& state, Console& console, const Field& field, char separator, int blanks,
                     std::uint8_t& navKey) {
    const std::int32_t position = state.EnvAreaPos + field.Offset;
    for (;;) {
        state.ImagePos = position;
        std::string text = TwoNumbersText(ReadByte(state.FileImage, position), separator,
                                          ReadByte(state.FileImage, position + 1));
        console.GotoXY(field.Column, field.Row);
        console.WriteRepeated(' ', blanks);
        EditText(console, field.Column, field.Row, text, navKey);
        const auto parts = SplitTwoNumbers(text, separator);
        if (!parts) return;
        const auto first = ParseWholeNumber(parts->first);
        const auto second = ParseWholeNumber(parts->second);
        // A number that does not fit its byte refuses the whole entry: nothing is stored.
        if (!FitsByte(first) || !FitsByte(second)) {
            if (navKey == KeyBackspace) continue;
            return;
        }
        WriteByte(state.FileImage, position, static_cast<std::uint8_t>(first.value_or(0)));
        WriteByte(state.FileImage, position + 1, static_cast<std::uint8_t>(second.value_or(0)));
        if (first && second) return;
    }
}

void EnterAltimeter(ProgramState& state, Console& console, std::int32_t position, const Field& field,
                    std::uint8_t& navKey) {
    for (;;) {
        state.ImagePos = position;
        std::string text = AltimeterText(ReadWord(state.FileImage, position));
        EditText(console, field.Column, field.Row, text, navKey);
        const auto inches = ParseDecimalNumber(text);
        if (!inches) continue;
        if (const auto word = EncodeAltimeter(*inches)) {
            WriteWord(state.FileImage, position, *word);
            return;
        }
        // A typed setting outside 28.00..35.99 is refused. A word beyond the signed wrap shows a setting
        // that cannot be stored back; passing it keeps the word.
        if (navKey != KeyBackspace) return;
    }
}

void EnterByte(ProgramState& state, Console& console, std::int32_t position, const Field& field, int width,
               std::uint8_t& navKey) {
    for (;;) {
        state.ImagePos = position;
        const std::uint8_t value = ReadByte(state.FileImage, position);
        std::string text = width > 0 ? RightAligned(value, width) : std::to_string(value);
        EditText(console, field.Column, field.Row, text, navKey);
        const auto number = ParseWholeNumber(text);
        if (!number) {
            WriteByte(state.FileImage, position, 0);
            continue;
        }
        if (FitsByte(number)) {
            WriteByte(state.FileImage, position, static_cast<std::uint8_t>(*number));
            return;
        }
        if (navKey != KeyBackspace) return;
    }
}

void PickDensityField(ProgramState& state, Console& console, std::int32_t position, const Field& field,
                      std::uint8_t& navKey) {
    state.ImagePos = position;
    std::uint8_t density = ReadByte(state.FileImage, position);
    PickDensity(console, field.Column, field.Row, DensityText(density), density, navKey);
    WriteByte(state.FileImage, position, density);
}

// The departure runway in use is stored as an index into the table; an airport without runways keeps
// its byte as it is.
void PickDepartureRunwayField(ProgramState& state, Console& console, const Field& field,
                              std::uint8_t& navKey) {
    const std::int32_t selectedPos = state.DepartureRunwayTablePos - 2;
    state.ImagePos = selectedPos;
    std::uint8_t index = ReadByte(state.FileImage, selectedPos);
    const int count = ReadByte(state.FileImage, state.DepartureRunwayTablePos - 4);
    PickDepartureRunway(state, console, field.Column, field.Row, count, index, navKey);
    if (count > 0) WriteByte(state.FileImage, selectedPos, index);
}

// The destination runway in use is the first entry of its table: the chosen node goes to the head of the
// list and the whole table is written again in list order.
void PickArrivalRunwayField(ProgramState& state, Console& console, const Field& field, std::uint8_t& navKey) {
    state.ImagePos = state.ArrivalRunwayTablePos;
    std::uint8_t index = 0;
    const int count = ReadByte(state.FileImage, state.ArrivalRunwayTablePos - 2);
    PickArrivalRunway(state, console, field.Column, field.Row, count, index, navKey);
    auto& list = state.ArrivalRunwayList;
    if (list.empty()) return;
    const auto chosen = std::find_if(list.begin(), list.end(),
                                     [&](const ArrivalRunwayNode& node) { return node.Index == index; });
    if (chosen != list.end()) std::rotate(list.begin(), chosen, chosen + 1);
    for (std::size_t n = 0; n < list.size(); ++n)
        for (std::size_t i = 0; i < list[n].Entry.size(); ++i)
            WriteByte(state.FileImage, state.ArrivalRunwayTablePos + static_cast<std::int64_t>(15 * n + i),
                      list[n].Entry[i]);
}

void EditField(ProgramState& state, Console& console, int screenKind, int number, std::uint8_t& navKey) {
    const Field& field = FieldTable[static_cast<std::size_t>(number)];
    const std::int32_t position = state.EnvAreaPos + EnvironmentBlockOffset(screenKind) + field.Offset;
    switch (field.Kind) {
    case FieldKind::FlightLevel:
        state.ImagePos = state.FlightLevelPos;
        EditScaledWord(state, console, 3, field.Column, field.Row, FlightLevelScale, navKey);
        break;
    case FieldKind::Date:
        EnterTwoNumbers(state, console, field, '/', 6, navKey);
        break;
    case FieldKind::Time:
        EnterTwoNumbers(state, console, field, ':', 5, navKey);
        break;
    case FieldKind::Runway:
        if (screenKind == 1)
            PickDepartureRunwayField(state, console, field, navKey);
        else
            PickArrivalRunwayField(state, console, field, navKey);
        break;
    case FieldKind::Altimeter:
        EnterAltimeter(state, console, position, field, navKey);
        break;
    case FieldKind::Temperature:
        EnterByte(state, console, position, field, 0, navKey);
        break;
    case FieldKind::Speed:
        EnterByte(state, console, position, field, 5, navKey);
        break;
    case FieldKind::Height:
        state.ImagePos = position;
        EditScaledWord(state, console, 5, field.Column, field.Row, HeightScale, navKey);
        break;
    case FieldKind::Direction:
        state.ImagePos = position;
        EditScaledWord(state, console, 5, field.Column, field.Row, DirectionScale, navKey);
        break;
    case FieldKind::Density:
        PickDensityField(state, console, position, field, navKey);
        break;
    }
}
} // namespace

void RunFieldSequence(ProgramState& state, Console& console, int screenKind, std::uint8_t& navKey) {
    int field = FirstField(screenKind);
    for (;;) {
        EditField(state, console, screenKind, field, navKey);
        if (navKey == KeyEnter || navKey == KeyPgUp || navKey == KeyPgDn) return;
        if (navKey == KeyLeft) {
            field = BackField(field, screenKind);
        } else if (field == LastField) {
            if (navKey != KeyRight) return; // a value typed into the last field leaves the screen
            field = FirstField(screenKind);
        } else {
            field = NextField(field, screenKind);
        }
    }
}
