#pragma once
// Reading a METAR or SPECI weather report into the values it gives. Pure: text in, values out.

#include "weather/FileTimes.h"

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
    // Tokens of no form this reader knows, or groups out of their place, that give no value the file
    // stores; each entry is a run of them as the report has them ("INFO U RWY32"). The other groups are
    // used all the same.
    std::vector<std::string> NotRead;
};

// The words of a report's head as the grammar reads them, for ParseMetar and for a reader that looks at
// the head of every line of a large file without reading the rest of it.
// COR, or CCA to CCZ for the first to the last correction.
bool IsMetarCorrection(std::string_view word);
// A letter and three letters or digits.
bool IsStationIdentifier(std::string_view word);
// Then its day-time group (ReadDayTimeGroup).

// Throws MetarError when the header is no report's, the station made no report, or a token has the shape
// of a group whose value the file stores (a wind, a cloud layer, a temperature pair, an altimeter setting)
// and yet is none: the value it should give is unknown.
MetarReport ParseMetar(std::string_view report);
