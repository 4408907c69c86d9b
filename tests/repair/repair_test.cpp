#include "AssignmentBuilder.h"
#include "assignment/RecordLayout.h"
#include "repair/RecordRepair.h"
#include "repair/RouteLength.h"
#include "repair/WaypointAltitudes.h"
#include "support/LoadedFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// One record, after a directory entry and a gap of filler, loaded into FileImage.
LoadedRecord Load(const RecordSpec& record) {
    return LoadRecord(record, 37);
}

WaypointSpec At(std::int16_t x, std::int16_t y) {
    return WaypointSpec{x, y, 0, ""};
}

RecordSpec Route(std::int16_t fromX, std::int16_t fromY, std::vector<WaypointSpec> waypoints,
                 std::int16_t toX, std::int16_t toY) {
    RecordSpec record;
    record.DepartureX = fromX;
    record.DepartureY = fromY;
    record.Waypoints = std::move(waypoints);
    record.DestinationX = toX;
    record.DestinationY = toY;
    return record;
}

// A straight route of exactly `length` grid units with the stored distance `stored`.
RecordSpec StraightRoute(std::int16_t length, std::uint16_t stored) {
    RecordSpec record = Route(0, 0, {}, length, 0);
    record.RouteDistance = stored;
    return record;
}

// The positions whose bytes differ between the two images.
std::set<std::int32_t> Changed(const FileImageBytes& before, const FileImageBytes& after) {
    std::set<std::int32_t> positions;
    for (std::int32_t p = 0; p < FileImageSize; ++p)
        if (before[static_cast<std::size_t>(p)] != after[static_cast<std::size_t>(p)]) positions.insert(p);
    return positions;
}

// Every position that either check may write in this record.
std::set<std::int32_t> Writable(const RecordLayout& layout) {
    std::set<std::int32_t> positions{layout.RouteDistancePos(), layout.RouteDistancePos() + 1};
    for (std::int32_t k = 1; k <= layout.WaypointCount; ++k)
        positions.insert(layout.WaypointPos(k) + 14);
    for (std::int32_t i = 0; i < 3; ++i)
        positions.insert(layout.AltitudeTextPos(layout.WaypointCount + 1) + i);
    return positions;
}

// Runs the route length check; gives the distance it left, and in `repaired` whether it reported a repair.
std::int64_t RunRouteCheck(LoadedRecord& loaded, bool& repaired) {
    repaired = RewriteRouteLength(loaded.File.Image, loaded.Offset);
    return ReadWord(loaded.File.Image, loaded.Layout.RouteDistancePos());
}

std::uint8_t AltitudeOf(const LoadedRecord& loaded, std::int32_t k) {
    return ReadByte(loaded.File.Image, loaded.Layout.WaypointPos(k) + 14);
}

std::string TextBytes(const LoadedRecord& loaded, std::int32_t k, std::int32_t count = 3) {
    std::string text;
    for (std::int32_t i = 0; i < count; ++i)
        text.push_back(static_cast<char>(ReadByte(loaded.File.Image, loaded.Layout.AltitudeTextPos(k) + i)));
    return text;
}
} // namespace

// ---- The 6-byte real's rounding and the whole-number rounding of the total -------------------------

struct Real48Case {
    long double X;
    long double Rounded;
    const char* What;
};

