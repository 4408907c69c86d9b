#include "weather/GribGrid.h"

#include "support/FaultyFileOps.h"
#include "support/TempFolder.h"
#include "weather/GribTestFiles.h"
#include "weather/WeatherTestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Degrees east of the regional grid's west edge (350 E), on either side of 0 E.
double East(double lon) {
    return std::fmod(lon - 350 + 720, 360);
}

// Bilinear in latitude and longitude, so interpolation between grid points gives them exactly.
double UOf(double lat, double lon) {
    return 3 + 2 * lat + 0.5 * East(lon) + 0.25 * lat * East(lon);
}
double VOf(double lat, double lon) {
    return -1 - lat + 2 * East(lon);
}
double GhOf(long level, double lat, double lon) {
    return (level == 850 ? 1500 : level == 700 ? 3000 : 5600) + lat + East(lon) - 0.125 * lat * East(lon);
}

// The three fields of a level on the regional grid 40..43 N, 350..4 E (3.5 degrees by 1), scanned as given.
std::string LevelFields(long level, TestField grid = {}) {
    std::string bytes;
    grid.Level = level;
    grid.ShortName = "u";
    grid.Value = UOf;
    bytes += GribMessage(grid);
    grid.ShortName = "v";
    grid.Value = VOf;
    bytes += GribMessage(grid);
    grid.ShortName = "gh";
    grid.Value = [level](double lat, double lon) { return GhOf(level, lat, lon); };
    bytes += GribMessage(grid);
    return bytes;
}

std::string WriteGrid(const TempFolder& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder / name;
    WriteBytes(path, bytes);
    return path;
}

// The levels at each position must be the formula's values there.
void ExpectFormula(const GridReading& reading, const std::vector<GridPosition>& positions) {
    ASSERT_EQ(reading.Columns.size(), positions.size());
    for (std::size_t p = 0; p < positions.size(); ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        const double lat = static_cast<double>(positions[p].LatitudeDeg);
        const double lon = static_cast<double>(positions[p].LongitudeDeg);
        ASSERT_TRUE(reading.Columns[p].has_value());
        const std::vector<GridLevel>& column = *reading.Columns[p];
        ASSERT_EQ(column.size(), 3u);
        const long levels[] = {850, 700, 500}; // rising
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(column[k].PressureHpa, levels[k]);
            EXPECT_NEAR(static_cast<double>(column[k].EastMs), UOf(lat, lon), 1e-9);
            EXPECT_NEAR(static_cast<double>(column[k].NorthMs), VOf(lat, lon), 1e-9);
            EXPECT_NEAR(static_cast<double>(column[k].HeightM), GhOf(levels[k], lat, lon), 1e-9);
        }
    }
}

const std::vector<GridPosition> RegionalPositions = {
    {41.25L, 352.75L}, // inside a cell
    {41.25L, -7.25L},  // the same place given west of 0
    {42.5L, 1.5L},     // a cell east of 0 E
    {41, 357},         // on a row, between columns
    {40.75L, 353.5L},  // on a column, between rows
    {42, 0.5L},        // on a row, east of 0
    {40, 350},         // the south-west corner
    {43, 4},           // the north-east corner
    {43, -10},         // the north-west corner, given west of 0
};

TEST(GribGrid, LevelsAtPositionsAreTheFormulaInterpolated) {
    TempFolder folder;
    const std::string path =
        WriteGrid(folder, "gfs.grb2", LevelFields(850) + LevelFields(700) + LevelFields(500));
    const GridReading reading = ReadGribFiles({path}, RegionalPositions, {});
    ExpectFormula(reading, RegionalPositions);
    EXPECT_EQ(reading.Run, "GFS 2026-12-24 12Z +6 h");
    EXPECT_EQ(reading.Valid, (UtcTime{2026, 12, 24, 18, 0}));
    EXPECT_TRUE(reading.Notes.empty());
    EXPECT_EQ(reading.MessagesDecoded, 9u);
}

