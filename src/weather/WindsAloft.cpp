/*
 * Turns winds aloft bulletins and tables of rows into wind profiles, and gives the wind at a level
 * from a profile. A bulletin is read a line at a time: AloftBulletinReader takes the heading, the
 * header lines, the column line and the station lines, and Finish hands the bulletin over.
 * ChooseIn picks a bulletin for a station and time; AloftBulletinOutranks applies the same order
 * to pairs, so that stations which cannot be chosen are dropped early, and the two must change
 * together. ProfileOfStation and WindProfileRows give points rising in altitude, as WindAtLevel
 * needs.
 */
#include "weather/WindsAloft.h"

#include "system/Rounding.h"
#include "weather/NoteList.h"
#include "weather/TextPieces.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <system_error>
#include <utility>

namespace {
// ---------------------------------------------------------------------------------------------------
// Pieces of text

bool AllOf(std::string_view text, bool (*test)(char)) {
    // Empty text fails the test, though all_of alone would pass it: an empty field must not count
    // as a number or a name.
    return !text.empty() && std::all_of(text.begin(), text.end(), test);
}

bool IsDigits(std::string_view text) {
    return AllOf(text, IsDigit);
}

std::string_view Trimmed(std::string_view text) {
    return TrimmedBy(text, IsBlankOrLineEnd);
}

// The line without what trails it: a file with CRLF line ends or blanks after the last column reads the
// same. Leading blanks stay, as the columns count from the line's start.
std::string_view LineText(std::string_view line) {
    // Trimmed will not do here: it would take the leading blanks too and shift the column indexes
    // that ReadColumns and ReadStation compare.
    std::string_view text = line;
    while (!text.empty() && IsBlankOrLineEnd(text.back()))
        text.remove_suffix(1);
    return text;
}

// Text is a view into the line that was split, so a token lasts no longer than that line.
struct Token {
    std::string_view Text;
    std::size_t End = 0; // index of its last character in the line
};

// The words of a line, the first `most` of them: a line of a header is known by its first few, and one of
// a million words is not split whole only to be refused.
std::vector<Token> Tokens(std::string_view line, std::size_t most = SIZE_MAX) {
    std::vector<Token> tokens;
    TextWords<IsBlankOrLineEnd> words(line);
    while (tokens.size() < most) {
        const std::string_view word = words.Next();
        if (word.empty()) break;
        tokens.push_back({word, words.End() - 1});
    }
    return tokens;
}

// The caller has checked that there are digits alone and few of them: nothing here looks at a
// character or at overflow. The callers pass five digits at most, so 99999 is the largest value.
int Number(std::string_view digits) {
    int value = 0;
    for (char ch : digits)
        value = 10 * value + (ch - '0');
    return value;
}

std::string LineLabel(std::size_t index) {
    return "line " + std::to_string(index + 1) + ": ";
}

// "1400" of a FOR USE window; 2400 is taken as midnight, which the window's rule places after VALID.
std::optional<DayTime> HoursOf(std::string_view text) {
    if (text.size() != 4 || !IsDigits(text)) return std::nullopt;
    // The day is a placeholder: WindowOf takes the day from the VALID time and reads only the hour
    // and minute of this one.
    DayTime time{0, Number(text.substr(0, 2)), Number(text.substr(2, 2))};
    // Only 2400 itself becomes 0000; 2430 keeps its hour of 24 and is refused by the next line.
    if (time.Hour == 24 && time.Minute == 0) time.Hour = 0;
    if (time.Hour > 23 || time.Minute > 59) return std::nullopt;
    return time;
}

// ---------------------------------------------------------------------------------------------------
// The bulletin's lines

// The helpers of the bulletin's lines give what breaks a line (empty when nothing does) instead of throwing:
// a file of many bulletins that cannot be read costs no more than reading it.

std::string ReadDataBasedOn(AloftBulletin& bulletin, const std::vector<Token>& tokens) {
    // The time stays empty both when the words do not fit and when the group cannot be read, so
    // one message serves both, and the bulletin is written only on success.
    std::optional<DayTime> time;
    if (tokens.size() == 4 && tokens[1].Text == "BASED" && tokens[2].Text == "ON")
        time = ReadDayTimeGroup(tokens[3].Text);
    if (!time) return "not a DATA BASED ON line of the form DATA BASED ON 061200Z";
    bulletin.DataBasedOn = *time;
    return {};
}

// VALID 061800Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000
std::string ReadValid(AloftBulletin& bulletin, const std::vector<Token>& tokens) {
    const std::string form =
        "not a VALID line of the form VALID 061800Z FOR USE 1400-2100Z. TEMPS NEG ABV 24000";
    // Five words are the line without its TEMPS part, nine the line with it; the count is settled
    // here, before any token is indexed.
    if (tokens.size() != 5 && tokens.size() != 9) return form;
    const std::optional<DayTime> valid = ReadDayTimeGroup(tokens[1].Text);
    std::string_view window = tokens[4].Text;
    if (!window.empty() && window.back() == '.') window.remove_suffix(1);
    std::optional<DayTime> from, to;
    // "1400-2100Z" by position: hours at 0 to 3, the dash at 4, hours at 5 to 8, the Z at 9. In
    // any other shape both times stay empty, and the line is refused below.
    if (window.size() == 10 && window[4] == '-' && window[9] == 'Z') {
        from = HoursOf(window.substr(0, 4));
        to = HoursOf(window.substr(5, 4));
    }
    if (!valid || tokens[2].Text != "FOR" || tokens[3].Text != "USE" || !from || !to) return form;
    if (tokens.size() == 9) {
        if (tokens[5].Text != "TEMPS" || tokens[6].Text != "NEG" || tokens[7].Text != "ABV" ||
            !IsDigits(tokens[8].Text) || tokens[8].Text.size() > 5)
            return form;
        bulletin.TempsNegAboveFt = Number(tokens[8].Text);
    }
    bulletin.Valid = *valid;
    bulletin.ForUseFrom = *from;
    bulletin.ForUseTo = *to;
    return {};
}

// The column line, "FT  3000    6000 ... 39000": the altitudes, and into ends the column where each number
// ends.
std::string ReadColumns(AloftBulletin& bulletin, const std::vector<Token>& tokens,
                        std::vector<std::size_t>& ends) {
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string_view text = tokens[i].Text;
        // The limit of five digits keeps Number within an int.
        if (!IsDigits(text) || text.size() > 5)
            return "not an altitude of the column line: " + QuotedText(text);
        const int altitude = Number(text);
        // Altitudes must rise strictly: WindAtLevel searches them in order and divides by the
        // difference of two neighbours, which an altitude given twice would make zero.
        if (altitude == 0 || (!bulletin.AltitudesFt.empty() && altitude <= bulletin.AltitudesFt.back()))
            return "the column line's altitudes do not rise: " + QuotedText(text);
        // Both lists grow together, so that AltitudesFt[i] is the altitude of the column that ends
        // at ends[i]. In "FT  3000    6000" the ends are 7 and 15.
        bulletin.AltitudesFt.push_back(altitude);
        ends.push_back(tokens[i].End);
    }
    if (ends.empty()) return "the column line names no altitude";
    return {};
}

