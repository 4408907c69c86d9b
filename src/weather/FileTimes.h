#pragma once
// The small values every reader of weather files shares: times in UTC, a day-time group of a report,
// forecast or bulletin, and a line passed over. The one model of time of the weather layer: a UtcTime, a
// DayTime and their minutes, with every conversion between them below. Apart from WeatherFiles.h so that the
// forecast readers, which that header holds among the weather files' forms, can use them too.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A time in UTC to the minute. Its members in this order make the comparison the order of time.
struct UtcTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
    auto operator<=>(const UtcTime&) const = default;
};

// Whether the day is one of the month's in that year.
bool IsDate(int year, int month, int day);

// Minutes since 1970-01-01 00:00 UTC, for differences of time.
std::int64_t UtcMinutes(const UtcTime& time);

// Minutes as UtcMinutes counts them, as a time again.
UtcTime UtcTimeOfMinutes(std::int64_t minutes);

// "2026-10-22 14:30", as the program writes a time.
std::string UtcTimeText(const UtcTime& time);

// "2026-10-22T14:30", "2026-10-22T14:30:00.000Z", "2026-10-22 14:30" and the like: a date, "T" or one blank,
// the hour and minute, optionally seconds (with a fraction) and a "Z". The seconds are dropped. None for
// anything else, a day the month does not have among it.
std::optional<UtcTime> ReadUtcTime(std::string_view text);

// A day-time group (241651Z): the day of the month, the hour and minute, in UTC; its month and year are
// never written.
struct DayTime {
    int Day = 0, Hour = 0, Minute = 0;
    auto operator<=>(const DayTime&) const = default;
};

// The group "ddhhmmZ": day 1 to 31, hour 0 to 23, minute 0 to 59.
std::optional<DayTime> ReadDayTimeGroup(std::string_view word);
// The group again: "241651Z".
std::string DayTimeText(const DayTime& time);

// The month-turn rule, with a date to read against: the minutes (as UtcMinutes) of a day-time group taken
// in the month of reference or the month before or after, whichever puts it nearest reference: a report
// at the turn of a month belongs to either.
std::int64_t DayTimeNear(const DayTime& time, const UtcTime& reference);

// The month-turn rule without one: day-time groups of days 1 to 3 count after those of days 28 to 31 when
// both are among them, as the month has turned. The parts of a month that rule tells apart:
enum class MonthPart { Start, Middle, End };
MonthPart MonthPartOf(const DayTime& time);
// Minutes from the start of the month, for ordering day-time groups alone; monthTurned: whether groups of
// the month's start and of its end are both among those ordered.
std::int64_t DayTimeInMonth(const DayTime& time, bool monthTurned);

// A line that held no report, for the listing.
struct PassedLine {
    std::string File;
    std::size_t Line = 0;
    std::string Text; // its start, shortened
};
