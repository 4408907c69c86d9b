#include "weather/TafReport.h"

#include "weather/ReportGroups.h"
#include "weather/TextPieces.h"

#include <cstddef>
#include <utility>

namespace {
[[noreturn]] void Refuse(const std::string& reason) {
    throw TafError("not a TAF forecast: " + reason);
}

std::string Quoted(std::string_view group) {
    return "\"" + std::string(group) + "\"";
}

// A day and hour of a period, DDHH: the hour runs to 24, the end of the day.
std::optional<DayTime> DayHour(std::string_view text, std::size_t at) {
    const auto day = DigitsAt(text, at, 2), hour = DigitsAt(text, at + 2, 2);
    if (!day || !hour || *day < 1 || *day > 31 || *hour > 24) return std::nullopt;
    return DayTime{*day, *hour, 0};
}

// DDHH/DDHH.
std::optional<std::pair<DayTime, DayTime>> PeriodOf(std::string_view word) {
    if (word.size() != 9 || word[4] != '/') return std::nullopt;
    const auto from = DayHour(word, 0), to = DayHour(word, 5);
    if (!from || !to) return std::nullopt;
    return std::pair{*from, *to};
}

// HHHH, a period of the old form: two hours of the day, the second up to 24.
std::optional<std::pair<int, int>> OldPeriod(std::string_view word) {
    if (word.size() != 4) return std::nullopt;
    const auto from = DigitsAt(word, 0, 2), to = DigitsAt(word, 2, 2);
    if (!from || !to || *from > 24 || *to > 24) return std::nullopt;
    return std::pair{*from, *to};
}

// The shape of a group that would give a value of the screen: a wind, a sky layer, a temperature pair or
// group, an altimeter setting. Such a token that matches no form is broken, and the value it should give
// is unknown, so the forecast is refused; any other unknown token is passed over and said.
bool HasShapeOfValueGroup(std::string_view word) {
    if (HasWindOrCloudShape(word)) return true;
    if (word.starts_with("TX") || word.starts_with("TN") ||
        (word.starts_with("QNH") && word.ends_with("INS")))
        return true;
    if (word.size() >= 2 && (word[0] == 'Q' || word[0] == 'A') && IsDigit(word[1])) return true;
    const std::size_t slash = word.find('/');
    if (slash != std::string_view::npos && word.find('/', slash + 1) == std::string_view::npos) {
        std::string_view left = word.substr(0, slash), right = word.substr(slash + 1);
        if (left.starts_with('M')) left.remove_prefix(1);
        if (right.starts_with('M')) right.remove_prefix(1);
        if (left.size() == 2 && right.size() == 2) return true;
    }
    return false;
}

class Reader {
public:
    Reader(std::string_view text, const UtcTime& reference) : tokens_(text), reference_(reference) {}

    TafReport Read() {
        if (tokens_.empty()) Refuse("it is empty");
        ReadHead();
        if (taf_.Nil || taf_.Cancelled) return std::move(taf_);
        ReadPeriods();
        return std::move(taf_);
    }

private:
    std::string_view Next(const char* what) const {
        if (i_ >= tokens_.size()) Refuse(std::string("it ends before the ") + what);
        return tokens_[i_];
    }

    // A day and hour (or a day, hour and minute) in the month that puts it nearest the issue time.
    std::int64_t Near(const DayTime& time) const { return DayTimeNear(time, issuedTime_); }

    void ReadHead() {
        if (tokens_[i_] == "TAF") ++i_;
        for (;;) {
            const std::string_view word = Next("station identifier");
            if (word == "AMD")
                taf_.Amended = true;
            else if (word == "COR")
                taf_.Corrected = true;
            else
                break;
            ++i_;
        }
        const std::string_view station = Next("station identifier");
        if (!IsStationIdentifier(station)) Refuse(Quoted(station) + " is not a station identifier");
        taf_.Station = station;
        ++i_;
        if (i_ < tokens_.size()) taf_.IssueGroup = ReadDayTimeGroup(tokens_[i_]);
        if (taf_.IssueGroup) ++i_;
        taf_.Issued = taf_.IssueGroup ? DayTimeNear(*taf_.IssueGroup, reference_) : UtcMinutes(reference_);
        issuedTime_ = UtcTimeOfMinutes(taf_.Issued);
        if (i_ < tokens_.size() && tokens_[i_] == "NIL") {
            taf_.Nil = true;
            if (i_ + 1 < tokens_.size()) taf_.NotRead.emplace_back(tokens_.Joined(i_ + 1, tokens_.size()));
            return;
        }
        ReadValidity(Next("validity"));
        ++i_;
        if (i_ < tokens_.size() && tokens_[i_] == "NIL") taf_.Nil = true;
        if (i_ < tokens_.size() && tokens_[i_] == "CNL") taf_.Cancelled = true;
        if ((taf_.Nil || taf_.Cancelled) && i_ + 1 < tokens_.size())
            taf_.NotRead.emplace_back(tokens_.Joined(i_ + 1, tokens_.size()));
    }

