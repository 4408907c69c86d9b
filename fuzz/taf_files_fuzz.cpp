// The forecast files fuzzed alone: the input is read as a forecast file of any form (station file or
// collection, forecast cache, forecast archive), for a few stations, one of them with a flight. A
// refusal is a WeatherFileError and nothing else; what is read keeps to its bounds (the stations asked
// for, in the order of the file, no more of a station than the choice may use, the lists of passed lines
// and notes cut at their lengths), and the same bytes give the same reading when they come gzip-compressed
// or a few bytes per read.

#include "CodecFuzz.h"
#include "weather/TafFiles.h"
#include "weather/WeatherTestFiles.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace {
constexpr const char* Target = "taf_files_fuzz";
constexpr std::size_t FileIndex = 2;

const ForecastWants& Wants() {
    static const ForecastWants wants{
        {"KBOS", {ForecastQuery{{2026, 12, 24, 20, 0}, {2026, 12, 25, 2, 0}}}},
        {"KJFK", {}},
        {"KEWR", {}},
        {"KORD", {}},
    };
    return wants;
}

// The form as the description names it.
const char* FormName(ForecastForm form) {
    switch (form) {
    case ForecastForm::Lines:
        return "lines of forecasts";
    case ForecastForm::CacheCsv:
        return "forecast cache CSV";
    case ForecastForm::ArchiveCsv:
        return "forecast archive CSV";
    }
    return "?";
}

std::string Described(const ForecastReading& reading, ForecastForm form) {
    std::string out = std::string(FormName(form)) + " passed " + std::to_string(reading.PassedCount) +
                      " notes " + std::to_string(reading.NoteCount);
    for (const StoredForecast& forecast : reading.Forecasts)
        out += "\n " + forecast.Taf.Station + " line " + std::to_string(forecast.Line) + " file " +
               std::to_string(forecast.FileIndex) + " issued " + std::to_string(forecast.Taf.Issued) +
               " valid " + std::to_string(forecast.Taf.ValidFrom) + "-" +
               std::to_string(forecast.Taf.ValidTo) + " changes " +
               std::to_string(forecast.Taf.Changes.size()) + " [" + forecast.Text + "]";
    for (const PassedLine& passed : reading.Passed)
        out += "\n passed " + passed.File + ":" + std::to_string(passed.Line) + " [" + passed.Text + "]";
    for (const std::string& note : reading.Notes)
        out += "\n note " + note;
    return out;
}

// The reading of bytes, described, or the refusal's reason after "refused: ".
std::string Reading(std::string_view bytes, std::size_t chunk, bool check) {
    MemoryFileOps ops(bytes, chunk);
    ForecastReading reading;
    std::string described;
    try {
        const ForecastForm form = ReadForecastFile("taf", FileIndex, Wants(), reading, ops);
        described = Described(reading, form);
    } catch (const WeatherFileError& error) {
        described = std::string("refused: ") + error.what();
    } catch (const std::exception& error) {
        Finding(Target, std::string("an exception other than WeatherFileError: ") + error.what());
    } catch (...) {
        Finding(Target, "a thrown value that is no exception");
    }
    if (ops.Open()) Finding(Target, "the file is left open");
    if (!check || described.starts_with("refused: ")) return described;

    const auto wrong = [&](const std::string& what) { Finding(Target, what + ":\n" + described); };
    if (reading.Passed.size() != std::min(reading.PassedCount, ForecastReading::MaxPassedListed))
        wrong("passed lines listed against their count");
    if (reading.Notes.size() != std::min(reading.NoteCount, ForecastReading::MaxNotesListed))
        wrong("notes listed against their count");
    std::map<std::string, std::size_t> perStation;
    for (std::size_t i = 0; i < reading.Forecasts.size(); ++i) {
        const StoredForecast& forecast = reading.Forecasts[i];
        const auto wanted = Wants().find(forecast.Taf.Station);
        if (wanted == Wants().end()) wrong("a forecast of a station not asked for");
        if (forecast.FileIndex != FileIndex || forecast.File != "taf") wrong("a forecast of another file");
        // Two rows may share a line: in a file whose lines end in a carriage return, a line feed inside a
        // line ends a row too.
        if (forecast.Line == 0 || (i > 0 && forecast.Line < reading.Forecasts[i - 1].Line))
            wrong("forecasts out of the order of the file");
        if (forecast.Text.size() > ForecastReading::MaxForecastBytes) wrong("a forecast longer than any");
        const std::size_t kept = ++perStation[forecast.Taf.Station];
        const std::size_t flights = wanted->second.size();
        if (kept > (flights == 0 ? ForecastReading::MaxPerStation : flights))
            wrong("more forecasts of " + forecast.Taf.Station + " than the choice may use");
    }
    for (const PassedLine& passed : reading.Passed)
        if (passed.File != "taf" || passed.Line == 0) wrong("a passed line of no place");
    return described;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string first = Reading(bytes, static_cast<std::size_t>(-1), true);
    // Of a compressed stream that breaks, how much is read before the break depends on the reads: a
    // refusal of another kind may come first.
    const auto broken = [](const std::string& reading) {
        return reading.starts_with("refused: ") &&
               reading.find(": cannot be decompressed: ") != std::string::npos;
    };
    const std::size_t chunk = 1 + size % 7;
    const std::string pieces = Reading(bytes, chunk, false);
    if (pieces != first && !((broken(first) || broken(pieces)) && first.starts_with("refused: ") &&
                             pieces.starts_with("refused: ")))
        Finding(Target,
                "read " + std::to_string(chunk) + " bytes at a time, otherwise:\n" + first + "\n" + pieces);
    // Compressed text is read as its text; bytes that are compressed already are not unpacked twice.
    if (!BeginsAsCompressed(bytes)) {
        const std::string compressed =
            Reading(Gzipped(std::string(bytes)), static_cast<std::size_t>(-1), false);
        if (compressed != first)
            Finding(Target, "read otherwise gzip-compressed:\n" + first + "\n" + compressed);
    }
    return 0;
}
