#include "batch/EditCodec.h"

#include "assignment/FileSteps.h"
#include "batch/Batch.h"
#include "batch/Export.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <string_view>
#include <type_traits>
#include <variant>

namespace {
using Json = nlohmann::json;

// ---- Paths and values in messages ----

bool IsIdentifier(std::string_view name) {
    if (name.empty()) return false;
    for (const char ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'))
            return false;
    return true;
}

// A value as the document writes it, in ASCII alone, so that nothing from the document reaches the
// terminal as a control sequence; a long one is cut short. Written out here, not by the library's dump,
// which would write the whole of a large value and follow its nesting by recursion.
std::string QuotedJson(const Json& value) {
    constexpr std::size_t Longest = 60;
    const auto scalar = [](const Json& v) { return v.dump(-1, ' ', true, Json::error_handler_t::replace); };
    struct Open {
        const Json* Container;
        Json::const_iterator Next;
    };
    std::vector<Open> open;
    std::string text;
    const Json* next = &value;
    while (text.size() <= Longest) {
        if (next) {
            if (next->is_structured()) {
                text += next->is_object() ? '{' : '[';
                open.push_back(Open{next, next->cbegin()});
            } else {
                text += scalar(*next);
            }
            next = nullptr;
            continue;
        }
        if (open.empty()) return text;
        Open& top = open.back();
        if (top.Next == top.Container->cend()) {
            text += top.Container->is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (top.Next != top.Container->cbegin()) text += ',';
        if (top.Container->is_object()) text += scalar(Json(top.Next.key())) + ':';
        next = &*top.Next;
        ++top.Next;
    }
    return text.substr(0, Longest) + "...";
}

// A member's name or an element's index added to a path.
void AddMember(std::string& path, std::string_view name) {
    if (!IsIdentifier(name)) {
        path.append(1, '[').append(QuotedJson(Json(std::string(name)))).append(1, ']');
        return;
    }
    if (!path.empty()) path += '.';
    path.append(name);
}

void AddElement(std::string& path, std::size_t index) {
    path.append(1, '[').append(std::to_string(index)).append(1, ']');
}

std::string Member(std::string path, std::string_view name) {
    AddMember(path, name);
    return path;
}

std::string Element(std::string path, std::size_t index) {
    AddElement(path, index);
    return path;
}

// What a value is, for a message: "30 is a number", and for null just "is null".
std::string IsA(const Json& value) {
    if (value.is_null()) return "is null";
    const std::string shown = QuotedJson(value) + " is ";
    if (value.is_number()) return shown + "a number";
    if (value.is_string()) return shown + "a string";
    if (value.is_boolean()) return shown + "a boolean";
    if (value.is_array()) return shown + "an array";
    return shown + "an object";
}

// ---- A JSON document decoded into edits ----

std::string Line(const std::string& path, const std::string& why) {
    return path + ": " + why;
}

const Json* MemberOf(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// Whether a value is an object; when not, its problem is noted.
bool IsObject(const Json& value, const std::string& path, std::vector<std::string>& problems) {
    if (value.is_object()) return true;
    problems.push_back(Line(path, IsA(value) + ", not an object"));
    return false;
}

// Every member of the object that `known` does not take, noted.
template <typename Known>
void UnknownMembers(const Json& object, const std::string& path, const Known& known,
                    std::vector<std::string>& problems) {
    for (const auto& [name, value] : object.items())
        if (!known(name)) problems.push_back(Line(Member(path, name), "unknown member"));
}

// Whether a member table names `name`.
template <typename Members>
bool Names(const Members& members, std::string_view name) {
    return std::any_of(members.begin(), members.end(),
                       [&](const auto& member) { return name == member.Name; });
}

EditNumber NumberOf(const Json& value) {
    EditNumber number;
    number.Whole = value.is_number_integer();
    if (value.is_number_unsigned()) {
        const std::uint64_t whole = value.get<std::uint64_t>();
        if (whole <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            number.Integer = static_cast<std::int64_t>(whole);
    } else if (value.is_number_integer()) {
        number.Integer = value.get<std::int64_t>();
    }
    number.Real = value.get<double>();
    // A number is typed as the document writes it: the shortest text that reads back as it.
    number.Text = value.dump();
    return number;
}

// A member that takes a number; any other value is refused with `refusal` after what it is.
GivenNumber NumberMember(const Json& object, const char* name, const char* refusal = ", not a number") {
    const Json* value = MemberOf(object, name);
    if (!value) return std::nullopt;
    Given<EditNumber> given;
    given.Shown = QuotedJson(*value);
    given.Null = value->is_null();
    if (value->is_number())
        given.Value = NumberOf(*value);
    else
        given.Refusal = IsA(*value) + refusal;
    return given;
}

GivenText TextMember(const Json& object, const char* name, const std::string& refusal) {
    const Json* value = MemberOf(object, name);
    if (!value) return std::nullopt;
    Given<std::string> given;
    given.Shown = QuotedJson(*value);
    given.Null = value->is_null();
    if (value->is_string())
        given.Value = value->get<std::string>();
    else
        given.Refusal = IsA(*value) + refusal;
    return given;
}

GivenTexts TextsMember(const Json& object, const char* name) {
    const Json* value = MemberOf(object, name);
    if (!value) return std::nullopt;
    Given<std::vector<std::string>> given;
    given.Shown = QuotedJson(*value);
    if (value->is_array() &&
        std::all_of(value->begin(), value->end(), [](const Json& entry) { return entry.is_string(); })) {
        std::vector<std::string>& names = given.Value.emplace();
        for (const Json& text : *value)
            names.push_back(text.get<std::string>());
    }
    return given;
}

// What a refusal of a value of the kind says after what the value is.
const char* NotWhatIsTaken(EditKind kind) {
    switch (kind) {
    case EditKind::Name:
        return ", not a string";
    case EditKind::Date:
        return ", not a text such as \"12/24\"";
    case EditKind::Time:
        return ", not a text such as \"14:30\"";
    case EditKind::Runway:
        return ", not a runway's name";
    case EditKind::Airport: // said as not matching the file's
        return "";
    default:
        return ", not a number";
    }
}

// Every member of a table that the object gives.
template <typename Edit, std::size_t Count>
void DecodeMembers(const Json& object, const std::array<GivenMember<Edit>, Count>& members, Edit& given) {
    for (const GivenMember<Edit>& member : members) {
        const auto decode = [&](auto pointer) {
            using Value = std::remove_cvref_t<decltype(given.*pointer)>;
            if constexpr (std::is_same_v<Value, GivenNumber>)
                given.*pointer = NumberMember(object, member.Name, NotWhatIsTaken(member.Kind));
            else if constexpr (std::is_same_v<Value, GivenText>)
                given.*pointer = TextMember(object, member.Name, NotWhatIsTaken(member.Kind));
            else
                given.*pointer = TextsMember(object, member.Name);
        };
        std::visit(decode, member.Member);
    }
}

template <typename Layer, std::size_t Members>
LayersEdit<Layer> LayersFromJson(const Json& list, const std::string& weather,
                                 const std::array<EditMember<Layer, Given<EditNumber>>, Members>& members,
                                 const char* name) {
    LayersEdit<Layer> given;
    const std::string path = Member(weather, name);
    if (!list.is_array()) {
        given.Problems.push_back(Line(path, IsA(list) + ", not an array"));
        return given;
    }
    // Refused before any entry is taken: a long list is not copied.
    if (const auto tooMany = TooManyLayers(list.size(), std::string_view(name) == CloudsName)) {
        given.Problems.push_back(Line(path, *tooMany));
        return given;
    }
    for (std::size_t layer = 0; layer < list.size(); ++layer) {
        const Json& entry = list[layer];
        const std::string at = Element(path, layer);
        Layer& made = given.Entries.emplace_back();
        if (!IsObject(entry, at, made.Problems)) continue;
        UnknownMembers(
            entry, at, [&](std::string_view member) { return Names(members, member); }, made.Problems);
        for (const auto& member : members)
            made.*member.Member = NumberMember(entry, member.Name);
    }
    return given;
}

WeatherEdit WeatherFromJson(const Json& weather, const std::string& phase) {
    WeatherEdit given;
    const std::string path = Member(phase, WeatherName);
    if (!IsObject(weather, path, given.Problems)) return given;
    UnknownMembers(
        weather, path,
        [](std::string_view name) {
            return Names(WeatherMembers, name) || name == CloudsName || name == WindsName;
        },
        given.Problems);
    for (const auto& member : WeatherMembers)
        given.*member.Member = NumberMember(weather, member.Name);
    if (const Json* clouds = MemberOf(weather, CloudsName))
        given.Clouds = LayersFromJson(*clouds, path, CloudMembers, CloudsName);
    if (const Json* winds = MemberOf(weather, WindsName))
        given.Winds = LayersFromJson(*winds, path, WindMembers, WindsName);
    return given;
}

PhaseEdit PhaseFromJson(const Json& phase, const std::string& path, bool enRoute) {
    PhaseEdit given;
    if (!IsObject(phase, path, given.Problems)) return given;
    UnknownMembers(
        phase, path,
        [&](std::string_view name) {
            return name == WeatherName || (!enRoute && Names(AirportMembers, name));
        },
        given.Problems);
    if (!enRoute) DecodeMembers(phase, AirportMembers, given);
    if (const Json* weather = MemberOf(phase, WeatherName)) given.Weather = WeatherFromJson(*weather, path);
    return given;
}

// An assignment of the document that is an object.
AssignmentEdit AssignmentFromJson(const Json& assignment, std::size_t number) {
    AssignmentEdit given;
    given.Number = number;
    const std::string path = Element("assignments", number);
    UnknownMembers(
        assignment, path,
        [](std::string_view name) { return Names(AssignmentMembers, name) || Names(PhaseMembers, name); },
        given.Problems);
    DecodeMembers(assignment, AssignmentMembers, given);
    if (given.Index && !given.Index->Value)
        given.Index->Refusal = given.Index->Shown + " is not a whole number";
    for (const PhaseMember& phase : PhaseMembers)
        if (const Json* value = MemberOf(assignment, phase.Name))
            given.*phase.Member =
                PhaseFromJson(*value, Member(path, phase.Name), phase.Kind == ScreenKind::EnRoute);
    return given;
}

// ---- Edits written as a document ----

template <typename Ordered>
void Put(Ordered& object, const char* name, const GivenNumber& given) {
    if (!given || !given->Value) return;
    const EditNumber& number = *given->Value;
    if (!number.Whole)
        object[name] = number.Real;
    else if (number.Integer)
        object[name] = *number.Integer;
    else // beyond 64 signed bits: its digits say it
        object[name] = Ordered::parse(number.Text);
}

template <typename Ordered>
void Put(Ordered& object, const char* name, const GivenText& given) {
    if (given && given->Value) object[name] = *given->Value;
}

template <typename Ordered>
void Put(Ordered& object, const char* name, const GivenTexts& given) {
    if (given && given->Value) object[name] = *given->Value;
}

// Every member of a table that the edit gives, in the table's order.
template <typename Ordered, typename Edit, std::size_t Count>
void PutMembers(Ordered& object, const std::array<GivenMember<Edit>, Count>& members, const Edit& given) {
    for (const GivenMember<Edit>& member : members)
        std::visit([&](auto pointer) { Put(object, member.Name, given.*pointer); }, member.Member);
}
// ---- Reading a document ----

// The parser reads through this iterator, which counts the bytes it has taken, so that a refusal from
// inside the parse can say where it is.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, std::size_t* taken) : At(at), Taken(taken) {}
    reference operator*() const { return *At; }
    CountingIterator& operator++() {
        ++At;
        ++*Taken;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return At == other.At; }

private:
    const char* At;
    std::size_t* Taken;
};

// "line 3, column 20" for the byte at `offset`, counted as the parser's own reports count.
std::string Place(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the string that ends with the quote at `closing` begins: at the quote before it that no
// backslash escapes.
std::size_t OpeningQuote(std::string_view text, std::size_t closing) {
    for (std::size_t at = closing; at-- > 0;) {
        if (text[at] != '"') continue;
        std::size_t backslashes = 0;
        while (backslashes < at && text[at - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0) return at;
    }
    return closing;
}

// A library's report, fit for a terminal and a line: it may quote what it last read, of any length.
std::string PlainReport(const std::string& what) {
    std::string text = what;
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    if (const auto end = text.find("] "); text.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
        text.erase(0, end + 2);
    constexpr std::size_t Longest = 200;
    if (text.size() > Longest) text = text.substr(0, Longest) + "...";
    for (char& ch : text)
        if (ch < ' ' || ch > '~') ch = '?';
    return text;
}

// Why a document is refused while it is read.
struct Unreadable {
    std::string Why;
};

// An array or object being read, with what a refusal inside it must name.
struct OpenValue {
    bool Object = false;
    std::string Path;
    std::set<std::string> Members; // an object's members so far
    std::string Member;            // the member being read
    std::size_t Elements = 0;      // an array's elements so far
};
} // namespace

std::optional<nlohmann::json> ReadDocument(std::string_view text, const std::string& source,
                                           std::ostream& err) {
    const auto refuse = [&](const std::string& why) {
        err << "envedit: " << source << ' ' << why << '\n';
        return std::nullopt;
    };
    // The parser takes a NUL for the end of the text, and would take what comes before it for the whole.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return refuse("is not JSON: a NUL byte at " + Place(text, nul));

    std::size_t taken = 0;
    std::vector<OpenValue> open;
    const auto elementEnded = [&] {
        if (!open.empty() && !open.back().Object) ++open.back().Elements;
    };
    // The parser tells of each value as it reads it, before the value takes its place: nothing deeper than
    // the limit is ever built, and a member given twice is caught before the second replaces the first.
    const Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start: {
            if (open.size() >= MaxDocumentDepth)
                throw Unreadable{"is nested deeper than " + std::to_string(MaxDocumentDepth) + " levels at " +
                                 Place(text, taken - 1)};
            std::string path;
            if (!open.empty())
                path = open.back().Object ? Member(open.back().Path, open.back().Member)
                                          : Element(open.back().Path, open.back().Elements);
            open.push_back(OpenValue{event == Json::parse_event_t::object_start, std::move(path), {}, {}, 0});
            break;
        }
        case Json::parse_event_t::key: {
            OpenValue& object = open.back();
            object.Member = parsed.get<std::string>();
            if (!object.Members.insert(object.Member).second)
                throw Unreadable{"gives " + Member(object.Path, object.Member) + " twice, again at " +
                                 Place(text, OpeningQuote(text, taken - 1))};
            break;
        }
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            open.pop_back();
            elementEnded();
            break;
        case Json::parse_event_t::value:
            elementEnded();
            break;
        }
        return true;
    };
    try {
        return Json::parse(CountingIterator(text.data(), &taken),
                           CountingIterator(text.data() + text.size(), &taken), watch);
    } catch (const Unreadable& unreadable) {
        return refuse(unreadable.Why);
    } catch (const Json::out_of_range& error) {
        // The one such refusal of the parser, a number beyond a double's range, names the number but not
        // its place: it ends at most where the parser stopped.
        const std::string what = error.what();
        const std::size_t first = what.find('\''), last = what.rfind('\'');
        if (first == std::string::npos || last <= first) return refuse("is not JSON: " + PlainReport(what));
        const std::string number = what.substr(first + 1, last - first - 1);
        const std::size_t at = text.rfind(number, taken);
        return refuse("holds a number beyond the range of a double at " +
                      Place(text, at == std::string_view::npos ? taken : at) + ": " + PlainReport(number));
    } catch (const Json::exception& error) {
        return refuse("is not JSON: " + PlainReport(error.what()));
    }
}

FileEdit DecodeDocument(const nlohmann::json& document) {
    FileEdit edit;
    if (!document.is_object()) {
        edit.Problems.push_back("the document: " + IsA(document) + ", not an object");
        return edit;
    }
    UnknownMembers(
        document, std::string(),
        [](std::string_view name) { return name == "file" || name == "assignments"; }, edit.Problems);
    edit.File = TextMember(document, "file", "");
    const Json* assignments = MemberOf(document, "assignments");
    if (!assignments) return edit;
    if (!assignments->is_array()) {
        // Said after the file is matched, as the place of the assignments.
        AssignmentEdit& shapeless = edit.Assignments.emplace_back();
        shapeless.Shapeless = true;
        shapeless.Problems.push_back(Line("assignments", IsA(*assignments) + ", not an array"));
        return edit;
    }
    edit.Assignments.reserve(assignments->size());
    for (std::size_t number = 0; number < assignments->size(); ++number) {
        const Json& assignment = (*assignments)[number];
        if (assignment.is_object()) {
            edit.Assignments.push_back(AssignmentFromJson(assignment, number));
            continue;
        }
        AssignmentEdit& shapeless = edit.Assignments.emplace_back();
        shapeless.Number = number;
        shapeless.Shapeless = true;
        IsObject(assignment, Element("assignments", number), shapeless.Problems);
    }
    return edit;
}

namespace {
template <typename Value>
Given<EditNumber> NumberGiven(Value value) {
    const Json number(value);
    Given<EditNumber> given;
    given.Shown = QuotedJson(number);
    given.Value = NumberOf(number);
    return given;
}
} // namespace

Given<EditNumber> GivenNumberOf(long long value) {
    return NumberGiven(value);
}

Given<EditNumber> GivenNumberOf(double value) {
    return NumberGiven(value);
}

Given<std::string> GivenTextOf(const std::string& text) {
    Given<std::string> given;
    given.Shown = QuotedJson(Json(text));
    given.Value = text;
    return given;
}

std::string QuotedText(const std::string& text) {
    return QuotedJson(Json(text));
}

std::string QuotedTexts(const std::vector<std::string>& texts) {
    return QuotedJson(Json(texts));
}

nlohmann::ordered_json WeatherEditAsJson(const WeatherEdit& weather) {
    // Made as a sorted object, so that a weather object's and a layer's members come in the order of
    // their names.
    const auto layers = [](const auto& given, const auto& members) {
        Json list = Json::array();
        for (const auto& layer : given.Entries) {
            Json& entry = list.emplace_back(Json::object());
            for (const auto& member : members)
                Put(entry, member.Name, layer.*member.Member);
        }
        return list;
    };
    Json values = Json::object();
    for (const auto& member : WeatherMembers)
        Put(values, member.Name, weather.*member.Member);
    if (weather.Clouds) values[CloudsName] = layers(*weather.Clouds, CloudMembers);
    if (weather.Winds) values[WindsName] = layers(*weather.Winds, WindMembers);
    return nlohmann::ordered_json(values);
}

nlohmann::ordered_json EditsAsJson(const FileEdit& edit) {
    using Ordered = nlohmann::ordered_json;
    Ordered assignments = Ordered::array();
    for (const AssignmentEdit& assignment : edit.Assignments) {
        Ordered& given = assignments.emplace_back(Ordered::object());
        PutMembers(given, AssignmentMembers, assignment);
        for (const PhaseMember& member : PhaseMembers) {
            const std::optional<PhaseEdit>& phase = assignment.*member.Member;
            if (!phase) continue;
            Ordered& written = given[member.Name] = Ordered::object();
            if (phase->Weather) written[WeatherName] = WeatherEditAsJson(*phase->Weather);
            PutMembers(written, AirportMembers, *phase);
        }
    }
    Ordered written = Ordered::object();
    Put(written, "file", edit.File);
    written["assignments"] = std::move(assignments);
    return written;
}

int RunImportText(const std::string& fileArg, std::string_view text, const std::string& source,
                  std::ostream& out, std::ostream& err, FileOps& files, std::optional<SaveNames>* saved,
                  ImportMode mode) {
    const auto document = ReadDocument(text, source, err);
    if (!document) return BatchTrouble;
    return RunImport(fileArg, *document, out, err, files, saved, mode);
}

int RunImport(const std::string& fileArg, const nlohmann::json& document, std::ostream& out,
              std::ostream& err, FileOps& files, std::optional<SaveNames>* saved, ImportMode mode) {
    return RunImport(fileArg, DecodeDocument(document), out, err, files, saved, mode);
}
