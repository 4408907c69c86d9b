// Archives of three sizes read as a stream, each in a child process of its own so that its peak resident
// memory is its own: the time and the peak, to see that the time grows with the size and the memory does
// not. Given the program, it also runs the real command, `envedit --weather FILE ARCHIVE`, on the largest
// assignment file with airports among the archive's stations (a fresh copy of it each time: it saves).
//   weather_stream_measure [ENVEDIT] [MEGABYTES...]      (default: 50 100 200)

#include "BenchFiles.h"
#include "ProcessRun.h"
#include "WeatherBenchFiles.h"
#include "weather/ReportChoice.h"
#include "weather/WeatherFiles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Reads the archive and chooses a report for every station asked for; exits 0 when each has one.
int ReadArchive(const std::string& path) {
    const auto stations = BenchAskedStations();
    const WeatherReading reading = ReadWeatherFiles({path}, stations, {});
    for (const std::string& station : stations)
        if (CandidatesFor(reading.Reports, station, {}).InOrder.empty()) return 1;
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    std::string envedit;
    int first = 1;
    if (argc > 1 && std::strtoul(argv[1], nullptr, 10) == 0) {
        char* resolved = ::realpath(argv[1], nullptr);
        if (resolved == nullptr) Fail("realpath " + std::string(argv[1]));
        envedit = resolved;
        std::free(resolved);
        first = 2;
    }
    std::vector<std::size_t> sizes;
    for (int i = first; i < argc; ++i)
        sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {50, 100, 200};
    std::string folder = std::filesystem::temp_directory_path().string() + "/envedit-stream-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) return 2;
    std::vector<std::string> airports;
    for (int n = 0; n < 120; ++n)
        airports.push_back(BenchStation(n * 3));
    const std::vector<std::uint8_t> assignments = LargestBenchFile(airports).Bytes;
    const std::string file = folder + "/LARGEST.FAL";
    std::printf("%-8s %6s %12s %10s %10s %14s\n", "form", "MB", "file bytes", "seconds", "s per MB",
                "peak RSS MB");
    for (const bool gzip : {false, true})
        for (const std::size_t megabytes : sizes) {
            const std::string path = folder + "/archive.csv" + (gzip ? ".gz" : "");
            WriteBenchArchive(path, gzip, megabytes);
            const auto start = std::chrono::steady_clock::now();
            const pid_t child = ::fork();
            if (child < 0) return 2;
            if (child == 0) _exit(ReadArchive(path));
            int status = 0;
            rusage usage{};
            if (::wait4(child, &status, 0, &usage) != child) return 2;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::printf("reading the %zu MB archive failed\n", megabytes);
                return 1;
            }
            std::printf("%-8s %6zu %12ju %10.2f %10.4f %14.1f\n", gzip ? "gzip" : "plain", megabytes,
                        static_cast<std::uintmax_t>(std::filesystem::file_size(path)), seconds,
                        seconds / static_cast<double>(megabytes),
                        static_cast<double>(usage.ru_maxrss) / 1024.0);
            if (!envedit.empty()) {
                WriteFile(file, assignments);
                std::filesystem::remove(folder + "/LARGEST.OLD");
                const ProcessRun run = RunProcess({envedit, "--weather", file, path}, 0);
                const double runSeconds = run.Microseconds / 1e6;
                std::printf("%-8s %6zu %12s %10.2f %10.4f %14.1f\n", "  envedit", megabytes, "(command)",
                            runSeconds, runSeconds / static_cast<double>(megabytes),
                            run.PeakResidentMegabytes);
            }
            std::filesystem::remove(path);
        }
    std::filesystem::remove_all(folder);
    return 0;
}
