#include "batch/Metar.h"

#include "assignment/FieldUnits.h"
#include "batch/EditCodec.h"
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

// What a report's value may be stored as: what typing takes, and for the altimeter only the settings
// that also show back as themselves (above 33.91 the word's difference from 29.92 shows otherwise, 35.99
// showing as 27.99): a report's setting is stored where the screens then show it.
TypedRange StoredRange(EditKind kind) {
    TypedRange range = RangeOf(kind);
    if (kind != EditKind::Altimeter) return range;
    static const long long highest = [range] {
        long long h = range.Highest;
        while (h > range.Lowest) {
            const auto word = EncodeAltimeter(static_cast<long double>(h) / 100.0L);
            if (word && AltimeterText(*word) == HundredthsText(h)) break;
            --h;
        }
        return h;
    }();
    range.Highest = highest;
    return range;
}

// The value held to what the field of the kind stores, said in stored when it was beyond it.
long long HeldTo(EditKind kind, long long value, const std::string& what, const std::string& unit,
                 std::vector<std::string>& stored) {
    const TypedRange range = StoredRange(kind);
    const long long held = std::clamp(value, range.Lowest, range.Highest);
    if (held != value) {
        const auto shown = [&](long long v) {
            return kind == EditKind::Altimeter ? HundredthsText(v) : std::to_string(v);
        };
        stored.push_back(what + " " + shown(value) + unit + " stored as " + shown(held) +
                         (kind == EditKind::Altimeter ? "" : unit) +
                         (held == range.Lowest ? ", the lowest" : ", the highest") + " the file holds");
    }
    return held;
}
} // namespace

ReportWeather ReportWeatherOf(const MetarReport& report, const ScreenWeather& current) {
    ReportWeather weather;
    if (report.AltimeterHundredths)
        weather.AltimeterInHg = static_cast<double>(HeldTo(EditKind::Altimeter, *report.AltimeterHundredths,
                                                           "altimeter", " inHg", weather.Stored)) /
                                100.0;
    if (report.TemperatureC) weather.TemperatureC = std::max(*report.TemperatureC, LowestStoredTemperatureC);
    if (!report.Clouds.empty() || report.AllClear) {
        weather.Clouds.reserve(current.Block.Clouds.size());
        for (std::size_t layer = 0; layer < current.Block.Clouds.size(); ++layer) {
            ReportWeather::Cloud& cloud = weather.Clouds.emplace_back();
            if (layer >= report.Clouds.size()) continue; // no layer: density 0, the heights stay
            if (!current.ElevationFt)
                throw MetarError("the screen has no airport elevation to place the cloud layers on");
            const long long bottom = *current.ElevationFt + 100LL * report.Clouds[layer].HeightHundredsFt;
            const long long thickness = ThicknessFt(current.Block.Clouds[layer]);
            const std::string what = "cloud layer " + std::to_string(layer + 1);
            cloud.TopFt = HeldTo(EditKind::Height, bottom + (thickness > 0 ? thickness : 1000), what + " top",
                                 " ft", weather.Stored);
            cloud.BottomFt = HeldTo(EditKind::Height, bottom, what + " bottom", " ft", weather.Stored);
            cloud.DensityTenths = report.Clouds[layer].Tenths;
        }
    }
    weather.CloudsKept = report.Clouds.empty() && !report.AllClear;
    if (report.Wind)
        weather.Surface = ReportWeather::Wind{report.Wind->DirectionDeg,
                                              static_cast<int>(HeldTo(EditKind::Speed, report.Wind->SpeedKn,
                                                                      "wind speed", " kn", weather.Stored))};
    return weather;
}

WeatherEdit WeatherEditOf(const ReportWeather& weather) {
    WeatherEdit given;
    if (weather.AltimeterInHg) given.Altimeter = GivenNumberOf(*weather.AltimeterInHg);
    if (weather.TemperatureC)
        given.Temperature = GivenNumberOf(static_cast<long long>(*weather.TemperatureC));
    if (!weather.Clouds.empty()) {
        LayersEdit<CloudEdit>& clouds = given.Clouds.emplace();
        clouds.Entries.reserve(weather.Clouds.size());
        for (const ReportWeather::Cloud& layer : weather.Clouds) {
            CloudEdit& cloud = clouds.Entries.emplace_back();
            if (layer.TopFt) cloud.Top = GivenNumberOf(*layer.TopFt);
            if (layer.BottomFt) cloud.Bottom = GivenNumberOf(*layer.BottomFt);
            cloud.Density = GivenNumberOf(static_cast<long long>(layer.DensityTenths));
        }
    }
    if (weather.Surface) {
        // Room for the surface wind alone: winds aloft, when a file gives them, make room for theirs.
        WindEdit& surface = given.Winds.emplace().Entries.emplace_back();
        if (weather.Surface->DirectionDeg)
            surface.Direction = GivenNumberOf(static_cast<long long>(*weather.Surface->DirectionDeg));
        surface.Speed = GivenNumberOf(static_cast<long long>(weather.Surface->SpeedKn));
    }
    return given;
}

bool GivesAny(const ReportWeather& weather) {
    return weather.AltimeterInHg || weather.TemperatureC || !weather.Clouds.empty() || weather.Surface;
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

std::optional<std::string> WindRunway(const ShownAirport& screen, const MetarReport& report,
                                      std::vector<std::string>& notes) {
    if (!report.Wind) return std::nullopt;
    const std::vector<std::string>& names = screen.Runways;
    const auto found = screen.Runway ? std::find(names.begin(), names.end(), *screen.Runway) : names.end();
    const auto presentIndex = static_cast<std::size_t>(found - names.begin());
    const std::size_t chosen =
        RunwayForWind(names, presentIndex, report.Wind->DirectionDeg, report.Wind->SpeedKn);
    if (chosen >= names.size() || (screen.Runway && names[chosen] == *screen.Runway)) return std::nullopt;
    if (std::count(names.begin(), names.end(), names[chosen]) > 1) {
        notes.push_back("runway " + names[chosen] + " fits the wind, but " + screen.Airport +
                        " has more than one runway of that name: the runway in use is kept");
        return std::nullopt;
    }
    return names[chosen];
}
