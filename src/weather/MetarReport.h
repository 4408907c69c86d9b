#pragma once
// Reading a METAR or SPECI weather report into the values it gives. Pure: text in, values out.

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
    // What no value takes, in words and the report's own text ("gusts 22012G25KT").
    std::vector<std::string> Ignored;
    // A value read other than as written: a speed given only as "more than", taken at its bound.
    std::vector<std::string> Approximated;
};

// Throws MetarError.
MetarReport ParseMetar(std::string_view report);
