// The batch import: export and import give back the same bytes, each value stores what typing it stores,
// refused documents leave the file and its folder as they were, and the checks and the save follow.

#include "AssignmentBuilder.h"
#include "assignment/RecordLayout.h"
#include "batch/Batch.h"
#include "batch/EditCodec.h"
#include "batch/Import.h"
#include "program/CommandLine.h"
#include "support/CaseName.h"
#include "support/CommandRun.h"
#include "support/FaultyFileOps.h"
#include "support/LoadedFile.h"
#include "support/TempFolder.h"
#include "support/TypedValueCases.h"
#include "system/FileLock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {
using Json = nlohmann::json;

Output Import(const Json& document, FileOps& files = SystemFileOps(), const std::string& file = "TEST.FAL") {
    return Capture(
        [&](std::ostream& out, std::ostream& err) { return RunImport(file, document, out, err, files); });
}

Output ExportAll(const std::string& file = "TEST.FAL") {
    return Capture(
        [&](std::ostream& out, std::ostream& err) { return RunExport(file, std::nullopt, out, err); });
}

// A file of several assignments whose values test the export's view: words between two shown values,
// numbers of three digits, densities beyond 10, runways named with odd bytes, an airport without runways,
// names with control and accented bytes, a record two entries share and one that needs repair.
FileSpec Varied() {
    FileSpec fileSpec;
    RecordSpec first;
    first.EnvDate = {123, 5};
    first.EnvTime = {9, 200};
    first.FlightLevel = 65535;
    first.DepartureRunways = {"04L", "22R", std::string("9\0\0", 3)};
    first.SelectedRunway = 7; // no runway has this index
    first.ArrivalRunways = {"\x1B[H", "27 "};
    for (std::size_t kind = 0; kind < 3; ++kind) {
        EnvironmentBlockSpec& block = first.Blocks[kind];
        block.Altimeter = static_cast<std::uint16_t>(15750 + 41 * kind);
        block.Temperature = static_cast<std::uint8_t>(250 + kind);
        block.Clouds = {CloudLayerSpec{305, 1, 15}, CloudLayerSpec{65535, 3049, 10}};
        block.Winds = {WindLayerSpec{305, 0, 4096, 12}, WindLayerSpec{610, 305, 65535, 0},
                       WindLayerSpec{914, 610, 1000, 255}, WindLayerSpec{1219, 914, 36864, 40}};
    }
    RecordSpec second;
    second.DepartureRunways = {};
    second.ArrivalRunways = {};
    second.Blocks[1].Altimeter = 50000; // beyond the wrap: shows 27.01
    RecordSpec third;
    third.RouteDistance = 150; // the checks would repair it
    fileSpec.Entries = {
        EntrySpec{"\x1B[2J\xE9t\xE9", first, std::nullopt}, EntrySpec{"\xCBHIDDEN", third, std::nullopt},
        EntrySpec{"NO RUNWAYS", second, std::nullopt}, EntrySpec{"REPAIR ME", third, std::nullopt}};
    return fileSpec;
}

class ImportTest : public ::testing::Test {
protected:
    void Write(const FileSpec& fileSpec) {
        built = BuildAssignmentFile(fileSpec);
        WriteBytesToFile("TEST.FAL", built.Bytes);
        before = FolderContents(folder.Path());
    }
    std::vector<std::uint8_t> Bytes() const { return ReadBytesFromFile("TEST.FAL"); }
    void ExpectUntouched() const { EXPECT_EQ(FolderContents(folder.Path()), before); }

    TempFolder folder;
    BuiltFile built;
    std::map<std::string, std::vector<std::uint8_t>> before;
};

// One assignment of a document with one value, put at the JSON path of a field of the departure screen.
Json DocumentSetting(TypedField field, const Json& value) {
    Json assignment{{"index", 0}};
    switch (field) {
    case TypedField::FlightLevel:
        assignment["flight_level"] = value;
        break;
    case TypedField::Date:
        assignment["date"] = value;
        break;
    case TypedField::Time:
        assignment["time"] = value;
        break;
    case TypedField::Altimeter:
        assignment["departure"]["weather"]["altimeter_inhg"] = value;
        break;
    case TypedField::Temperature:
        assignment["departure"]["weather"]["temperature_c"] = value;
        break;
    case TypedField::Height:
        assignment["departure"]["weather"]["clouds"] = Json::array({Json{{"top_ft", value}}});
        break;
    case TypedField::Direction:
        assignment["departure"]["weather"]["winds"] = Json::array({Json{{"direction_deg", value}}});
        break;
    case TypedField::Speed:
        assignment["departure"]["weather"]["winds"] = Json::array({Json{{"speed_kn", value}}});
        break;
    }
    return Json{{"assignments", Json::array({assignment})}};
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Export, then import

TEST_F(ImportTest, ExportThenImportChangesNoByteAndSavesNothing) {
    Write(Varied());
    const Output exported = ExportAll();
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const Output imported = Import(Json::parse(exported.Out));
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Err, "");
    EXPECT_EQ(imported.Out, "no assignment changed; TEST.FAL not saved\n");
    ExpectUntouched();
}

// The document names the file as the export wrote it; a control byte in the name is shown as '?' in the
// messages, but the name is matched as it is.
// A date or time no calendar or clock has is refused only where it would change the field: the file's
// own, however written, stays as it is.
TEST_F(ImportTest, TheFilesOwnDateAndTimePassAsTheyAre) {
    FileSpec fileSpec = Varied();
    fileSpec.Entries[2].Record->EnvDate = {0, 0};
    fileSpec.Entries[2].Record->EnvTime = {30, 7};
    Write(fileSpec);
    const Output imported =
        Import(Json::parse(R"({"assignments": [{"index": 2, "date": "0/0", "time": "30:7"}]})"));
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out, "no assignment changed; TEST.FAL not saved\n");
    ExpectUntouched();
}

