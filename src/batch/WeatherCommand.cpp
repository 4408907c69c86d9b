#include "batch/WeatherCommand.h"

#include "assignment/FieldUnits.h"
#include "assignment/FileSteps.h"
#include "batch/Batch.h"
#include "batch/EditCodec.h"
#include "batch/Export.h"
#include "batch/Import.h"
#include "batch/Metar.h"
#include "batch/StationCache.h"
#include "system/Rounding.h"
#include "weather/MagneticVariation.h"
#include "weather/MetarReport.h"
#include "weather/ReportChoice.h"
#include "weather/StationLookup.h"
#include "weather/TafChoice.h"
#include "weather/TextPieces.h"
#include "weather/WindsAloft.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <locale>
#include <map>
#include <ostream>
#include <sstream>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace {
// A report's time as its file gives it, or its own day-time group when the file gives none.
std::string ReportTimeText(const DatedReport& report) {
    if (report.FileTime) return UtcTimeText(*report.FileTime);
    if (report.ReportTime) return DayTimeText(*report.ReportTime);
    return "(no time)";
}

std::string Where(const DatedReport& report) {
    return TerminalSafe(report.File) + ":" + std::to_string(report.Line);
}

// "assignment 4", "assignments 4, 7".
std::string AssignmentList(const std::vector<long long>& indices) {
    std::string text = indices.size() == 1 ? "assignment " : "assignments ";
    for (std::size_t i = 0; i < indices.size(); ++i)
        text += (i ? ", " : "") + std::to_string(indices[i]);
    return text;
}

// Looks at the last index only. That is enough because assignments are handled one after another
// and each once: an airport that is both departure and destination of assignment 4 gives 4 twice
// in a row.
void AddOnce(std::vector<long long>& indices, long long index) {
    if (indices.empty() || indices.back() != index) indices.push_back(index);
}

// A middle height as the rule takes it: whole feet, or with the half foot kept.
std::string FeetText(long double feet) {
    // Middles of whole-foot heights end in nothing or a half, so any fraction is written as .5:
    // between 1000 and 2001 ft lies 1500.5.
    const long double whole = std::floor(feet);
    return std::to_string(static_cast<long long>(whole)) + (feet > whole ? ".5" : "");
}

std::string DirectionText(int degrees) {
    // Always three digits: 5 gives 005, 45 gives 045, 270 stays 270.
    return (degrees < 100 ? "0" : "") + TwoDigits(degrees);
}

// "assignment 4 departure": a screen, for the listing and the notes.
std::string Label(long long index, const char* member) {
    return "assignment " + std::to_string(index) + " " + member;
}

// The names the en-route station goes by: as an airport's, its whole identifier for a profile and its
// forecast station for a bulletin, letter case ignored; a name that is no airport's is the bulletin's too.
std::pair<std::string, std::string> EnRouteNames(const std::string& given) {
    std::string name = UpperCased(given);
    std::string bulletin = AloftStationOfAirport(name).value_or(name);
    return {std::move(name), std::move(bulletin)};
}

constexpr std::int64_t DayMinutes = 24 * 60;

// The latest full date of the reports read, if any has one.
std::optional<UtcTime> LatestDated(const WeatherReading& reading) {
    std::optional<UtcTime> latest;
    for (const DatedReport& report : reading.Reports)
        if (report.FileTime && (!latest || *report.FileTime > *latest)) latest = report.FileTime;
    return latest;
}

// A report's time in minutes (UtcMinutes) for its age: its full date, or its own day-time group in the
// month that puts it nearest the reference; none without either.
std::optional<std::int64_t> AgeMinutes(const DatedReport& report, const std::optional<UtcTime>& reference) {
    if (report.FileTime) return UtcMinutes(*report.FileTime);
    if (report.ReportTime && reference) return DayTimeNear(*report.ReportTime, *reference);
    return std::nullopt;
}

// "26 hours", "3 days": an age of more than a day.
std::string AgeText(std::int64_t minutes) {
    if (minutes < 2 * DayMinutes) return std::to_string(minutes / 60) + " hours";
    return std::to_string(minutes / DayMinutes) + " days";
}

// "21:35".
std::string ClockText(const UtcTime& t) {
    return TwoDigits(t.Hour) + ":" + TwoDigits(t.Minute);
}

std::string Where(const StoredForecast& forecast) {
    return TerminalSafe(forecast.File) + ":" + std::to_string(forecast.Line);
}

// A distance in whole nautical miles, rounded as every rounding here is.
std::string NmText(long double nm) {
    return std::to_string(RoundHalfEvenToInteger(nm));
}

// A speed as given, without the zeros std::to_string adds: "250", "180.5".
std::string KnotsText(double knots) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(6) << knots;
    return text.str();
}

// A report fills the altimeter and the temperature a forecast does not give when it is of a time this near
// the arrival, either way.
constexpr std::int64_t ReportFillMinutes = 2 * 60;
// A flight longer than a year has no arrival a forecast can hold.
constexpr long double MaxFlightMinutes = 366.0L * DayMinutes;

// The passed-over lines are listed up to this many; a file of many such lines says how many more.
constexpr std::size_t MostPassedNoted = 5;

// The lines passed over of count in all, as notes; what: what such a line held none of ("report").
void PassedNotes(std::vector<WeatherNote>& notes, const std::vector<PassedLine>& passed, std::size_t count,
                 const std::string& what) {
    for (std::size_t i = 0; i < passed.size() && i < MostPassedNoted; ++i)
        notes.push_back({TerminalSafe(passed[i].File) + ":" + std::to_string(passed[i].Line) + ": no " +
                         what + ", passed over: " + TerminalSafe(passed[i].Text)});
    if (count > MostPassedNoted)
        notes.push_back({Plural(static_cast<long long>(count - MostPassedNoted), "more line", "more lines") +
                         " without a " + what + " passed over"});
}

// The edits the import takes, filled in as the reports and winds aloft are turned into values.
class EditsBuilder {
public:
    void Reserve(std::size_t assignments) { edits_.Assignments.reserve(assignments); }
    void Begin(long long index) {
        AssignmentEdit& given = edits_.Assignments.emplace_back();
        given.Number = edits_.Assignments.size() - 1;
        given.Index = GivenNumberOf(index);
        any_ = false;
    }
    void Date(const std::string& text) { Assignment().Date = Text(text); }
    void Time(const std::string& text) { Assignment().Time = Text(text); }
    void Weather(const ReportWeather& weather) {
        any_ = any_ || GivesAny(weather);
        Phase().Weather = WeatherEditOf(weather);
    }
    void Runway(const std::string& name) { Phase().Runway = Text(name); }
    void LevelWinds(const std::array<LevelWind, 3>& levels) {
        PhaseEdit& phase = Phase();
        WeatherEdit& weather = phase.Weather ? *phase.Weather : phase.Weather.emplace();
        LayersEdit<WindEdit>& winds = weather.Winds ? *weather.Winds : weather.Winds.emplace();
        winds.Entries.reserve(1 + levels.size());
        if (winds.Entries.empty()) winds.Entries.emplace_back();
        for (const LevelWind& wind : levels) {
            WindEdit& layer = winds.Entries.emplace_back();
            layer.Direction = Number(wind.DirectionDeg);
            layer.Speed = Number(wind.SpeedKn);
        }
    }
    // The phase the calls after it give to; a phase given nothing stays out of the edits.
    void BeginPhase(const char* member) {
        const std::string_view name(member);
        AssignmentEdit& given = Assignment();
        phase_ = name == "departure" ? &given.Departure
                 : name == "enroute" ? &given.EnRoute
                                     : &given.Destination;
    }
    void End() {
        if (!any_) edits_.Assignments.pop_back();
    }
    FileEdit Finish(const std::string& documentFileName) {
        edits_.File = GivenTextOf(documentFileName);
        return std::move(edits_);
    }

private:
    AssignmentEdit& Assignment() { return edits_.Assignments.back(); }
    PhaseEdit& Phase() { return *phase_ ? **phase_ : phase_->emplace(); }

