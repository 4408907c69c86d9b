#include "assignment/Weather.h"

WeatherPositions WeatherPositionsOf(std::int32_t block) {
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

namespace {
// The values of a block, each taken by `word` or `byte` from its position in the block.
template <typename Word, typename Byte>
Weather WeatherFrom(std::int32_t block, Word word, Byte byte) {
    const WeatherPositions at = WeatherPositionsOf(block);
    Weather weather;
    weather.Altimeter = word(at.Altimeter);
    weather.Temperature = byte(at.Temperature);
    for (std::size_t layer = 0; layer < weather.Clouds.size(); ++layer) {
        const CloudLayerPositions& p = at.Clouds[layer];
        weather.Clouds[layer] = {word(p.Top), word(p.Bottom), byte(p.Density)};
    }
    for (std::size_t layer = 0; layer < weather.Winds.size(); ++layer) {
        const WindLayerPositions& p = at.Winds[layer];
        weather.Winds[layer] = {word(p.Top), word(p.Bottom), word(p.Direction), byte(p.Speed)};
    }
    return weather;
}
} // namespace

Weather ReadWeather(const FileImageBytes& image, std::int32_t block) {
    if (!InImage(block, EnvironmentBlockSize))
        return WeatherFrom(
            block, [&](std::int32_t p) { return ReadWord(image, p); },
            [&](std::int32_t p) { return ReadByte(image, p); });
    // A block within the image, as every located record's are, is copied with one check; its values are
    // then taken from the copy.
    std::array<std::uint8_t, EnvironmentBlockSize> bytes;
    ReadBytes(image, block, bytes.data(), bytes.size());
    const auto at = [&](std::int32_t p) { return bytes[static_cast<std::size_t>(p - block)]; };
    return WeatherFrom(
        block, [&](std::int32_t p) { return static_cast<std::uint16_t>(at(p) | at(p + 1) << 8); }, at);
}

void WriteWeather(FileImageBytes& image, std::int32_t block, const Weather& weather) {
    const WeatherPositions at = WeatherPositionsOf(block);
    WriteWord(image, at.Altimeter, weather.Altimeter);
    WriteByte(image, at.Temperature, weather.Temperature);
    for (std::size_t layer = 0; layer < weather.Clouds.size(); ++layer) {
        const CloudLayerPositions& p = at.Clouds[layer];
        WriteWord(image, p.Top, weather.Clouds[layer].Top);
        WriteWord(image, p.Bottom, weather.Clouds[layer].Bottom);
        WriteByte(image, p.Density, weather.Clouds[layer].Density);
    }
    for (std::size_t layer = 0; layer < weather.Winds.size(); ++layer) {
        const WindLayerPositions& p = at.Winds[layer];
        WriteWord(image, p.Top, weather.Winds[layer].Top);
        WriteWord(image, p.Bottom, weather.Winds[layer].Bottom);
        WriteWord(image, p.Direction, weather.Winds[layer].Direction);
        WriteByte(image, p.Speed, weather.Winds[layer].Speed);
    }
}

ScreenWeather ReadScreenWeather(const FileImageBytes& image, const RecordPositions& positions,
                                ScreenKind kind) {
    const std::int32_t area = positions.EnvAreaPos;
    ScreenWeather screen;
    screen.Kind = kind;
    screen.Block = ReadWeather(image, EnvironmentBlockPos(area, kind));
    screen.Date = {ReadByte(image, EnvDatePos(area)), ReadByte(image, EnvDatePos(area) + 1)};
    screen.Time = {ReadByte(image, EnvTimePos(area)), ReadByte(image, EnvTimePos(area) + 1)};
    if (kind == ScreenKind::EnRoute)
        screen.FlightLevel = ReadWord(image, positions.FlightLevelPos);
    else
        screen.ElevationFt =
            ReadSignedWord(image, kind == ScreenKind::Departure ? DepartureElevationPos(area)
                                                                : DestinationElevationPos(area));
    return screen;
}
