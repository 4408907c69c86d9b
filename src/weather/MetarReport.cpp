#include "weather/MetarReport.h"

#include "system/Rounding.h"
#include "weather/ReportGroups.h"
#include "weather/TextPieces.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {
// ---------------------------------------------------------------------------------------------------
// The pattern language of the report's groups
//
// A pattern names every character of a group: a lowercase letter is a digit, collected under that letter
// (the speed digits of "dddffKT" under f); '@' is a letter A-Z and '#' a letter or a digit; anything else
// stands for itself, a space between two tokens of a group that spans tokens. "[x]" makes x optional and
// "(x|y)" chooses one of x and y. Patterns have no repetition, so each expands into a short list of plain
// forms, and a group matches a form exactly, character for character.

// The digits under each letter, as a number and a count. No group has more than a few digits under one
// letter, so the number cannot overflow.
struct Captures {
    std::array<int, 26> Values{};
    std::array<unsigned char, 26> Counts{};
    bool Has(char letter) const { return Counts[Index(letter)] != 0; }
    int Of(char letter) const { return Values[Index(letter)]; }
    static std::size_t Index(char letter) { return static_cast<std::size_t>(letter - 'a'); }
};

bool IsClass(char ch) {
    return ch >= 'a' && ch <= 'z';
}

// Every plain form of the sequence from pos up to the next ']', ')' or '|' at this depth (not consumed).
std::vector<std::string> ExpandSequence(std::string_view pattern, std::size_t& pos) {
    std::vector<std::string> forms(1);
    while (pos < pattern.size() && pattern[pos] != ']' && pattern[pos] != ')' && pattern[pos] != '|') {
        std::vector<std::string> item;
        if (pattern[pos] == '[') {
            ++pos;
            item = ExpandSequence(pattern, pos);
            if (pos >= pattern.size() || pattern[pos] != ']')
                throw std::logic_error("unclosed [ in a pattern");
            ++pos;
            item.emplace_back();
        } else if (pattern[pos] == '(') {
            ++pos;
            for (;;) {
                const std::vector<std::string> choice = ExpandSequence(pattern, pos);
                item.insert(item.end(), choice.begin(), choice.end());
                if (pos < pattern.size() && pattern[pos] == '|') {
                    ++pos;
                    continue;
                }
                if (pos >= pattern.size() || pattern[pos] != ')')
                    throw std::logic_error("unclosed ( in a pattern");
                ++pos;
                break;
            }
        } else {
            // The characters that stand for themselves up to the next bracket or bar, as one piece.
            const std::size_t end = std::min(pattern.find_first_of("[]()|", pos), pattern.size());
            item.emplace_back(pattern.substr(pos, end - pos));
            pos = end;
        }
        std::vector<std::string> joined;
        for (const std::string& head : forms)
            for (const std::string& tail : item)
                joined.push_back(head + tail);
        forms = std::move(joined);
    }
    return forms;
}

std::vector<std::string> ExpandPattern(std::string_view pattern) {
    std::size_t pos = 0;
    std::vector<std::string> forms = ExpandSequence(pattern, pos);
    if (pos != pattern.size()) throw std::logic_error("stray ] ) or | in a pattern");
    return forms;
}

// On a match, captures holds the form's digits; otherwise it is left as it was. Most forms tried do not
// match, so the digits are collected only once the whole text is known to match.
bool MatchForm(std::string_view form, std::string_view text, Captures& captures) {
    if (form.size() != text.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const char p = form[i], ch = text[i];
        if (IsClass(p)) {
            if (!IsDigit(ch)) return false;
        } else if (p == '@') {
            if (!IsUpper(ch)) return false;
        } else if (p == '#') {
            if (!IsUpper(ch) && !IsDigit(ch)) return false;
        } else if (p != ch) {
            return false;
        }
    }
    captures = {};
    for (std::size_t i = 0; i < form.size(); ++i)
        if (IsClass(form[i])) {
            const std::size_t letter = Captures::Index(form[i]);
            captures.Values[letter] = 10 * captures.Values[letter] + (text[i] - '0');
            ++captures.Counts[letter];
        }
    return true;
}

// A pattern matched by itself, expanded once.
class Pattern {
public:
    explicit Pattern(std::string_view pattern) : forms_(ExpandPattern(pattern)) {}
    bool Matches(std::string_view text, Captures& captures) const {
        return std::any_of(forms_.begin(), forms_.end(),
                           [&](const std::string& form) { return MatchForm(form, text, captures); });
    }

private:
    std::vector<std::string> forms_;
};

// A group's refusal, the bare reason: a report names itself in front of it, the forecast grammar, which
// reads the same groups, in its own words.
struct Refusal {
    std::string Reason;
};

[[noreturn]] void Refuse(const std::string& reason) {
    throw Refusal{reason};
}

std::string Quoted(std::string_view group) {
    return "\"" + std::string(group) + "\"";
}

