#pragma once
// Turning a read METAR report into the weather edit of one airport screen. Pure: no terminal, no files.

#include "assignment/AssignmentEdit.h"
#include "assignment/Weather.h"
#include "batch/EditText.h"
#include "weather/MetarReport.h"

#include <optional>
#include <string>
#include <vector>

// What a report sets on an airport screen, in the document's units, and only that.
struct ReportWeather {
    std::optional<double> AltimeterInHg;
    std::optional<int> TemperatureC; // below 0 °C as 0 °C, the lowest the file holds
    struct Cloud {
        std::optional<long long> TopFt, BottomFt; // none for a layer the report has not: its heights stay
        int DensityTenths = 0;
    };
    std::vector<Cloud> Clouds; // both layers, when the report gives any layer or a clear sky; else none
    struct Wind {
        std::optional<int> DirectionDeg; // none for a variable wind: the direction stays
        int SpeedKn = 0;
    };
    std::optional<Wind> Surface;
    // A value the report gives beyond what its field holds, stored as the nearest the field holds, said so
    // ("altimeter 27.92 inHg stored as 28.00, the lowest the file holds"): a South Pole report or a
    // hurricane's loses none of the other values of a batch.
    std::vector<std::string> Stored;
    // No sky group and no clear sky: the clouds are unknown, not clear, and stay as they are.
    bool CloudsKept = false;
};

// current: the screen's weather as the file holds it now, whose cloud layers give their thickness and whose
// airport elevation places the report's layers. Values beyond a field's range are stored as its nearest end
// (Stored says which). Throws MetarError when a cloud layer must be placed and the
// screen has no elevation.
ReportWeather ReportWeatherOf(const MetarReport& report, const ScreenWeather& current);

// A report's weather as the edit of its screen: the altimeter, the temperature, the clouds and the winds
// (the surface entry only), each when the report sets it.
WeatherEdit WeatherEditOf(const ReportWeather& weather);
// Whether such an edit gives any value.
bool GivesAny(const ReportWeather& weather);

// What a report's edit stores other than the report says it ("temperature -5 °C stored as 0 °C, ...").
std::vector<std::string> MetarStoredNotes(const MetarReport& report);

// The report's time of day, "16:51".
std::string MetarTimeText(const MetarReport& report);

// The runway of an airport screen (its airport as the export shows it) that fits the report's
// surface wind by RunwayForWind, when it is another than the runway in use; nothing when the wind is calm
// or variable or the runway in use fits best. A runway whose name more than one of the airport's runways
// have cannot be given by its name: it is kept, and said in notes.
std::optional<std::string> WindRunway(const ShownAirport& screen, const MetarReport& report,
                                      std::vector<std::string>& notes);