TEST(RoundToReal48, TheFirstDroppedBitDecides) {
    const long double u = std::ldexp(1.0L, -39); // the last kept bit of a number in 1..2
    const std::vector<Real48Case> cases = {
        {0, 0, "zero stays zero"},
        {1, 1, "exact"},
        {9, 9, "exact"},
        {100.5L, 100.5L, "exact"},
        {1 + u / 2, 1 + u, "dropped bits 1000...: up, although the kept part is even"},
        {1 + u + u / 2, 1 + 2 * u, "dropped bits 1000... after an odd kept part: up"},
        {1 + u / 2 - std::ldexp(1.0L, -63), 1, "dropped bits 0111...1: down"},
        {1 + u / 4, 1, "dropped bits 0100...: down"},
        {-(1 + u / 2), -(1 + u), "the magnitude rounds up"},
        {-(1 + u / 4), -1, "the magnitude rounds down"},
        {2 - u / 2, 2, "40 ones and a dropped 1: the carry moves the exponent"},
        {2 - std::ldexp(1.0L, -63), 2, "64 ones: the carry moves the exponent"},
        {2 - u + u / 4, 2 - u, "40 ones and dropped bits 01: down, no carry"},
        {std::ldexp(1.0L, 40) - 0.5L, std::ldexp(1.0L, 40), "a large number carries into 2^40"},
        {100.5L + std::ldexp(1.0L, -34), 100.5L + std::ldexp(1.0L, -33), "near 100: first dropped bit 1"},
        {100.5L + std::ldexp(1.0L, -35), 100.5L, "near 100: first dropped bit 0"},
        {100.5L - std::ldexp(1.0L, -34), 100.5L, "rounds up onto an exact half"},
        {100.5L - std::ldexp(1.0L, -35), 100.5L, "dropped bits 11: up onto an exact half"},
        {100.5L - std::ldexp(1.0L, -33) - std::ldexp(1.0L, -35), 100.5L - std::ldexp(1.0L, -33),
         "dropped bits 01: down"},
    };
    for (const Real48Case& c : cases)
        EXPECT_EQ(RoundToReal48(c.X), c.Rounded) << c.What;
}

TEST(RoundToReal48, KeepsFortySignificantBits) {
    // Whatever it rounds, the result has no set bit more than 39 places below its leading bit.
    for (long double x : {3.14159265358979323846L, 12345.678901234567L, 1e6L / 7, 0.1L}) {
        int exponent = 0;
        const long double fraction = std::frexp(RoundToReal48(x), &exponent);
        const long double scaled = std::ldexp(fraction, 40);
        EXPECT_EQ(scaled, std::trunc(scaled)) << static_cast<double>(x);
        EXPECT_LE(std::fabs(RoundToReal48(x) - x), std::ldexp(1.0L, exponent - 41)) << static_cast<double>(x);
    }
}

TEST(RoundToReal48, AgreesWithTheFrexpRounding) {
    // The rounding as first written, through frexp and ldexp, against values of every bit pattern from the
    // smallest legs to totals beyond any route; the carries and the exact halves are among them.
    const auto reference = [](long double x) {
        int exponent = 0;
        const long double scaled = std::ldexp(std::frexp(std::fabs(x), &exponent), 40);
        long double kept = std::trunc(scaled);
        if (scaled - kept >= 0.5L) kept += 1;
        return std::copysign(std::ldexp(kept, exponent - 40), x);
    };
    std::mt19937_64 bits(20261226);
    for (int i = 0; i < 20000; ++i) {
        // A 64-bit significand with its leading bit, and now and then the dropped bits all ones or a half.
        std::uint64_t significand = bits() | std::uint64_t{1} << 63;
        if (i % 7 == 0) significand |= (std::uint64_t{1} << 24) - 1;
        if (i % 11 == 0) significand = (significand & ~((std::uint64_t{1} << 24) - 1)) | 1 << 23;
        if (i % 13 == 0) significand |= ~std::uint64_t{0} << 24;
        const int exponent = static_cast<int>(bits() % 80) - 30;
        const long double x = std::ldexp(static_cast<long double>(significand), exponent - 63);
        EXPECT_EQ(RoundToReal48(x), reference(x)) << static_cast<double>(x);
        EXPECT_EQ(RoundToReal48(-x), reference(-x)) << static_cast<double>(-x);
    }
}

