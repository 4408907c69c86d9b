#include "batch/Import.h"

#include "assignment/FieldUnits.h"
#include "assignment/FileSteps.h"
#include "assignment/RecordLayout.h"
#include "assignment/RecordWalk.h"
#include "assignment/Saving.h"
#include "assignment/TypedValues.h"
#include "assignment/Weather.h"
#include "batch/Batch.h"
#include "repair/RecordRepair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace {
using ValueKind = EditKind;

// Whether a date (month, day) is one of the calendar's in any year (February has its 29th), or a time
// (hours, minutes) one of the clock's.
bool OnTheClock(ValueKind kind, const std::array<std::uint8_t, 2>& parts) {
    if (kind == ValueKind::Time) return parts[0] <= 23 && parts[1] <= 59;
    static constexpr std::array<std::uint8_t, 12> Days = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return parts[0] >= 1 && parts[0] <= 12 && parts[1] >= 1 && parts[1] <= Days[parts[0] - 1u];
}

// Where a value stands, as a document names it, made into text only when a message or a clash of two
// values names it: nearly every value of a large change never is. Every name in it is a member table's.
struct FieldPath {
    std::size_t Assignment = 0; // its place among the edits
    const char* Phase = nullptr;
    bool Weather = false;       // inside the phase's weather
    const char* List = nullptr; // "clouds" or "winds", with Layer
    std::size_t Layer = 0;
    const char* Member = nullptr;

    FieldPath With(const char* member) const {
        FieldPath path = *this;
        path.Member = member;
        return path;
    }
    FieldPath InWeather() const {
        FieldPath path = *this;
        path.Weather = true;
        return path;
    }
    FieldPath InList(const char* list, std::size_t layer) const {
        FieldPath path = *this;
        path.List = list;
        path.Layer = layer;
        return path;
    }

    std::string Text() const {
        std::string text = "assignments[" + std::to_string(Assignment) + "]";
        for (const char* name : {Phase, Weather ? WeatherName : nullptr, List})
            if (name) text.append(1, '.').append(name);
        if (List) text.append(1, '[').append(std::to_string(Layer)).append(1, ']');
        if (Member) text.append(1, '.').append(Member);
        return text;
    }
};

std::string Line(const std::string& path, const std::string& why) {
    return path + ": " + why;
}

// A number as given compared with a whole number a field shows, as a document's numbers compare.
bool SameNumber(const EditNumber& given, long long shown) {
    if (given.Whole) return given.Integer && *given.Integer == shown;
    return given.Real == static_cast<double>(shown);
}
bool SameNumber(const EditNumber& given, double shown) {
    if (given.Whole)
        return given.Integer ? static_cast<double>(*given.Integer) == shown : given.Real == shown;
    return given.Real == shown;
}

// What a field shows for the stored value of a weather member of the kind.
long long WholeShown(ValueKind kind, std::uint16_t stored) {
    switch (kind) {
    case ValueKind::Height:
        return ScaledWordInEditor(stored, HeightScale);
    case ValueKind::Direction:
        return ScaledWordInEditor(stored, DirectionScale);
    default:
        return static_cast<std::uint8_t>(stored);
    }
}

// ---- Applying edits ----

struct Write {
    std::uint8_t Value = 0;
    std::size_t Assignment = 0;
    FieldPath Path;
};

// The first value given for each byte of the image.
class Writes {
public:
    // The write of byte p, that one added when it is the first.
    std::pair<Write*, bool> Add(std::int64_t p, const Write& write) {
        std::size_t& at = at_.at(static_cast<std::size_t>(p));
        if (at != 0) return {&writes_[at - 1], false};
        writes_.push_back(write);
        at = writes_.size();
        return {&writes_.back(), true};
    }

private:
    // For each byte of the image, 1 + the index of its write, or 0: none.
    std::vector<std::size_t> at_ = std::vector<std::size_t>(FileImageSize);
    std::deque<Write> writes_; // a deque, so that a write stays where it is while others are added
};

// One assignment of the edits: which entry it names, where its fields lie in the image being changed
// and which bytes it stored.
struct Target {
    std::size_t Number = 0; // its place in the document's list
    DirectoryEntry Entry;
    WalkedRecord Walked;                // in the image being changed
    std::optional<WalkedRecord> Loaded; // as loaded, walked when a value is compared with the export's
    std::vector<std::int64_t> Touched;  // every byte a field of it stored
};

