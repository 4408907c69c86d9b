// Edits that a command makes are applied as the same edits written out as a JSON document: the same
// problems in the same order, the same changes, the same stored bytes.

#include "AssignmentBuilder.h"
#include "batch/EditCodec.h"
#include "batch/Import.h"
#include "support/LoadedFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string_view>

namespace {
using Json = nlohmann::json;

struct Applied {
    ImportOutcome Outcome;
    FileImageBytes Image;
};

// Three offered assignments, as loaded: the third shares the first one's record.
FileImageBytes ThreeAssignments() {
    FileSpec file;
    for (const char* name : {"FIRST", "SECOND"})
        file.Entries.push_back(EntrySpec{name, RecordSpec(), std::nullopt});
    file.Entries.push_back(EntrySpec{"THIRD", std::nullopt, std::uint16_t{0}});
    file.Entries.back().RecordOffset =
        static_cast<std::uint16_t>(BuildAssignmentFile(file).RecordOffsets.at(0));
    return LoadBuiltFile(file).Image;
}

Applied Apply(const FileEdit& edits) {
    Applied applied{{}, ThreeAssignments()};
    applied.Outcome =
        ApplyEdits(applied.Image, ReadDirectory(applied.Image), "TEST.FAL", edits, ImportMode::DryRun);
    return applied;
}

Applied Apply(const Json& document) {
    Applied applied{{}, ThreeAssignments()};
    applied.Outcome = ApplyEdits(applied.Image, ReadDirectory(applied.Image), "TEST.FAL",
                                 DecodeDocument(document), ImportMode::DryRun);
    return applied;
}

WindEdit& Layer(LayersEdit<WindEdit>& layers, std::optional<long long> top, std::optional<long long> speed) {
    WindEdit& layer = layers.Entries.emplace_back();
    if (top) layer.Top = GivenNumberOf(*top);
    if (speed) layer.Speed = GivenNumberOf(*speed);
    return layer;
}

struct Case {
    const char* Name;
    const char* Text; // the document as JSON
    std::function<void(FileEdit&)> Make;
};

const Case Cases[] = {
    {"values",
     R"({"file": "TEST.FAL", "assignments": [{"index": 1, "time": "14:30", "departure": {"weather": {
         "altimeter_inhg": 29.92, "temperature_c": 17, "clouds": [{"top_ft": 5000, "bottom_ft": 3000,
         "density_tenths": 7}, {"density_tenths": 0}], "winds": [{"direction_deg": 240, "speed_kn": 10}, {},
         {"direction_deg": 270, "speed_kn": 40}]}}, "destination": {"runway": "15R"}}]})",
     [](FileEdit& d) {
         d.File = GivenTextOf("TEST.FAL");
         AssignmentEdit& a = d.Assignments.emplace_back();
         a.Index = GivenNumberOf(1LL);
         a.Time = GivenTextOf("14:30");
         WeatherEdit& w = a.Departure.emplace().Weather.emplace();
         w.Altimeter = GivenNumberOf(29.92);
         w.Temperature = GivenNumberOf(17LL);
         LayersEdit<CloudEdit>& clouds = w.Clouds.emplace();
         CloudEdit& low = clouds.Entries.emplace_back();
         low.Top = GivenNumberOf(5000LL);
         low.Bottom = GivenNumberOf(3000LL);
         low.Density = GivenNumberOf(7LL);
         clouds.Entries.emplace_back().Density = GivenNumberOf(0LL);
         LayersEdit<WindEdit>& winds = w.Winds.emplace();
         WindEdit& surface = winds.Entries.emplace_back();
         surface.Direction = GivenNumberOf(240LL);
         surface.Speed = GivenNumberOf(10LL);
         winds.Entries.emplace_back();
         Layer(winds, std::nullopt, 40).Direction = GivenNumberOf(270LL);
         a.Destination.emplace().Runway = GivenTextOf("15R");
     }},
    {"refused",
     R"({"assignments": [{"index": 0, "date": "1/2/3", "departure": {"weather": {"altimeter_inhg": 40.5,
         "winds": [{"speed_kn": 300}, {"top_ft": 215012}]}}, "destination": {"runway": "H1"}},
         {"name": "FIRST"}, {"index": 7}]})",
     [](FileEdit& d) {
         AssignmentEdit& a = d.Assignments.emplace_back();
         a.Index = GivenNumberOf(0LL);
         a.Date = GivenTextOf("1/2/3");
         WeatherEdit& w = a.Departure.emplace().Weather.emplace();
         w.Altimeter = GivenNumberOf(40.5);
         LayersEdit<WindEdit>& winds = w.Winds.emplace();
         Layer(winds, std::nullopt, 300);
         Layer(winds, 215012, std::nullopt);
         a.Destination.emplace().Runway = GivenTextOf("H1");
         AssignmentEdit& again = d.Assignments.emplace_back();
         again.Number = 1;
         again.Name = GivenTextOf("FIRST");
         d.Assignments.emplace_back().Number = 2;
         d.Assignments.back().Index = GivenNumberOf(7LL);
     }},
    {"clash",
     R"({"assignments": [{"index": 0, "enroute": {"weather": {"temperature_c": 20}}},
         {"index": 2, "enroute": {"weather": {"temperature_c": 21}}}]})",
     [](FileEdit& d) {
         for (std::size_t number = 0; number < 2; ++number) {
             AssignmentEdit& a = d.Assignments.emplace_back();
             a.Number = number;
             a.Index = GivenNumberOf(static_cast<long long>(2 * number));
             a.EnRoute.emplace().Weather.emplace().Temperature =
                 GivenNumberOf(static_cast<long long>(20 + number));
         }
     }},
};