TEST(LengthOfTotal, ExactHalvesGoToTheEvenNeighbour) {
    // No route of integer coordinates sums to 100.5 or 101.5 exactly within 40 bits (the legs that are not
    // whole are irrational and would have to cancel to 2^-34); the exact halves are tested here, and routes
    // whose totals are exact halves of larger lengths below.
    EXPECT_EQ(LengthOfTotal(100.5L), 100);
    EXPECT_EQ(LengthOfTotal(101.5L), 102);
    EXPECT_EQ(LengthOfTotal(0.5L), 0);
    EXPECT_EQ(LengthOfTotal(100.5L - std::ldexp(1.0L, -33)), 100);
    EXPECT_EQ(LengthOfTotal(100.5L + std::ldexp(1.0L, -33)), 101);
    EXPECT_EQ(LengthOfTotal(0), 0);
}

// ---- The route's computed length ---------------------------------------------------------------------

struct RouteCase {
    RecordSpec Record;
    std::int64_t Length;
    const char* What;
};

TEST(ComputeRouteLength, SumsTheLegsFromDepartureThroughTheWaypointsToTheDestination) {
    RecordSpec opaqueSix = Route(0, 0, {At(3, 4)}, 3, 0);
    opaqueSix.OpaqueLength = 6;
    RecordSpec opaqueTwo = Route(0, 0, {At(3, 4)}, 3, 0);
    opaqueTwo.OpaqueLength = 2;
    RecordSpec manyRunways = Route(-700, 20, {At(-400, 420)}, 500, 420);
    manyRunways.DepartureRunways = {"01", "02", "03", "04", "05", "06", "07"};
    manyRunways.ArrivalRunways = {};
    std::vector<WaypointSpec> zigzag;
    for (std::int16_t k = 1; k <= 40; ++k)
        zigzag.push_back(
            At(static_cast<std::int16_t>(k * 10), static_cast<std::int16_t>(k % 2 == 1 ? 10 : 0)));
    const std::vector<RouteCase> cases = {
        {Route(0, 0, {At(3, 4)}, 3, 0), 9, "legs 5 and 4"},
        {opaqueSix, 9, "an OpaqueBlock of six bytes"},
        {opaqueTwo, 9, "an OpaqueBlock of two bytes"},
        {Route(0, 0, {}, 300, 400), 500, "no waypoints: one leg"},
        {Route(1234, -567, {}, 1234, -567), 0, "departure and destination at one place"},
        {Route(5, 5, {At(5, 5), At(5, 5)}, 5, 5), 0, "every point at one place"},
        {manyRunways, 500 + 900, "the destination found past seven departure runways"},
        {Route(0, 0, {At(1, 1)}, 2, 2), 3, "two legs of sqrt 2: 2.828..."},
        {Route(0, 0, {At(1, 1), At(2, 2), At(3, 3)}, 4, 4), 6, "four legs of sqrt 2: 5.656..."},
        {Route(0, 0, zigzag, 400, 0), 566, "40 waypoints, 40 legs of sqrt 200 and one of 0: 565.69..."},
        {Route(32767, 0, {}, -32768, 0), 65535, "the coordinate extremes, 65535 apart"},
        {Route(-32768, -32768, {}, 32767, 32767), 92680, "a diagonal whose square needs 34 bits"},
        {Route(0, 0, {At(-32768, 0), At(32767, 0)}, -32768, 0), 32768 + 2 * 65535, "legs back and forth"},
    };
    for (const RouteCase& c : cases) {
        LoadedRecord loaded = Load(c.Record);
        EXPECT_EQ(ComputeRouteLength(loaded.File.Image, loaded.Layout), c.Length) << c.What;
    }
}

struct CoordinateCase {
    std::uint16_t Stored;
    std::int64_t Value;
};

