// The --weather command with the world airport table among its files, against the same run without it plus
// reading the table's bytes to /dev/null: a whole process on the largest file (255 assignments, every
// airport a station of the cache) with the weather cache of 5,000 reports, the table (80,000 rows, about
// 12 MB) plain and gzip-compressed, each run a dry run so that every run finds the file as it was.
//   station_measure ENVEDIT [RUNS]
// Prints the median time of RUNS runs (15 by default) of each, the ratio to the run without the table plus
// the table's reading, and the largest peak resident size of each; targets: at most 1.30x and 2 MB more.

#include "BenchFiles.h"
#include "ProcessRun.h"
#include "StationBenchFiles.h"
#include "WeatherBenchFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {
constexpr const char* InflateNull = INFLATE_NULL;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

int main(int argc, char** argv) {
    const auto [envedit, runs] = ReadMeasureArguments("station_measure", argc, argv);
    const std::string dir = FreshFolder("station-measure");
    const std::string file = dir + "/LARGEST.FAL", cache = dir + "/cache.csv", plain = dir + "/airports.csv",
                      gzip = dir + "/airports.csv.gz", listing = dir + "/listing.txt";
    WriteFile(file, LargestBenchFile(CacheAirports()).Bytes);
    WriteBenchCache(cache, false);
    WriteBenchAirportTable(plain, false);
    WriteBenchAirportTable(gzip, true);

    // Before timing anything: the table places the airports, so the runway listing turns the winds to
    // magnetic; without it, no airport is placed.
    RunProcess({envedit, "--weather", file, cache, plain, "--runway", "--dry-run"}, 0, listing.c_str());
    if (ReadText(listing).find("° magnetic") == std::string::npos ||
        ReadText(listing).find("no report") != std::string::npos) {
        std::fprintf(stderr, "station_measure: the table placed no airport, or one had no report (see %s)\n",
                     listing.c_str());
        return 1;
    }

    struct Form {
        const char* Name;
        std::string Path;
        std::vector<double> Read, Floor, Command;
        double Peak = 0;
    };
    std::vector<Form> forms{{"plain", plain, {}, {}, {}}, {"gzip", gzip, {}, {}, {}}};
    std::vector<double> without;
    double withoutPeak = 0;
    for (int run = 0; run < runs; ++run) {
        const ProcessRun alone = RunProcess({envedit, "--weather", file, cache, "--runway", "--dry-run"}, 0);
        without.push_back(alone.Microseconds);
        withoutPeak = std::max(withoutPeak, alone.PeakResidentMegabytes);
        for (Form& form : forms) {
            const double read = RunProcess({InflateNull, form.Path}, 0).Microseconds;
            form.Read.push_back(read);
            form.Floor.push_back(alone.Microseconds + read);
            const ProcessRun with =
                RunProcess({envedit, "--weather", file, cache, form.Path, "--runway", "--dry-run"}, 0);
            form.Command.push_back(with.Microseconds);
            form.Peak = std::max(form.Peak, with.PeakResidentMegabytes);
        }
    }

    std::printf("%-62s %10s %8s %9s\n", "largest file, cache of 5,000 reports, --runway --dry-run", "median",
                "ratio", "peak RSS");
    std::printf("%-62s %8.0f us %8s %6.1f MB\n", "envedit --weather FILE CACHE", Median(without), "",
                withoutPeak);
    for (const Form& form : forms) {
        const double floor = Median(form.Floor);
        std::printf("%s table, %zu bytes:\n", form.Name, ReadText(form.Path).size());
        std::printf("%-62s %8.0f us\n", "  reading it to /dev/null by a minimal program", Median(form.Read));
        std::printf("%-62s %8.0f us %7.2fx\n", "  the floor: the run without it, then that reading", floor,
                    1.0);
        std::printf("%-62s %8.0f us %7.2fx %6.1f MB (%+.1f MB)\n", "  envedit --weather FILE CACHE TABLE",
                    Median(form.Command), Median(form.Command) / floor, form.Peak, form.Peak - withoutPeak);
    }
    std::printf("(%d runs, each program run as a whole process; targets: at most 1.30x, at most +2 MB)\n",
                runs);

    for (const std::string& name : {file, cache, plain, gzip, listing})
        if (::unlink(name.c_str()) != 0) Fail("unlink " + name);
    if (::rmdir(dir.c_str()) != 0) Fail("rmdir " + dir);
    return 0;
}