// Every scanning direction and order reads the same values at the same places.
TEST(GribGrid, EveryScanningModeReadsTheSame) {
    struct Mode {
        bool INegative, JPositive, JConsecutive, AlternateRows;
    };
    const Mode modes[] = {{false, true, false, false}, {false, false, false, false},
                          {true, true, false, false},  {true, false, false, false},
                          {false, true, true, false},  {true, false, true, false},
                          {false, false, false, true}, {true, true, true, true}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(std::to_string(mode.INegative) + std::to_string(mode.JPositive) +
                     std::to_string(mode.JConsecutive) + std::to_string(mode.AlternateRows));
        TestField grid;
        grid.INegative = mode.INegative;
        grid.JPositive = mode.JPositive;
        grid.JConsecutive = mode.JConsecutive;
        grid.AlternateRows = mode.AlternateRows;
        if (mode.INegative) std::swap(grid.Lon1, grid.Lon2);
        if (!mode.JPositive) std::swap(grid.Lat1, grid.Lat2);
        TempFolder folder;
        const std::string path = WriteGrid(
            folder, "scan.grb2", LevelFields(850, grid) + LevelFields(700, grid) + LevelFields(500, grid));
        ExpectFormula(ReadGribFiles({path}, RegionalPositions, {}), RegionalPositions);
    }
}

TEST(GribGrid, PositionOutsideARegionalGridHasNoColumn) {
    TempFolder folder;
    const std::string path =
        WriteGrid(folder, "gfs.grb2", LevelFields(850) + LevelFields(700) + LevelFields(500));
    const GridReading reading =
        ReadGribFiles({path}, {{39.5L, 352}, {41, 5}, {44, 0}, {41, 180}, {41, 349.5L}, {41, 352}}, {});
    ASSERT_EQ(reading.Columns.size(), 6u);
    for (std::size_t p = 0; p < 5; ++p)
        EXPECT_FALSE(reading.Columns[p].has_value()) << p;
    EXPECT_TRUE(reading.Columns[5].has_value());
}

// A global grid: |lon - 180| and the latitude, piecewise bilinear with its bends on grid columns, so the
// cell across 0 E (from 358 to 360) interpolates exactly too.
double GlobalValue(double lat, double lon) {
    return 100 + 3 * lat + std::fabs(std::fmod(lon + 360, 360) - 180);
}

std::string GlobalLevel(long level, TestField grid) {
    std::string bytes;
    grid.Level = level;
    for (const char* name : {"u", "v", "gh"}) {
        grid.ShortName = name;
        const double offset = std::string(name) == "gh" ? (level == 850 ? 1500 : 3000) : 0;
        grid.Value = [offset](double lat, double lon) { return offset + GlobalValue(lat, lon); };
        bytes += GribMessage(grid);
    }
    return bytes;
}

