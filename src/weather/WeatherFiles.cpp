#include "weather/WeatherFiles.h"

#include "weather/CsvRows.h"
#include "weather/MetarReport.h"
#include "weather/ReportChoice.h"
#include "weather/TextPieces.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

namespace {
std::string_view Trimmed(std::string_view text) {
    return TrimmedBy(text, IsLineBlank);
}

// The date and time of text laid out as "YYYY?MM?DD?HH:MM" with the separators given; the length read is
// 16 characters.
std::optional<UtcTime> DateAndMinute(std::string_view text, char dateSeparator, std::string_view middle) {
    if (text.size() < 16 || text[4] != dateSeparator || text[7] != dateSeparator ||
        middle.find(text[10]) == std::string_view::npos || text[13] != ':')
        return std::nullopt;
    const auto year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
    const auto hour = DigitsAt(text, 11, 2), minute = DigitsAt(text, 14, 2);
    if (!year || !month || !day || !hour || !minute || *hour > 23 || *minute > 59 ||
        !IsDate(*year, *month, *day))
        return std::nullopt;
    return UtcTime{*year, *month, *day, *hour, *minute};
}

// "2026/10/22 14:30", the line before a report in the cycle and station files.
std::optional<UtcTime> ReadDateLine(std::string_view line) {
    line = Trimmed(line);
    if (line.size() != 16) return std::nullopt;
    return DateAndMinute(line, '/', " ");
}

// A date line and its report on one line: "2016/12/02 11:20 EDDF 021120Z ..." as some tools save a
// collection, or "2018/08/31 09:30RJAA 310930Z ..." as some downloads leave a station file without the
// line end after its date.
struct DatedLine {
    UtcTime Time;
    std::string_view Report;
};

std::optional<DatedLine> ReadDatedLine(std::string_view line) {
    line = Trimmed(line);
    if (line.size() <= 16) return std::nullopt;
    const auto time = DateAndMinute(line, '/', " ");
    if (!time) return std::nullopt;
    return DatedLine{*time, Trimmed(line.substr(16))};
}

// The report as it is to be read: without blanks around it, nor a closing "=".
inline std::string_view CleanReport(std::string_view text) {
    text = Trimmed(text);
    if (text.ends_with('=')) text = Trimmed(text.substr(0, text.size() - 1));
    return text;
}

// A report's head with the station a view of its text: read of every line of a large file, it copies
// nothing.
struct HeadView {
    std::string_view Station;
    std::optional<DayTime> Time;
};

// The head of a report as the grammar reads it (METAR or SPECI, a correction, the station and its
// day-time group), word by word without looking at the rest.
std::optional<HeadView> ReadHead(std::string_view text) {
    TextWords words(text);
    std::string_view word = words.Next();
    if (word == "METAR" || word == "SPECI") word = words.Next();
    if (IsMetarCorrection(word)) word = words.Next();
    if (!IsStationIdentifier(word)) return std::nullopt;
    return HeadView{word, ReadDayTimeGroup(words.Next())};
}

// The rule every reader of a weather file keeps, as its files come from outside and may be made to hurt:
// memory depends on what can still be used (the stations asked for, a few candidate reports each, one
// bulletin or profile a station), never on the size of what is read; every note is bounded in number
// (NoteList) and in length (QuotedText); every step is linear in its input, so that a line passed over
// costs no more than finding its end.
//
// Everything one file's reader needs to keep a report or pass over a line.
struct FileReader {
    WeatherInput& Input;
    std::size_t FileIndex;
    const std::set<std::string, std::less<>>& Stations;
    const ChoiceRule& Rule;
    WeatherReading& Reading;
    // What the reports read leave in Reading: only what the choice can still take.
    ReportKeeping Keeping;

    std::string Where(std::size_t line) const { return Input.Name() + ":" + std::to_string(line); }

    void Pass(std::size_t line, std::string_view text) {
        AddPassedLine(Reading.Passed, Reading.PassedCount, WeatherReading::MaxPassedListed, Input.Name(),
                      line, text);
    }