TEST_F(ImportTest, AFileNamedWithAControlByteTakesItsOwnExport) {
    Write(Varied());
    const std::string odd = "T\x01"
                            "EST.FAL";
    ASSERT_EQ(std::rename("TEST.FAL", odd.c_str()), 0);
    const Output exported = ExportAll(odd);
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    const Json document = Json::parse(exported.Out);
    ASSERT_EQ(document.at("file"), odd);
    const Output imported = Import(document, SystemFileOps(), odd);
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out, "no assignment changed; T?EST.FAL not saved\n");
}

// A file name need not be UTF-8 (one written by another system): the document gives U+FFFD for each byte
// that is not part of UTF-8, and the import compares the same, so that the file takes its own export.
TEST_F(ImportTest, AFileNamedInLatin1TakesItsOwnExport) {
    Write(Varied());
    const std::string latin = "M\xDCNCHEN.FAL";
    ASSERT_EQ(std::rename("TEST.FAL", latin.c_str()), 0);
    const Output exported = ExportAll(latin);
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    Json document = Json::parse(exported.Out);
    EXPECT_EQ(document.at("file"), "M\uFFFDNCHEN.FAL");
    const Output imported = Import(document, SystemFileOps(), latin);
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out, "no assignment changed; M?NCHEN.FAL not saved\n");

    document = Json::parse(R"({"file": "m\ufffdnchen.fal", "assignments": [{"index": 0, "time": "01:02"}]})");
    const Output changed = Import(document, SystemFileOps(), latin);
    EXPECT_EQ(changed.Status, 0) << changed.Err;
    EXPECT_EQ(changed.Out,
              "1 assignment changed, 0 repaired; M?NCHEN.FAL saved, previous version in M?NCHEN.OLD\n");
    EXPECT_EQ(Json::parse(ExportAll(latin).Out)["assignments"][0]["time"], "01:02");
}

// Names from the disk reach the terminal as printable text: the 8-bit CSI of a link's target, too.
TEST_F(ImportTest, TheSummaryNamesALinksTargetInPrintableText) {
    Write(Varied());
    const std::string odd = "T\x9B"
                            "2J.FAL";
    ASSERT_EQ(std::rename("TEST.FAL", odd.c_str()), 0);
    ASSERT_EQ(::symlink(odd.c_str(), "LINK.FAL"), 0);
    const Output imported = Import(Json::parse(R"({"assignments": [{"index": 0, "time": "01:02"}]})"),
                                   SystemFileOps(), "LINK.FAL");
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out,
              "1 assignment changed, 0 repaired; T?2J.FAL saved, previous version in T?2J.OLD\n");
}

// Through the command line as a script runs it: the document on standard input.
TEST_F(ImportTest, ExportedDocumentReadFromStandardInputChangesNothing) {
    Write(Varied());
    const char* exportArgs[] = {"envedit", "--export", "test.fal"};
    std::istringstream none;
    std::ostringstream exported, exportErr;
    ASSERT_EQ(RunCommand(ParseCommandLine(3, exportArgs), none, exported, exportErr), 0) << exportErr.str();
    const char* importArgs[] = {"envedit", "--import", "test.fal", "-"};
    std::istringstream in(exported.str());
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand(ParseCommandLine(4, importArgs), in, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "no assignment changed; TEST.FAL not saved\n");
    ExpectUntouched();
}

TEST_F(ImportTest, ASecondImportOfTheSameChangeSavesNothing) {
    Write(Varied());
    const Json document = Json::parse(R"({"assignments": [{"index": 2, "departure": {"weather":
        {"altimeter_inhg": 29.5}}}]})");
    ASSERT_EQ(Import(document).Status, 0);
    const auto saved = FolderContents(folder.Path());
    const Output again = Import(document);
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(again.Out, "no assignment changed; TEST.FAL not saved\n");
    EXPECT_EQ(FolderContents(folder.Path()), saved);
}

// ---------------------------------------------------------------------------------------------------------
// Each value as typing stores it

class ImportedValue : public ImportTest, public ::testing::WithParamInterface<TypedValueCase> {};

TEST_P(ImportedValue, StoresTheBytesOfTheSharedTable) {
    const TypedValueCase& c = GetParam();
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"TYPED", TypedValueRecord(), std::nullopt}};
    Write(fileSpec);
    const Output imported = Import(DocumentSetting(c.Field, Json::parse(c.Json)));
    if (c.Stored.empty() || c.CutShort || c.OffTheClock) {
        EXPECT_EQ(imported.Status, 1);
        EXPECT_EQ(imported.Out, "");
        EXPECT_NE(imported.Err.find("envedit: assignments[0]."), std::string::npos) << imported.Err;
        ExpectUntouched();
        return;
    }
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    const LoadedFile loaded = LoadBytes(built.Bytes);
    const RecordLayout layout = LocateSoundRecord(loaded.Image, built.RecordOffsets.at(0));
    const TypedFieldPlace place = PlaceOf(c.Field);
    const std::int32_t position =
        place.Offset == -1   ? layout.FlightLevelPos()
        : place.Offset == -2 ? EnvDatePos(layout.EnvironmentArea)
        : place.Offset == -3
            ? EnvTimePos(layout.EnvironmentArea)
            : EnvironmentBlockPos(layout.EnvironmentArea, ScreenKind::Departure) + place.Offset;
    std::vector<std::uint8_t> want = built.Bytes;
    for (int i = 0; i < place.Width; ++i)
        want[static_cast<std::size_t>(position + i)] = c.Stored[static_cast<std::size_t>(i)];
    // The route length check rewrites RouteDistance of the changed assignment; the builder's is already
    // the computed length.
    EXPECT_EQ(Bytes(), want);
    EXPECT_EQ(ReadBytesFromFile("TEST.OLD"), built.Bytes);
}

