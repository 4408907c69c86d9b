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

Weather ReadWeather(const FileImageBytes& image, std::int32_t block) {
    const WeatherPositions at = WeatherPositionsOf(block);
    Weather weather;
    weather.Altimeter = ReadWord(image, at.Altimeter);
    weather.Temperature = ReadByte(image, at.Temperature);
    for (std::size_t layer = 0; layer < weather.Clouds.size(); ++layer) {
        const CloudLayerPositions& p = at.Clouds[layer];
        weather.Clouds[layer] = {ReadWord(image, p.Top), ReadWord(image, p.Bottom),
                                 ReadByte(image, p.Density)};
    }
    for (std::size_t layer = 0; layer < weather.Winds.size(); ++layer) {
        const WindLayerPositions& p = at.Winds[layer];
        weather.Winds[layer] = {ReadWord(image, p.Top), ReadWord(image, p.Bottom),
                                ReadWord(image, p.Direction), ReadByte(image, p.Speed)};
    }
    return weather;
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