    Given<EditNumber> Number(long long value) {
        any_ = true;
        return GivenNumberOf(value);
    }
    Given<EditNumber> Number(int value) { return Number(static_cast<long long>(value)); }
    Given<std::string> Text(const std::string& value) {
        any_ = true;
        return GivenTextOf(value);
    }

    FileEdit edits_; // the assignment being made is the last
    std::optional<PhaseEdit>* phase_ = nullptr;
    bool any_ = false; // something besides the index
};

// ---------------------------------------------------------------------------------------------------
// Winds aloft from a grid

// "40.6413,-73.7781": a place as the listing gives it.
std::string PositionText(const GeoPosition& position) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.4Lf,%.4Lf", position.LatDeg, position.LonDeg);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) return "(no position)";
    return text;
}

// Where a screen lies for a grid's winds; without a position, the station whose position no table gave
// (none for a route whose ends lie opposite each other on the earth).
struct ScreenPlace {
    std::optional<GeoPosition> Position;
    std::string Unplaced;
};

ScreenPlace AirportPlace(const std::string& airport, const StationTable& stations) {
    if (const StationPlace* place = stations.Find(airport)) return {place->Position, ""};
    return {std::nullopt, airport};
}

// The en-route screen's place: the position given, else the station given, else the route's middle.
ScreenPlace EnRoutePlace(const ChosenAssignment& chosen, const WeatherOptions& options,
                         const StationTable& stations) {
    if (options.EnRoutePosition) return {options.EnRoutePosition, ""};
    if (options.EnRoute) {
        const auto [name, bulletin] = EnRouteNames(*options.EnRoute);
        const StationPlace* place = stations.Find(name);
        if (place == nullptr) place = stations.FindBulletin(bulletin);
        if (place == nullptr) return {std::nullopt, name};
        return {place->Position, ""};
    }
    const ScreenPlace from = AirportPlace(chosen.DepartureAirport, stations);
    if (!from.Position) return from;
    const ScreenPlace to = AirportPlace(chosen.DestinationAirport, stations);
    if (!to.Position) return to;
    return {GreatCircleMiddle(*from.Position, *to.Position), ""};
}

ScreenPlace PlaceOf(const ChosenAssignment& chosen, std::string_view member, const WeatherOptions& options,
                    const StationTable& stations) {
    if (member == "departure") return AirportPlace(chosen.DepartureAirport, stations);
    if (member == "destination") return AirportPlace(chosen.DestinationAirport, stations);
    return EnRoutePlace(chosen, options, stations);
}

using PlaceKey = std::pair<long double, long double>;

PlaceKey KeyOf(const GeoPosition& position) {
    return {position.LatDeg, position.LonDeg};
}

constexpr const char* Members[] = {"departure", "enroute", "destination"};

// The grid's column of each screen that asks for one, and the screens it could not serve, for the
// listing: those without a place and those outside the grid keep their winds aloft.
class GridScreens {
public:
    GridScreens(const GridWinds& grid, const StationTable& stations, const WeatherOptions& options)
        : grid_(grid), stations_(stations), options_(options) {
        for (std::size_t i = 0; i < grid.Positions.size(); ++i)
            index_.emplace(PlaceKey{grid.Positions[i].LatitudeDeg, grid.Positions[i].LongitudeDeg}, i);
    }

    // The column at the screen's place, with the place in the words of the listing; null when the screen
    // has no place or lies outside the grid (listed).
    const std::vector<GridLevel>* Column(const ChosenAssignment& chosen, std::string_view member,
                                         std::string& where) {
        const ScreenPlace place = PlaceOf(chosen, member, options_, stations_);
        if (!place.Position) {
            if (!place.Unplaced.empty()) List(unplaced_, place.Unplaced, chosen.Index);
            return nullptr;
        }
        const auto at = index_.find(KeyOf(*place.Position));
        const GridColumn* column = at == index_.end() ? nullptr : &grid_.Reading.Columns.at(at->second);
        if (column == nullptr || !*column || (*column)->empty()) {
            List(outside_,
                 member == "enroute" ? "the en-route place " + PositionText(*place.Position)
                                     : AirportOf(chosen, member),
                 chosen.Index);
            return nullptr;
        }
        where = "grid " + grid_.Reading.Run + " at " + PositionText(*place.Position);
        return &**column;
    }

    const std::vector<std::string>& Notes() const { return grid_.Reading.Notes; }

    void Lines(std::vector<std::string>& lines) const {
        for (const Listed& listed : unplaced_.InOrder)
            lines.push_back("no position for " + TerminalSafe(listed.Name) +
                            "; its winds aloft stay: " + AssignmentList(listed.Assignments));
        for (const Listed& listed : outside_.InOrder)
            lines.push_back(TerminalSafe(listed.Name) + " lies outside the grid; its winds aloft stay: " +
                            AssignmentList(listed.Assignments));
    }

private:
    struct Listed {
        std::string Name;
        std::vector<long long> Assignments;
    };

    static std::string AirportOf(const ChosenAssignment& chosen, std::string_view member) {
        return member == "departure" ? chosen.DepartureAirport : chosen.DestinationAirport;
    }

    struct Listing {
        std::vector<Listed> InOrder; // as first met
        std::map<std::string, std::size_t, std::less<>> At;
    };

    static void List(Listing& listing, const std::string& name, long long index) {
        const auto [at, added] = listing.At.try_emplace(name, listing.InOrder.size());
        if (added) listing.InOrder.push_back({name, {}});
        AddOnce(listing.InOrder[at->second].Assignments, index);
    }

    const GridWinds& grid_;
    const StationTable& stations_;
    const WeatherOptions& options_;
    std::map<PlaceKey, std::size_t> index_;
    Listing unplaced_, outside_;
};

// Which chosen airport takes each point forecast: the nearest to its point, within reach, a later file's
// in place of an earlier one's; a forecast that reaches none is said.
struct PointAirports {
    std::map<std::string, const PointWinds*, std::less<>> ByAirport;
    std::vector<WeatherNote> Notes;
};

PointAirports ChoosePointAirports(const std::vector<ChosenAssignment>& assignments,
                                  const std::vector<PointWinds>& points, const StationTable& stations) {
    PointAirports chosen;
    if (points.empty()) return chosen;
    std::vector<std::string> airports;
    std::vector<std::optional<GeoPosition>> places;
    std::set<std::string, std::less<>> seen;
    for (const ChosenAssignment& assignment : assignments)
        for (const std::string* airport : {&assignment.DepartureAirport, &assignment.DestinationAirport})
            if (seen.insert(*airport).second) {
                airports.push_back(*airport);
                places.push_back(AirportPlace(*airport, stations).Position);
            }
    for (const PointWinds& point : points) {
        const std::optional<std::size_t> nearest = PointForecastAirport(point.Forecast.Point, places);
        if (nearest) {
            chosen.ByAirport.insert_or_assign(airports[*nearest], &point);
            continue;
        }
        chosen.Notes.push_back({TerminalSafe(point.File) +
                                ": no chosen airport with a known place lies within " +
                                std::to_string(static_cast<int>(PointForecastReachNm)) + " nm of " +
                                PositionText(point.Forecast.Point) + "; the point forecast is not used"});
    }
    for (const PointWinds& point : points)
        for (const std::string& note : point.Forecast.Notes)
            chosen.Notes.push_back({TerminalSafe(note)});
    return chosen;
}

class Builder {
public:
    Builder(const WeatherReading& reading, const WeatherOptions& options, std::size_t assignments,
            const ModelWinds& model, PointAirports points)
        : reading_(reading), options_(options), points_(std::move(points)) {
        edits_.Reserve(assignments);
        if (model.Grid) grid_.emplace(*model.Grid, reading.Stations, options);
    }

