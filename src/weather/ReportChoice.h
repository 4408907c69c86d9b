#pragma once
// Which report of a station to use: the latest, or the latest at or before a given time; and what of the
// reports read is kept for that choice.

#include "weather/WeatherFiles.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

struct ReportCandidates {
    // The station's reports that the rule admits, the one to use first: when a report cannot be read, the
    // next one is the next to use.
    std::vector<const DatedReport*> InOrder;
    // With a time to match: the station's reports passed over because the file gave them no full date.
    std::size_t Undated = 0;
};

// Without At, reports are ordered by time; reports with only a day-time group by that group, a day 1 to 3
// counting after a day 28 to 31 (the month turned) — or, when some reports of the station have a full
// date, in whichever month puts them nearest the latest of those. Without a full date, a file's reports
// marked InFileOrder are in the order of the file, the later the newer, none of them later than the
// file's last of them. Equal times: the later in the files
// (by file index, then line) first, so that a correction comes before what it corrects.
// The pointers point into reports.
ReportCandidates CandidatesFor(const std::vector<DatedReport>& reports, std::string_view station,
                               const ChoiceRule& rule);

// The reports of each station, each station's in the order of reports, found in one pass; the keys and
// pointers point into reports.
using StationReports = std::map<std::string_view, std::vector<const DatedReport*>, std::less<>>;
StationReports ReportsByStation(const std::vector<DatedReport>& reports);

// CandidatesFor on one station's reports, as ReportsByStation gives them.
ReportCandidates CandidatesAmong(const std::vector<const DatedReport*>& own, const ChoiceRule& rule);

// What a reader of weather files keeps of the reports it reads, so that it needs to know nothing of the
// rule: it hands on each report of a station asked for, and only what the choice can still take stays in
// the reading (with a time to match, the dated reports in its window; of a station's reports the
// MaxPerStation the choice would take first). Memory then goes by the stations asked for, never by the
// size of the files. A report the rule can never take is remembered only for what the choice says of a
// station left without one (NearestOutside, UndatedAt).
class ReportKeeping {
public:
    ReportKeeping(const ChoiceRule& rule, WeatherReading& reading) : rule_(rule), reading_(reading) {}
    // Whether the rule can take a report of station that its file dates fileTime (none: the file gives no
    // full date); one it cannot is remembered as above, and is not to be kept.
    bool Admits(std::string_view station, const std::optional<UtcTime>& fileTime);
    // A report admitted, kept while the choice can still take it.
    void Keep(DatedReport report);
    // Cuts each station's kept reports down to the first MaxPerStation the choice would take, in the order
    // it would take them given what is kept so far (the latest, dated or not; with a time to match, the
    // latest in its window), keeping the order of the rest. Done as reports are kept and once more at the
    // end of each file.
    void CutDown();

private:
    const ChoiceRule& rule_;
    WeatherReading& reading_;
};