INSTANTIATE_TEST_SUITE_P(Import, ImportedValue, ::testing::ValuesIn(TypedValueCases), CaseName());

TEST_F(ImportTest, ALayerEntryChangesOnlyWhatItNames) {
    Write(Varied());
    const Json document = Json::parse(R"({"assignments": [{"index": 2, "enroute": {"weather":
        {"winds": [{"direction_deg": 220, "speed_kn": 12}], "clouds": [{}, {"density_tenths": 8}]}}}]})");
    const Output imported = Import(document);
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out,
              "1 assignment changed, 0 repaired; TEST.FAL saved, previous version in TEST.OLD\n");
    const LoadedFile loaded = LoadBytes(built.Bytes);
    const RecordLayout layout = LocateSoundRecord(loaded.Image, built.RecordOffsets.at(2));
    const std::int32_t block = EnvironmentBlockPos(layout.EnvironmentArea, ScreenKind::EnRoute);
    std::vector<std::uint8_t> want = built.Bytes;
    const std::int32_t direction = block + WindLayerOffset(0) + DirectionOffset;
    want[static_cast<std::size_t>(direction)] = 0x72; // 220 x 182.044 = 40049.68: 40050 = 0x9C72
    want[static_cast<std::size_t>(direction + 1)] = 0x9C;
    want[static_cast<std::size_t>(block + WindLayerOffset(0) + SpeedOffset)] = 12;
    want[static_cast<std::size_t>(block + CloudLayerOffset(1) + DensityOffset)] = 8;
    EXPECT_EQ(Bytes(), want);
}

TEST_F(ImportTest, RunwaysAreChosenByNameAsThePickersChooseThem) {
    Write(Varied());
    const Json document = Json::parse(R"({"assignments": [{"index": 0,
        "departure": {"runway": "9"}, "destination": {"runway": "27"}}]})");
    const Output imported = Import(document);
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    const LoadedFile loaded = LoadBytes(built.Bytes);
    const RecordLayout layout = LocateSoundRecord(loaded.Image, built.RecordOffsets.at(0));
    std::vector<std::uint8_t> want = built.Bytes;
    want[static_cast<std::size_t>(SelectedDepartureRunwayPos(layout.DepartureRunwayTablePos()))] = 2;
    // The chosen destination runway's whole entry moves to the head of the table.
    const auto entry = [&](int k) {
        const auto at = built.Bytes.begin() + ArrivalRunwayPos(layout.ArrivalRunwayTablePos(), k);
        return std::vector<std::uint8_t>(at, at + ArrivalRunwayEntrySize);
    };
    const std::vector<std::uint8_t> first = entry(0), second = entry(1);
    std::copy(second.begin(), second.end(),
              want.begin() + ArrivalRunwayPos(layout.ArrivalRunwayTablePos(), 0));
    std::copy(first.begin(), first.end(), want.begin() + ArrivalRunwayPos(layout.ArrivalRunwayTablePos(), 1));
    EXPECT_EQ(Bytes(), want);
}

// The destination's list is stored in the order of use, the runway chosen first: an export taken before a
// runway was chosen still names the airport, and its runway puts the earlier choice back.
TEST_F(ImportTest, AnEarlierExportsRunwaysInAnotherOrderNameTheAirport) {
    Write(Varied());
    const Output before = ExportAll();
    ASSERT_EQ(before.Status, 0) << before.Err;
    const Output chosen =
        Import(Json::parse(R"({"assignments": [{"index": 0, "destination": {"runway": "27"}}]})"));
    ASSERT_EQ(chosen.Status, 0) << chosen.Err;
    ASSERT_NE(Bytes(), built.Bytes);
    ASSERT_EQ(Json::parse(ExportAll().Out)["assignments"][0]["destination"]["runways"],
              Json::parse(R"(["27", "\u2190[H"])"));

    const Output undone = Import(Json::parse(before.Out));
    EXPECT_EQ(undone.Status, 0) << undone.Err;
    EXPECT_EQ(undone.Out, "1 assignment changed, 0 repaired; TEST.FAL saved, previous version in TEST.OLD\n");
    EXPECT_EQ(Bytes(), built.Bytes);

    // The departure's list in another order identifies too, and changes nothing by itself.
    const Output reordered = Import(
        Json::parse(R"({"assignments": [{"index": 0, "departure": {"runways": ["9", "04L", "22R"]}}]})"));
    EXPECT_EQ(reordered.Status, 0) << reordered.Err;
    EXPECT_EQ(reordered.Out, "no assignment changed; TEST.FAL not saved\n");
    EXPECT_EQ(Bytes(), built.Bytes);
}

// A name is matched as the screens show it, trailing blanks left off, or but for letter case when no name
// is the same; runways as the screens show them.
TEST_F(ImportTest, AssignmentsAreFoundByIndexOrByTheirNameAsShown) {
    Write(Varied());
    const Json document = Json::parse(R"({"file": "test.fal", "assignments": [
        {"name": "\u2190[2J\u0398t\u0398  ", "destination": {"runway": "27"}},
        {"index": 3, "name": "Repair Me", "flight_level": 200}, {"name": "no runways", "time": "01:00"}]})");
    const Output imported = Import(document);
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out,
              "assignment 3 (REPAIR ME) repaired: route length stored 150, computed 100\n"
              "3 assignments changed, 1 repaired; TEST.FAL saved, previous version in TEST.OLD\n");
}