// ---------------------------------------------------------------------------------------------------
// Present weather: an intensity or proximity, a descriptor and up to three phenomena.

constexpr std::array<std::string_view, 8> Descriptors{"MI", "PR", "BC", "DR", "BL", "SH", "TS", "FZ"};
constexpr std::array<std::string_view, 22> Phenomena{"DZ", "RA", "SN", "SG", "IC", "PL", "GR", "GS",
                                                     "UP", "BR", "FG", "FU", "VA", "DU", "SA", "HZ",
                                                     "PY", "PO", "SQ", "FC", "SS", "DS"};

// Compared character by character: a call of memcmp for each code would cost more than the comparison.
template <std::size_t N>
bool IsCode(const std::array<std::string_view, N>& codes, std::string_view text) {
    return std::any_of(codes.begin(), codes.end(), [&](std::string_view code) {
        return text.size() == 2 && code[0] == text[0] && code[1] == text[1];
    });
}

// A descriptor alone is a group only for a thunderstorm, or for showers and thunderstorms in the vicinity.
bool IsWeatherCodes(std::string_view codes, bool vicinity) {
    std::string_view descriptor;
    if (codes.size() >= 2 && IsCode(Descriptors, codes.substr(0, 2))) {
        descriptor = codes.substr(0, 2);
        codes.remove_prefix(2);
    }
    if (codes.size() % 2 != 0 || codes.size() > 6) return false;
    for (std::size_t i = 0; i < codes.size(); i += 2)
        if (!IsCode(Phenomena, codes.substr(i, 2))) return false;
    if (!codes.empty()) return true;
    return descriptor == "TS" || (vicinity && descriptor == "SH");
}

// An intensity may stand before a proximity: -VCTSRA is light rain with a thunderstorm nearby.
bool IsPresentWeather(std::string_view group) {
    if (!group.empty() && (group[0] == '-' || group[0] == '+')) group.remove_prefix(1);
    const bool vicinity = group.substr(0, 2) == "VC";
    if (vicinity) group.remove_prefix(2);
    return IsWeatherCodes(group, vicinity);
}

bool IsRecentWeather(std::string_view group) {
    return group.substr(0, 2) == "RE" && IsWeatherCodes(group.substr(2), false);
}

// ---------------------------------------------------------------------------------------------------
// The groups of a report's body

// The order in which groups stand; a group may not stand before one of an earlier stage.
enum class Stage {
    Header,
    Wind,
    WindVariation,
    Visibility,
    RunwayRange,
    Weather,
    Clouds,
    Temperature,
    Pressure,
    Supplementary,
    Trend
};
constexpr std::size_t StageCount = static_cast<std::size_t>(Stage::Trend) + 1;

// The groups' texts view the report's tokens, which outlive the reading.
struct CloudGroup {
    MetarCloud Cloud;
    std::string_view Text;
};

// The report as it is being read.
struct Reading {
    MetarReport Report;
    std::vector<CloudGroup> Clouds;
    std::string_view PressureQ; // the Q group, when an A group may still take its place
    bool PressureFromA = false;
    // A sea-level pressure (QFF) stands in for the altimeter setting only where no A or Q group gives one.
    std::optional<int> SeaLevelHundredths;
    std::string_view SeaLevelGroup;
    std::string_view LastGroup;
    std::size_t IgnoredAfterClouds = 0; // where the layers above the lowest two join the ignored list
};

// Takes the group's values; false when the group cannot stand where it does (a second setting of a kind),
// so that it is not read.
using Handler = bool (*)(Reading&, const Captures&, std::string_view group);

struct GroupKind {
    std::string_view Pattern;                          // or, when empty, Matches
    bool (*Matches)(std::string_view) = nullptr;       // a hand-written matcher of one token
    Stage First = Stage::Header, Last = Stage::Header; // the stages the group takes up
    bool Repeats = false;                              // more than one group of its stage may stand together
    std::string_view Ignored;                          // listed as ignored under this name
    Handler Take = nullptr;
};

bool TakeWind(Reading& reading, const Captures& captures, std::string_view group) {
    MetarWind wind;
    if (captures.Has('d')) {
        wind.DirectionDeg = captures.Of('d');
        if (*wind.DirectionDeg > 360) Refuse(Quoted(group) + " has a wind direction beyond 360");
    }
    long long speed = captures.Of('f');
    const std::string_view unit = group.ends_with("MPS") ? "m/s" : group.ends_with("KMH") ? "km/h" : "kt";
    // A speed beyond what the group can write stands after a P: "P99KT" is more than 99 kt and is taken as
    // the 100 kt it reaches; "P49MPS" is taken as its 49 m/s.
    if (group[3] == 'P') {
        if (unit == "kt") ++speed;
        reading.Report.Approximated.push_back("wind " + std::string(group) + " taken as " +
                                              std::to_string(speed) + " " + std::string(unit));
    }
    // 1 m/s = 3600/1852 kn = 900/463 kn; 1 km/h = 1000/1852 kn = 250/463 kn.
    if (unit == "m/s")
        wind.SpeedKn = static_cast<int>(DivideRoundHalfEven(900 * speed, 463));
    else if (unit == "km/h")
        wind.SpeedKn = static_cast<int>(DivideRoundHalfEven(250 * speed, 463));
    else
        wind.SpeedKn = static_cast<int>(speed);
    reading.Report.Wind = wind;
    // "G//" is a gust the station could not measure.
    if (group.find('G', 3) != std::string_view::npos)
        reading.Report.Ignored.push_back("gusts " + std::string(group));
    return true;
}

