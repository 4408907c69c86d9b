#pragma once
// Reading a METAR weather report and turning it into the weather fragment of one airport screen's import
// document. Pure: no terminal, no files.

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A report that cannot be read; what() is the one-line reason, naming the group that breaks it.
struct MetarError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct MetarWind {
    std::optional<int> DirectionDeg; // none for a variable wind (VRB)
    int SpeedKn = 0;                 // whole knots, converted from m/s or km/h where so reported
};

struct MetarCloud {
    int Tenths = 0;           // FEW 2, SCT 4, BKN 7, OVC and VV 10
    int HeightHundredsFt = 0; // above the airport
};

struct MetarReport {
    std::string Station;
    int Day = 0, Hour = 0, Minute = 0;
    std::optional<MetarWind> Wind;
    std::vector<MetarCloud> Clouds; // every layer with a height, lowest first
    bool AllClear = false;          // SKC, CLR, NSC, NCD or CAVOK
    std::optional<int> TemperatureC;
    std::optional<int> AltimeterHundredths; // hundredths of an inch of mercury
    // What the translation leaves out, in words and the report's own text ("gusts 22012G25KT").
    std::vector<std::string> Ignored;
};

// Throws MetarError.
MetarReport ParseMetar(std::string_view report);

// current: the screen object of the file as it is now ({"airport", "elevation_ft", "weather": {...}}).
// Gives the weather object to import, holding only what the report sets: altimeter_inhg, temperature_c,
// clouds (both layers, when the report gives any layer or a clear sky) and winds (the surface entry only).
// Throws MetarError when a cloud layer must be placed and the screen has no elevation.
nlohmann::json MetarWeather(const MetarReport& report, const nlohmann::json& current);

// The report's time of day, "16:51".
std::string MetarTimeText(const MetarReport& report);
