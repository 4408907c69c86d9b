/*
 * Copies the values of one environment block between the file image and a Weather value, as stored
 * and without converting units. Both directions take their places from WeatherPositionsOf: reading
 * uses positions counted from the block's start, writing uses positions in the whole image.
 * ReadScreenWeather joins such a block with the date, the time and the flight level or elevation
 * that belong to its screen.
 */
#include "assignment/Weather.h"

namespace {
// Where each value lies from the start of a block.
constexpr WeatherPositions InBlock = WeatherPositionsOf(0);

// The values of a block, each taken by `word` or `byte` from its place in the block.
template <typename Word, typename Byte>
Weather WeatherFrom(Word word, Byte byte) {
    // The positions count from 0, so the readers passed in must add the block's own start or read
    // from a copy of the block.
    Weather weather;
    weather.Altimeter = word(InBlock.Altimeter);
    weather.Temperature = byte(InBlock.Temperature);
    for (std::size_t layer = 0; layer < weather.Clouds.size(); ++layer) {
        const CloudLayerPositions& p = InBlock.Clouds[layer];
        weather.Clouds[layer] = {word(p.Top), word(p.Bottom), byte(p.Density)};
    }
    for (std::size_t layer = 0; layer < weather.Winds.size(); ++layer) {
        const WindLayerPositions& p = InBlock.Winds[layer];
        weather.Winds[layer] = {word(p.Top), word(p.Bottom), word(p.Direction), byte(p.Speed)};
    }
    return weather;
}
} // namespace

Weather ReadWeather(const FileImageBytes& image, std::int32_t block) {
    // A block not wholly inside the image is read value by value, since copying it whole would
    // reach past the image; ReadWord and ReadByte then decide what each position gives.
    if (!InImage(block, EnvironmentBlockSize))
        return WeatherFrom([&](std::int32_t p) { return ReadWord(image, block + p); },
                           [&](std::int32_t p) { return ReadByte(image, block + p); });
    // A block within the image, as every located record's are, is copied with one check; its values are
    // then taken from the copy.
    std::array<std::uint8_t, EnvironmentBlockSize> bytes;
    ReadBytes(image, block, bytes.data(), bytes.size());
    const auto byte = [&](std::int32_t p) { return bytes[static_cast<std::size_t>(p)]; };
    // Words lie low byte first: the bytes 0x80 and 0x3D give 0x80 | 0x3D << 8 = 0x3D80, which is
    // 15744.
    return WeatherFrom([&](std::int32_t p) { return static_cast<std::uint16_t>(byte(p) | byte(p + 1) << 8); },
                       byte);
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
    // Just one of FlightLevel and ElevationFt is set here; the other stays empty, so a reader can
    // tell a value that does not apply from a stored 0.
    if (kind == ScreenKind::EnRoute)
        screen.FlightLevel = ReadWord(image, positions.FlightLevelPos);
    else
        screen.ElevationFt =
            ReadSignedWord(image, kind == ScreenKind::Departure ? DepartureElevationPos(area)
                                                                : DestinationElevationPos(area));
    return screen;
}