    bool Wanted(const HeadView& head) const {
        return Reading.EveryReportStation || Stations.contains(head.Station);
    }

    // The days of the file's reports of each station kept without a full date, and whether they spread
    // over more than DatedReport::MaxDaySpread days.
    struct DaySpread {
        int Lowest = 31, Highest = 1;
        bool Over = false;
    };
    std::map<std::string, DaySpread, std::less<>> UndatedDays;

    // Whether a report of day, of station, without a full date, at line, is placed by its order in the
    // file. The spread is known once the day that makes it is read: the reports of the station kept
    // before are then marked too, so that cutting down the kept reports orders them as the choice will.
    bool SpreadOverDays(std::size_t line, std::string_view station, int day) {
        auto at = UndatedDays.find(station);
        if (at == UndatedDays.end()) at = UndatedDays.emplace(std::string(station), DaySpread{}).first;
        DaySpread& spread = at->second;
        if (spread.Over) return true;
        spread.Lowest = std::min(spread.Lowest, day);
        spread.Highest = std::max(spread.Highest, day);
        if (spread.Highest - spread.Lowest <= DatedReport::MaxDaySpread) return false;
        spread.Over = true;
        for (DatedReport& report : Reading.Reports)
            if (report.FileIndex == FileIndex && !report.FileTime && report.Station == station)
                report.InFileOrder = true;
        Reading.Notes.Add("stations whose reports without a date spread over more than " +
                              std::to_string(DatedReport::MaxDaySpread) + " days in a file",
                          Where(line) + ": the reports of " + std::string(station) +
                              " without a date go from day " + std::to_string(spread.Lowest) + " to day " +
                              std::to_string(spread.Highest) +
                              ": a month turn cannot be told from stale reports, so the later in the file "
                              "is taken as the newer");
        return true;
    }

    void Keep(std::size_t line, std::string_view text, const HeadView& head,
              std::optional<UtcTime> fileTime) {
        if (!Keeping.Admits(head.Station, fileTime)) return;
        if (fileTime && head.Time &&
            std::abs(DayTimeNear(*head.Time, *fileTime) - UtcMinutes(*fileTime)) > 24 * 60)
            Reading.Notes.Add("reports more than a day from their file's time",
                              Where(line) + ": the report's time " + DayTimeText(*head.Time) +
                                  " is more than a day from the file's " + UtcTimeText(*fileTime) +
                                  "; the file's time is used");
        const bool inFileOrder = !fileTime && head.Time && SpreadOverDays(line, head.Station, head.Time->Day);
        Keeping.Keep(DatedReport{std::string(head.Station), std::string(text), fileTime, head.Time,
                                 Input.Name(), FileIndex, line, inFileOrder});
    }

    // dateLine: the date line the form was told after, which dates the first line read.
    void ReadLines(std::optional<UtcTime> dateLine = std::nullopt) {
        std::string_view line;
        while (Input.NextNonEmptyLine(line)) {
            if (Trimmed(line).empty()) continue;
            if (const auto date = ReadDateLine(line)) {
                dateLine = date;
                continue;
            }
            // A date line gives the date of the report on the next line that is not blank, and only that;
            // a report after a date on its own line has that date.
            std::optional<UtcTime> fileTime = std::exchange(dateLine, std::nullopt);
            std::string_view report = line;
            if (const auto dated = ReadDatedLine(line)) {
                fileTime = dated->Time;
                report = dated->Report;
            }
            const std::string_view text = CleanReport(report);
            const auto head = ReadHead(text);
            if (!head || (!head->Time && !fileTime)) {
                Pass(Input.LineNumber(), line);
                continue;
            }
            if (Wanted(*head)) Keep(Input.LineNumber(), text, *head, fileTime);
        }
    }

