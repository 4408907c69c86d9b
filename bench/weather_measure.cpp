// The --weather command against the floor of what it must do: a whole process on the largest file (57,340
// bytes, 255 assignments, every airport a station of the cache) with the weather cache of 5,000 reports,
// plain and gzip-compressed, timed from its start to its end against two minimal programs run one after
// the other: one that reads the weather file to /dev/null (inflating it when compressed, inflate_null.c)
// and one that makes a durable copy of the assignment file (durable_copy.c); side by side in one run.
//   weather_measure ENVEDIT [RUNS]
// Prints the median of RUNS runs (15 by default) for each and the ratio to the floor of the same form, and,
// outside the ratio, what any run of the command costs before its work: a process of ours that does
// nothing (envedit --version) and the least a save with its backup does (durable_copy --save). The same
// work as the floor's by the standard tools, gzip -dcf and dd conv=fsync, is measured beside it.

#include "BenchFiles.h"
#include "ProcessRun.h"
#include "WeatherBenchFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unistd.h>

namespace {
// The floor's programs, built beside this one.
constexpr const char* DurableCopy = DURABLE_COPY;
constexpr const char* InflateNull = INFLATE_NULL;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A standard tool's path, found as a shell finds it.
std::string ToolPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        const std::string candidate = std::string(folders.substr(0, colon)) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        folders.remove_prefix(std::min(colon + 1, folders.size()));
    }
    Fail("no " + name + " on PATH");
}
} // namespace

int main(int argc, char** argv) {
    const auto [envedit, runs] = ReadMeasureArguments("weather_measure", argc, argv);
    const std::string dir = FreshFolder("weather-measure");
    const std::string file = dir + "/LARGEST.FAL", backup = dir + "/LARGEST.OLD", plain = dir + "/cache.csv",
                      gzip = dir + "/cache.csv.gz", listing = dir + "/listing.txt",
                      saved = dir + "/SAVED.FAL";
    const std::vector<std::uint8_t> largest = LargestBenchFile(CacheAirports()).Bytes;
    WriteBenchCache(plain, false);
    WriteBenchCache(gzip, true);

    // Before timing anything: the command finds a report for every airport and changes the file.
    WriteFile(file, largest);
    RunProcess({envedit, "--weather", file, plain}, 0, listing.c_str());
    const std::vector<std::uint8_t> listed = ReadBytes(listing);
    if (std::string(listed.begin(), listed.end()).find("no report") != std::string::npos ||
        ReadBytes(file) == largest) {
        std::fprintf(stderr,
                     "weather_measure: the command left an airport without a report or the file "
                     "unchanged (see %s)\n",
                     listing.c_str());
        return 1;
    }

    struct Form {
        const char* Name;
        std::string Path;
        std::vector<double> Inflate, Copy, Floor, Command, DryRun, Tools;
    };
    std::vector<Form> forms{{"plain", plain, {}, {}, {}, {}, {}, {}}, {"gzip", gzip, {}, {}, {}, {}, {}, {}}};
    const std::string gzipTool = ToolPath("gzip"), ddTool = ToolPath("dd");
    std::vector<double> start, save;
    for (int run = 0; run < runs; ++run) {
        start.push_back(RunProcess({envedit, "--version"}, 0).Microseconds);
        WriteFile(saved, largest);
        save.push_back(
            RunProcess({DurableCopy, "--save", "SAVED.FAL"}, 0, "/dev/null", dir.c_str()).Microseconds);
        for (Form& form : forms) {
            // Each real run saves: it gets the file as it was, with no backup beside it.
            WriteFile(file, largest);
            if (::unlink(backup.c_str()) != 0 && errno != ENOENT) Fail("unlink the backup");
            const double inflate = RunProcess({InflateNull, form.Path}, 0).Microseconds;
            const double copy = RunProcess({DurableCopy, file}, 0).Microseconds;
            form.Inflate.push_back(inflate);
            form.Copy.push_back(copy);
            form.Floor.push_back(inflate + copy);
            form.Command.push_back(RunProcess({envedit, "--weather", file, form.Path}, 0).Microseconds);
            WriteFile(file, largest);
            form.DryRun.push_back(
                RunProcess({envedit, "--weather", file, form.Path, "--dry-run"}, 0).Microseconds);
            form.Tools.push_back(
                RunProcess({gzipTool, "-dcf", form.Path}, 0).Microseconds +
                RunProcess({ddTool, "if=" + file, "of=" + file + ".COPY", "conv=fsync", "status=none"}, 0)
                    .Microseconds);
        }
    }

    std::printf("%-58s %10s %8s\n", "largest file (255 assignments), cache of 5,000 reports", "median",
                "ratio");
    for (const Form& form : forms) {
        const double floor = Median(form.Floor);
        const auto row = [&](const std::string& what, const std::vector<double>& times) {
            std::printf("%-58s %8.0f us %7.2fx\n", what.c_str(), Median(times), Median(times) / floor);
        };
        std::printf("%s, %ju bytes:\n", form.Name, static_cast<std::uintmax_t>(ReadBytes(form.Path).size()));
        row("  reading it to /dev/null by a minimal program", form.Inflate);
        row("  durable copy of the assignment file by a minimal program", form.Copy);
        row("  the floor: the two, one after the other", form.Floor);
        row("  envedit --weather FILE WEATHER", form.Command);
        row("  envedit --weather FILE WEATHER --dry-run", form.DryRun);
        row("  the floor's work by gzip -dcf and dd conv=fsync", form.Tools);
        std::printf("%-58s %19.2fx\n", "  envedit --weather FILE WEATHER against these tools",
                    Median(form.Command) / Median(form.Tools));
    }
    std::printf("every run of the command, whatever its work (not in the ratios):\n");
    std::printf("%-58s %8.0f us\n", "  envedit --version: a process of ours that does nothing",
                Median(start));
    std::printf("%-58s %8.0f us\n", "  save with a backup by a minimal program (folder fsync)", Median(save));
    std::printf("(%d runs, each program run as a whole process, the forms in turn; target: at most 1.50x)\n",
                runs);

    for (const std::string& name :
         {file, backup, file + ".COPY", plain, gzip, listing, saved, dir + "/SAVED.FAL.OLD"})
        if (::unlink(name.c_str()) != 0 && errno != ENOENT) Fail("unlink " + name);
    if (::rmdir(dir.c_str()) != 0) Fail("rmdir " + dir);
    return 0;
}