    void ReadValidity(std::string_view word) {
        if (const auto period = PeriodOf(word)) {
            taf_.ValidFrom = Near(period->first);
            taf_.ValidTo = Near(period->second);
        } else if (word.size() == 6 && DigitsAt(word, 0, 6)) {
            // DDHHHH: the day the validity begins, its first hour and its last, a day later when not above.
            const auto day = DayHour(word, 0);
            const auto last = DigitsAt(word, 4, 2);
            if (!day || day->Hour > 23 || *last > 24) Refuse(Quoted(word) + " is not a validity");
            taf_.OldValidity = true;
            taf_.ValidFrom = Near(*day);
            taf_.ValidTo = taf_.ValidFrom + 60 * HoursOn(day->Hour, *last);
        } else {
            Refuse(Quoted(word) + " is not a validity (DDHH/DDHH)");
        }
        if (taf_.ValidTo <= taf_.ValidFrom) Refuse(Quoted(word) + " ends before it begins");
    }

    // The hours from one hour of the day to the next time the clock shows another, a whole day when the
    // same: how the old form's periods run.
    static int HoursOn(int from, int to) {
        const int hours = ((to - from) % 24 + 24) % 24;
        return hours == 0 ? 24 : hours;
    }

    // An old form's time of day as the first such time at or after the validity's beginning.
    std::int64_t OldTime(int hour, int minute) const {
        const std::int64_t dayMinutes = 24 * 60;
        const std::int64_t fromOfDay = ((taf_.ValidFrom % dayMinutes) + dayMinutes) % dayMinutes;
        return taf_.ValidFrom + ((hour * 60 + minute - fromOfDay) % dayMinutes + dayMinutes) % dayMinutes;
    }

    // The period of a change at token i_, new form or (in an old forecast) old.
    void ReadChangePeriod(TafChange& change, std::string_view after) {
        if (i_ >= tokens_.size()) Refuse(Quoted(after) + " has no period");
        const std::string_view word = tokens_[i_];
        if (const auto period = PeriodOf(word)) {
            change.Begin = Near(period->first);
            change.End = Near(period->second);
        } else if (const auto old = taf_.OldValidity ? OldPeriod(word) : std::nullopt) {
            change.Begin = OldTime(old->first % 24, 0);
            change.End = change.Begin + 60 * HoursOn(old->first, old->second);
        } else {
            Refuse(Quoted(after) + " has no period: " + Quoted(word));
        }
        if (change.End <= change.Begin) Refuse(Quoted(word) + " ends before it begins");
        ++i_;
    }

    // The change that begins at token i_, its head read; none when no change begins there.
    std::optional<TafChange> ReadChangeHead() {
        const std::string_view word = tokens_[i_];
        const std::size_t first = i_;
        TafChange change;
        if (word.size() == 8 && word.starts_with("FM") && DigitsAt(word, 2, 6)) {
            const auto day = DigitsAt(word, 2, 2), hour = DigitsAt(word, 4, 2), minute = DigitsAt(word, 6, 2);
            if (*day < 1 || *day > 31 || *hour > 23 || *minute > 59) Refuse(Quoted(word) + " is no time");
            change.Begin = change.End = Near({*day, *hour, *minute});
            ++i_;
        } else if (taf_.OldValidity && word.size() == 6 && word.starts_with("FM") && DigitsAt(word, 2, 4)) {
            const int hour = *DigitsAt(word, 2, 2), minute = *DigitsAt(word, 4, 2);
            if (hour > 23 || minute > 59) Refuse(Quoted(word) + " is no time");
            change.Begin = change.End = OldTime(hour, minute);
            ++i_;
        } else if (word == "BECMG" || word == "TEMPO" || word == "INTER") {
            change.Kind = word == "BECMG" ? TafChangeKind::Becoming : TafChangeKind::Temporary;
            ++i_;
            ReadChangePeriod(change, word);
        } else if (word.size() == 6 && word.starts_with("PROB") && DigitsAt(word, 4, 2)) {
            change.Probability = *DigitsAt(word, 4, 2);
            if (change.Probability != 30 && change.Probability != 40)
                Refuse(Quoted(word) + " is not a probability of 30 or 40 %");
            change.Kind = TafChangeKind::Probable;
            ++i_;
            if (i_ < tokens_.size() && (tokens_[i_] == "TEMPO" || tokens_[i_] == "INTER")) {
                change.Kind = TafChangeKind::Temporary;
                ++i_;
            }
            ReadChangePeriod(change, tokens_.Joined(first, i_));
        } else {
            return std::nullopt;
        }
        change.Head = tokens_.Joined(first, i_);
        change.Text = change.Head;
        return change;
    }