    // A time column's value as a time: none when missing ("M" in an archive) or when it is no time (said).
    std::optional<UtcTime> ColumnTime(const CsvRows& rows, std::optional<std::size_t> column,
                                      const char* name, bool wanted) {
        if (!column) return std::nullopt;
        const std::string_view value = Trimmed(rows.Field(*column));
        if (value.empty() || value == "M") return std::nullopt;
        auto time = ReadUtcTime(value);
        if (!time && wanted)
            Reading.Notes.Add(std::string(name) + " values that are no time",
                              Where(rows.Line()) + ": " + name + " \"" + QuotedText(value) +
                                  "\" is no time; the report's own time is used");
        return time;
    }

    // The weather cache's columns of its stations' places.
    struct PlaceColumns {
        std::size_t Latitude = 0, Longitude = 0;
        std::optional<std::size_t> ElevationM;
    };

    // The place a row of the weather cache gives its report's station, for a station asked for.
    void PlaceStation(const CsvRows& rows, const HeadView& head, const PlaceColumns& columns) {
        std::optional<StationPlace> place =
            CacheCsvStation(head.Station, rows.Field(columns.Latitude), rows.Field(columns.Longitude),
                            columns.ElevationM ? rows.Field(*columns.ElevationM) : "", Where(rows.Line()));
        if (!place) return;
        std::vector<std::string> notes;
        Reading.Stations.Add(std::move(*place), notes);
        for (std::string& note : notes)
            Reading.Notes.Add("stations placed apart by their tables", std::move(note));
    }

    // Rows after a header: the report from one column, its time from another; with placeColumns, the
    // station's latitude, longitude and elevation_m beside them.
    void ReadRows(const char* reportName, const char* timeName, char delimiter, bool placeColumns = false) {
        CsvRows rows(Input, delimiter);
        if (!rows.Next()) return;
        const CsvHeader header(rows.Fields());
        // The form was told by this header read as the rows are read, but a header without the column is
        // refused here too rather than trusted.
        const std::optional<std::size_t> found = header.Find(reportName);
        if (!found) {
            std::string names;
            for (const std::string& name : header.Names())
                names += (names.empty() ? "" : ",") + name;
            throw WeatherFileError(Where(rows.Line()) + ": the header has no column " + reportName + ": \"" +
                                   QuotedText(names) + "\"");
        }
        const std::size_t reportColumn = *found;
        const std::optional<std::size_t> timeColumn = header.Find(timeName);
        std::vector<std::size_t> copied{reportColumn};
        if (timeColumn) copied.push_back(*timeColumn);
        std::optional<PlaceColumns> placed;
        if (placeColumns && header.Has({"latitude", "longitude"})) {
            placed = {*header.Find("latitude"), *header.Find("longitude"), header.Find("elevation_m")};
            copied.push_back(placed->Latitude);
            copied.push_back(placed->Longitude);
            if (placed->ElevationM) copied.push_back(*placed->ElevationM);
        }
        rows.CopyOnly(copied);
        // A report with its own time, of a station not asked for, leaves nothing: neither a report kept
        // nor a line passed over, nor a note of its time column. Asked of every row.
        rows.PassOver(reportColumn, [&](std::string_view field) {
            const auto head = ReadHead(CleanReport(field));
            return head && head->Time && !Reading.EveryReportStation && !Wanted(*head);
        });
        while (rows.Next()) {
            const std::string_view text = CleanReport(rows.Field(reportColumn));
            const auto head = ReadHead(text);
            if (!head) {
                Pass(rows.Line(), text.empty() ? "(no report)" : text);
                continue;
            }
            const bool wanted = Wanted(*head);
            const std::optional<UtcTime> fileTime = ColumnTime(rows, timeColumn, timeName, wanted);
            if (!head->Time && !fileTime)
                Pass(rows.Line(), text);
            else if (wanted)
                Keep(rows.Line(), text, *head, fileTime);
            if (wanted && placed) PlaceStation(rows, *head, *placed);
        }
    }

    // A message of the bulletin reader ("line 3: ...", counted in the block it was given) as one of the
    // file ("FB.TXT:14: ...").
    std::string InFile(std::string_view message, std::size_t firstLine) const {
        std::size_t number = 0, at = 5;
        if (message.starts_with("line "))
            while (at < message.size() && IsDigit(message[at]))
                number = number * 10 + static_cast<std::size_t>(message[at++] - '0');
        if (number == 0 || !message.substr(at).starts_with(": "))
            return Input.Name() + ": " + std::string(message);
        return Where(firstLine + number - 1) + std::string(message.substr(at));
    }