void AddLayer(Reading& reading, std::string_view group, int tenths, int height) {
    if (reading.Report.AllClear) Refuse(Quoted(group) + " cannot stand with a clear sky");
    reading.Clouds.push_back({{tenths, height}, group});
}

bool TakeCloudLayer(Reading& reading, const Captures& captures, std::string_view group) {
    const std::string_view amount = group.substr(0, 3);
    const int tenths = amount == "FEW" ? 2 : amount == "SCT" ? 4 : amount == "BKN" ? 7 : 10;
    AddLayer(reading, group, tenths, captures.Of('h'));
    if (group.size() > 6)
        reading.Report.Ignored.push_back("cloud type " + std::string(group.substr(6)) + " of " +
                                         std::string(group));
    return true;
}

bool TakeVerticalVisibility(Reading& reading, const Captures& captures, std::string_view group) {
    AddLayer(reading, group, 10, captures.Of('h'));
    return true;
}

bool TakeClearSky(Reading& reading, const Captures&, std::string_view) {
    reading.Report.AllClear = true;
    return true;
}

bool TakeTemperature(Reading& reading, const Captures& captures, std::string_view group) {
    const int magnitude = captures.Of('t');
    reading.Report.TemperatureC = group[0] == 'M' ? -magnitude : magnitude;
    const std::size_t slash = group.find('/');
    if (captures.Has('e'))
        reading.Report.Ignored.push_back("dew point " + std::string(group.substr(slash + 1)));
    return true;
}

// The setting in inches, exactly as given: an A group, or the inches a Q group adds after a slash.
void SetInches(Reading& reading, int hundredths) {
    if (!reading.PressureQ.empty())
        reading.Report.Ignored.push_back("pressure " + std::string(reading.PressureQ));
    reading.Report.AltimeterHundredths = hundredths;
    reading.PressureFromA = true;
}

// An A group gives the setting exactly and wins over a Q group; a second one of a kind is not read.
bool TakeInches(Reading& reading, const Captures& captures, std::string_view) {
    if (reading.PressureFromA) return false;
    SetInches(reading, captures.Of('p'));
    return true;
}

// 1 hPa = 0.0295300 inHg: hundredths = hPa x 2953 / 1000, in tenths of a hPa where the group has them.
void SetHectopascals(Reading& reading, long long tenthsOfHpa, std::string_view group) {
    reading.PressureQ = group;
    if (reading.PressureFromA) {
        reading.Report.Ignored.push_back("pressure " + std::string(group));
        return;
    }
    reading.Report.AltimeterHundredths = static_cast<int>(DivideRoundHalfEven(tenthsOfHpa * 2953LL, 10000));
}

bool TakeHectopascals(Reading& reading, const Captures& captures, std::string_view group) {
    if (!reading.PressureQ.empty()) return false;
    // The digits under p are the hPa and, after a point, their tenths.
    const bool tenths = group.find('.') != std::string_view::npos;
    SetHectopascals(reading, tenths ? captures.Of('p') : 10LL * captures.Of('p'), group);
    return true;
}

// "Q1012/29.89": both units; the inches are exact.
bool TakeBothUnits(Reading& reading, const Captures& captures, std::string_view group) {
    if (!reading.PressureQ.empty() || reading.PressureFromA) return false;
    reading.PressureQ = group;
    reading.Report.AltimeterHundredths = captures.Of('i');
    reading.PressureFromA = true;
    return true;
}

bool TakeSeaLevelPressure(Reading& reading, const Captures& captures, std::string_view group) {
    if (reading.SeaLevelHundredths) return false;
    reading.SeaLevelHundredths = static_cast<int>(DivideRoundHalfEven(captures.Of('p') * 2953LL, 1000));
    reading.SeaLevelGroup = group;
    return true;
}

// Standing for a value the station did not give: "M", "/", "M/M", "///".
bool IsPlaceholder(std::string_view token) {
    return !token.empty() &&
           std::all_of(token.begin(), token.end(), [](char c) { return c == '/' || c == 'M'; });
}