    void Assignment(const ChosenAssignment& chosen) {
        const long long index = chosen.Index;
        edits_.Begin(index);
        const DatedReport* departureTaken = nullptr; // the report the departure screen took
        for (const char* member : Members) {
            if (std::string_view(member) == "enroute" && !options_.EnRoute) {
                // Without a station given: the bulletin station nearest the route's middle, else the grid.
                if (const Aloft* middle = RouteAloft(chosen)) {
                    edits_.BeginPhase(member);
                    LevelWinds(*middle, chosen.EnRoute, Label(index, member));
                    continue;
                }
                if (!grid_) continue;
            }
            edits_.BeginPhase(member);
            const bool departure = std::string_view(member) == "departure";
            const Aloft* aloft = nullptr;
            const PointWinds* point = nullptr;
            const ::Weather* present = &chosen.EnRoute;
            if (std::string_view(member) == "enroute") {
                if (options_.EnRoute) aloft = &EnRouteAloft();
            } else {
                const std::optional<ShownAirport>& screen =
                    departure ? chosen.DepartureRunways : chosen.DestinationRunways;
                const ScreenWeather& weather = departure ? chosen.Departure : chosen.Destination;
                present = &weather.Block;
                const std::string& airport = departure ? chosen.DepartureAirport : chosen.DestinationAirport;
                const bool fromForecast =
                    !departure && options_.Forecast && Forecast(chosen, screen, departureTaken);
                const DatedReport* used =
                    fromForecast ? nullptr : Report(screen, weather, airport, index, member);
                if (used && departure) departureTaken = used;
                if (used && options_.SetTime && departure) SetTime(*used);
                point = PointFor(airport);
                aloft = &AirportAloft(airport, index);
            }
            if (point != nullptr)
                PointLevelWinds(*point, *present, Label(index, member));
            else if (aloft && !aloft->Profile.empty())
                LevelWinds(*aloft, *present, Label(index, member));
            else if (grid_)
                GridLevelWinds(chosen, member, *present);
        }
        edits_.End();
    }

    void Finish(const std::string& documentFileName, WeatherEdits& built) {
        built.Edits = edits_.Finish(documentFileName);
        built.AnyApplied = !used_.empty() || !aloftLines_.empty() || !forecastsUsed_.empty();
        built.Notes.insert(built.Notes.end(), points_.Notes.begin(), points_.Notes.end());
        for (const Used& used : used_)
            built.Lines.push_back(TerminalSafe(used.Report->Station) + " " + ReportTimeText(*used.Report) +
                                  " " + Where(*used.Report) + (used.For.empty() ? "" : " " + used.For) +
                                  ": " + AssignmentList(used.Assignments));
        ForecastLines(built);
        built.Lines.insert(built.Lines.end(), aloftLines_.begin(), aloftLines_.end());
        built.Lines.insert(built.Lines.end(), placeLines_.begin(), placeLines_.end());
        built.Lines.insert(built.Lines.end(), runwayLines_.begin(), runwayLines_.end());
        for (const Missing& missing : missing_)
            built.Lines.push_back("no report for " + TerminalSafe(missing.Station) + ": " +
                                  AssignmentList(missing.Assignments));
        for (const Missing& missing : withoutForecast_)
            built.Lines.push_back(missing.Station + ": " + AssignmentList(missing.Assignments));
        ForecastNotes(built);
        if (grid_) grid_->Lines(built.Lines);
        for (const Missing& missing : noAloft_)
            built.Lines.push_back("no winds aloft for " + TerminalSafe(missing.Station) + ": " +
                                  AssignmentList(missing.Assignments));
        for (const std::string& note : reading_.Notes.Lines())
            built.Notes.push_back({TerminalSafe(note)});
        PassedNotes(built.Notes, reading_.Passed, reading_.PassedCount, "report");
        GridNotes(built.Notes);
        built.Notes.insert(built.Notes.end(), notes_.begin(), notes_.end());
        if (undated_ > 0)
            built.Notes.push_back(
                {Plural(static_cast<long long>(undated_), "report", "reports") +
                 " of the chosen airports without a full date cannot be matched to --at: not used"});
    }

private:
    // The surface weather of an airport's screen from its station's report, or with --nearest a nearby
    // station's, into the screen's phase; an airport without one is listed. The report the screen was
    // given, if any.
    const DatedReport* Report(const std::optional<ShownAirport>& screen, const ScreenWeather& weather,
                              const std::string& airport, long long index, const char* member) {
        const Choice* choice = &ChoiceFor(airport);
        std::optional<StationMatch> nearby;
        if (!choice->Report && options_.NearestNm && (nearby = NearbyStation(airport, weather)))
            choice = &ChoiceFor(nearby->Id);
        if (!choice->Report) {
            const auto [at, added] = missingIndex_.try_emplace(airport, missing_.size());
            if (added) {
                missing_.push_back({airport, {}});
                NearestNote(airport);
            }
            AddOnce(missing_[at->second].Assignments, index);
            return nullptr;
        }
        MetarReport parsed = choice->Parsed;
        // A nearby station's clouds stand as high above the airport as above the station; its temperature
        // is carried to the airport's elevation.
        if (nearby && parsed.TemperatureC)
            parsed.TemperatureC = CarriedTemperatureC(*parsed.TemperatureC, nearby->HigherFt);
        try {
            const ReportWeather given = ReportWeatherOf(parsed, weather);
            edits_.Weather(given);
            StoredNotes(given, Label(index, member));
        } catch (const MetarError& error) {
            Note(Label(index, member) + ": " + TerminalSafe(error.what()));
            return nullptr;
        }
        if (options_.Runway) ChooseRunway(*screen, parsed, *choice->Report, airport, index, member);
        Use(*choice->Report, index, nearby ? NearbyText(airport, *nearby) : "");
        return choice->Report;
    }

    // With --nearest, the station whose report an airport without its own takes, by the places a table
    // gives; none when none is in reach, or (said once) when the airport has no place or elevation.
    std::optional<StationMatch> NearbyStation(const std::string& airport, const ScreenWeather& weather) {
        const StationPlace* place = reading_.Stations.Find(airport);
        if (!place || !weather.ElevationFt) {
            if (nearestSaid_.insert(airport).second)
                Note("--nearest " + TerminalSafe(airport) + ": " +
                     (place ? "the screen gives no elevation" : "no place for it in the files") +
                     "; only its own report is taken");
            return std::nullopt;
        }
        if (!reportStations_) {
            if (!byStation_) byStation_ = ReportsByStation(reading_.Reports);
            reportStations_.emplace();
            for (const auto& [station, reports] : *byStation_)
                reportStations_->emplace_back(station);
        }
        return NearestReportStationIn(reading_.Stations, place->Position, *weather.ElevationFt,
                                      *reportStations_, *options_.NearestNm);
    }

    // "for KABC (14 nm, 230 ft higher)": the airport a nearby station's report is taken for.
    static std::string NearbyText(const std::string& airport, const StationMatch& match) {
        const int feet = match.HigherFt;
        return "for " + TerminalSafe(airport) + " (" + std::to_string(std::lround(match.DistanceNm)) +
               " nm, " +
               (feet == 0 ? "same elevation"
                          : std::to_string(std::abs(feet)) + " ft " + (feet > 0 ? "higher" : "lower")) +
               ")";
    }

    // The runway that fits the report's wind turned to magnetic, as runway numbers are.
    void ChooseRunway(const ShownAirport& screen, const MetarReport& parsed, const DatedReport& dated,
                      const std::string& airport, long long index, const char* member) {
        MetarReport report = parsed;
        std::string turned; // "wind 310° true, 323° magnetic"
        if (report.Wind && report.Wind->DirectionDeg) {
            const int trueDeg = *report.Wind->DirectionDeg;
            if (const auto magneticDeg = MagneticWindDeg(trueDeg, dated, airport, screen.ElevationFt)) {
                report.Wind->DirectionDeg = magneticDeg;
                turned = "wind " + DirectionText(trueDeg) + "° true, " + DirectionText(*magneticDeg) +
                         "° magnetic";
            }
        }
        std::vector<std::string> notes;
        const std::optional<std::string> runway = WindRunway(screen, report, notes);
        if (runway) edits_.Runway(*runway);
        for (const std::string& note : notes)
            Remark(Label(index, member) + ": " + TerminalSafe(note));
        if (!turned.empty() && magneticSaid_.insert(airport).second) {
            std::string line = TerminalSafe(airport) + ": " + turned;
            if (const std::optional<std::string>& kept = runway ? runway : screen.Runway)
                line += "; runway " + TerminalSafe(*kept);
            runwayLines_.push_back(std::move(line));
        }
    }