TEST(ComputeRouteLength, DecodesTheBiasedCoordinates) {
    const std::vector<CoordinateCase> cases = {
        {0x0000, 16384}, {0x3FFF, 32767}, {0x4000, -32768}, {0x8000, -16384},
        {0xBFFF, -1},    {0xC000, 0},     {0xFFFF, 16383},
    };
    for (const CoordinateCase& c : cases) {
        LoadedRecord loaded = Load(Route(0, 0, {}, 0, 0));
        // The departure lies at 0 and the destination differs only in the word under test, once in X and
        // once in Y.
        WriteWord(loaded.File.Image, loaded.Layout.DestinationBlock + 7, c.Stored);
        EXPECT_EQ(ComputeRouteLength(loaded.File.Image, loaded.Layout), std::abs(c.Value)) << c.Stored;
        WriteWord(loaded.File.Image, loaded.Layout.DestinationBlock + 7, 0xC000);
        WriteWord(loaded.File.Image, loaded.Layout.DestinationBlock + 9, c.Stored);
        EXPECT_EQ(ComputeRouteLength(loaded.File.Image, loaded.Layout), std::abs(c.Value)) << c.Stored;
    }
}

TEST(ComputeRouteLength, CoordinateExtremesAreStoredAsTheirWords) {
    LoadedRecord loaded = Load(Route(32767, 0, {}, -32768, 0));
    EXPECT_EQ(ReadWord(loaded.File.Image, loaded.Layout.DepartureBlock + 7), 0x3FFF);
    EXPECT_EQ(ReadWord(loaded.File.Image, loaded.Layout.DestinationBlock + 7), 0x4000);
    EXPECT_GT(ComputeRouteLength(loaded.File.Image, loaded.Layout), 32767);
}

struct HalfRoute {
    std::int16_t WaypointX, WaypointY, DestinationX, DestinationY;
    long double Total;
    std::int64_t Length;
};

TEST(ComputeRouteLength, TotalsOnAnExactHalfGoToTheEvenLength) {
    // Routes from (0, 0) whose 40-bit running total lands exactly on a half. Their legs summed without the
    // 40-bit rounding lie on the other side of the half (18432.5 + 9e-9 and 18555.5 - 9e-9), so a total
    // kept in more bits, or a length rounded with ties away from zero, gives another length.
    const std::vector<HalfRoute> cases = {
        {9278, 142, 9278 + 9089, 142 + 1084, 18432.5L, 18432},
        {9402, 127, 9402 + 9090, 127 + 1069, 18555.5L, 18556},
    };
    for (const HalfRoute& c : cases) {
        RecordSpec record = Route(0, 0, {At(c.WaypointX, c.WaypointY)}, c.DestinationX, c.DestinationY);
        record.RouteDistance = static_cast<std::uint16_t>(c.Length);
        LoadedRecord loaded = Load(record);
        EXPECT_EQ(RouteTotal(loaded.File.Image, loaded.Layout), c.Total);
        EXPECT_EQ(ComputeRouteLength(loaded.File.Image, loaded.Layout), c.Length);
        const long double unrounded =
            std::sqrt(static_cast<long double>(c.WaypointX * c.WaypointX + c.WaypointY * c.WaypointY)) +
            std::sqrt(
                static_cast<long double>((c.DestinationX - c.WaypointX) * (c.DestinationX - c.WaypointX) +
                                         (c.DestinationY - c.WaypointY) * (c.DestinationY - c.WaypointY)));
        EXPECT_NE(std::nearbyint(unrounded), c.Length) << "the fixture must need the 40-bit rounding";
        bool repaired = false;
        EXPECT_EQ(RunRouteCheck(loaded, repaired), c.Length);
        EXPECT_FALSE(repaired);
    }
}

// ---- The route length check --------------------------------------------------------------------------

struct ToleranceRow {
    std::int16_t Length;
    std::int64_t Tolerance;
};

