// --dry-run of --import and --metar: the file and its folder stay as they were, and the lines it prints are
// the differences between the export before and after the real run, which is then made for comparison.

#include "AssignmentBuilder.h"
#include "batch/EditCodec.h"
#include "batch/Import.h"
#include "program/CommandLine.h"
#include "support/CommandRun.h"
#include "support/PassingFileOps.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {
using Json = nlohmann::json;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "/departure/weather/winds/0/speed_kn" as the messages write it: "departure.weather.winds[0].speed_kn".
std::string DottedPath(const std::string& pointer) {
    std::string path;
    std::istringstream in(pointer.substr(1));
    for (std::string part; std::getline(in, part, '/');) {
        if (!part.empty() && std::all_of(part.begin(), part.end(), ::isdigit))
            path += "[" + part + "]";
        else
            path += (path.empty() ? "" : ".") + part;
    }
    return path;
}

// Every leaf value that differs between two exports of the same assignments, one line each, sorted.
std::vector<std::string> ExportDifferences(const Json& before, const Json& after) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < before.at("assignments").size(); ++i) {
        const Json& was = before["assignments"][i];
        const Json flatWas = was.flatten(), flatNow = after["assignments"][i].flatten();
        for (const auto& [pointer, value] : flatWas.items())
            if (flatNow.at(pointer) != value)
                lines.push_back("assignment " + std::to_string(was.at("index").get<int>()) + " (" +
                                was.at("name").get<std::string>() + "): " + DottedPath(pointer) + " " +
                                value.dump() + " -> " + flatNow.at(pointer).dump());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Three assignments: the third needs repair, the second shares the first's record.
std::vector<std::uint8_t> WriteFile() {
    FileSpec fileSpec;
    RecordSpec repairMe;
    repairMe.RouteDistance = 150;
    fileSpec.Entries = {EntrySpec{"KJFK New York - KBOS Boston", RecordSpec(), std::nullopt},
                        EntrySpec{"SHARED", std::nullopt, std::nullopt},
                        EntrySpec{"REPAIR ME", repairMe, std::nullopt}};
    fileSpec.Entries[1].RecordOffset =
        static_cast<std::uint16_t>(BuildAssignmentFile(fileSpec).RecordOffsets[0]);
    const BuiltFile built = BuildAssignmentFile(fileSpec);
    WriteBytesToFile("TEST.FAL", built.Bytes);
    return built.Bytes;
}

struct DryRunCase {
    const char* Name;
    std::vector<std::string>
        Command; // after "envedit"; a document's (or weather file's) text goes into doc.json
    const char* Document;
    bool Changes; // whether the real run changes a value the export shows
};

const DryRunCase DryRunCases[] = {
    {"altimeter_wind",
     {"--import", "TEST.FAL", "doc.json"},
     R"({"assignments": [{"index": 0, "departure": {"weather": {"altimeter_inhg": 29.95,
         "winds": [{"direction_deg": 220}]}}}]})",
     true},
    {"runway_time",
     {"--import", "TEST.FAL", "doc.json"},
     R"({"assignments": [{"index": 0, "time": "09:05", "destination": {"runway": "33L"},
         "departure": {"runway": "22R"}}]})",
     true},
    {"repair",
     {"--import", "TEST.FAL", "doc.json"},
     R"({"assignments": [{"index": 2, "enroute": {"weather": {"temperature_c": 7,
         "clouds": [{"top_ft": 9000, "bottom_ft": 8000, "density_tenths": 3}]}}}]})",
     true},
    {"unchanged",
     {"--import", "TEST.FAL", "doc.json"},
     R"({"assignments": [{"index": 0, "flight_level": 350}]})",
     false},
    {"refused",
     {"--import", "TEST.FAL", "doc.json"},
     R"({"assignments": [{"index": 0, "flight_level": 70000, "departure": {"weather": {"temperature_c": 9}}}]})",
     false},
    {"metar",
     {"--metar", "TEST.FAL", "0", "--time", "--departure",
      "METAR KJFK 231651Z 22012G20KT 10SM SCT035 BKN050 18/09 A3012", "--destination",
      "KBOS 231654Z 31008KT 10SM FEW250 M02/M09 A3001"},
     nullptr,
     true},
    {"weather",
     {"--weather", "TEST.FAL", "doc.json", "--time", "--runway"},
     "2026/12/24 17:51\nKJFK 241751Z 31012KT 10SM SCT030 03/M04 A3010\n\n"
     "2026/12/24 17:54\nKBOS 241754Z 31015KT 10SM OVC040 M05/M12 A2990\n",
     true},
    {"winds_aloft",
     {"--weather", "TEST.FAL", "doc.json", "--enroute", "JFK"},
     "FBUS31 KWNO 241352\nDATA BASED ON 241200Z\nVALID 241800Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000\n\n"
     "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n"
     "JFK 3222 1518+03 9900+00 1970-30 2430-14 2545-27 282350 781146 790261\n"
     "BOS              2415+05 2520-01 2635-14 2650-26 275541 276452 277260\n",
     true},
    {"weather_no_station",
     {"--weather", "TEST.FAL", "doc.json"},
     "KMIA 241751Z 31012KT 10SM SCT030 23/14 A3010\n",
     false},
    {"metar_wrong_station",
     {"--metar", "TEST.FAL", "0", "--departure", "KLGA 231651Z 22012KT A3012"},
     nullptr,
     false},
};

