// --metar end to end: reports turned into a document, imported into a file made by the builder, and the
// bytes that reach the disk; every refusal leaves the file and its folder as they were.

#include "AssignmentBuilder.h"
#include "assignment/FileImage.h"
#include "assignment/RecordLayout.h"
#include "batch/EditCodec.h"
#include "batch/Import.h"
#include "batch/MetarCommand.h"
#include "program/CommandLine.h"
#include "support/CommandRun.h"
#include "support/PassingFileOps.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {
Output Metar(const MetarRequest& request) {
    return Capture([&](std::ostream& out, std::ostream& err) { return RunMetar(request, out, err); });
}

// One assignment KJFK (elevation 13 ft) to KBOS (20 ft); the departure's second cloud layer lies between
// 1,000 and 1,500 m, so that its thickness carries over.
std::vector<std::uint8_t> WriteFile() {
    RecordSpec record;
    record.Blocks[0].Clouds[1] = CloudLayerSpec{1500, 1000, 7};
    record.Blocks[2].Winds[0] = WindLayerSpec{300, 0, 1000, 9};
    FileSpec fileSpec;
    fileSpec.Entries = {EntrySpec{"KJFK New York - KBOS Boston", record, std::nullopt}};
    const BuiltFile built = BuildAssignmentFile(fileSpec);
    WriteBytesToFile("TEST.FAL", built.Bytes);
    return built.Bytes;
}

RecordLayout LayoutOf(const std::vector<std::uint8_t>& bytes) {
    auto image = std::make_unique<FileImageBytes>();
    image->fill(0xFF);
    std::copy(bytes.begin(), bytes.end(), image->begin());
    const auto layout = LocateRecord(*image, ReadWord(*image, DirectoryEntryPos(0) + EntryRecordOffset));
    if (!layout) throw std::logic_error("the fixture record does not locate");
    return *layout;
}

std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::int32_t position) {
    return static_cast<std::uint16_t>(bytes.at(static_cast<std::size_t>(position)) |
                                      bytes.at(static_cast<std::size_t>(position) + 1) << 8);
}

void ExpectUntouched(const std::vector<std::uint8_t>& original) {
    EXPECT_EQ(ReadBytesFromFile("TEST.FAL"), original);
    EXPECT_FALSE(std::filesystem::exists("TEST.OLD"));
    EXPECT_FALSE(std::filesystem::exists("TEST.NEW"));
}
} // namespace

TEST(MetarCommand, ADepartureReportReachesTheSavedBytesAsTypingItsValuesWould) {
    TempFolder folder;
    const std::vector<std::uint8_t> original = WriteFile();
    const Output output =
        Metar({"TEST.FAL", "0", "METAR KJFK 231651Z 22012G20KT 10SM SCT035 BKN050 18/09 A3012 RMK AO2",
               std::nullopt, true, false});
    ASSERT_EQ(output.Status, 0) << output.Err;
    // The notes go to standard error, the import's own lines to standard output.
    for (const char* note : {"envedit: --departure: ignored day 23 (--time sets the time of day only)\n",
                             "envedit: --departure: ignored gusts 22012G20KT\n",
                             "envedit: --departure: ignored remarks RMK AO2\n"})
        EXPECT_NE(output.Err.find(note), std::string::npos) << output.Err;
    EXPECT_EQ(output.Out.find("ignored"), std::string::npos) << output.Out;
    EXPECT_NE(output.Out.find("TEST.FAL saved, previous version in TEST.OLD"), std::string::npos)
        << output.Out;
    EXPECT_EQ(ReadBytesFromFile("TEST.OLD"), original);

    const std::vector<std::uint8_t> saved = ReadBytesFromFile("TEST.FAL");
    ASSERT_EQ(saved.size(), original.size());
    const RecordLayout layout = LayoutOf(original);
    const std::int32_t block = EnvironmentBlockPos(layout.EnvironmentArea, ScreenKind::Departure);
    const std::int32_t cloud0 = block + CloudLayerOffset(0), cloud1 = block + CloudLayerOffset(1);
    const std::int32_t wind0 = block + WindLayerOffset(0);
    // Worked out by hand: 30.12 inHg is 15744 + 8200 x 0.20; 220 deg x 182.044 = 40049.7; heights are the
    // airport's 13 ft plus the layer's, in metres (x 0.3048, nearest).
    const std::map<std::int32_t, std::uint16_t> words{
        {block + AltimeterOffset, 17384}, {cloud0 + BottomOffset, 1071}, // 3,513 ft
        {cloud0 + TopOffset, 1376},    // 4,513 ft: no present thickness, so 1,000 ft more
        {cloud1 + BottomOffset, 1528}, // 5,013 ft
        {cloud1 + TopOffset, 2028},    // its present 500 m (1,640 ft) on top: 6,653 ft
        {wind0 + DirectionOffset, 40050},
    };
    const std::map<std::int32_t, std::uint8_t> bytes{
        {block + TemperatureOffset, 18},
        {cloud0 + DensityOffset, 4},
        {cloud1 + DensityOffset, 7},
        {wind0 + SpeedOffset, 12},
        {EnvTimePos(layout.EnvironmentArea), 16},
        {EnvTimePos(layout.EnvironmentArea) + 1, 51},
    };
    std::set<std::size_t> changed;
    for (const auto& [position, word] : words) {
        EXPECT_EQ(WordAt(saved, position), word) << "word at " << position;
        changed.insert(static_cast<std::size_t>(position));
        changed.insert(static_cast<std::size_t>(position) + 1);
    }
    for (const auto& [position, byte] : bytes) {
        EXPECT_EQ(saved.at(static_cast<std::size_t>(position)), byte) << "byte at " << position;
        changed.insert(static_cast<std::size_t>(position));
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (!changed.count(i)) {
            ASSERT_EQ(saved[i], original[i]) << "byte " << i << " changed";
        }
    }
}

