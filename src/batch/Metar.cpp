/*
 * Works out which values of an airport screen a parsed METAR report changes, as plain values first
 * and as import JSON second. ReportWeatherOf makes every decision about the weather and
 * MetarWeather only gives its result the member names of the import, so both forms agree. The
 * screen's present weather is needed because a report gives cloud bases above the ground and no
 * tops. What a report lacks is left out rather than filled in, and a member left out leaves its
 * field alone. WindRunway stands apart: it compares the wind with the runways of an exported
 * screen.
 */
#include "batch/Metar.h"

#include "assignment/FieldUnits.h"
#include "batch/Export.h"
#include "weather/RunwayChoice.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {
// A layer's thickness in feet as its field shows its heights.
long long ThicknessFt(const CloudLayer& layer) {
    return ScaledWordInEditor(layer.Top, HeightScale) - ScaledWordInEditor(layer.Bottom, HeightScale);
}

// The file holds 0 to 255 °C; a winter report's wind, clouds and altimeter are worth more than a refusal of
// them all, so a colder temperature is stored as the nearest the file holds, and said so.
constexpr int LowestStoredTemperatureC = 0;
} // namespace

ReportWeather ReportWeatherOf(const MetarReport& report, const ScreenWeather& current) {
    ReportWeather weather;
    // 2992 hundredths become 29.92.
    if (report.AltimeterHundredths) weather.AltimeterInHg = *report.AltimeterHundredths / 100.0;
    if (report.TemperatureC) weather.TemperatureC = std::max(*report.TemperatureC, LowestStoredTemperatureC);
    // A clear sky enters with no report layers, so that every layer of the screen gets an entry of
    // density 0. With neither layers nor a clear sky the list stays empty and the clouds are
    // untouched.
    if (!report.Clouds.empty() || report.AllClear) {
        weather.Clouds.reserve(current.Block.Clouds.size());
        for (std::size_t layer = 0; layer < current.Block.Clouds.size(); ++layer) {
            ReportWeather::Cloud& cloud = weather.Clouds.emplace_back();
            if (layer >= report.Clouds.size()) continue; // no layer: density 0, the heights stay
            // Checked only once a layer has to be placed: a clear sky needs no elevation and
            // passes without one.
            if (!current.ElevationFt)
                throw MetarError("the screen has no airport elevation to place the cloud layers on");
            // The report counts from the ground, the screen from sea level: 25 hundreds over an
            // elevation of 433 ft give a bottom of 2933 ft.
            const long long bottom = *current.ElevationFt + 100LL * report.Clouds[layer].HeightHundredsFt;
            const long long thickness = ThicknessFt(current.Block.Clouds[layer]);
            // The layer keeps the thickness it has now: 4000 to 6000 ft is 2000, so a bottom of
            // 2933 gets a top of 4933. A layer with no thickness, or with its top below its
            // bottom, gets 1000 ft.
            cloud.TopFt = bottom + (thickness > 0 ? thickness : 1000);
            cloud.BottomFt = bottom;
            cloud.DensityTenths = report.Clouds[layer].Tenths;
        }
    }
    if (report.Wind) weather.Surface = ReportWeather::Wind{report.Wind->DirectionDeg, report.Wind->SpeedKn};
    return weather;
}

nlohmann::json MetarWeather(const MetarReport& report, const ScreenWeather& current) {
    const ReportWeather given = ReportWeatherOf(report, current);
    nlohmann::json weather = nlohmann::json::object();
    if (given.AltimeterInHg) weather[AltimeterMember.Name] = *given.AltimeterInHg;
    if (given.TemperatureC) weather[TemperatureMember.Name] = *given.TemperatureC;
    if (!given.Clouds.empty()) {
        nlohmann::json& clouds = weather[CloudsMember] = nlohmann::json::array();
        for (const ReportWeather::Cloud& layer : given.Clouds) {
            nlohmann::json& cloud = clouds.emplace_back(nlohmann::json::object());
            if (layer.TopFt) cloud[TopMember.Name] = *layer.TopFt;
            if (layer.BottomFt) cloud[BottomMember.Name] = *layer.BottomFt;
            // Written for every layer, as the density is what removes a layer the report does not
            // have.
            cloud[DensityMember.Name] = layer.DensityTenths;
        }
    }
    if (given.Surface) {
        nlohmann::json& winds = weather[WindsMember] = nlohmann::json::array();
        nlohmann::json& surface = winds.emplace_back(nlohmann::json::object());
        if (given.Surface->DirectionDeg) surface[DirectionMember.Name] = *given.Surface->DirectionDeg;
        surface[SpeedMember.Name] = given.Surface->SpeedKn;
    }
    return weather;
}

std::vector<std::string> MetarStoredNotes(const MetarReport& report) {
    std::vector<std::string> notes;
    if (report.TemperatureC && *report.TemperatureC < LowestStoredTemperatureC)
        notes.push_back("temperature " + std::to_string(*report.TemperatureC) + " °C stored as " +
                        std::to_string(LowestStoredTemperatureC) + " °C, the lowest the file holds");
    return notes;
}

std::string MetarTimeText(const MetarReport& report) {
    const auto twoDigits = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return twoDigits(report.Hour) + ":" + twoDigits(report.Minute);
}

std::optional<std::string> WindRunway(const nlohmann::json& screen, const MetarReport& report,
                                      std::vector<std::string>& notes) {
    if (!report.Wind) return std::nullopt;
    std::vector<std::string> names;
    for (const nlohmann::json& name : screen.at("runways"))
        names.push_back(name.get<std::string>());
    const nlohmann::json& present = screen.at("runway");
    // A runway that is not a string, or not in the list, ends as names.end(), so its index below
    // is names.size(): no runway in use.
    const auto found =
        present.is_string() ? std::find(names.begin(), names.end(), present.get<std::string>()) : names.end();
    const auto presentIndex = static_cast<std::size_t>(found - names.begin());
    const std::size_t chosen =
        RunwayForWind(names, presentIndex, report.Wind->DirectionDeg, report.Wind->SpeedKn);
    // The range is tested before the name is read. Names are compared, not indices, so another
    // runway with the name of the one in use counts as no change.
    if (chosen >= names.size() || names[chosen] == present) return std::nullopt;
    if (std::count(names.begin(), names.end(), names[chosen]) > 1) {
        notes.push_back("runway " + names[chosen] + " fits the wind, but " +
                        screen.at("airport").get<std::string>() +
                        " has more than one runway of that name: the runway in use is kept");
        return std::nullopt;
    }
    return names[chosen];
}