struct Importing {
    const FileImageBytes& Original; // as loaded: what every given value is compared with
    FileImageBytes& Image;          // what the save writes
    const std::vector<DirectoryEntry>& Directory;
    std::string FileName;
    std::vector<std::string> Problems;
    Writes Written;

    void Problem(const std::string& path, const std::string& text) { Problems.push_back(Line(path, text)); }
    void Problem(const FieldPath& path, const std::string& text) { Problem(path.Text(), text); }
    void Said(const std::vector<std::string>& problems) {
        Problems.insert(Problems.end(), problems.begin(), problems.end());
    }

    // Notes the bytes of a field that the edits give: what they stored there, or, for a value left alone,
    // the bytes as loaded. Assignments that share a record may both give a field; they must then agree on
    // its value, whether either changes it or not.
    void Noted(Target& target, std::int64_t from, std::int64_t count, const FieldPath& path, bool stored) {
        for (std::int64_t p = from; p < from + count; ++p) {
            const std::uint8_t value = ReadByte(stored ? Image : Original, p);
            const auto [write, first] = Written.Add(p, Write{value, target.Number, path});
            if (!first && write->Value != value && write->Assignment != target.Number) {
                Problem(path, "gives another value for the bytes that " + write->Path.Text() + " gives");
                return;
            }
            if (stored) target.Touched.push_back(p);
        }
    }

    // The text a date, a time or an altimeter setting is typed as, or nothing after its problem was noted.
    std::optional<std::string> TypedText(const Given<std::string>& given, const FieldPath& path) {
        if (!given.Value) {
            Problem(path, given.Refusal);
            return std::nullopt;
        }
        return CheckedLength(*given.Value, given.Shown, path);
    }
    std::optional<std::string> TypedText(const Given<EditNumber>& given, const FieldPath& path) {
        if (!given.Value) {
            Problem(path, given.Refusal);
            return std::nullopt;
        }
        if (!given.Value->Whole && !std::isfinite(given.Value->Real)) {
            Problem(path, "is not a finite number");
            return std::nullopt;
        }
        return CheckedLength(given.Value->Text, given.Shown, path);
    }
    std::optional<std::string> CheckedLength(const std::string& text, const std::string& shown,
                                             const FieldPath& path) {
        if (text.size() > static_cast<std::size_t>(TypedTextLength)) {
            Problem(path, shown + " has more than the " + std::to_string(TypedTextLength) +
                              " characters a field takes");
            return std::nullopt;
        }
        return text;
    }

    // What a whole number given for a field that takes one reads as when typed (nothing: as no number), or
    // no value after its problem was noted. Typed as a document writes it: its decimal digits, after a '-'
    // when below 0; read back, those digits are the number itself within the line input's range.
    struct WholeNumber {
        std::optional<long long> Read;
    };
    std::optional<WholeNumber> TypedWholeNumber(const Given<EditNumber>& given, ValueKind kind,
                                                const FieldPath& path) {
        if (!given.Value) {
            Problem(path, given.Refusal);
            return std::nullopt;
        }
        const EditNumber& number = *given.Value;
        if (!number.Whole) {
            Problem(path, given.Shown + " is not a whole number");
            return std::nullopt;
        }
        // Longer than the field's line input: no whole number of that length fits any field.
        if (number.Text.size() > static_cast<std::size_t>(TypedTextLength) || !number.Integer) {
            Problem(path, number.Text + " does not fit (" + RangeText(kind) + ")");
            return std::nullopt;
        }
        // Ten digits at most: within the range of a signed value either way.
        return WholeNumber{WholeNumberAsTyped(static_cast<long long>(*number.Integer))};
    }

    // Whether a value given is what the export shows for the field as loaded (shown() makes that value,
    // only when the field is given).
    template <typename Shown>
    static bool Same(const Given<std::string>& given, const Shown& shown) {
        return given.Value && *given.Value == shown();
    }
    template <typename Shown>
    static bool Same(const Given<EditNumber>& given, const Shown& shown) {
        return given.Value && SameNumber(*given.Value, shown());
    }