// ---------------------------------------------------------------------------------------------------------
// The checks on what was changed

TEST_F(ImportTest, OnlyChangedAssignmentsAreCheckedAndRepaired) {
    FileSpec fileSpec;
    RecordSpec off;
    off.RouteDistance = 150;
    fileSpec.Entries = {EntrySpec{"ONE", off, std::nullopt}, EntrySpec{"TWO", off, std::nullopt}};
    Write(fileSpec);
    const Output imported = Import(Json::parse(R"({"assignments": [{"index": 1, "time": "07:15"}]})"));
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out,
              "assignment 1 (TWO) repaired: route length stored 150, computed 100\n"
              "1 assignment changed, 1 repaired; TEST.FAL saved, previous version in TEST.OLD\n");
    const std::vector<std::uint8_t> saved = Bytes();
    const auto word = [&](std::int32_t p) {
        return saved[static_cast<std::size_t>(p)] | saved[static_cast<std::size_t>(p) + 1] << 8;
    };
    EXPECT_EQ(word(built.RecordOffsets[0] + 21), 150); // not changed, not checked
    EXPECT_EQ(word(built.RecordOffsets[1] + 21), 100);
}

// Two entries may share one record: they must agree on every value they give, the one changing it and
// the one giving it as it is alike, else the bytes would hold only one of them.
TEST_F(ImportTest, EntriesSharingARecordMustAgree) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"ONE", RecordSpec(), std::nullopt},
                        EntrySpec{"TWO", std::nullopt, std::nullopt}};
    fileSpec.Entries[1].RecordOffset =
        static_cast<std::uint16_t>(BuildAssignmentFile(fileSpec).RecordOffsets[0]);
    Write(fileSpec);
    Json document = Json::parse(ExportAll().Out);
    document["assignments"][0]["departure"]["weather"]["temperature_c"] = 30;
    Output imported = Import(document);
    EXPECT_EQ(imported.Status, 1);
    EXPECT_EQ(imported.Err, "envedit: assignments[1].departure.weather.temperature_c: gives another value "
                            "for the bytes that assignments[0].departure.weather.temperature_c gives\n");
    ExpectUntouched();

    document["assignments"][1]["departure"]["weather"]["temperature_c"] = 30;
    imported = Import(document);
    ASSERT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_EQ(imported.Out,
              "2 assignments changed, 0 repaired; TEST.FAL saved, previous version in TEST.OLD\n");
    EXPECT_EQ(Json::parse(ExportAll().Out)["assignments"][1]["departure"]["weather"]["temperature_c"], 30);

    before = FolderContents(folder.Path());
    const std::pair<const char*, const char*> refused[] = {
        {R"({"assignments": [{"index": 0, "time": "01:02"}, {"index": 1, "time": "03:04"}]})",
         "envedit: assignments[1].time: gives another value for the bytes that assignments[0].time gives\n"},
        // The date as it stands beside a new one, in either order.
        {R"({"assignments": [{"index": 0, "date": "1/1"}, {"index": 1, "date": "12/24"}]})",
         "envedit: assignments[1].date: gives another value for the bytes that assignments[0].date gives\n"},
        {R"({"assignments": [{"index": 1, "date": "12/24"}, {"index": 0, "date": "1/1"}]})",
         "envedit: assignments[1].date: gives another value for the bytes that assignments[0].date gives\n"},
        {R"({"assignments": [{"index": 1, "destination": {"runway": "04R"}},
                             {"index": 0, "destination": {"runway": "33L"}}]})",
         "envedit: assignments[1].destination.runway: gives another value for the bytes that "
         "assignments[0].destination.runway gives\n"},
        {R"({"assignments": [{"index": 0, "enroute": {"weather": {"clouds": [{"density_tenths": 0}]}}},
                             {"index": 1, "enroute": {"weather": {"clouds": [{"density_tenths": 4}]}}}]})",
         "envedit: assignments[1].enroute.weather.clouds[0].density_tenths: gives another value for the "
         "bytes "
         "that assignments[0].enroute.weather.clouds[0].density_tenths gives\n"},
    };
    for (const auto& [text, message] : refused) {
        imported = Import(Json::parse(text));
        EXPECT_EQ(imported.Status, 1) << text;
        EXPECT_EQ(imported.Err, message);
        ExpectUntouched();
    }
}

// A record may lie inside another's bytes: a change to the one must not move the parts of the other
// beneath the import, which would then write where the export never looked.
TEST_F(ImportTest, AChangeThatMovesAnotherRecordsPartsIsRefused) {
    FileSpec fileSpec;
    RecordSpec outer;
    // The inner record's waypoint count is the outer's date; its opaque block's length the outer's
    // departure altimeter, which puts the rest of it beyond the file, in the 0xFF that fills FileImage.
    outer.EnvDate = {0, 0};
    fileSpec.Entries = {EntrySpec{"OUTER", outer, std::nullopt},
                        EntrySpec{"INNER", std::nullopt, std::nullopt}};
    const BuiltFile first = BuildAssignmentFile(fileSpec);
    const RecordLayout layout = LocateSoundRecord(LoadBytes(first.Bytes).Image, first.RecordOffsets[0]);
    const std::int32_t inner = EnvDatePos(layout.EnvironmentArea) - 25;
    fileSpec.Entries[1].RecordOffset = static_cast<std::uint16_t>(inner);
    Write(fileSpec);
    ASSERT_EQ(LocateSoundRecord(LoadBytes(built.Bytes).Image, inner).WaypointCount, 0);

    Output imported = Import(Json::parse(R"({"assignments": [{"index": 0, "date": "1/1"},
        {"index": 1, "departure": {"weather": {"temperature_c": 7}}}]})"));
    EXPECT_EQ(imported.Status, 1);
    EXPECT_EQ(imported.Err, "envedit: assignments[1]: the changes before it move the parts of its record\n");
    ExpectUntouched();
    imported = Import(Json::parse(R"({"assignments": [{"index": 1, "departure": {"weather":
        {"temperature_c": 7}}}, {"index": 0, "date": "1/1"}]})"));
    EXPECT_EQ(imported.Status, 1);
    EXPECT_EQ(imported.Err, "envedit: assignments[0]: the changes move the parts of its record\n");
    ExpectUntouched();
}