// One colour state or two (the present's and the next's), each perhaps marked +, perhaps after BLACK.
bool IsColourState(std::string_view token) {
    static constexpr std::array<std::string_view, 8> colours{"BLU",  "WHT", "GRN", "YLO1",
                                                             "YLO2", "YLO", "AMB", "RED"};
    if (token.starts_with("BLACK")) token.remove_prefix(5);
    for (int state = 0; state < 2 && !token.empty(); ++state) {
        const auto colour = std::find_if(colours.begin(), colours.end(),
                                         [&](std::string_view c) { return token.starts_with(c); });
        if (colour == colours.end()) return false;
        token.remove_prefix(colour->size());
        if (token.starts_with('+')) token.remove_prefix(1);
        if (state == 0 && token.empty()) return true;
    }
    return token.empty();
}

} // namespace

bool HasWindOrCloudShape(std::string_view token) {
    if (token.ends_with("KT") || token.ends_with("MPS") || token.ends_with("KMH")) return true;
    for (const std::string_view amount : {"FEW", "SCT", "BKN", "OVC", "VV"})
        if (token.starts_with(amount)) return true;
    return token.size() >= 6 && std::all_of(token.begin(), token.begin() + 3, IsUpper) &&
           std::all_of(token.begin() + 3, token.begin() + 6, IsDigit);
}

namespace {
// The shapes of the groups whose values the file stores, written wrong: a token of one of them that no
// form reads gives a value nobody knows, so the report is refused rather than read without it. Those a
// forecast shares, then the report's own.
bool HasStoredGroupShape(std::string_view token) {
    const auto allOf = [&](std::string_view chars) {
        return token.find_first_not_of(chars) == std::string_view::npos;
    };
    const auto digits = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
    };
    if (HasWindOrCloudShape(token)) return true;
    // Five or six digits as a wind's direction and speed.
    if ((token.size() == 5 || token.size() == 6) && digits(token)) return true;
    // A temperature pair: digits, M or X around a slash.
    if (token.find('/') != std::string_view::npos && allOf("0123456789MX/") &&
        token.find_first_of("0123456789X") != std::string_view::npos)
        return true;
    // An altimeter setting: A or Q and digits.
    return token.size() >= 2 && (token[0] == 'A' || token[0] == 'Q') && IsDigit(token[1]) &&
           token.substr(1).find_first_not_of("0123456789./") == std::string_view::npos;
}