    // A true wind direction turned to magnetic at the airport's place and the report's date; none, said
    // once for the airport, without a place, a full date or a year the model covers.
    std::optional<int> MagneticWindDeg(int trueDeg, const DatedReport& report, const std::string& airport,
                                       long long elevationFt) {
        // Files without any station table: one remark for the run, not one note an airport.
        if (reading_.Stations.Places().empty()) {
            if (!magneticSaid_.empty() || !magneticSaid_.insert("").second) return std::nullopt;
            Remark("--runway: no station table among the files; the runways are chosen by the true wind");
            return std::nullopt;
        }
        const StationPlace* place = reading_.Stations.Find(airport);
        std::string why;
        std::optional<long double> declination;
        if (!place)
            why = "no place for it in the files";
        else if (!report.FileTime)
            why = "its report gives no year";
        else if (!(declination = DeclinationAt(*place, static_cast<int>(elevationFt), report)))
            why = "no magnetic variation for " + UtcTimeText(*report.FileTime) +
                  " (the model covers 1900 to 2030)";
        if (declination) return MagneticDirection(trueDeg, *declination);
        if (magneticSaid_.insert(airport).second)
            Note("--runway " + TerminalSafe(airport) + ": " + why +
                 "; the runway is chosen by the true wind");
        return std::nullopt;
    }

    // The model's declination for the report at the place, worked out once: an airport's screens take the
    // same report, and each costs some hundred sines and cosines.
    std::optional<long double> DeclinationAt(const StationPlace& place, int elevationFt,
                                             const DatedReport& report) {
        const auto [at, added] = declinations_.try_emplace({&report, elevationFt});
        if (added) at->second = AirportDeclinationDeg(place.Position, elevationFt, *report.FileTime);
        return at->second;
    }

    // ---- The destination from its forecast at the arrival time

    // The destination screen from its station's forecast at the assignment's arrival time, into the
    // screen's phase. Whether the screen was given it; when not, said in the listing, it takes the report
    // as without --forecast. departureTaken: the report the departure screen took in this run, if any.
    bool Forecast(const ChosenAssignment& chosen, const std::optional<ShownAirport>& screen,
                  const DatedReport* departureTaken) {
        const long long index = chosen.Index;
        const std::string& station = chosen.DestinationAirport;
        const std::optional<UtcTime> departure = DepartureTime(chosen, departureTaken);
        if (!departure) {
            WithoutForecast("no departure time for the forecast at the arrival", index);
            return false;
        }
        const std::optional<UtcTime> arrival = ArrivalTime(chosen, *departure);
        if (!arrival) return false;
        const ForecastChoice choice =
            ChooseForecast(reading_.Forecasts.Forecasts, station, ForecastQuery{*departure, *arrival});
        if (choice.Cancelling && cancelSaid_.insert(choice.Cancelling).second)
            Remark(Where(*choice.Cancelling) + ": " + TerminalSafe(station) +
                   ": a cancelled forecast (CNL): none holds until the next is issued");
        if (!choice.Forecast) {
            WithoutForecast("no forecast for " + TerminalSafe(station) + " at " + ClockText(*arrival), index);
            return false;
        }
        const ForecastAt at = TafAt(choice.Forecast->Taf, *arrival);
        ReportWeather weather;
        try {
            weather = ReportWeatherOf(at.Weather, chosen.Destination);
        } catch (const MetarError& error) {
            Note(Label(index, "destination") + ": " + Where(*choice.Forecast) + ": " +
                 TerminalSafe(error.what()));
            return false;
        }
        const ReportFill fill = FillFromReport(weather, chosen, *arrival);
        edits_.Weather(weather);
        StoredNotes(weather, Label(index, "destination"));
        if (options_.Runway) {
            std::vector<std::string> notes;
            if (const auto runway = WindRunway(*screen, at.Weather, notes)) edits_.Runway(*runway);
            for (const std::string& note : notes)
                Remark(Label(index, "destination") + ": " + TerminalSafe(note));
        }
        UseForecast(*choice.Forecast, at, *arrival, fill, index);
        return true;
    }

    // The time the assignment leaves: the full time of the report its departure screen took, else the
    // date and time its screen shows in the year of the newest report in the files (or, without one, of
    // the newest forecast). None when neither names a time.
    std::optional<UtcTime> DepartureTime(const ChosenAssignment& chosen, const DatedReport* taken) {
        const std::optional<UtcTime> newest = NewestDated();
        if (taken && taken->FileTime) return taken->FileTime;
        if (taken && taken->ReportTime && newest)
            return UtcTimeOfMinutes(DayTimeNear(*taken->ReportTime, *newest));
        std::optional<int> year;
        if (newest)
            year = newest->Year;
        else
            for (const StoredForecast& forecast : reading_.Forecasts.Forecasts) {
                const int issued = UtcTimeOfMinutes(forecast.Taf.Issued).Year;
                year = std::max(year.value_or(issued), issued);
            }
        if (!year) return std::nullopt;
        const ScreenWeather& screen = chosen.Departure;
        // Read as a time is, so that a date the year has not (or bytes that are none) gives none.
        return ReadUtcTime(std::to_string(*year) + "-" + TwoDigits(screen.Date[0]) + "-" +
                           TwoDigits(screen.Date[1]) + " " + TwoDigits(screen.Time[0]) + ":" +
                           TwoDigits(screen.Time[1]));
    }

    // The arrival: --arrive, else the departure plus the great-circle distance between the two airports
    // at --speed, rounded down to the minute and listed. None, listed, without the airports' places.
    std::optional<UtcTime> ArrivalTime(const ChosenAssignment& chosen, const UtcTime& departure) {
        if (options_.Arrive) return options_.Arrive;
        const long long index = chosen.Index;
        const StationPlace* from = reading_.Stations.Find(chosen.DepartureAirport);
        const StationPlace* to = reading_.Stations.Find(chosen.DestinationAirport);
        if (!from || !to) {
            WithoutForecast("no place of " +
                                TerminalSafe(from ? chosen.DestinationAirport : chosen.DepartureAirport) +
                                " in the station tables for the arrival time",
                            index);
            return std::nullopt;
        }
        const long double nm = GreatCircleNm(from->Position, to->Position);
        const long double minutes = std::floor(nm * 60 / static_cast<long double>(options_.SpeedKn));
        const std::string flight = NmText(nm) + " nm at " + KnotsText(options_.SpeedKn) + " kn";
        // A speed so low that the flight outlasts every forecast: a time that far off names no date.
        if (!(minutes <= MaxFlightMinutes)) {
            WithoutForecast("no arrival time: " + flight + " take more than a year", index);
            return std::nullopt;
        }
        const UtcTime arrival = UtcTimeOfMinutes(UtcMinutes(departure) + static_cast<std::int64_t>(minutes));
        arrivalLines_.push_back("assignment " + std::to_string(index) + " arrives " + UtcTimeText(arrival) +
                                ": left " + UtcTimeText(departure) + ", " +
                                TerminalSafe(chosen.DepartureAirport) + " to " +
                                TerminalSafe(chosen.DestinationAirport) + " " + flight);
        return arrival;
    }

    // What the destination's report gives besides the forecast: its altimeter and temperature, where the
    // forecast gives none, when the report is of a time within 2 hours of the arrival.
    struct ReportFill {
        const DatedReport* Report = nullptr; // none: nothing taken from a report
        bool Altimeter = false, Temperature = false;
    };
    ReportFill FillFromReport(ReportWeather& weather, const ChosenAssignment& chosen,
                              const UtcTime& arrival) {
        ReportFill fill;
        if (weather.AltimeterInHg && weather.TemperatureC) return fill;
        const Choice& choice = ChoiceFor(chosen.DestinationAirport);
        if (!choice.Report) return fill;
        const auto minutes = AgeMinutes(*choice.Report, NewestDated());
        if (!minutes || std::abs(*minutes - UtcMinutes(arrival)) > ReportFillMinutes) return fill;
        ReportWeather reported;
        try {
            reported = ReportWeatherOf(choice.Parsed, chosen.Destination);
        } catch (const MetarError&) {
            return fill; // its clouds cannot be placed; the forecast's could, or it gave none
        }
        if (!weather.AltimeterInHg && reported.AltimeterInHg) {
            weather.AltimeterInHg = reported.AltimeterInHg;
            fill.Altimeter = true;
        }
        if (!weather.TemperatureC && reported.TemperatureC) {
            weather.TemperatureC = reported.TemperatureC;
            fill.Temperature = true;
        }
        if (fill.Altimeter || fill.Temperature) fill.Report = choice.Report;
        return fill;
    }