// ---------------------------------------------------------------------------------------------------------
// Refused documents

struct RefusedCase {
    const char* Document;
    const char* Err;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.Document;
}

class RefusedImport : public ImportTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedImport, NamesEachProblemsPathAndWritesNothing) {
    Write(Varied());
    const Output imported = Import(Json::parse(GetParam().Document));
    EXPECT_EQ(imported.Status, 1);
    EXPECT_EQ(imported.Out, "");
    EXPECT_EQ(imported.Err, GetParam().Err);
    ExpectUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Import, RefusedImport,
    ::testing::Values(
        RefusedCase{R"([])", "envedit: the document: [] is an array, not an object\n"},
        RefusedCase{R"({"files": 1, "assignments": {}})",
                    "envedit: files: unknown member\nenvedit: assignments: {} is an object, not an array\n"},
        RefusedCase{R"({"file": "OTHER.FAL", "assignments": []})",
                    "envedit: file: \"OTHER.FAL\" does not match the file's \"TEST.FAL\"\n"},
        RefusedCase{
            R"({"assignments": [{"index": 1}, {"index": 9}, {"index": -1}, {"index": "0"},
                        {"name": "NOBODY"}, {}, {"index": 2, "name": "NO  RUNWAYS"}, 7]})",
            "envedit: assignments[0].index: 1 is not the index of an offered assignment of TEST.FAL\n"
            "envedit: assignments[1].index: 9 is not the index of an offered assignment of TEST.FAL\n"
            "envedit: assignments[2].index: -1 is not the index of an offered assignment of TEST.FAL\n"
            "envedit: assignments[3].index: \"0\" is not a whole number\n"
            "envedit: assignments[4].name: \"NOBODY\" names no offered assignment\n"
            "envedit: assignments[5]: gives neither \"index\" nor \"name\"\n"
            "envedit: assignments[6].name: \"NO  RUNWAYS\" does not match the file's \"NO RUNWAYS\"\n"
            "envedit: assignments[7]: 7 is a number, not an object\n"},
        RefusedCase{R"({"assignments": [{"index": 2}, {"name": "NO RUNWAYS", "time": "01:00"}]})",
                    "envedit: assignments[1]: is the same assignment as assignments[0]\n"},
        RefusedCase{R"({"assignments": [{"index": 2, "dates": "1/1", "enroute": {"airport": "KJFK"},
                        "departure": {"weather": {"clouds": [{"top": 1}], "wind": []}}}]})",
                    "envedit: assignments[0].dates: unknown member\n"
                    "envedit: assignments[0].departure.weather.wind: unknown member\n"
                    "envedit: assignments[0].departure.weather.clouds[0].top: unknown member\n"
                    "envedit: assignments[0].enroute.airport: unknown member\n"},
        RefusedCase{R"({"assignments": [{"index": 2, "\u001b[2J": 1}]})",
                    "envedit: assignments[0][\"\\u001b[2J\"]: unknown member\n"},
        RefusedCase{R"({"assignments": [{"index": 2, "date": 1224, "time": null, "flight_level": "350",
                        "departure": {"weather": {"altimeter_inhg": "30.12", "temperature_c": 15.5,
                            "clouds": {}, "winds": [{"speed_kn": true}, 3]}}}]})",
                    "envedit: assignments[0].date: 1224 is a number, not a text such as \"12/24\"\n"
                    "envedit: assignments[0].time: is null, not a text such as \"14:30\"\n"
                    "envedit: assignments[0].flight_level: \"350\" is a string, not a number\n"
                    "envedit: assignments[0].departure.weather.altimeter_inhg: \"30.12\" is a string, not a "
                    "number\n"
                    "envedit: assignments[0].departure.weather.temperature_c: 15.5 is not a whole number\n"
                    "envedit: assignments[0].departure.weather.clouds: {} is an object, not an array\n"
                    "envedit: assignments[0].departure.weather.winds[0].speed_kn: true is a boolean, not a "
                    "number\n"
                    "envedit: assignments[0].departure.weather.winds[1]: 3 is a number, not an object\n"},
        RefusedCase{
            R"({"assignments": [{"index": 2, "departure": {"weather": {"clouds": [{}, {}, {}],
                        "winds": [{"top_ft": 70000000000}, {"top_ft": 215012, "density_tenths": 1}]}}}]})",
            "envedit: assignments[0].departure.weather.clouds: has 3 entries, but there are 2 cloud "
            "layers\n"
            "envedit: assignments[0].departure.weather.winds[0].top_ft: 70000000000 does not fit (-1 to "
            "215011)\n"
            "envedit: assignments[0].departure.weather.winds[1].density_tenths: unknown member\n"
            "envedit: assignments[0].departure.weather.winds[1].top_ft: 215012 does not fit (-1 to "
            "215011)\n"},
        // Ten digits at most, but beyond what a field's line input reads as a number.
        RefusedCase{
            R"({"assignments": [{"index": 2, "departure": {"weather": {
                        "winds": [{"top_ft": 2147483648, "speed_kn": -999999999}]}}}]})",
            "envedit: assignments[0].departure.weather.winds[0].top_ft: 2147483648 does not fit (-1 to "
            "215011)\n"
            "envedit: assignments[0].departure.weather.winds[0].speed_kn: -999999999 does not fit (0 to "
            "255)\n"},
        RefusedCase{
            R"({"assignments": [{"index": 2, "date": "ab/05", "time": "7:3x",
                        "departure": {"weather": {"altimeter_inhg": 29.9200000001,
                            "clouds": [{"density_tenths": 11}, {"density_tenths": -1}]}}}]})",
            "envedit: assignments[0].date: \"ab/05\" does not hold a number on each side of its '/'\n"
            "envedit: assignments[0].time: \"7:3x\" does not hold a number on each side of its ':'\n"
            "envedit: assignments[0].departure.weather.altimeter_inhg: 29.9200000001 has more than the "
            "10 characters a field takes\n"
            "envedit: assignments[0].departure.weather.clouds[0].density_tenths: 11 does not fit (0 to "
            "10)\n"
            "envedit: assignments[0].departure.weather.clouds[1].density_tenths: -1 does not fit (0 to "
            "10)\n"},
        RefusedCase{
            R"({"assignments": [{"index": 0, "departure": {"airport": "KJFX", "elevation_ft": 14,
                        "runways": ["04L", "22R"], "runway": "27X"},
                        "destination": {"runway": null}}, {"index": 2, "destination": {"runway": "27"}}]})",
            "envedit: assignments[0].departure.airport: \"KJFX\" does not match the file's \"KJFK\"\n"
            "envedit: assignments[0].departure.elevation_ft: 14 does not match the file's 13\n"
            "envedit: assignments[0].departure.runways: [\"04L\",\"22R\"] does not match the file's "
            "[\"04L\",\"22R\",\"9\"]\n"
            "envedit: assignments[0].departure.runway: \"27X\" is not a runway of KJFK (04L, 22R, 9)\n"
            "envedit: assignments[0].destination.runway: is null, not a runway's name\n"
            "envedit: assignments[1].destination.runway: \"27\": KBOS has no runways\n"},
        // The same names in any order, but each as often as the file has it.
        RefusedCase{R"({"assignments": [{"index": 0, "departure": {"runways": ["22R", "04L", "04L"]},
                        "destination": {"runways": ["27", "27"]}},
                        {"index": 2, "departure": {"runways": [null]}, "destination": {"runways": {}}}]})",
                    "envedit: assignments[0].departure.runways: [\"22R\",\"04L\",\"04L\"] does not match the "
                    "file's [\"04L\",\"22R\",\"9\"]\n"
                    "envedit: assignments[0].destination.runways: [\"27\",\"27\"] does not match the file's "
                    "[\"\\u2190[H\",\"27\"]\n"
                    "envedit: assignments[1].departure.runways: [null] does not match the file's []\n"
                    "envedit: assignments[1].destination.runways: {} does not match the file's []\n"},
        RefusedCase{R"({"assignments": [{"index": 3, "flight_level": 1}, {"index": 2, "time": "1:2"},
                        {"index": 2}]})",
                    "envedit: assignments[2]: is the same assignment as assignments[1]\n"},
        // A date the calendar does not have, or a time the clock does not, where typing would store it.
        RefusedCase{
            R"({"assignments": [{"index": 2, "date": "24/12", "time": "25:99"},
                        {"index": 3, "date": "2/30", "time": "23:60"}]})",
            "envedit: assignments[0].date: \"24/12\" is not a date (month 1 to 12, then a day of it)\n"
            "envedit: assignments[0].time: \"25:99\" is not a time of day (hours 0 to 23, minutes 0 to "
            "59)\n"
            "envedit: assignments[1].date: \"2/30\" is not a date (month 1 to 12, then a day of it)\n"
            "envedit: assignments[1].time: \"23:60\" is not a time of day (hours 0 to 23, minutes 0 to "
            "59)\n"},
        // What typing would cut short is not taken.
        RefusedCase{R"({"assignments": [{"index": 2, "date": "1/255", "time": "23:5999"},
                        {"index": 3, "date": "10/12xyz", "time": "7:30:00"}]})",
                    "envedit: assignments[0].date: \"1/255\" has more than two characters after its '/'\n"
                    "envedit: assignments[0].time: \"23:5999\" has more than two characters after its ':'\n"
                    "envedit: assignments[1].date: \"10/12xyz\" has more than two characters after its '/'\n"
                    "envedit: assignments[1].time: \"7:30:00\" has more than two characters after its ':'\n"},
        // Every member read as a type it does not have.
        RefusedCase{R"({"file": 7, "assignments": [{"index": 0.5}, {"name": ["x"]}, {"index": 2,
                        "departure": {"runway": 4, "airport": {}, "weather": []}, "enroute": 1}]})",
                    "envedit: file: 7 does not match the file's \"TEST.FAL\"\n"
                    "envedit: assignments[0].index: 0.5 is not a whole number\n"
                    "envedit: assignments[1].name: [\"x\"] is an array, not a string\n"
                    "envedit: assignments[2].departure.airport: {} does not match the file's \"KJFK\"\n"
                    "envedit: assignments[2].departure.runway: 4: KJFK has no runways\n"
                    "envedit: assignments[2].departure.weather: [] is an array, not an object\n"
                    "envedit: assignments[2].enroute: 1 is a number, not an object\n"}),
    CaseName());

