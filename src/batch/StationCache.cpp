#include "batch/StationCache.h"

#include "batch/InputBytes.h"
#include "batch/PointForecast.h"
#include "weather/GribGrid.h"
#include "weather/NearestStation.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <istream>
#include <memory>
#include <optional>
#include <string_view>

namespace {
using Json = nlohmann::json;

// The parse events of the cache, gathering one station at a time. Depth 1 is inside the array, 2 inside a
// station's object; deeper is inside one of its members, not looked at.
class StationEvents {
public:
    StationEvents(WeatherInput& input, const StationIds& wanted, StationTable& table,
                  std::vector<std::string>& notes)
        : input_(input), wanted_(wanted), table_(table), notes_(notes) {}

    bool null() { return Scalar(std::nullopt, {}); }
    bool boolean(bool) { return Scalar(std::nullopt, {}); }
    bool number_integer(Json::number_integer_t value) { return Scalar(static_cast<long double>(value), {}); }
    bool number_unsigned(Json::number_unsigned_t value) {
        return Scalar(static_cast<long double>(value), {});
    }
    bool number_float(Json::number_float_t value, const Json::string_t&) {
        return Scalar(static_cast<long double>(value), {});
    }
    bool string(Json::string_t& value) { return Scalar(TableNumber(value), value); }
    bool binary(Json::binary_t&) { return Scalar(std::nullopt, {}); }

    bool start_object(std::size_t) {
        if (depth_ == 0) Fail("is a JSON object, not an array of stations");
        if (depth_ == 1) Begin();
        ++depth_;
        return true;
    }
    bool key(Json::string_t& name) {
        if (depth_ == 2) key_ = name;
        return true;
    }
    bool end_object() {
        if (--depth_ == 1) End();
        return true;
    }
    bool start_array(std::size_t) {
        ++depth_;
        return true;
    }
    bool end_array() {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        Fail(std::string("is no JSON: ") + error.what());
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw WeatherFileError(input_.Name() + ": " + why);
    }

    // A value at the top, in the array, or as one of a station's members.
    bool Scalar(std::optional<long double> number, std::string_view text) {
        if (depth_ == 0) Fail("is a single JSON value, not an array of stations");
        if (depth_ == 1) Fail("holds, as its station " + std::to_string(count_ + 1) + ", no object");
        if (depth_ != 2) return true;
        if (key_ == "icaoId")
            icao_ = text;
        else if (key_ == "faaId")
            faa_ = text;
        else if (key_ == "lat")
            lat_ = number;
        else if (key_ == "lon")
            lon_ = number;
        else if (key_ == "elev")
            elev_ = number;
        return true;
    }

    void Begin() {
        ++count_;
        icao_.clear();
        faa_.clear();
        key_.clear();
        lat_ = lon_ = elev_ = std::nullopt;
    }

    void End() {
        const std::string bulletin = IsBulletinId(faa_) ? faa_ : "";
        if (!IsWanted(wanted_, icao_, bulletin)) return;
        const std::string where = input_.Name() + ": station " + std::to_string(count_);
        const bool placed = lat_ && lon_ && std::fabs(*lat_) <= 90 && std::fabs(*lon_) <= 180;
        if (!placed) {
            notes_.push_back(where + ": " + (icao_.empty() ? bulletin : icao_) +
                             " has no position (lat, lon); it is passed over");
            return;
        }
        StationPlace place{icao_, bulletin, {*lat_, *lon_}, std::nullopt, where};
        if (elev_ && std::fabs(*elev_) < 30000) place.ElevationFt = WholeFeet(*elev_);
        table_.Add(std::move(place), notes_);
    }

    WeatherInput& input_;
    const StationIds& wanted_;
    StationTable& table_;
    std::vector<std::string>& notes_;
    int depth_ = 0;
    std::size_t count_ = 0; // the stations begun
    std::string key_, icao_, faa_;
    std::optional<long double> lat_, lon_, elev_;
};
} // namespace

void ReadStationCache(WeatherInput& input, const StationIds& wanted, StationTable& table,
                      std::vector<std::string>& notes) {
    InputBytes bytes(input);
    std::istream stream(&bytes);
    StationEvents events(input, wanted, table, notes);
    Json::sax_parse(stream, &events);
}

