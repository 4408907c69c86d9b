// --weather with a forecast model's grid file end to end: grid files written here with ecCodes, the
// airports placed by a station table beside them, the winds each screen is given and the bytes saved.

#include "AssignmentBuilder.h"
#include "program/CommandLine.h"
#include "support/CaseName.h"
#include "support/CommandRun.h"
#include "support/ScreenWinds.h"
#include "support/TempFolder.h"
#include "weather/GribTestFiles.h"
#include "weather/WeatherTestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

RecordSpec Record(const std::string& from, const std::string& to) {
    RecordSpec record;
    record.DepartureId = from;
    record.DestinationId = to;
    for (EnvironmentBlockSpec& block : record.Blocks)
        block.Winds = {WindLayerSpec{0, 0, 4000, 6}, WindLayerSpec{914, 0, 1000, 9},
                       WindLayerSpec{2743, 914, 2000, 8}, WindLayerSpec{3658, 2743, 3000, 7}};
    return record;
}

// 0 KJFK to KBOS, 1 KBOS to KMIA, 2 KORD to KJFK; the wind levels the screens show as 0-2999, 2999-8999 and
// 8999-12001 ft, their middles 1499.5, 5999 and 10500 ft (457.0476, 1828.4952 and 3200.4 m).
std::vector<std::uint8_t> WriteFile() {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"KJFK New York - KBOS Boston", Record("KJFK", "KBOS"), std::nullopt},
                        EntrySpec{"KBOS Boston - KMIA Miami", Record("KBOS", "KMIA"), std::nullopt},
                        EntrySpec{"KORD Chicago - KJFK New York", Record("KORD", "KJFK"), std::nullopt}};
    const BuiltFile built = BuildAssignmentFile(fileSpec);
    WriteBytesToFile("TEST.FAL", built.Bytes);
    return built.Bytes;
}

// Places made for the sums below: KJFK at 41.5 N 73.5 W and KBOS at 42.5 N 71 W, inside the grid; KORD
// outside it; KMIA not in the table.
const std::string Airports = "ident,latitude_deg,longitude_deg,elevation_ft\n"
                             "KJFK,41.5,-73.5,13\nKBOS,42.5,-71.0,20\nKORD,41.98,-87.9,672\n";

// A regional grid of 1 degree, 40..43 N and 285..290 E (75..70 W). Its heights are level, and its winds
// linear in latitude and longitude, so that the interpolation gives the sums exactly:
//   925 hPa at 600 m:       u = 10 + 4 (lat - 40), v = 0
//   850 hPa at 1728.4952 m: u = 0,                 v = -(10 + 4 (lat - 40))
//   700 hPa at 1928.4952 m: u = 17 + 2 (lon - 285), v = 0
// so that a level's middle of 1499.5 ft lies below the lowest height, 5999 ft halfway between 850 and 700
// hPa, and 10500 ft above the highest.
std::string GridFile(long stepHours = 6) {
    TestField field;
    field.Ni = 6;
    field.Nj = 4;
    field.Lat1 = 40;
    field.Lat2 = 43;
    field.Lon1 = 285;
    field.Lon2 = 290;
    field.StepHours = stepHours;
    const auto fields = [&](long level, double height, std::function<double(double, double)> u,
                            std::function<double(double, double)> v) {
        field.Level = level;
        std::string bytes;
        for (const auto& [name, value] :
             {std::pair{"u", u}, std::pair{"v", v},
              std::pair{"gh", std::function<double(double, double)>(
                                  [height](double, double) { return height; })}}) {
            field.ShortName = name;
            field.Value = value;
            bytes += GribMessage(field);
        }
        return bytes;
    };
    const auto zero = [](double, double) { return 0.0; };
    const auto north = [](double lat, double) { return 10 + 4 * (lat - 40); };
    return fields(925, 600, north, zero) +
           fields(850, 1728.4952, zero, [&](double lat, double lon) { return -north(lat, lon); }) +
           fields(
               700, 1928.4952, [](double, double lon) { return 17 + 2 * (lon - 285); }, zero);
}

