#pragma once
// The weather of one EnvironmentBlock as a value in its stored units, and the one place that knows where
// each of its values lies: reading and writing the block, the export and the import all go through here.

#include "assignment/FileImage.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"

#include <array>
#include <cstdint>
#include <optional>

struct CloudLayer {
    std::uint16_t Top = 0, Bottom = 0; // metres
    std::uint8_t Density = 0;          // tenths; the picker offers 0 to 10, the file may hold more
    bool operator==(const CloudLayer&) const = default;
};

struct WindLayer {
    std::uint16_t Top = 0, Bottom = 0; // metres
    std::uint16_t Direction = 0;       // binary angle, 65536 to the turn
    std::uint8_t Speed = 0;            // knots
    bool operator==(const WindLayer&) const = default;
};

struct Weather {
    std::uint16_t Altimeter = 0;  // 1/8200 inch of mercury around 29.92 = 15744
    std::uint8_t Temperature = 0; // degrees Celsius
    std::array<CloudLayer, CloudLayers> Clouds{};
    std::array<WindLayer, WindLayers> Winds{}; // the surface wind first
    bool operator==(const Weather&) const = default;
};

// Where each value of the block at `block` lies.
struct CloudLayerPositions {
    std::int32_t Top, Bottom, Density;
};
struct WindLayerPositions {
    std::int32_t Top, Bottom, Direction, Speed;
};
struct WeatherPositions {
    std::int32_t Altimeter, Temperature;
    std::array<CloudLayerPositions, CloudLayers> Clouds;
    std::array<WindLayerPositions, WindLayers> Winds;
};
constexpr WeatherPositions WeatherPositionsOf(std::int32_t block) {
    WeatherPositions at{block + AltimeterOffset, block + TemperatureOffset, {}, {}};
    for (std::int32_t layer = 0; layer < CloudLayers; ++layer) {
        const std::int32_t cloud = block + CloudLayerOffset(layer);
        at.Clouds[static_cast<std::size_t>(layer)] = {cloud + TopOffset, cloud + BottomOffset,
                                                      cloud + DensityOffset};
    }
    for (std::int32_t layer = 0; layer < WindLayers; ++layer) {
        const std::int32_t wind = block + WindLayerOffset(layer);
        at.Winds[static_cast<std::size_t>(layer)] = {wind + TopOffset, wind + BottomOffset,
                                                     wind + DirectionOffset, wind + SpeedOffset};
    }
    return at;
}

Weather ReadWeather(const FileImageBytes& image, std::int32_t block);
void WriteWeather(FileImageBytes& image, std::int32_t block, const Weather& weather);

// A screen's weather and the values the screen shows beside it, as stored.
struct ScreenWeather {
    ScreenKind Kind = ScreenKind::Departure;
    Weather Block;
    std::array<std::uint8_t, 2> Date{};       // month, day
    std::array<std::uint8_t, 2> Time{};       // hours, minutes
    std::optional<std::uint16_t> FlightLevel; // the en-route screen
    std::optional<std::int16_t> ElevationFt;  // the departure and destination airports
};
ScreenWeather ReadScreenWeather(const FileImageBytes& image, const RecordPositions& positions,
                                ScreenKind kind);