    // A forecast used at a time for an assignment, listed once for every assignment it served so; its
    // notes are said once, when it is first used.
    void UseForecast(const StoredForecast& forecast, const ForecastAt& at, const UtcTime& arrival,
                     const ReportFill& fill, long long index) {
        const ForecastUseKey key{&forecast, UtcMinutes(arrival), fill.Report, fill.Altimeter,
                                 fill.Temperature};
        const auto [found, added] = forecastUseIndex_.try_emplace(key, forecastsUsed_.size());
        if (added) forecastsUsed_.push_back({&forecast, at, arrival, fill, {}});
        AddOnce(forecastsUsed_[found->second].Assignments, index);
        if (!forecastSaid_.insert(&forecast).second) return;
        const std::string where = Where(forecast) + ": " + TerminalSafe(forecast.Taf.Station) + ": ";
        std::string ignored;
        for (const std::string& group : forecast.Taf.Ignored)
            ignored.append(ignored.empty() ? "ignored " : ", ").append(TerminalSafe(group));
        if (!ignored.empty()) Remark(where + ignored);
        for (const std::string& notRead : forecast.Taf.NotRead)
            Note(where + "not read: " + TerminalSafe(notRead));
    }

    void WithoutForecast(const std::string& text, long long index) {
        const auto [at, added] = withoutForecastIndex_.try_emplace(text, withoutForecast_.size());
        if (added) withoutForecast_.push_back({text, {}});
        AddOnce(withoutForecast_[at->second].Assignments, index);
    }

    void ForecastLines(WeatherEdits& built) const {
        built.Lines.insert(built.Lines.end(), arrivalLines_.begin(), arrivalLines_.end());
        for (const ForecastUse& use : forecastsUsed_) {
            const TafReport& taf = use.Forecast->Taf;
            std::string line = TerminalSafe(taf.Station) + " TAF " +
                               UtcTimeText(UtcTimeOfMinutes(taf.Issued)) + " " + Where(*use.Forecast) +
                               " at " + ClockText(use.Arrival) + " (" + TerminalSafe(AppliedText(use.At)) +
                               ")";
            if (use.At.TemperatureGroup)
                line += ", temperature from " + TerminalSafe(*use.At.TemperatureGroup);
            if (use.Fill.Report)
                line += std::string(", ") +
                        (use.Fill.Altimeter && use.Fill.Temperature ? "altimeter and temperature"
                         : use.Fill.Altimeter                       ? "altimeter"
                                                                    : "temperature") +
                        " from the report " + ReportTimeText(*use.Fill.Report) + " " +
                        Where(*use.Fill.Report);
            built.Lines.push_back(line + ": " + AssignmentList(use.Assignments));
            for (const std::string& notApplied : use.At.NotApplied)
                built.Lines.push_back("  " + TerminalSafe(notApplied));
        }
    }

    // What the forecast files' reading says, and the forecast files given without --forecast.
    void ForecastNotes(WeatherEdits& built) const {
        const ForecastReading& forecasts = reading_.Forecasts;
        for (const std::string& note : forecasts.Notes)
            built.Notes.push_back({TerminalSafe(note)});
        if (forecasts.NoteCount > forecasts.Notes.size())
            built.Notes.push_back(
                {Plural(static_cast<long long>(forecasts.NoteCount - forecasts.Notes.size()),
                        "more forecast note", "more forecast notes") +
                 " not shown"});
        PassedNotes(built.Notes, forecasts.Passed, forecasts.PassedCount, "forecast");
        if (options_.Forecast || reading_.ForecastFiles.empty()) return;
        std::string files;
        for (const std::string& file : reading_.ForecastFiles)
            files += (files.empty() ? "" : ", ") + TerminalSafe(file);
        built.Notes.push_back(
            {"forecasts read and not used: " + files + " (--forecast fills the destinations from them)"});
    }

    // The full date and time of the newest report read, found once.
    std::optional<UtcTime> NewestDated() {
        if (!newestDated_) newestDated_ = LatestDated(reading_);
        return *newestDated_;
    }

    struct Aloft {
        WindProfile Profile; // empty: no winds aloft for the screen
        std::string Source;  // what they came from, for the listing
    };

    // The winds aloft of a name, found once: the profile of that station, else the bulletin station's
    // forecast from the bulletin the choice takes.
    const Aloft& AloftFor(const std::string& name, const std::optional<std::string>& bulletinStation) {
        // Files of reports alone: no screen has winds aloft, and none is looked for.
        static const Aloft none;
        if (reading_.Profiles.empty() && reading_.Bulletins.empty()) return none;
        const auto [at, added] = aloft_.try_emplace({name, bulletinStation.value_or("")});
        Aloft& aloft = at->second;
        if (!added) return aloft;
        if (const auto profile = reading_.Profiles.find(name); profile != reading_.Profiles.end()) {
            aloft = {profile->second, "wind profile " + TerminalSafe(name) + " " +
                                          TerminalSafe(reading_.ProfileFiles.at(name))};
            return aloft;
        }
        if (bulletinStation) {
            // An airport's letters name its station in its own region's bulletins alone; a station a table
            // gives it is its own, whatever its letters.
            const auto choice =
                AloftStationOfAirport(name) == bulletinStation
                    ? ChooseAloftBulletinForAirport(reading_.Bulletins, name, options_.Rule.At)
                    : ChooseAloftBulletin(reading_.Bulletins, *bulletinStation, options_.Rule.At);
            if (choice) {
                const AloftBulletin& bulletin = *choice->Bulletin;
                const std::size_t which =
                    static_cast<std::size_t>(choice->Bulletin - reading_.Bulletins.data());
                const std::string where = TerminalSafe(reading_.BulletinFiles.at(which)) + ":" +
                                          std::to_string(choice->Station->Line);
                try {
                    aloft = {ProfileOfStation(*choice->Station),
                             "winds aloft " + TerminalSafe(choice->Station->Id) + " valid " +
                                 DayTimeText(bulletin.Valid) + " " + where};
                } catch (const WindsAloftError& error) {
                    Note(where + ": " + TerminalSafe(error.what()));
                }
            }
        }
        return aloft;
    }

    // The en-route station's winds aloft; without them and without a grid to fall back on, said once.
    const Aloft& EnRouteAloft() {
        const auto [name, bulletin] = EnRouteNames(*options_.EnRoute);
        const Aloft& aloft = AloftFor(name, bulletin);
        if (aloft.Profile.empty() && !grid_ && !enRouteSaid_)
            Note("--enroute " + TerminalSafe(*options_.EnRoute) +
                 ": no winds aloft of that station in the files; the en-route screens stay");
        enRouteSaid_ = true;
        return aloft;
    }

    // A screen no bulletin or profile serves takes the grid's winds at its place, if it has one.
    void GridLevelWinds(const ChosenAssignment& chosen, const char* member, const ::Weather& present) {
        std::string where;
        const std::vector<GridLevel>* column = grid_->Column(chosen, member, where);
        if (column == nullptr) return;
        LevelWinds(where, present, Label(chosen.Index, member), [&](long long bottomFt, long long topFt) {
            return GridWindAtLevel(*column, bottomFt, topFt);
        });
    }

    // The point forecast an airport takes; null for none.
    const PointWinds* PointFor(const std::string& airport) const {
        const auto at = points_.ByAirport.find(airport);
        return at == points_.ByAirport.end() ? nullptr : at->second;
    }