    // TX[M]tt/DDHHZ, TN the same; in an old forecast also TX[M]tt/HHZ.
    std::optional<TafTemperature> Temperature(std::string_view word) const {
        if (!word.starts_with("TX") && !word.starts_with("TN")) return std::nullopt;
        TafTemperature temperature{word[1] == 'X', 0, 0, std::string(word)};
        std::string_view rest = word.substr(2);
        const bool below = rest.starts_with('M');
        if (below) rest.remove_prefix(1);
        const auto degrees = DigitsAt(rest, 0, 2);
        if (!degrees || rest.size() < 4 || rest[2] != '/' || !rest.ends_with('Z')) return std::nullopt;
        temperature.Celsius = below ? -*degrees : *degrees;
        const std::string_view time = rest.substr(3, rest.size() - 4);
        if (const auto at = time.size() == 4 ? DayHour(time, 0) : std::nullopt)
            temperature.At = Near(*at);
        else if (const auto hour = DigitsAt(time, 0, 2);
                 taf_.OldValidity && time.size() == 2 && hour && *hour <= 24)
            temperature.At = OldTime(*hour % 24, 0);
        else
            return std::nullopt;
        return temperature;
    }

    // QNHppppINS: the altimeter in hundredths of an inch, as the US military gives it.
    static std::optional<int> Qnh(std::string_view word) {
        if (word.size() != 10 || !word.starts_with("QNH") || !word.ends_with("INS")) return std::nullopt;
        return DigitsAt(word, 3, 4);
    }

    // WShhh/dddffKT: wind shear below a height of hundreds of feet.
    static bool IsShear(std::string_view word) {
        return (word.size() == 13 || word.size() == 14) && word.starts_with("WS") && DigitsAt(word, 2, 3) &&
               word[5] == '/' && DigitsAt(word, 6, word.size() - 8) && word.ends_with("KT");
    }

    // One period's conditions as they are read.
    struct Period {
        ReportGroups Groups;
        std::optional<int> Qnh;
        std::vector<std::string> Ignored; // of the groups a report has not
        std::string Text;
        std::optional<TafChange> Change; // none for the base conditions
    };

    void Finish(Period& period) {
        EndNotRead();
        MetarReport conditions = period.Groups.Values();
        // QNH gives the setting exactly, as an A group does: it wins over a Q group.
        if (period.Qnh) conditions.AltimeterHundredths = period.Qnh;
        conditions.Ignored.insert(conditions.Ignored.end(), period.Ignored.begin(), period.Ignored.end());
        if (!period.Change) {
            taf_.Base = std::move(conditions);
            return;
        }
        period.Change->Conditions = std::move(conditions);
        period.Change->Text = std::move(period.Text);
        taf_.Changes.push_back(std::move(*period.Change));
    }

    void NotRead(std::size_t from, std::size_t to) {
        if (!notReadFrom_) notReadFrom_ = from;
        notReadTo_ = to;
    }
    void EndNotRead() {
        if (notReadFrom_) taf_.NotRead.emplace_back(tokens_.Joined(*notReadFrom_, notReadTo_));
        notReadFrom_.reset();
    }

    void ReadPeriods() {
        Period period;
        while (i_ < tokens_.size()) {
            const std::string_view word = tokens_[i_];
            if (word == "RMK") {
                EndNotRead();
                taf_.Ignored.push_back("remarks " + std::string(tokens_.Joined(i_, tokens_.size())));
                break;
            }
            if (auto change = ReadChangeHead()) {
                Finish(period);
                period = Period{};
                period.Text = change->Head;
                period.Change = std::move(change);
                continue;
            }
            const std::size_t at = i_;
            std::size_t count = 1;
            bool read = true, inText = true;
            if (auto temperature = Temperature(word)) {
                taf_.Temperatures.push_back(std::move(*temperature));
                inText = false;
            } else if (const auto qnh = Qnh(word)) {
                if (period.Qnh) Refuse(Quoted(word) + " is a second altimeter setting");
                period.Qnh = qnh;
            } else if (IsShear(word)) {
                period.Ignored.push_back("wind shear " + std::string(word));
            } else if (word == "NSW") {
                period.Ignored.push_back("no significant weather NSW");
            } else {
                ReportGroups::Step step;
                try {
                    step = period.Groups.Read(tokens_, i_);
                } catch (const MetarError& error) {
                    Refuse(error.what());
                }
                count = step.Tokens;
                read = step.Taken;
                if (count == 0) {
                    if (HasShapeOfValueGroup(word)) Refuse(Quoted(word) + " is not a group of one");
                    count = 1;
                    read = false;
                }
            }
            i_ += count;
            if (!read) {
                NotRead(at, i_);
                continue;
            }
            EndNotRead();
            if (!inText) continue;
            period.Text += " ";
            period.Text += tokens_.Joined(at, i_);
        }
        Finish(period);
    }

    ReportTokens tokens_;
    UtcTime reference_;
    UtcTime issuedTime_;
    std::size_t i_ = 0;
    TafReport taf_;
    std::optional<std::size_t> notReadFrom_;
    std::size_t notReadTo_ = 0;
};
} // namespace

TafReport ParseTaf(std::string_view text, const UtcTime& reference) {
    return Reader(text, reference).Read();
}