    // A value given for a field: left alone when it is what the export gives for the bytes as loaded, else
    // judged and stored as typing it would store it.
    template <typename Value, typename ShownValue>
    void Field(Target& target, const std::optional<Given<Value>>& given, const ShownValue& shown,
               const FieldPath& path, ValueKind kind, std::int64_t position) {
        if (!given) return;
        if (Same(*given, shown)) {
            Noted(target, position, StoredBytes(kind), path, false);
            return;
        }
        // A whole number is judged as the number its digits read as; the other values as their text.
        std::optional<WholeNumber> number;
        std::optional<std::string> text;
        if constexpr (std::is_same_v<Value, std::string>) {
            text = TypedText(*given, path);
            if (!text) return;
        } else if (kind == ValueKind::Altimeter) {
            text = TypedText(*given, path);
            if (!text) return;
        } else {
            number = TypedWholeNumber(*given, kind, path);
            if (!number) return;
        }
        const std::string& shownGiven = given->Shown;
        if (kind == ValueKind::Date || kind == ValueKind::Time) {
            // The line input would keep what the two parts take and lose the rest: a value cut short is
            // not the value given.
            const char separator = kind == ValueKind::Date ? '/' : ':';
            if (text->size() > TwoNumbersLength(*text, separator)) {
                Problem(path, shownGiven + " has more than two characters after its '" +
                                  std::string(1, separator) + "'");
                return;
            }
        }

        Verdict verdict = Verdict::DoesNotFit;
        std::array<std::uint8_t, 2> bytes{};
        std::size_t count = 0;
        const auto word = [&](const ::Typed<std::uint16_t>& typed) {
            verdict = typed.Judged;
            if (typed.Store) {
                bytes = {static_cast<std::uint8_t>(*typed.Store & 0xFF),
                         static_cast<std::uint8_t>(*typed.Store >> 8)};
                count = 2;
            }
        };
        switch (kind) {
        case ValueKind::Date:
        case ValueKind::Time: {
            const auto typed = TypedTwoNumbers(*text, kind == ValueKind::Date ? '/' : ':');
            verdict = typed.Judged;
            if (typed.Store) {
                bytes = {(*typed.Store)[0], (*typed.Store)[1]};
                count = 2;
            }
            break;
        }
        case ValueKind::FlightLevel:
            word(TypedScaledWord(number->Read, FlightLevelScale));
            break;
        case ValueKind::Height:
            word(TypedScaledWord(number->Read, HeightScale));
            break;
        case ValueKind::Direction:
            word(TypedScaledWord(number->Read, DirectionScale));
            break;
        case ValueKind::Altimeter:
            word(TypedAltimeter(*text));
            break;
        case ValueKind::Density: // chosen with its picker, never typed (Density)
        case ValueKind::Temperature:
        case ValueKind::Speed: {
            const auto typed = TypedByte(number->Read);
            verdict = typed.Judged;
            if (typed.Store) {
                bytes = {*typed.Store, 0};
                count = 1;
            }
            break;
        }
        default:
            throw std::logic_error("not a typed kind of value");
        }

        switch (verdict) {
        case Verdict::Taken:
            if (kind == ValueKind::Date || kind == ValueKind::Time) {
                // Typing takes any two numbers; edits that change the date or the time must give one of the
                // calendar or the clock, so that a day and a month given the wrong way round are caught.
                // The file's own value still passes, so that every file's export imports.
                const bool same =
                    ReadByte(Original, position) == bytes[0] && ReadByte(Original, position + 1) == bytes[1];
                if (!same && !OnTheClock(kind, bytes)) {
                    Problem(path,
                            shownGiven + (kind == ValueKind::Date
                                              ? " is not a date (month 1 to 12, then a day of it)"
                                              : " is not a time of day (hours 0 to 23, minutes 0 to 59)"));
                    return;
                }
            }
            for (std::size_t i = 0; i < count; ++i)
                WriteByte(Image, position + static_cast<std::int64_t>(i), bytes[i]);
            Noted(target, position, static_cast<std::int64_t>(count), path, true);
            return;
        case Verdict::NotANumber:
            // A whole number given as such reads as no number only when it lies beyond the line input's
            // range.
            if (kind != ValueKind::Date && kind != ValueKind::Time)
                Problem(path, shownGiven + " does not fit (" + RangeText(kind) + ")");
            else
                Problem(path, shownGiven + " does not hold a number on each side of its " +
                                  (kind == ValueKind::Date ? "'/'" : "':'"));
            return;
        case Verdict::DoesNotFit:
            Problem(path, shownGiven + " does not fit (" + RangeText(kind) + ")");
            return;
        case Verdict::NoSeparator:
            Problem(path, shownGiven + " has no " + (kind == ValueKind::Date ? "'/'" : "':'") +
                              " as its second or third character");
            return;
        }
    }

