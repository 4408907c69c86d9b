#include "weather/ReportChoice.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {
struct Keyed {
    std::int64_t Minutes;
    const DatedReport* Report;
};

void SortLatestFirst(std::vector<Keyed>& keyed) {
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.Minutes != b.Minutes) return a.Minutes > b.Minutes;
        if (a.Report->FileIndex != b.Report->FileIndex) return a.Report->FileIndex > b.Report->FileIndex;
        return a.Report->Line > b.Report->Line;
    });
}
// Reports placed by their order in their file: from the file's last back to its first, none later than
// the one after it. The last keeps its own time, so that they still stand among the other files' reports
// by the newest of them.
void InFileOrder(std::vector<Keyed>& keyed) {
    std::vector<Keyed*> placed;
    for (Keyed& k : keyed)
        if (k.Report->InFileOrder) placed.push_back(&k);
    std::sort(placed.begin(), placed.end(), [](const Keyed* a, const Keyed* b) {
        if (a->Report->FileIndex != b->Report->FileIndex) return a->Report->FileIndex > b->Report->FileIndex;
        return a->Report->Line > b->Report->Line;
    });
    for (std::size_t i = 1; i < placed.size(); ++i)
        if (placed[i]->Report->FileIndex == placed[i - 1]->Report->FileIndex)
            placed[i]->Minutes = std::min(placed[i]->Minutes, placed[i - 1]->Minutes);
}
} // namespace

ReportCandidates CandidatesFor(const std::vector<DatedReport>& reports, std::string_view station,
                               const ChoiceRule& rule) {
    std::vector<const DatedReport*> own;
    for (const DatedReport& report : reports)
        if (report.Station == station) own.push_back(&report);
    return CandidatesAmong(own, rule);
}

StationReports ReportsByStation(const std::vector<DatedReport>& reports) {
    StationReports byStation;
    for (const DatedReport& report : reports)
        byStation[report.Station].push_back(&report);
    return byStation;
}

ReportCandidates CandidatesAmong(const std::vector<const DatedReport*>& own, const ChoiceRule& rule) {
    ReportCandidates candidates;
    std::vector<Keyed> keyed;
    keyed.reserve(own.size());
    if (rule.At) {
        const std::int64_t at = UtcMinutes(*rule.At);
        for (const DatedReport* report : own) {
            if (!report->FileTime) {
                ++candidates.Undated;
                continue;
            }
            const std::int64_t minutes = UtcMinutes(*report->FileTime);
            if (minutes <= at && minutes >= at - rule.WithinMinutes) keyed.push_back({minutes, report});
        }
    } else {
        std::optional<UtcTime> latestDated;
        bool lateDay = false, earlyDay = false;
        for (const DatedReport* report : own) {
            if (report->FileTime) {
                if (!latestDated || *report->FileTime > *latestDated) latestDated = report->FileTime;
            } else if (report->ReportTime) {
                lateDay = lateDay || MonthPartOf(*report->ReportTime) == MonthPart::End;
                earlyDay = earlyDay || MonthPartOf(*report->ReportTime) == MonthPart::Start;
            }
        }
        const bool monthTurned = lateDay && earlyDay;
        for (const DatedReport* report : own) {
            std::int64_t minutes = 0;
            if (report->FileTime) {
                minutes = UtcMinutes(*report->FileTime);
            } else if (!report->ReportTime) {
                continue; // a reader keeps no report without a time; nothing to order it by
            } else if (latestDated) {
                minutes = DayTimeNear(*report->ReportTime, *latestDated);
            } else {
                minutes = DayTimeInMonth(*report->ReportTime, monthTurned);
            }
            keyed.push_back({minutes, report});
        }
        if (!latestDated) InFileOrder(keyed);
    }
    SortLatestFirst(keyed);
    candidates.InOrder.reserve(keyed.size());
    for (const Keyed& k : keyed)
        candidates.InOrder.push_back(k.Report);
    return candidates;
}

bool ReportKeeping::Admits(std::string_view station, const std::optional<UtcTime>& fileTime) {
    if (!rule_.At) return true;
    if (!fileTime) {
        // Never chosen, only counted: the choice says how many could not be matched to the time.
        ++reading_.UndatedAt[std::string(station)];
        return false;
    }
    const std::int64_t minutes = UtcMinutes(*fileTime), at = UtcMinutes(*rule_.At);
    if (minutes <= at && minutes >= at - rule_.WithinMinutes) return true;
    auto nearest = reading_.NearestOutside.find(station);
    if (nearest == reading_.NearestOutside.end())
        reading_.NearestOutside.emplace(std::string(station), *fileTime);
    else if (std::abs(minutes - at) < std::abs(UtcMinutes(nearest->second) - at))
        nearest->second = *fileTime;
    return false;
}

void ReportKeeping::Keep(DatedReport report) {
    reading_.Reports.push_back(std::move(report));
    if (reading_.Reports.size() >= reading_.NextTrim) CutDown();
}

// Called whenever the kept reports have doubled, so that the cutting costs a constant for each report
// read. A report with a day-time group alone is placed by what is known when it is cut: a full date read
// later can move such groups into another month, and the ones cut before are then not there to move.
void ReportKeeping::CutDown() {
    std::vector<DatedReport>& reports = reading_.Reports;
    std::vector<bool> dropped(reports.size(), false);
    for (const auto& [station, own] : ReportsByStation(reports)) {
        if (own.size() <= WeatherReading::MaxPerStation) continue;
        const ReportCandidates candidates = CandidatesAmong(own, rule_);
        for (const DatedReport* report : own)
            dropped[static_cast<std::size_t>(report - reports.data())] = true;
        const std::size_t kept = std::min(candidates.InOrder.size(), WeatherReading::MaxPerStation);
        for (std::size_t i = 0; i < kept; ++i)
            dropped[static_cast<std::size_t>(candidates.InOrder[i] - reports.data())] = false;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < reports.size(); ++i)
        if (!dropped[i]) {
            if (kept != i) reports[kept] = std::move(reports[i]);
            ++kept;
        }
    reports.resize(kept);
    reading_.NextTrim = std::max<std::size_t>(2 * kept, 4096);
}
