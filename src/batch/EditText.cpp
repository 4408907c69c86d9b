/*
 * Turns the stored bytes of an assignment into a flat list of leaves, a leaf into its JSON text,
 * and two such lists into the changes a dry run prints. ExportLeaves walks the record and keeps
 * weather values raw; ValueOf makes the shown value from the raw one, and DocumentText writes it.
 * ExportDifferences picks the records that a changed byte touches, then pairs the leaves of both
 * images by position, which works because the same member tables produce both lists in the same
 * order. The images are only read, and a kind that a helper does not handle ends in
 * std::logic_error.
 */
#include "batch/EditText.h"

#include "assignment/FieldUnits.h"
#include "assignment/FileSteps.h"
#include "repair/RecordRepair.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace {
std::string QuotedDocumentText(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (const char ch : text) {
        switch (ch) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\f':
            quoted += "\\f";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (const auto byte = static_cast<unsigned char>(ch); byte < 0x20) {
                static constexpr char Hex[] = "0123456789abcdef";
                quoted.append("\\u00").append(1, Hex[byte >> 4]).append(1, Hex[byte & 0xF]);
            } else {
                quoted += ch;
            }
        }
    }
    quoted += '"';
    return quoted;
}

// Without a precision, std::to_chars gives the shortest digits that read back as the same double:
// 29.92 stays "29.92", while 30.0 comes out as "30" and gets its ".0" below, so that it still
// reads as a real number.
std::string RealText(double value) {
    std::array<char, 64> digits{};
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    // Fixed notation writes every digit before the point, so a value such as 1e100 needs more than
    // the 64 characters and ends here.
    if (error != std::errc()) throw std::logic_error("a real number of the export does not fit its text");
    std::string text(digits.data(), end);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

ExportValue WeatherValue(std::uint16_t stored, EditKind kind) {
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
        return static_cast<long long>(static_cast<std::uint8_t>(stored));
    default:
        throw std::logic_error("not a kind of weather value");
    }
}

// A member before the phases as the export gives it.
ExportValue HeadValue(const FileImageBytes& image, const DirectoryEntry& entry, const WalkedRecord& walked,
                      const GivenMember<AssignmentEdit>& member) {
    switch (member.Kind) {
    case EditKind::Index:
        return static_cast<long long>(entry.Index);
    case EditKind::Name:
        return FileTextAsUtf8(entry.Name);
    case EditKind::Date:
    case EditKind::Time: {
        // Two neighbouring bytes: the month, then the day, or the hours, then the minutes.
        const std::int32_t at = member.Position(walked.Positions);
        return TwoNumbersText(ReadByte(image, at), member.Kind == EditKind::Date ? '/' : ':',
                              ReadByte(image, at + 1));
    }
    case EditKind::FlightLevel:
        return static_cast<long long>(ReadWord(image, member.Position(walked.Positions)));
    default:
        throw std::logic_error("not a member before the phases");
    }
}

ExportValue AirportValue(const ShownAirport& shown, EditKind kind) {
    switch (kind) {
    case EditKind::Airport:
        return shown.Airport;
    case EditKind::Elevation:
        return shown.ElevationFt;
    case EditKind::Runway:
        // Both branches are made ExportValue because a text and a null have no common type for the
        // conditional.
        return shown.Runway ? ExportValue(*shown.Runway) : ExportValue(nullptr);
    case EditKind::Runways:
        return shown.Runways;
    default:
        throw std::logic_error("not an airport's member");
    }
}
} // namespace

// A one-byte value is widened with a zero high byte, so two stored values of one kind compare as
// plain numbers.
std::uint16_t StoredAt(const FileImageBytes& image, std::int64_t position, EditKind kind) {
    return StoredBytes(kind) == 1 ? ReadByte(image, position) : ReadWord(image, position);
}

std::string DocumentText(const ExportValue& value) {
    struct Writer {
        std::string operator()(std::nullptr_t) const { return "null"; }
        std::string operator()(long long number) const { return std::to_string(number); }
        std::string operator()(double real) const { return RealText(real); }
        std::string operator()(const std::string& text) const { return QuotedDocumentText(text); }
        std::string operator()(const std::vector<std::string>& texts) const {
            // The opening bracket makes the size 1, so a larger size means an item was already
            // written and a comma is due. Even an empty text adds its two quotes. No texts give
            // [], and 09 and 27 give ["09","27"].
            std::string list = "[";
            for (const std::string& text : texts)
                list.append(list.size() > 1 ? "," : "").append(QuotedDocumentText(text));
            return list + "]";
        }
    };
    return std::visit(Writer{}, value);
}

// Weather decides which field counts: a weather leaf has its Value left null, and any other leaf
// has Stored at 0.
ExportValue ValueOf(const ExportLeaf& leaf) {
    return leaf.Weather ? WeatherValue(leaf.Stored, *leaf.Weather) : leaf.Value;
}

std::string LeafPath(const ExportLeaf& leaf) {
    std::string path;
    path.reserve(48); // "destination.weather.clouds[1].density_tenths" in one allocation
    if (leaf.Phase) path.append(leaf.Phase).append(1, '.');
    if (leaf.Weather) path.append(WeatherName).append(1, '.');
    if (leaf.List) path.append(leaf.List).append(1, '[').append(std::to_string(leaf.Layer)).append("].");
    return path.append(leaf.Member);
}