// KJFK (41.5 N, 286.5 E): below 925 hPa u 16 m/s, 270° 31.1 kn; halfway between 850 hPa (v -16) and 700
// hPa (u 20): u 10, v -8, 12.81 m/s from 308.7°, 24.9 kn; above 700 hPa u 20, 38.9 kn.
const std::string JfkLevels = "1499.5 ft 270° 31 kn, 5999 ft 309° 25 kn, 10500 ft 270° 39 kn";
// KBOS (42.5 N, 289 E): u 20; u 12.5 and v -10, 31.1 kn; u 25, 48.6 kn.
const std::string BosLevels = "1499.5 ft 270° 39 kn, 5999 ft 309° 31 kn, 10500 ft 270° 49 kn";
// The great-circle middle of KJFK and KBOS, 42.00678 N 72.25982 W: u 18.027; u 10.614 and v -18.027 / 2,
// 28.0 kn; u 22.48, 43.7 kn.
const std::string MiddleLevels = "1499.5 ft 270° 35 kn, 5999 ft 309° 28 kn, 10500 ft 270° 44 kn";

nlohmann::json Exported() {
    return nlohmann::json::parse(Envedit({"--export", "TEST.FAL"}).Out).at("assignments");
}

const std::string Jfk = "KJFK 241751Z 24010KT 10SM SCT030 17/08 A3010";
const std::string Bos = "KBOS 241754Z 31015KT 10SM BKN040 M05/M12 A2990";
const std::string Reports = "2026/12/24 17:51\n" + Jfk + "\n\n2026/12/24 17:54\n" + Bos + "\n";

// From a compressed grid file to the saved bytes: the airports' screens at their places, the en-route
// screens at the middle of their routes, the surface wind from the reports; an airport without a place and
// one outside the grid keep their levels and are listed, as does a route whose middle lies outside it.
TEST(WeatherGrid, GivesEachScreenTheWindsAtItsPlace) {
    TempFolder folder;
    WriteFile();
    WriteBytes("airports.csv", Airports);
    WriteBytes("17Z.TXT", Reports);
    WriteBytes("gfs.grb2.gz", Gzipped(GridFile()));
    const nlohmann::json before = Exported();
    const std::vector<std::string> words{"--weather", "TEST.FAL", "airports.csv", "17Z.TXT", "gfs.grb2.gz"};
    const std::string run = "grid GFS 2026-12-24 12Z +6 h at ";
    const std::string listing =
        "KJFK 2026-12-24 17:51 17Z.TXT:2: assignments 0, 2\n"
        "KBOS 2026-12-24 17:54 17Z.TXT:5: assignments 0, 1\n"
        "assignment 0 departure: " +
        run + "41.5000,-73.5000: " + JfkLevels + "\n" + "assignment 0 enroute: " + run +
        "42.0068,-72.2598: " + MiddleLevels + "\n" + "assignment 0 destination: " + run +
        "42.5000,-71.0000: " + BosLevels + "\n" + "assignment 1 departure: " + run +
        "42.5000,-71.0000: " + BosLevels + "\n" + "assignment 2 destination: " + run +
        "41.5000,-73.5000: " + JfkLevels + "\n" +
        "no report for KMIA: assignment 1\n"
        "no report for KORD: assignment 2\n"
        "no position for KMIA; its winds aloft stay: assignment 1\n"
        "KORD lies outside the grid; its winds aloft stay: assignment 2\n"
        "the en-route place 41.9654,-80.6729 lies outside the grid; its winds aloft stay: assignment 2\n";

    std::vector<std::string> dryRun = words;
    dryRun.push_back("--dry-run");
    const Output tried = Envedit(dryRun);
    ASSERT_EQ(tried.Status, 0) << tried.Err;
    EXPECT_TRUE(tried.Out.starts_with(listing)) << tried.Out;
    EXPECT_TRUE(Has(tried.Out, "assignment 0 (KJFK New York - KBOS Boston): departure.weather.winds[1]"))
        << tried.Out;
    EXPECT_EQ(Exported(), before);

    const Output output = Envedit(words);
    ASSERT_EQ(output.Status, 0) << output.Err;
    EXPECT_EQ(output.Out, listing + "3 assignments changed, 0 repaired; TEST.FAL saved, previous version in "
                                    "TEST.OLD\n");
    const nlohmann::json after = Exported();
    const Levels jfk{{270, 31}, {309, 25}, {270, 39}}, bos{{270, 39}, {309, 31}, {270, 49}},
        middle{{270, 35}, {309, 28}, {270, 44}};
    // Each screen's levels (none: as they were) and whether a report set its surface wind.
    const std::vector<ScreenWinds> screens{
        {0, "departure", jfk, true},           {0, "enroute", middle, false},
        {0, "destination", bos, true},         {1, "departure", bos, true},
        {1, "enroute", std::nullopt, false},   {1, "destination", std::nullopt, false},
        {2, "departure", std::nullopt, false}, {2, "enroute", std::nullopt, false},
        {2, "destination", jfk, true}};
    ExpectScreenWinds(before, after, screens);
    EXPECT_EQ(after.at(0).at("departure").at("weather").at("winds")[0].at("direction_deg"), 240);
}

