// The batch commands --list, --check and --export on files made by the builder: their output, their exit
// statuses, and that they never write.

#include "AssignmentBuilder.h"
#include "batch/Batch.h"
#include "batch/EditCodec.h"
#include "batch/Export.h"
#include "batch/Import.h"
#include "batch/MetarCommand.h"
#include "support/CaseName.h"
#include "support/FaultyFileOps.h"
#include "support/LoadedFile.h"
#include "support/ReadOnlyFileOps.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <functional>
#include <sstream>

namespace {
struct Output {
    int Status = -1;
    std::string Out;
    std::string Err;
};

Output Capture(const std::function<int(std::ostream&, std::ostream&)>& command) {
    std::ostringstream out, err;
    Output output;
    output.Status = command(out, err);
    output.Out = out.str();
    output.Err = err.str();
    return output;
}

Output List(const std::string& file) {
    return Capture([&](std::ostream& out, std::ostream& err) { return RunList(file, out, err); });
}
Output Check(const std::string& file) {
    return Capture([&](std::ostream& out, std::ostream& err) { return RunCheck(file, out, err); });
}
Output Export(const std::string& file, std::optional<std::string> assignment = std::nullopt) {
    return Capture(
        [&](std::ostream& out, std::ostream& err) { return RunExport(file, assignment, out, err); });
}

EntrySpec Entry(const std::string& name, const RecordSpec& record) {
    return EntrySpec{name, record, std::nullopt};
}

RecordSpec RouteOff() {
    RecordSpec record; // a straight route of 100 units, stored as 110: more than a fiftieth off
    record.RouteDistance = 110;
    return record;
}

RecordSpec AltitudesOff(int count) {
    RecordSpec record;
    for (int k = 0; k < 3; ++k) {
        WaypointSpec point;
        point.X = static_cast<std::int16_t>(20 + 20 * k);
        point.Altitude = 50;
        point.AltitudeText = k < count ? "200" : "101"; // 2 x 50 = 100: 101 agrees, 200 does not
        record.Waypoints.push_back(point);
    }
    return record;
}

RecordSpec RouteTooLong() {
    RecordSpec record;
    record.DepartureX = -32768;
    record.DestinationX = 32767;
    return record;
}

// An entry whose record lies beyond the end of any file.
EntrySpec Broken(const std::string& name) {
    return EntrySpec{name, std::nullopt, std::uint16_t{0xFFF0}};
}

std::string FileWith(std::vector<EntrySpec> entries, const std::string& name = "TEST.FAL") {
    FileSpec fileSpec;
    fileSpec.Entries = std::move(entries);
    WriteBytesToFile(name, BuildAssignmentFile(fileSpec).Bytes);
    return name;
}

const std::string Hidden = "\xCB"; // a first name byte of 0x80 or more: not offered
} // namespace

// ---------------------------------------------------------------------------------------------------------
// --check and --list

struct CheckCase {
    const char* What;
    std::vector<EntrySpec> Entries;
    int Status;
    std::string Out;
};

void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.What;
}