    // The lines a transmission puts around its bulletins.
    static bool BetweenBulletins(std::string_view line) {
        line = Trimmed(line);
        return line.empty() || line == "$$" || std::all_of(line.begin(), line.end(), IsDigit);
    }

    // Notes of the bulletin reader for the stations asked for.
    void BulletinStationNotes(AloftBulletinReader& bulletin, std::size_t firstLine) {
        for (const std::string& note : bulletin.TakeNotes())
            Reading.Notes.Add("bulletin station lines that cannot be read, left out",
                              InFile(note, firstLine));
    }

    // The bulletin read, with the stations the choice can still take it for, among those kept.
    void KeepBulletin(AloftBulletin bulletin, std::size_t firstLine) {
        bulletin.Line = firstLine;
        for (AloftStation& station : bulletin.Stations)
            station.Line += firstLine;
        KeepAloftBulletin(Reading.Bulletins, Reading.BulletinFiles, std::move(bulletin), Input.Name(),
                          Rule.At);
    }

    void PassOverBulletin(const std::string& reason, std::size_t firstLine) {
        Reading.Notes.Add("bulletins that cannot be read, passed over",
                          InFile(reason, firstLine) + "; the bulletin is passed over");
    }

    // Memory goes by what can still be used, never by what is read: a bulletin is read a line at a time
    // and only the stations asked for are kept of it, and of those only the bulletins that the choice can
    // still take (at most two a station); notes are bounded in number and each quotes at most a short
    // piece of a line. Every line is looked at once, at a cost that goes by its length.
    void ReadBulletins() {
        std::optional<AloftBulletinReader> bulletin;
        std::size_t firstLine = 0;
        bool refused = false; // the lines after a bulletin that could not be read, up to the next heading
        const auto finish = [&] {
            if (!bulletin) return;
            if (std::optional<AloftBulletin> read = bulletin->Finish())
                KeepBulletin(std::move(*read), firstLine);
            else
                PassOverBulletin(bulletin->Refusal(), firstLine);
            bulletin.reset();
        };
        std::string_view line;
        while (Input.NextLine(line)) {
            if (IsAloftBulletinHeading(line)) {
                finish();
                firstLine = Input.LineNumber();
                refused = false;
                bulletin.emplace(line, 0, [&](std::string_view id) {
                    return Reading.EveryBulletinStation || Stations.contains(id);
                });
                continue;
            }
            if (bulletin) {
                const AloftLine taken = bulletin->Take(line);
                BulletinStationNotes(*bulletin, firstLine);
                if (taken == AloftLine::Taken) continue;
                refused = taken == AloftLine::Refused;
                finish();
                if (refused) continue;
            }
            if (!refused && !BetweenBulletins(line)) Pass(Input.LineNumber(), line);
        }
        finish();
    }

    // The columns a header row names, found by find; a header that lacks one refuses the file.
    template <typename Find>
    auto HeaderColumns(const CsvRows& rows, Find find) const {
        try {
            return find(rows.Fields());
        } catch (const WindsAloftError& error) {
            throw WeatherFileError(Where(rows.Line()) + ": " + error.what());
        }
    }

    // The rows of the stations asked for; a row that cannot be read is said and passed over.
    void ReadProfiles() {
        CsvRows rows(Input);
        if (!rows.Next()) return;
        const ProfileColumns columns = HeaderColumns(rows, FindProfileColumns);
        WindProfileRows found;
        while (rows.Next()) {
            if (!Stations.contains(Trimmed(rows.Field(columns.Station)))) continue;
            try {
                found.Add(columns, rows.Fields());
            } catch (const WindsAloftError& error) {
                Reading.Notes.Add("profile rows that cannot be read, passed over",
                                  Where(rows.Line()) + ": " + error.what() + "; the row is passed over");
            }
        }
        for (auto& [station, profile] : found.Take()) {
            Reading.Profiles.insert_or_assign(station, std::move(profile));
            Reading.ProfileFiles.insert_or_assign(station, Input.Name());
        }
    }

