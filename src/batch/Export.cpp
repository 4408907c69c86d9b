#include "batch/Export.h"

#include "assignment/FieldUnits.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "system/Cp437.h"

#include <charconv>
#include <stdexcept>

namespace {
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

template <typename Json>
Json Value(std::uint16_t stored, WeatherValue kind) {
    switch (kind) {
    case WeatherValue::Altimeter:
        return AltimeterNumber(stored);
    case WeatherValue::Byte:
        return static_cast<std::uint8_t>(stored);
    case WeatherValue::Height:
        return ScaledWordInEditor(stored, HeightScale);
    case WeatherValue::Direction:
        return ScaledWordInEditor(stored, DirectionScale);
    }
    throw std::logic_error("unknown kind of weather value");
}

template <typename Json>
void Put(Json& object, const WeatherMember& member, std::uint16_t stored) {
    object[member.Name] = Value<Json>(stored, member.Kind);
}

// The documents are built member by member: far fewer copies than from initializer lists, which matters
// for a file of 255 assignments.
template <typename Json>
Json WeatherOf(const Weather& stored) {
    Json weather;
    Put(weather, AltimeterMember, stored.Altimeter);
    Put(weather, TemperatureMember, stored.Temperature);
    Json& clouds = weather[CloudsMember] = Json::array();
    for (const CloudLayer& layer : stored.Clouds) {
        Json& cloud = clouds.emplace_back(Json::object());
        Put(cloud, TopMember, layer.Top);
        Put(cloud, BottomMember, layer.Bottom);
        Put(cloud, DensityMember, layer.Density);
    }
    Json& winds = weather[WindsMember] = Json::array();
    for (const WindLayer& layer : stored.Winds) {
        Json& wind = winds.emplace_back(Json::object());
        Put(wind, TopMember, layer.Top);
        Put(wind, BottomMember, layer.Bottom);
        Put(wind, DirectionMember, layer.Direction);
        Put(wind, SpeedMember, layer.Speed);
    }
    return weather;
}

template <typename Json, typename List>
Json RunwayNames(const List& list) {
    Json names = Json::array();
    for (const auto& node : list)
        names.push_back(ShownText(node.Name));
    return names;
}

// The departure runway in use is the node whose Index is SelectedRunway, as the picker finds it: the
// last match, and no name at all when none matches.
template <typename Json>
Json DepartureRunway(const FileImageBytes& image, const WalkedRecord& walked) {
    const auto& list = walked.Runways.DepartureRunwayList;
    if (list.empty()) return nullptr;
    const std::uint8_t index =
        ReadByte(image, SelectedDepartureRunwayPos(walked.Positions.DepartureRunwayTablePos));
    return ShownText(RunwayName(list, index, ""));
}

// The destination runway in use is the first entry of its table.
template <typename Json>
Json ArrivalRunway(const WalkedRecord& walked) {
    const auto& list = walked.Runways.ArrivalRunwayList;
    if (list.empty()) return nullptr;
    return ShownText(list.front().Name);
}

template <typename Json>
Json Head(const FileImageBytes& image, const DirectoryEntry& entry, const WalkedRecord& walked) {
    const std::int32_t area = walked.Positions.EnvAreaPos;
    const auto twoNumbers = [&](std::int32_t position, char separator) {
        return TwoNumbersText(ReadByte(image, position), separator, ReadByte(image, position + 1));
    };
    Json head;
    head["index"] = entry.Index;
    head["name"] = ShownText(entry.Name);
    head["date"] = twoNumbers(EnvDatePos(area), '/');
    head["time"] = twoNumbers(EnvTimePos(area), ':');
    head["flight_level"] = ReadWord(image, walked.Positions.FlightLevelPos);
    return head;
}

// An airport's members: for the departure and the destination, not the en-route phase.
template <typename Json>
Json Airport(const FileImageBytes& image, const WalkedRecord& walked, ScreenKind kind) {
    const std::int32_t area = walked.Positions.EnvAreaPos;
    Json airport;
    if (kind == ScreenKind::Departure) {
        airport["airport"] = ShownText(walked.DepartureId);
        airport["elevation_ft"] = ReadSignedWord(image, DepartureElevationPos(area));
        airport["runway"] = DepartureRunway<Json>(image, walked);
        airport["runways"] = RunwayNames<Json>(walked.Runways.DepartureRunwayList);
    } else {
        airport["airport"] = ShownText(walked.DestinationId);
        airport["elevation_ft"] = ReadSignedWord(image, DestinationElevationPos(area));
        airport["runway"] = ArrivalRunway<Json>(walked);
        airport["runways"] = RunwayNames<Json>(walked.Runways.ArrivalRunwayList);
    }
    return airport;
}

template <typename Json>
Json Phase(const FileImageBytes& image, const WalkedRecord& walked, ScreenKind kind) {
    Json phase = kind == ScreenKind::EnRoute ? Json::object() : Airport<Json>(image, walked, kind);
    phase["weather"] =
        WeatherOf<Json>(ReadWeather(image, EnvironmentBlockPos(walked.Positions.EnvAreaPos, kind)));
    return phase;
}

template <typename Json>
Json Exported(const FileImageBytes& image, const DirectoryEntry& entry) {
    const WalkedRecord walked = WalkChosenRecord(image, entry.RecordOffset);
    Json assignment = Head<Json>(image, entry, walked);
    assignment["departure"] = Phase<Json>(image, walked, ScreenKind::Departure);
    assignment["enroute"] = Phase<Json>(image, walked, ScreenKind::EnRoute);
    assignment["destination"] = Phase<Json>(image, walked, ScreenKind::Destination);
    return assignment;
}
} // namespace

std::string ShownText(std::string_view bytes) {
    std::string text = Cp437ToUtf8(bytes);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string DocumentFileName(const std::string& fileName) {
    const auto slash = fileName.rfind('/');
    const std::string_view name = slash == std::string::npos ? std::string_view(fileName)
                                                             : std::string_view(fileName).substr(slash + 1);
    std::string text;
    std::size_t i = 0;
    while (i < name.size()) {
        const auto ch = Utf8CharAt(name, i);
        if (ch)
            text.append(name.substr(i, ch->Length));
        else
            text.append("\xEF\xBF\xBD"); // U+FFFD, the replacement character
        i += ch ? ch->Length : 1;
    }
    return text;
}

nlohmann::json ExportAssignment(const FileImageBytes& image, const DirectoryEntry& entry) {
    return Exported<nlohmann::json>(image, entry);
}

nlohmann::ordered_json ExportAssignmentInOrder(const FileImageBytes& image, const DirectoryEntry& entry) {
    return Exported<nlohmann::ordered_json>(image, entry);
}

nlohmann::json ExportHead(const FileImageBytes& image, const DirectoryEntry& entry,
                          const WalkedRecord& walked) {
    return Head<nlohmann::json>(image, entry, walked);
}

nlohmann::json ExportAirport(const FileImageBytes& image, const WalkedRecord& walked, ScreenKind kind) {
    return Airport<nlohmann::json>(image, walked, kind);
}

nlohmann::json ExportedWeatherValue(const WeatherMember& member, std::uint16_t stored) {
    return Value<nlohmann::json>(stored, member.Kind);
}
