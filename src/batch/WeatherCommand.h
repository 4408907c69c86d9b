#pragma once
// "--weather": the weather files pilots download turned into one import document for the screens of every
// chosen assignment, each airport given one report of its station and the wind levels of its winds aloft,
// the en-route screen those of a station named, then imported (or only printed) with every rule of the
// import.

#include "assignment/Saving.h"
#include "assignment/Weather.h"
#include "batch/EditCodec.h"
#include "batch/Import.h"
#include "batch/PointForecast.h"
#include "system/FileOps.h"
#include "weather/Geodesy.h"
#include "weather/GribGrid.h"
#include "weather/Stations.h"
#include "weather/WeatherFiles.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct WeatherOptions {
    ChoiceRule Rule; // which report of a station: the latest, or the latest at a time
    bool SetTime =
        false; // each assignment's time (and date, when the report has one) from its departure report
    bool Runway = false; // on each screen, the runway that fits the new surface wind
    // The station whose winds aloft the en-route screens' wind levels take (a bulletin's three characters
    // or a profile's station), or a grid's at its place; none: a grid's at the route's middle, or those
    // screens stay.
    std::optional<std::string> EnRoute;
    // A position the en-route screens' wind levels take from a grid, in place of the route's middle
    // (--enroute LAT,LON); EnRoute is then none.
    std::optional<GeoPosition> EnRoutePosition;
    // An airport without a report of its own takes the report of the nearest station that has one, within
    // this many nautical miles (a station table placing both); none: only its own.
    std::optional<int> NearestNm;
    // The time the run takes as now, against which a report used is aged; none: only against the newest
    // report in the files.
    std::optional<UtcTime> Now;
    // The destination screens from their stations' terminal forecasts at each assignment's arrival time:
    // Arrive for every assignment when given, else its departure time plus the great-circle distance
    // between its airports at SpeedKn, rounded down to the minute.
    bool Forecast = false;
    std::optional<UtcTime> Arrive;
    double SpeedKn = 250;
};

// A note for standard error, without the program's name. Most say that a value was stored otherwise than
// its source gave it, that a source or a line was passed over, or that a report is old; a remark only
// tells what of a source was left (a report's ignored groups) or how a choice went, and --quiet drops it.
struct WeatherNote {
    std::string Text;
    bool Remark = false;
};

// The edits the weather gives, and what to tell of where it came from.
struct WeatherEdits {
    FileEdit Edits; // the file's name and only the assignments given something
    // For standard output: each report used, once ("KJFK 2026-12-24 17:51 17Z.TXT:4: assignments 0, 3");
    // with --forecast each arrival time reckoned from the distance, then each forecast used at a time with
    // the changes applied ("KBOS TAF 2026-12-24 17:20 tafs.cache.csv:41 at 21:35 (FM242100): assignment
    // 0") and the changes in force then and not applied; then each screen given winds aloft, with where
    // they came from and the wind at each level's middle, then each airport without a report ("no report
    // for KMIA: assignments 4, 7") and each destination without a forecast at its arrival time, then the
    // places a grid could not serve ("no position for KXYZ; its winds aloft stay: assignment 4", "KORD
    // lies outside the grid; ...").
    std::vector<std::string> Lines;
    // For standard error: what was passed over or read other than written, and the remarks.
    std::vector<WeatherNote> Notes;
    bool AnyApplied = false; // some chosen screen was given a report or winds aloft
};

// One assignment chosen, as loaded: its index; its airports' names as the screens show them, which name
// the stations; the typed weather of its two airport screens, which the reports' translation works on; the
// en-route screen's, whose wind levels winds aloft may fill like theirs; and, for choosing a runway by the
// wind alone, the airport members of its export for the departure and the destination ("airport",
// "elevation_ft", "runway", "runways").
struct ChosenAssignment {
    long long Index = 0;
    std::string DepartureAirport, DestinationAirport;
    ScreenWeather Departure, Destination;
    Weather EnRoute;
    std::optional<ShownAirport> DepartureRunways, DestinationRunways; // none without --runway
};

// The stations whose reports and winds aloft are read: the airports of the assignments, the forecast
// station of each, and the en-route station.
std::set<std::string, std::less<>> WeatherStations(const std::vector<ChosenAssignment>& assignments,
                                                   const WeatherOptions& options);

// The forecasts the reading keeps: with --forecast, those of every destination. The flights' times are
// not known before the files are read (the departure report and the airports' places come from them), so
// each destination keeps its latest forecasts (ForecastWants' stations without flights).
ForecastWants WeatherForecastWants(const std::vector<ChosenAssignment>& assignments,
                                   const WeatherOptions& options);

// "40.64,-73.78": a position in decimal degrees, as --enroute takes one (latitude -90 to 90, longitude
// -180 to 180); none for anything else.
std::optional<GeoPosition> ReadDecimalPosition(std::string_view text);

// A grid's winds read at the places of the chosen screens.
struct GridWinds {
    std::vector<GridPosition> Positions; // as GridPositions gives them
    GridReading Reading;                 // its Columns beside Positions
};

// A point forecast read, with its file's name.
struct PointWinds {
    std::string File;
    PointForecast Forecast;
};

// The forecast models' winds read for the screens: a grid's, and the point forecasts in the order of
// their files.
struct ModelWinds {
    std::optional<GridWinds> Grid;
    std::vector<PointWinds> Points;
};

// Where a grid's winds are wanted, each place once in the order first met: the departure and destination
// airports at their positions in the station table, and the en-route screen at the position given for it,
// else at that of the station given for it, else at the great-circle middle of the route. A screen whose
// place is not known is not among them.
std::vector<GridPosition> GridPositions(const std::vector<ChosenAssignment>& assignments,
                                        const WeatherOptions& options, const StationTable& stations);

// The edits for the assignments (in the order they were chosen) from the reports read, and from the
// models' winds: a point forecast's for the chosen airport nearest its point, within
// PointForecastReachNm (that airport's screens take it before a profile or a bulletin; of two for one
// airport, the later file's), the grid's for the screens whose winds aloft nothing else gives. Pure: the
// file's name for the document, the assignments, the reading and the models' winds in, the document and
// what to say out.
WeatherEdits BuildWeatherEdits(const std::string& documentFileName,
                               const std::vector<ChosenAssignment>& assignments,
                               const WeatherReading& reading, const WeatherOptions& options,
                               const ModelWinds& model = ModelWinds{});

struct WeatherRequest {
    std::string FileArg;
    std::vector<std::string> WeatherFiles; // in the order given; "-" for standard input
    std::vector<std::string> Assignments;  // directory indices or names; none: every offered assignment
    WeatherOptions Options;
    bool Print = false;  // print the document instead of importing it
    bool DryRun = false; // import it without writing, saying what would change
    bool Quiet = false;  // the notes without the remarks
};

// Gives the exit status of the import: 0 imported, printed or nothing to change; 1 a value refused, or
// nothing in the files that applies to any chosen screen (nothing written); 2 a weather file that cannot be
// read or is in no known form, an assignment not found or damaged, a listing that `out` did not take
// (the file is then not saved, said on `err` and in outLostSaid), and the other troubles of the batch
// commands.
int RunWeather(const WeatherRequest& request, std::ostream& out, std::ostream& err,
               FileOps& files = SystemFileOps(), std::optional<SaveNames>* saved = nullptr,
               bool* outLostSaid = nullptr);