    // A cloud density is chosen with the picker, 0 to 10, and stored as it is.
    void Density(Target& target, const GivenNumber& given, std::uint8_t was, const FieldPath& path,
                 std::int64_t position) {
        if (!given) return;
        if (given->Value && SameNumber(*given->Value, static_cast<long long>(was))) {
            Noted(target, position, 1, path, false);
            return;
        }
        if (!given->Value) {
            Problem(path, given->Refusal);
            return;
        }
        const EditNumber& number = *given->Value;
        if (!number.Whole) {
            Problem(path, given->Shown + " is not a whole number");
            return;
        }
        if (!number.Integer || *number.Integer < 0 || *number.Integer > MaxDensity) {
            Problem(path, given->Shown + " does not fit (" + RangeText(ValueKind::Density) + ")");
            return;
        }
        WriteByte(Image, position, static_cast<std::uint8_t>(*number.Integer));
        Noted(target, position, 1, path, true);
    }

    template <typename Layer, std::size_t Members>
    void Layers(Target& target, const std::optional<LayersEdit<Layer>>& given,
                const std::array<EditMember<Layer, Given<EditNumber>>, Members>& members, std::int32_t block,
                bool clouds, const FieldPath& weather) {
        if (!given) return;
        Said(given->Problems);
        const char* name = clouds ? CloudsName : WindsName;
        // A command's edits are not read from a document, so their lists are held to the block here.
        if (const auto tooMany = TooManyLayers(given->Entries.size(), clouds)) {
            Problem(weather.With(name), *tooMany);
            return;
        }
        for (std::size_t layer = 0; layer < given->Entries.size(); ++layer) {
            const Layer& entry = given->Entries[layer];
            Said(entry.Problems);
            const FieldPath path = weather.InList(name, layer);
            const std::int32_t at = block + (clouds ? CloudLayerOffset(static_cast<std::int32_t>(layer))
                                                    : WindLayerOffset(static_cast<std::int32_t>(layer)));
            for (const auto& member : members) {
                const std::uint16_t was = StoredAt(Original, at + member.Offset, member.Kind);
                if (member.Kind == ValueKind::Density)
                    Density(target, entry.*member.Member, static_cast<std::uint8_t>(was),
                            path.With(member.Name), at + member.Offset);
                else
                    Field(
                        target, entry.*member.Member, [&] { return WholeShown(member.Kind, was); },
                        path.With(member.Name), member.Kind, at + member.Offset);
            }
        }
    }

    void Weather(Target& target, const std::optional<WeatherEdit>& given, ScreenKind kind,
                 const FieldPath& phase) {
        if (!given) return;
        Said(given->Problems);
        const FieldPath path = phase.InWeather();
        // The parts of the record stay where they were: the block lies where it lay as loaded.
        const std::int32_t block = EnvironmentBlockPos(target.Walked.Positions.EnvAreaPos, kind);
        for (const auto& member : WeatherMembers) {
            const std::int32_t at = block + member.Offset;
            const std::uint16_t was = StoredAt(Original, at, member.Kind);
            if (member.Kind == ValueKind::Altimeter)
                Field(
                    target, (*given).*member.Member, [&] { return AltimeterNumber(was); },
                    path.With(member.Name), member.Kind, at);
            else
                Field(
                    target, (*given).*member.Member, [&] { return WholeShown(member.Kind, was); },
                    path.With(member.Name), member.Kind, at);
        }
        Layers(target, given->Clouds, CloudMembers, block, true, path);
        Layers(target, given->Winds, WindMembers, block, false, path);
    }

