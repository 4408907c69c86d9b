#include "batch/Export.h"

#include "assignment/FieldUnits.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "system/Cp437.h"

#include <charconv>
#include <stdexcept>

namespace {
// A weather member's value as its field shows it.
template <typename Json>
Json Value(std::uint16_t stored, EditKind kind) {
    switch (kind) {
    case EditKind::Altimeter:
        return AltimeterNumber(stored);
    case EditKind::Height:
        return ScaledWordInEditor(stored, HeightScale);
    case EditKind::Direction:
        return ScaledWordInEditor(stored, DirectionScale);
    case EditKind::Temperature:
    case EditKind::Density:
    case EditKind::Speed:
        return static_cast<std::uint8_t>(stored);
    default:
        throw std::logic_error("not a kind of weather value");
    }
}

// The members of the block at `block` in the export's order, the member tables' own, each told to
// visit(list, layer, name, kind, stored): list is CloudsName or WindsName for a layer's member, nullptr
// before the layers. The one statement of that order, for the JSON and for the leaves alike.
template <typename Visit>
void VisitWeather(const FileImageBytes& image, std::int32_t block, Visit&& visit) {
    const auto stored = [&](std::int32_t position, EditKind kind) -> std::uint16_t {
        return StoredBytes(kind) == 1 ? ReadByte(image, position) : ReadWord(image, position);
    };
    for (const auto& member : WeatherMembers)
        visit(nullptr, 0, member.Name, member.Kind, stored(block + member.Offset, member.Kind));
    for (std::int32_t layer = 0; layer < CloudLayers; ++layer)
        for (const auto& member : CloudMembers)
            visit(CloudsName, static_cast<std::size_t>(layer), member.Name, member.Kind,
                  stored(block + CloudLayerOffset(layer) + member.Offset, member.Kind));
    for (std::int32_t layer = 0; layer < WindLayers; ++layer)
        for (const auto& member : WindMembers)
            visit(WindsName, static_cast<std::size_t>(layer), member.Name, member.Kind,
                  stored(block + WindLayerOffset(layer) + member.Offset, member.Kind));
}

// The documents are built member by member: far fewer copies than from initializer lists, which matters
// for a file of 255 assignments.
template <typename Json>
Json WeatherOf(const FileImageBytes& image, std::int32_t block) {
    Json weather;
    VisitWeather(
        image, block,
        [&](const char* list, std::size_t layer, const char* name, EditKind kind, std::uint16_t value) {
            if (!list) {
                weather[name] = Value<Json>(value, kind);
                return;
            }
            Json& layers = weather[list]; // null at its first layer, an array once one is added
            if (layers.size() == layer) layers.emplace_back(Json::object());
            layers[layer][name] = Value<Json>(value, kind);
        });
    return weather;
}

template <typename List>
std::vector<std::string> RunwayNames(const List& list) {
    std::vector<std::string> names;
    names.reserve(list.size());
    for (const auto& node : list)
        names.push_back(FileTextAsUtf8(node.Name));
    return names;
}

// The members before the phases, each told to visit(name, value) in the export's order; as with the
// weather, one statement of them for the JSON and for the leaves.
template <typename Json, typename Visit>
void VisitHead(const FileImageBytes& image, const DirectoryEntry& entry, const WalkedRecord& walked,
               Visit&& visit) {
    const std::int32_t area = walked.Positions.EnvAreaPos;
    const auto twoNumbers = [&](std::int32_t position, char separator) {
        return TwoNumbersText(ReadByte(image, position), separator, ReadByte(image, position + 1));
    };
    visit("index", Json(entry.Index));
    visit("name", Json(FileTextAsUtf8(entry.Name)));
    visit("date", Json(twoNumbers(EnvDatePos(area), '/')));
    visit("time", Json(twoNumbers(EnvTimePos(area), ':')));
    visit("flight_level", Json(ReadWord(image, walked.Positions.FlightLevelPos)));
}

template <typename Json>
Json Head(const FileImageBytes& image, const DirectoryEntry& entry, const WalkedRecord& walked) {
    Json head;
    VisitHead<Json>(image, entry, walked,
                    [&](const char* name, Json value) { head[name] = std::move(value); });
    return head;
}

// An airport's members: for the departure and the destination, not the en-route phase.
template <typename Json, typename Visit>
void VisitAirport(const FileImageBytes& image, const WalkedRecord& walked, ScreenKind kind, Visit&& visit) {
    const ShownAirport shown = AirportAsShown(image, walked, kind);
    visit("airport", Json(shown.Airport));
    visit("elevation_ft", Json(shown.ElevationFt));
    visit("runway", shown.Runway ? Json(*shown.Runway) : Json(nullptr));
    Json names = Json::array();
    for (const std::string& name : shown.Runways)
        names.push_back(name);
    visit("runways", std::move(names));
}

template <typename Json>
Json Airport(const FileImageBytes& image, const WalkedRecord& walked, ScreenKind kind) {
    Json airport;
    VisitAirport<Json>(image, walked, kind,
                       [&](const char* name, Json value) { airport[name] = std::move(value); });
    return airport;
}

template <typename Json>
Json Phase(const FileImageBytes& image, const WalkedRecord& walked, ScreenKind kind) {
    Json phase = kind == ScreenKind::EnRoute ? Json::object() : Airport<Json>(image, walked, kind);
    phase[WeatherName] = WeatherOf<Json>(image, EnvironmentBlockPos(walked.Positions.EnvAreaPos, kind));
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

double AltimeterNumber(std::uint16_t word) {
    const std::string text = AltimeterText(word);
    const std::size_t first = text.find_first_not_of(' ');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::logic_error("altimeter text is not a number: " + text);
    return value;
}

// The departure runway in use is the node whose Index is SelectedRunway, as the picker finds it: the last
// match, and no name at all when none matches. The destination runway in use is the first entry of its
// table.
ShownAirport AirportAsShown(const FileImageBytes& image, const WalkedRecord& walked, ScreenKind kind) {
    const std::int32_t area = walked.Positions.EnvAreaPos;
    ShownAirport shown;
    if (kind == ScreenKind::Departure) {
        const auto& list = walked.Runways.DepartureRunwayList;
        shown.Airport = FileTextAsUtf8(walked.DepartureId);
        shown.ElevationFt = ReadSignedWord(image, DepartureElevationPos(area));
        if (!list.empty()) {
            const std::uint8_t index =
                ReadByte(image, SelectedDepartureRunwayPos(walked.Positions.DepartureRunwayTablePos));
            shown.Runway = FileTextAsUtf8(RunwayName(list, index, ""));
        }
        shown.Runways = RunwayNames(list);
    } else {
        const auto& list = walked.Runways.ArrivalRunwayList;
        shown.Airport = FileTextAsUtf8(walked.DestinationId);
        shown.ElevationFt = ReadSignedWord(image, DestinationElevationPos(area));
        if (!list.empty()) shown.Runway = FileTextAsUtf8(list.front().Name);
        shown.Runways = RunwayNames(list);
    }
    return shown;
}

std::string FileTextAsUtf8(std::string_view bytes) {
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

nlohmann::ordered_json LeafValue(const ExportLeaf& leaf) {
    return leaf.Weather ? Value<nlohmann::ordered_json>(leaf.Stored, *leaf.Weather) : leaf.Value;
}

std::string LeafPath(const ExportLeaf& leaf) {
    std::string path;
    path.reserve(48); // "destination.weather.clouds[1].density_tenths" in one allocation
    path.append(leaf.Parent);
    if (!path.empty()) path += '.';
    if (leaf.List) path.append(leaf.List).append(1, '[').append(std::to_string(leaf.Layer)).append("].");
    return path.append(leaf.Member);
}

std::vector<ExportLeaf> ExportLeaves(const FileImageBytes& image, const DirectoryEntry& entry) {
    using Json = nlohmann::ordered_json;
    const WalkedRecord walked = WalkChosenRecord(image, entry.RecordOffset);
    std::vector<ExportLeaf> leaves;
    leaves.reserve(96); // the 85 of every assignment, without a copy as they are added
    VisitHead<Json>(image, entry, walked, [&](const char* name, Json value) {
        leaves.push_back({"", nullptr, 0, name, std::nullopt, 0, std::move(value)});
    });
    struct PhaseNames {
        ScreenKind Kind;
        std::string_view Phase, Weather;
    };
    for (const PhaseNames& phase :
         {PhaseNames{ScreenKind::Departure, "departure", "departure.weather"},
          PhaseNames{ScreenKind::EnRoute, "enroute", "enroute.weather"},
          PhaseNames{ScreenKind::Destination, "destination", "destination.weather"}}) {
        if (phase.Kind != ScreenKind::EnRoute)
            VisitAirport<Json>(image, walked, phase.Kind, [&](const char* name, Json value) {
                leaves.push_back({phase.Phase, nullptr, 0, name, std::nullopt, 0, std::move(value)});
            });
        VisitWeather(
            image, EnvironmentBlockPos(walked.Positions.EnvAreaPos, phase.Kind),
            [&](const char* list, std::size_t layer, const char* name, EditKind kind, std::uint16_t value) {
                leaves.push_back({phase.Weather, list, layer, name, kind, value, {}});
            });
    }
    return leaves;
}
