// The typed weather of a block: read where the builder put each value, and written back to those bytes
// alone.

#include "AssignmentBuilder.h"
#include "assignment/RecordLayout.h"
#include "assignment/Weather.h"
#include "support/LoadedFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
RecordSpec VariedWeather() {
    RecordSpec record;
    EnvironmentBlockSpec& block = record.Blocks[2];
    block.Altimeter = 16010;
    block.Temperature = 251;
    block.Clouds = {CloudLayerSpec{3048, 1524, 7}, CloudLayerSpec{65535, 3049, 12}};
    block.Winds = {WindLayerSpec{305, 0, 4096, 12}, WindLayerSpec{610, 305, 65535, 0},
                   WindLayerSpec{914, 610, 1000, 255}, WindLayerSpec{1219, 914, 36864, 40}};
    record.EnvDate = {7, 31};
    record.EnvTime = {23, 5};
    return record;
}
} // namespace

TEST(Weather, ReadsEveryValueWhereTheBuilderPutIt) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"ONE", VariedWeather(), std::nullopt}};
    const LoadedFile loaded = LoadBuiltFile(fileSpec);
    const auto layout = LocateRecord(loaded.Image, loaded.RecordOffsets.at(0));
    ASSERT_TRUE(layout);
    const Weather weather =
        ReadWeather(loaded.Image, EnvironmentBlockPos(layout->EnvironmentArea, ScreenKind::Destination));
    const Weather expected{16010,
                           251,
                           {CloudLayer{3048, 1524, 7}, CloudLayer{65535, 3049, 12}},
                           {WindLayer{305, 0, 4096, 12}, WindLayer{610, 305, 65535, 0},
                            WindLayer{914, 610, 1000, 255}, WindLayer{1219, 914, 36864, 40}}};
    EXPECT_EQ(weather, expected);

    RecordPositions positions;
    positions.EnvAreaPos = layout->EnvironmentArea;
    positions.FlightLevelPos = layout->FlightLevelPos();
    const ScreenWeather destination = ReadScreenWeather(loaded.Image, positions, ScreenKind::Destination);
    EXPECT_EQ(destination.Block, expected);
    EXPECT_EQ(destination.Date, (std::array<std::uint8_t, 2>{7, 31}));
    EXPECT_EQ(destination.Time, (std::array<std::uint8_t, 2>{23, 5}));
    EXPECT_EQ(destination.ElevationFt, 20);
    EXPECT_FALSE(destination.FlightLevel);
    const ScreenWeather enRoute = ReadScreenWeather(loaded.Image, positions, ScreenKind::EnRoute);
    EXPECT_EQ(enRoute.FlightLevel, 350);
    EXPECT_FALSE(enRoute.ElevationFt);
}

TEST(Weather, WritesEachValueToItsOwnBytesAlone) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"ONE", VariedWeather(), std::nullopt}};
    const LoadedFile loaded = LoadBuiltFile(fileSpec);
    const auto layout = LocateRecord(loaded.Image, loaded.RecordOffsets.at(0));
    ASSERT_TRUE(layout);
    const std::int32_t block = EnvironmentBlockPos(layout->EnvironmentArea, ScreenKind::Destination);
    auto image = std::make_unique<FileImageBytes>(loaded.Image);
    WriteWeather(*image, block, ReadWeather(*image, block));
    EXPECT_EQ(*image, loaded.Image);

    Weather changed = ReadWeather(*image, block);
    changed.Winds[3].Direction = 0x1234;
    changed.Clouds[1].Density = 3;
    WriteWeather(*image, block, changed);
    const WeatherPositions at = WeatherPositionsOf(block);
    for (std::size_t p = 0; p < image->size(); ++p) {
        const auto position = static_cast<std::int32_t>(p);
        if (position == at.Winds[3].Direction || position == at.Winds[3].Direction + 1 ||
            position == at.Clouds[1].Density)
            continue;
        ASSERT_EQ((*image)[p], (loaded.Image)[p]) << "byte " << p;
    }
    EXPECT_EQ(ReadWord(*image, at.Winds[3].Direction), 0x1234);
    EXPECT_EQ(ReadByte(*image, at.Clouds[1].Density), 3);
    EXPECT_EQ(at.Winds[3].Direction, block + WindLayerOffset(3) + DirectionOffset);
}