    // Of each station asked for, one sounding: its levels that give a wind. A download of years of
    // soundings keeps no more than the one the choice takes so far.
    void ReadSoundings() {
        CsvRows rows(Input);
        if (!rows.Next()) return;
        const SoundingColumns columns = HeaderColumns(rows, FindSoundingColumns);
        // Temperatures, pressures and the like are never looked at: no string is made of them.
        rows.CopyOnly(
            {columns.Station, columns.ValidUtc, columns.HeightM, columns.DirectionDeg, columns.SpeedKt});
        struct Sounding {
            UtcTime Valid;
            std::map<long double, ProfilePoint> Levels;
        };
        std::map<std::string, Sounding, std::less<>> found;
        while (rows.Next()) {
            const std::string_view station = Trimmed(rows.Field(columns.Station));
            if (!Stations.contains(station)) continue;
            const auto passOver = [&](const std::string& why) {
                Reading.Notes.Add("radiosonde rows that cannot be read, passed over",
                                  Where(rows.Line()) + ": " + why + "; the row is passed over");
            };
            std::optional<ProfilePoint> level;
            try {
                level = SoundingLevel(columns, rows.Fields());
            } catch (const WindsAloftError& error) {
                passOver(error.what());
                continue;
            }
            if (!level) continue;
            const std::string_view validText = Trimmed(rows.Field(columns.ValidUtc));
            const std::optional<UtcTime> valid = ReadUtcTime(validText);
            if (!valid) {
                passOver("validUTC \"" + QuotedText(validText) + "\" is no time");
                continue;
            }
            auto held = found.find(station);
            if (held == found.end())
                held = found.emplace(std::string(station), Sounding{*valid, {}}).first;
            else if (SoundingTakenOver(*valid, held->second.Valid, Rule.At))
                held->second = {*valid, {}};
            else if (*valid != held->second.Valid)
                continue;
            if (!held->second.Levels.emplace(level->AltitudeFt, *level).second)
                Reading.Notes.Add(
                    "radiosonde levels given twice, the first used",
                    Where(rows.Line()) + ": " + std::string(station) + " has a level at height_m \"" +
                        QuotedText(Trimmed(rows.Field(columns.HeightM))) + "\" already; the first is used");
        }
        for (auto& [station, sounding] : found) {
            WindProfile profile;
            profile.reserve(sounding.Levels.size());
            for (const auto& [altitude, point] : sounding.Levels)
                profile.push_back(point);
            Reading.Profiles.insert_or_assign(station, std::move(profile));
            Reading.ProfileFiles.insert_or_assign(station, Input.Name());
        }
    }
};

struct LineForm {
    WeatherForm Form;
    char Delimiter = ',';
};

WeatherForm WeatherFormOf(ForecastForm form) {
    switch (form) {
    case ForecastForm::Lines:
        return WeatherForm::ForecastLines;
    case ForecastForm::CacheCsv:
        return WeatherForm::ForecastCacheCsv;
    case ForecastForm::ArchiveCsv:
        return WeatherForm::ForecastArchiveCsv;
    }
    return WeatherForm::ForecastLines;
}

// The form of reports or winds aloft a line shows, if it shows one.
std::optional<LineForm> ReportFormOfLine(std::string_view line) {
    if (IsAloftBulletinHeading(line)) return LineForm{WeatherForm::AloftBulletins};
    if (const auto dated = ReadDatedLine(line); dated && ReadHead(CleanReport(dated->Report)))
        return LineForm{WeatherForm::ReportLines};
    if (const auto head = ReadHead(CleanReport(line)); head && head->Time)
        return LineForm{WeatherForm::ReportLines};
    // Every header this program reads names raw_text or station: other lines, most of those passed over
    // before a form is known, are not parsed as CSV.
    if (line.find("raw_text") == std::string_view::npos && line.find("station") == std::string_view::npos)
        return std::nullopt;
    // Read as its rows will be read: a quote that runs on past the line makes it no header.
    auto fields = CsvFields(line);
    if (!fields) return std::nullopt;
    const CsvHeader header(std::move(*fields));
    if (!header.Names().empty() && header.Names().front() == "raw_text")
        return LineForm{WeatherForm::CacheCsv};
    if (header.Has({"station", "valid", "metar"})) return LineForm{WeatherForm::ArchiveCsv};
    if (header.Has({"station", "altitude_ft", "direction_deg", "speed_kn"}))
        return LineForm{WeatherForm::WindProfileCsv};
    if (header.Has({"station", "validUTC", "height_m", "drct", "speed_kts"}))
        return LineForm{WeatherForm::SoundingCsv};
    // The archive's tab-separated download: the same columns, tabs between them.
    if (line.find('\t') != std::string_view::npos)
        if (auto tabbed = CsvFields(line, '\t');
            tabbed && CsvHeader(std::move(*tabbed)).Has({"station", "valid", "metar"}))
            return LineForm{WeatherForm::ArchiveCsv, '\t'};
    return std::nullopt;
}

// The form a line shows, if it shows one; a date line is told by the line after it (DetectWeatherForm).
std::optional<FormStart> FormOfLine(std::string_view line) {
    // Before the report head, which a forecast without its leading TAF has the shape of, and before the
    // report cache's header, which begins with raw_text as the forecast cache's does.
    FormStart start;
    if (const auto forecast = ForecastFormOfLine(line)) {
        start.Form = WeatherFormOf(*forecast);
        start.Forecast = *forecast;
        return start;
    }
    const auto form = ReportFormOfLine(line);
    if (!form) return std::nullopt;
    start.Form = form->Form;
    start.Delimiter = form->Delimiter;
    return start;
}
} // namespace