TEST(MetarCommand, ADestinationReportOfCalmAndClearSkyTouchesOnlyItsScreen) {
    TempFolder folder;
    const std::vector<std::uint8_t> original = WriteFile();
    const Output output = Metar({"TEST.FAL", "KJFK New York - KBOS Boston", std::nullopt,
                                 "KBOS 231654Z 00000KT CAVOK 10/M01 Q1013", false, false});
    ASSERT_EQ(output.Status, 0) << output.Err;
    const std::vector<std::uint8_t> saved = ReadBytesFromFile("TEST.FAL");
    const RecordLayout layout = LayoutOf(original);
    const std::int32_t block = EnvironmentBlockPos(layout.EnvironmentArea, ScreenKind::Destination);
    EXPECT_EQ(WordAt(saved, block + AltimeterOffset), 15744 - 82); // Q1013 is 29.91 inHg
    EXPECT_EQ(saved.at(static_cast<std::size_t>(block + TemperatureOffset)), 10);
    EXPECT_EQ(WordAt(saved, block + WindLayerOffset(0) + DirectionOffset), 0);
    EXPECT_EQ(saved.at(static_cast<std::size_t>(block + WindLayerOffset(0) + SpeedOffset)), 0);
    // The surface wind's top and bottom stay; the departure and en-route blocks stay whole.
    EXPECT_EQ(WordAt(saved, block + WindLayerOffset(0) + TopOffset), 300);
    const std::int32_t departure = EnvironmentBlockPos(layout.EnvironmentArea, ScreenKind::Departure);
    for (std::int32_t i = departure; i < block; ++i)
        ASSERT_EQ(saved.at(static_cast<std::size_t>(i)), original.at(static_cast<std::size_t>(i))) << i;
}

TEST(MetarCommand, PrintGivesTheDocumentAndWritesNothing) {
    TempFolder folder;
    const std::vector<std::uint8_t> original = WriteFile();
    const Output output =
        Metar({"TEST.FAL", "0", "KJFK 231651Z VRB03KT 9999 FEW020 21/15 A2998", std::nullopt, true, true});
    ASSERT_EQ(output.Status, 0) << output.Err;
    // Standard output is the document alone; the notes are on standard error.
    const nlohmann::json document = nlohmann::json::parse(output.Out);
    const nlohmann::json want = nlohmann::json::parse(R"({"file": "TEST.FAL", "assignments": [{
        "index": 0, "time": "16:51", "departure": {"weather": {"altimeter_inhg": 29.98, "temperature_c": 21,
        "clouds": [{"bottom_ft": 2013, "top_ft": 3013, "density_tenths": 2}, {"density_tenths": 0}],
        "winds": [{"speed_kn": 3}]}}}]})");
    EXPECT_EQ(document, want);
    EXPECT_NE(output.Err.find("envedit: --departure: ignored visibility 9999\n"), std::string::npos)
        << output.Err;
    ExpectUntouched(original);
}