    void PointLevelWinds(const PointWinds& point, const ::Weather& present, const std::string& label) {
        const PointForecast& forecast = point.Forecast;
        LevelWinds("point forecast " + TerminalSafe(point.File) + " valid " + ValidTimeText(forecast.Valid) +
                       " at " + PositionText(forecast.Point),
                   present, label, [&](long long bottomFt, long long topFt) {
                       return GridWindAtLevel(forecast.Levels, bottomFt, topFt);
                   });
    }

    // What the grid's reading said, and a position given for the en-route screens with no grid to use it.
    void GridNotes(std::vector<WeatherNote>& notes) const {
        if (grid_)
            for (const std::string& note : grid_->Notes())
                notes.push_back({TerminalSafe(note)});
        if (options_.EnRoutePosition && !grid_)
            notes.push_back({"--enroute " + PositionText(*options_.EnRoutePosition) +
                             ": no grid file among the weather files; the en-route screens stay"});
    }

    void LevelWinds(const Aloft& aloft, const ::Weather& present, const std::string& label) {
        LevelWinds(aloft.Source, present, label, [&](long long bottomFt, long long topFt) {
            return WindAtLevel(aloft.Profile, bottomFt, topFt);
        });
    }

    // The bulletins' stations, each once, gathered at the first look.
    const std::vector<std::string>& BulletinIds() {
        if (!bulletinIds_) {
            std::set<std::string, std::less<>> ids;
            for (const AloftBulletin& bulletin : reading_.Bulletins)
                for (const AloftStation& station : bulletin.Stations)
                    ids.insert(station.Id);
            bulletinIds_.emplace(ids.begin(), ids.end());
        }
        return *bulletinIds_;
    }

    // The winds aloft of an airport: its own profile, else the bulletin station a station table finds for
    // it (its own by its three letters, PABR's BRW, else the nearest within reach), else the station of
    // its letters. An airport left without any, in files that give winds aloft, is listed.
    const Aloft& AirportAloft(const std::string& airport, long long index) {
        std::optional<std::string> station;
        if (!reading_.Bulletins.empty() && reading_.Stations.Find(airport)) {
            if (const auto match = BulletinStationFor(reading_.Stations, airport, BulletinIds())) {
                station = match->Id;
                if (!match->Own && placeSaid_.insert(airport).second)
                    placeLines_.push_back(TerminalSafe(airport) + ": winds aloft of " +
                                          TerminalSafe(match->Id) + ", " +
                                          std::to_string(std::lround(match->DistanceNm)) + " nm away");
            }
        }
        if (!station) station = AloftStationOfAirport(airport);
        const Aloft& aloft = AloftFor(airport, station);
        // One that a point forecast or the grid serves instead is not listed here.
        if (aloft.Profile.empty() && reading_.WindsAloftGiven && !grid_ && !PointFor(airport)) {
            const auto [at, added] = noAloftIndex_.try_emplace(airport, noAloft_.size());
            if (added) noAloft_.push_back({airport, {}});
            AddOnce(noAloft_[at->second].Assignments, index);
        }
        return aloft;
    }

    // Without --enroute, the winds aloft of the bulletin station nearest the middle of the route, within
    // reach, when a station table places both airports; none otherwise.
    const Aloft* RouteAloft(const ChosenAssignment& chosen) {
        if (reading_.Bulletins.empty()) return nullptr;
        const StationPlace* from = reading_.Stations.Find(chosen.DepartureAirport);
        const StationPlace* to = reading_.Stations.Find(chosen.DestinationAirport);
        if (!from || !to) return nullptr;
        const std::optional<GeoPosition> middle = GreatCircleMiddle(from->Position, to->Position);
        if (!middle) return nullptr;
        const auto match = BulletinStationNear(reading_.Stations, *middle, BulletinIds());
        if (!match) return nullptr;
        const Aloft& aloft = AloftFor("", match->Id);
        if (aloft.Profile.empty()) return nullptr;
        placeLines_.push_back("assignment " + std::to_string(chosen.Index) + " enroute: winds aloft of " +
                              TerminalSafe(match->Id) + ", " +
                              std::to_string(std::lround(match->DistanceNm)) +
                              " nm from the middle of the route");
        return &aloft;
    }

    // Wind levels 1 to 3 of the screen, each at its middle as the screen shows its heights (present, the
    // screen's weather as loaded); the surface (level 0) stays with the report, or as it is.
    void LevelWinds(const std::string& source, const ::Weather& present, const std::string& label,
                    const std::function<LevelWind(long long, long long)>& windAt) {
        std::array<LevelWind, 3> levels;
        std::string line = label + ": " + source + ":";
        for (std::size_t level = 1; level <= 3; ++level) {
            const WindLayer& layer = present.Winds.at(level);
            const LevelWind wind = windAt(ScaledWordInEditor(layer.Bottom, HeightScale),
                                          ScaledWordInEditor(layer.Top, HeightScale));
            levels[level - 1] = wind;
            line += std::string(level > 1 ? "," : "") + " " + FeetText(wind.MiddleFt) + " ft " +
                    DirectionText(wind.DirectionDeg) + "° " + std::to_string(wind.SpeedKn) + " kn";
        }
        edits_.LevelWinds(levels);
        aloftLines_.push_back(std::move(line));
    }

    struct Choice {
        const DatedReport* Report = nullptr; // none: no report of the station can be used
        MetarReport Parsed;
    };
    struct Used {
        const DatedReport* Report;
        std::string For; // the airport it is taken for, when another than its own
        std::vector<long long> Assignments;
    };
    struct Missing {
        std::string Station;
        std::vector<long long> Assignments;
    };

    // The station's report, chosen once for every screen of its airport: the first of the candidates that
    // can be read.
    const Choice& ChoiceFor(const std::string& station) {
        const auto [at, added] = choices_.try_emplace(station);
        Choice& choice = at->second;
        if (!added) return choice;
        undated_ += reading_.UndatedAtOf(station);
        // The reports are put under their stations once, at the first station looked for.
        if (!byStation_) byStation_ = ReportsByStation(reading_.Reports);
        const auto own = byStation_->find(station);
        if (own == byStation_->end()) return choice;
        const ReportCandidates candidates = CandidatesAmong(own->second, options_.Rule);
        undated_ += candidates.Undated;
        for (const DatedReport* report : candidates.InOrder) {
            try {
                MetarReport parsed = ParseMetar(report->Text);
                if (parsed.Station != station) throw MetarError("the report is for " + parsed.Station);
                choice = {report, std::move(parsed)};
                break;
            } catch (const MetarError& error) {
                Note(Where(*report) + ": " + TerminalSafe(error.what()) + "; passed over");
            }
        }
        return choice;
    }

    // The report's notes are said once, when it is first used; forAirport: it is used for another airport.
    void Use(const DatedReport& report, long long index, const std::string& forAirport = "") {
        const auto [at, added] = usedIndex_.try_emplace({&report, forAirport}, used_.size());
        if (added) used_.push_back({&report, forAirport, {}});
        if (reportSaid_.insert(&report).second) {
            const MetarReport& parsed = choices_.at(report.Station).Parsed;
            const std::string where = Where(report) + ": " + TerminalSafe(report.Station) + ": ";
            // Two to four groups of most reports are left: one line for them all.
            std::string ignored;
            for (const std::string& group : parsed.Ignored)
                ignored.append(ignored.empty() ? "ignored " : ", ").append(TerminalSafe(group));
            if (!ignored.empty()) Remark(where + ignored);
            // A group not read is one passed over: said even when quiet.
            for (const std::string& notRead : parsed.NotRead)
                Note(where + "not read: " + TerminalSafe(notRead));
            for (const std::string& approximated : parsed.Approximated)
                Note(where + TerminalSafe(approximated));
            for (const std::string& stored : MetarStoredNotes(parsed))
                Note(where + stored);
            AgeNote(report);
        }
        AddOnce(used_[at->second].Assignments, index);
    }