class CheckCommand : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCommand, ReportsWhatTheChecksWouldChangeAndWritesNothing) {
    const CheckCase& c = GetParam();
    TempFolder folder;
    const std::string file = FileWith(c.Entries);
    const auto before = FolderContents(folder.Path());
    const Output check = Check(file);
    EXPECT_EQ(check.Status, c.Status);
    EXPECT_EQ(check.Out, c.Out);
    EXPECT_EQ(check.Err, "");
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Batch, CheckCommand,
    ::testing::Values(
        CheckCase{"every record sound", {Entry("ONE", RecordSpec()), Entry("TWO", AltitudesOff(0))}, 0, ""},
        CheckCase{"a route stored too long",
                  {Entry("ONE", RecordSpec()), Entry("ROUTE", RouteOff())},
                  1,
                  "1\tROUTE\toffered\tKJFK\tKBOS\trepair: route length stored 110, computed 100\n"},
        CheckCase{"one waypoint altitude off",
                  {Entry("ALT", AltitudesOff(1))},
                  1,
                  "0\tALT\toffered\tKJFK\tKBOS\trepair: 1 waypoint altitude\n"},
        CheckCase{"both checks",
                  {Entry("BOTH",
                         [] {
                             RecordSpec record = AltitudesOff(2);
                             record.RouteDistance = 150;
                             return record;
                         }())},
                  1,
                  "0\tBOTH\toffered\tKJFK\tKBOS\trepair: route length stored 150, computed 100; 2 waypoint "
                  "altitudes\n"},
        CheckCase{"a record outside the file",
                  {Entry("ONE", RecordSpec()), Broken("BROKEN")},
                  1,
                  "1\tBROKEN\toffered\t-\t-\tdamaged: its counts or offsets lead outside the file\n"},
        CheckCase{"a route too long to hold",
                  {Entry("FAR", RouteTooLong())},
                  1,
                  "0\tFAR\toffered\tKJFK\tKBOS\tdamaged: its route length 65535 is more than 32767\n"},
        CheckCase{"only hidden records are off",
                  {Entry(Hidden + "OFF", RouteOff()), Entry("ONE", RecordSpec()), Broken(Hidden + "GONE")},
                  0,
                  ""}),
    CaseName());

TEST(Batch, CheckOfAFileWithoutValidAssignmentIsTrouble) {
    TempFolder folder;
    const std::string file = FileWith({Entry(Hidden + "VFR", RecordSpec())}, "novalid.fal");
    const Output check = Check(file);
    EXPECT_EQ(check.Status, 2);
    EXPECT_EQ(check.Out, "");
    EXPECT_EQ(check.Err, "envedit: No valid (IFR) Assignments found in NOVALID.FAL !\n");
}

TEST(Batch, ListShowsEveryEntryAsTheScreensShowItsTexts) {
    TempFolder folder;
    RecordSpec odd;
    odd.DepartureId = std::string("KE\x1B", 3); // an escape byte would start a terminal's control sequence
    odd.DestinationId = "\xE9GHI";
    const std::string file = FileWith({Entry("\x1B[2J\xE9t\xE9", odd), Entry(Hidden + "LGA VFR", RouteOff()),
                                       Broken("BROKEN"), Entry("ALT", AltitudesOff(1))});
    const Output list = List(file);
    EXPECT_EQ(list.Status, 0);
    EXPECT_EQ(list.Err, "");
    EXPECT_EQ(list.Out,
              "0\t\u2190[2J\u0398t\u0398\toffered\tKE\u2190\t\u0398GHI\tok\n"
              "1\t\u2566LGA VFR\thidden\tKJFK\tKBOS\trepair: route length stored 110, computed 100\n"
              "2\tBROKEN\toffered\t-\t-\tdamaged: its counts or offsets lead outside the file\n"
              "3\tALT\toffered\tKJFK\tKBOS\trepair: 1 waypoint altitude\n");
    EXPECT_EQ(list.Out.find('\x1B'), std::string::npos);
}

// The file is found and checked as the prompt does it, for every command.
TEST(Batch, EveryCommandRefusesAFileThePromptWouldRefuse) {
    TempFolder folder;
    FileSpec big;
    big.PadToSize = 57341;
    WriteBytesToFile("big.fal", BuildAssignmentFile(big).Bytes);
    const nlohmann::json document = nlohmann::json::object();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"nosuch.fal", "envedit: NOSUCH.FAL: Assignment File not found !\n"},
        {"big.fal", "envedit: BIG.FAL: Assignment File too large - must be less than 55 kBytes !\n"},
    };
    for (const auto& [file, message] : cases) {
        const auto before = FolderContents(folder.Path());
        for (const Output& output : {List(file), Check(file), Export(file),
                                     Capture([&, &file = file](std::ostream&out, std::ostream&err) {
                                         return RunImport(file, document, out, err);
                                     })}) {
            EXPECT_EQ(output.Status, 2) << file;
            EXPECT_EQ(output.Out, "") << file;
            EXPECT_EQ(output.Err, message);
        }
        EXPECT_EQ(FolderContents(folder.Path()), before);
    }
}