// What "--metar ... --print | envedit --import FILE -" saves is byte for byte what --metar saves itself.
TEST(MetarCommand, ThePrintedDocumentImportsAsTheCommandDoes) {
    const std::vector<std::string> metar{"envedit",
                                         "--metar",
                                         "TEST.FAL",
                                         "0",
                                         "--time",
                                         "--departure",
                                         "KJFK 231651Z 280P99KT 3/4SM R04R/1800FT/D -VCTSRA BKN008 OVC020CB "
                                         "M03/M05 A2950 RESN W///S7 R04R/590335 BECMG FM1800 NSW",
                                         "--destination",
                                         "KBOS 231654Z CCA 18008KT 9999 SCT020 M12/M15 Q1002 RE// NOSIG"};
    const auto run = [](const std::vector<std::string>& words, const std::string& input, std::string& out) {
        std::vector<const char*> argv;
        for (const std::string& word : words)
            argv.push_back(word.c_str());
        std::istringstream in(input);
        std::ostringstream outStream, err;
        const int status =
            RunCommand(ParseCommandLine(static_cast<int>(argv.size()), argv.data()), in, outStream, err);
        out = outStream.str();
        EXPECT_EQ(status, 0) << err.str();
        return err.str();
    };
    std::vector<std::uint8_t> direct, piped;
    std::string out;
    {
        TempFolder folder;
        WriteFile();
        const std::string err = run(metar, "", out);
        EXPECT_NE(
            err.find("envedit: --departure: temperature -3 °C stored as 0 °C, the lowest the file holds\n"),
            std::string::npos)
            << err;
        direct = ReadBytesFromFile("TEST.FAL");
        // The winter report's other values are taken beside the temperature stored as 0 °C.
        const std::int32_t block =
            EnvironmentBlockPos(LayoutOf(direct).EnvironmentArea, ScreenKind::Destination);
        EXPECT_EQ(direct.at(static_cast<std::size_t>(block + TemperatureOffset)), 0);
        EXPECT_EQ(WordAt(direct, block + AltimeterOffset), 15744 - 33 * 82); // Q1002 is 29.59 inHg
        EXPECT_EQ(direct.at(static_cast<std::size_t>(block + WindLayerOffset(0) + SpeedOffset)), 8);
    }
    {
        TempFolder folder;
        const std::vector<std::uint8_t> original = WriteFile();
        std::vector<std::string> print = metar;
        print.push_back("--print");
        std::string document;
        const std::string err = run(print, "", document);
        EXPECT_NE(err.find("envedit: --destination: temperature -12 °C stored as 0 °C"), std::string::npos)
            << err;
        EXPECT_NE(err.find("envedit: --departure: wind 280P99KT taken as 100 kt\n"), std::string::npos)
            << err;
        ASSERT_EQ(ReadBytesFromFile("TEST.FAL"), original);
        run({"envedit", "--import", "TEST.FAL", "-"}, document, out);
        piped = ReadBytesFromFile("TEST.FAL");
        EXPECT_NE(piped, original);
    }
    EXPECT_EQ(piped, direct);
}

// A file whose name is not UTF-8, its assignment named in other letter case: the document names the file
// as the export does, and the import takes it.
TEST(MetarCommand, AFileNamedInLatin1IsPrintedAndImported) {
    TempFolder folder;
    WriteFile();
    const std::string latin = "M\xDCNCHEN.FAL";
    ASSERT_EQ(std::rename("TEST.FAL", latin.c_str()), 0);
    const char* report = "KJFK 231651Z VRB03KT 9999 FEW020 21/15 A2998";
    const Output printed = Metar({latin, "kjfk new york - kbos boston", report, std::nullopt, false, true});
    ASSERT_EQ(printed.Status, 0) << printed.Err;
    const auto start = printed.Out.find('{');
    ASSERT_NE(start, std::string::npos) << printed.Out;
    EXPECT_EQ(nlohmann::json::parse(printed.Out.substr(start)).at("file"), "M\uFFFDNCHEN.FAL");
    const Output imported = Metar({latin, "kjfk new york - kbos boston", report, std::nullopt, false, false});
    EXPECT_EQ(imported.Status, 0) << imported.Err;
    EXPECT_NE(imported.Out.find("M?NCHEN.FAL saved"), std::string::npos) << imported.Out;
}