class DryRun : public ::testing::TestWithParam<DryRunCase> {};

TEST_P(DryRun, PrintsTheExportsDifferencesAndWritesNothing) {
    TempFolder folder;
    const std::vector<std::uint8_t> original = WriteFile();
    if (GetParam().Document) {
        std::ofstream doc("doc.json");
        doc << GetParam().Document;
    }
    // A time in the past, so that any write would show in it.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "TEST.FAL", past, 0), 0);
    const auto folderBefore = FolderContents(folder.Path());
    const Json exportBefore = Json::parse(Envedit({"--export", "TEST.FAL"}).Out);

    std::vector<std::string> dryCommand = GetParam().Command;
    dryCommand.push_back("--dry-run");
    const Output dry = Envedit(dryCommand);
    EXPECT_EQ(FolderContents(folder.Path()), folderBefore);
    struct stat status {};
    ASSERT_EQ(::stat("TEST.FAL", &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, past[1].tv_sec);

    const Output real = Envedit(GetParam().Command);
    EXPECT_EQ(dry.Status, real.Status);
    EXPECT_EQ(dry.Err, real.Err);
    const Json exportAfter = Json::parse(Envedit({"--export", "TEST.FAL"}).Out);

    // The dry run's lines: the changed values, and the real run's lines with its summary saying "would".
    std::vector<std::string> dryLines, changes, realLines = Lines(real.Out);
    for (const std::string& line : Lines(dry.Out))
        (line.rfind("assignment ", 0) == 0 && line.find(" -> ") != std::string::npos ? changes : dryLines)
            .push_back(line);
    const std::vector<std::string> differences = ExportDifferences(exportBefore, exportAfter);
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, differences) << dry.Out;
    if (!realLines.empty()) {
        std::string& summary = realLines.back();
        for (const auto& [from, to] : {std::pair<std::string, std::string>{" changed, ", " would change, "},
                                       {"no assignment changed", "no assignment would change"},
                                       {" saved, previous version in TEST.OLD", " not saved (dry run)"},
                                       {" not saved", " not saved (dry run)"}})
            if (const auto at = summary.find(from);
                at != std::string::npos && summary.find(to) == std::string::npos)
                summary.replace(at, from.size(), to);
    }
    EXPECT_EQ(dryLines, realLines) << dry.Out;
    EXPECT_EQ(!differences.empty(), GetParam().Changes);
}
// Where the save cannot be made (a folder stands under its temporary file's name), the dry run ends as the
// real run does, with its status and its line, and still writes nothing; with nothing to change, both end
// well.
TEST_P(DryRun, EndsAsTheRealRunWhereTheSaveCannotBeMade) {
    TempFolder folder;
    const std::vector<std::uint8_t> original = WriteFile();
    if (GetParam().Document) {
        std::ofstream doc("doc.json");
        doc << GetParam().Document;
    }
    ASSERT_EQ(::mkdir("TEST.NEW", 0755), 0);
    std::vector<std::string> dryCommand = GetParam().Command;
    dryCommand.push_back("--dry-run");
    const Output dry = Envedit(dryCommand);
    EXPECT_EQ(ReadBytesFromFile("TEST.FAL"), original);
    EXPECT_TRUE(std::filesystem::is_empty("TEST.NEW"));
    EXPECT_FALSE(std::filesystem::exists("TEST.OLD"));
    const Output real = Envedit(GetParam().Command);
    EXPECT_EQ(dry.Status, real.Status);
    EXPECT_EQ(dry.Err, real.Err);
    if (GetParam().Changes) {
        EXPECT_EQ(real.Status, 2);
        EXPECT_NE(real.Err.find("envedit: Runtime error 21: delete TEST.NEW: Is a directory\n"),
                  std::string::npos)
            << real.Err;
        EXPECT_EQ(dry.Out.find("would change"), std::string::npos) << dry.Out;
    }
}

