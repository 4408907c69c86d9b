// --weather end to end: weather files of every form made here, a file of assignments made by the builder,
// the report each airport gets, the bytes that reach the disk; every refusal leaves the folder as it was.

#include "AssignmentBuilder.h"
#include "assignment/FileImage.h"
#include "assignment/RecordLayout.h"
#include "batch/EditCodec.h"
#include "batch/MetarCommand.h"
#include "batch/WeatherCommand.h"
#include "program/CommandLine.h"
#include "support/CaseName.h"
#include "support/CommandRun.h"
#include "support/ScreenWinds.h"
#include "support/TempFolder.h"
#include "weather/WeatherTestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <ext/stdio_sync_filebuf.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {
// A record that differs from the builder's defaults in its two airports alone, so the runways and
// weather are alike in each record made here and a test can tell screens apart by airport.
RecordSpec Record(const std::string& from, const std::string& to) {
    RecordSpec record;
    record.DepartureId = from;
    record.DestinationId = to;
    return record;
}

// 0 KJFK to KBOS, 1 KBOS to KMIA, 2 KORD to KJFK: KJFK and KBOS serve two assignments each.
std::vector<std::uint8_t> WriteFile() {
    // The place in Entries is the index that --assignment, the listing and the exported document
    // use, so moving an entry changes the expected numbers in the tests below.
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"KJFK New York - KBOS Boston", Record("KJFK", "KBOS"), std::nullopt},
                        EntrySpec{"KBOS Boston - KMIA Miami", Record("KBOS", "KMIA"), std::nullopt},
                        EntrySpec{"KORD Chicago - KJFK New York", Record("KORD", "KJFK"), std::nullopt}};
    // The bytes are returned as well as written, so a test can keep the state before the run and
    // compare it with what is on the disk later.
    const BuiltFile built = BuildAssignmentFile(fileSpec);
    WriteBytesToFile("TEST.FAL", built.Bytes);
    return built.Bytes;
}

// Finds the parts of one assignment's record from the bytes of a file. The bytes are copied into a
// full image padded with 0xFF, the record's offset is read from the entry's place in the
// directory, and LocateRecord works out the rest. A record it refuses throws, which fails the
// calling test instead of letting it read at wrong positions.
RecordLayout LayoutOf(const std::vector<std::uint8_t>& bytes, std::int32_t entry) {
    auto image = std::make_unique<FileImageBytes>();
    image->fill(0xFF);
    std::copy(bytes.begin(), bytes.end(), image->begin());
    const auto layout = LocateRecord(*image, ReadWord(*image, DirectoryEntryPos(entry) + EntryRecordOffset));
    if (!layout) throw std::logic_error("the fixture record does not locate");
    return *layout;
}

// Reads two bytes as a word with the low byte first; the shift binds tighter than the |. The bytes
// 44 43 hex give 4344 hex, or 17220, the altimeter word checked below. at() throws when either
// byte lies beyond the file's end.
std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::int32_t position) {
    return static_cast<std::uint16_t>(bytes.at(static_cast<std::size_t>(position)) |
                                      bytes.at(static_cast<std::size_t>(position) + 1) << 8);
}

// Plain search for a fragment, with case and blanks significant. An empty part counts as found in
// any text, so a check made with one cannot fail.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Two reports of KJFK, the later one (17:51, SCT030, A3010) the one to take, and one of KBOS.
const std::string Early = "KJFK 241651Z 22012KT 10SM FEW020 18/09 A3012";
// Its numbers come back in the checks: wind 240 at 10, 17 degrees, 30.10 inches, clouds at 3,000
// ft. Early differs in each of these, so taking the wrong report shows in the document as well as
// in the listing.
const std::string Late = "KJFK 241751Z 24010KT 10SM SCT030 17/08 A3010";
// M05 is 5 degrees below zero, which the file cannot hold, so this report also exercises the note
// about a temperature stored as 0. Its wind from 310 matters to the runway checks.
const std::string Boston = "KBOS 241754Z 31015KT 10SM BKN040 M05/M12 A2990";
// Fourteen columns, of which sky_cover and cloud_base_ft_agl appear four times. A data row has to
// fill all fourteen, hence the six commas that close the rows below after their single cloud
// layer.
const std::string CacheHeader = "raw_text,station_id,observation_time,latitude,longitude,temp_c,sky_cover,"
                                "cloud_base_ft_agl,sky_cover,cloud_base_ft_agl,sky_cover,cloud_base_ft_agl,"
                                "sky_cover,cloud_base_ft_agl";

// One weather file in one encoding, with the start of the listing line expected for each airport.
// The expected text holds the report's time as the form gives it, with a full date or only day and
// hour, and the file name and line.
struct FormCase {
    const char* Name;
    std::string Text;
    Encoding How;
    // Where each used report stands, as the listing gives it.
    std::string JfkLine, BostonLine;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// FormCase. The encoding is part of the text because the same Name occurs three times, once for
// each encoding.
void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.Name << (c.How == Encoding::Plain ? " plain" : c.How == Encoding::Gzip ? " gzip" : " crlf");
}

std::vector<FormCase> FormCases() {
    const std::vector<std::tuple<const char*, std::string, std::string, std::string>> forms{
        {"dates",
         "2026/12/24 16:51\n" + Early + "\n\n2026/12/24 17:51\n" + Late + "\n\n2026/12/24 17:54\n" + Boston +
             "\n",
         "KJFK 2026-12-24 17:51 wx:5", "KBOS 2026-12-24 17:54 wx:8"},
        {"lines", "METAR " + Late + "=\nSPECI " + Early + "=\n\n" + Boston + "\n", "KJFK 241751Z wx:1",
         "KBOS 241754Z wx:4"},
        {"cache",
         "No errors\nNo warnings\n4 ms\ndata source=metars\n3 results\n" + CacheHeader + "\n\"METAR " + Late +
             "\",KJFK,2026-12-24T17:51:00.000Z,40.6,-73.7,17,SCT,3000,,,,,,\n" + Early +
             ",KJFK,2026-12-24T16:51:00Z,40.6,-73.7,18,FEW,2000,,,,,,\n" + Boston +
             ",KBOS,2026-12-24T17:54:00Z,42.3,-71.0,-5,BKN,4000,,,,,,\n",
         "KJFK 2026-12-24 17:51 wx:7", "KBOS 2026-12-24 17:54 wx:9"},
        {"archive",
         "station,valid,tmpf,metar\nJFK,2026-12-24 16:51,64.0," + Early + "\nJFK,2026-12-24 17:51,63.0," +
             Late + "\nBOS,2026-12-24 17:54,23.0," + Boston + "\n",
         "KJFK 2026-12-24 17:51 wx:3", "KBOS 2026-12-24 17:54 wx:4"},
    };
    // Four forms in three encodings make twelve cases. The expected lines are shared between the
    // encodings, so neither compression nor CR LF ends may shift the line numbers in the listing.
    std::vector<FormCase> cases;
    for (const auto& [name, text, jfk, boston] : forms)
        for (const Encoding how : {Encoding::Plain, Encoding::Gzip, Encoding::CrLf})
            cases.push_back({name, text, how, jfk, boston});
    return cases;
}

class WeatherForms : public ::testing::TestWithParam<FormCase> {};

// Each form, plain, compressed or with CR LF ends, gives every airport its station's latest report.
TEST_P(WeatherForms, GiveEachAirportItsLatestReport) {
    const FormCase& c = GetParam();
    // The folder has to exist before WriteFile runs, because the files are written and read by
    // relative names that are meant to land in it.
    TempFolder folder;
    // The lambda runs at once, so the snapshot can be const and still be taken after both files
    // are written. Taken any earlier, it would lack them and the comparison after the run would
    // fail.
    const std::map<std::string, std::vector<std::uint8_t>> before = [&] {
        WriteFile();
        WriteBytes("wx", Encoded(c.Text, c.How));
        return FolderContents(folder.Path());
    }();
    // With --print the document goes to standard output and the listing to standard error, where
    // each line starts with "envedit: ". Without it the listing goes to standard output and lacks
    // that prefix, as the whole-file test shows.
    const Output output = Envedit({"--weather", "TEST.FAL", "wx", "--print"});
    ASSERT_EQ(output.Status, 0) << output.Err;
    EXPECT_EQ(FolderContents(folder.Path()), before);
    // Each expected line ends in its line break, so "assignments 0, 1" cannot be satisfied by the
    // beginning of a longer list.
    for (const std::string& line : {"envedit: " + c.JfkLine + ": assignments 0, 2\n",
                                    "envedit: " + c.BostonLine + ": assignments 0, 1\n",
                                    std::string("envedit: no report for KMIA: assignment 1\n"),
                                    std::string("envedit: no report for KORD: assignment 2\n")})
        EXPECT_TRUE(Has(output.Err, line)) << line << " in\n" << output.Err;
    // parse throws on anything besides one JSON value, so this also checks that no listing line
    // strays into the document's stream.
    const nlohmann::json document = nlohmann::json::parse(output.Out);
    const nlohmann::json& list = document.at("assignments");
    // All three assignments appear because each has at least one airport with a report: both
    // airports of 0, the departure of 1 and the destination of 2.
    ASSERT_EQ(list.size(), 3u) << document.dump(1);
    // The whole weather object expected from the later report. SCT030 is 3,000 ft above the
    // ground; the field's 13 ft are added, giving a bottom of 3013, and the top lies 1,000 ft
    // higher. The second cloud layer is given with density 0 so that importing the document clears
    // it.
    const nlohmann::json jfk = nlohmann::json::parse(
        R"({"altimeter_inhg": 30.10, "temperature_c": 17, "winds": [{"direction_deg": 240,
        "speed_kn": 10}], "clouds": [{"bottom_ft": 3013, "top_ft": 4013, "density_tenths": 4},
        {"density_tenths": 0}]})");
    EXPECT_EQ(list[0].at("departure").at("weather"), jfk);
    EXPECT_EQ(list[2].at("destination").at("weather").at("altimeter_inhg"), 30.10);
    // KORD and KMIA have no report, so their screens are left out of the document altogether. An
    // empty member in their place would fail here.
    EXPECT_FALSE(list[2].contains("departure"));
    EXPECT_FALSE(list[1].contains("destination"));
    // Below 0 °C, as --metar stores it.
    EXPECT_EQ(list[1].at("departure").at("weather").at("temperature_c"), 0);
    // The stored value alone hides that the report said -5, so the run has to say so on standard
    // error.
    EXPECT_TRUE(Has(output.Err, "KBOS: temperature -5 °C stored as 0 °C, the lowest the file holds\n"))
        << output.Err;
}

