#include "batch/Export.h"

#include "assignment/FieldUnits.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "system/Cp437.h"

#include <charconv>
#include <stdexcept>
#include <variant>

namespace {
using Json = nlohmann::ordered_json;

Json JsonOf(const ExportValue& value) {
    struct Make {
        Json operator()(std::nullptr_t) const { return nullptr; }
        Json operator()(long long number) const { return number; }
        Json operator()(double real) const { return real; }
        Json operator()(const std::string& text) const { return text; }
        Json operator()(const std::vector<std::string>& texts) const {
            Json list = Json::array();
            for (const std::string& text : texts)
                list.push_back(text);
            return list;
        }
    };
    return std::visit(Make{}, value);
}

template <typename List>
std::vector<std::string> RunwayNames(const List& list) {
    std::vector<std::string> names;
    names.reserve(list.size());
    for (const auto& node : list)
        names.push_back(FileTextAsUtf8(node.Name));
    return names;
}

// The document is built member by member from the leaves, the one statement of its shape and order.
Json Exported(const FileImageBytes& image, const DirectoryEntry& entry) {
    Json assignment = Json::object();
    // The leaves come object by object, so each object is looked up once, when its first leaf comes: far
    // fewer lookups by name for a file of 255 assignments. A pointer into an object is taken again once a
    // member was added beside it.
    const char* phaseName = nullptr;
    const char* listName = nullptr;
    Json* phase = nullptr;
    Json* weather = nullptr;
    Json* layers = nullptr;
    for (const ExportLeaf& leaf : ExportLeaves(image, entry)) {
        Json* parent = &assignment;
        if (leaf.Phase) {
            if (leaf.Phase != phaseName) {
                phaseName = leaf.Phase;
                phase = &assignment[leaf.Phase];
                weather = layers = nullptr;
                listName = nullptr;
            }
            parent = phase;
        }
        if (leaf.Weather) {
            if (!weather) weather = &(*phase)[WeatherName];
            parent = weather;
        }
        if (leaf.List) {
            if (leaf.List != listName) {
                listName = leaf.List;
                layers = &(*weather)[leaf.List]; // null at its first layer, an array once one is added
            }
            if (layers->size() == leaf.Layer) layers->emplace_back(Json::object());
            parent = &(*layers)[leaf.Layer];
        }
        (*parent)[leaf.Member] = JsonOf(ValueOf(leaf));
    }
    return assignment;
}
} // namespace

// The altimeter's two-decimal text as a number: the nearest double, which prints as those decimals again.
double AltimeterNumber(std::uint16_t word) {
    // The number is read back from the shown text instead of being worked out from the word, so
    // the export and the text cannot round differently.
    const std::string text = AltimeterText(word);
    // from_chars does not skip leading blanks, so the padding is stepped over first: " 29.92" is
    // read from its '2'.
    const std::size_t first = text.find_first_not_of(' ');
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    // The number must use up the whole text; a leftover character means that the text has another
    // form than this code expects.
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
    // Only the part after the last slash is kept, so "dir/a" gives "a" and a name without a slash
    // stays whole.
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
        // A byte that starts no valid character is passed alone, so two such bytes give two
        // replacement characters.
        i += ch ? ch->Length : 1;
    }
    return text;
}

nlohmann::ordered_json ExportAssignmentInOrder(const FileImageBytes& image, const DirectoryEntry& entry) {
    return Exported(image, entry);
}
