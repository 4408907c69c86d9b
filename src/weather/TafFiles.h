#pragma once
// The files terminal forecasts come in, read into forecasts of the stations asked for: the weather
// service's forecast cache (tafs.cache.csv), its station files and collections (a date line, then the
// forecast over several lines), and the archive's forecast download (a row per period). Each form is told
// by its content, and may be gzip-compressed.

#include "system/FileOps.h"
#include "weather/FileTimes.h"
#include "weather/TafChoice.h"
#include "weather/WeatherInput.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ForecastForm {
    Lines,      // a YYYY/MM/DD HH:MM line, then a forecast over lines, continuation lines indented
    CacheCsv,   // lines of statistics, then a header with raw_text first, issue_time and valid_time_from
    ArchiveCsv, // a header with station, valid, fx_valid and raw: one row per forecast period
};

// The stations whose forecasts are wanted, each with the flights it is wanted for. Of a station with
// flights only the forecasts the choice may take for one of them are kept (for each flight the one it
// takes so far, as ChooseForecast would); of a station without flights, its MaxPerStation latest.
using ForecastWants = std::map<std::string, std::vector<ForecastQuery>, std::less<>>;

struct ForecastReading {
    std::vector<StoredForecast> Forecasts; // in the order of the files
    std::size_t PassedCount = 0;           // lines (or rows) that held no forecast
    std::vector<PassedLine> Passed;        // the first MaxPassedListed of them
    // "FILE:LINE: ..." for the stations asked for: a forecast that cannot be read, a time that is none.
    std::size_t NoteCount = 0;
    std::vector<std::string> Notes; // the first MaxNotesListed of them

    static constexpr std::size_t MaxPassedListed = 100;
    static constexpr std::size_t MaxNotesListed = 100;
    static constexpr std::size_t MaxPerStation = 64;
    // Far more than any forecast; a longer one is no forecast, and bounds what one may hold.
    static constexpr std::size_t MaxForecastBytes = 1 << 16;
    // The number of forecasts at which the kept ones are next cut down to what the choice may use.
    std::size_t NextTrim = 256;
};

// "2026/12/24 17:38", the line before each forecast of a station file or collection.
std::optional<UtcTime> ReadForecastDateLine(std::string_view line);

// Whether a line begins a forecast: TAF (alone, or before AMD, COR or the station), or a station
// identifier followed by a DDHHMMZ group and a validity (DDHH/DDHH or DDHHHH).
bool IsForecastStart(std::string_view line);

// The form one line shows: the cache's or the archive's header, or the start of a forecast. A date line
// shows none by itself: the report lines have date lines too, so the line after it tells (see
// ReadForecastFile). The forecast cache's header must be asked before the report cache's, as both begin
// with raw_text.
std::optional<ForecastForm> ForecastFormOfLine(std::string_view line);

// Reads the forecasts of a file of that form from the input's next line on, keeping those wants asks
// for. dateLine: a date line the caller has read already while telling the form, and its line number;
// it dates the first forecast. Throws WeatherFileError.
struct DateLineBefore {
    UtcTime Time;
    std::size_t Line = 0;
};
void ReadForecasts(WeatherInput& input, ForecastForm form, std::size_t fileIndex, const ForecastWants& wants,
                   ForecastReading& reading, std::optional<DateLineBefore> dateLine = std::nullopt);

// Opens a file ("-" for standard input), tells which form of forecasts it is and reads it. Throws
// WeatherFileError, also when the file is in no form of forecasts.
ForecastForm ReadForecastFile(const std::string& name, std::size_t fileIndex, const ForecastWants& wants,
                              ForecastReading& reading, FileOps& ops = SystemFileOps());

// Cuts the kept forecasts down to what the choice may use, keeping their order.
void TrimForecasts(ForecastReading& reading, const ForecastWants& wants);
