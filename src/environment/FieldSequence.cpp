#include "environment/FieldSequence.h"

#include "environment/FieldEditors.h"
#include "environment/FieldTable.h"
#include "environment/FieldUnits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {
int FirstField(ScreenKind screenKind) {
    return screenKind == ScreenKind::EnRoute ? FlightLevelField : DateField;
}

int NextField(int field, ScreenKind screenKind) {
    ++field;
    if (field == RunwayField && screenKind == ScreenKind::EnRoute) ++field;
    return field;
}

int BackField(int field, ScreenKind screenKind) {
    // Without a runway field the altimeter has nothing behind it but itself.
    if (field == AltimeterField && screenKind == ScreenKind::EnRoute) return AltimeterField;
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

std::uint8_t EnterTwoNumbers(ScreenRecord& record, Console& console, std::int32_t position,
                             const Field& field, char separator, int blanks) {
    for (;;) {
        record.ImagePos = position;
        std::string text = TwoNumbersText(ReadByte(record.FileImage, position), separator,
                                          ReadByte(record.FileImage, position + 1));
        console.GotoXY(field.Column, field.Row);
        console.WriteRepeated(' ', blanks);
        const std::uint8_t navKey = EditText(console, field.Column, field.Row, text);
        const auto parts = SplitTwoNumbers(text, separator);
        if (!parts) return navKey;
        const auto first = ParseWholeNumber(parts->first);
        const auto second = ParseWholeNumber(parts->second);
        // A number that does not fit its byte refuses the whole entry: nothing is stored.
        if (!FitsByte(first) || !FitsByte(second)) {
            if (navKey == KeyBackspace) continue;
            return navKey;
        }
        WriteByte(record.FileImage, position, static_cast<std::uint8_t>(first.value_or(0)));
        WriteByte(record.FileImage, position + 1, static_cast<std::uint8_t>(second.value_or(0)));
        if (first && second) return navKey;
    }
}

std::uint8_t EnterAltimeter(ScreenRecord& record, Console& console, std::int32_t position,
                            const Field& field) {
    for (;;) {
        record.ImagePos = position;
        std::string text = AltimeterText(ReadWord(record.FileImage, position));
        const std::uint8_t navKey = EditText(console, field.Column, field.Row, text);
        const auto inches = ParseDecimalNumber(text);
        if (!inches) continue;
        if (const auto word = EncodeAltimeter(*inches)) {
            WriteWord(record.FileImage, position, *word);
            return navKey;
        }
        // A typed setting outside 28.00..35.99 is refused. A word beyond the signed wrap shows a setting
        // that cannot be stored back; passing it keeps the word.
        if (navKey != KeyBackspace) return navKey;
    }
}

std::uint8_t EnterByte(ScreenRecord& record, Console& console, std::int32_t position, const Field& field,
                       int width) {
    for (;;) {
        record.ImagePos = position;
        const std::uint8_t value = ReadByte(record.FileImage, position);
        std::string text = width > 0 ? RightAligned(value, width) : std::to_string(value);
        const std::uint8_t navKey = EditText(console, field.Column, field.Row, text);
        const auto number = ParseWholeNumber(text);
        if (!number) {
            WriteByte(record.FileImage, position, 0);
            continue;
        }
        if (FitsByte(number)) {
            WriteByte(record.FileImage, position, static_cast<std::uint8_t>(*number));
            return navKey;
        }
        if (navKey != KeyBackspace) return navKey;
    }
}

std::uint8_t PickDensityField(ScreenRecord& record, Console& console, std::int32_t position,
                              const Field& field) {
    record.ImagePos = position;
    std::uint8_t density = ReadByte(record.FileImage, position);
    const std::uint8_t navKey = PickDensity(console, field.Column, field.Row, DensityText(density), density);
    WriteByte(record.FileImage, position, density);
    return navKey;
}

// The departure runway in use is stored as an index into the table; an airport without runways keeps
// its byte as it is.
std::uint8_t PickDepartureRunwayField(ScreenRecord& record, Console& console, const Field& field) {
    const std::int32_t table = record.Positions.DepartureRunwayTablePos;
    const std::int32_t selectedPos = SelectedDepartureRunwayPos(table);
    record.ImagePos = selectedPos;
    std::uint8_t index = ReadByte(record.FileImage, selectedPos);
    const int count = ReadByte(record.FileImage, DepartureRunwayCountPos(table));
    const std::uint8_t navKey = PickDepartureRunway(record.Runways.DepartureRunwayList, console, field.Column,
                                                    field.Row, count, index);
    if (count > 0) WriteByte(record.FileImage, selectedPos, index);
    return navKey;
}

// The destination runway in use is the first entry of its table: the chosen node goes to the head of the
// list and the whole table is written again in list order.
std::uint8_t PickArrivalRunwayField(ScreenRecord& record, Console& console, const Field& field) {
    const std::int32_t table = record.Positions.ArrivalRunwayTablePos;
    record.ImagePos = table;
    std::uint8_t index = 0;
    const int count = ReadByte(record.FileImage, ArrivalRunwayCountPos(table));
    auto& list = record.Runways.ArrivalRunwayList;
    const std::uint8_t navKey = PickArrivalRunway(list, console, field.Column, field.Row, count, index);
    if (list.empty()) return navKey;
    const auto chosen = std::find_if(list.begin(), list.end(),
                                     [&](const ArrivalRunwayNode& node) { return node.Index == index; });
    if (chosen != list.end()) std::rotate(list.begin(), chosen, chosen + 1);
    for (std::size_t n = 0; n < list.size(); ++n)
        for (std::size_t i = 0; i < list[n].Entry.size(); ++i)
            WriteByte(record.FileImage,
                      ArrivalRunwayPos(table, static_cast<std::int32_t>(n)) + static_cast<std::int64_t>(i),
                      list[n].Entry[i]);
    return navKey;
}

std::uint8_t EditField(ScreenRecord& record, Console& console, ScreenKind screenKind, int number) {
    const Field& field = FieldTable[static_cast<std::size_t>(number)];
    const std::int32_t area = record.Positions.EnvAreaPos;
    const std::int32_t position = EnvironmentBlockPos(area, screenKind) + field.Offset;
    switch (field.Kind) {
    case FieldKind::FlightLevel:
        record.ImagePos = record.Positions.FlightLevelPos;
        return EditScaledWord(record.FileImage, record.ImagePos, console, 3, field.Column, field.Row,
                              FlightLevelScale);
    case FieldKind::Date:
        return EnterTwoNumbers(record, console, EnvDatePos(area), field, '/', 6);
    case FieldKind::Time:
        return EnterTwoNumbers(record, console, EnvTimePos(area), field, ':', 5);
    case FieldKind::Runway:
        if (screenKind == ScreenKind::Departure) return PickDepartureRunwayField(record, console, field);
        return PickArrivalRunwayField(record, console, field);
    case FieldKind::Altimeter:
        return EnterAltimeter(record, console, position, field);
    case FieldKind::Temperature:
        return EnterByte(record, console, position, field, 0);
    case FieldKind::Speed:
        return EnterByte(record, console, position, field, 5);
    case FieldKind::Height:
        record.ImagePos = position;
        return EditScaledWord(record.FileImage, record.ImagePos, console, 5, field.Column, field.Row,
                              HeightScale);
    case FieldKind::Direction:
        record.ImagePos = position;
        return EditScaledWord(record.FileImage, record.ImagePos, console, 5, field.Column, field.Row,
                              DirectionScale);
    case FieldKind::Density:
        return PickDensityField(record, console, position, field);
    }
    throw std::logic_error("unknown field kind");
}
} // namespace

std::uint8_t RunFieldSequence(ScreenRecord& record, Console& console, ScreenKind screenKind) {
    int field = FirstField(screenKind);
    for (;;) {
        const std::uint8_t navKey = EditField(record, console, screenKind, field);
        if (navKey == KeyEnter || navKey == KeyPgUp || navKey == KeyPgDn) return navKey;
        if (navKey == KeyLeft) {
            field = BackField(field, screenKind);
        } else if (field == LastField) {
            if (navKey != KeyRight) return navKey; // a value typed into the last field leaves the screen
            field = FirstField(screenKind);
        } else {
            field = NextField(field, screenKind);
        }
    }
}