// A file that can be read but not written: the commands that only read it take it; those that would write
// it refuse it, saying why, and touch nothing.
TEST(Batch, AFileThatCanBeReadButNotWrittenIsReadButNeverWritten) {
    TempFolder folder;
    FileWith({Entry("ONE", RecordSpec())}, "ro.fal");
    const auto before = FolderContents(folder.Path());
    ReadOnlyFileOps files;
    const nlohmann::json document =
        nlohmann::json::parse(R"({"assignments": [{"index": 0, "time": "1:2"}]})");
    // Nothing in it is left out, so that standard error stays empty.
    const std::string report = "METAR KJFK 231651Z 22012KT SCT035 18/ A3012";
    const auto metar = [&](bool print) {
        return Capture([&](std::ostream& out, std::ostream& err) {
            return RunMetar(MetarRequest{"ro.fal", "0", report, std::nullopt, false, print}, out, err, files);
        });
    };
    const Output reads[] = {
        Capture([&](std::ostream& out, std::ostream& err) { return RunList("ro.fal", out, err, files); }),
        Capture([&](std::ostream& out, std::ostream& err) { return RunCheck("ro.fal", out, err, files); }),
        Capture([&](std::ostream& out, std::ostream& err) {
            return RunExport("ro.fal", std::nullopt, out, err, files);
        }),
        metar(true),
    };
    for (const Output& output : reads) {
        EXPECT_EQ(output.Status, 0) << output.Err;
        EXPECT_EQ(output.Err, "");
    }
    EXPECT_NE(reads[0].Out.find("ONE"), std::string::npos);
    EXPECT_NE(reads[2].Out.find("\"ONE\""), std::string::npos);
    const Output writes[] = {
        Capture([&](std::ostream& out, std::ostream& err) {
            return RunImport("ro.fal", document, out, err, files);
        }),
        metar(false),
    };
    for (const Output& output : writes) {
        EXPECT_EQ(output.Status, 2);
        EXPECT_EQ(output.Out, "");
        EXPECT_EQ(output.Err, "envedit: RO.FAL: Permission denied (it can be read, not written)\n");
    }
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

TEST(Batch, FileIsFoundIgnoringLetterCase) {
    TempFolder folder;
    FileWith({Entry("ONE", RecordSpec())}, "usa.fal");
    const Output list = List("USA.FAL");
    EXPECT_EQ(list.Status, 0);
    EXPECT_EQ(list.Out, "0\tONE\toffered\tKJFK\tKBOS\tok\n");
}

// ---------------------------------------------------------------------------------------------------------
// --export

namespace {
// A record whose values show differently on the screen and in the editor, or lie outside the ranges in
// use, so that the export is seen to give the editor's view.
RecordSpec OddValues() {
    RecordSpec record;
    record.EnvTime = {9, 5};
    record.EnvDate = {200, 7};
    record.FlightLevel = 65535; // -1 on the screen
    record.DepartureRunways = {"04L", "22R"};
    record.SelectedRunway = 1;
    record.ArrivalRunways = {std::string("9\0\0", 3), "27 "};
    record.DepartureElevation = -10;
    record.DestinationElevation = 5000;
    EnvironmentBlockSpec& block = record.Blocks[0];
    block.Altimeter = 15750; // between two hundredths: 29.92
    block.Temperature = 200;
    block.Clouds = {CloudLayerSpec{305, 0, 15}, CloudLayerSpec{65535, 3048, 10}};
    block.Winds = {WindLayerSpec{305, 0, 4096, 12}, WindLayerSpec{610, 305, 65535, 0},
                   WindLayerSpec{914, 610, 1000, 255}, WindLayerSpec{1219, 914, 0, 40}};
    return record;
}
} // namespace

TEST(Batch, ExportGivesTheEditorsViewOfEveryField) {
    TempFolder folder;
    RecordSpec plain;
    plain.DepartureRunways = {};
    plain.ArrivalRunways = {};
    const std::string file =
        FileWith({Entry("ODD  ONE", OddValues()), Entry(Hidden + "VFR", plain), Entry("NO RUNWAYS", plain)});
    const Output exported = Export(file);
    EXPECT_EQ(exported.Status, 0);
    EXPECT_EQ(exported.Err, "");
    const nlohmann::json got = nlohmann::json::parse(exported.Out);
    const nlohmann::json weather = nlohmann::json::parse(R"({"altimeter_inhg": 29.92, "temperature_c": 15,
        "clouds": [{"top_ft": 0, "bottom_ft": 0, "density_tenths": 0},
                   {"top_ft": 0, "bottom_ft": 0, "density_tenths": 0}],
        "winds": [{"top_ft": 0, "bottom_ft": 0, "direction_deg": 0, "speed_kn": 0},
                  {"top_ft": 0, "bottom_ft": 0, "direction_deg": 0, "speed_kn": 0},
                  {"top_ft": 0, "bottom_ft": 0, "direction_deg": 0, "speed_kn": 0},
                  {"top_ft": 0, "bottom_ft": 0, "direction_deg": 0, "speed_kn": 0}]})");
    nlohmann::json first = nlohmann::json::parse(R"({"index": 0, "name": "ODD  ONE", "date": "200/07",
        "time": "09:05", "flight_level": 65535,
        "departure": {"airport": "KJFK", "elevation_ft": -10, "runway": "22R", "runways": ["04L", "22R"],
            "weather": {"altimeter_inhg": 29.92, "temperature_c": 200,
                "clouds": [{"top_ft": 1001, "bottom_ft": 0, "density_tenths": 15},
                           {"top_ft": 215010, "bottom_ft": 10000, "density_tenths": 10}],
                "winds": [{"top_ft": 1001, "bottom_ft": 0, "direction_deg": 23, "speed_kn": 12},
                          {"top_ft": 2001, "bottom_ft": 1001, "direction_deg": 360, "speed_kn": 0},
                          {"top_ft": 2999, "bottom_ft": 2001, "direction_deg": 5, "speed_kn": 255},
                          {"top_ft": 3999, "bottom_ft": 2999, "direction_deg": 0, "speed_kn": 40}]}},
        "enroute": {},
        "destination": {"airport": "KBOS", "elevation_ft": 5000, "runway": "9", "runways": ["9", "27"]}})");
    first["enroute"]["weather"] = weather;
    first["destination"]["weather"] = weather;
    nlohmann::json second =
        nlohmann::json::parse(R"({"index": 2, "name": "NO RUNWAYS", "date": "12/24", "time": "14:30",
        "flight_level": 350, "departure": {"airport": "KJFK", "elevation_ft": 13, "runway": null, "runways": []},
        "enroute": {}, "destination": {"airport": "KBOS", "elevation_ft": 20, "runway": null, "runways": []}})");
    for (const char* phase : {"departure", "enroute", "destination"})
        second[phase]["weather"] = weather;
    const nlohmann::json want{{"file", "TEST.FAL"}, {"assignments", {first, second}}};
    EXPECT_EQ(got, want) << got.dump(2);
    // The members come in the order of the screens, not sorted.
    EXPECT_LT(exported.Out.find("\"index\""), exported.Out.find("\"name\""));
    EXPECT_LT(exported.Out.find("\"name\""), exported.Out.find("\"date\""));
    // The one assignment as a value, for a program that builds a document from it, is the same.
    const LoadedFile loaded = LoadBytes(ReadBytesFromFile(file));
    EXPECT_EQ(nlohmann::json(ExportAssignmentInOrder(loaded.Image, ReadDirectory(loaded.Image).at(0))),
              first);
}

