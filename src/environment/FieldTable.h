#pragma once
// The fields of the environment screens, once: where each value lies and where it stands on the screen.
// The drawing of a screen and the ring of fields both read this table.

#include "assignment/RecordLayout.h"

#include <array>
#include <cstddef>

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
    std::int32_t
        Offset; // inside the screen's EnvironmentBlock; unused for the flight level, date, time, runway
    int Column; // window column and row of the editor; its value ends at Column + 4
    int Row;
    int Back; // the field that Left leads to
};

constexpr std::int32_t CloudField(std::int32_t layer, std::int32_t offset) {
    return CloudLayerOffset(layer) + offset;
}
constexpr std::int32_t WindField(std::int32_t layer, std::int32_t offset) {
    return WindLayerOffset(layer) + offset;
}

// The ring in forward order. Field 0 is on the en-route screen only, field 3 on the other two.
inline constexpr std::array<Field, 28> FieldTable{{
    {FieldKind::FlightLevel, 0, 70, 3, 27},
    {FieldKind::Date, 0, 10, 4, 27},
    {FieldKind::Time, 0, 48, 4, 1},
    {FieldKind::Runway, 0, 70, 4, 1},
    {FieldKind::Altimeter, AltimeterOffset, 16, 5, 3},
    {FieldKind::Temperature, TemperatureOffset, 53, 5, 4},
    {FieldKind::Height, CloudField(0, TopOffset), 31, 7, 5},
    {FieldKind::Height, CloudField(0, BottomOffset), 31, 8, 6},
    {FieldKind::Density, CloudField(0, DensityOffset), 28, 9, 7},
    {FieldKind::Height, CloudField(1, TopOffset), 70, 7, 8},
    {FieldKind::Height, CloudField(1, BottomOffset), 70, 8, 9},
    {FieldKind::Density, CloudField(1, DensityOffset), 67, 9, 10},
    {FieldKind::Height, WindField(0, TopOffset), 31, 11, 11},
    {FieldKind::Height, WindField(0, BottomOffset), 31, 12, 12},
    {FieldKind::Direction, WindField(0, DirectionOffset), 31, 13, 13},
    {FieldKind::Speed, WindField(0, SpeedOffset), 31, 14, 14},
    {FieldKind::Height, WindField(1, TopOffset), 70, 11, 15},
    {FieldKind::Height, WindField(1, BottomOffset), 70, 12, 16},
    {FieldKind::Direction, WindField(1, DirectionOffset), 70, 13, 17},
    {FieldKind::Speed, WindField(1, SpeedOffset), 70, 14, 18},
    {FieldKind::Height, WindField(2, TopOffset), 31, 16, 19},
    {FieldKind::Height, WindField(2, BottomOffset), 31, 17, 20},
    {FieldKind::Direction, WindField(2, DirectionOffset), 31, 18, 21},
    {FieldKind::Speed, WindField(2, SpeedOffset), 31, 19, 22},
    {FieldKind::Height, WindField(3, TopOffset), 70, 16, 23},
    {FieldKind::Height, WindField(3, BottomOffset), 70, 17, 24},
    {FieldKind::Direction, WindField(3, DirectionOffset), 70, 18, 25},
    {FieldKind::Speed, WindField(3, SpeedOffset), 70, 19, 26},
}};

inline constexpr int FlightLevelField = 0, DateField = 1, RunwayField = 3, AltimeterField = 4;
inline constexpr int LastField = static_cast<int>(FieldTable.size()) - 1;

// A cloud layer's height field belongs to the layer whose density it shares; -1 for any other field.
constexpr int CloudLayerOf(const Field& field) {
    if (field.Kind != FieldKind::Height || field.Offset >= WindLayerOffset(0)) return -1;
    return field.Offset >= CloudLayerOffset(1) ? 1 : 0;
}