    // A runway is given by its name among the airport's runways, as the picker shows them.
    void Runway(Target& target, const GivenText& given, const ShownAirport& was, ScreenKind kind,
                const FieldPath& member) {
        if (!given) return;
        RunwayLists& runways = target.Walked.Runways;
        const bool departure = kind == ScreenKind::Departure;
        const std::size_t count =
            departure ? runways.DepartureRunwayList.size() : runways.ArrivalRunwayList.size();
        // The bytes the choice is stored in: the departure's SelectedRunway, the whole arrival table.
        const RecordPositions& at = target.Walked.Positions;
        const std::int64_t from =
            departure ? SelectedDepartureRunwayPos(at.DepartureRunwayTablePos) : at.ArrivalRunwayTablePos;
        const std::int64_t bytes =
            departure ? 1
                      : static_cast<std::int64_t>(ArrivalRunwayEntrySize) * static_cast<std::int64_t>(count);
        const bool same = was.Runway ? given->Value && *given->Value == *was.Runway : given->Null;
        if (same) {
            if (count > 0) Noted(target, from, bytes, member, false);
            return;
        }
        if (count == 0) {
            Problem(member, given->Shown + ": " + was.Airport + " has no runways");
            return;
        }
        if (!given->Value) {
            Problem(member, given->Refusal);
            return;
        }
        const std::string& wanted = *given->Value;
        std::vector<std::uint8_t> matches;
        std::string names;
        const auto consider = [&](const auto& node) {
            const std::string name = FileTextAsUtf8(node.Name);
            names += (names.empty() ? "" : ", ") + name;
            if (name == wanted) matches.push_back(node.Index);
        };
        if (departure)
            for (const DepartureRunwayNode& node : runways.DepartureRunwayList)
                consider(node);
        else
            for (const ArrivalRunwayNode& node : runways.ArrivalRunwayList)
                consider(node);
        if (matches.size() != 1) {
            Problem(member, given->Shown +
                                (matches.empty() ? " is not a runway of " : " names several runways of ") +
                                was.Airport + " (" + names + ")");
            return;
        }
        if (departure)
            StoreDepartureRunway(Image, at.DepartureRunwayTablePos, matches.front());
        else
            StoreArrivalRunway(Image, at.ArrivalRunwayTablePos, runways.ArrivalRunwayList, matches.front());
        Noted(target, from, bytes, member, true);
    }

    const WalkedRecord& Loaded(Target& target) const {
        if (!target.Loaded) target.Loaded = WalkChosenRecord(Original, target.Entry.RecordOffset);
        return *target.Loaded;
    }

    // The runways identify the airport by the names it has, each as often as the file has it, in any
    // order: the destination's order is how the file keeps the runway in use (it stands first), so an
    // export taken before another runway was chosen still names the airport.
    void Runways(const std::optional<Given<std::vector<std::string>>>& given, const ShownAirport& was,
                 const FieldPath& path) {
        if (!given) return;
        if (given->Value && given->Value->size() == was.Runways.size()) {
            std::vector<std::string> mine = *given->Value, held = was.Runways;
            std::sort(mine.begin(), mine.end());
            std::sort(held.begin(), held.end());
            if (mine == held) return;
        }
        Problem(path, given->Shown + " does not match the file's " + QuotedTexts(was.Runways));
    }

    // The airport's members identify it, but for the runway in use, which they choose.
    void AirportMember(Target& target, const PhaseEdit& given, const GivenMember<PhaseEdit>& member,
                       const ShownAirport& was, ScreenKind kind, const FieldPath& phase) {
        const FieldPath path = phase.With(member.Name);
        switch (member.Kind) {
        case ValueKind::Airport:
            if (given.Airport && !(given.Airport->Value && *given.Airport->Value == was.Airport))
                Problem(path, given.Airport->Shown + " does not match the file's " + QuotedText(was.Airport));
            return;
        case ValueKind::Elevation:
            if (given.Elevation &&
                !(given.Elevation->Value && SameNumber(*given.Elevation->Value, was.ElevationFt)))
                Problem(path, given.Elevation->Shown + " does not match the file's " +
                                  std::to_string(was.ElevationFt));
            return;
        case ValueKind::Runways:
            Runways(given.Runways, was, path);
            return;
        case ValueKind::Runway:
            Runway(target, given.Runway, was, kind, path);
            return;
        default:
            throw std::logic_error("not an airport's member");
        }
    }