// The order is a contract with the export, which opens each object when its first leaf comes and
// appends a layer when its number equals the layers so far. Keep the leaves of one phase, and of
// one list, together, and the layers ascending from 0. The record must be sound, since it is
// walked without a check here.
std::vector<ExportLeaf> ExportLeaves(const FileImageBytes& image, const DirectoryEntry& entry) {
    const WalkedRecord walked = WalkChosenRecord(image, entry.RecordOffset);
    std::vector<ExportLeaf> leaves;
    leaves.reserve(96); // the 85 of every assignment, without a copy as they are added
    for (const auto& member : AssignmentMembers)
        leaves.push_back(
            {nullptr, nullptr, 0, member.Name, std::nullopt, 0, HeadValue(image, entry, walked, member)});
    for (const PhaseMember& phase : PhaseMembers) {
        // A phase without an airport, such as the enroute one, contributes its weather alone.
        if (HasAirport(phase.Kind)) {
            const ShownAirport shown = AirportAsShown(image, walked, phase.Kind);
            for (const auto& member : AirportMembers)
                leaves.push_back(
                    {phase.Name, nullptr, 0, member.Name, std::nullopt, 0, AirportValue(shown, member.Kind)});
        }
        const std::int32_t block = EnvironmentBlockPos(walked.Positions.EnvAreaPos, phase.Kind);
        // Setting the member's kind is what marks the leaf as weather for ValueOf and Differences;
        // the trailing empty value is never shown.
        const auto weather = [&](const char* list, std::size_t layer, const auto& member, std::int32_t at) {
            leaves.push_back(
                {phase.Name, list, layer, member.Name, member.Kind, StoredAt(image, at, member.Kind), {}});
        };
        for (const auto& member : WeatherMembers)
            weather(nullptr, 0, member, block + member.Offset);
        for (std::int32_t layer = 0; layer < CloudLayers; ++layer)
            for (const auto& member : CloudMembers)
                weather(CloudsName, static_cast<std::size_t>(layer), member,
                        block + CloudLayerOffset(layer) + member.Offset);
        for (std::int32_t layer = 0; layer < WindLayers; ++layer)
            for (const auto& member : WindMembers)
                weather(WindsName, static_cast<std::size_t>(layer), member,
                        block + WindLayerOffset(layer) + member.Offset);
    }
    return leaves;
}

namespace {
// Every value that differs between two exports of one assignment (ExportLeaves), in their order. A list
// of runway names of the same length in both is compared name by name; a weather value stored alike in
// both is the same without being made.
void Differences(const std::vector<ExportLeaf>& was, const std::vector<ExportLeaf>& now,
                 const DirectoryEntry& entry, std::vector<ValueChange>& changes) {
    // Converted at the first change and reused for the later ones, so a record whose shown values
    // all agree costs no conversion.
    std::string name;
    const auto change = [&](std::string path, const std::string& old, const std::string& changed) {
        if (name.empty()) name = FileTextAsUtf8(entry.Name);
        changes.push_back(ValueChange{entry.Index, name, std::move(path), old, changed});
    };
    const auto compare = [&](const ExportLeaf& leaf, const ExportValue& old, const ExportValue& changed) {
        const auto* oldNames = std::get_if<std::vector<std::string>>(&old);
        const auto* newNames = std::get_if<std::vector<std::string>>(&changed);
        // Runways 09, 27 that become 27, 09 give two changes, at runways[0] and runways[1]. Lists
        // of different lengths fall to the branch below and are reported as one change with both
        // lists whole.
        if (oldNames && newNames && oldNames->size() == newNames->size()) {
            for (std::size_t k = 0; k < oldNames->size(); ++k)
                if ((*oldNames)[k] != (*newNames)[k])
                    change(LeafPath(leaf) + "[" + std::to_string(k) + "]", DocumentText((*oldNames)[k]),
                           DocumentText((*newNames)[k]));
        } else if (old != changed) {
            change(LeafPath(leaf), DocumentText(old), DocumentText(changed));
        }
    };
    // Leaf i must mean the same member in both lists, as only the path of the old one is written.
    for (std::size_t i = 0; i < was.size() && i < now.size(); ++i) {
        if (!was[i].Weather || !now[i].Weather)
            compare(was[i], was[i].Value, now[i].Value);
        else if (was[i].Stored != now[i].Stored)
            compare(was[i], ValueOf(was[i]), ValueOf(now[i]));
    }
}
} // namespace

std::vector<ValueChange> ExportDifferences(const FileImageBytes& was, const FileImageBytes& now,
                                           const std::vector<DirectoryEntry>& directory) {
    // Filled in ascending order, which the binary search below needs.
    std::vector<std::int64_t> changed;
    for (std::size_t p = 0; p < was.size(); ++p)
        if (was[p] != now[p]) changed.push_back(static_cast<std::int64_t>(p));
    std::vector<ValueChange> changes;
    if (changed.empty()) return changes;
    for (const DirectoryEntry& entry : directory) {
        // Both images must hold a sound record, because the leaves of both are walked.
        if (!entry.Offered || RecordDamage(was, entry.RecordOffset) || RecordDamage(now, entry.RecordOffset))
            continue;
        // Has to follow the damage check, since the layout is used without a test of its own.
        const auto layout = LocateRecord(was, entry.RecordOffset);
        // Finds the first changed byte at or after the record's start; the record is skipped when
        // that byte lies at or past its end. For a record from 200 up to 400, changes at 120 and
        // 450 find 450 and skip it, while a further change at 250 is found first and has the
        // record compared.
        const auto first = std::lower_bound(changed.begin(), changed.end(), layout->RecordStart);
        if (first == changed.end() || *first >= layout->End()) continue;
        Differences(ExportLeaves(was, entry), ExportLeaves(now, entry), entry, changes);
    }
    return changes;
}