TEST(RewriteRouteLength, ReportsOnlyDeviationsBeyondTheTolerance) {
    const std::vector<ToleranceRow> rows = {
        {0, 0},   {25, 0},  {26, 1},  {74, 1},  {75, 2},    {125, 2},
        {126, 3}, {174, 3}, {175, 4}, {225, 4}, {1000, 20}, {32767, 655},
    };
    for (const ToleranceRow& row : rows) {
        struct Stored {
            std::int64_t Value;
            bool Repaired;
        };
        std::vector<Stored> stored = {
            {row.Length, false},
            {row.Length + row.Tolerance, false},
            {row.Length + row.Tolerance + 1, true},
        };
        if (row.Length - row.Tolerance >= 0) stored.push_back({row.Length - row.Tolerance, false});
        if (row.Length - row.Tolerance - 1 >= 0) stored.push_back({row.Length - row.Tolerance - 1, true});
        for (const Stored& s : stored) {
            LoadedRecord loaded = Load(StraightRoute(row.Length, static_cast<std::uint16_t>(s.Value)));
            bool repaired = false;
            EXPECT_EQ(RunRouteCheck(loaded, repaired), row.Length) << row.Length << " stored " << s.Value;
            EXPECT_EQ(repaired, s.Repaired) << row.Length << " stored " << s.Value;
        }
    }
}

struct StoredCase {
    RecordSpec Record;
    std::uint16_t Stored;
    std::int64_t Length;
    bool Repaired;
    const char* What;
};

TEST(RewriteRouteLength, RewritesTheDistanceWhateverItReports) {
    const std::vector<StoredCase> cases = {
        {Route(0, 0, {At(3, 4)}, 3, 0), 9, 9, false, "3-4-5 route, stored right"},
        {Route(0, 0, {At(3, 4)}, 3, 0), 10, 9, true, "3-4-5 route, one off with no tolerance"},
        {Route(77, 77, {}, 77, 77), 0, 0, false, "one place, stored 0"},
        {Route(77, 77, {}, 77, 77), 1, 0, true, "one place, stored 1"},
        {Route(77, 77, {}, 77, 77), 65535, 0, true, "one place, stored 65535"},
        {StraightRoute(1000, 0), 1020, 1000, false, "a deviation equal to the tolerance"},
        {StraightRoute(1000, 0), 1021, 1000, true, "one above the tolerance"},
        {StraightRoute(1000, 0), 980, 1000, false, "the tolerance below"},
        {StraightRoute(1000, 0), 979, 1000, true, "one beyond the tolerance below"},
        {StraightRoute(100, 0), 100 + 32768, 100, true, "32768 above: compared as unsigned"},
        {StraightRoute(0, 0), 32768, 0, true, "32768 above a length of 0"},
        {StraightRoute(32767, 0), 65535, 32767, true, "the largest stored word"},
    };
    for (const StoredCase& c : cases) {
        RecordSpec record = c.Record;
        record.RouteDistance = c.Stored;
        LoadedRecord loaded = Load(record);
        const FileImageBytes before = loaded.File.Image;
        bool repaired = false;
        EXPECT_EQ(RunRouteCheck(loaded, repaired), c.Length) << c.What;
        EXPECT_EQ(repaired, c.Repaired) << c.What;
        const std::set<std::int32_t> changed = Changed(before, loaded.File.Image);
        const std::set<std::int32_t> distance{loaded.Layout.RouteDistancePos(),
                                              loaded.Layout.RouteDistancePos() + 1};
        for (std::int32_t p : changed)
            EXPECT_TRUE(distance.count(p)) << c.What << ": byte " << p << " changed";
    }
}

TEST(RewriteRouteLength, RefusesRecordsTheMainLineWouldHaveRefused) {
    LoadedRecord tooLong = Load(Route(32767, 0, {}, -32768, 0));
    const FileImageBytes before = tooLong.File.Image;
    EXPECT_THROW(RewriteRouteLength(tooLong.File.Image, tooLong.Offset), std::logic_error);
    EXPECT_EQ(tooLong.File.Image, before);

    LoadedRecord damaged = Load(Route(0, 0, {}, 10, 0));
    WriteWord(damaged.File.Image, damaged.Offset + 25, 41);
    EXPECT_THROW(RewriteRouteLength(damaged.File.Image, damaged.Offset), std::logic_error);
}

// ---- The waypoint altitude check ---------------------------------------------------------------------