    void Phase(Target& target, const std::optional<PhaseEdit>& given, const char* name, ScreenKind kind) {
        if (!given) return;
        Said(given->Problems);
        const FieldPath path{target.Number, name};
        // What the export gives for the airport as loaded, made only when one of its members is given.
        if (std::any_of(AirportMembers.begin(), AirportMembers.end(),
                        [&](const auto& member) { return IsGiven(*given, member); })) {
            const ShownAirport was = AirportAsShown(Original, Loaded(target), kind);
            // Those that identify the airport are said first, then the runway chosen among its runways.
            for (const bool choosing : {false, true})
                for (const auto& member : AirportMembers)
                    if ((member.Kind == ValueKind::Runway) == choosing)
                        AirportMember(target, *given, member, was, kind, path);
        }
        Weather(target, given->Weather, kind, path);
    }

    // The offered entry that an assignment of the edits names, or nothing after its problem was noted.
    std::optional<DirectoryEntry> Named(const AssignmentEdit& assignment) {
        const FieldPath path{assignment.Number};
        const GivenNumber& index = assignment.Index;
        const GivenText& name = assignment.Name;
        if (name && !name->Value) {
            Problem(path.With(NameOf(AssignmentMembers, ValueKind::Name)), name->Refusal);
            return std::nullopt;
        }
        if (index) {
            const FieldPath indexPath = path.With(NameOf(AssignmentMembers, ValueKind::Index));
            if (!index->Value || !index->Value->Whole) {
                Problem(indexPath, index->Shown + " is not a whole number");
                return std::nullopt;
            }
            // Directory holds the entries in index order.
            const std::optional<std::int64_t>& number = index->Value->Integer;
            if (number && *number >= 0 && *number < static_cast<std::int64_t>(Directory.size())) {
                const DirectoryEntry& entry = Directory[static_cast<std::size_t>(*number)];
                if (entry.Offered) {
                    if (name && OfferedNamed({entry}, *name->Value).empty()) {
                        Problem(path.With(NameOf(AssignmentMembers, ValueKind::Name)),
                                name->Shown + " does not match the file's " +
                                    QuotedText(FileTextAsUtf8(entry.Name)));
                        return std::nullopt;
                    }
                    return entry;
                }
            }
            Problem(indexPath,
                    index->Shown + " is not the index of an offered assignment of " + TerminalSafe(FileName));
            return std::nullopt;
        }
        if (!name) {
            Problem(path, "gives neither \"index\" nor \"name\"");
            return std::nullopt;
        }
        const std::vector<DirectoryEntry> named = OfferedNamed(Directory, *name->Value);
        if (named.size() == 1) return named.front();
        Problem(path.With(NameOf(AssignmentMembers, ValueKind::Name)),
                name->Shown + (named.empty() ? " names no offered assignment"
                                             : " names " + std::to_string(named.size()) +
                                                   " offered assignments: give the index"));
        return std::nullopt;
    }

    // A typed member before the phases: the date, the time or the flight level.
    void HeadField(Target& target, const AssignmentEdit& assignment,
                   const GivenMember<AssignmentEdit>& member, const FieldPath& path) {
        const std::int32_t position = member.Position(target.Walked.Positions);
        const auto field = [&](auto pointer) {
            using Value = std::remove_cvref_t<decltype(assignment.*pointer)>;
            if constexpr (std::is_same_v<Value, GivenText>) {
                const char separator = member.Kind == ValueKind::Date ? '/' : ':';
                Field(
                    target, assignment.*pointer,
                    [&] {
                        return TwoNumbersText(ReadByte(Original, position), separator,
                                              ReadByte(Original, position + 1));
                    },
                    path, member.Kind, position);
            } else if constexpr (std::is_same_v<Value, GivenNumber>) {
                Field(
                    target, assignment.*pointer,
                    [&] { return static_cast<long long>(ReadWord(Original, position)); }, path, member.Kind,
                    position);
            } else {
                throw std::logic_error("a list of texts is typed nowhere");
            }
        };
        std::visit(field, member.Member);
    }