TEST(ImportDocument, AppliesAsTheSameJson) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        FileEdit document;
        c.Make(document);
        const Applied typed = Apply(document);
        const Applied json = Apply(Json::parse(c.Text));
        EXPECT_EQ(typed.Outcome.Problems, json.Outcome.Problems);
        EXPECT_EQ(typed.Outcome.Repairs, json.Outcome.Repairs);
        EXPECT_EQ(typed.Outcome.ChangedAssignments, json.Outcome.ChangedAssignments);
        ASSERT_EQ(typed.Outcome.Changes.size(), json.Outcome.Changes.size());
        for (std::size_t i = 0; i < typed.Outcome.Changes.size(); ++i) {
            const ValueChange &a = typed.Outcome.Changes[i], &b = json.Outcome.Changes[i];
            EXPECT_EQ(a.Index, b.Index);
            EXPECT_EQ(a.Path + " " + a.Old + " -> " + a.New, b.Path + " " + b.Old + " -> " + b.New);
        }
        EXPECT_EQ(typed.Image, json.Image);
    }
}

// The cases above show what they are for: values stored, refusals of each part of the import, a clash.
TEST(ImportDocument, CasesShowChangesAndRefusals) {
    FileEdit values, refused, clash;
    Cases[0].Make(values);
    Cases[1].Make(refused);
    Cases[2].Make(clash);
    const Applied changed = Apply(values);
    EXPECT_TRUE(changed.Outcome.Problems.empty());
    EXPECT_EQ(changed.Outcome.ChangedAssignments, 1u);
    EXPECT_GE(changed.Outcome.Changes.size(), 8u);
    EXPECT_EQ(Apply(refused).Outcome.Problems,
              (std::vector<std::string>{
                  "assignments[0].date: \"1/2/3\" has more than two characters after its '/'",
                  "assignments[0].departure.weather.altimeter_inhg: 40.5 does not fit (28.00 to 35.99)",
                  "assignments[0].departure.weather.winds[0].speed_kn: 300 does not fit (0 to 255)",
                  "assignments[0].departure.weather.winds[1].top_ft: 215012 does not fit (-1 to 215011)",
                  "assignments[0].destination.runway: \"H1\" is not a runway of KBOS (04R, 15R, 33L)",
                  "assignments[1]: is the same assignment as assignments[0]",
                  "assignments[2].index: 7 is not the index of an offered assignment of TEST.FAL"}));
    EXPECT_EQ(
        Apply(clash).Outcome.Problems,
        std::vector<std::string>{"assignments[1].enroute.weather.temperature_c: gives another value for "
                                 "the bytes that assignments[0].enroute.weather.temperature_c gives"});
}

// A command's document may give more layers than a screen has; the import refuses them as it refuses JSON.
TEST(ImportDocument, TooManyLayersAreRefused) {
    FileEdit document;
    AssignmentEdit& a = document.Assignments.emplace_back();
    a.Index = GivenNumberOf(0LL);
    LayersEdit<CloudEdit>& clouds = a.Departure.emplace().Weather.emplace().Clouds.emplace();
    for (int layer = 0; layer < 3; ++layer)
        clouds.Entries.emplace_back().Density = GivenNumberOf(1LL);
    const Applied applied = Apply(document);
    EXPECT_EQ(applied.Outcome.Problems,
              std::vector<std::string>{
                  "assignments[0].departure.weather.clouds: has 3 entries, but there are 2 cloud layers"});
}
} // namespace

// Edits written out give back the document they were decoded from, every kind of number as it was given.
TEST(ImportDocument, WrittenEditsAreTheDocumentTheyCameFrom) {
    const char* text =
        R"({"file": "TEST.FAL", "assignments": [{"index": 18446744073709551615, "date": "12/24",
        "time": "14:30", "departure": {"weather": {"altimeter_inhg": 29.92, "clouds": [{"bottom_ft": -1,
        "density_tenths": 7, "top_ft": 5000.0}, {}], "temperature_c": 17, "winds": [{"direction_deg": 240,
        "speed_kn": 10}]}, "runway": "04L"}, "destination": {"weather": {"altimeter_inhg": 30}}}]})";
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(EditsAsJson(DecodeDocument(Json::parse(text))).dump(), document.dump());
}

// A setting typed above the word's wrap is stored as typing stores it, 82 units a hundredth from 28.00,
// and shown back below 28.00 as the screen shows it; the dry run says what the screen would show.
TEST(ImportDocument, AnAltimeterAboveTheWrapIsStoredAsTyped) {
    FileEdit document;
    AssignmentEdit& a = document.Assignments.emplace_back();
    a.Index = GivenNumberOf(0LL);
    a.Departure.emplace().Weather.emplace().Altimeter = GivenNumberOf(34.95);
    const Applied applied = Apply(document);
    ASSERT_TRUE(applied.Outcome.Problems.empty());
    // The third assignment shares the first one's record, so it shows the change as well.
    ASSERT_EQ(applied.Outcome.Changes.size(), 2u);
    for (const ValueChange& change : applied.Outcome.Changes) {
        EXPECT_EQ(change.Path, "departure.weather.altimeter_inhg");
        EXPECT_EQ(change.New, "26.96");
    }
    const std::vector<ExportLeaf> leaves = ExportLeaves(applied.Image, ReadDirectory(applied.Image).at(0));
    const auto altimeter = std::find_if(leaves.begin(), leaves.end(), [](const ExportLeaf& leaf) {
        return std::string_view(leaf.Phase ? leaf.Phase : "") == "departure" &&
               std::string_view(leaf.Member) == "altimeter_inhg";
    });
    ASSERT_NE(altimeter, leaves.end());
    EXPECT_EQ(altimeter->Stored, 82 * (3495 - 2800));
}