TEST_F(ImportTest, ADamagedRecordIsRefused) {
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"ONE", RecordSpec(), std::nullopt},
                        EntrySpec{"BROKEN", std::nullopt, std::uint16_t{0xFFF0}}};
    Write(fileSpec);
    const Output imported = Import(Json::parse(R"({"assignments": [{"index": 1}]})"));
    EXPECT_EQ(imported.Status, 1);
    EXPECT_EQ(imported.Err,
              "envedit: assignments[0]: Assignment record damaged - cannot be edited ! (its counts "
              "or offsets lead outside the file)\n");
    ExpectUntouched();
}

TEST_F(ImportTest, TextThatIsNotJsonIsTroubleAndSaysWhereItBreaks) {
    Write(Varied());
    WriteBytesToFile("doc.json", {'{', '\n', '"', 'a', '"', ':', ' ', 0x1B, '}'});
    before = FolderContents(folder.Path());
    const char* args[] = {"envedit", "--import", "TEST.FAL", "doc.json"};
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand(ParseCommandLine(4, args), in, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "envedit: doc.json is not JSON: parse error at line 2, column 6: syntax error while "
                         "parsing value - invalid literal; last read: '\"a\": <U+001B>'\n");
    ExpectUntouched();

    const char* missing[] = {"envedit", "--import", "TEST.FAL", "nosuch.json"};
    std::ostringstream out2, err2;
    EXPECT_EQ(RunCommand(ParseCommandLine(4, missing), in, out2, err2), 2);
    EXPECT_EQ(err2.str(), "envedit: cannot read nosuch.json: No such file or directory\n");
}