// A file system that makes no file in the folder, as for a user who may not write it (root included,
// who may write any folder, so that the test shows the same under every user): the dry run fails as the
// save does.
TEST(DryRunTrouble, AFolderThatCannotBeWrittenFailsTheDryRunAsTheSave) {
    class NoNewFiles final : public PassingFileOps {
    public:
        int Open(const std::string& path, int flags, mode_t mode = 0) override {
            if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
                errno = EACCES;
                return -1;
            }
            return PassingFileOps::Open(path, flags, mode);
        }
    };
    TempFolder folder;
    const std::vector<std::uint8_t> original = WriteFile();
    const Json document = Json::parse(R"({"assignments": [{"index": 0, "time": "01:02"}]})");
    for (const ImportMode mode : {ImportMode::DryRun, ImportMode::Save}) {
        SCOPED_TRACE(mode == ImportMode::DryRun ? "dry run" : "save");
        NoNewFiles files;
        std::ostringstream out, err;
        EXPECT_EQ(RunImport("TEST.FAL", document, out, err, files, nullptr, mode), 2);
        EXPECT_EQ(err.str(), "envedit: Runtime error 13: create TEST.NEW: Permission denied\n");
        EXPECT_EQ(ReadBytesFromFile("TEST.FAL"), original);
        EXPECT_EQ(FolderContents(folder.Path()).size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Batch, DryRun, ::testing::ValuesIn(DryRunCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DryRunOutput, SaysEachChangeByItsPathAsTheExportShowsIt) {
    TempFolder folder;
    WriteFile();
    {
        std::ofstream doc("doc.json");
        doc << R"({"assignments": [{"index": 0, "departure": {"weather": {"altimeter_inhg": 29.95}}}]})";
    }
    const Output dry = Envedit({"--import", "TEST.FAL", "doc.json", "--dry-run"});
    ASSERT_EQ(dry.Status, 0) << dry.Err;
    // The shared record shows the change under both of its names.
    EXPECT_EQ(dry.Out,
              "assignment 0 (KJFK New York - KBOS Boston): departure.weather.altimeter_inhg 29.92 -> "
              "29.95\n"
              "assignment 1 (SHARED): departure.weather.altimeter_inhg 29.92 -> 29.95\n"
              "1 assignment would change, 0 repaired; TEST.FAL not saved (dry run)\n");
}
} // namespace