struct AltitudeRow {
    std::string Text; // bytes of the AltitudeText, a shorter text ended by a NUL
    std::uint8_t Before;
    std::uint8_t After;
    bool Reported;
    const char* What;
};

TEST(CheckWaypointAltitudes, ComparesEachAltitudeWithItsText) {
    using namespace std::string_literals;
    const std::vector<AltitudeRow> rows = {
        {"120", 60, 60, false, "agrees"},
        {"122", 60, 60, false, "deviation 2"},
        {"123", 60, 62, true, "61.5 to even"},
        {"125", 60, 62, true, "62.5 to even"},
        {"8", 9, 4, true, "one character"},
        {"45", 0, 22, true, "22.5 to even"},
        {"511", 255, 255, false, "deviation 1"},
        {"8\0"s
         "5",
         0, 4, true, "8, NUL, 5 is the one character 8"},
        {"1A0", 0, 135, true, "A counts 17: 270"},
        {"0", 1, 1, false, "text 0 against 1: deviation 2"},
        {"510", 250, 255, true, "the largest half that fits"},
        {"/", 5, 0, true, "text -1: its half -0.5 rounds to 0"},
        {"\0"s, 7, 7, false, "byte 0 NUL: -48, its half does not fit, left alone"},
        {".", 5, 5, false, "text -2: its half -1 does not fit"},
        {"511", 250, 250, false, "511: its half 255.5 rounds to 256, which does not fit"},
        {"999", 3, 3, false, "999: its half does not fit"},
    };
    for (const AltitudeRow& row : rows) {
        RecordSpec record = Route(0, 0, {{0, 0, row.Before, row.Text}}, 0, 0);
        LoadedRecord loaded = Load(record);
        const FileImageBytes before = loaded.File.Image;
        const bool repaired = CheckWaypointAltitudes(loaded.File.Image, loaded.Offset);
        EXPECT_EQ(AltitudeOf(loaded, 1), row.After) << row.What;
        EXPECT_EQ(repaired, row.Reported) << row.What;
        const std::set<std::int32_t> changed = Changed(before, loaded.File.Image);
        EXPECT_EQ(changed.size(), row.After != row.Before ? 1u : 0u) << row.What;
    }
}

TEST(CheckWaypointAltitudes, TextValueCountsCharactersByTheirNuls) {
    using namespace std::string_literals;
    struct TextCase {
        std::string Bytes; // exactly three
        std::int32_t Value;
    };
    const std::vector<TextCase> cases = {
        {"120"s, 120},
        {"85\0"s, 85},
        {"7\0\0"s, 7},
        {"7\0"s
         "5",
         7},
        {"1A0"s, 270},
        {"\0\0\0"s, -48},
        {"\0"s
         "12",
         -4788},
        {"999"s, 999},
        {"   "s, -1776},
        {"9\0"
         "9"s,
         9},
        {"12\0"s, 12},
    };
    for (const TextCase& c : cases) {
        FileImageBytes image;
        image.fill(0xEE);
        for (std::size_t i = 0; i < 3; ++i)
            image[500 + i] = static_cast<std::uint8_t>(c.Bytes[i]);
        EXPECT_EQ(AltitudeTextValue(image, 500), c.Value) << c.Value;
    }
}

struct FillCase {
    std::string Next;  // bytes 0..2 of entry n + 1
    std::string Next2; // bytes 0..2 of entry n + 2
    std::string After; // bytes 0..2 of entry n + 1 afterwards
    const char* What;
};

