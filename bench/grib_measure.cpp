// The --weather command with a grid file, a whole process on the largest assignment file (255 assignments;
// their 60 routes fly between 120 airports, placed over North America by a station table of our own), against
// the floor of what it must do, side by side in one run:
//  - the subset a model centre's filter service cuts (20 levels of u, v and gh over North America at 0.25
//    degrees, 60 messages): against a minimal C program that decodes the same 60 messages with ecCodes and
//    interpolates the same positions (minimal_grib.c), then a durable copy of the assignment file;
//  - full global files of 60 to 700 messages (the 60 needed, the others passed over), written once to a
//    temporary folder: against reading the file's bytes (inflate_null.c), decoding the 60 messages it
//    needs (minimal_grib on a file of those alone) and the durable copy; beside a minimal ecCodes walk of
//    the whole file that decodes only those 60 (minimal_grib --wind); peak resident memory beside that of
//    the minimal program decoding one message of the same grid; and the time per message passed over.
//   grib_measure ENVEDIT [RUNS]     (RUNS of each, 15 by default; the figures are the medians)

#include "BenchFiles.h"
#include "GribBenchFiles.h"
#include "ProcessRun.h"
#include "WeatherBenchFiles.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>

namespace {
constexpr const char* DurableCopy = DURABLE_COPY;
constexpr const char* InflateNull = INFLATE_NULL;
constexpr const char* MinimalGrib = MINIMAL_GRIB;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The great-circle middle of two places, as the en-route screens take it.
GridPosition Middle(const GridPosition& a, const GridPosition& b) {
    const auto vector = [](const GridPosition& p) {
        const double lat = static_cast<double>(p.LatitudeDeg) * std::numbers::pi / 180;
        const double lon = static_cast<double>(p.LongitudeDeg) * std::numbers::pi / 180;
        return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                                     std::sin(lat)};
    };
    const auto u = vector(a), v = vector(b);
    const double x = u[0] + v[0], y = u[1] + v[1], z = u[2] + v[2];
    return {std::atan2(z, std::hypot(x, y)) * 180 / std::numbers::pi,
            std::atan2(y, x) * 180 / std::numbers::pi};
}

// The grid files are made in a child of their own: a spawned program's peak resident size (wait4) starts
// from that of the process it was spawned from, which must stay small.
void InChild(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0) Fail("fork");
    if (child == 0) {
        try {
            work();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "grib_measure: %s\n", error.what());
            std::_Exit(1);
        }
        std::_Exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("making the grid files");
}

struct Series {
    std::vector<double> Command, Floor, Bytes, Decode, Copy, Walk;
    std::vector<double> CommandCpu, FloorCpu; // user and system time
    double Peak = 0;
};

// The command's run on the largest file, which it saves: the file as it was before each, no backup.
ProcessRun SavingRun(const std::string& envedit, const std::string& file, const std::string& table,
                     const std::string& grid, const std::vector<std::uint8_t>& largest) {
    WriteFile(file, largest);
    const std::string backup = file.substr(0, file.size() - 4) + ".OLD";
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) Fail("unlink " + backup);
    return RunProcess({envedit, "--weather", file, table, grid}, 0);
}

// Before timing anything: every screen of the 255 assignments took its winds from the grid.
void CheckEveryScreenTookTheGrid(const std::string& envedit, const std::string& file,
                                 const std::string& table, const std::string& grid,
                                 const std::string& listing) {
    RunProcess({envedit, "--weather", file, table, grid, "--dry-run"}, 0, listing.c_str());
    const std::string text = ReadText(listing);
    if (Count(text, ": grid GFS 2026-12-24 12Z +6 h at ") != 3 * 255 || Count(text, "no position") != 0 ||
        Count(text, "outside the grid") != 0) {
        std::fprintf(stderr, "grib_measure: not every screen took the grid %s (see %s)\n", grid.c_str(),
                     listing.c_str());
        std::exit(1);
    }
}
} // namespace