    // The time of the report as the choice took it: its file's, or its own day-time group's, which names
    // no month, so that the date then stays.
    void SetTime(const DatedReport& report) {
        if (report.FileTime) {
            edits_.Date(TwoDigits(report.FileTime->Month) + "/" + TwoDigits(report.FileTime->Day));
            edits_.Time(TwoDigits(report.FileTime->Hour) + ":" + TwoDigits(report.FileTime->Minute));
            return;
        }
        if (!report.ReportTime) return;
        edits_.Time(TwoDigits(report.ReportTime->Hour) + ":" + TwoDigits(report.ReportTime->Minute));
        if (undatedTimeSaid_.insert(&report).second)
            Remark(Where(report) + ": --time: the report gives no month; the time of day is set, the date "
                                   "stays");
    }

    // What a screen's weather stores otherwise than its source gives it, and the clouds it leaves.
    void StoredNotes(const ReportWeather& weather, const std::string& label) {
        for (const std::string& stored : weather.Stored)
            Note(label + ": " + stored);
        if (weather.CloudsKept)
            Remark(label + ": no sky group: the sky is unknown, the clouds stay as they are");
    }

    void Note(std::string text) { notes_.push_back({std::move(text)}); }
    void Remark(std::string text) { notes_.push_back({std::move(text), true}); }

    // A station whose reports all lie outside the time --at and --within give: where its nearest one is.
    // One whose reports in that time could not be read has had them noted instead.
    void NearestNote(const std::string& station) {
        if (!options_.Rule.At || (byStation_ && byStation_->contains(station))) return;
        const auto nearest = reading_.NearestOutside.find(station);
        if (nearest == reading_.NearestOutside.end()) return;
        const int within = options_.Rule.WithinMinutes;
        Remark(
            TerminalSafe(station) + ": no report at " + UtcTimeText(*options_.Rule.At) + " or in the " +
            (within % 60 == 0 ? Plural(within / 60, "hour", "hours") : Plural(within, "minute", "minutes")) +
            " before; its nearest in the files is of " + UtcTimeText(nearest->second));
    }

    // A report used that is more than a day older than the newest report read, or than now, is said with
    // its age: a file left over from another day is easily taken for today's. With --at the time is the
    // user's own choice.
    void AgeNote(const DatedReport& report) {
        if (options_.Rule.At) return;
        if (!ageBase_) {
            AgeBase& base = ageBase_.emplace();
            base.Reference = options_.Now ? options_.Now : LatestDated(reading_);
            for (const DatedReport& read : reading_.Reports)
                if (const auto minutes = AgeMinutes(read, base.Reference))
                    base.Newest = std::max(base.Newest.value_or(*minutes), *minutes);
        }
        const auto minutes = AgeMinutes(report, ageBase_->Reference);
        if (!minutes) return;
        std::string text;
        const auto older = [&](std::int64_t than, const char* what) {
            if (than - *minutes <= DayMinutes) return;
            text += (text.empty() ? " report " : ", ") + AgeText(than - *minutes) + " older than " + what;
        };
        if (ageBase_->Newest) older(*ageBase_->Newest, "the newest report in the files");
        if (options_.Now) older(UtcMinutes(*options_.Now), "now");
        if (!text.empty()) Note(Where(report) + ": " + TerminalSafe(report.Station) + text);
    }

    const WeatherReading& reading_;
    const WeatherOptions& options_;
    EditsBuilder edits_;
    std::map<std::string, Choice, std::less<>> choices_;
    std::optional<StationReports> byStation_;
    std::map<std::pair<std::string, std::string>, Aloft> aloft_; // by name and bulletin station
    std::vector<std::string> aloftLines_;
    std::set<std::string, std::less<>> magneticSaid_; // the airports whose wind for the runway is said
    std::vector<std::string> runwayLines_;
    std::map<std::pair<const DatedReport*, int>, std::optional<long double>> declinations_;
    std::optional<std::vector<std::string>> bulletinIds_;
    std::set<std::string, std::less<>> placeSaid_; // the airports whose nearest bulletin station is said
    std::vector<std::string> placeLines_;
    std::map<std::string, std::size_t, std::less<>> noAloftIndex_;
    std::vector<Missing> noAloft_; // the airports given no winds aloft
    std::map<std::pair<const DatedReport*, std::string>, std::size_t> usedIndex_;
    std::set<const DatedReport*> reportSaid_;
    std::set<std::string, std::less<>> nearestSaid_;
    std::optional<std::vector<std::string>> reportStations_; // the stations with reports, for --nearest
    std::vector<Used> used_;                                 // in the order of first use
    std::map<std::string, std::size_t, std::less<>> missingIndex_;
    std::vector<Missing> missing_;
    std::set<const DatedReport*> undatedTimeSaid_;
    std::vector<WeatherNote> notes_;
    std::size_t undated_ = 0;
    bool enRouteSaid_ = false;
    PointAirports points_;
    std::optional<GridScreens> grid_; // with a grid read
    struct AgeBase {
        std::optional<UtcTime> Reference;   // the month of a report that has only its day-time group
        std::optional<std::int64_t> Newest; // of the reports read, in minutes
    };
    std::optional<AgeBase> ageBase_; // made when the first age is asked

    // With --forecast.
    struct ForecastUse {
        const StoredForecast* Forecast;
        ForecastAt At;
        UtcTime Arrival;
        ReportFill Fill;
        std::vector<long long> Assignments;
    };
    using ForecastUseKey = std::tuple<const StoredForecast*, std::int64_t, const DatedReport*, bool, bool>;
    std::map<ForecastUseKey, std::size_t> forecastUseIndex_;
    std::vector<ForecastUse> forecastsUsed_; // in the order of first use
    std::set<const StoredForecast*> forecastSaid_, cancelSaid_;
    std::vector<std::string> arrivalLines_;
    std::map<std::string, std::size_t, std::less<>> withoutForecastIndex_;
    std::vector<Missing> withoutForecast_; // what kept a destination from its forecast
    std::optional<std::optional<UtcTime>> newestDated_;
};
} // namespace

std::set<std::string, std::less<>> WeatherStations(const std::vector<ChosenAssignment>& assignments,
                                                   const WeatherOptions& options) {
    // Most airports are the departure or destination of many assignments: each is looked at once.
    std::set<std::string, std::less<>> stations;
    std::unordered_set<std::string_view> seen;
    seen.reserve(2 * assignments.size());
    const auto add = [&](const std::string& airport) {
        if (!seen.insert(airport).second) return;
        if (auto station = AloftStationOfAirport(airport)) stations.insert(std::move(*station));
        stations.insert(airport);
    };
    for (const ChosenAssignment& assignment : assignments) {
        add(assignment.DepartureAirport);
        add(assignment.DestinationAirport);
    }
    if (options.EnRoute) {
        auto [name, bulletin] = EnRouteNames(*options.EnRoute);
        stations.insert(std::move(name));
        stations.insert(std::move(bulletin));
    }
    return stations;
}

ForecastWants WeatherForecastWants(const std::vector<ChosenAssignment>& assignments,
                                   const WeatherOptions& options) {
    ForecastWants wants;
    if (!options.Forecast) return wants;
    for (const ChosenAssignment& assignment : assignments)
        wants[assignment.DestinationAirport];
    return wants;
}