// Three letters or digits, then a blank or the end of the line.
bool IsStationLine(std::string_view line) {
    // The blank in fourth place is what tells a station ("ABI 2725") from the heading of the next
    // bulletin ("FBUS31"), whose fourth character is a letter. A line such as "$$" is too short.
    if (line.size() < 3 || (line.size() > 3 && line[3] != ' ')) return false;
    return std::all_of(line.begin(), line.begin() + 3, [](char ch) { return IsUpper(ch) || IsDigit(ch); });
}

// A wind group into wind; what breaks it, empty when nothing does.
std::string DecodeGroup(std::string_view group, AloftGroup& wind) {
    // Three forms pass: four digits (no temperature), six digits (temperature without a sign) and
    // four digits, a sign and two digits. The size is tested first, so that group[4] and substr(5)
    // stay inside the text.
    const bool signedTemperature = group.size() == 7 && (group[4] == '+' || group[4] == '-') &&
                                   IsDigits(group.substr(0, 4)) && IsDigits(group.substr(5));
    if (!signedTemperature && !(IsDigits(group) && (group.size() == 4 || group.size() == 6)))
        return "not a wind group: " + QuotedText(group);
    const int dd = Number(group.substr(0, 2)), ff = Number(group.substr(2, 2));
    if (dd == 99) {
        // For 9900 the direction and speed of wind are left as they came in; a temperature after
        // it is still read below.
        if (ff != 0) return "light and variable is 9900, not " + QuotedText(group);
    } else if (dd >= 1 && dd <= 36) {
        // 2725 is 270 degrees at 25 kn.
        wind.DirectionDeg = dd * 10;
        wind.SpeedKn = ff;
    } else if (dd >= 51 && dd <= 86) {
        // Speeds from 100 kn are written with 50 added to the direction: 8505 is (85 - 50) * 10 =
        // 350 degrees at 105 kn.
        wind.DirectionDeg = (dd - 50) * 10;
        // ff 99 here means 199 kn or more, taken at that bound.
        wind.SpeedKn = ff + 100;
    } else {
        return "no wind direction " + std::to_string(dd) + " in " + QuotedText(group);
    }
    // Six digits carry no sign and the temperature counts as below zero: 850552 ends in 52 and
    // gives -52, while 2725+03 has seven characters and gives +3.
    if (group.size() == 6) wind.TemperatureC = -Number(group.substr(4));
    if (group.size() == 7) wind.TemperatureC = (group[4] == '-' ? -1 : 1) * Number(group.substr(5));
    return {};
}