// Every group a report's body may hold, in the order the groups stand. What no value takes is listed as
// ignored under its name.
constexpr auto Kinds = std::to_array<GroupKind>({
    {"(ddd|VRB)(ff|fff|Pff)[G(gg|ggg|Pgg|//)](KT|MPS|KMH)", nullptr, Stage::Wind, Stage::Wind, false, "",
     TakeWind},
    {"(///|ddd|VRB)//(KT|MPS|KMH)", nullptr, Stage::Wind, Stage::Wind, false, "missing wind", nullptr},
    {"/////", nullptr, Stage::Wind, Stage::Wind, false, "missing wind", nullptr},
    // The speed without the direction, taken as a variable wind's.
    {"///(ff|fff)[G(gg|ggg|//)](KT|MPS|KMH)", nullptr, Stage::Wind, Stage::Wind, false,
     "wind without a direction", TakeWind},
    {"(ddd|///)V(eee|///)", nullptr, Stage::WindVariation, Stage::WindVariation, false,
     "variable wind direction", nullptr},
    {"CAVOK", nullptr, Stage::Visibility, Stage::Clouds, false, "visibility", TakeClearSky},
    {"vvvv[(N|NE|E|SE|S|SW|W|NW|NDV)]", nullptr, Stage::Visibility, Stage::Visibility, true, "visibility",
     nullptr},
    {"(M|P)vvvv", nullptr, Stage::Visibility, Stage::Visibility, true, "visibility", nullptr},
    {"////[SM]", nullptr, Stage::Visibility, Stage::Visibility, true, "missing visibility", nullptr},
    {"[(P|M)](v|vv|vvv)SM", nullptr, Stage::Visibility, Stage::Visibility, true, "visibility", nullptr},
    {"[M]v/v[v]SM", nullptr, Stage::Visibility, Stage::Visibility, true, "visibility", nullptr},
    {"(v|vv) v/v[v]SM", nullptr, Stage::Visibility, Stage::Visibility, true, "visibility", nullptr},
    {"Rrr[(L|C|R)]/[(P|M)]vvvv[V[(P|M)]wwww][FT][(U|D|N|/|/U|/D|/N)]", nullptr, Stage::RunwayRange,
     Stage::RunwayRange, true, "runway visual range", nullptr},
    {"Rrr[(L|C|R)]/(U|D|N)", nullptr, Stage::RunwayRange, Stage::RunwayRange, true, "runway visual range",
     nullptr},
    {"Rrr[(L|C|R)]/////[/]", nullptr, Stage::RunwayRange, Stage::RunwayRange, true,
     "missing runway visual range", nullptr},
    {"R//////[/][/]", nullptr, Stage::RunwayRange, Stage::RunwayRange, true, "missing runway visual range",
     nullptr},
    {"", IsPresentWeather, Stage::Weather, Stage::Weather, true, "present weather", nullptr},
    {"//", nullptr, Stage::Weather, Stage::Weather, true, "missing present weather", nullptr},
    {"(FEW|SCT|BKN|OVC)hhh[(CB|TCU|///)]", nullptr, Stage::Clouds, Stage::Clouds, true, "", TakeCloudLayer},
    {"VVhhh", nullptr, Stage::Clouds, Stage::Clouds, true, "", TakeVerticalVisibility},
    {"(FEW|SCT|BKN|OVC|VV|///)///[(CB|TCU|///)]", nullptr, Stage::Clouds, Stage::Clouds, true,
     "cloud layer without a height", nullptr},
    {"///hhh[(CB|TCU|///)]", nullptr, Stage::Clouds, Stage::Clouds, true, "cloud layer without an amount",
     nullptr},
    // Clouds of a kind seen where the ceilometer gives no layer, or in a direction.
    {"///(CB|TCU)", nullptr, Stage::Clouds, Stage::Clouds, true, "cloud type without a layer", nullptr},
    {"(CB|TCU)( |/)(N|NE|E|SE|S|SW|W|NW)", nullptr, Stage::Clouds, Stage::Clouds, true, "cloud type",
     nullptr},
    {"(CB|TCU) ALL", nullptr, Stage::Clouds, Stage::Clouds, true, "cloud type", nullptr},
    {"(SKC|CLR|NSC|NCD)", nullptr, Stage::Clouds, Stage::Clouds, false, "", TakeClearSky},
    {"[M]tt/[[M]ee]", nullptr, Stage::Temperature, Stage::Temperature, false, "", TakeTemperature},
    {"[M]tt///", nullptr, Stage::Temperature, Stage::Temperature, false, "", TakeTemperature},
    {"///[M]ee", nullptr, Stage::Temperature, Stage::Temperature, false, "missing temperature", nullptr},
    {"/////", nullptr, Stage::Temperature, Stage::Temperature, false, "missing temperature", nullptr},
    {"A(pppp|pp.pp)", nullptr, Stage::Pressure, Stage::Pressure, true, "", TakeInches},
    {"Qpppp[.p]", nullptr, Stage::Pressure, Stage::Pressure, true, "", TakeHectopascals},
    {"Qpppp[.p]/(iiii|ii.ii)", nullptr, Stage::Pressure, Stage::Pressure, true, "", TakeBothUnits},
    {"(A|Q)////", nullptr, Stage::Pressure, Stage::Pressure, true, "missing pressure", nullptr},
    {"QFFpppp", nullptr, Stage::Pressure, Stage::Pressure, true, "", TakeSeaLevelPressure},
    // The pressure at the station's height, which is no altimeter setting.
    {"QFE[ ](ppp|pppp)[.p]", nullptr, Stage::Pressure, Stage::Pressure, true, "station pressure", nullptr},
    // The supplementary groups, in any order among themselves.
    {"", IsRecentWeather, Stage::Supplementary, Stage::Supplementary, true, "recent weather", nullptr},
    {"RE//", nullptr, Stage::Supplementary, Stage::Supplementary, true, "missing recent weather", nullptr},
    {"WS (Rrr|RWYrr)[(L|C|R)]", nullptr, Stage::Supplementary, Stage::Supplementary, true, "wind shear",
     nullptr},
    {"WS (TKOF|LDG) RWYrr[(L|C|R)]", nullptr, Stage::Supplementary, Stage::Supplementary, true, "wind shear",
     nullptr},
    {"WS ALL RWY", nullptr, Stage::Supplementary, Stage::Supplementary, true, "wind shear", nullptr},
    // Sea: the surface temperature, then the state of the sea or the height of its waves in decimetres.
    {"(W[M]tt|W//)/(S(s|/)|H(h|hh|hhh|///))", nullptr, Stage::Supplementary, Stage::Supplementary, true,
     "sea state", nullptr},
    // A runway's deposit, the extent and depth of it and the braking, each digit or pair of digits a
    // slash where not reported, or CLRD and the braking for a runway cleared; the older form lacks the R
    // and the slash. Runway 88 is all runways.
    {"Rrr[(L|C|R)]/((e|/)(c|/)(dd|//)|CLRD)(bb|//)", nullptr, Stage::Supplementary, Stage::Supplementary,
     true, "runway state", nullptr},
    {"rr((e|/)(c|/)(dd|//)|CLRD)(bb|//)", nullptr, Stage::Supplementary, Stage::Supplementary, true,
     "runway state", nullptr},
    {"Rrr[(L|C|R)]/bbD", nullptr, Stage::Supplementary, Stage::Supplementary, true, "runway state", nullptr},
    {"Rrr[(L|C|R)]/CLRD[b]", nullptr, Stage::Supplementary, Stage::Supplementary, true, "runway state",
     nullptr},
    {"R//////[/][/]", nullptr, Stage::Supplementary, Stage::Supplementary, true, "missing runway state",
     nullptr},
    {"[R/]SNOCLO", nullptr, Stage::Supplementary, Stage::Supplementary, true, "runway state", nullptr},
    // Rainfall in the last ten minutes and since 09 local time, in millimetres.
    {"RFrr.r/sss.s", nullptr, Stage::Supplementary, Stage::Supplementary, true, "rainfall", nullptr},
    {"", IsColourState, Stage::Supplementary, Stage::Supplementary, true, "military colour state", nullptr},
});