// The leaves the dry run compares are the export's own values, paths and order: every value of the
// document in turn, a list of runway names as one.
TEST(Batch, ExportLeavesAreTheExportsValuesInItsOrder) {
    TempFolder folder;
    RecordSpec plain;
    plain.DepartureRunways = {};
    plain.ArrivalRunways = {};
    const LoadedFile loaded =
        LoadBytes(ReadBytesFromFile(FileWith({Entry("ODD  ONE", OddValues()), Entry("NO RUNWAYS", plain)})));
    using Leaves = std::vector<std::pair<std::string, nlohmann::ordered_json>>;
    const std::function<void(const nlohmann::ordered_json&, const std::string&, Leaves&)> flatten =
        [&](const nlohmann::ordered_json& value, const std::string& path, Leaves& leaves) {
            if (value.is_object()) {
                for (auto member = value.begin(); member != value.end(); ++member)
                    flatten(*member, path.empty() ? member.key() : path + "." + member.key(), leaves);
            } else if (value.is_array() && !path.ends_with("runways")) {
                for (std::size_t i = 0; i < value.size(); ++i)
                    flatten(value[i], path + "[" + std::to_string(i) + "]", leaves);
            } else {
                leaves.emplace_back(path, value);
            }
        };
    const auto asJson = [](const auto& value) { return nlohmann::ordered_json(value); };
    for (const DirectoryEntry& entry : ReadDirectory(loaded.Image)) {
        Leaves want, got;
        flatten(ExportAssignmentInOrder(loaded.Image, entry), "", want);
        for (const ExportLeaf& leaf : ExportLeaves(loaded.Image, entry))
            got.emplace_back(LeafPath(leaf), std::visit(asJson, ValueOf(leaf)));
        EXPECT_EQ(got, want) << entry.Index;
        EXPECT_EQ(want.size(), 85u);
    }
}

