#include "program/Metar.h"

#include "weather/RunwayChoice.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {
std::optional<long long> WholeNumberAt(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<long long>();
}

// The thickness of a cloud layer of the screen as it is now, when the screen has that layer.
std::optional<long long> PresentThickness(const nlohmann::json& current, std::size_t layer) {
    if (!current.is_object()) return std::nullopt;
    const auto weather = current.find("weather");
    if (weather == current.end() || !weather->is_object()) return std::nullopt;
    const auto clouds = weather->find("clouds");
    if (clouds == weather->end() || !clouds->is_array() || clouds->size() <= layer) return std::nullopt;
    const std::optional<long long> top = WholeNumberAt((*clouds)[layer], "top_ft");
    const std::optional<long long> bottom = WholeNumberAt((*clouds)[layer], "bottom_ft");
    if (!top || !bottom) return std::nullopt;
    return *top - *bottom;
}

// The file holds 0 to 255 °C; a winter report's wind, clouds and altimeter are worth more than a refusal of
// them all, so a colder temperature is stored as the nearest the file holds, and said so.
constexpr int LowestStoredTemperatureC = 0;
} // namespace

nlohmann::json MetarWeather(const MetarReport& report, const nlohmann::json& current) {
    nlohmann::json weather = nlohmann::json::object();
    if (report.AltimeterHundredths) weather["altimeter_inhg"] = *report.AltimeterHundredths / 100.0;
    if (report.TemperatureC)
        weather["temperature_c"] = std::max(*report.TemperatureC, LowestStoredTemperatureC);
    if (!report.Clouds.empty() || report.AllClear) {
        nlohmann::json clouds = nlohmann::json::array();
        for (std::size_t layer = 0; layer < 2; ++layer) {
            if (layer >= report.Clouds.size()) {
                clouds.push_back(nlohmann::json::object({{"density_tenths", 0}})); // heights stay as they are
                continue;
            }
            const std::optional<long long> elevation = WholeNumberAt(current, "elevation_ft");
            if (!elevation)
                throw MetarError("the screen has no airport elevation to place the cloud layers on");
            const long long bottom = *elevation + 100LL * report.Clouds[layer].HeightHundredsFt;
            const std::optional<long long> thickness = PresentThickness(current, layer);
            const long long top = bottom + (thickness && *thickness > 0 ? *thickness : 1000);
            clouds.push_back(nlohmann::json::object(
                {{"top_ft", top}, {"bottom_ft", bottom}, {"density_tenths", report.Clouds[layer].Tenths}}));
        }
        weather["clouds"] = std::move(clouds);
    }
    if (report.Wind) {
        nlohmann::json surface = nlohmann::json::object();
        if (report.Wind->DirectionDeg) surface["direction_deg"] = *report.Wind->DirectionDeg;
        surface["speed_kn"] = report.Wind->SpeedKn;
        weather["winds"] = nlohmann::json::array({surface});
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
    const auto found =
        present.is_string() ? std::find(names.begin(), names.end(), present.get<std::string>()) : names.end();
    const auto presentIndex = static_cast<std::size_t>(found - names.begin());
    const std::size_t chosen =
        RunwayForWind(names, presentIndex, report.Wind->DirectionDeg, report.Wind->SpeedKn);
    if (chosen >= names.size() || names[chosen] == present) return std::nullopt;
    if (std::count(names.begin(), names.end(), names[chosen]) > 1) {
        notes.push_back("runway " + names[chosen] + " fits the wind, but " +
                        screen.at("airport").get<std::string>() +
                        " has more than one runway of that name: the runway in use is kept");
        return std::nullopt;
    }
    return names[chosen];
}