// The plain forms of every group kind (about a thousand) are listed by the number of tokens they span and
// their length, so that the tokens at a place are matched against the few forms of their own length alone.
// Each list keeps the order of the table; the kinds matched by hand span one token of any length and stand
// in every list of one token. The lists are made at the first report. Trying every kind's forms in the
// table's order instead made the reports' translation nine times as slow and the --weather run 1.6 times
// as long (bench/README.md).
struct Form {
    std::string Chars; // empty for a kind matched by hand
    std::size_t Tokens = 1;
    std::size_t Kind = 0; // its place in Kinds
    std::string_view Text() const { return Chars; }
};

class FormIndex {
public:
    FormIndex() {
        for (std::size_t k = 0; k < Kinds.size(); ++k) {
            if (Kinds[k].Pattern.empty()) {
                all_.push_back({"", 1, k});
                continue;
            }
            for (std::string& text : ExpandPattern(Kinds[k].Pattern)) {
                const auto tokens = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), ' '));
                longest_ = std::max(longest_, text.size());
                MostTokens = std::max(MostTokens, tokens);
                all_.push_back({std::move(text), tokens, k});
            }
        }
        lists_.resize(MostTokens * (longest_ + 1));
        for (const Form& form : all_) {
            if (!Kinds[form.Kind].Pattern.empty()) {
                lists_[ListKey(form.Tokens, form.Chars.size())].push_back(&form);
                continue;
            }
            byHand_.push_back(&form);
            for (std::size_t length = 1; length <= longest_; ++length)
                lists_[ListKey(1, length)].push_back(&form);
        }
    }
    FormIndex(const FormIndex&) = delete; // the lists point into all_
    FormIndex& operator=(const FormIndex&) = delete;

    // The forms that may match a text of that many tokens and that length, in the order of the table.
    std::span<const Form* const> Candidates(std::size_t tokens, std::size_t length) const {
        if (length > longest_) return tokens == 1 ? byHand_ : std::span<const Form* const>();
        return lists_[ListKey(tokens, length)];
    }

    std::size_t MostTokens = 1; // of any form

private:
    std::size_t ListKey(std::size_t tokens, std::size_t length) const {
        return (tokens - 1) * (longest_ + 1) + length;
    }
    std::vector<Form> all_; // every form in the order of the table
    std::size_t longest_ = 0;
    std::vector<std::vector<const Form*>> lists_; // by tokens, then by length
    std::vector<const Form*> byHand_;             // for a token longer than any plain form
};

const FormIndex& Forms() {
    static const FormIndex index;
    return index;
}

// A word that begins a forecast change of its own; one directly after a PROB belongs to it.
bool IsChangeWord(std::string_view token) {
    static const Pattern probability("PROBpp");
    Captures captures;
    return token == "NOSIG" || token == "BECMG" || token == "TEMPO" || token == "INTER" ||
           probability.Matches(token, captures);
}

// A trend begins with a change word or, where the body ends, with the time it holds from, till or at.
bool IsTrendStart(std::string_view token) {
    static const Pattern time("(FM|TL|AT)hhmm");
    Captures captures;
    return IsChangeWord(token) || time.Matches(token, captures);
}

// METAR or SPECI, a correction, the station, the day and time, and AUTO or a correction; i is left after
// them.
void ReadHeader(Reading& reading, const ReportTokens& tokens, std::size_t& i) {
    const auto next = [&](const char* what) {
        if (i >= tokens.size()) Refuse(std::string("it ends before the ") + what);
        return tokens[i];
    };
    if (next("station identifier") == "METAR" || tokens[i] == "SPECI") ++i;
    if (IsMetarCorrection(next("station identifier"))) ++i;
    const std::string_view station = next("station identifier");
    if (!IsStationIdentifier(station)) Refuse(Quoted(station) + " is not a station identifier");
    reading.Report.Station = station;
    ++i;
    const std::string_view time = next("day and time group");
    const std::optional<DayTime> dayTime = ReadDayTimeGroup(time);
    if (!dayTime) Refuse(Quoted(time) + " is not a day and time group");
    reading.Report.Day = dayTime->Day;
    reading.Report.Hour = dayTime->Hour;
    reading.Report.Minute = dayTime->Minute;
    reading.LastGroup = time;
    ++i;
    for (; i < tokens.size(); ++i) {
        if (tokens[i] == "NIL") Refuse("\"NIL\": the station made no report");
        if (tokens[i] != "AUTO" && !IsMetarCorrection(tokens[i])) break;
        reading.LastGroup = tokens[i];
    }
}
// Where the groups read so far stand in the order of a body.
struct Order {
    Stage Last = Stage::Header;
    std::array<bool, StageCount> Taken{};
};