int main(int argc, char** argv) {
    const auto [envedit, runs] = ReadMeasureArguments("grib_measure", argc, argv);
    const std::string dir = FreshFolder("grib-measure");
    const std::string file = dir + "/LARGEST.FAL", table = dir + "/airports.csv",
                      positions = dir + "/positions.txt", subset = dir + "/gfs.t12z.pgrb2.0p25.f006.subset",
                      listing = dir + "/listing.txt";

    // The 120 airports of the 60 routes, spread over the subset's region, and the positions the command
    // interpolates: each airport's and each route's middle, once each.
    const BenchGrid america;
    const std::vector<GridPosition> spread = BenchGridPositions(america);
    std::vector<std::string> airports;
    std::string rows = "ident,latitude_deg,longitude_deg,elevation_ft\n", places;
    char line[128];
    for (int n = 0; n < 120; ++n) {
        airports.push_back(BenchStation(n));
        const GridPosition& p = spread[static_cast<std::size_t>(n)];
        std::snprintf(line, sizeof line, "%.4f,%.4f", static_cast<double>(p.LatitudeDeg),
                      static_cast<double>(p.LongitudeDeg));
        rows += airports.back() + "," + line + ",100\n";
    }
    for (int n = 0; n < 120; ++n) {
        const GridPosition& p = spread[static_cast<std::size_t>(n)];
        std::snprintf(line, sizeof line, "%.4f %.4f\n", static_cast<double>(p.LatitudeDeg),
                      static_cast<double>(p.LongitudeDeg));
        places += line;
    }
    for (int route = 0; route < 60; ++route) {
        const GridPosition m = Middle(spread[static_cast<std::size_t>(2 * route)],
                                      spread[static_cast<std::size_t>(2 * route + 1)]);
        std::snprintf(line, sizeof line, "%.4f %.4f\n", static_cast<double>(m.LatitudeDeg),
                      static_cast<double>(m.LongitudeDeg));
        places += line;
    }
    const std::vector<std::uint8_t> largest = LargestBenchFile(airports).Bytes;
    WriteFile(file, largest);
    WriteFile(table, {rows.begin(), rows.end()});
    WriteFile(positions, {places.begin(), places.end()});
    InChild([&] { WriteBenchGribFile(subset, america); });
    CheckEveryScreenTookTheGrid(envedit, file, table, subset, listing);

    Series cut;
    for (int run = 0; run < runs; ++run) {
        const ProcessRun decode = RunProcess({MinimalGrib, positions, subset}, 0);
        WriteFile(file, largest);
        const ProcessRun copy = RunProcess({DurableCopy, file}, 0);
        cut.Decode.push_back(decode.Microseconds);
        cut.Copy.push_back(copy.Microseconds);
        cut.Floor.push_back(decode.Microseconds + copy.Microseconds);
        cut.FloorCpu.push_back(decode.CpuMicroseconds + copy.CpuMicroseconds);
        const ProcessRun command = SavingRun(envedit, file, table, subset, largest);
        cut.Command.push_back(command.Microseconds);
        cut.CommandCpu.push_back(command.CpuMicroseconds);
        cut.Peak = std::max(cut.Peak, command.PeakResidentMegabytes);
    }
    std::printf("largest file (255 assignments, 180 places), --weather FILE TABLE GRID %19s %8s\n", "median",
                "ratio");
    const double cutFloor = Median(cut.Floor);
    std::printf("subset, North America, 60 messages, %.1f MB:\n",
                static_cast<double>(std::filesystem::file_size(subset)) / 1e6);
    std::printf("  %-68s %8.1f ms\n", "minimal_grib: the 60 messages decoded, the places interpolated",
                Median(cut.Decode) / 1000);
    std::printf("  %-68s %8.1f ms\n", "durable copy of the assignment file", Median(cut.Copy) / 1000);
    std::printf("  %-68s %8.1f ms %7.2fx\n", "the floor: the two, one after the other", cutFloor / 1000, 1.0);
    std::printf("  %-68s %8.1f ms %7.2fx  peak RSS %.1f MB\n", "envedit --weather FILE TABLE SUBSET",
                Median(cut.Command) / 1000, Median(cut.Command) / cutFloor, cut.Peak);
    std::printf("  %-68s %8.1f ms %7.2fx\n", "CPU time (user and system): the floor's, then envedit's",
                Median(cut.FloorCpu) / 1000, 1.0);
    std::printf("  %-68s %8.1f ms %7.2fx\n", "", Median(cut.CommandCpu) / 1000,
                Median(cut.CommandCpu) / Median(cut.FloorCpu));

    // The full files, global at 0.25 degrees: the 60 messages needed made once, the others copied from one
    // packed field with their parameters changed.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/envedit-grib-full-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
    const std::string big = pattern;
    BenchGrid global;
    global.South = -90;
    global.North = 90;
    global.West = 0;
    global.East = 359.75;
    const std::string only = big + "/needed.grb2", one = big + "/one.grb2";

    std::vector<double> oneDecoded;
    double onePeak = 0;
    struct Size {
        int Others; // a level
        std::string Path;
        double Megabytes = 0;
        Series Figures;
    };
    std::vector<Size> sizes;
    for (const auto& [others, path] :
         {std::pair{0, only}, std::pair{8, big + "/full-220.grb2"}, std::pair{16, big + "/full-380.grb2"},
          std::pair{32, big + "/gfs.t12z.pgrb2.0p25.f006"}})
        sizes.push_back(Size{others, path, 0, {}});
    InChild([&] {
        std::vector<std::string> needed;
        for (long level : BenchLevels)
            for (const char* name : {"u", "v", "gh"})
                needed.push_back(BenchGribMessage(name, level, global));
        const std::string base = BenchGribMessage("t", 500, global, 6);
        WriteFile(one, {needed[0].begin(), needed[0].end()});
        for (const Size& size : sizes)
            WriteBenchFullGribFile(size.Path, needed, base, size.Others);
    });
    for (Size& size : sizes) {
        size.Megabytes = static_cast<double>(std::filesystem::file_size(size.Path)) / 1e6;
        CheckEveryScreenTookTheGrid(envedit, file, table, size.Path, listing);
        for (int run = 0; run < runs; ++run) {
            const ProcessRun single = RunProcess({MinimalGrib, positions, one}, 0);
            oneDecoded.push_back(single.Microseconds);
            onePeak = std::max(onePeak, single.PeakResidentMegabytes);
            Series& f = size.Figures;
            const ProcessRun bytesRun = RunProcess({InflateNull, size.Path}, 0);
            const ProcessRun decodeRun = RunProcess({MinimalGrib, positions, only}, 0);
            const double bytes = bytesRun.Microseconds, decode = decodeRun.Microseconds;
            f.Walk.push_back(RunProcess({MinimalGrib, "--wind", positions, size.Path}, 0).Microseconds);
            WriteFile(file, largest);
            const ProcessRun copyRun = RunProcess({DurableCopy, file}, 0);
            const double copy = copyRun.Microseconds;
            f.FloorCpu.push_back(bytesRun.CpuMicroseconds + decodeRun.CpuMicroseconds +
                                 copyRun.CpuMicroseconds);
            f.Bytes.push_back(bytes);
            f.Decode.push_back(decode);
            f.Copy.push_back(copy);
            f.Floor.push_back(bytes + decode + copy);
            const ProcessRun command = SavingRun(envedit, file, table, size.Path, largest);
            f.Command.push_back(command.Microseconds);
            f.CommandCpu.push_back(command.CpuMicroseconds);
            f.Peak = std::max(f.Peak, command.PeakResidentMegabytes);
        }
    }
    std::printf("global, 0.25 degrees (1440 x 721 points), the 60 messages needed and others passed over:\n");
    std::printf("  %8s %8s %9s %9s %8s %9s %10s %7s %9s %11s %9s %7s %9s\n", "messages", "MB", "bytes ms",
                "decode ms", "copy ms", "floor ms", "envedit ms", "ratio", "peak MB", "beyond one", "walk ms",
                "ratio", "CPU ratio");
    for (const Size& size : sizes) {
        const Series& f = size.Figures;
        const double walk = Median(f.Walk) + Median(f.Copy);
        std::printf("  %8d %8.1f %9.1f %9.1f %8.1f %9.1f %10.1f %6.2fx %9.1f %+10.1f %9.1f %6.2fx %8.2fx\n",
                    20 * (3 + size.Others), size.Megabytes, Median(f.Bytes) / 1000, Median(f.Decode) / 1000,
                    Median(f.Copy) / 1000, Median(f.Floor) / 1000, Median(f.Command) / 1000,
                    Median(f.Command) / Median(f.Floor), f.Peak, f.Peak - onePeak, walk / 1000,
                    Median(f.Command) / walk, Median(f.CommandCpu) / Median(f.FloorCpu));
    }
    std::printf("  (walk: minimal_grib --wind on the whole file, every message opened by ecCodes, the 60 "
                "decoded; then the copy. CPU ratio: envedit's user and system time to the floor's)\n");
    std::printf("  one message decoded by minimal_grib: %.1f ms, peak RSS %.1f MB\n",
                Median(oneDecoded) / 1000, onePeak);
    std::printf("  the time of each message passed over, from the file of 60 to each larger one:\n");
    const Series& first = sizes.front().Figures;
    for (std::size_t k = 1; k < sizes.size(); ++k) {
        const Series& f = sizes[k].Figures;
        const double more = 20.0 * sizes[k].Others;
        std::printf("    to %3d messages: envedit %6.1f us a message, its bytes read %6.1f us\n",
                    20 * (3 + sizes[k].Others), (Median(f.Command) - Median(first.Command)) / more,
                    (Median(f.Bytes) - Median(first.Bytes)) / more);
    }
    std::printf("(%d runs, each program run as a whole process, in turn; targets: at most 1.30x, under 64 MB "
                "beyond one message decoded, linear in the messages)\n",
                runs);

    std::error_code error;
    std::filesystem::remove_all(big, error);
    std::filesystem::remove_all(dir, error);
    return 0;
}