// ---------------------------------------------------------------------------------------------------------
// Reading the document

// The import as a script runs it, the document on standard input.
Output ImportText(const std::string& text, bool terminal = false) {
    return Envedit({"--import", "TEST.FAL", "-"}, text, terminal);
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct UnreadableCase {
    const char* Name;
    std::string Text;
    std::string Err;
};

class UnreadableDocument : public ImportTest, public ::testing::WithParamInterface<UnreadableCase> {};

// Refused before anything in it is looked at, with the place where it breaks; nothing is written. Each
// kind of refusal of the JSON library has its inputs here: a parse error, a number out of range; a value
// of the wrong type for what reads it (type errors), values quoted in messages through their iterators
// (the refused cases above and the deep ones here) — none may end the command as an internal error.
TEST_P(UnreadableDocument, IsTroubleSayingWhereAndWritesNothing) {
    Write(Varied());
    const Output imported = ImportText(GetParam().Text);
    EXPECT_EQ(imported.Status, 2);
    EXPECT_EQ(imported.Out, "");
    EXPECT_EQ(imported.Err, GetParam().Err);
    ExpectUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Import, UnreadableDocument,
    ::testing::Values(
        UnreadableCase{"deep_arrays", Repeated("[", 100000) + Repeated("]", 100000),
                       "envedit: standard input is nested deeper than 64 levels at line 1, column 65\n"},
        UnreadableCase{"deep_objects",
                       "{\"assignments\":\n" + Repeated("{\"a\": ", 64) + "1" + Repeated("}", 65),
                       "envedit: standard input is nested deeper than 64 levels at line 2, column 379\n"},
        UnreadableCase{"deep_unclosed", Repeated("[", 65),
                       "envedit: standard input is nested deeper than 64 levels at line 1, column 65\n"},
        UnreadableCase{
            "big_number", R"({"x": 1e400})",
            "envedit: standard input holds a number beyond the range of a double at line 1, column "
            "7: 1e400\n"},
        UnreadableCase{
            "fuzz_number", "9999999999E9999999999999999911",
            "envedit: standard input holds a number beyond the range of a double at line 1, column "
            "1: 9999999999E9999999999999999911\n"},
        UnreadableCase{
            "minus_number",
            "{\"assignments\": [{\"index\": 0,\n  \"departure\": {\"weather\": {\"altimeter_inhg\": "
            "-1e400}}}]}",
            "envedit: standard input holds a number beyond the range of a double at line 2, column "
            "47: -1e400\n"},
        UnreadableCase{"twice_top", R"({"assignments": [], "assignments": [{"index": 0, "time": "01:00"}]})",
                       "envedit: standard input gives assignments twice, again at line 1, column 21\n"},
        UnreadableCase{
            "twice_deep",
            R"({"assignments": [{"index": 2}, {"index": 0, "time": "01:00", "time": "02:00"}]})",
            "envedit: standard input gives assignments[1].time twice, again at line 1, column 62\n"},
        UnreadableCase{"twice_odd", R"({"assignments": [{"\"\\": 1, "\"\\": 2}]})",
                       "envedit: standard input gives assignments[0][\"\\\"\\\\\"] twice, again at line 1, "
                       "column 30\n"},
        UnreadableCase{"nul_after", std::string("{}\0{\"assignments\": 1}", 21),
                       "envedit: standard input is not JSON: a NUL byte at line 1, column 3\n"},
        UnreadableCase{"nul_inside", std::string("{\"a\0\": 1}", 9),
                       "envedit: standard input is not JSON: a NUL byte at line 1, column 4\n"},
        UnreadableCase{
            "after", "{}\n x",
            "envedit: standard input is not JSON: parse error at line 2, column 2: syntax error "
            "while parsing value - invalid literal; last read: '{}<U+000A> x'; expected end of input\n"},
        UnreadableCase{"surrogate", R"({"file": "\ud800"})",
                       "envedit: standard input is not JSON: parse error at line 1, column 17: syntax error "
                       "while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by "
                       "U+DC00..U+DFFF; last read: '\"\\ud800\"'\n"},
        UnreadableCase{"latin1", "{\"file\": \"M\xDCNCHEN.FAL\"}",
                       "envedit: standard input is not JSON: parse error at line 1, column 13: syntax error "
                       "while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"M?N'\n"},
        UnreadableCase{
            "long_token", "[\"" + Repeated("x", 1000) + "\x01\"]",
            "envedit: standard input is not JSON: parse error at line 1, column 1003: syntax error "
            "while parsing value - invalid string: control character U+0001 (SOH) must be escaped "
            "to \\u0001; last read: '\"" +
                Repeated("x", 42) + "...\n"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.Name); });