// Bulletins serve the screens of their stations first; the grid the others, and the listing says which.
// The en-route screens take the place --enroute gives, a station's or a position.
TEST(WeatherGrid, TakesOnlyTheScreensOtherSourcesLeave) {
    TempFolder folder;
    WriteFile();
    WriteBytes("airports.csv", Airports + "KALB,42.75,-73.8,285\n");
    WriteBytes("gfs.grb2", GridFile());
    WriteBytes("FB.TXT",
               "000\nFBUS31 KWNO 241352\nFD1US1\nDATA BASED ON 241200Z\nVALID 241800Z   FOR USE "
               "1400-2100Z. TEMPS NEG ABV 24000\n\nFT  3000    6000    9000   12000   18000   24000  "
               "30000  34000  39000\nJFK 3222 1518+03 9900+00 1970-30 2430-14 2545-27 282350 781146 "
               "790261\n");
    const Output output = Envedit(
        {"--weather", "TEST.FAL", "airports.csv", "FB.TXT", "gfs.grb2", "--assignment", "0", "--print"});
    ASSERT_EQ(output.Status, 0) << output.Err;
    EXPECT_TRUE(Has(output.Err, "assignment 0 departure: winds aloft JFK valid 241800Z FB.TXT:8: "))
        << output.Err;
    EXPECT_TRUE(Has(output.Err, "assignment 0 enroute: grid GFS 2026-12-24 12Z +6 h at 42.0068,-72.2598: " +
                                    MiddleLevels))
        << output.Err;
    EXPECT_TRUE(
        Has(output.Err,
            "assignment 0 destination: grid GFS 2026-12-24 12Z +6 h at 42.5000,-71.0000: " + BosLevels))
        << output.Err;

    // The grid's formula at 42.75 N 73.8 W (286.2 E): u 21 below, 40.8 kn; halfway u 9.7 and v -10.5, 14.3
    // m/s from 317.3°, 27.8 kn; above u 19.4, 37.7 kn.
    for (const auto& [place, where] : std::vector<std::pair<std::string, std::string>>{
             {"KALB", "42.7500,-73.8000"}, {"42.75,-73.8", "42.7500,-73.8000"}}) {
        SCOPED_TRACE(place);
        const Output enRoute = Envedit({"--weather", "TEST.FAL", "airports.csv", "gfs.grb2", "--assignment",
                                        "0", "--print", "--enroute", place});
        ASSERT_EQ(enRoute.Status, 0) << enRoute.Err;
        EXPECT_TRUE(Has(enRoute.Err, "assignment 0 enroute: grid GFS 2026-12-24 12Z +6 h at " + where +
                                         ": 1499.5 ft 270° 41 kn, 5999 ft 317° 28 kn, 10500 ft 270° 38 kn\n"))
            << enRoute.Err;
    }
}

struct TimeCase {
    const char* Name;
    std::vector<std::string> Options;
    int Status;
    std::string Said; // on standard output with status 0, else on standard error
};

void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << c.Name;
}

class WeatherGridTime : public ::testing::TestWithParam<TimeCase> {};