TEST(MetarCommand, RefusalsWriteNothing) {
    struct Case {
        const char* What;
        MetarRequest Request;
        int Status;
        const char* Err;
    };
    const Case cases[] = {
        {"another station",
         {"TEST.FAL", "0", "KBOS 231651Z 22012KT 18/09 A3012", {}, false, false},
         2,
         "--departure: report for KBOS, departure airport is KJFK"},
        {"not a report",
         {"TEST.FAL", "0", "KJFK 231651Z 22012KT BNK070 18/09", {}, false, false},
         2,
         "--departure: not a METAR report: \"BNK070\""},
        {"no such assignment",
         {"TEST.FAL", "7", "KJFK 231651Z 22012KT 18/09 A3012", {}, false, false},
         2,
         "no offered assignment has the index 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder folder;
        const std::vector<std::uint8_t> original = WriteFile();
        const Output output = Metar(c.Request);
        EXPECT_EQ(output.Status, c.Status);
        EXPECT_NE(output.Err.find(c.Err), std::string::npos) << output.Err;
        ExpectUntouched(original);
    }
}

namespace {
// Counts every open of the assignment file and passes it on.
class CountingOpens : public PassingFileOps {
public:
    int Open(const std::string& path, int flags, mode_t mode = 0) override {
        if (path == "TEST.FAL") ++Opens;
        return PassingFileOps::Open(path, flags, mode);
    }
    int Opens = 0;
};
} // namespace

// The document is made from the image that the import then changes: --metar opens, locks and loads the
// file as often as the import of the same document does.
TEST(MetarCommand, OpensTheFileOnceAsTheImportDoes) {
    TempFolder folder;
    WriteFile();
    const char* report = "KJFK 231651Z 22012KT 10SM SCT035 18/09 A3012";
    const Output printed = Metar({"TEST.FAL", "0", report, std::nullopt, false, true});
    ASSERT_EQ(printed.Status, 0) << printed.Err;

    CountingOpens importing;
    std::ostringstream out, err;
    ASSERT_EQ(RunImport("TEST.FAL", nlohmann::json::parse(printed.Out), out, err, importing), 0) << err.str();
    ASSERT_GT(importing.Opens, 0);

    WriteFile();
    CountingOpens metar;
    ASSERT_EQ(RunMetar({"TEST.FAL", "0", report, std::nullopt, false, false}, out, err, metar), 0)
        << err.str();
    EXPECT_EQ(metar.Opens, importing.Opens);
}

// A report with tokens no form reads still gives its values; what was not read is said, and the file gets
// what the same report without those tokens gives.
TEST(MetarCommand, AReportWithTokensNotReadGivesItsOtherValues) {
    std::vector<std::uint8_t> withoutThem;
    {
        TempFolder folder;
        WriteFile();
        ASSERT_EQ(
            Metar({"TEST.FAL", "0", "KJFK 231651Z 22012KT 10SM SCT035 18/09 A3012", {}, false, false}).Status,
            0);
        withoutThem = ReadBytesFromFile("TEST.FAL");
    }
    TempFolder folder;
    const std::vector<std::uint8_t> original = WriteFile();
    const Output output = Metar(
        {"TEST.FAL", "0", "KJFK 231651Z 22012KT 10SM INFO U RWY32 SCT035 18/09 A3012 RTD", {}, false, false});
    ASSERT_EQ(output.Status, 0) << output.Err;
    EXPECT_NE(output.Err.find("envedit: --departure: not read: INFO U RWY32\n"), std::string::npos)
        << output.Err;
    EXPECT_NE(output.Err.find("envedit: --departure: not read: RTD\n"), std::string::npos) << output.Err;
    EXPECT_NE(ReadBytesFromFile("TEST.FAL"), original);
    EXPECT_EQ(ReadBytesFromFile("TEST.FAL"), withoutThem);
}