TEST(Batch, ExportOfOneAssignmentByIndexOrName) {
    TempFolder folder;
    const std::string file =
        FileWith({Entry("ONE", RecordSpec()), Entry(Hidden + "TWO", RecordSpec()),
                  Entry("TWIN", RecordSpec()), Entry("TWIN", RecordSpec()), Entry("t\xE9t\xE9", RecordSpec()),
                  Entry("SOLO", RecordSpec()), Entry("One", RecordSpec())});
    const auto indexOf = [](const Output& output) {
        EXPECT_EQ(output.Status, 0) << output.Err;
        if (output.Status != 0) return -1;
        const nlohmann::json document = nlohmann::json::parse(output.Out);
        EXPECT_EQ(document.at("assignments").size(), 1u);
        return document.at("assignments").at(0).at("index").get<int>();
    };
    EXPECT_EQ(indexOf(Export(file, "0")), 0);
    EXPECT_EQ(indexOf(Export(file, "ONE   ")), 0);
    EXPECT_EQ(indexOf(Export(file, "002")), 2);
    EXPECT_EQ(indexOf(Export(file, "t\u0398t\u0398")), 4); // given as the screens show it
    // Other letter case is taken when no name is the same and one alone is the same but for case.
    EXPECT_EQ(indexOf(Export(file, "solo")), 5);
    EXPECT_EQ(indexOf(Export(file, "One")), 6);
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"1", "envedit: no offered assignment has the index 1\n"},
        {"7", "envedit: no offered assignment has the index 7\n"},
        {"99999999999999999999999", "envedit: no offered assignment has the index 99999999999999999999999\n"},
        {"one", "envedit: 2 offered assignments are named \"one\" (indices 0 6): give the index\n"},
        {"TWIN", "envedit: 2 offered assignments are named \"TWIN\" (indices 2 3): give the index\n"},
        {"\x1B", "envedit: no offered assignment is named \"?\"\n"},
        {"\x9B"
         "2J\xC2\x9B"
         "2J",
         "envedit: no offered assignment is named \"?2J?2J\"\n"},
    };
    for (const auto& [argument, message] : refused) {
        const Output output = Export(file, argument);
        EXPECT_EQ(output.Status, 2) << argument;
        EXPECT_EQ(output.Out, "");
        EXPECT_EQ(output.Err, message);
    }
}