// As deep as the limit is still read: the refusal is the import's own.
TEST_F(ImportTest, ADocumentAsDeepAsTheLimitIsReadAndQuotedShort) {
    Write(Varied());
    const Output imported = ImportText(Repeated("[", 64) + Repeated("]", 64));
    EXPECT_EQ(imported.Status, 1);
    EXPECT_EQ(imported.Err,
              "envedit: the document: " + Repeated("[", 60) + "... is an array, not an object\n");
    const Output wide =
        ImportText("{\"assignments\": [{\"index\": 0, \"date\": [" + Repeated("1,", 100000) + "1]}]}");
    EXPECT_EQ(wide.Status, 1);
    EXPECT_EQ(wide.Err, "envedit: assignments[0].date: [" + Repeated("1,", 29) +
                            "1... is an array, not a text such as \"12/24\"\n");
}

// A source that never ends: the reading stops at the limit, and does not first take all there is.
class EndlessBlanks : public std::streambuf {
protected:
    int_type underflow() override {
        static char blanks[4096];
        std::fill(std::begin(blanks), std::end(blanks), ' ');
        setg(blanks, blanks, blanks + sizeof blanks);
        return traits_type::to_int_type(' ');
    }
};

TEST_F(ImportTest, StandardInputIsHeldToTheSizeOfADocumentFile) {
    Write(Varied());
    EndlessBlanks endless;
    std::istream in(&endless);
    const char* args[] = {"envedit", "--import", "TEST.FAL"};
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand(ParseCommandLine(3, args), in, out, err), 2);
    EXPECT_EQ(err.str(), "envedit: standard input is larger than the 16 MiB a document may have\n");

    // 16 MiB itself is read.
    const std::string limit(16u << 20, ' ');
    EXPECT_EQ(ImportText(limit.substr(0, limit.size() - 2) + "{}").Out,
              "no assignment changed; TEST.FAL not saved\n");
    EXPECT_EQ(ImportText(limit + "{}").Err,
              "envedit: standard input is larger than the 16 MiB a document may have\n");

    // A document file is held to the same.
    std::FILE* file = std::fopen("big.json", "w");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fseek(file, (16L << 20), SEEK_SET), 0);
    ASSERT_EQ(std::fputc(' ', file), ' ');
    ASSERT_EQ(std::fclose(file), 0);
    const char* fromFile[] = {"envedit", "--import", "TEST.FAL", "big.json"};
    std::ostringstream out2, err2;
    EXPECT_EQ(RunCommand(ParseCommandLine(4, fromFile), in, out2, err2), 2);
    EXPECT_EQ(err2.str(), "envedit: big.json is larger than the 16 MiB a document may have\n");
}

// A terminal waits for the document without a word otherwise.
TEST_F(ImportTest, ADocumentFromATerminalIsAskedFor) {
    Write(Varied());
    const Output fromTerminal = ImportText("{}", true);
    EXPECT_EQ(fromTerminal.Status, 0);
    EXPECT_EQ(fromTerminal.Err, "envedit: reading the document from the terminal; end it with Ctrl-D\n");
    EXPECT_EQ(ImportText("{}").Err, "");
    WriteBytesToFile("doc.json", {'{', '}'});
    const char* args[] = {"envedit", "--import", "TEST.FAL", "doc.json"};
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(RunCommand(ParseCommandLine(4, args), in, out, err, true), 0);
    EXPECT_EQ(err.str(), "");
}

// ---------------------------------------------------------------------------------------------------------
// The save

TEST_F(ImportTest, AFailedSaveIsARuntimeErrorAndLeavesThePreviousContent) {
    Write(Varied());
    FaultyFileOps files;
    // The file steps of loading come first; the link that makes the backup fails.
    const Json document = Json::parse(R"({"assignments": [{"index": 0, "time": "01:02"}]})");
    Import(document, files);
    const std::size_t link = files.Find(FileOpKind::Link, "TEST.FAL -> TEST.OLD");
    ASSERT_GT(link, 0u);
    WriteBytesToFile("TEST.FAL", built.Bytes);
    std::remove("TEST.OLD");
    FaultyFileOps failing;
    failing.FailAt(link, EIO);
    const Output imported = Import(document, failing);
    EXPECT_EQ(imported.Status, 2);
    EXPECT_EQ(imported.Err,
              "envedit: Runtime error 5: link TEST.FAL to TEST.OLD: Input/output error; the new content "
              "is kept in TEST.NEW\n");
    EXPECT_EQ(Bytes(), built.Bytes);
    // The only copy of the imported change is kept where the message says.
    EXPECT_NE(ReadBytesFromFile("TEST.NEW"), built.Bytes);
    EXPECT_EQ(ReadBytesFromFile("TEST.NEW").size(), built.Bytes.size());
}

TEST_F(ImportTest, AFileInUseByAnotherSessionIsRefusedAndLeftAlone) {
    Write(Varied());
    const FileLock other = FileLock::Take(SystemFileOps(), "TEST.FAL");
    ASSERT_EQ(other.Result(), LockResult::Taken);
    const Output imported =
        Import(Json::parse(R"({"assignments": [{"index": 0, "time": "01:02"}]})"), SystemFileOps());
    EXPECT_EQ(imported.Status, 2);
    EXPECT_EQ(imported.Err, "envedit: TEST.FAL: Assignment File in use by another envedit !\n");
    EXPECT_EQ(Bytes(), built.Bytes);
    EXPECT_FALSE(std::filesystem::exists("TEST.OLD"));
}