std::optional<UtcTime> ReadUtcTime(std::string_view text) {
    text = Trimmed(text);
    auto time = DateAndMinute(text, '-', "T ");
    if (!time) return std::nullopt;
    std::string_view rest = text.substr(16);
    if (rest.starts_with(':')) {
        const auto seconds = DigitsAt(rest, 1, 2);
        if (!seconds || *seconds > 59) return std::nullopt;
        rest.remove_prefix(3);
        if (rest.starts_with('.')) {
            rest.remove_prefix(1);
            if (rest.empty() || !IsDigit(rest.front())) return std::nullopt;
            while (!rest.empty() && IsDigit(rest.front()))
                rest.remove_prefix(1);
        }
    }
    if (rest == "Z") rest.remove_prefix(1);
    if (!rest.empty()) return std::nullopt;
    return time;
}

std::optional<ReportHead> ReadReportHead(std::string_view text) {
    const auto head = ReadHead(text);
    if (!head) return std::nullopt;
    return ReportHead{std::string(head->Station), head->Time};
}

namespace {
// A forecast file's forecasts; what stood before its first forecast is no forecast either.
void ReadForecastsOf(WeatherInput& input, FormStart& start, std::size_t fileIndex, const ForecastWants& wants,
                     WeatherReading& reading) {
    ForecastReading& forecasts = reading.Forecasts;
    if (start.Form == WeatherForm::ForecastLines) {
        forecasts.PassedCount += start.PassedCount;
        for (PassedLine& passed : start.Passed)
            if (forecasts.Passed.size() < ForecastReading::MaxPassedListed)
                forecasts.Passed.push_back(std::move(passed));
    }
    ReadForecasts(input, start.Forecast, fileIndex, wants, forecasts, start.DateLine);
    reading.ForecastFiles.push_back(input.Name());
}
} // namespace