    // Every change of one assignment, into Image.
    void Assignment(std::vector<Target>& targets, std::map<int, std::size_t>& seen,
                    const AssignmentEdit& assignment) {
        Said(assignment.Problems);
        if (assignment.Shapeless) return;
        const std::size_t number = assignment.Number;
        const FieldPath path{number};
        const auto entry = Named(assignment);
        if (!entry) return;
        if (const auto other = seen.find(entry->Index); other != seen.end()) {
            Problem(path, "is the same assignment as " + FieldPath{other->second}.Text());
            return;
        }
        seen.emplace(entry->Index, number);
        if (const EditableRecord located = LocateEditableRecord(Original, entry->RecordOffset);
            !located.Walked) {
            Problem(path, located.Refusal);
            return;
        }
        // Records may share bytes; the changes before this one must have left its parts where they were.
        if (!SameLayout(entry->RecordOffset)) {
            Problem(path, "the changes before it move the parts of its record");
            return;
        }
        Target target;
        target.Number = number;
        target.Entry = *entry;
        target.Walked = WalkChosenRecord(Image, entry->RecordOffset);
        target.Touched.reserve(64); // the bytes of about three screens' weather: grown once, if at all
        for (const auto& member : AssignmentMembers)
            if (member.Position) HeadField(target, assignment, member, path.With(member.Name));
        for (const PhaseMember& phase : PhaseMembers)
            Phase(target, assignment.*phase.Member, phase.Name, phase.Kind);
        targets.push_back(std::move(target));
    }

    // The edits' file, when given, must be this one.
    void File(const GivenText& file) {
        if (!file) return;
        const std::string name = DocumentFileName(FileName);
        if (!file->Value || UpperCased(*file->Value) != UpperCased(name))
            Problem("file", file->Shown + " does not match the file's " + QuotedText(name));
    }

    std::vector<Target> Edits(const FileEdit& edits) {
        std::vector<Target> targets;
        targets.reserve(edits.Assignments.size());
        Said(edits.Problems);
        File(edits.File);
        std::map<int, std::size_t> seen; // the edits' assignment that named each entry first
        for (const AssignmentEdit& assignment : edits.Assignments)
            Assignment(targets, seen, assignment);
        return targets;
    }

    // The record lies in the image being changed where it lay as loaded (and is sound in both).
    bool SameLayout(std::int32_t offset) const {
        const auto was = LocateRecord(Original, offset);
        const auto now = LocateRecord(Image, offset);
        return was && now && *was == *now;
    }

    bool Changed(const Target& target) const {
        for (const std::int64_t p : target.Touched)
            if (ReadByte(Image, p) != ReadByte(Original, p)) return true;
        return false;
    }
};
} // namespace

