#pragma once
// The weather files pilots download, read into dated reports, terminal forecasts and winds aloft: lines of
// reports (the hourly cycle files and the per-station files, with or without date lines), the weather cache
// CSV, an archive CSV, the three forms of terminal forecasts (TafFiles.h), the winds aloft forecast
// bulletins, a wind profile table and a radiosonde download. A file's form is told by its content, not its
// name; every form may be compressed.

#include "system/FileOps.h"
#include "weather/FileTimes.h"
#include "weather/NoteList.h"
#include "weather/Stations.h"
#include "weather/TafFiles.h"
#include "weather/WeatherInput.h"
#include "weather/WindsAloft.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What a line of text shows at its start when it is a report: METAR or SPECI, a correction, the station
// and, when present, the day-time group. None when the words at its start are no station identifier.
struct ReportHead {
    std::string Station;
    std::optional<DayTime> Time;
};
std::optional<ReportHead> ReadReportHead(std::string_view text);

struct DatedReport {
    std::string Station; // as the report itself names it, whatever a CSV column says
    std::string Text;    // as the file gives it, without blanks around it or a closing "="
    // The date and time the file gives with the report (a date line, observation_time, valid); the time
    // of the report when present.
    std::optional<UtcTime> FileTime;
    std::optional<DayTime> ReportTime; // its own day-time group
    std::string File;                  // the name for messages
    std::size_t FileIndex = 0;         // the file's place among the files read, from 0
    std::size_t Line = 0;              // where the report stands in its file, from 1
    // Without a full date, among its file's reports of its station without one, whose days spread over
    // more than MaxDaySpread: a month turn cannot be told from stale reports then, and the order in the
    // file places it among them (ReportChoice.h).
    bool InFileOrder = false;
    static constexpr int MaxDaySpread = 15;
};

// Which report of a station is wanted (ReportChoice.h chooses by it; the reading keeps only what it may
// choose).
struct ChoiceRule {
    // None: the latest report of all. A time: the latest at or before it and not older than WithinMinutes.
    std::optional<UtcTime> At;
    int WithinMinutes = 2 * 60;
};

// The reports kept from weather files. Only what the choice may use is kept, so that an archive of many
// days, or a file made to hurt, costs little memory: the reports of the stations asked for; with a time to
// match, only the dated reports in its window (the others without a full date are counted); and of a
// station's reports only the MaxPerStation the choice would take first (the latest, dated or not; ties:
// the later in the files), enough to pass over reports that cannot be read. Winds aloft are kept beside
// them, of the stations asked for alone.
struct WeatherReading {
    std::vector<DatedReport> Reports; // in the order of the files
    // The bulletins in the order of the files, each with only the stations asked for that the choice can
    // still take it for (AloftBulletinOutranks: at most two bulletins of a region a station; one without any
    // is not kept); a bulletin's Line and its stations' Line are their lines in the file, from 1.
    std::vector<AloftBulletin> Bulletins;
    std::vector<std::string> BulletinFiles; // the file of each bulletin, beside Bulletins
    // The profiles by station; a station's profile in a later file replaces the one of an earlier file. Of
    // a radiosonde download, a station's one sounding (its levels that give a wind): the latest, or with a
    // time to match the nearest to it (of two as near, the earlier), by the station as the file names it.
    WindProfiles Profiles;
    std::map<std::string, std::string, std::less<>> ProfileFiles; // the file of each profile
    // The grid files among the files, in their order (ReadWeatherSources in the batch commands): not read
    // with the others, as a grid is read at the places of the screens that take it (GribGrid.h), which
    // the other files help to find.
    std::vector<std::string> GridFiles;
    // Standard input's reader when standard input is among GridFiles: it told the form from the first
    // bytes, which it still holds, and the grid is read through it later.
    std::shared_ptr<WeatherInput> GridStandardInput;
    // The point forecasts among the files (a forecast model's winds at a point as JSON), in their order,
    // put aside as the grid files are: they are decoded where the program reads JSON.
    std::vector<std::string> PointFiles;
    std::size_t PassedCount = 0;    // lines (or rows) that held no report
    std::vector<PassedLine> Passed; // the first MaxPassedListed of them
    // "FILE:LINE: ..." for the stations asked for: a file time and a day-time group that disagree, a
    // time in a CSV that is no time, a file's reports without a date whose days spread too far for the
    // month turn (DatedReport::InFileOrder), a bulletin or a station line or a profile row that cannot be
    // read; the first few of each kind, the rest counted.
    NoteList Notes;
    // With a time to match: of each station asked for, the full date of its report nearest that time
    // among those outside the window, which are not kept; a station left without a report can say it.
    std::map<std::string, UtcTime, std::less<>> NearestOutside;
    // The terminal forecasts of the stations their wants name, and the names of the files they came from,
    // in the order read: a forecast file read for no station is still named.
    ForecastReading Forecasts;
    std::vector<std::string> ForecastFiles;
    // With a time to match: the reports of each station asked for passed over for want of a full date.
    std::map<std::string, std::size_t, std::less<>> UndatedAt;
    // Where the stations are: of the stations asked for, the places the weather cache CSV gives beside
    // their reports and those of the station tables among the files (ReadWeatherSources in the batch
    // commands, which read their JSON), a later place taken over an earlier one with a note.
    StationTable Stations;
    // Set before reading: the bulletins keep every station they give, not only those asked for, so that
    // a station table can place them and an airport take the nearest.
    bool EveryBulletinStation = false;
    // Set before reading: the reports of every station are kept, not only of those asked for, so that an
    // airport without a report may take a nearby station's.
    bool EveryReportStation = false;
    // Some file read was of winds aloft (bulletins or a profile table), whatever stations it gave.
    bool WindsAloftGiven = false;
    std::size_t UndatedAtOf(std::string_view station) const {
        const auto at = UndatedAt.find(station);
        return at == UndatedAt.end() ? 0 : at->second;
    }