// Whether a group of the kind may stand after the groups read so far: a later stage, or its own stage again
// where that repeats. The supplementary groups may follow a trend, as some stations send a runway state
// after NOSIG.
bool InOrder(const GroupKind& kind, const Order& order) {
    if (kind.First > order.Last) return true;
    if (kind.First == Stage::Supplementary && order.Last == Stage::Trend) return true;
    return kind.First == order.Last && (kind.Repeats || !order.Taken[static_cast<std::size_t>(kind.First)]);
}

// The tokens not read, a run of them next to each other as one entry.
class NotReadRuns {
public:
    NotReadRuns(const ReportTokens& tokens, std::vector<std::string>& runs) : tokens_(tokens), runs_(runs) {}
    void Add(std::size_t from, std::size_t to) {
        if (runs_.empty() || from != end_) {
            runs_.emplace_back(tokens_.Joined(from, to));
        } else {
            runs_.back() += ' ';
            runs_.back() += tokens_.Joined(from, to);
        }
        end_ = to;
    }

private:
    const ReportTokens& tokens_;
    std::vector<std::string>& runs_;
    std::size_t end_ = 0;
};

// A group found at a place: its form and text, and the digits it holds.
struct Found {
    const Form* Entry = nullptr;
    Captures Digits;
    std::string_view Text;
};

// The group that takes up the most tokens at tokens[i]; of equals, the first in the table that may stand
// there, else the first. None when no group begins there.
Found FindGroup(const ReportTokens& tokens, std::size_t i, const Order& order) {
    Found found;
    for (std::size_t count = std::min(Forms().MostTokens, tokens.size() - i); count >= 1 && !found.Entry;
         --count) {
        const std::string_view text = tokens.Joined(i, i + count);
        for (const Form* form : Forms().Candidates(count, text.size())) {
            const GroupKind& kind = Kinds[form->Kind];
            Captures digits;
            const bool matches = kind.Matches ? kind.Matches(text) : MatchForm(form->Text(), text, digits);
            if (!matches || (found.Entry && !InOrder(kind, order))) continue;
            found = {form, digits, text};
            if (InOrder(kind, order)) break;
        }
    }
    return found;
}

// Takes a group found, when it stands in its order and its values may be taken there; false (nothing
// taken) otherwise.
bool TakeGroup(Reading& reading, Order& order, const Found& found) {
    const GroupKind& kind = Kinds[found.Entry->Kind];
    if (!InOrder(kind, order)) return false;
    if (kind.Take && !kind.Take(reading, found.Digits, found.Text)) return false;
    if (!kind.Ignored.empty())
        reading.Report.Ignored.push_back(std::string(kind.Ignored) + " " + std::string(found.Text));
    if (kind.Last == Stage::Clouds) reading.IgnoredAfterClouds = reading.Report.Ignored.size();
    for (auto s = static_cast<std::size_t>(kind.First); s <= static_cast<std::size_t>(kind.Last); ++s)
        order.Taken[s] = true;
    order.Last = kind.Last;
    reading.LastGroup = found.Text;
    return true;
}

// The cloud layers lowest first into the report; those above the lowest two are listed as ignored where
// the sky's groups stood.
void FinishClouds(Reading& reading) {
    std::stable_sort(reading.Clouds.begin(), reading.Clouds.end(),
                     [](const CloudGroup& a, const CloudGroup& b) {
                         return a.Cloud.HeightHundredsFt < b.Cloud.HeightHundredsFt;
                     });
    std::vector<std::string> higherLayers;
    for (std::size_t c = 0; c < reading.Clouds.size(); ++c) {
        reading.Report.Clouds.push_back(reading.Clouds[c].Cloud);
        if (c >= 2)
            higherLayers.push_back("cloud layer above the lowest two " + std::string(reading.Clouds[c].Text));
    }
    std::vector<std::string>& ignored = reading.Report.Ignored;
    ignored.insert(ignored.begin() + static_cast<std::ptrdiff_t>(reading.IgnoredAfterClouds),
                   higherLayers.begin(), higherLayers.end());
}