TEST(Batch, ExportLeavesOutADamagedRecordAndSaysSo) {
    TempFolder folder;
    const std::string file =
        FileWith({Entry("ONE", RecordSpec()), Broken("BROKEN"), Entry("FAR", RouteTooLong())});
    const Output exported = Export(file);
    EXPECT_EQ(exported.Status, 1);
    const nlohmann::json document = nlohmann::json::parse(exported.Out);
    ASSERT_EQ(document.at("assignments").size(), 1u);
    EXPECT_EQ(document.at("assignments").at(0).at("name"), "ONE");
    EXPECT_EQ(exported.Err, "envedit: assignment 1 (BROKEN) left out: Assignment record damaged - cannot be "
                            "edited ! (its counts or offsets lead outside the file)\n"
                            "envedit: assignment 2 (FAR) left out: Assignment record damaged - cannot be "
                            "edited ! (its route length 65535 is more than 32767)\n");
    const Output one = Export(file, "BROKEN");
    EXPECT_EQ(one.Status, 1);
    EXPECT_EQ(nlohmann::json::parse(one.Out).at("assignments"), nlohmann::json::array());
}

// Names and identifiers holding any byte come out as valid UTF-8 in the document, and no byte of the
// file reaches standard output as it is.
TEST(Batch, ExportIsValidUtf8WhateverTheFileHolds) {
    TempFolder folder;
    std::string name;
    for (int byte = 1; byte < 0x20; ++byte)
        name.push_back(static_cast<char>(byte));
    name += "\x7F!\"#$%&'(";
    RecordSpec record;
    record.DepartureId = "\x1B\x9B\xE9\x7F\x01";
    record.DepartureRunways = {"\x1B[H", "\xFF\xFE\xFD"};
    const std::string file = FileWith({Entry(name, record)});
    const Output exported = Export(file);
    EXPECT_EQ(exported.Status, 0);
    nlohmann::json document;
    ASSERT_NO_THROW(document = nlohmann::json::parse(exported.Out)); // the parser checks the UTF-8
    for (const char control : std::string("\x01\x1B\x7F"))
        EXPECT_EQ(exported.Out.find(control), std::string::npos) << int(control);
    const nlohmann::json& departure = document.at("assignments").at(0).at("departure");
    EXPECT_EQ(departure.at("airport"), "\u2190\u00A2\u0398\u2302\u263A");
    EXPECT_EQ(departure.at("runways"), nlohmann::json({"\u2190[H", "\u00A0\u25A0\u00B2"}));
    EXPECT_EQ(document.at("assignments").at(0).at("name"), "\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8"
                                                           "\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C\u25BA"
                                                           "\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191"
                                                           "\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC"
                                                           "\u2302!\"#$%&'(");
}

// The dry run writes values without the JSON library, as the export's JSON writes them: every altimeter
// setting a word can hold, texts with every ASCII byte and beyond ASCII, numbers, null and lists.
TEST(Batch, DocumentTextIsTheExportsJson) {
    using Json = nlohmann::ordered_json;
    for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
        const double altimeter = AltimeterNumber(static_cast<std::uint16_t>(word));
        ASSERT_EQ(DocumentText(altimeter), Json(altimeter).dump()) << word;
    }
    std::string ascii;
    for (int byte = 1; byte < 0x80; ++byte)
        ascii += static_cast<char>(byte);
    const std::vector<std::string> texts = {
        "", ascii, std::string(1, '\0'), "22L", "t\u00E9t\u00E9 \u2302 \U0001F600", "\"\\/"};
    for (const std::string& text : texts)
        EXPECT_EQ(DocumentText(text), Json(text).dump());
    EXPECT_EQ(DocumentText(texts), Json(texts).dump());
    EXPECT_EQ(DocumentText(std::vector<std::string>{}), "[]");
    EXPECT_EQ(DocumentText(nullptr), "null");
    for (const long long number : {0LL, -1LL, 215011LL, -32768LL})
        EXPECT_EQ(DocumentText(number), Json(number).dump());
}