namespace {
// A forecast's validity times that allow no choice: the user's to settle, as a usage error is.
void TimeRefusal(const GridTimeError& error, std::ostream& err) {
    err << "envedit: " << TerminalSafe(error.what())
        << "\nenvedit: --at TIME takes the validity time nearest TIME, --within HOURS of it (2)\n";
}

// The grid files read at the places of the chosen screens; none when they cannot be read or hold no
// time to take (said).
std::optional<GridWinds> ReadGrid(const WeatherReading& reading,
                                  const std::vector<ChosenAssignment>& assignments,
                                  const WeatherOptions& options, FileOps& files, std::ostream& err) {
    GridWinds grid;
    grid.Positions = GridPositions(assignments, options, reading.Stations);
    try {
        grid.Reading = ReadGribFiles(reading.GridFiles, grid.Positions,
                                     GridTimeRule{options.Rule.At, options.Rule.WithinMinutes}, files,
                                     reading.GridStandardInput.get());
    } catch (const GribFileError& error) {
        err << "envedit: " << TerminalSafe(error.what()) << '\n';
        return std::nullopt;
    } catch (const GridTimeError& error) {
        TimeRefusal(error, err);
        return std::nullopt;
    }
    return grid;
}

// The point forecasts at the time the options take; false when one cannot be read or holds no time to
// take (said).
bool ReadPoints(const WeatherReading& reading, const WeatherOptions& options, FileOps& files,
                std::ostream& err, std::vector<PointWinds>& points) {
    for (const std::string& name : reading.PointFiles) {
        try {
            points.push_back(
                {name,
                 ReadPointForecast(name, GridTimeRule{options.Rule.At, options.Rule.WithinMinutes}, files)});
        } catch (const WeatherFileError& error) {
            err << "envedit: " << TerminalSafe(error.what()) << '\n';
            return false;
        } catch (const GridTimeError& error) {
            TimeRefusal(error, err);
            return false;
        }
    }
    return true;
}

// Says what the document holds, before it is printed or imported; false when it applies to nothing (said).
bool ReportWhatApplies(const WeatherEdits& built, bool print, bool quiet, std::ostream& out,
                       std::ostream& err) {
    // Hundreds of lines for a whole file: each stream's put together first, then written at once.
    std::string notes, lines;
    for (const WeatherNote& note : built.Notes)
        if (!quiet || !note.Remark) notes.append("envedit: ").append(note.Text).append(1, '\n');
    // With --print, standard output is the document's alone.
    for (const std::string& line : built.Lines)
        (print ? notes.append("envedit: ") : lines).append(line).append(1, '\n');
    err << notes;
    out << lines;
    if (!built.AnyApplied)
        err << "envedit: nothing in the weather files applies to any chosen screen; nothing written\n";
    return built.AnyApplied;
}
} // namespace

std::optional<GeoPosition> ReadDecimalPosition(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto number = [](std::string_view part) -> std::optional<long double> {
        long double value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) return std::nullopt;
        return value;
    };
    const auto lat = number(text.substr(0, comma)), lon = number(text.substr(comma + 1));
    if (!lat || !lon || !(*lat >= -90 && *lat <= 90) || !(*lon >= -180 && *lon <= 180)) return std::nullopt;
    return GeoPosition{*lat, *lon};
}

std::vector<GridPosition> GridPositions(const std::vector<ChosenAssignment>& assignments,
                                        const WeatherOptions& options, const StationTable& stations) {
    std::vector<GridPosition> positions;
    std::set<PlaceKey> seen;
    for (const ChosenAssignment& assignment : assignments)
        for (const char* member : Members) {
            const ScreenPlace place = PlaceOf(assignment, member, options, stations);
            if (place.Position && seen.insert(KeyOf(*place.Position)).second)
                positions.push_back({place.Position->LatDeg, place.Position->LonDeg});
        }
    return positions;
}

WeatherEdits BuildWeatherEdits(const std::string& documentFileName,
                               const std::vector<ChosenAssignment>& assignments,
                               const WeatherReading& reading, const WeatherOptions& options,
                               const ModelWinds& model) {
    Builder builder(reading, options, assignments.size(), model,
                    ChoosePointAirports(assignments, model.Points, reading.Stations));
    for (const ChosenAssignment& assignment : assignments)
        builder.Assignment(assignment);
    WeatherEdits built;
    builder.Finish(documentFileName, built);
    return built;
}

int RunWeather(const WeatherRequest& request, std::ostream& out, std::ostream& err, FileOps& files,
               std::optional<SaveNames>* saved, bool* outLostSaid) {
    // One open, one lock and one load: the document is made from the image the import then changes. Only
    // printing leaves the file as it is, and takes a file that can only be read.
    std::optional<WeatherEdits> built;
    std::optional<FileLock> lock;
    std::optional<OfferedFile> opened;
    const int made = WithRuntimeErrors(err, [&] {
        opened = request.Print ? OpenOfferedFile(request.FileArg, err, files)
                               : OpenOfferedFile(request.FileArg, err, files, &lock, FileUse::Write);
        if (!opened) return BatchTrouble;
        const OpenedFile& state = *opened->File;
        const std::vector<DirectoryEntry>& directory = opened->Directory;
        std::vector<DirectoryEntry> chosen;
        if (request.Assignments.empty()) {
            for (const DirectoryEntry& entry : directory)
                if (entry.Offered) chosen.push_back(entry);
        } else {
            for (const std::string& argument : request.Assignments) {
                const auto entry = NamedEntry(directory, argument, err);
                if (!entry) return BatchTrouble;
                bool again = false;
                for (const DirectoryEntry& earlier : chosen)
                    again = again || earlier.Index == entry->Index;
                if (!again) chosen.push_back(*entry);
            }
        }
        std::vector<ChosenAssignment> assignments;
        assignments.reserve(chosen.size());
        for (const DirectoryEntry& entry : chosen) {
            const EditableRecord located = LocateEditableRecord(state.FileImage, entry.RecordOffset);
            if (!located.Walked) {
                // One named is refused as --metar refuses it; of all the offered ones, it is left out.
                err << "envedit: assignment " << entry.Index << " (" << FileTextAsUtf8(entry.Name) << ")"
                    << (request.Assignments.empty() ? " left out" : "") << ": " << located.Refusal << "\n";
                if (!request.Assignments.empty()) return BatchTrouble;
                continue;
            }
            const WalkedRecord& walked = *located.Walked;
            ChosenAssignment& assignment = assignments.emplace_back();
            assignment.Index = entry.Index;
            assignment.DepartureAirport = FileTextAsUtf8(walked.DepartureId);
            assignment.DestinationAirport = FileTextAsUtf8(walked.DestinationId);
            assignment.Departure =
                ReadScreenWeather(state.FileImage, walked.Positions, ScreenKind::Departure);
            assignment.Destination =
                ReadScreenWeather(state.FileImage, walked.Positions, ScreenKind::Destination);
            assignment.EnRoute = ReadWeather(
                state.FileImage, EnvironmentBlockPos(walked.Positions.EnvAreaPos, ScreenKind::EnRoute));
            if (request.Options.Runway) {
                assignment.DepartureRunways = AirportAsShown(state.FileImage, walked, ScreenKind::Departure);
                assignment.DestinationRunways =
                    AirportAsShown(state.FileImage, walked, ScreenKind::Destination);
            }
        }
        WeatherReading reading;
        try {
            reading = ReadWeatherSources(request.WeatherFiles, WeatherStations(assignments, request.Options),
                                         request.Options.Rule, files,
                                         WeatherForecastWants(assignments, request.Options),
                                         request.Options.NearestNm.has_value());
        } catch (const WeatherFileError& error) {
            err << "envedit: " << TerminalSafe(error.what()) << '\n';
            return BatchTrouble;
        }
        ModelWinds model;
        if (!reading.GridFiles.empty()) {
            model.Grid = ReadGrid(reading, assignments, request.Options, files, err);
            if (!model.Grid) return BatchTrouble;
        }
        if (!ReadPoints(reading, request.Options, files, err, model.Points)) return BatchTrouble;
        const std::string name = DocumentFileName(state.FileName);
        built = BuildWeatherEdits(name, assignments, reading, request.Options, model);
        return BatchAllWell;
    });
    if (made != BatchAllWell) return made;

    if (request.Print) {
        if (!ReportWhatApplies(*built, true, request.Quiet, out, err)) return BatchFinding;
        out << EditsAsJson(built->Edits).dump(2) << '\n';
        return BatchAllWell;
    }
    if (!ReportWhatApplies(*built, false, request.Quiet, out, err)) return BatchFinding;
    // The listing is out before the save: one that cannot be written leaves the file as it was, and a
    // pipe whose reader has gone does not take a save unsaid.
    if (!out.flush()) {
        err << "envedit: cannot write standard output; " << TerminalSafe(opened->File->DiskName)
            << " not saved\n";
        if (outLostSaid) *outLostSaid = true;
        return BatchTrouble;
    }
    return ImportOpened(*opened, built->Edits, request.DryRun ? ImportMode::DryRun : ImportMode::Save, out,
                        err, files, saved);
}