MetarReport Parse(std::string_view report) {
    const ReportTokens tokens(report);
    if (tokens.empty()) Refuse("it is empty");

    Reading reading;
    std::size_t i = 0;
    ReadHeader(reading, tokens, i);

    Order order;
    NotReadRuns notRead(tokens, reading.Report.NotRead);
    while (i < tokens.size()) {
        if (tokens[i] == "RMK") {
            reading.Report.Ignored.push_back("remarks " + std::string(tokens.Joined(i, tokens.size())));
            break;
        }
        if (IsTrendStart(tokens[i])) {
            // A trend forecasts; nothing of it is the weather now, so it is taken whole up to the next trend.
            std::size_t end = i + 1;
            if (tokens[i] != "NOSIG")
                while (end < tokens.size() && tokens[end] != "RMK" &&
                       !(IsChangeWord(tokens[end]) && !tokens[end - 1].starts_with("PROB")))
                    ++end;
            reading.Report.Ignored.push_back("trend " + std::string(tokens.Joined(i, end)));
            reading.LastGroup = tokens[i];
            order.Last = Stage::Trend;
            i = end;
            continue;
        }

        const Found found = FindGroup(tokens, i, order);
        if (!found.Entry) {
            if (IsPlaceholder(tokens[i])) {
                reading.Report.Ignored.push_back("missing value " + std::string(tokens[i]));
            } else {
                if (HasStoredGroupShape(tokens[i])) Refuse(Quoted(tokens[i]) + " is not a group of one");
                notRead.Add(i, i + 1);
            }
            ++i;
            continue;
        }
        const std::size_t next = i + found.Entry->Tokens;
        if (!TakeGroup(reading, order, found)) {
            // Out of its place it gives nothing: a placeholder stays one, anything else is not read.
            if (IsPlaceholder(found.Text))
                reading.Report.Ignored.push_back("missing value " + std::string(found.Text));
            else
                notRead.Add(i, next);
        }
        i = next;
    }
    if (!reading.Report.AltimeterHundredths && reading.SeaLevelHundredths) {
        reading.Report.AltimeterHundredths = reading.SeaLevelHundredths;
    } else if (reading.SeaLevelHundredths) {
        reading.Report.Ignored.push_back("sea-level pressure " + std::string(reading.SeaLevelGroup));
    }

    FinishClouds(reading);
    if (tokens.Maintenance) reading.Report.Ignored.push_back("maintenance indicator $");
    return std::move(reading.Report);
}
} // namespace

ReportTokens::ReportTokens(std::string_view report) {
    std::vector<std::string_view>& words = tokens_;
    words.reserve(32); // more than the groups of a report as a rule
    TextWords<IsAsciiSpace> reportWords(report);
    for (std::string_view word = reportWords.Next(); !word.empty(); word = reportWords.Next())
        words.push_back(word);
    // A report may close with "=", and an automatic station's with "$" asking for maintenance.
    if (!words.empty() && words.back() == "=")
        words.pop_back();
    else if (!words.empty() && words.back().ends_with('='))
        words.back().remove_suffix(1);
    Maintenance = !words.empty() && words.back() == "$";
    if (Maintenance) words.pop_back();

    // A report written one blank apart, as most are, is viewed where it stands.
    bool oneApart = true;
    for (std::size_t k = 1; k < words.size() && oneApart; ++k) {
        const char* const end = words[k - 1].data() + words[k - 1].size();
        oneApart = *end == ' ' && end + 1 == words[k].data();
    }
    if (oneApart) return;
    std::vector<std::size_t> starts;
    for (const std::string_view word : words) {
        if (!text_.empty()) text_ += ' ';
        starts.push_back(text_.size());
        text_ += word;
    }
    for (std::size_t k = 0; k < words.size(); ++k)
        words[k] = std::string_view(text_).substr(starts[k], words[k].size());
}

MetarReport ParseMetar(std::string_view report) {
    try {
        return Parse(report);
    } catch (const Refusal& refusal) {
        throw MetarError("not a METAR report: " + refusal.Reason);
    }
}

struct ReportGroups::State {
    Reading Read;
    Order Stages;
};

ReportGroups::ReportGroups() : state_(std::make_unique<State>()) {}
ReportGroups::~ReportGroups() = default;
ReportGroups::ReportGroups(ReportGroups&&) noexcept = default;
ReportGroups& ReportGroups::operator=(ReportGroups&&) noexcept = default;

ReportGroups::Step ReportGroups::Read(const ReportTokens& tokens, std::size_t at) {
    const Found found = FindGroup(tokens, at, state_->Stages);
    if (!found.Entry) return {};
    try {
        return {found.Entry->Tokens, TakeGroup(state_->Read, state_->Stages, found)};
    } catch (const Refusal& refusal) {
        throw MetarError(refusal.Reason);
    }
}

MetarReport ReportGroups::Values() {
    FinishClouds(state_->Read);
    return std::move(state_->Read.Report);
}

bool IsMetarCorrection(std::string_view word) {
    return word == "COR" || (word.size() == 3 && word.starts_with("CC") && IsUpper(word[2]));
}

bool IsStationIdentifier(std::string_view word) {
    const auto letterOrDigit = [](char c) { return IsUpper(c) || IsDigit(c); };
    return word.size() == 4 && IsUpper(word[0]) && std::all_of(word.begin() + 1, word.end(), letterOrDigit);
}