// A station line into station; what breaks it, with the line and the station, empty when nothing does.
// Column c runs from ends[c - 1] + 2 (from 4 for the first, after the station and a blank) to ends[c].
std::string ReadStation(std::string_view line, std::size_t index, const std::vector<int>& altitudes,
                        const std::vector<std::size_t>& ends, AloftStation& station) {
    // Replaces whatever station held. It comes before the lambda below, whose messages read
    // station.Id.
    station = {std::string(line.substr(0, 3)), {}, index};
    const auto where = [&] { return LineLabel(index) + station.Id + " "; };
    std::size_t column = 0; // the first column a group may still fall in: one group a column
    // IsStationLine has seen to it that the identifier is followed by a blank or the end of the
    // line.
    std::size_t pos = 3;
    while (pos < line.size()) {
        if (line[pos] == ' ') {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ')
            ++pos;
        const std::size_t end = pos - 1;
        const std::string_view group = line.substr(start, end + 1 - start);
        const auto outside = [&] { return where() + "stands outside the columns: " + QuotedText(group); };
        // The column the group begins in; the columns' ends rise.
        std::size_t in = column;
        // Columns without a group are passed over here, so a station may leave low altitudes
        // blank. With ends 7 and 15, a group that starts at 9 is past the first column and falls
        // in the second.
        while (in < ends.size() && ends[in] < start)
            ++in;
        // Must come before label is called, as label reads altitudes[in].
        if (in == ends.size()) return outside();
        // With ends 7 and 15 the first column runs from 4 to 7 and the second from 9 to 15: room
        // for seven characters, with index 8 as the blank between them.
        const std::size_t columnStart = in == 0 ? 4 : ends[in - 1] + 2;
        const auto label = [&] { return where() + std::to_string(altitudes[in]) + " ft: "; };
        // A group that starts within its column but is too long is told apart from one that starts
        // in the gap before it: the first belongs to a known altitude and is named with it.
        if (end > ends[in]) {
            if (start >= columnStart) return label() + "a group runs past the column's end";
            return outside();
        }
        // A group short of the column's end stands at its start, and has no temperature.
        if (end < ends[in] && (start != columnStart || group.size() != 4)) return outside();
        // A group may be right aligned and still begin too early, in the blank between columns;
        // one starting at 8 and ending at 15 is refused here.
        if (start < columnStart) return outside();
        AloftGroup wind;
        if (std::string broken = DecodeGroup(group, wind); !broken.empty()) return label() + broken;
        station.Levels.push_back({altitudes[in], wind});
        // The next group must fall in a later column, so the levels come out with rising
        // altitudes, none of them twice.
        column = in + 1;
    }
    if (station.Levels.empty()) return where() + "gives no wind";
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Times of the choice, in minutes as UtcMinutes counts them

constexpr std::int64_t DayMinutes = 24 * 60;

// The day within time is not read; dayStart, the midnight in minutes, decides it.
std::int64_t TimeOn(std::int64_t dayStart, const DayTime& time) {
    return dayStart + time.Hour * 60 + time.Minute;
}

// Minutes on one scale, with From <= Valid <= To. From belongs to the window and To does not, so
// that of two windows that meet, only the later holds the minute they share.
struct Window {
    std::int64_t Valid, From, To;
};

Window WindowOf(const AloftBulletin& bulletin, const UtcTime& at) {
    Window window;
    window.Valid = DayTimeNear(bulletin.Valid, at);
    // The midnight at or before Valid. The remainder is taken twice because % keeps the sign of a
    // negative number: for -60 it gives -60, then 1380, and the day starts at -1440 rather than at
    // 0.
    const std::int64_t day = window.Valid - ((window.Valid % DayMinutes) + DayMinutes) % DayMinutes;
    window.From = TimeOn(day, bulletin.ForUseFrom);
    // The window's hours have no day of their own and are placed around Valid. For VALID 0000Z and
    // 2000-0300Z, 2000 would fall after Valid and goes back a day, while 0300 stays.
    if (window.From > window.Valid) window.From -= DayMinutes;
    window.To = TimeOn(day, bulletin.ForUseTo);
    // For VALID 1800Z and a window to 2400, read as 0000, the end would fall before Valid and goes
    // to the next midnight.
    if (window.To < window.Valid) window.To += DayMinutes;
    return window;
}

// ---------------------------------------------------------------------------------------------------
// Winds as vectors

struct Components {
    // Both parts point to where the direction points, with no turn to where the air moves;
    // WindAtLevel goes back to degrees by the same rule, so the two cancel.
    long double East = 0, North = 0;
};

constexpr long double DegreesPerRadian = 180.0L / std::numbers::pi_v<long double>;

Components ComponentsOf(const ProfilePoint& point) {
    // Degrees count clockwise from north, so the sine gives East and the cosine North: 90 degrees
    // is all East.
    const long double angle = point.DirectionDeg / DegreesPerRadian;
    return {point.SpeedKn * std::sin(angle), point.SpeedKn * std::cos(angle)};
}

// The sines and cosines leave the last bits of a speed or direction off; a value within about a billionth
// of a half is taken as that half, so that a half on paper (21 and 22 kn met halfway) rounds to even.
int RoundedHalfEven(long double value) {
    // 21.4999999999999 times 2^30 rounds to the whole number that is 21.5 times 2^30, so dividing
    // gives 21.5 exactly, and the second rounding takes it to 22.
    const long double snapped = RoundHalfEven(value * 0x1p30L) / 0x1p30L;
    return static_cast<int>(RoundHalfEvenToInteger(snapped));
}

// A number field of a profile row, whole or with a fraction, within [low, high].
long double RowNumber(std::string_view field, const char* name, long double low, long double high) {
    const std::string_view text = Trimmed(field);
    long double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must reach the end of the text, or "12kt" would pass as 12.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw WindsAloftError(std::string(name) + " is not a number: " + QuotedText(text));
    // Written as a negated "within" so that a NaN, which from_chars can read and which fails every
    // comparison, is refused too.
    if (!(value >= low && value <= high))
        throw WindsAloftError(std::string(name) + " out of range: " + QuotedText(text));
    return value;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The forecast bulletin

AloftGroup DecodeAloftGroup(std::string_view group) {
    AloftGroup wind;
    // The message names the group but no line, as none is known here.
    if (std::string broken = DecodeGroup(group, wind); !broken.empty()) throw WindsAloftError(broken);
    return wind;
}

namespace {
// The heading of a line that is one, without blanks around it; a region excerpt's without its brackets.
std::optional<std::string_view> HeadingOf(std::string_view line) {
    // Asked of every line of a file of bulletins: most are told apart by their first two characters.
    line = Trimmed(line);
    // Also keeps the cost down: the splitting into words below is reached by few lines.
    if (!line.starts_with("FB") && !line.starts_with("(E")) return std::nullopt;
    constexpr std::string_view excerpt = "(Extracted from ";
    if (line.starts_with(excerpt)) {
        if (!line.ends_with(')')) return std::nullopt;
        // The subtraction cannot go below zero: the excerpt's opening ends in a blank, so a line
        // that has it and ends in a bracket is at least one character longer.
        line = Trimmed(line.substr(excerpt.size(), line.size() - excerpt.size() - 1));
    }
    if (!line.starts_with("FB")) return std::nullopt;
    // Five words are enough to see that there are more than four.
    const std::vector<Token> tokens = Tokens(line, 5);
    if (tokens.size() != 3 && tokens.size() != 4) return std::nullopt;
    const std::string_view kind = tokens[0].Text;
    const bool kindFits = kind.size() == 6 && kind.substr(0, 2) == "FB" &&
                          AllOf(kind.substr(2, 2), IsUpper) && IsDigits(kind.substr(4));
    const bool officeFits = tokens[1].Text.size() == 4 && AllOf(tokens[1].Text, IsUpper);
    const bool timeFits = tokens[2].Text.size() == 6 && IsDigits(tokens[2].Text);
    const bool suffixFits =
        tokens.size() == 3 || (tokens[3].Text.size() == 3 && AllOf(tokens[3].Text, IsUpper));
    if (!kindFits || !officeFits || !timeFits || !suffixFits) return std::nullopt;
    // A view into the line given, so it lasts no longer than that line.
    return line;
}
} // namespace

// A line that passes here is one the AloftBulletinReader constructor accepts, since both ask
// HeadingOf.
bool IsAloftBulletinHeading(std::string_view line) {
    return HeadingOf(line).has_value();
}

AloftRegion AloftRegionOf(const AloftBulletin& bulletin) {
    // The first four letters of the heading decide: "FBUS31 ..." is FBUS. No airport maps to
    // Other, so such a bulletin is left out of an airport's choice.
    const std::string_view kind = std::string_view(bulletin.Heading).substr(0, 4);
    if (kind == "FBUS") return AloftRegion::ContiguousUs;
    if (kind == "FBAK" || kind == "FBHW" || kind == "FBOC") return AloftRegion::AlaskaPacific;
    return AloftRegion::Other;
}

AloftBulletinReader::AloftBulletinReader(std::string_view heading, std::size_t index,
                                         std::function<bool(std::string_view)> keep)
    : keep_(std::move(keep)), next_(index + 1) {
    const std::optional<std::string_view> text = HeadingOf(heading);
    if (!text) throw WindsAloftError(LineLabel(index) + "not the heading of a winds aloft bulletin");
    // Copied, as the line may be a view that does not outlast the call.
    bulletin_.Heading = std::string(*text);
    bulletin_.Line = index;
}

// Works in two stages told apart by ends_: while it is empty the header is being read, and once
// the column line has filled it, station lines follow. Ended and Refused are final: later lines
// are answered with Ended and change nothing.
AloftLine AloftBulletinReader::Take(std::string_view line) {
    if (ended_) return AloftLine::Ended;
    const std::size_t index = next_++;
    // Setting ended_ matters as much as the reason: a column line that breaks halfway may have
    // filled part of ends_, and no station may be read against it.
    const auto refuse = [&](std::string reason) {
        refusal_ = LineLabel(index) + reason;
        ended_ = true;
        return AloftLine::Refused;
    };
    if (ends_.empty()) {
        // A header line has at most nine words, the column line excepted.
        std::vector<Token> tokens = Tokens(LineText(line), 10);
        // An empty line is passed over in the header only; among the stations it ends the
        // bulletin.
        if (tokens.empty()) return AloftLine::Taken;
        const std::string_view word = tokens[0].Text;
        std::string broken;
        if (word == "FT") {
            // DATA BASED ON and VALID may come in either order, but both before this line. Finish
            // relies on it: a bulletin with columns has both times.
            if (!dataBasedOn_ || !valid_)
                return refuse("the column line comes before the DATA BASED ON and VALID lines");
            // Split again in full, as the first split stopped at ten words and there may be more
            // altitudes.
            tokens = Tokens(LineText(line));
            broken = ReadColumns(bulletin_, tokens, ends_);
        } else if (word == "DATA" && !dataBasedOn_) {
            // A second DATA BASED ON line does not come here, as dataBasedOn_ is set by then; it
            // falls to the last branch and is refused for having more than one word.
            broken = ReadDataBasedOn(bulletin_, tokens);
            dataBasedOn_ = true;
        } else if (word == "VALID" && !valid_) {
            broken = ReadValid(bulletin_, tokens);
            valid_ = true;
        } else if (tokens.size() != 1 || !std::all_of(word.begin(), word.end(),
                                                      [](char ch) { return IsUpper(ch) || IsDigit(ch); })) {
            // A word alone is the product's own name ("FD1US1"); anything else has no place here.
            broken = "not a line of a winds aloft bulletin's header: " + QuotedText(line);
        }
        return broken.empty() ? AloftLine::Taken : refuse(std::move(broken));
    }
    const std::string_view text = LineText(line);
    if (!IsStationLine(text)) {
        ended_ = true;
        // The line that ended the bulletin is not part of it, and its number is given back; the
        // caller still has to deal with that line.
        --next_;
        return AloftLine::Ended;
    }
    // Counted before the station is filtered, compared or read, so that Finish does not refuse a
    // bulletin just because none of its stations was wanted or readable.
    ++stationLines_;
    // Asked first, so that a station nobody wants costs neither the search nor the decoding, and
    // leaves no note.
    if (keep_ && !keep_(text.substr(0, 3))) return AloftLine::Taken;
    // A station's second line is not read at all: whatever it holds, the first is used.
    const std::string_view id = text.substr(0, 3);
    // The search covers the stations read whole: one whose line was broken has left only a note
    // and is not found here.
    const auto same = [&](const AloftStation& other) { return other.Id == id; };
    if (std::any_of(bulletin_.Stations.begin(), bulletin_.Stations.end(), same)) {
        bulletin_.Notes.push_back(LineLabel(index) + std::string(id) +
                                  " is listed twice; the first line is used");
        return AloftLine::Taken;
    }
    AloftStation station;
    // A broken station line costs that station alone; the bulletin goes on with the reason among
    // its notes.
    if (std::string broken = ReadStation(text, index, bulletin_.AltitudesFt, ends_, station); !broken.empty())
        bulletin_.Notes.push_back(std::move(broken));
    else
        bulletin_.Stations.push_back(std::move(station));
    return AloftLine::Taken;
}

std::vector<std::string> AloftBulletinReader::TakeNotes() {
    // Leaves the list empty, so that each note is given once when this is called again during the
    // reading.
    return std::exchange(bulletin_.Notes, {});
}

// Call it once, after the last line: the bulletin is moved out. When nothing is returned, the
// reason is in refusal_. Notes not yet taken go with the bulletin.
std::optional<AloftBulletin> AloftBulletinReader::Finish() {
    if (!refusal_.empty()) return std::nullopt;
    ended_ = true;
    if (ends_.empty()) {
        refusal_ = LineLabel(bulletin_.Line) + "the bulletin has no column line (FT 3000 ...)";
        return std::nullopt;
    }
    if (stationLines_ == 0) {
        refusal_ = LineLabel(bulletin_.Line) + "the bulletin has no station lines";
        return std::nullopt;
    }
    return std::move(bulletin_);
}

// The end is written only on success, as the index of the first line after the bulletin.
// ReadAloftBulletins passes one variable as both first and end, which works because first is a
// copy.
AloftBulletin ReadAloftBulletin(const std::vector<std::string>& lines, std::size_t first, std::size_t& end) {
    if (first >= lines.size())
        throw WindsAloftError(LineLabel(first) + "not the heading of a winds aloft bulletin");
    AloftBulletinReader reader(lines[first], first);
    std::size_t index = first + 1;
    for (; index < lines.size(); ++index) {
        const AloftLine taken = reader.Take(lines[index]);
        if (taken == AloftLine::Refused) throw WindsAloftError(reader.Refusal());
        if (taken == AloftLine::Ended) break;
    }
    std::optional<AloftBulletin> bulletin = reader.Finish();
    if (!bulletin) throw WindsAloftError(reader.Refusal());
    end = index;
    return std::move(*bulletin);
}

std::vector<AloftBulletin> ReadAloftBulletins(const std::vector<std::string>& lines) {
    std::vector<AloftBulletin> bulletins;
    std::size_t index = 0;
    while (index < lines.size()) {
        const std::string_view line = Trimmed(lines[index]);
        // What may stand between bulletins: empty lines, "$$" and lines of digits alone. Anything
        // else but a heading stops the reading with an error.
        if (line.empty() || line == "$$" || IsDigits(line)) {
            ++index;
        } else if (IsAloftBulletinHeading(line)) {
            // Moves the index on by at least the heading, so the loop comes to an end.
            bulletins.push_back(ReadAloftBulletin(lines, index, index));
        } else {
            throw WindsAloftError(LineLabel(index) +
                                  "not part of a winds aloft bulletin: " + std::string(line));
        }
    }
    return bulletins;
}

std::optional<std::string> AloftStationOfAirport(std::string_view airportId) {
    // Only the length and the first letter are looked at: KABI gives ABI and PANC gives ANC,
    // whether or not a bulletin lists them.
    if (airportId.size() != 4 || (airportId[0] != 'K' && airportId[0] != 'P')) return std::nullopt;
    return std::string(airportId.substr(1));
}

std::optional<AloftRegion> AloftRegionOfAirport(std::string_view airportId) {
    if (!AloftStationOfAirport(airportId)) return std::nullopt;
    return airportId[0] == 'K' ? AloftRegion::ContiguousUs : AloftRegion::AlaskaPacific;
}

namespace {
// The choice among the bulletins of region alone, when one is given.
std::optional<AloftChoice> ChooseIn(const std::vector<AloftBulletin>& bulletins, std::string_view station,
                                    const std::optional<AloftRegion>& region,
                                    const std::optional<UtcTime>& at) {
    // The choices point into bulletins and so does the result: it holds only while that vector and
    // its stations stay unchanged.
    std::vector<AloftChoice> listing;
    for (const AloftBulletin& bulletin : bulletins) {
        if (region && AloftRegionOf(bulletin) != *region) continue;
        for (const AloftStation& entry : bulletin.Stations)
            if (entry.Id == station) listing.push_back({&bulletin, &entry, false});
    }
    if (listing.empty()) return std::nullopt;

    // Days without a month are ambiguous: with a bulletin for the 31st and one for the 1st both
    // listed, the month is taken to have turned, and the 1st counts as the later.
    bool anyLate = false, anyEarly = false;
    for (const AloftChoice& choice : listing) {
        anyLate = anyLate || MonthPartOf(choice.Bulletin->Valid) == MonthPart::End;
        anyEarly = anyEarly || MonthPartOf(choice.Bulletin->Valid) == MonthPart::Start;
    }
    // Later or equal wins, so that of equal times the later in the files is taken.
    const auto latestValid = [&](const AloftChoice& best, const AloftChoice& next) {
        if (at) return WindowOf(*next.Bulletin, *at).Valid >= WindowOf(*best.Bulletin, *at).Valid;
        const bool turned = anyLate && anyEarly;
        return DayTimeInMonth(next.Bulletin->Valid, turned) >= DayTimeInMonth(best.Bulletin->Valid, turned);
    };

    std::optional<AloftChoice> held;
    if (at) {
        const std::int64_t atMinutes = UtcMinutes(*at);
        for (const AloftChoice& choice : listing) {
            const Window window = WindowOf(*choice.Bulletin, *at);
            // For a window of 1400 to 2100, a flight at 1400 is inside and one at 2100 is not.
            if (atMinutes < window.From || atMinutes >= window.To) continue;
            // Among windows that hold the time the newest data wins, not the nearest valid time;
            // >= lets the later in the files win a tie.
            if (!held || DayTimeNear(choice.Bulletin->DataBasedOn, *at) >=
                             DayTimeNear(held->Bulletin->DataBasedOn, *at))
                held = AloftChoice{choice.Bulletin, choice.Station, true};
        }
    }
    if (held) return held;
    // No window holds the time, or none was given: the latest valid time is used, and the mark in
    // the choice stays false.
    AloftChoice best = listing.front();
    for (const AloftChoice& choice : listing)
        if (latestValid(best, choice)) best = choice;
    return best;
}
} // namespace

std::optional<AloftChoice> ChooseAloftBulletin(const std::vector<AloftBulletin>& bulletins,
                                               std::string_view station, const std::optional<UtcTime>& at) {
    // No region is given, so a station identifier is looked for in the bulletins of all regions.
    return ChooseIn(bulletins, station, std::nullopt, at);
}

std::optional<AloftChoice> ChooseAloftBulletinForAirport(const std::vector<AloftBulletin>& bulletins,
                                                         std::string_view airportId,
                                                         const std::optional<UtcTime>& at) {
    const std::optional<std::string> station = AloftStationOfAirport(airportId);
    if (!station) return std::nullopt;
    return ChooseIn(bulletins, *station, AloftRegionOfAirport(airportId), at);
}

// True when loser's entry for a shared station can be dropped, because ChooseIn would prefer
// winner's. False is no verdict for loser: both directions may be false, and then both entries
// must be kept.
bool AloftBulletinOutranks(const AloftBulletin& winner, const AloftBulletin& loser, bool winnerLater,
                           const std::optional<UtcTime>& at) {
    // Of equal times the choice takes the later in the files.
    const auto beats = [&](const auto& one, const auto& other) {
        return one > other || (one == other && winnerLater);
    };
    // An airport's choice looks at the bulletins of its own region alone.
    if (AloftRegionOf(winner) != AloftRegionOf(loser)) return false;
    if (at) {
        const std::int64_t atMinutes = UtcMinutes(*at);
        const Window ours = WindowOf(winner, *at), theirs = WindowOf(loser, *at);
        const bool oursHolds = atMinutes >= ours.From && atMinutes < ours.To;
        const bool theirsHolds = atMinutes >= theirs.From && atMinutes < theirs.To;
        // A window that holds the time wins over every one that does not.
        if (oursHolds != theirsHolds) return oursHolds;
        if (oursHolds)
            return beats(DayTimeNear(winner.DataBasedOn, *at), DayTimeNear(loser.DataBasedOn, *at));
        return beats(ours.Valid, theirs.Valid);
    }
    // Whether the month turned is known only once all bulletins are read; within a part of the month the
    // order is the same either way, and the end of a month comes after its middle either way. The start
    // and the end are both kept until then.
    const MonthPart ours = MonthPartOf(winner.Valid), theirs = MonthPartOf(loser.Valid);
    if (ours == MonthPart::End && theirs == MonthPart::Middle) return true;
    // A start of the month against any other part gives false both ways, so both stay until
    // ChooseIn sees the whole list.
    return ours == theirs && beats(DayTimeInMonth(winner.Valid, false), DayTimeInMonth(loser.Valid, false));
}

void DropOutrankedAloftStations(std::vector<AloftBulletin>& kept, AloftBulletin& next,
                                const std::optional<UtcTime>& at) {
    // next's stations by identifier, looked up from each kept station.
    std::vector<std::pair<std::string_view, std::size_t>> ids;
    // The views point into next.Stations, which therefore stays untouched until the loop over kept
    // is done; outranked only marks what is to go.
    for (std::size_t i = 0; i < next.Stations.size(); ++i)
        ids.emplace_back(next.Stations[i].Id, i);
    std::sort(ids.begin(), ids.end());
    std::vector<bool> outranked(next.Stations.size(), false);
    for (AloftBulletin& earlier : kept) {
        std::optional<bool> nextWins, earlierWins; // asked once for each pair, when a station is shared
        std::erase_if(earlier.Stations, [&](const AloftStation& station) {
            // Position 0 is the smallest second part of a pair, so the search lands on the first
            // entry with this identifier, if there is one.
            const auto found = std::lower_bound(ids.begin(), ids.end(),
                                                std::pair<std::string_view, std::size_t>(station.Id, 0));
            if (found == ids.end() || found->first != station.Id) return false;
            if (!nextWins) {
                // The answer depends on the two bulletins and not on the station, so one
                // comparison serves all the stations they share. next is the later in the files,
                // hence true and then false.
                nextWins = AloftBulletinOutranks(next, earlier, true, at);
                earlierWins = AloftBulletinOutranks(earlier, next, false, at);
            }
            if (*earlierWins) outranked[found->second] = true;
            return *nextWins;
        });
    }
    std::size_t index = 0;
    std::erase_if(next.Stations, [&](const AloftStation&) { return outranked[index++]; });
}

// kept and files run side by side: files[i] names the file of kept[i], so each move, resize and
// push is done to both. A bulletin left without stations is dropped together with its file name.
void KeepAloftBulletin(std::vector<AloftBulletin>& kept, std::vector<std::string>& files, AloftBulletin next,
                       std::string file, const std::optional<UtcTime>& at) {
    DropOutrankedAloftStations(kept, next, at);
    std::size_t left = 0;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (!kept[i].Stations.empty()) {
            // The bulletins that remain close up towards the front in their order, which decides
            // ties later. Until one is dropped left equals i, and the test avoids moving an
            // element onto itself.
            if (left != i) {
                kept[left] = std::move(kept[i]);
                files[left] = std::move(files[i]);
            }
            ++left;
        }
    kept.resize(left);
    files.resize(left);
    if (!next.Stations.empty()) {
        kept.push_back(std::move(next));
        files.push_back(std::move(file));
    }
}

// ---------------------------------------------------------------------------------------------------
// Wind profiles and the wind of a level

WindProfile ProfileOfStation(const AloftStation& station) {
    // An empty profile would make WindAtLevel throw.
    if (station.Levels.empty()) throw WindsAloftError(station.Id + " gives no wind");
    WindProfile profile;
    // The levels already rise in altitude, as ReadStation adds them column by column. A wind
    // without a direction gets 0 here, which has no effect on the components when its speed is 0.
    for (const AloftLevel& level : station.Levels)
        profile.push_back({static_cast<long double>(level.AltitudeFt),
                           static_cast<long double>(level.Wind.DirectionDeg.value_or(0)),
                           static_cast<long double>(level.Wind.SpeedKn)});
    return profile;
}

namespace {
// The column of each name in the header; throws naming one missing or named twice.
template <std::size_t N>
std::array<std::size_t, N> FindColumns(const std::vector<std::string>& header,
                                       const char* const (&names)[N]) {
    // The columns may stand in any order, with others between them; only the names asked for must
    // be there exactly once.
    std::array<std::optional<std::size_t>, N> found;
    for (std::size_t column = 0; column < header.size(); ++column) {
        std::string_view name = Trimmed(header[column]);
        // A spreadsheet's byte order mark before the first name.
        if (column == 0 && name.starts_with("\xEF\xBB\xBF")) name.remove_prefix(3);
        for (std::size_t which = 0; which < N; ++which) {
            if (name != names[which]) continue;
            if (found[which])
                throw WindsAloftError(std::string("the column ") + names[which] + " is named twice");
            found[which] = column;
        }
    }
    std::array<std::size_t, N> columns{};
    for (std::size_t which = 0; which < N; ++which) {
        if (!found[which]) throw WindsAloftError(std::string("the table has no column ") + names[which]);
        columns[which] = *found[which];
    }
    return columns;
}
} // namespace

ProfileColumns FindProfileColumns(const std::vector<std::string>& header) {
    const char* const names[] = {"station", "altitude_ft", "direction_deg", "speed_kn"};
    // The result keeps the order of names, so the list above and the braces below must change
    // together.
    const auto found = FindColumns(header, names);
    return {found[0], found[1], found[2], found[3]};
}

SoundingColumns FindSoundingColumns(const std::vector<std::string>& header) {
    const char* const names[] = {"station", "validUTC", "height_m", "drct", "speed_kts"};
    const auto found = FindColumns(header, names);
    return {found[0], found[1], found[2], found[3], found[4]};
}

bool SoundingTakenOver(const UtcTime& time, const UtcTime& heldTime, const std::optional<UtcTime>& at) {
    // Without a time the latest sounding is taken, and an equal one does not replace the one held.
    if (!at) return time > heldTime;
    const std::int64_t atMinutes = UtcMinutes(*at);
    const std::int64_t ours = std::abs(UtcMinutes(time) - atMinutes),
                       theirs = std::abs(UtcMinutes(heldTime) - atMinutes);
    // The nearest in time wins, and of two equally near the earlier: for 1800Z, a sounding of
    // 1200Z is preferred to one of 0000Z the next day, both 360 minutes off.
    return ours < theirs || (ours == theirs && time < heldTime);
}

std::optional<ProfilePoint> SoundingLevel(const SoundingColumns& columns,
                                          const std::vector<std::string>& row) {
    // The highest column index plus one. Station and ValidUtc are counted too, though this
    // function does not read them; fields beyond these are ignored.
    const std::size_t needed = 1 + std::max({columns.Station, columns.ValidUtc, columns.HeightM,
                                             columns.DirectionDeg, columns.SpeedKt});
    if (row.size() < needed)
        throw WindsAloftError("the row has " + std::to_string(row.size()) + " fields; its columns need " +
                              std::to_string(needed));
    for (const std::size_t column : {columns.HeightM, columns.DirectionDeg, columns.SpeedKt}) {
        const std::string_view value = Trimmed(row[column]);
        // A level with a missing value is passed over without an error; text that is present but
        // no number still throws below.
        if (value.empty() || value == "M") return std::nullopt;
    }
    constexpr long double FeetPerMetre = 1 / 0.3048L;
    // The range is checked in metres, before the conversion: 1000 m becomes about 3280.84 ft.
    return ProfilePoint{RowNumber(row[columns.HeightM], "height_m", -1000, 40000) * FeetPerMetre,
                        RowNumber(row[columns.DirectionDeg], "drct", 0, 360),
                        RowNumber(row[columns.SpeedKt], "speed_kts", 0, 999)};
}

void WindProfileRows::Add(const ProfileColumns& columns, const std::vector<std::string>& row) {
    const std::size_t needed =
        1 + std::max({columns.Station, columns.AltitudeFt, columns.DirectionDeg, columns.SpeedKn});
    if (row.size() < needed)
        throw WindsAloftError("the row has " + std::to_string(row.size()) + " fields; its columns need " +
                              std::to_string(needed));
    const std::string_view station = Trimmed(row[columns.Station]);
    if (station.empty()) throw WindsAloftError("the row names no station");
    // All three numbers are read before stations_ is touched, so a row that is refused does not
    // leave a station without altitudes behind.
    const ProfilePoint point{RowNumber(row[columns.AltitudeFt], "altitude_ft", -2000, 100000),
                             RowNumber(row[columns.DirectionDeg], "direction_deg", 0, 360),
                             RowNumber(row[columns.SpeedKn], "speed_kn", 0, 999)};
    auto entry = stations_.find(station);
    if (entry == stations_.end())
        entry = stations_.emplace(std::string(station), std::map<long double, ProfilePoint>{}).first;
    // The inner map sorts by altitude whatever the order of the rows. Its key is the number and
    // not the text, so 3000 and 3000.0 count as the same altitude.
    if (!entry->second.emplace(point.AltitudeFt, point).second)
        throw WindsAloftError(QuotedText(station) + " has two rows at altitude_ft " +
                              QuotedText(row[columns.AltitudeFt]));
}

WindProfiles WindProfileRows::Take() {
    WindProfiles profiles;
    // Each station is erased once its profile is made, so the rows are not held twice in full;
    // afterwards stations_ is empty and the profiles rise in altitude.
    for (auto station = stations_.begin(); station != stations_.end(); station = stations_.erase(station)) {
        WindProfile profile;
        profile.reserve(station->second.size());
        for (const auto& [altitude, point] : station->second)
            profile.push_back(point);
        profiles.emplace(station->first, std::move(profile));
    }
    return profiles;
}

WindProfiles BuildWindProfiles(const std::vector<std::string>& header,
                               const std::vector<std::vector<std::string>>& rows) {
    const ProfileColumns columns = FindProfileColumns(header);
    WindProfileRows profiles;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        try {
            profiles.Add(columns, rows[index]);
        } catch (const WindsAloftError& error) {
            // Rows are counted from 1 without the header, so the first row of data is "row 1".
            throw WindsAloftError("row " + std::to_string(index + 1) + ": " + error.what());
        }
    }
    return profiles.Take();
}

LevelWind WindAtLevel(const WindProfile& profile, long long bottomFt, long long topFt) {
    if (profile.empty()) throw std::invalid_argument("a wind profile without altitudes");
    LevelWind result;
    const long double bottom = static_cast<long double>(bottomFt), top = static_cast<long double>(topFt);
    // A level whose top is not above its bottom is taken at its bottom. Otherwise the middle keeps
    // its half foot: 3000 to 6001 gives 4500.5.
    result.MiddleFt = topFt <= bottomFt ? bottom : (bottom + top) / 2;

    // The first point at or above the middle. A middle that meets a point exactly gives a share of
    // 1 below, and so that point's own wind.
    const auto above =
        std::lower_bound(profile.begin(), profile.end(), result.MiddleFt,
                         [](const ProfilePoint& p, long double ft) { return p.AltitudeFt < ft; });
    Components wind;
    if (above == profile.begin()) {
        // Below the lowest point or above the highest, the nearest point's wind is used as it is,
        // without extending the trend.
        wind = ComponentsOf(profile.front());
    } else if (above == profile.end()) {
        wind = ComponentsOf(profile.back());
    } else {
        const ProfilePoint& below = *(above - 1);
        const long double share =
            (result.MiddleFt - below.AltitudeFt) / (above->AltitudeFt - below.AltitudeFt);
        const Components low = ComponentsOf(below), high = ComponentsOf(*above);
        // East and North are interpolated apart because degrees cannot be averaged across north:
        // 350 and 010 degrees at 20 kn meet halfway at north with about 19.7 kn, where the mean of
        // the numbers would give 180.
        wind = {low.East + share * (high.East - low.East), low.North + share * (high.North - low.North)};
    }

    result.SpeedKn = RoundedHalfEven(std::hypot(wind.East, wind.North));
    // Winds that cancel, such as 090 and 270 degrees at 10 kn met halfway, leave only rounding
    // residue, whose direction would mean nothing; none is set.
    if (result.SpeedKn == 0) return result;
    long double degrees = std::atan2(wind.East, wind.North) * DegreesPerRadian;
    // atan2 gives -180 to 180 degrees: west comes out as -90 and becomes 270, and north becomes
    // 360.
    if (degrees <= 0) degrees += 360;
    result.DirectionDeg = RoundedHalfEven(degrees);
    // A direction just east of north, such as 0.3, passes the test above and rounds to 0; north is
    // written as 360, so that the result lies within 1 to 360.
    if (result.DirectionDeg == 0) result.DirectionDeg = 360;
    return result;
}