namespace {
ImportOutcome Apply(FileImageBytes& image, const std::vector<DirectoryEntry>& directory,
                    const std::string& fileName, const FileEdit& edits, ImportMode mode) {
    const auto original = std::make_unique<FileImageBytes>(image);
    Importing importing{*original, image, directory, fileName, {}, {}};
    std::vector<Target> targets = importing.Edits(edits);

    // The checks run, as before the screens, on every assignment the document changed.
    std::vector<const Target*> changed;
    for (const Target& target : targets)
        if (importing.Changed(target)) changed.push_back(&target);
    ImportOutcome outcome;
    if (importing.Problems.empty()) {
        for (const Target* target : changed) {
            const std::int32_t offset = target->Entry.RecordOffset;
            if (!importing.SameLayout(offset)) {
                importing.Problem(FieldPath{target->Number}, "the changes move the parts of its record");
                continue;
            }
            if (const auto damage = RecordDamage(image, offset)) {
                importing.Problem(FieldPath{target->Number},
                                  "the changes leave its record damaged (" + *damage + ")");
                continue;
            }
            const RecordRepair repair = RepairRecord(image, offset);
            if (repair.Repaired())
                outcome.Repairs.push_back("assignment " + std::to_string(target->Entry.Index) + " (" +
                                          FileTextAsUtf8(target->Entry.Name) +
                                          ") repaired: " + RepairText(repair));
        }
    }
    if (!importing.Problems.empty()) {
        image = *original;
        outcome.Problems = std::move(importing.Problems);
        outcome.Repairs.clear();
        return outcome;
    }
    outcome.ChangedAssignments = changed.size();
    if (!changed.empty() && mode == ImportMode::DryRun)
        outcome.Changes = ExportDifferences(*original, image, directory);
    return outcome;
}

int ImportInto(OfferedFile& opened, const FileEdit& edits, ImportMode mode, std::ostream& out,
               std::ostream& err, FileOps& files, std::optional<SaveNames>* saved) {
    return WithRuntimeErrors(err, [&] {
        OpenedFile& state = *opened.File;
        const ImportOutcome outcome = Apply(state.FileImage, opened.Directory, state.FileName, edits, mode);
        if (!outcome.Problems.empty()) {
            for (const std::string& problem : outcome.Problems)
                err << "envedit: " << problem << '\n';
            return BatchFinding;
        }
        const bool dryRun = mode == ImportMode::DryRun;
        const std::string dryNote = dryRun ? " (dry run)" : "";
        if (outcome.ChangedAssignments == 0) {
            out << "no assignment " << (dryRun ? "would change" : "changed") << "; "
                << TerminalSafe(state.DiskName) << " not saved" << dryNote << '\n';
            return BatchAllWell;
        }
        const std::string count =
            Plural(static_cast<long long>(outcome.ChangedAssignments), "assignment", "assignments");
        if (dryRun) {
            // Thousands of lines for a whole file: put together first, then written at once.
            std::string listing;
            for (const ValueChange& change : outcome.Changes)
                listing.append("assignment ")
                    .append(std::to_string(change.Index))
                    .append(" (")
                    .append(change.Name)
                    .append("): ")
                    .append(change.Path)
                    .append(1, ' ')
                    .append(change.Old)
                    .append(" -> ")
                    .append(change.New)
                    .append(1, '\n');
            out << listing;
            for (const std::string& repair : outcome.Repairs)
                out << repair << '\n';
            TrySave(files, state.DiskName); // so that the dry run ends as the save would
            out << count << " would change, " << outcome.Repairs.size() << " repaired; "
                << TerminalSafe(state.DiskName) << " not saved" << dryNote << '\n';
            return BatchAllWell;
        }
        for (const std::string& repair : outcome.Repairs)
            out << repair << '\n';
        const SaveNames names = SaveFileSteps(files, state.DiskName, state.FileImage, state.LoadedCount);
        if (saved) *saved = names;
        out << count << " changed, " << outcome.Repairs.size() << " repaired; " << TerminalSafe(names.Disk)
            << " saved, previous version in " << TerminalSafe(names.Backup) << '\n';
        return BatchAllWell;
    });
}
} // namespace

std::optional<std::string> TooManyLayers(std::size_t given, bool clouds) {
    const std::size_t layers = clouds ? CloudLayers : WindLayers;
    if (given <= layers) return std::nullopt;
    return "has " + std::to_string(given) + " entries, but there are " + std::to_string(layers) +
           (clouds ? " cloud layers" : " wind layers");
}

ImportOutcome ApplyEdits(FileImageBytes& image, const std::vector<DirectoryEntry>& directory,
                         const std::string& fileName, const FileEdit& edits, ImportMode mode) {
    return Apply(image, directory, fileName, edits, mode);
}

int ImportOpened(OfferedFile& opened, const FileEdit& edits, ImportMode mode, std::ostream& out,
                 std::ostream& err, FileOps& files, std::optional<SaveNames>* saved) {
    return ImportInto(opened, edits, mode, out, err, files, saved);
}

int RunImport(const std::string& fileArg, const FileEdit& edits, std::ostream& out, std::ostream& err,
              FileOps& files, std::optional<SaveNames>* saved, ImportMode mode) {
    // Locked from the load to the end of the save, as the editor does it.
    std::optional<FileLock> lock;
    std::optional<OfferedFile> opened;
    const int status = WithRuntimeErrors(err, [&] {
        opened = OpenOfferedFile(fileArg, err, files, &lock, FileUse::Write);
        return opened ? BatchAllWell : BatchTrouble;
    });
    if (status != BatchAllWell) return status;
    return ImportOpened(*opened, edits, mode, out, err, files, saved);
}