TEST(CheckWaypointAltitudes, FillsAnEmptyEntryAfterTheLastWaypoint) {
    using namespace std::string_literals;
    const std::vector<FillCase> cases = {
        {"\0\0\0"s, "345"s, "345"s, "bytes 0 and 1 NUL: entry n + 2 copied"},
        {"\0\0"s
         "x",
         "345"s, "345"s, "byte 2 is replaced too"},
        {"\0\0"s
         "x",
         "6\0"s
         "Q",
         "6\0"s
         "Q",
         "the copy takes the three bytes as they are"},
        {"\0"s
         "5\0",
         "345"s,
         "\0"s
         "5\0",
         "byte 1 not NUL: nothing copied"},
        {"7\0\0"s, "345"s, "7\0\0"s, "byte 0 not NUL: nothing copied"},
    };
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        for (const FillCase& c : cases) {
            RecordSpec record = Route(0, 0, std::vector<WaypointSpec>(n, WaypointSpec{0, 0, 50, ""}), 0, 0);
            record.AltitudeTextNext = c.Next;
            record.AltitudeTextNext2 = c.Next2;
            LoadedRecord loaded = Load(record);
            const auto next = static_cast<std::int32_t>(n) + 1;
            ASSERT_EQ(TextBytes(loaded, next), c.Next) << "fixture";
            ASSERT_EQ(TextBytes(loaded, next + 1), c.Next2) << "fixture";
            const FileImageBytes before = loaded.File.Image;
            const bool repaired = CheckWaypointAltitudes(loaded.File.Image, loaded.Offset);
            EXPECT_EQ(TextBytes(loaded, next), c.After) << c.What << ", n = " << n;
            EXPECT_FALSE(repaired) << c.What << ": the fill is not reported";
            for (std::int32_t p : Changed(before, loaded.File.Image)) {
                EXPECT_GE(p, loaded.Layout.AltitudeTextPos(next)) << c.What;
                EXPECT_LT(p, loaded.Layout.AltitudeTextPos(next) + 3) << c.What;
            }
        }
    }
}

TEST(CheckWaypointAltitudes, EveryWaypointIsComparedAndTheReportStays) {
    RecordSpec record = Route(0, 0,
                              {
                                  {1, 1, 10, "100"}, // 50: repaired
                                  {2, 2, 60, "120"}, // agrees
                                  {3, 3, 0, "7"},    // 4 (3.5 to even): repaired
                                  {4, 4, 99, "198"}, // agrees, after the repairs
                              },
                              9, 9);
    LoadedRecord loaded = Load(record);
    const bool repaired = CheckWaypointAltitudes(loaded.File.Image, loaded.Offset);
    EXPECT_EQ(AltitudeOf(loaded, 1), 50);
    EXPECT_EQ(AltitudeOf(loaded, 2), 60);
    EXPECT_EQ(AltitudeOf(loaded, 3), 4);
    EXPECT_EQ(AltitudeOf(loaded, 4), 99);
    EXPECT_TRUE(repaired);
}

TEST(CheckWaypointAltitudes, NoWaypointsNothingReportedButTheFillRuns) {
    RecordSpec record = Route(0, 0, {}, 10, 0);
    record.AltitudeText0 = std::string(3, '\0'); // entry 0 is never read, even when empty
    record.AltitudeTextNext = std::string(3, '\0');
    record.AltitudeTextNext2 = "250";
    LoadedRecord loaded = Load(record);
    const FileImageBytes before = loaded.File.Image;
    EXPECT_FALSE(CheckWaypointAltitudes(loaded.File.Image, loaded.Offset));
    EXPECT_EQ(TextBytes(loaded, 1), "250");
    EXPECT_EQ(TextBytes(loaded, 0), std::string(3, '\0'));
    EXPECT_EQ(Changed(before, loaded.File.Image).size(), 3u);
}

TEST(CheckWaypointAltitudes, RefusesADamagedRecord) {
    LoadedRecord loaded = Load(Route(0, 0, {}, 10, 0));
    WriteWord(loaded.File.Image, loaded.Offset + 25, 0xFFFF);
    EXPECT_THROW(CheckWaypointAltitudes(loaded.File.Image, loaded.Offset), std::logic_error);
}

// ---- Both checks together ----------------------------------------------------------------------------

