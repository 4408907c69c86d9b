#include "program/Export.h"

#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "console/Cp437.h"
#include "environment/FieldUnits.h"

#include <charconv>
#include <stdexcept>

namespace {
using Json = nlohmann::ordered_json;

// The altimeter's two-decimal text as a number: the nearest double, which prints as those decimals again.
double AltimeterNumber(std::uint16_t word) {
    const std::string text = AltimeterText(word);
    const std::size_t first = text.find_first_not_of(' ');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::logic_error("altimeter text is not a number: " + text);
    return value;
}

long long Feet(const FileImageBytes& image, std::int32_t position) {
    return ScaledWordInEditor(ReadWord(image, position), HeightScale);
}

Json WeatherOf(const FileImageBytes& image, std::int32_t block) {
    Json clouds = Json::array();
    for (std::int32_t layer = 0; layer < CloudLayers; ++layer) {
        const std::int32_t at = block + CloudLayerOffset(layer);
        clouds.push_back(Json{{"top_ft", Feet(image, at + TopOffset)},
                              {"bottom_ft", Feet(image, at + BottomOffset)},
                              {"density_tenths", ReadByte(image, at + DensityOffset)}});
    }
    Json winds = Json::array();
    for (std::int32_t layer = 0; layer < WindLayers; ++layer) {
        const std::int32_t at = block + WindLayerOffset(layer);
        winds.push_back(
            Json{{"top_ft", Feet(image, at + TopOffset)},
                 {"bottom_ft", Feet(image, at + BottomOffset)},
                 {"direction_deg", ScaledWordInEditor(ReadWord(image, at + DirectionOffset), DirectionScale)},
                 {"speed_kn", ReadByte(image, at + SpeedOffset)}});
    }
    return Json{{"altimeter_inhg", AltimeterNumber(ReadWord(image, block + AltimeterOffset))},
                {"temperature_c", ReadByte(image, block + TemperatureOffset)},
                {"clouds", std::move(clouds)},
                {"winds", std::move(winds)}};
}

template <typename List>
Json RunwayNames(const List& list) {
    Json names = Json::array();
    for (const auto& node : list)
        names.push_back(ShownText(node.Name));
    return names;
}

// The departure runway in use is the node whose Index is SelectedRunway, as the picker finds it: the
// last match, and no name at all when none matches.
Json DepartureRunway(const FileImageBytes& image, const WalkedRecord& walked) {
    const auto& list = walked.Runways.DepartureRunwayList;
    if (list.empty()) return nullptr;
    const std::uint8_t index =
        ReadByte(image, SelectedDepartureRunwayPos(walked.Positions.DepartureRunwayTablePos));
    std::string name;
    for (const DepartureRunwayNode& node : list)
        if (node.Index == index) name = node.Name;
    return ShownText(name);
}

// The destination runway in use is the first entry of its table.
Json ArrivalRunway(const WalkedRecord& walked) {
    const auto& list = walked.Runways.ArrivalRunwayList;
    if (list.empty()) return nullptr;
    return ShownText(list.front().Name);
}
} // namespace

std::string ShownText(std::string_view bytes) {
    std::string text = Cp437ToUtf8(bytes);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string DocumentFileName(const std::string& fileName) {
    const auto slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

nlohmann::ordered_json ExportAssignment(const FileImageBytes& image, const DirectoryEntry& entry) {
    const WalkedRecord walked = WalkChosenRecord(image, entry.RecordOffset);
    const RecordPositions& at = walked.Positions;
    const std::int32_t area = at.EnvAreaPos;
    const auto twoNumbers = [&](std::int32_t position, char separator) {
        return TwoNumbersText(ReadByte(image, position), separator, ReadByte(image, position + 1));
    };
    const auto weather = [&](ScreenKind kind) { return WeatherOf(image, EnvironmentBlockPos(area, kind)); };
    Json departure{{"airport", ShownText(walked.DepartureId)},
                   {"elevation_ft", ReadSignedWord(image, DepartureElevationPos(area))},
                   {"runway", DepartureRunway(image, walked)},
                   {"runways", RunwayNames(walked.Runways.DepartureRunwayList)},
                   {"weather", weather(ScreenKind::Departure)}};
    Json destination{{"airport", ShownText(walked.DestinationId)},
                     {"elevation_ft", ReadSignedWord(image, DestinationElevationPos(area))},
                     {"runway", ArrivalRunway(walked)},
                     {"runways", RunwayNames(walked.Runways.ArrivalRunwayList)},
                     {"weather", weather(ScreenKind::Destination)}};
    return Json{{"index", entry.Index},
                {"name", ShownText(entry.Name)},
                {"date", twoNumbers(EnvDatePos(area), '/')},
                {"time", twoNumbers(EnvTimePos(area), ':')},
                {"flight_level", ReadWord(image, at.FlightLevelPos)},
                {"departure", std::move(departure)},
                {"enroute", Json{{"weather", weather(ScreenKind::EnRoute)}}},
                {"destination", std::move(destination)}};
}