    static constexpr std::size_t MaxPassedListed = 100;
    static constexpr std::size_t MaxPerStation = 64;
    // The number of reports at which the kept ones are next cut down to what the choice may use.
    std::size_t NextTrim = 4096;
};

// The forms of weather file, told apart by their content.
enum class WeatherForm {
    ReportLines,    // one report a line, an optional YYYY/MM/DD HH:MM line before it or at its start
    CacheCsv,       // lines of statistics, then a header whose first column is raw_text
    ArchiveCsv,     // a header with station, valid and metar, apart by commas or tabs
    AloftBulletins, // winds aloft forecast bulletins, each from its heading (FBUS31 KWNO 061352)
    WindProfileCsv, // a header with station, altitude_ft, direction_deg and speed_kn
    SoundingCsv,    // a radiosonde download: a header with station, validUTC, height_m, drct and speed_kts
    // The terminal forecasts, in the forms of ForecastForm.
    ForecastLines,
    ForecastCacheCsv,
    ForecastArchiveCsv,
};

// Reads lines of the input until one tells its form, and gives that line back to the input (Unread), so
// that the reader of the form reads it first. Lines passed over before it that are not blank are counted
// (and the first listed) in passed: for lines of reports they are lines without a report; for the CSV
// forms, the lines before the header. Throws WeatherFileError naming the file when no line tells a form.
//
// A date line comes before a report and before a forecast alike: the line after it tells which, and is the
// one given back. The date line is then kept in DateLine, for the reader to date that line with.
struct FormStart {
    WeatherForm Form = WeatherForm::ReportLines;
    char Delimiter = ','; // of the CSV forms' fields: a tab in the archive's tab-separated download
    ForecastForm Forecast = ForecastForm::Lines; // of a forecast form
    std::optional<DateLineBefore> DateLine;
    std::size_t PassedCount = 0;
    std::vector<PassedLine> Passed;
};
FormStart DetectWeatherForm(WeatherInput& input);

// Reads one weather file (any form, compressed or not; "-" for standard input), adding to reading the
// reports of the stations given that the rule may choose, and their winds aloft (a bulletin's stations
// are its three characters: give "JFK" beside "KJFK"), and the forecasts the wants ask for (none: a
// forecast file is read through and nothing of it kept). Throws WeatherFileError.
WeatherForm ReadWeatherFile(const std::string& name, std::size_t fileIndex,
                            const std::set<std::string, std::less<>>& stations, const ChoiceRule& rule,
                            WeatherReading& reading, FileOps& ops = SystemFileOps(),
                            const ForecastWants& forecasts = {});

// ReadWeatherFile of a file already open (its input at its start, or left there by a look at its form).
WeatherForm ReadWeatherInput(WeatherInput& input, std::size_t fileIndex,
                             const std::set<std::string, std::less<>>& stations, const ChoiceRule& rule,
                             WeatherReading& reading, const ForecastWants& forecasts = {});

// The files in the order given; a file's index is its place in names.
WeatherReading ReadWeatherFiles(const std::vector<std::string>& names,
                                const std::set<std::string, std::less<>>& stations, const ChoiceRule& rule,
                                FileOps& ops = SystemFileOps(), const ForecastWants& forecasts = {});