TEST(GribGrid, GlobalGridsWrapInLongitudeAndHoldAtThePoles) {
    TestField latLon;
    latLon.Ni = 180;
    latLon.Nj = 90;
    latLon.Lat1 = 89;
    latLon.Lat2 = -89;
    latLon.JPositive = false;
    latLon.Lon1 = 0;
    latLon.Lon2 = 358;
    // The same grid as a file that counts longitudes from -180 has it.
    TestField fromWest = latLon;
    fromWest.Lon1 = -180;
    fromWest.Lon2 = 178;
    TestField gaussian = latLon;
    gaussian.GridType = "regular_gg";
    gaussian.GaussianNumber = 16;
    gaussian.Ni = 64;
    gaussian.Nj = 32;
    gaussian.Lon2 = 354.375;
    const std::vector<double> gaussianLats = GaussianLatitudes(16);
    gaussian.Lat1 = std::round(gaussianLats.front() * 1e6) / 1e6;
    gaussian.Lat2 = -gaussian.Lat1;
    // Between rows of the Gaussian grid, at places whose interpolation is exact on both grids.
    const double betweenRows = (gaussianLats[3] + gaussianLats[4]) / 2;

    struct Case {
        GridPosition Position;
        double Expected;
    };
    for (const TestField& grid : {latLon, fromWest, gaussian}) {
        SCOPED_TRACE(grid.GridType + " from " + std::to_string(grid.Lon1));
        const double north = grid.GridType == "regular_ll" ? 89 : gaussianLats.front();
        const std::vector<Case> cases = {
            {{10, 359}, GlobalValue(10, 359)},
            {{10, -0.5L}, GlobalValue(10, 359.5)},
            {{-20.5L, 179.25L}, GlobalValue(-20.5, 179.25)},
            {{betweenRows, 90}, GlobalValue(betweenRows, 90)},
            {{90, 45}, GlobalValue(north, 45)},     // held from the northernmost row
            {{-90, -45}, GlobalValue(-north, 315)}, // and the southernmost
        };
        std::vector<GridPosition> positions;
        for (const Case& c : cases)
            positions.push_back(c.Position);
        TempFolder folder;
        const std::string path =
            WriteGrid(folder, "global.grb2", GlobalLevel(850, grid) + GlobalLevel(700, grid));
        const GridReading reading = ReadGribFiles({path}, positions, {});
        ASSERT_EQ(reading.Columns.size(), cases.size());
        for (std::size_t p = 0; p < cases.size(); ++p) {
            SCOPED_TRACE(p);
            ASSERT_TRUE(reading.Columns[p].has_value());
            const GridLevel& low = reading.Columns[p]->front();
            EXPECT_NEAR(static_cast<double>(low.EastMs), cases[p].Expected, 1e-9);
            EXPECT_NEAR(static_cast<double>(low.NorthMs), cases[p].Expected, 1e-9);
            EXPECT_NEAR(static_cast<double>(low.HeightM), 1500 + cases[p].Expected, 1e-9);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The wind of a level from the levels' heights

constexpr double MsPerKnot = 1852.0 / 3600.0;

// A level's fields constant over the grid: the wind from `fromDeg` at `knots`, at a height of `metres`.
std::string ConstantLevel(long level, double fromDeg, double knots, double metres) {
    const double radians = fromDeg * M_PI / 180;
    const double u = -knots * MsPerKnot * std::sin(radians), v = -knots * MsPerKnot * std::cos(radians);
    TestField grid;
    grid.Level = level;
    std::string bytes;
    for (const auto& [name, value] : {std::pair{"u", u}, {"v", v}, {"gh", metres}}) {
        grid.ShortName = name;
        grid.Value = [constant = value](double, double) { return constant; };
        bytes += GribMessage(grid);
    }
    return bytes;
}

TEST(GribGrid, LevelWindIsInterpolatedInHeightAndRoundedAsTheBulletins) {
    TempFolder folder;
    // 5000 ft and 10000 ft, and at 20000 ft a wind from the north.
    const std::string path = WriteGrid(folder, "levels.grb2",
                                       ConstantLevel(500, 360, 50, 6096) + ConstantLevel(850, 270, 20, 1524) +
                                           ConstantLevel(700, 270, 25, 3048));
    const GridReading reading = ReadGribFiles({path}, {{41.5L, 355}}, {});
    ASSERT_TRUE(reading.Columns[0].has_value());
    const std::vector<GridLevel>& column = *reading.Columns[0];
    struct Case {
        long long Bottom, Top;
        int Direction, Speed;
    };
    const Case cases[] = {
        {0, 2000, 270, 20},      // below the lowest level
        {4000, 6000, 270, 20},   // at it
        {7000, 8000, 270, 22},   // halfway: 22.5 kn, to even
        {8000, 9000, 270, 24},   // 8500 ft: 23.5 kn, to even
        {10000, 10000, 270, 25}, // at a level, no depth
        {30000, 40000, 360, 50}, // above the highest: from the north is 360
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Bottom) + ".." + std::to_string(c.Top));
        const LevelWind wind = GridWindAtLevel(column, c.Bottom, c.Top);
        EXPECT_EQ(wind.DirectionDeg, c.Direction);
        EXPECT_EQ(wind.SpeedKn, c.Speed);
    }
    // Halfway between 25 kn from 270 and 50 kn from 360 at 15000 ft: the components' mean.
    const LevelWind between = GridWindAtLevel(column, 15000, 15000);
    // Blowing 12.5 kn east and 25 kn south: 27.95 kn from 333.43 degrees.
    EXPECT_EQ(between.SpeedKn, 28);
    EXPECT_EQ(between.DirectionDeg, 333);
}

TEST(GribGrid, CalmIsDirectionZero) {
    const std::vector<GridLevel> calm = {{850, 1500, 0.2L, -0.1L}, {700, 3000, 0, 0}};
    const LevelWind wind = GridWindAtLevel(calm, 9000, 11000);
    EXPECT_EQ(wind.SpeedKn, 0);
    EXPECT_EQ(wind.DirectionDeg, 0);
    EXPECT_THROW(GridWindAtLevel({}, 0, 1000), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------------
// What is chosen and passed over

TEST(GribGrid, LevelLackingAFieldIsNotUsedAndSaidOnce) {
    TestField grid;
    grid.Level = 700;
    grid.ShortName = "u";
    grid.Value = UOf;
    TempFolder folder;
    const std::string file =
        WriteGrid(folder, "gaps.grb2", LevelFields(850) + GribMessage(grid) + LevelFields(500));
    const GridReading reading = ReadGribFiles({file}, {{41, 352}, {42, 355}}, {});
    ASSERT_EQ(reading.Notes.size(), 1u);
    EXPECT_EQ(reading.Notes[0], "700 hPa: no v and gh at 2026-12-24 18:00Z; the level is not used");
    for (const GridColumn& column : reading.Columns) {
        ASSERT_TRUE(column.has_value());
        ASSERT_EQ(column->size(), 2u);
        EXPECT_EQ((*column)[0].PressureHpa, 850);
        EXPECT_EQ((*column)[1].PressureHpa, 500);
    }
}

// A point the field leaves out: the cells around it have no value, the others are read as ever.
TEST(GribGrid, PointLeftOutByTheBitmapLeavesItsCellsWithoutValue) {
    TestField grid;
    grid.Level = 850;
    grid.ShortName = "v";
    grid.Value = VOf;
    grid.Missing = {1 * 5 + 2}; // 41 N 357 E: the second row (from 40 N), the third column
    TestField others = grid;
    others.Missing.clear();
    others.ShortName = "u";
    others.Value = UOf;
    std::string bytes = LevelFields(700) + GribMessage(grid) + GribMessage(others);
    others.ShortName = "gh";
    others.Value = [](double lat, double lon) { return GhOf(850, lat, lon); };
    bytes += GribMessage(others);
    TempFolder folder;
    const std::string path = WriteGrid(folder, "bitmap.grb2", bytes);
    const std::vector<GridPosition> positions = {{41.5L, 355}, {40.5L, 359}, {41, 357}, {42.5L, 1.5L}};
    const GridReading reading = ReadGribFiles({path}, positions, {});
    ASSERT_EQ(reading.Columns.size(), 4u);
    EXPECT_FALSE(reading.Columns[0].has_value());
    EXPECT_FALSE(reading.Columns[1].has_value());
    EXPECT_FALSE(reading.Columns[2].has_value());
    ASSERT_TRUE(reading.Columns[3].has_value());
    ASSERT_EQ(reading.Columns[3]->size(), 2u);
    EXPECT_NEAR(static_cast<double>(reading.Columns[3]->front().NorthMs), VOf(42.5, 1.5), 1e-9);
}

TEST(GribGrid, OtherMessagesArePassedOverUndecoded) {
    TestField other;
    other.Value = UOf;
    other.ShortName = "t";
    std::string bytes = GribMessage(other);
    other.ShortName = "u";
    other.TypeOfLevel = "heightAboveGround";
    other.Level = 10;
    bytes += GribMessage(other);
    // u at a level read, but averaged over a time: no wind at the time.
    other.TypeOfLevel = "isobaricInhPa";
    other.Level = 850;
    other.ProductTemplate = 8;
    bytes += GribMessage(other);
    // A field on a grid not read is passed over too, when it is not one of those chosen.
    TestField polar;
    polar.Sample = "polar_stereographic_pl_grib2";
    polar.ShortName = "t";
    bytes += GribMessage(polar);
    TempFolder folder;
    const std::string path = WriteGrid(folder, "mixed.grb2", bytes + LevelFields(850) + LevelFields(700));
    const GridReading reading = ReadGribFiles({path}, {{41, 352}}, {});
    EXPECT_EQ(reading.MessagesRead, 10u);
    // The t fields and the u averaged over a time are told by their bytes, without ecCodes opening them.
    EXPECT_EQ(reading.MessagesOpened, 7u);
    EXPECT_EQ(reading.MessagesDecoded, 6u);
    ASSERT_TRUE(reading.Columns[0].has_value());
    EXPECT_EQ(reading.Columns[0]->size(), 2u);
}

// Valid at 12Z, 15Z and 18Z (steps 0, 3 and 6 of the 12Z run), the wind's u different at each.
std::string ThreeTimes() {
    std::string bytes;
    for (long step : {6, 0, 3}) {
        TestField grid;
        grid.StepHours = step;
        for (const char* name : {"u", "v", "gh"}) {
            grid.ShortName = name;
            grid.Value = [step](double, double) { return 1000.0 + static_cast<double>(step); };
            bytes += GribMessage(grid);
        }
    }
    return bytes;
}

TEST(GribGrid, ValidityTimeIsTheOneHeldOrTheNearest) {
    TempFolder folder;
    const std::string path = WriteGrid(folder, "times.grb2", ThreeTimes());
    struct Case {
        UtcTime At;
        int Within;
        long Step; // -1: no time within the window
    };
    const Case cases[] = {
        {{2026, 12, 24, 16, 29}, 120, 3},
        {{2026, 12, 24, 16, 30}, 120, 3}, // as near to 15Z as to 18Z: the
                                          // earlier
        {{2026, 12, 24, 16, 31}, 120, 6},
        {{2026, 12, 24, 10, 0}, 120, 0},
        {{2026, 12, 24, 20, 0}, 120, 6},
        {{2026, 12, 24, 20, 1}, 120, -1},
        {{2026, 12, 24, 21, 0}, 180, 6},
        {{2026, 12, 25, 9, 0}, 120, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.At.Hour) + ":" + std::to_string(c.At.Minute));
        const GridTimeRule rule{c.At, c.Within};
        if (c.Step < 0) {
            try {
                ReadGribFiles({path}, {{41, 352}}, rule);
                ADD_FAILURE() << "no error";
            } catch (const GridTimeError& error) {
                EXPECT_NE(
                    std::string(error.what()).find("2026-12-24 12:00Z, 2026-12-24 15:00Z, 2026-12-24 18:00Z"),
                    std::string::npos)
                    << error.what();
            }
            continue;
        }
        const GridReading reading = ReadGribFiles({path}, {{41, 352}}, rule);
        EXPECT_EQ(reading.Run, "GFS 2026-12-24 12Z +" + std::to_string(c.Step) + " h");
        EXPECT_EQ(reading.Valid, (UtcTime{2026, 12, 24, static_cast<int>(12 + c.Step), 0}));
        ASSERT_TRUE(reading.Columns[0].has_value());
        EXPECT_NEAR(static_cast<double>(reading.Columns[0]->front().EastMs), 1000.0 + c.Step, 1e-9);
    }
    // Without a time, several are an error naming them.
    try {
        ReadGribFiles({path}, {{41, 352}}, {});
        ADD_FAILURE() << "no error";
    } catch (const GridTimeError& error) {
        EXPECT_EQ(std::string(error.what()), "the grid files hold several validity times: 2026-12-24 12:00Z, "
                                             "2026-12-24 15:00Z, 2026-12-24 18:00Z; give the time to take");
    }
}

// The times of several files count together; the one time they hold is taken without a time asked for.
TEST(GribGrid, FilesAreReadTogether) {
    TempFolder folder;
    const std::string low = WriteGrid(folder, "low.grb2", LevelFields(850) + LevelFields(700));
    const std::string high = WriteGrid(folder, "high.grb2", LevelFields(500));
    ExpectFormula(ReadGribFiles({low, high}, RegionalPositions, {}), RegionalPositions);
}

// ---------------------------------------------------------------------------------------------------
// Files that cannot be read

std::string ErrorOf(const std::vector<std::string>& names) {
    try {
        ReadGribFiles(names, {{41, 352}}, {});
    } catch (const GribFileError& error) {
        return error.what();
    }
    return "no error";
}

TEST(GribGrid, ChosenMessageOnAnotherGridIsRefusedByName) {
    TestField polar;
    polar.Sample = "polar_stereographic_pl_grib2";
    polar.ShortName = "v";
    TempFolder folder;
    const std::string path = WriteGrid(folder, "polar.grb2", LevelFields(850) + GribMessage(polar));
    EXPECT_EQ(ErrorOf({path}), path + ": message 4 (v at 850 hPa) is on a grid of type polar_stereographic; "
                                      "only regular_ll and regular_gg grids are read");
}

TEST(GribGrid, FileCutShortOrNotGribIsRefused) {
    TempFolder folder;
    const std::string whole = LevelFields(850);
    const std::string cut = WriteGrid(folder, "cut.grb2", whole.substr(0, whole.size() - 100));
    EXPECT_NE(ErrorOf({cut}).find(cut + ": the file ends within message 3 at byte "), std::string::npos)
        << ErrorOf({cut});
    const std::string headCut = WriteGrid(folder, "headcut.grb2", whole.substr(0, whole.size() / 3 * 2 + 10));
    EXPECT_NE(ErrorOf({headCut}).find(headCut + ": the file ends within message 3"), std::string::npos)
        << ErrorOf({headCut});
    const std::string junk = WriteGrid(folder, "junk.grb2", whole + "junk at the end");
    EXPECT_EQ(ErrorOf({junk}), junk + ": no GRIB message begins at byte " + std::to_string(whole.size()));
    std::string edition1 = whole;
    edition1[7] = 1;
    const std::string old = WriteGrid(folder, "old.grb", edition1);
    EXPECT_EQ(ErrorOf({old}), old + ": message 1 at byte 0 is GRIB edition 1; only edition 2 is read");
    const std::string missing = folder / "missing.grb2";
    EXPECT_NE(ErrorOf({missing}).find(missing + ": cannot be opened"), std::string::npos);
}

// Where section `number` of a one-message GRIB2 file begins.
std::size_t SectionAt(const std::string& message, int number) {
    std::size_t at = 16;
    while (at + 5 <= message.size()) {
        if (message[at + 4] == number) return at;
        std::size_t length = 0;
        for (std::size_t k = 0; k < 4; ++k)
            length = length << 8 | static_cast<unsigned char>(message[at + k]);
        at += length;
    }
    throw std::runtime_error("no section " + std::to_string(number));
}

void PutNumber(std::string& message, std::size_t at, std::uint64_t value, std::size_t octets) {
    for (std::size_t k = 0; k < octets; ++k)
        message.at(at + k) = static_cast<char>(value >> 8 * (octets - 1 - k) & 0xff);
}

// A small message that declares more than it holds is refused before anything is sized or searched by
// what it declares.
TEST(GribGrid, MessageDeclaringWhatItDoesNotHoldIsRefusedFirst) {
    const std::string whole = GribMessage({});
    struct Case {
        const char* What;
        int Section;
        std::size_t Octet, Octets; // as GRIB2 counts them, from 1
        std::uint64_t Value;
        std::string Error;
    };
    const Case cases[] = {
        {"values beyond its grid's", 5, 6, 4, 335675392,
         "message 1 (u at 850 hPa) has 335675392 values for a grid of 5 x 4"},
        {"a grid too large to hold", 3, 31, 4, 40000,
         "message 1 (u at 850 hPa) has a grid of 40000 x 4000 points; at most 16777216 are read"},
        {"a time in no unit", 4, 18, 1, 98,
         "message 1 (u at 850 hPa) gives its forecast time in unit 98, which is no unit of time"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string bytes = whole;
        PutNumber(bytes, SectionAt(bytes, c.Section) + c.Octet - 1, c.Value, c.Octets);
        if (c.Section == 3) PutNumber(bytes, SectionAt(bytes, 3) + 34, 4000, 4); // Nj
        const std::string path = WriteGrid(folder, "declared.grb2", bytes);
        EXPECT_EQ(ErrorOf({path}), path + ": " + c.Error);
    }
}

TEST(GribGrid, GzipCompressedFileReadsAsPlain) {
    TempFolder folder;
    const std::string bytes = LevelFields(850) + LevelFields(700) + LevelFields(500);
    // Two gzip members one after another, as cat makes of two compressed files.
    const std::string path =
        WriteGrid(folder, "gfs.grb2.gz", Gzipped(bytes.substr(0, 1000)) + Gzipped(bytes.substr(1000)));
    ExpectFormula(ReadGribFiles({path}, RegionalPositions, {}), RegionalPositions);
    const std::string cut = Gzipped(bytes);
    const std::string cutPath = WriteGrid(folder, "cut.grb2.gz", cut.substr(0, cut.size() - 30));
    EXPECT_NE(ErrorOf({cutPath}).find(cutPath + ": "), std::string::npos) << ErrorOf({cutPath});
}

TEST(GribGrid, GridFilesAreToldByTheirFirstBytes) {
    TempFolder folder;
    const std::string grid = LevelFields(850);
    struct Case {
        std::string Name, Bytes;
        bool Grib;
    };
    const Case cases[] = {
        {"plain.grb2", grid, true},
        {"packed.grb2.gz", Gzipped(grid), true},
        {"metars.txt", "KJFK 241651Z 22012KT 10SM FEW040 18/07 A3012\n", false},
        {"short", "GRI", false},
        {"empty", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGribFile(WriteGrid(folder, c.Name, c.Bytes)), c.Grib) << c.Name;
    EXPECT_FALSE(IsGribFile("-"));
    EXPECT_THROW(IsGribFile(folder / "missing"), GribFileError);
}

// Each operation on the file failed in turn is reported, naming the file; each read cut to half its bytes
// changes nothing, compressed or not.
TEST(GribGrid, EveryFailedOperationIsReportedAndShortReadsChangeNothing) {
    TempFolder folder;
    const std::string bytes = LevelFields(850) + LevelFields(700) + LevelFields(500);
    for (const std::string& path :
         {WriteGrid(folder, "gfs.grb2", bytes), WriteGrid(folder, "gfs.grb2.gz", Gzipped(bytes))}) {
        SCOPED_TRACE(path);
        FaultyFileOps counting;
        ReadGribFiles({path}, RegionalPositions, {}, counting);
        ASSERT_GE(counting.Operations(), 3u);
        for (std::size_t n = 1; n <= counting.Operations(); ++n) {
            SCOPED_TRACE(n);
            FaultyFileOps failing;
            failing.FailAt(n, EIO);
            try {
                ReadGribFiles({path}, RegionalPositions, {}, failing);
                ADD_FAILURE() << "no error";
            } catch (const GribFileError& error) {
                const std::string what = error.what();
                EXPECT_EQ(what.rfind(path + ": cannot be ", 0), 0u) << what;
            }
            FaultyFileOps shortening;
            shortening.FaultAt(n, FileFault{FileFault::Mode::Short, 0});
            ExpectFormula(ReadGribFiles({path}, RegionalPositions, {}, shortening), RegionalPositions);
        }
    }
}

} // namespace