INSTANTIATE_TEST_SUITE_P(WeatherCommand, WeatherForms, ::testing::ValuesIn(FormCases()), CaseName());

struct ChoiceCase {
    const char* Name;
    std::vector<std::string> Files; // wx0, wx1, ... in this order
    std::vector<std::string> Options;
    int Status;
    std::string Listed; // the line of KJFK, or its absence
    std::string Note = "";
    std::string Absent = ""; // a part of standard error that must not be there
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.Name;
}

// The same weather for each report in the choice cases, put after a station and time. With equal
// contents, the listing's time, file and line are what tell which report was taken.
const std::string Body = " 24010KT 10SM SCT030 17/08 A3010";

// --weather --print for assignment 0 of TEST.FAL with these weather files, written as wx0, wx1, ... and
// given in that order, and these options.
Output PrintForFirst(const std::vector<std::string>& files, const std::vector<std::string>& options) {
    // The caller must have made a TempFolder and written TEST.FAL before this. The names wx0, wx1
    // and so on follow the order of files, and the expected listings of the choice cases depend on
    // that numbering.
    std::vector<std::string> words{"--weather", "TEST.FAL"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = "wx" + std::to_string(i);
        WriteBytes(name, files[i]);
        words.push_back(name);
    }
    // --print keeps TEST.FAL as it is and puts the listing on standard error, where both
    // parameterized tests look for their notes. The case's own options come last.
    words.insert(words.end(), {"--assignment", "0", "--print"});
    words.insert(words.end(), options.begin(), options.end());
    return Envedit(words);
}

class WeatherChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(WeatherChoice, TakesTheReportByTheRule) {
    const ChoiceCase& c = GetParam();
    TempFolder folder;
    WriteFile();
    const Output output = PrintForFirst(c.Files, c.Options);
    EXPECT_EQ(output.Status, c.Status) << output.Err;
    EXPECT_TRUE(Has(output.Err, "envedit: " + c.Listed + "\n")) << c.Listed << " in\n" << output.Err;
    EXPECT_TRUE(Has(output.Err, c.Note)) << c.Note << " in\n" << output.Err;
    if (!c.Absent.empty()) {
        EXPECT_FALSE(Has(output.Err, c.Absent)) << output.Err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    WeatherCommand, WeatherChoice,
    ::testing::Values(
        ChoiceCase{"latest over file order",
                   {"KJFK 241751Z" + Body + "\n", "KJFK 241651Z" + Body + "\n"},
                   {},
                   0,
                   "KJFK 241751Z wx0:1: assignment 0"},
        ChoiceCase{"equal times later file",
                   {"KJFK 241751Z" + Body + "\n", "KJFK 241751Z COR" + Body + "\n"},
                   {},
                   0,
                   "KJFK 241751Z wx1:1: assignment 0"},
        ChoiceCase{"equal times later line",
                   {"KJFK 241751Z" + Body + "\nKJFK 241751Z" + Body + "\nKJFK 241651Z" + Body + "\n"},
                   {},
                   0,
                   "KJFK 241751Z wx0:2: assignment 0"},
        ChoiceCase{"month turned",
                   {"KJFK 010050Z" + Body + "\n", "KJFK 302350Z" + Body + "\n"},
                   {},
                   0,
                   "KJFK 010050Z wx0:1: assignment 0"},
        // In one file, days that far apart may be stale reports as well as a month turn: the file's order
        // decides, and says so.
        ChoiceCase{
            "days far apart in one file",
            {"KJFK 020050Z" + Body + "\nKJFK 292350Z" + Body + "\n"},
            {},
            0,
            "KJFK 292350Z wx0:2: assignment 0",
            "wx0:2: the reports of KJFK without a date go from day 2 to day 29: a month turn cannot be "
            "told from stale reports, so the later in the file is taken as the newer\n"},
        ChoiceCase{"at within default",
                   {"2026/12/24 14:51\nKJFK 241451Z" + Body + "\n2026/12/24 16:51\nKJFK 241651Z" + Body +
                    "\n2026/12/24 17:51\nKJFK 241751Z" + Body + "\n"},
                   {"--at", "2026-12-24T17:40"},
                   0,
                   "KJFK 2026-12-24 16:51 wx0:4: assignment 0"},
        ChoiceCase{
            "at within too short",
            {"2026/12/24 16:51\nKJFK 241651Z" + Body + "\n2026/12/24 17:51\nKJFK 241751Z" + Body + "\n"},
            {"--at", "2026-12-24T17:40", "--within", "0.5"},
            1,
            "no report for KJFK: assignment 0",
            "envedit: nothing in the weather files applies to any chosen screen; nothing written\n"},
        ChoiceCase{
            "at now",
            {"2026/12/24 16:51\nKJFK 241651Z" + Body + "\n2026/12/24 17:51\nKJFK 241751Z" + Body + "\n"},
            {"--at", "now"},
            0,
            "KJFK 2026-12-24 17:51 wx0:4: assignment 0"},
        ChoiceCase{
            "at now less minutes",
            {"2026/12/24 16:51\nKJFK 241651Z" + Body + "\n2026/12/24 17:51\nKJFK 241751Z" + Body + "\n"},
            {"--at", "now-20m", "--within", "1"},
            0,
            "KJFK 2026-12-24 16:51 wx0:2: assignment 0"},
        ChoiceCase{
            "at now less hours over midnight",
            {"2026/12/23 23:51\nKJFK 232351Z" + Body + "\n2026/12/24 17:51\nKJFK 241751Z" + Body + "\n"},
            {"--at", "now-18h"},
            0,
            "KJFK 2026-12-23 23:51 wx0:2: assignment 0"},
        ChoiceCase{
            "at now plus",
            {"2026/12/24 18:20\nKJFK 241820Z" + Body + "\n2026/12/24 18:40\nKJFK 241840Z" + Body + "\n"},
            {"--at", "now+30m"},
            0,
            "KJFK 2026-12-24 18:20 wx0:2: assignment 0"},
        // Nothing in the window: the nearest report outside it, before or after, is named.
        ChoiceCase{
            "nearest after",
            {"2026/12/24 14:51\nKJFK 241451Z" + Body + "\n2026/12/24 16:51\nKJFK 241651Z" + Body + "\n"},
            {"--at", "2026-12-24T16:30", "--within", "1"},
            1,
            "no report for KJFK: assignment 0",
            "envedit: KJFK: no report at 2026-12-24 16:30 or in the 1 hour before; its nearest in "
            "the files is of 2026-12-24 16:51\n"},
        ChoiceCase{
            "nearest before",
            {"2026/12/24 18:51\nKJFK 241851Z" + Body + "\n", "2026/12/24 16:51\nKJFK 241651Z" + Body + "\n"},
            {"--at", "2026-12-24T17:40", "--within", "0.5"},
            1,
            "no report for KJFK: assignment 0",
            "envedit: KJFK: no report at 2026-12-24 17:40 or in the 30 minutes before; its nearest in "
            "the files is of 2026-12-24 16:51\n"},
        // A report in the window that cannot be read is said instead.
        ChoiceCase{"unreadable in the window",
                   {"2026/12/24 17:30\nKJFK 241730Z 24010KT BNK070 A3010\n2026/12/24 12:00\nKJFK 241200Z" +
                    Body + "\n"},
                   {"--at", "2026-12-24T17:40"},
                   1,
                   "no report for KJFK: assignment 0",
                   "envedit: wx0:2: not a METAR report",
                   "its nearest in the files"},
        ChoiceCase{"at undated said",
                   {"KJFK 241651Z" + Body + "\n", "2026/12/24 15:51\nKJFK 241551Z" + Body + "\n"},
                   {"--at", "2026-12-24T17:00"},
                   0,
                   "KJFK 2026-12-24 15:51 wx1:2: assignment 0",
                   "envedit: 1 report of the chosen airports without a full date cannot be matched to --at: "
                   "not used\n"},
        ChoiceCase{"tokens not read said",
                   {"KJFK 241651Z 24010KT 10SM INFO U RWY32 SCT030 17/08 A3010\n"},
                   {},
                   0,
                   "KJFK 241651Z wx0:1: assignment 0",
                   "envedit: wx0:1: KJFK: not read: INFO U RWY32\n"},
        ChoiceCase{"broken report passed over",
                   {"KJFK 241651Z" + Body + "\nKJFK 241751Z 24010KT BNK070 A3010\n"},
                   {},
                   0,
                   "KJFK 241651Z wx0:1: assignment 0",
                   "envedit: wx0:2: not a METAR report: \"BNK070\""}),
    CaseName());

// The whole file at once, with --time and --runway: every byte that changes is one the reports set, an
// airport without a report keeps its screen, and what is saved is what importing the printed document saves.
TEST(WeatherCommand, AWholeFileIsUpdatedAndAnAirportWithoutAReportKeepsItsScreen) {
    const std::string cycle = "2026/12/24 17:51\n" + Late + "\n\n2026/12/24 17:54\n" + Boston +
                              "\n\n2026/12/24 17:56\nKORD 241756Z VRB03KT 10SM CLR 02/M04 A2988\n";
    std::vector<std::uint8_t> direct, piped, original;
    std::string out;
    {
        TempFolder folder;
        original = WriteFile();
        WriteBytes("17Z.TXT", cycle);
        const Output output = Envedit({"--weather", "TEST.FAL", "17Z.TXT", "--time", "--runway"});
        ASSERT_EQ(output.Status, 0) << output.Err;
        EXPECT_EQ(output.Out,
                  "KJFK 2026-12-24 17:51 17Z.TXT:2: assignments 0, 2\n"
                  "KBOS 2026-12-24 17:54 17Z.TXT:5: assignments 0, 1\n"
                  "KORD 2026-12-24 17:56 17Z.TXT:8: assignment 2\n"
                  "no report for KMIA: assignment 1\n"
                  "3 assignments changed, 0 repaired; TEST.FAL saved, previous version in TEST.OLD\n");
        EXPECT_EQ(ReadBytesFromFile("TEST.OLD"), original);
        direct = ReadBytesFromFile("TEST.FAL");
        // The runways that face the winds: KJFK's from 240 turns 04L to 22R on a departure and, on an
        // arrival, 04R to 15R, the first of 15R and 33L that lie alike to it; KBOS's from 310 keeps its
        // arrival runway 33L and, on assignment 1's departure, 04L (04L and 22R lie alike to it); KORD's
        // variable wind keeps its runway.
        const Output exported = Envedit({"--export", "TEST.FAL"});
        ASSERT_EQ(exported.Status, 0) << exported.Err;
        const nlohmann::json list = nlohmann::json::parse(exported.Out).at("assignments");
        const std::vector<std::tuple<int, const char*, const char*>> runways{
            {0, "departure", "22R"},   {0, "destination", "33L"}, {1, "departure", "04L"},
            {1, "destination", "04R"}, {2, "departure", "04L"},   {2, "destination", "15R"}};
        for (const auto& [index, member, runway] : runways)
            EXPECT_EQ(list.at(index).at(member).at("runway"), runway) << index << " " << member;
    }
    {
        TempFolder folder;
        WriteFile();
        WriteBytes("17Z.TXT", cycle);
        const Output printed = Envedit({"--weather", "TEST.FAL", "17Z.TXT", "--time", "--runway", "--print"});
        ASSERT_EQ(printed.Status, 0) << printed.Err;
        ASSERT_EQ(ReadBytesFromFile("TEST.FAL"), original);
        const Output imported = Envedit({"--import", "TEST.FAL", "-"}, printed.Out);
        ASSERT_EQ(imported.Status, 0) << imported.Err;
        piped = ReadBytesFromFile("TEST.FAL");
    }
    EXPECT_EQ(direct, piped);
    ASSERT_EQ(direct.size(), original.size());

    // Assignment 1's destination, KMIA, and every en-route screen stay whole.
    const RecordLayout second = LayoutOf(original, 1);
    for (const ScreenKind kind : {ScreenKind::EnRoute, ScreenKind::Destination}) {
        const std::int32_t block = EnvironmentBlockPos(second.EnvironmentArea, kind);
        for (std::int32_t i = block; i < block + EnvironmentBlockSize; ++i)
            ASSERT_EQ(direct.at(static_cast<std::size_t>(i)), original.at(static_cast<std::size_t>(i))) << i;
    }
    // KJFK's report on assignment 0's departure and assignment 2's destination; the time and date from
    // each departure report.
    for (const auto& [entry, kind] :
         {std::pair{0, ScreenKind::Departure}, std::pair{2, ScreenKind::Destination}}) {
        const RecordLayout layout = LayoutOf(original, entry);
        const std::int32_t block = EnvironmentBlockPos(layout.EnvironmentArea, kind);
        EXPECT_EQ(WordAt(direct, block + AltimeterOffset), 15744 + 18 * 82) << entry; // 30.10 inHg
        EXPECT_EQ(direct.at(static_cast<std::size_t>(block + TemperatureOffset)), 17) << entry;
        EXPECT_EQ(direct.at(static_cast<std::size_t>(block + WindLayerOffset(0) + SpeedOffset)), 10) << entry;
    }
    const RecordLayout first = LayoutOf(original, 0), third = LayoutOf(original, 2);
    EXPECT_EQ(direct.at(static_cast<std::size_t>(EnvTimePos(first.EnvironmentArea))), 17);
    EXPECT_EQ(direct.at(static_cast<std::size_t>(EnvTimePos(first.EnvironmentArea) + 1)), 51);
    EXPECT_EQ(direct.at(static_cast<std::size_t>(EnvTimePos(third.EnvironmentArea) + 1)), 56);
    EXPECT_EQ(direct.at(static_cast<std::size_t>(EnvDatePos(third.EnvironmentArea))), 12);
    EXPECT_EQ(direct.at(static_cast<std::size_t>(EnvDatePos(third.EnvironmentArea) + 1)), 24);
}

// --runway on a screen as the export shows it: the runway that faces most into the new wind.
struct RunwayCase {
    // Present is the runway in use, empty for none, and Wind is the wind group put into the
    // report. Chosen is set only when the document must name a runway; a runway that stays is left
    // out, so "no change" is expected as an absent member.
    const char* Name;
    std::vector<std::string> Runways;
    std::string Present;
    std::string Wind;
    std::optional<std::string> Chosen; // none: the runway is not given
};

void PrintTo(const RunwayCase& c, std::ostream* out) {
    *out << c.Name;
}

class WeatherRunway : public ::testing::TestWithParam<RunwayCase> {};

TEST_P(WeatherRunway, FacesIntoTheWind) {
    const RunwayCase& c = GetParam();
    ShownAirport screen{"KJFK", 13, std::nullopt, c.Runways};
    if (!c.Present.empty()) screen.Runway = c.Present;
    ShownAirport other = screen;
    other.Airport = "KBOS";
    WeatherReading reading;
    reading.Reports.push_back(DatedReport{"KJFK", "KJFK 241751Z " + c.Wind + " 17/08 A3010", std::nullopt,
                                          DayTime{24, 17, 51}, "wx", 0, 1});
    WeatherOptions options;
    options.Runway = true;
    ScreenWeather departureWeather, destinationWeather;
    departureWeather.ElevationFt = destinationWeather.ElevationFt = 13;
    destinationWeather.Kind = ScreenKind::Destination;
    const std::vector<ChosenAssignment> chosen{
        {5, "KBOS", "KJFK", departureWeather, destinationWeather, {}, other, screen}};
    const nlohmann::ordered_json written =
        EditsAsJson(BuildWeatherEdits("TEST.FAL", chosen, reading, options).Edits);
    ASSERT_EQ(written.at("assignments").size(), 1u);
    const auto& destination = written.at("assignments")[0].at("destination");
    if (c.Chosen)
        EXPECT_EQ(destination.at("runway"), *c.Chosen);
    else
        EXPECT_FALSE(destination.contains("runway")) << destination.dump();
}

// Wind 200 on 22R is 20 degrees off against 160 for 04L, so the present runway stays and none is
// given. Wind 360 lies 90 degrees from both 09 and 27: 27 stays if in use, but from 18 the first
// in the list, 09, is taken. One knot is enough to choose; calm and variable winds choose nothing.
// H1 has no direction and cannot be chosen, and a name that occurs twice, such as 22, is not
// given.
INSTANTIATE_TEST_SUITE_P(
    WeatherCommand, WeatherRunway,
    ::testing::Values(RunwayCase{"headwind", {"04L", "22R", "13"}, "04L", "22012KT", "22R"},
                      RunwayCase{"one knot", {"04L", "22R"}, "04L", "22001KT", "22R"},
                      RunwayCase{"present fits best", {"04L", "22R"}, "22R", "20015KT", std::nullopt},
                      RunwayCase{"tie keeps present", {"09", "27"}, "27", "36010KT", std::nullopt},
                      RunwayCase{"tie first of best", {"18", "09", "27"}, "18", "36010KT", "09"},
                      RunwayCase{"no runway in use", {"18", "36"}, "", "01010KT", "36"},
                      RunwayCase{"calm", {"04L", "22R"}, "04L", "00000KT", std::nullopt},
                      RunwayCase{"variable", {"04L", "22R"}, "04L", "VRB05KT", std::nullopt},
                      RunwayCase{"H1 never", {"H1", "04"}, "H1", "04010KT", "04"},
                      RunwayCase{"H1 alone", {"H1"}, "H1", "04010KT", std::nullopt},
                      RunwayCase{"name twice", {"04", "22", "22"}, "04", "22010KT", std::nullopt}),
    CaseName());

// --runway with --metar: the departure's SelectedRunway byte names the runway that faces the wind.
TEST(WeatherCommand, MetarTakesRunwayToo) {
    TempFolder folder;
    const std::vector<std::uint8_t> original = WriteFile();
    // Here the report is a word of the command line, not a file, and the assignment's index
    // follows the file. Without --print the change is saved, so the result is read back through
    // --export.
    const Output output = Envedit({"--metar", "TEST.FAL", "0", "--runway", "--departure", Late});
    ASSERT_EQ(output.Status, 0) << output.Err;
    const Output exported = Envedit({"--export", "TEST.FAL", "0"});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    // The builder's KJFK has 04L and 22R, 04L in use; a wind from 240 faces 22R.
    EXPECT_EQ(nlohmann::json::parse(exported.Out).at("assignments")[0].at("departure").at("runway"), "22R");
}

// A report used more than a day older than the newest report read, or than now, is said with its age;
// with --at the time is the user's choice and no age is said.
TEST(WeatherCommand, AnOldReportIsSaidWithItsAge) {
    const std::string boston = "2026/12/24 17:54\n" + Boston + "\n";
    const struct {
        const char* What;
        std::vector<std::string> Files;
        std::vector<std::string> Options;
        std::string Age; // the one line that says an age, or none
    } cases[] = {
        {"fresh", {"2026/12/24 17:51\n" + Late + "\n", boston}, {}, ""},
        {"just a day", {"2026/12/23 18:00\n" + Late + "\n"}, {}, ""},
        {"days before now",
         {"2026/12/21 17:51\n" + Late + "\n"},
         {},
         "wx0:2: KJFK report 3 days older than now"},
        {"hours before the newest",
         {"2026/12/23 10:00\n" + Late + "\n", boston},
         {},
         "wx0:2: KJFK report 31 hours older than the newest report in the files, 32 hours older than now"},
        {"day-time group alone",
         {"KJFK 211751Z" + Body + "\n"},
         {},
         "wx0:1: KJFK report 3 days older than now"},
        {"at", {"2026/12/21 17:51\n" + Late + "\n"}, {"--at", "2026-12-21T18:00"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder folder;
        WriteFile();
        const Output output = PrintForFirst(c.Files, c.Options);
        ASSERT_EQ(output.Status, 0) << output.Err;
        std::string ages;
        std::istringstream lines(output.Err);
        for (std::string line; std::getline(lines, line);)
            if (Has(line, " older than ")) ages += line.substr(std::string("envedit: ").size());
        EXPECT_EQ(ages, c.Age) << output.Err;
    }
}

// The ignored groups of a report stand on one line, a remark; --quiet leaves out the remarks and keeps
// every other note, in its order.
TEST(WeatherCommand, QuietKeepsTheNotesOfWhatWasStoredOtherwiseOrPassedOver) {
    TempFolder folder;
    WriteFile();
    const std::vector<std::string> files{
        "HELLO WORLD\nKJFK 241751Z 24010G20KT 10SM SCT030 M03/M08 A3010 RMK AO2\n"
        "KBOS 241754Z 31015KT 10SM BKN040 05/M12 A2990\n"};
    const Output told = PrintForFirst(files, {"--time", "--runway"});
    ASSERT_EQ(told.Status, 0) << told.Err;
    const std::string ignored =
        "envedit: wx0:2: KJFK: ignored gusts 24010G20KT, visibility 10SM, dew point M08, remarks RMK AO2\n";
    const std::string boston = "envedit: wx0:3: KBOS: ignored visibility 10SM, dew point M12\n";
    const std::string time = "envedit: wx0:2: --time: the report gives no month; the time of day is set, the "
                             "date stays\n";
    const std::string passed = "envedit: wx0:1: no report, passed over: HELLO WORLD\n";
    const std::string stored =
        "envedit: wx0:2: KJFK: temperature -3 °C stored as 0 °C, the lowest the file holds\n";
    const std::string trueWind =
        "envedit: --runway: no station table among the files; the runways are chosen by the true wind\n";
    for (const std::string& line : {ignored, boston, time, passed, stored, trueWind})
        EXPECT_TRUE(Has(told.Err, line)) << line << " in\n" << told.Err;
    std::string quietErr = told.Err;
    for (const std::string& remark : {ignored, boston, time, trueWind})
        quietErr.erase(quietErr.find(remark), remark.size());
    for (const char* quiet : {"-q", "--quiet"}) {
        SCOPED_TRACE(quiet);
        const Output output = PrintForFirst(files, {"--time", "--runway", quiet});
        EXPECT_EQ(output.Status, 0);
        EXPECT_EQ(output.Err, quietErr);
        EXPECT_EQ(output.Out, told.Out);
    }
}

TEST(WeatherCommand, RefusalsWriteNothing) {
    struct Case {
        const char* What;
        std::vector<std::string> Words;
        std::string Weather;
        int Status;
        const char* Err;
    };
    const Case cases[] = {
        {"no report at all",
         {},
         "KLAX 241751Z" + Body + "\n",
         1,
         "nothing in the weather files applies to any chosen screen; nothing written"},
        {"no known form", {}, "hello\nworld\n", 2, "envedit: wx: in no known form of weather file"},
        {"missing file", {"--weather", "TEST.FAL", "nowhere"}, "", 2, "nowhere"},
        {"no such assignment",
         {"--assignment", "9"},
         Late + "\n",
         2,
         "no offered assignment has the index 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder folder;
        WriteFile();
        WriteBytes("wx", c.Weather);
        const auto before = FolderContents(folder.Path());
        std::vector<std::string> words = c.Words;
        if (words.empty() || words[0] != "--weather")
            words.insert(words.begin(), {"--weather", "TEST.FAL", "wx"});
        const Output output = Envedit(words);
        EXPECT_EQ(output.Status, c.Status) << output.Err;
        EXPECT_TRUE(Has(output.Err, c.Err)) << output.Err;
        EXPECT_EQ(FolderContents(folder.Path()), before);
    }
}

// A report's value beyond what its field holds (a hurricane's pressure, a wind beyond 255 kn) is stored as
// the nearest the field holds and said so: the batch keeps the report's other values and every other
// screen. A report without a sky group leaves the clouds as they are, and says that too.
TEST(WeatherCommand, AValueBeyondItsFieldIsStoredAsItsEnd) {
    TempFolder folder;
    WriteFile();
    WriteBytes("wx", "KJFK 241751Z 240300KT 17/08 Q0900\nKBOS 241754Z 36010KT 10SM FEW030 05/M01 A3610\n");
    const Output output = Envedit({"--weather", "TEST.FAL", "wx", "--assignment", "0"});
    ASSERT_EQ(output.Status, 0) << output.Err;
    for (const char* note :
         {"envedit: assignment 0 departure: altimeter 26.58 inHg stored as 28.00, the lowest the file "
          "holds\n",
          "envedit: assignment 0 departure: wind speed 300 kn stored as 255 kn, the highest the file holds\n",
          "envedit: assignment 0 departure: no sky group: the sky is unknown, the clouds stay as they are\n",
          // Above 33.91 the screens would show a setting otherwise: the highest they show as it is.
          "envedit: assignment 0 destination: altimeter 36.10 inHg stored as 33.91, the highest the file "
          "holds\n"})
        EXPECT_TRUE(Has(output.Err, note)) << note << " in\n" << output.Err;
    const Output exported = Envedit({"--export", "TEST.FAL", "0"});
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const nlohmann::json document = nlohmann::json::parse(exported.Out);
    const nlohmann::json& assignment = document.at("assignments").at(0);
    EXPECT_EQ(assignment.at("departure").at("weather").at("altimeter_inhg"), 28.0);
    EXPECT_EQ(assignment.at("departure").at("weather").at("winds").at(0).at("speed_kn"), 255);
    EXPECT_EQ(assignment.at("destination").at("weather").at("altimeter_inhg"), 33.91);
}

// Standard input is read as a weather file is, through the file seam: the test puts a file in its place.
TEST(WeatherCommand, ReadsStandardInputAndNamedAssignments) {
    TempFolder folder;
    WriteFile();
    WriteBytes("in.gz", Encoded(Boston + "\n", Encoding::Gzip));
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    const int file = ::open("in.gz", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::dup2(file, 0), 0);
    ::close(file);
    // On a terminal, standard input is read after a hint of how to end it.
    const Output output = Envedit({"--weather", "TEST.FAL", "-", "--assignment", "kbos boston - kmia miami",
                                   "--assignment", "1", "--print"},
                                  "", true);
    ASSERT_EQ(::dup2(saved, 0), 0);
    ::close(saved);
    ASSERT_EQ(output.Status, 0) << output.Err;
    EXPECT_EQ(output.Err.rfind("envedit: reading the weather from the terminal; end it with Ctrl-D\n", 0), 0u)
        << output.Err;
    EXPECT_FALSE(Has(Envedit({"--weather", "TEST.FAL", "in.gz", "--print"}, "", true).Err, "terminal"));
    const nlohmann::json list = nlohmann::json::parse(output.Out).at("assignments");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("index"), 1);
    EXPECT_TRUE(Has(output.Err, "envedit: KBOS 241754Z standard input:1: assignment 1\n")) << output.Err;
}

// Standard output a pipe whose reader has gone, written through stdio as standard output is; the signal
// such a write raises is back at its default first, so that a run it ended would end this test too.
Output IntoGonePipe(const std::vector<std::string>& words) {
    std::vector<const char*> argv{"envedit"};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0 || ::close(ends[0]) != 0) throw std::runtime_error("no pipe");
    FILE* stream = ::fdopen(ends[1], "w");
    if (stream == nullptr) throw std::runtime_error("no stream on the pipe");
    if (std::signal(SIGPIPE, SIG_DFL) == SIG_ERR) throw std::runtime_error("SIGPIPE not reset");
    Output output;
    {
        __gnu_cxx::stdio_sync_filebuf<char> buffer(stream);
        std::ostream out(&buffer);
        std::istringstream in;
        std::ostringstream err;
        output.Status = RunCommand(ParseCommandLine(static_cast<int>(argv.size()), argv.data()), in, out, err,
                                   false, nullptr, Now);
        output.Err = err.str();
    }
    std::fclose(stream); // fails: what it held has nowhere to go
    return output;
}

// A listing that a closed pipe does not take leaves the file as it was, and says so; a summary lost after
// the save says where the file and its backup are; a command that writes no file claims no save.
TEST(WeatherCommand, APipeWhoseReaderHasGoneNeverEndsTheRunUnsaid) {
    const std::string cycle = "2026/12/24 17:51\n" + Late + "\n";
    const std::string lost = "envedit: cannot write standard output";
    const struct {
        std::vector<std::string> Words;
        std::string ErrEnd;
        bool Saved;
    } cases[] = {
        {{"--weather", "TEST.FAL", "17Z.TXT"}, lost + "; TEST.FAL not saved\n", false},
        {{"--weather", "TEST.FAL", "17Z.TXT", "--dry-run"}, lost + "; TEST.FAL not saved\n", false},
        {{"--weather", "TEST.FAL", "17Z.TXT", "--print"}, lost + "\n", false},
        {{"--import", "TEST.FAL", "doc.json"},
         lost + "; TEST.FAL saved, previous version in TEST.OLD\n",
         true},
        {{"--list", "TEST.FAL"}, lost + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Words.front() + " " + c.Words.back());
        TempFolder folder;
        const std::vector<std::uint8_t> original = WriteFile();
        WriteBytes("17Z.TXT", cycle);
        WriteBytes("doc.json", R"({"assignments": [{"index": 0, "time": "01:02"}]})");
        const Output output = IntoGonePipe(c.Words);
        EXPECT_EQ(output.Status, 2);
        ASSERT_GE(output.Err.size(), c.ErrEnd.size()) << output.Err;
        EXPECT_EQ(output.Err.substr(output.Err.size() - c.ErrEnd.size()), c.ErrEnd) << output.Err;
        EXPECT_EQ(output.Err.find(lost), output.Err.rfind(lost)) << "said once:\n" << output.Err;
        EXPECT_EQ(ReadBytesFromFile("TEST.FAL") != original, c.Saved);
        EXPECT_EQ(std::filesystem::exists("TEST.OLD"), c.Saved);
    }
}

// Words of a command line, without the program's name, and the exact message they must be refused
// with.
struct UsageCase {
    std::vector<std::string> Words;
    const char* Message;
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    for (const std::string& word : c.Words)
        *out << word << ' ';
}

class WeatherUsage : public ::testing::TestWithParam<UsageCase> {};

// Only the parser runs, so no folder is needed and the file names in the cases never have to
// exist. The refusal has to come before any file is touched.
TEST_P(WeatherUsage, RefusesWithOneLine) {
    std::vector<const char*> argv{"envedit"};
    for (const std::string& word : GetParam().Words)
        argv.push_back(word.c_str());
    try {
        ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        // Reached only when parsing returns normally. An exception of another type is not caught
        // below and GoogleTest reports it as a failure as well.
        FAIL() << "not refused";
    } catch (const UsageError& error) {
        // Compares the full text of the message, not a fragment, so any change in wording has to
        // be made in the cases too.
        EXPECT_STREQ(error.what(), GetParam().Message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WeatherCommand, WeatherUsage,
    ::testing::Values(
        UsageCase{{"--weather", "f"}, "--weather needs one or more weather files after the assignment file"},
        UsageCase{{"--weather", "f", "-", "a", "-"}, "--weather reads standard input ('-') once"},
        UsageCase{{"--weather", "f", "w", "--at", "2026-12-24"},
                  "--at takes a time in UTC such as 2026-12-24T18:00, or now, now-2h, now+30m, not "
                  "'2026-12-24'"},
        UsageCase{{"--weather", "f", "w", "--at", "now-2d"},
                  "--at takes a time in UTC such as 2026-12-24T18:00, or now, now-2h, now+30m, not 'now-2d'"},
        UsageCase{{"--weather", "f", "w", "--at", "now+745h"},
                  "--at takes a time in UTC such as 2026-12-24T18:00, or now, now-2h, now+30m, not "
                  "'now+745h'"},
        UsageCase{{"--list", "f", "-q"},
                  "--assignment, --at, --within, --enroute, --nearest, --forecast, --arrive, --speed and "
                  "--quiet go with --weather"},
        UsageCase{{"--weather", "f", "w", "--within", "2"},
                  "--within bounds the age of the report at --at: give --at"},
        UsageCase{{"--weather", "f", "w", "--at", "2026-12-24T18:00", "--within", "-1"},
                  "--within takes hours from 0 to 744, such as 2 or 1.5, not '-1'"},
        UsageCase{{"--export", "f", "--assignment", "0"},
                  "--assignment, --at, --within, --enroute, --nearest, --forecast, --arrive, --speed and "
                  "--quiet go with --weather"},
        UsageCase{{"--weather", "f", "w", "--nearest", "0"},
                  "--nearest takes whole nautical miles from 1 to 5400, such as 25, not '0'"},
        UsageCase{{"--weather", "f", "w", "--nearest", "12.5"},
                  "--nearest takes whole nautical miles from 1 to 5400, such as 25, not '12.5'"},
        UsageCase{{"--weather", "f", "w", "--nearest", "5401"},
                  "--nearest takes whole nautical miles from 1 to 5400, such as 25, not '5401'"},
        UsageCase{{"--import", "f", "--runway"}, "--time, --print and --runway go with --metar or --weather"},
        UsageCase{{"--weather", "f", "w", "--departure", "KJFK"},
                  "--departure and --destination go with --metar"},
        UsageCase{{"--weather", "--metar", "f", "w"}, "--weather and --metar cannot be given together"},
        UsageCase{{"--weather", "f", "w", "--arrive", "2026-12-24T21:35"},
                  "--arrive and --speed give the arrival time of --forecast: give --forecast"},
        UsageCase{{"--weather", "f", "w", "--speed", "300"},
                  "--arrive and --speed give the arrival time of --forecast: give --forecast"},
        UsageCase{{"--weather", "f", "w", "--forecast", "--arrive", "21:35"},
                  "--arrive takes a time in UTC such as 2026-12-24T21:35, or now, now+3h, not '21:35'"},
        UsageCase{{"--weather", "f", "w", "--forecast", "--arrive", "now", "--speed", "300"},
                  "--arrive and --speed cannot be given together"},
        UsageCase{{"--weather", "f", "w", "--forecast", "--speed", "0"},
                  "--speed takes knots, a positive number such as 250 or 180.5, not '0'"},
        UsageCase{{"--weather", "f", "w", "--forecast", "--speed", "-250"},
                  "--speed takes knots, a positive number such as 250 or 180.5, not '-250'"},
        UsageCase{{"--weather", "f", "w", "--forecast", "--speed", "inf"},
                  "--speed takes knots, a positive number such as 250 or 180.5, not 'inf'"},
        UsageCase{{"--weather", "f", "w", "--forecast", "--speed", "250kn"},
                  "--speed takes knots, a positive number such as 250 or 180.5, not '250kn'"}),
    CaseName());
} // namespace

namespace {
// ---------------------------------------------------------------------------------------------------
// Winds aloft

// The file of WriteFile with wind levels the screens show as 0-2999, 2999-8999 and 8999-12001 ft (metres
// in the file), their middles 1499.5, 5999 and 10500 ft.
std::vector<std::uint8_t> WriteAloftFile() {
    // Each screen gets the surface wind and three levels above it, with bounds that meet. In feet
    // 914 m is 2999, 2743 m is 8999 and 3658 m is 12001, so the middle of the second level is
    // (2999 + 8999) / 2 = 5999. The middles fall just beside or halfway between the forecast
    // heights, which is what makes the expected winds easy to work by hand.
    FileSpec fileSpec;
    std::vector<RecordSpec> records{Record("KJFK", "KBOS"), Record("KBOS", "KMIA"), Record("KORD", "KJFK")};
    for (RecordSpec& record : records)
        for (EnvironmentBlockSpec& block : record.Blocks)
            block.Winds = {WindLayerSpec{0, 0, 4000, 6}, WindLayerSpec{914, 0, 1000, 9},
                           WindLayerSpec{2743, 914, 2000, 8}, WindLayerSpec{3658, 2743, 3000, 7}};
    fileSpec.Entries = {EntrySpec{"KJFK New York - KBOS Boston", records[0], std::nullopt},
                        EntrySpec{"KBOS Boston - KMIA Miami", records[1], std::nullopt},
                        EntrySpec{"KORD Chicago - KJFK New York", records[2], std::nullopt}};
    const BuiltFile built = BuildAssignmentFile(fileSpec);
    WriteBytesToFile("TEST.FAL", built.Bytes);
    return built.Bytes;
}

// The columns matter by position: a station's groups are matched to the heights they stand under,
// which is how BOS can leave the first two blank. Changing the spacing here or in the station
// lines moves winds to other heights.
const std::string AloftColumns = "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000";
// Up to 24,000 ft a group is direction in tens of degrees, speed in knots, then temperature: 3222
// is 320 degrees at 22 knots and 1970-30 is 190 at 70. The 9900 at 9,000 ft means light and
// variable and counts as no wind when levels are worked out between heights.
const std::string JfkAloft = "JFK 3222 1518+03 9900+00 1970-30 2430-14 2545-27 282350 781146 790261";
// BOS leaves 3,000 and 6,000 ft blank: its first group is the 9,000 ft wind.
const std::string BosAloft = "BOS              2415+05 2520-01 2635-14 2650-26 275541 276452 277260";
// Used under its own name and, with the first three letters replaced by JFK, as a second forecast
// for the same station.
const std::string MiaAloft = "MIA 0910 2715+10 2720+05 2726-02 2730-14 2735-27 274050 275050 276050";

std::string AloftBulletin(const std::vector<std::string>& stations, const std::string& valid = "241800Z",
                          const std::string& window = "1400-2100Z") {
    std::string text = "000\nFBUS31 KWNO 241352\nFD1US1\nDATA BASED ON 241200Z\nVALID " + valid +
                       "   FOR USE " + window + ". TEMPS NEG ABV 24000\n\n" + AloftColumns + "\n";
    for (const std::string& station : stations)
        text += station + "\n";
    return text;
}

// The wind at the middle of each level, worked by hand in the east and north components: JFK below its
// lowest (320/22), between 3,000 ft 320/22 and 6,000 ft 150/18 near the top, halfway between light and
// variable and 190/70; BOS below its lowest twice, then halfway between 240/15 and 250/20.
const Levels JfkLevels{{320, 22}, {150, 18}, {190, 35}};
// BOS starts at 9,000 ft, so the levels at 1499.5 and 5999 ft take that wind, 240 at 15. At 10500
// ft the components are averaged: east -12.99 and -18.79 give -15.89, north -7.50 and -6.84 give
// -7.17, which is 246 degrees at 17 knots.
const Levels BosLevels{{240, 15}, {240, 15}, {246, 17}};
// At 1499.5 ft the 3,000 ft wind holds, 090 at 10. 5999 ft is one foot short of the 6,000 ft wind,
// 270 at 15, and 10500 ft lies halfway between 20 and 26 knots from 270, giving 23.
const Levels MiaLevels{{90, 10}, {270, 15}, {270, 23}};

// Reports and a compressed bulletin together, to the bytes saved: each airport's wind levels from its
// forecast station, the en-route screens' from --enroute, the surface from the report; an airport without
// a report still gets its levels, one without a forecast station in the bulletin keeps them, and is listed;
// the heights stay; what is saved is what importing the printed document saves.
TEST(WeatherCommand, ReportsAndWindsAloftTogetherReachTheSavedBytes) {
    const std::string cycle = "2026/12/24 17:51\n" + Late + "\n\n2026/12/24 17:54\n" + Boston + "\n";
    const std::string bulletin = Encoded(AloftBulletin({BosAloft, JfkAloft, MiaAloft}), Encoding::Gzip);
    const std::vector<std::string> words{"--weather", "TEST.FAL", "17Z.TXT", "FB.TXT.gz", "--enroute", "JFK"};
    std::vector<std::uint8_t> direct, piped;
    nlohmann::json before, after;
    {
        TempFolder folder;
        WriteAloftFile();
        WriteBytes("17Z.TXT", cycle);
        WriteBytes("FB.TXT.gz", bulletin);
        before = nlohmann::json::parse(Envedit({"--export", "TEST.FAL"}).Out).at("assignments");
        const Output output = Envedit(words);
        ASSERT_EQ(output.Status, 0) << output.Err;
        const std::string jfk =
            "winds aloft JFK valid 241800Z FB.TXT.gz:9: 1499.5 ft 320° 22 kn, 5999 ft 150° "
            "18 kn, 10500 ft 190° 35 kn\n";
        EXPECT_EQ(output.Out,
                  "KJFK 2026-12-24 17:51 17Z.TXT:2: assignments 0, 2\n"
                  "KBOS 2026-12-24 17:54 17Z.TXT:5: assignments 0, 1\n"
                  "assignment 0 departure: " +
                      jfk + "assignment 0 enroute: " + jfk +
                      "assignment 0 destination: winds aloft BOS valid 241800Z FB.TXT.gz:8: 1499.5 "
                      "ft 240° 15 kn, 5999 ft 240° 15 kn, 10500 ft 246° 17 kn\n"
                      "assignment 1 departure: winds aloft BOS valid 241800Z FB.TXT.gz:8: 1499.5 "
                      "ft 240° 15 kn, 5999 ft 240° 15 kn, 10500 ft 246° 17 kn\n"
                      "assignment 1 enroute: " +
                      jfk +
                      "assignment 1 destination: winds aloft MIA valid 241800Z FB.TXT.gz:10: "
                      "1499.5 ft 090° 10 kn, 5999 ft 270° 15 kn, 10500 ft 270° 23 kn\n"
                      "assignment 2 enroute: " +
                      jfk + "assignment 2 destination: " + jfk +
                      "no report for KMIA: assignment 1\n"
                      "no report for KORD: assignment 2\n"
                      "no winds aloft for KORD: assignment 2\n"
                      "3 assignments changed, 0 repaired; TEST.FAL saved, previous version in "
                      "TEST.OLD\n");
        direct = ReadBytesFromFile("TEST.FAL");
        after = nlohmann::json::parse(Envedit({"--export", "TEST.FAL"}).Out).at("assignments");
    }
    {
        TempFolder folder;
        WriteAloftFile();
        WriteBytes("17Z.TXT", cycle);
        WriteBytes("FB.TXT.gz", bulletin);
        std::vector<std::string> print = words;
        print.push_back("--print");
        const Output printed = Envedit(print);
        ASSERT_EQ(printed.Status, 0) << printed.Err;
        ASSERT_EQ(Envedit({"--import", "TEST.FAL", "-"}, printed.Out).Status, 0);
        piped = ReadBytesFromFile("TEST.FAL");
    }
    EXPECT_EQ(direct, piped);

    // Each screen's levels (none: as they were) and whether a report set its surface wind.
    const std::vector<ScreenWinds> screens{
        {0, "departure", JfkLevels, true},     {0, "enroute", JfkLevels, false},
        {0, "destination", BosLevels, true},   {1, "departure", BosLevels, true},
        {1, "enroute", JfkLevels, false},      {1, "destination", MiaLevels, false},
        {2, "departure", std::nullopt, false}, {2, "enroute", JfkLevels, false},
        {2, "destination", JfkLevels, true}};
    ExpectScreenWinds(before, after, screens);
    EXPECT_EQ(after.at(0).at("departure").at("weather").at("winds")[0].at("direction_deg"), 240);
}

// One set of weather files and options, and the levels expected on one screen of assignment 0.
// Given without a value means that the document must not carry levels for that screen, which is
// different from carrying levels of no wind.
struct AloftCase {
    const char* Name;
    std::vector<std::string> Files; // wx0, wx1, ... in this order
    std::vector<std::string> Options;
    int Status;
    const char* Member;          // the screen of assignment 0 looked at
    std::optional<Levels> Given; // its levels in the document; none: no levels given
    std::string Note = "";
};

void PrintTo(const AloftCase& c, std::ostream* out) {
    *out << c.Name;
}

class WeatherAloft : public ::testing::TestWithParam<AloftCase> {};

TEST_P(WeatherAloft, GivesTheLevelsByTheRule) {
    const AloftCase& c = GetParam();
    TempFolder folder;
    WriteAloftFile();
    // The same helper as for the choice of reports, but here TEST.FAL is the one with known level
    // heights, on which the expected winds depend.
    const Output output = PrintForFirst(c.Files, c.Options);
    ASSERT_EQ(output.Status, c.Status) << output.Err;
    EXPECT_TRUE(Has(output.Err, c.Note)) << c.Note << " in\n" << output.Err;
    // A refused run has no document to parse, so the status and the note are all there is to
    // check.
    if (c.Status != 0) return;
    const nlohmann::json list = nlohmann::json::parse(output.Out).at("assignments");
    ASSERT_EQ(list.size(), 1u);
    const nlohmann::json& given = list[0];
    if (!c.Given) {
        // The levels may be absent at any depth: no screen, no weather or no winds. A winds list
        // with one entry holds just the surface wind and so counts as no levels too. Each contains
        // guards the at() after it, which would throw on a missing member.
        const bool levels = given.contains(c.Member) && given.at(c.Member).contains("weather") &&
                            given.at(c.Member).at("weather").contains("winds") &&
                            given.at(c.Member).at("weather").at("winds").size() > 1;
        EXPECT_FALSE(levels) << given.dump();
        return;
    }
    const nlohmann::json& winds = given.at(c.Member).at("weather").at("winds");
    EXPECT_EQ(LevelsOf(winds), *c.Given) << winds.dump();
}

// A profile of KJFK: 090/10 at 0 ft, 090/20 at 3,000 ft, 270/20 at 9,000 ft (rows in any order); at 5999
// ft the two opposite winds nearly cancel: 0 kn, direction 0.
const std::string JfkProfile = "station,altitude_ft,direction_deg,speed_kn,model\nKJFK,9000,270,20,a\n"
                               "KJFK,0,90,10,a\nKJFK,3000,90,20,a\nZNY,0,180,30,a\n";
const Levels ProfileLevels{{90, 15}, {0, 0}, {270, 20}};
// The same winds as the archive's radiosonde download gives them, heights in metres, after an older
// sounding that the latest replaces.
const std::string JfkSoundings =
    "station,validUTC,levelcode,pressure_mb,height_m,tmpc,dwpc,drct,speed_kts,bearing,range_sknt\n"
    "KJFK,2026-12-24 00:00:00,9,1012.0,0,5.0,1.0,180,30,M,M\n"
    "KJFK,2026-12-24 12:00:00,9,1012.0,0,5.0,1.0,90,10,M,M\n"
    "KJFK,2026-12-24 12:00:00,4,925.0,M,2.0,-1.0,M,M,M,M\n"
    "KJFK,2026-12-24 12:00:00,4,700.0,2743.2,-8.0,-15.0,270,20,M,M\n"
    "KJFK,2026-12-24 12:00:00,5,908.0,914.4,1.0,-3.0,90,20,M,M\n";
const std::string JfkOnly = AloftBulletin({JfkAloft});
const std::string Calm = "KJFK 241751Z 00000KT 10SM CLR 17/08 A3010\n";
// JFK beside an ABR, Aberdeen, South Dakota, in the contiguous US's bulletin; an ABR in Alaska's.
const std::string JfkAndAbr = AloftBulletin({JfkAloft, "ABR" + MiaAloft.substr(3)});
const std::string AlaskanAbr =
    "000\nFBAK31 KWNO 241352" + AloftBulletin({"ABR" + BosAloft.substr(3)}).substr(22);

INSTANTIATE_TEST_SUITE_P(
    WeatherCommand, WeatherAloft,
    ::testing::Values(
        AloftCase{"bulletin only", {JfkOnly}, {}, 0, "departure", JfkLevels},
        AloftCase{"report and bulletin", {Calm, JfkOnly}, {}, 0, "departure", JfkLevels},
        AloftCase{"profile", {JfkProfile}, {}, 0, "departure", ProfileLevels},
        AloftCase{"profile gz", {Encoded(JfkProfile, Encoding::Gzip)}, {}, 0, "departure", ProfileLevels},
        AloftCase{"profile before bulletin", {JfkOnly, JfkProfile}, {}, 0, "departure", ProfileLevels},
        AloftCase{"radiosonde", {JfkSoundings}, {}, 0, "departure", ProfileLevels},
        AloftCase{"radiosonde nearest at",
                  {JfkSoundings},
                  {"--at", "2026-12-24T05:00"},
                  0,
                  "departure",
                  Levels{{180, 30}, {180, 30}, {180, 30}}},
        AloftCase{"no enroute", {JfkOnly}, {}, 0, "enroute", std::nullopt},
        AloftCase{"enroute bulletin", {JfkOnly}, {"--enroute", "JFK"}, 0, "enroute", JfkLevels},
        // The en-route station goes by the airports' names too, letter case ignored.
        AloftCase{"enroute airport name", {JfkOnly}, {"--enroute", "KJFK"}, 0, "enroute", JfkLevels},
        AloftCase{"enroute letter case", {JfkOnly}, {"--enroute", "kjfk"}, 0, "enroute", JfkLevels},
        AloftCase{"enroute bulletin letter case", {JfkOnly}, {"--enroute", "jfk"}, 0, "enroute", JfkLevels},
        AloftCase{"enroute profile letter case",
                  {JfkProfile},
                  {"--enroute", "zny"},
                  0,
                  "enroute",
                  Levels{{180, 30}, {180, 30}, {180, 30}}},
        AloftCase{"enroute profile",
                  {JfkProfile},
                  {"--enroute", "ZNY"},
                  0,
                  "enroute",
                  Levels{{180, 30}, {180, 30}, {180, 30}}},
        AloftCase{"enroute missing",
                  {JfkOnly},
                  {"--enroute", "XYZ"},
                  0,
                  "enroute",
                  std::nullopt,
                  "envedit: --enroute XYZ: no winds aloft of that station in the files; the en-route screens "
                  "stay\n"},
        // An airport's letters name a station of its own region's bulletins alone.
        AloftCase{
            "enroute airport of the region", {JfkAndAbr}, {"--enroute", "KABR"}, 0, "enroute", MiaLevels},
        AloftCase{"enroute airport of another region",
                  {JfkAndAbr},
                  {"--enroute", "PABR"},
                  0,
                  "enroute",
                  std::nullopt,
                  "envedit: --enroute PABR: no winds aloft of that station in the files"},
        AloftCase{"enroute airport of each region",
                  {JfkAndAbr, AlaskanAbr},
                  {"--enroute", "PABR"},
                  0,
                  "enroute",
                  BosLevels},
        AloftCase{"enroute station of any region",
                  {AlaskanAbr, JfkOnly},
                  {"--enroute", "ABR"},
                  0,
                  "enroute",
                  BosLevels},
        // A forecast station is the airport's last three letters; a profile goes by the whole identifier.
        AloftCase{"other station", {AloftBulletin({BosAloft})}, {}, 0, "departure", std::nullopt},
        AloftCase{"profile short id",
                  {"station,altitude_ft,direction_deg,speed_kn\nJFK,0,90,10\n", Calm},
                  {},
                  0,
                  "departure",
                  std::nullopt},
        AloftCase{"nothing applies",
                  {AloftBulletin({"LAX" + JfkAloft.substr(3)})},
                  {},
                  1,
                  "departure",
                  std::nullopt,
                  "envedit: nothing in the weather files applies to any chosen screen; nothing written\n"},
        // Two bulletins: without --at the latest VALID time; with it, the one whose window holds it.
        AloftCase{"latest valid",
                  {AloftBulletin({JfkAloft}) +
                   AloftBulletin({"JFK" + MiaAloft.substr(3)}, "250000Z", "2100-0600Z")},
                  {},
                  0,
                  "departure",
                  MiaLevels},
        AloftCase{"at window",
                  {AloftBulletin({JfkAloft}) +
                   AloftBulletin({"JFK" + MiaAloft.substr(3)}, "250000Z", "2100-0600Z")},
                  {"--at", "2026-12-24T17:00"},
                  0,
                  "departure",
                  JfkLevels}),
    CaseName());
} // namespace

namespace {
// --runway with the stations placed: the wind turned to magnetic at the airport and the report's date, in
// the three forms of station table; without a place, a year or a year the model covers, the true wind.
TEST(WeatherCommand, RunwayByTheMagneticWind) {
    // 127° true is 140° magnetic at New York: 04L faces the true wind best, 22R the magnetic one.
    const std::string dated = "2026/12/24 17:51\nKJFK 241751Z 12710KT 10SM SCT030 17/08 A3010\n";
    const std::string airports =
        "\"ident\",\"latitude_deg\",\"longitude_deg\",\"elevation_ft\",\"gps_code\"\n"
        "\"KJFK\",\"40.639447\",\"-73.779317\",\"13\",\"KJFK\"\n";
    const std::string cache =
        "[{\"icaoId\":\"KJFK\",\"faaId\":\"JFK\",\"lat\":40.6392,\"lon\":-73.7639,\"elev\":3}]";
    const std::string cacheCsv = "raw_text,station_id,observation_time,latitude,longitude,elevation_m\n"
                                 "KJFK 241751Z 12710KT 10SM SCT030 17/08 A3010,KJFK,2026-12-24T17:51:00Z,"
                                 "40.64,-73.78,4\n";
    const std::string boston =
        "\"ident\",\"latitude_deg\",\"longitude_deg\"\n\"KBOS\",\"42.36\",\"-71.01\"\n";
    const std::string turned = "KJFK: wind 127° true, 140° magnetic; runway 22R\n";
    struct Case {
        const char* What;
        std::vector<std::string> Files;
        std::string Line;                  // in the listing; empty: none
        std::optional<std::string> Runway; // the departure's runway in the document
        std::string Note;                  // on standard error; empty: none of --runway
    };
    const Case cases[] = {
        {"airport table, gzip", {Gzipped(airports), dated}, turned, "22R", ""},
        {"station cache after the report", {dated, cache}, turned, "22R", ""},
        {"the weather cache's own columns", {cacheCsv}, turned, "22R", ""},
        {"no place for the airport",
         {dated, boston},
         "",
         std::nullopt,
         "--runway KJFK: no place for it in the files; the runway is chosen by the true wind"},
        {"no year",
         {"KJFK 241751Z 12710KT 10SM SCT030 17/08 A3010\n", airports},
         "",
         std::nullopt,
         "--runway KJFK: its report gives no year; the runway is chosen by the true wind"},
        {"after the model's years",
         {"2031/12/24 17:51\nKJFK 241751Z 12710KT 10SM SCT030 17/08 A3010\n", airports},
         "",
         std::nullopt,
         "--runway KJFK: no magnetic variation for 2031-12-24 17:51 (the model covers 1900 to 2030); the "
         "runway is chosen by the true wind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder folder;
        WriteFile();
        const Output output = PrintForFirst(c.Files, {"--runway"});
        ASSERT_EQ(output.Status, 0) << output.Err;
        if (c.Line.empty())
            EXPECT_FALSE(Has(output.Err, "° magnetic")) << output.Err;
        else
            EXPECT_TRUE(Has(output.Err, "envedit: " + c.Line)) << output.Err;
        std::string runwayNotes;
        std::istringstream lines(output.Err);
        for (std::string line; std::getline(lines, line);)
            if (Has(line, "--runway")) runwayNotes += line.substr(std::string("envedit: ").size());
        EXPECT_EQ(runwayNotes, c.Note);
        const nlohmann::json departure =
            nlohmann::json::parse(output.Out).at("assignments").at(0).at("departure");
        if (c.Runway)
            EXPECT_EQ(departure.at("runway"), *c.Runway);
        else
            EXPECT_FALSE(departure.contains("runway")) << departure.dump();
        // The surface wind stored stays true, as the report gives it.
        EXPECT_EQ(departure.at("weather").at("winds").at(0).at("direction_deg"), 127);
    }
}
} // namespace

namespace {
// Bulletin stations by place: an airport that is no bulletin station takes the nearest within 150 nm,
// one of other letters its own through the table (PABR is BRW), the en-route screens without --enroute
// the station nearest the middle of the route; without a table, the letters alone.
TEST(WeatherCommand, BulletinStationsByTheirPlaces) {
    const auto aloft = [](const std::string& id) { return id + JfkAloft.substr(3); };
    const std::string bulletin = AloftBulletin({aloft("ACY"), BosAloft, aloft("BRW")});
    const std::string airports =
        "ident,name,latitude_deg,longitude_deg,elevation_ft,gps_code,iata_code,local_code\n"
        "KJFK,Kennedy,40.6394,-73.7793,13,KJFK,JFK,JFK\n"
        "KBOS,Logan,42.3643,-71.0052,20,KBOS,BOS,BOS\n"
        "KACY,Atlantic City,39.4576,-74.5772,75,KACY,ACY,ACY\n"
        "KMIA,Miami,25.7932,-80.2906,8,KMIA,MIA,MIA\n"
        "KORD,O'Hare,41.9786,-87.9048,680,KORD,ORD,ORD\n"
        "PABR,Wiley Post,71.2854,-156.766,44,PABR,BRW,BRW\n";
    const std::string acy = "winds aloft ACY valid 241800Z FB.TXT:8: 1499.5 ft 320° 22 kn";
    {
        TempFolder folder;
        WriteAloftFile();
        WriteBytes("FB.TXT", bulletin);
        WriteBytes("airports.csv", Gzipped(airports));
        const Output output = Envedit({"--weather", "TEST.FAL", "airports.csv", "FB.TXT"});
        ASSERT_EQ(output.Status, 0) << output.Err;
        for (const std::string& line :
             {"assignment 0 departure: " + acy, "assignment 2 destination: " + acy,
              std::string("assignment 0 enroute: winds aloft BOS valid 241800Z FB.TXT:9: "),
              std::string("KJFK: winds aloft of ACY, 80 nm away\n"),
              std::string("assignment 0 enroute: winds aloft of BOS, 81 nm from the middle of the route\n"),
              std::string("no winds aloft for KMIA: assignment 1\n"),
              std::string("no winds aloft for KORD: assignment 2\n")})
            EXPECT_TRUE(Has(output.Out, line)) << line << " in\n" << output.Out;
        // KBOS is its own bulletin station; the middles of the other routes are far from any.
        for (const char* line : {"KBOS: winds aloft of", "assignment 1 enroute", "assignment 2 enroute"})
            EXPECT_FALSE(Has(output.Out, line)) << line << " in\n" << output.Out;
    }
    {
        TempFolder folder;
        WriteAloftFile();
        WriteBytes("FB.TXT", bulletin);
        const Output output = Envedit({"--weather", "TEST.FAL", "FB.TXT"});
        ASSERT_EQ(output.Status, 0) << output.Err;
        EXPECT_TRUE(Has(output.Out, "no winds aloft for KJFK: assignments 0, 2\n")) << output.Out;
        EXPECT_FALSE(Has(output.Out, "enroute")) << output.Out;
    }
    // Alaska's letters are not its airports' last three: the table mends them.
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table);
        TempFolder folder;
        FileSpec fileSpec;
        fileSpec.Entries = {
            EntrySpec{"PABR Utqiagvik - PANC Anchorage", Record("PABR", "PANC"), std::nullopt}};
        WriteBytesToFile("TEST.FAL", BuildAssignmentFile(fileSpec).Bytes);
        WriteBytes("FB.TXT", bulletin);
        WriteBytes("stations.csv", airports);
        std::vector<std::string> words{"--weather", "TEST.FAL", "FB.TXT"};
        if (table) words.push_back("stations.csv");
        const Output output = Envedit(words);
        EXPECT_EQ(Has(output.Out, "assignment 0 departure: winds aloft BRW valid 241800Z FB.TXT:10: "), table)
            << output.Out;
        EXPECT_EQ(Has(output.Out, "no winds aloft for PABR: assignment 0\n"), !table) << output.Out;
        EXPECT_TRUE(Has(output.Out, "no winds aloft for PANC: assignment 0\n")) << output.Out;
    }
}
} // namespace

namespace {
// --nearest: an airport without a report of its own takes the nearest station's within reach, passing
// over one far above it; the temperature carried to the airport's elevation, the clouds as reported.
TEST(WeatherCommand, NearestStationsReport) {
    const std::string reports = "2026/12/24 17:51\nKLGA 241751Z 31012KT 10SM SCT030 17/08 A3010\n"
                                "2026/12/24 17:52\nKHGH 241752Z 09005KT 10SM OVC008 05/04 A2990\n" +
                                std::string("2026/12/24 17:54\n") + Boston + "\n";
    // KHGH, a mile from KJFK (13 ft), stands 2,000 ft above it; KLGA, 9 nm away, 1,000 ft.
    const std::string airports = "ident,latitude_deg,longitude_deg,elevation_ft\n"
                                 "KJFK,40.6394,-73.7793,13\n"
                                 "KLGA,40.7769,-73.8740,1013\n"
                                 "KHGH,40.65,-73.80,2013\n";
    const std::string withoutJfk =
        "ident,latitude_deg,longitude_deg,elevation_ft\nKLGA,40.7769,-73.8740,1013\n";
    const auto taken = [](const char* file) {
        return "envedit: KLGA 2026-12-24 17:51 " + std::string(file) +
               ":2 for KJFK (9 nm, 1000 ft higher): assignment 0\n";
    };
    struct Case {
        const char* What;
        std::vector<std::string> Files;
        std::vector<std::string> Options;
        bool Taken;       // KJFK takes KLGA's report
        std::string Note; // of --nearest, on standard error
    };
    const Case cases[] = {
        {"within reach", {reports, airports}, {"--nearest", "25"}, true, ""},
        {"table first, gzip", {Gzipped(airports), reports}, {"--nearest", "10"}, true, ""},
        {"out of reach", {reports, airports}, {"--nearest", "9"}, false, ""},
        {"without --nearest", {reports, airports}, {}, false, ""},
        {"no place for the airport",
         {reports, withoutJfk},
         {"--nearest", "25"},
         false,
         "--nearest KJFK: no place for it in the files; only its own report is taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder folder;
        WriteFile();
        const Output output = PrintForFirst(c.Files, c.Options);
        ASSERT_EQ(output.Status, 0) << output.Err;
        EXPECT_EQ(Has(output.Err, taken(c.Files[0] == reports ? "wx0" : "wx1")), c.Taken) << output.Err;
        EXPECT_EQ(Has(output.Err, "no report for KJFK: assignment 0\n"), !c.Taken) << output.Err;
        EXPECT_FALSE(Has(output.Err, "KHGH")) << output.Err;
        std::string notes;
        std::istringstream lines(output.Err);
        for (std::string line; std::getline(lines, line);)
            if (Has(line, "--nearest")) notes += line.substr(std::string("envedit: ").size());
        EXPECT_EQ(notes, c.Note);
        const nlohmann::json assignment = nlohmann::json::parse(output.Out).at("assignments").at(0);
        if (!c.Taken) {
            EXPECT_FALSE(assignment.contains("departure")) << assignment.dump();
            continue;
        }
        const nlohmann::json& departure = assignment.at("departure");
        // 17 °C 1,000 ft above is 19 °C at the airport; the wind and the altimeter setting as reported.
        const nlohmann::json& weather = departure.at("weather");
        EXPECT_EQ(weather.at("temperature_c"), 19);
        EXPECT_EQ(weather.at("winds").at(0).at("direction_deg"), 310);
        EXPECT_EQ(weather.at("altimeter_inhg"), 30.10);
        // SCT030 is 3,000 ft above the airport, which stands at 13 ft.
        EXPECT_EQ(weather.at("clouds").at(0).at("bottom_ft"), 3013) << weather.dump();
    }
}
} // namespace

namespace {
// A station table on standard input is read where it stands, keeping the stations asked for.
TEST(WeatherCommand, ReadsAStationTableFromStandardInput) {
    TempFolder folder;
    WriteFile();
    WriteBytes("17Z.TXT", "2026/12/24 17:51\nKJFK 241751Z 12710KT 10SM SCT030 17/08 A3010\n");
    WriteBytes(
        "stations.json.gz",
        Gzipped("[{\"icaoId\":\"KJFK\",\"faaId\":\"JFK\",\"lat\":40.6392,\"lon\":-73.7639,\"elev\":3}]"));
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    const int file = ::open("stations.json.gz", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::dup2(file, 0), 0);
    ::close(file);
    const Output output =
        Envedit({"--weather", "TEST.FAL", "17Z.TXT", "-", "--assignment", "0", "--runway", "--print"});
    ASSERT_EQ(::dup2(saved, 0), 0);
    ::close(saved);
    ASSERT_EQ(output.Status, 0) << output.Err;
    EXPECT_TRUE(Has(output.Err, "envedit: KJFK: wind 127° true, 140° magnetic; runway 22R\n")) << output.Err;
}
} // namespace
