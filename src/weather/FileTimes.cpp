#include "weather/FileTimes.h"

#include "weather/TextPieces.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

bool IsDate(int year, int month, int day) {
    return std::chrono::year_month_day(std::chrono::year(year),
                                       std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)))
        .ok();
}

std::int64_t UtcMinutes(const UtcTime& time) {
    using namespace std::chrono;
    const sys_days day{year_month_day(year(time.Year), month(static_cast<unsigned>(time.Month)),
                                      std::chrono::day(static_cast<unsigned>(time.Day)))};
    return static_cast<std::int64_t>(day.time_since_epoch().count()) * 24 * 60 + time.Hour * 60 + time.Minute;
}

UtcTime UtcTimeOfMinutes(std::int64_t minutes) {
    using namespace std::chrono;
    const std::int64_t dayMinutes = 24 * 60;
    std::int64_t days = minutes / dayMinutes, rest = minutes % dayMinutes;
    if (rest < 0) rest += dayMinutes, --days;
    const year_month_day date{sys_days{std::chrono::days{days}}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(rest / 60),
            static_cast<int>(rest % 60)};
}

std::string UtcTimeText(const UtcTime& t) {
    return std::to_string(t.Year) + "-" + TwoDigits(t.Month) + "-" + TwoDigits(t.Day) + " " +
           TwoDigits(t.Hour) + ":" + TwoDigits(t.Minute);
}

std::string DayTimeText(const DayTime& t) {
    return TwoDigits(t.Day) + TwoDigits(t.Hour) + TwoDigits(t.Minute) + "Z";
}

std::int64_t DayTimeNear(const DayTime& time, const UtcTime& reference) {
    const std::int64_t referenceMinutes = UtcMinutes(reference);
    std::optional<std::int64_t> best;
    for (int shift = -1; shift <= 1; ++shift) {
        int year = reference.Year, month = reference.Month + shift;
        if (month == 0) month = 12, --year;
        if (month == 13) month = 1, ++year;
        if (!IsDate(year, month, time.Day)) continue;
        const std::int64_t minutes = UtcMinutes({year, month, time.Day, time.Hour, time.Minute});
        if (!best || std::abs(minutes - referenceMinutes) < std::abs(*best - referenceMinutes))
            best = minutes;
    }
    return *best; // each day 1 to 31 is in one of any three months in a row
}

std::optional<DayTime> ReadDayTimeGroup(std::string_view word) {
    if (word.size() != 7 || word[6] != 'Z' || !std::all_of(word.begin(), word.end() - 1, IsDigit))
        return std::nullopt;
    const auto pair = [&](std::size_t at) { return (word[at] - '0') * 10 + (word[at + 1] - '0'); };
    const DayTime time{pair(0), pair(2), pair(4)};
    if (time.Day < 1 || time.Day > 31 || time.Hour > 23 || time.Minute > 59) return std::nullopt;
    return time;
}

MonthPart MonthPartOf(const DayTime& time) {
    return time.Day <= 3 ? MonthPart::Start : time.Day >= 28 ? MonthPart::End : MonthPart::Middle;
}

std::int64_t DayTimeInMonth(const DayTime& time, bool monthTurned) {
    const std::int64_t day = time.Day + (monthTurned && MonthPartOf(time) == MonthPart::Start ? 31 : 0);
    return (day * 24 + time.Hour) * 60 + time.Minute;
}