FormStart DetectWeatherForm(WeatherInput& input) {
    FormStart start;
    std::string_view line;
    const auto told = [&](FormStart form) {
        form.PassedCount = start.PassedCount;
        form.Passed = std::move(start.Passed);
        input.Unread();
        return form;
    };
    while (input.NextNonEmptyLine(line)) {
        if (Trimmed(line).empty()) continue;
        if (const auto date = ReadDateLine(line)) {
            start.DateLine = DateLineBefore{*date, input.LineNumber()};
            continue;
        }
        // Reports and forecasts both come after date lines: the line after one tells which.
        if (start.DateLine) {
            FormStart after;
            after.DateLine = start.DateLine;
            if (IsForecastStart(line)) after.Form = WeatherForm::ForecastLines;
            return told(std::move(after));
        }
        if (auto form = FormOfLine(line)) return told(std::move(*form));
        ++start.PassedCount;
        if (start.Passed.size() < WeatherReading::MaxPassedListed)
            start.Passed.push_back({input.Name(), input.LineNumber(), QuotedText(line)});
    }
    // Date lines and nothing after them: lines of reports with none.
    if (start.DateLine) return start;
    throw WeatherFileError(input.Name() +
                           ": in no known form of weather file: no line is a report, a forecast, a date line "
                           "or a winds aloft bulletin's heading, and no header is that of the weather cache "
                           "(raw_text, ...), of the forecast cache (raw_text, ... issue_time, "
                           "valid_time_from), of an archive (station, valid, metar), of the forecast archive "
                           "(station, valid, fx_valid, raw), of a wind profile (station, altitude_ft, "
                           "direction_deg, speed_kn) or of a radiosonde download (station, validUTC, "
                           "height_m, drct, speed_kts)");
}

WeatherForm ReadWeatherFile(const std::string& name, std::size_t fileIndex,
                            const std::set<std::string, std::less<>>& stations, const ChoiceRule& rule,
                            WeatherReading& reading, FileOps& ops, const ForecastWants& forecasts) {
    WeatherInput input(name, ops);
    return ReadWeatherInput(input, fileIndex, stations, rule, reading, forecasts);
}

WeatherForm ReadWeatherInput(WeatherInput& input, std::size_t fileIndex,
                             const std::set<std::string, std::less<>>& stations, const ChoiceRule& rule,
                             WeatherReading& reading, const ForecastWants& forecasts) {
    FormStart start = DetectWeatherForm(input);
    FileReader reader{input, fileIndex, stations, rule, reading, ReportKeeping(rule, reading), {}};
    switch (start.Form) {
    case WeatherForm::ReportLines:
        // What stood before the first report is no report either.
        reading.PassedCount += start.PassedCount;
        for (PassedLine& passed : start.Passed)
            if (reading.Passed.size() < WeatherReading::MaxPassedListed)
                reading.Passed.push_back(std::move(passed));
        reader.ReadLines(start.DateLine ? std::optional(start.DateLine->Time) : std::nullopt);
        break;
    case WeatherForm::CacheCsv:
        reader.ReadRows("raw_text", "observation_time", start.Delimiter, true);
        break;
    case WeatherForm::ArchiveCsv:
        reader.ReadRows("metar", "valid", start.Delimiter);
        break;
    case WeatherForm::AloftBulletins:
        reader.ReadBulletins();
        break;
    case WeatherForm::WindProfileCsv:
        reader.ReadProfiles();
        break;
    case WeatherForm::SoundingCsv:
        reader.ReadSoundings();
        break;
    case WeatherForm::ForecastLines:
    case WeatherForm::ForecastCacheCsv:
    case WeatherForm::ForecastArchiveCsv:
        ReadForecastsOf(input, start, fileIndex, forecasts, reading);
        break;
    }
    input.Close();
    reader.Keeping.CutDown();
    reading.WindsAloftGiven = reading.WindsAloftGiven || start.Form == WeatherForm::AloftBulletins ||
                              start.Form == WeatherForm::WindProfileCsv;
    return start.Form;
}

WeatherReading ReadWeatherFiles(const std::vector<std::string>& names,
                                const std::set<std::string, std::less<>>& stations, const ChoiceRule& rule,
                                FileOps& ops, const ForecastWants& forecasts) {
    WeatherReading reading;
    for (std::size_t i = 0; i < names.size(); ++i)
        ReadWeatherFile(names[i], i, stations, rule, reading, ops, forecasts);
    return reading;
}
