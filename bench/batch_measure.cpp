// The batch commands against the floor of what they must do: each a whole process on the largest file
// (57,340 bytes, 255 assignments), timed from its start to its end against a minimal program that makes a
// durable copy of the same file (read it, write it to a new file, fsync that, rename it over the copy),
// side by side in one run.
//   batch_measure ENVEDIT [RUNS]
// Prints the median of RUNS runs (15 by default) for each and the ratio to the copy. The minimal program
// is durable_copy (durable_copy.c, the C library alone: a C++ program would also pay for loading its
// run-time library, about a third of the copy's time on a small machine); its --save form, the least a
// save with a backup does, is measured beside it.

#include "BenchFiles.h"
#include "ProcessRun.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
// The floor's program, built beside this one.
constexpr const char* DurableCopy = DURABLE_COPY;

// The wall time of one whole run, in microseconds.
double Timed(const std::vector<std::string>& argv, int status, const char* output = "/dev/null",
             const char* folder = nullptr) {
    return RunProcess(argv, status, output, folder).Microseconds;
}

// The document that sets the altimeter of every assignment: the export with one value changed in each.
std::string EveryAltimeterChanged(const std::string& exported) {
    std::string document = exported;
    const std::string key = "\"altimeter_inhg\": ";
    for (std::size_t at = document.find(key); at != std::string::npos; at = document.find(key, at + 1)) {
        const std::size_t value = at + key.size();
        const std::size_t end = document.find_first_of(",\n}", value);
        document.replace(value, end - value, "30.01");
    }
    return document;
}

// What a script that sets every altimeter sends: the altimeters alone, each assignment by its index.
std::string AltimetersOnly(int assignments) {
    nlohmann::json list = nlohmann::json::array();
    for (int index = 0; index < assignments; ++index) {
        nlohmann::json assignment;
        assignment["index"] = index;
        for (const char* phase : {"departure", "enroute", "destination"})
            assignment[phase]["weather"]["altimeter_inhg"] = 29.95;
        list.push_back(std::move(assignment));
    }
    nlohmann::json document;
    document["assignments"] = std::move(list);
    return document.dump();
}

std::string ReadText(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open " + path);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) Fail("read " + path);
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (::close(fd) != 0) Fail("close " + path);
    return text;
}
} // namespace

int main(int argc, char** argv) {
    const auto [envedit, runs] = ReadMeasureArguments("batch_measure", argc, argv);
    const std::string dir = FreshFolder("batch-measure");
    const std::string file = dir + "/LARGEST.FAL", saved = dir + "/SAVED.FAL",
                      exported = dir + "/export.json", changing = dir + "/every-altimeter.json",
                      altimeters = dir + "/altimeters.json", one = dir + "/one.json";
    const std::vector<std::uint8_t> largest = LargestBenchFile().Bytes;
    WriteFile(file, largest);
    WriteFile(saved, largest);
    Timed({envedit, "--export", file}, 0, exported.c_str());
    const std::string changed = EveryAltimeterChanged(ReadText(exported));
    WriteFile(changing, std::vector<std::uint8_t>(changed.begin(), changed.end()));
    const std::string small = AltimetersOnly(255);
    WriteFile(altimeters, std::vector<std::uint8_t>(small.begin(), small.end()));
    // One field of one assignment: what an import costs beyond the save itself.
    const std::string oneChange = R"({"assignments": [{"index": 0, "time": "01:02"}]})";
    WriteFile(one, std::vector<std::uint8_t>(oneChange.begin(), oneChange.end()));

    std::vector<double> copy, save, check, exporting, importSame, importChanging, importAltimeters, importOne;
    for (int run = 0; run < runs; ++run) {
        copy.push_back(Timed({DurableCopy, file}, 0));
        save.push_back(Timed({DurableCopy, "--save", "SAVED.FAL"}, 0, "/dev/null", dir.c_str()));
        check.push_back(Timed({envedit, "--check", file}, 0));
        exporting.push_back(Timed({envedit, "--export", file}, 0));
        importSame.push_back(Timed({envedit, "--import", file, exported}, 0));
        importChanging.push_back(Timed({envedit, "--import", file, changing}, 0));
        WriteFile(file, largest);
        if (::unlink((dir + "/LARGEST.OLD").c_str()) != 0) Fail("unlink the backup");
        importAltimeters.push_back(Timed({envedit, "--import", file, altimeters}, 0));
        WriteFile(file, largest);
        if (::unlink((dir + "/LARGEST.OLD").c_str()) != 0) Fail("unlink the backup");
        importOne.push_back(Timed({envedit, "--import", file, one}, 0));
        // The next run changes the same file again, and finds no backup to delete, as the first did.
        WriteFile(file, largest);
        if (::unlink((dir + "/LARGEST.OLD").c_str()) != 0) Fail("unlink the backup");
    }
    const double floor = Median(copy);
    std::printf("%-64s %10s %8s\n", "largest file, 57,340 bytes, 255 assignments", "median", "ratio");
    const auto row = [&](const char* what, const std::vector<double>& times) {
        std::printf("%-64s %8.0f us %7.2fx\n", what, Median(times), Median(times) / floor);
    };
    row("durable copy by a minimal program (read, write, fsync, rename)", copy);
    row("save with a backup by a minimal program (renames, folder fsync)", save);
    row("envedit --check", check);
    row("envedit --export", exporting);
    row("envedit --import, the export unchanged (nothing saved)", importSame);
    row("envedit --import, the export with every altimeter changed", importChanging);
    row("envedit --import, a document of the altimeters alone", importAltimeters);
    row("envedit --import, one time changed (about the save alone)", importOne);
    std::printf("(%d runs, each program run as a whole process; target: at most 1.50x; documents of %zu,\n"
                " %zu and %zu bytes)\n",
                runs, ReadText(exported).size(), changed.size(), small.size());

    for (const std::string& name : {file, exported, changing, altimeters, one, dir + "/LARGEST.OLD",
                                    file + ".COPY", saved, dir + "/SAVED.FAL.OLD"})
        if (::unlink(name.c_str()) != 0 && errno != ENOENT) Fail("unlink " + name);
    if (::rmdir(dir.c_str()) != 0) Fail("rmdir " + dir);
    return 0;
}