StationForm ReadStationFile(const std::string& name, const StationIds& wanted, StationTable& table,
                            std::vector<std::string>& notes, FileOps& ops) {
    WeatherInput input(name, ops);
    const std::optional<StationForm> form = DetectStationForm(input);
    if (!form)
        throw WeatherFileError(input.Name() +
                               ": in no known form of station table: neither the airport table's header "
                               "(ident, latitude_deg, longitude_deg, ...) nor a JSON array of stations");
    if (*form == StationForm::AirportTable)
        ReadAirportTable(input, wanted, table, notes);
    else
        ReadStationCache(input, wanted, table, notes);
    input.Close();
    return *form;
}

namespace {
// The stations whose places are kept: those asked for, and those the reading kept reports or winds aloft
// of.
StationIds WantedPlaces(const StationIds& stations, const WeatherReading& reading) {
    StationIds wanted = stations;
    for (const DatedReport& report : reading.Reports)
        wanted.insert(report.Station);
    for (const AloftBulletin& bulletin : reading.Bulletins)
        for (const AloftStation& station : bulletin.Stations)
            wanted.insert(station.Id);
    return wanted;
}

void ReadStationInput(WeatherInput& input, StationForm form, const StationIds& wanted,
                      WeatherReading& reading) {
    std::vector<std::string> notes;
    if (form == StationForm::AirportTable)
        ReadAirportTable(input, wanted, reading.Stations, notes);
    else
        ReadStationCache(input, wanted, reading.Stations, notes);
    input.Close();
    for (std::string& note : notes)
        reading.Notes.Add("station table notes", std::move(note));
}
} // namespace

WeatherReading ReadWeatherSources(const std::vector<std::string>& names, const StationIds& stations,
                                  const ChoiceRule& rule, FileOps& ops, const ForecastWants& forecasts,
                                  bool everyReportStation) {
    WeatherReading reading;
    reading.EveryReportStation = everyReportStation;
    // With a table among the files (standard input may be one), a bulletin station may lend its winds
    // aloft to an airport by its place: the bulletins keep all their stations.
    for (const std::string& name : names) {
        if (name == "-") {
            reading.EveryBulletinStation = true;
            break;
        }
        WeatherInput input(name, ops);
        reading.EveryBulletinStation = DetectStationForm(input).has_value();
        input.Close();
        if (reading.EveryBulletinStation) break;
    }
    // The stations wanted are known only once the reports and bulletins are read: the tables wait.
    std::vector<std::string> tables;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (IsGribFile(names[i], ops)) {
            reading.GridFiles.push_back(names[i]);
            continue;
        }
        // On the heap, so that standard input's reader can be kept for a grid read later.
        auto held = std::make_shared<WeatherInput>(names[i], ops);
        WeatherInput& input = *held;
        if (names[i] == "-" && BeginsAsGrib(input.PeekBytes())) {
            reading.GridFiles.push_back(names[i]);
            reading.GridStandardInput = std::move(held);
            continue;
        }
        if (IsPointForecast(input.PeekBytes())) {
            // Read when the time to take is known, by its name: what was read of standard input could
            // not be read again.
            if (names[i] == "-")
                throw WeatherFileError(input.Name() +
                                       ": a point forecast is read from a file, not from standard input");
            input.Close();
            reading.PointFiles.push_back(names[i]);
            continue;
        }
        if (const std::optional<StationForm> form = DetectStationForm(input)) {
            if (names[i] != "-") {
                input.Close();
                tables.push_back(names[i]);
            } else {
                ReadStationInput(input, *form, WantedPlaces(stations, reading), reading);
            }
            continue;
        }
        ReadWeatherInput(input, i, stations, rule, reading, forecasts);
    }
    if (tables.empty()) return reading;
    const StationIds wanted = WantedPlaces(stations, reading);
    for (const std::string& name : tables) {
        WeatherInput input(name, ops);
        const std::optional<StationForm> form = DetectStationForm(input);
        if (!form) throw WeatherFileError(input.Name() + ": no longer a station table when read again");
        ReadStationInput(input, *form, wanted, reading);
    }
    return reading;
}