TEST(RepairChecks, ChangeNoByteButTheirOwnFields) {
    using namespace std::string_literals;
    RecordSpec record =
        Route(-500, 300, {{-100, 0, 200, "401"}, {250, 50, 3, "\0"s}, {800, -20, 9, "14"}}, 1200, 700);
    record.RouteDistance = 7;
    record.OpaqueLength = 11;
    record.AltitudeTextNext = "\0\0"s
                              "z";
    record.AltitudeTextNext2 = "123";
    LoadedRecord loaded = Load(record);
    const FileImageBytes before = loaded.File.Image;

    EXPECT_TRUE(RewriteRouteLength(loaded.File.Image, loaded.Offset));
    EXPECT_TRUE(CheckWaypointAltitudes(loaded.File.Image, loaded.Offset));

    // Written: both bytes of the distance (7 becomes 2232), waypoint 3's altitude and the filled entry;
    // waypoint 1 agrees and waypoint 2's text cannot be its altitude.
    std::set<std::int32_t> expected = Writable(loaded.Layout);
    expected.erase(loaded.Layout.WaypointPos(1) + 14);
    expected.erase(loaded.Layout.WaypointPos(2) + 14);
    EXPECT_EQ(Changed(before, loaded.File.Image), expected);
    EXPECT_EQ(ReadWord(loaded.File.Image, loaded.Layout.RouteDistancePos()), 2232);
    EXPECT_EQ(ReadWord(loaded.File.Image, loaded.Layout.RouteDistancePos()),
              ComputeRouteLength(loaded.File.Image, loaded.Layout));
    EXPECT_EQ(TextBytes(loaded, 4), "123");
    EXPECT_EQ(AltitudeOf(loaded, 3), 7);
}

// What the checks would find, told without writing: the same report that running them gives, for records
// that need nothing, a rewrite within the tolerance, a fill, or repairs of either kind.
TEST(RepairChecks, InspectionTellsWhatTheRunWouldReportAndWritesNothing) {
    using namespace std::string_literals;
    std::vector<RecordSpec> records;
    records.push_back(Route(0, 0, {{10, 0, 20, "40"}}, 100, 0)); // sound
    records.push_back(StraightRoute(100, 101));                  // within the tolerance: rewritten quietly
    records.push_back(StraightRoute(100, 103));                  // beyond it
    records.push_back(Route(0, 0, {{1, 1, 10, "100"}, {2, 2, 60, "120"}, {3, 3, 0, "7"}}, 9, 9));
    RecordSpec fill = Route(0, 0, {{1, 1, 10, "20"}}, 9, 9);
    fill.AltitudeTextNext = "\0\0\0"s;
    fill.AltitudeTextNext2 = "345";
    records.push_back(fill);
    records.push_back(records[3]);
    records.back().RouteDistance = 1;
    const std::vector<RecordRepair> want = {
        {false, 100, 100, 0}, {false, 101, 100, 0}, {true, 103, 100, 0},
        {false, 13, 13, 2},   {false, 13, 13, 0},   {true, 1, 13, 2},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        LoadedRecord loaded = Load(records[i]);
        const FileImageBytes before = loaded.File.Image;
        const RecordRepair inspected = InspectRepairs(loaded.File.Image, loaded.Offset);
        EXPECT_TRUE(loaded.File.Image == before) << "record " << i;
        const RecordRepair run = RepairRecord(loaded.File.Image, loaded.Offset);
        for (const RecordRepair& got : {inspected, run}) {
            EXPECT_EQ(got.RouteRepaired, want[i].RouteRepaired) << "record " << i;
            EXPECT_EQ(got.StoredLength, want[i].StoredLength) << "record " << i;
            EXPECT_EQ(got.ComputedLength, want[i].ComputedLength) << "record " << i;
            EXPECT_EQ(got.AltitudesRepaired, want[i].AltitudesRepaired) << "record " << i;
        }
        EXPECT_EQ(run.Repaired(), want[i].RouteRepaired || want[i].AltitudesRepaired > 0);
    }
}