// Two files of the same run, valid at 18Z and at 00Z: the one time asked for is taken; without --at, or
// with a time neither is near, nothing is written.
TEST_P(WeatherGridTime, ChoosesTheValidityTime) {
    const TimeCase& c = GetParam();
    TempFolder folder;
    const std::vector<std::uint8_t> bytes = WriteFile();
    WriteBytes("airports.csv", Airports);
    WriteBytes("f006.grb2", GridFile(6));
    WriteBytes("f012.grb2", GridFile(12));
    std::vector<std::string> words{"--weather",    "TEST.FAL", "airports.csv", "f006.grb2", "f012.grb2",
                                   "--assignment", "0"};
    words.insert(words.end(), c.Options.begin(), c.Options.end());
    const Output output = Envedit(words);
    EXPECT_EQ(output.Status, c.Status) << output.Err;
    EXPECT_TRUE(Has(c.Status == 0 ? output.Out : output.Err, c.Said)) << output.Out << output.Err;
    if (c.Status != 0) {
        EXPECT_EQ(ReadBytesFromFile("TEST.FAL"), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeatherGridTime,
    ::testing::Values(
        TimeCase{"several_without_at",
                 {},
                 2,
                 "envedit: the grid files hold several validity times: 2026-12-24 18:00Z, 2026-12-25 "
                 "00:00Z"},
        TimeCase{"at_the_later", {"--at", "2026-12-25T00:30"}, 0, "grid GFS 2026-12-24 12Z +12 h at"},
        TimeCase{"equally_near_takes_the_earlier",
                 {"--at", "2026-12-24T21:00", "--within", "3"},
                 0,
                 "grid GFS 2026-12-24 12Z +6 h at"},
        TimeCase{
            "none_within", {"--at", "2026-12-24T21:00"}, 2, "envedit: no validity time of the grid files"}),
    CaseName());

// A grid file cut short, or of a grid type not read, ends the run naming the file; nothing is written.
TEST(WeatherGrid, AnUnreadableGridFileWritesNothing) {
    TempFolder folder;
    const std::vector<std::uint8_t> bytes = WriteFile();
    WriteBytes("airports.csv", Airports);
    const std::string grid = GridFile();
    WriteBytes("cut.grb2", grid.substr(0, grid.size() - 100));
    TestField polar;
    polar.Sample = "polar_stereographic_pl_grib2";
    polar.Level = 850;
    WriteBytes("polar.grb2", GribMessage(polar));
    for (const auto& [name, said] : std::vector<std::pair<std::string, std::string>>{
             {"cut.grb2", "envedit: cut.grb2: the file ends within message "},
             {"polar.grb2",
              "envedit: polar.grb2: message 1 (u at 850 hPa) is on a grid of type polar_stereographic"}}) {
        SCOPED_TRACE(name);
        const Output output = Envedit({"--weather", "TEST.FAL", "airports.csv", name});
        EXPECT_EQ(output.Status, 2);
        EXPECT_TRUE(output.Err.starts_with(said)) << output.Err;
        EXPECT_EQ(output.Out, "");
        EXPECT_EQ(ReadBytesFromFile("TEST.FAL"), bytes);
    }
}

// Runs the command with standard input read from a file put in its place, as a pipe would give it.
Output WithStandardInput(const std::string& file, const std::vector<std::string>& words) {
    const int saved = ::dup(0);
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (saved < 0 || in < 0 || ::dup2(in, 0) != 0 || ::close(in) != 0) throw std::runtime_error("no stdin");
    const Output output = Envedit(words);
    if (::dup2(saved, 0) != 0 || ::close(saved) != 0) throw std::runtime_error("stdin not restored");
    return output;
}

// A grid file on standard input, told by its first bytes, plain or compressed, is read as the same file
// named: the same listing and the same bytes saved; one cut short is refused as standard input.
TEST(WeatherGrid, ReadsAGridFileOnStandardInput) {
    TempFolder folder;
    const std::vector<std::uint8_t> original = WriteFile();
    WriteBytes("airports.csv", Airports);
    WriteBytes("17Z.TXT", Reports);
    const std::string grid = GridFile();
    WriteBytes("gfs.grb2", grid);
    const Output named = Envedit({"--weather", "TEST.FAL", "airports.csv", "17Z.TXT", "gfs.grb2"});
    ASSERT_EQ(named.Status, 0) << named.Err;
    ASSERT_TRUE(Has(named.Out, "assignment 0 departure: grid GFS")) << named.Out;
    const std::vector<std::uint8_t> saved = ReadBytesFromFile("TEST.FAL");
    for (const Encoding encoding : {Encoding::Plain, Encoding::Gzip, Encoding::Xz}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        WriteBytesToFile("TEST.FAL", original);
        WriteBytes("in", Encoded(grid, encoding));
        const Output piped =
            WithStandardInput("in", {"--weather", "TEST.FAL", "airports.csv", "17Z.TXT", "-"});
        ASSERT_EQ(piped.Status, 0) << piped.Err;
        EXPECT_EQ(piped.Out, named.Out);
        EXPECT_EQ(ReadBytesFromFile("TEST.FAL"), saved);
    }
    WriteBytesToFile("TEST.FAL", original);
    WriteBytes("in", Gzipped(grid.substr(0, grid.size() - 100)));
    const Output cut = WithStandardInput("in", {"--weather", "TEST.FAL", "airports.csv", "-"});
    EXPECT_EQ(cut.Status, 2);
    EXPECT_TRUE(cut.Err.starts_with("envedit: standard input: the file ends within message ")) << cut.Err;
    EXPECT_EQ(ReadBytesFromFile("TEST.FAL"), original);
}
} // namespace

namespace {
// --enroute takes a position only in decimal degrees, and only a grid can serve one.
TEST(WeatherGrid, AnEnRoutePositionIsReadAndNeedsAGrid) {
    const auto refusal = [](const std::string& value) -> std::string {
        const std::string option = "--enroute=" + value;
        const std::array<const char*, 5> argv{"envedit", "--weather", "f", "w", option.c_str()};
        try {
            ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        } catch (const UsageError& error) {
            return error.what();
        }
        return "";
    };
    // Without a comma it is a station's name.
    EXPECT_EQ(refusal("40.6;-73"), "");
    for (const char* wrong : {"40.6,", "91,10", "40.6,-181", "40,6,-73", ",-73"})
        EXPECT_EQ(refusal(wrong), std::string("--enroute takes a station, or a position in decimal degrees "
                                              "such as 40.64,-73.78, not '") +
                                      wrong + "'");
    TempFolder folder;
    WriteFile();
    WriteBytes("17Z.TXT", Reports);
    const Output output =
        Envedit({"--weather", "TEST.FAL", "17Z.TXT", "--enroute", "42.75,-73.8", "--print"});
    EXPECT_EQ(output.Status, 0) << output.Err;
    EXPECT_TRUE(Has(output.Err,
                    "envedit: --enroute 42.7500,-73.8000: no grid file among the weather files; the "
                    "en-route screens stay\n"))
        << output.Err;
    EXPECT_FALSE(Has(output.Out, "\"enroute\"")) << output.Out;
}
} // namespace

namespace {
// A point forecast as the public weather API writes it: 850 hPa at 1500 m 36 km/h from 270° (u 10 m/s),
// 700 hPa at 3000 m 72 km/h from 360° (v -20 m/s), at one hour.
std::string PointDocument(double lat, double lon) {
    const nlohmann::json document = {
        {"latitude", lat},
        {"longitude", lon},
        {"utc_offset_seconds", 0},
        {"hourly_units", {{"time", "iso8601"}, {"wind_speed_850hPa", "km/h"}, {"wind_speed_700hPa", "km/h"}}},
        {"hourly",
         {{"time", {"2026-12-24T18:00"}},
          {"wind_speed_850hPa", {36.0}},
          {"wind_direction_850hPa", {270}},
          {"geopotential_height_850hPa", {1500.0}},
          {"wind_speed_700hPa", {72.0}},
          {"wind_direction_700hPa", {360}},
          {"geopotential_height_700hPa", {3000.0}}}}};
    return document.dump();
}

// A point forecast 3 nm from KJFK serves KJFK's screens before the grid and before a bulletin; one far from
// every chosen airport is said and not used; the grid serves the rest.
TEST(WeatherGrid, APointForecastServesTheAirportNearestItsPoint) {
    TempFolder folder;
    WriteFile();
    WriteBytes("airports.csv", Airports);
    WriteBytes("gfs.grb2", GridFile());
    WriteBytes("near.json", PointDocument(41.55, -73.5));
    WriteBytes("far.json.gz", Gzipped(PointDocument(30, -90)));
    const Output output = Envedit({"--weather", "TEST.FAL", "airports.csv", "near.json", "far.json.gz",
                                   "gfs.grb2", "--assignment", "0"});
    ASSERT_EQ(output.Status, 0) << output.Err;
    // Below 850 hPa its 10 m/s, 19.4 kn; 0.219 of the way up to 700 hPa u 7.81 and v -4.38, 17.4 kn from
    // 299.3°; above 700 hPa its 20 m/s, 38.9 kn.
    EXPECT_TRUE(Has(output.Out,
                    "assignment 0 departure: point forecast near.json valid 2026-12-24 18:00Z at "
                    "41.5500,-73.5000: 1499.5 ft 270° 19 kn, 5999 ft 299° 17 kn, 10500 ft 360° 39 "
                    "kn\n"))
        << output.Out;
    EXPECT_TRUE(
        Has(output.Out,
            "assignment 0 destination: grid GFS 2026-12-24 12Z +6 h at 42.5000,-71.0000: " + BosLevels))
        << output.Out;
    EXPECT_TRUE(Has(output.Err,
                    "envedit: far.json.gz: no chosen airport with a known place lies within 10 nm of "
                    "30.0000,-90.0000; the point forecast is not used\n"))
        << output.Err;
    const nlohmann::json after = Exported();
    EXPECT_EQ(LevelsOf(after.at(0).at("departure").at("weather").at("winds")),
              (Levels{{270, 19}, {299, 17}, {360, 39}}));
}
} // namespace
