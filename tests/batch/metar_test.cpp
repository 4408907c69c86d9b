#include "batch/EditCodec.h"
#include "batch/Metar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using nlohmann::json;

// A report's weather edit as --print writes it.
json MetarWeather(const MetarReport& report, const ScreenWeather& current) {
    return WeatherEditAsJson(WeatherEditOf(ReportWeatherOf(report, current)));
}

// A screen as the file has it now: cloud layer 1 is 1,499 ft thick (762 to 1,219 m: 2,500 to 3,999 ft),
// layer 2 has no thickness.
ScreenWeather Screen(std::optional<std::int16_t> elevation) {
    ScreenWeather screen;
    screen.Block.Altimeter = 15744;
    screen.Block.Temperature = 15;
    screen.Block.Clouds = {CloudLayer{1219, 762, 4}, CloudLayer{1829, 1829, 0}};
    screen.Block.Winds = {WindLayer{305, 0, 16384, 5}, WindLayer{1524, 305, 18204, 10},
                          WindLayer{3048, 1524, 20025, 20}, WindLayer{6096, 3048, 21845, 30}};
    screen.ElevationFt = elevation;
    return screen;
}

struct TranslationCase {
    const char* Name;
    const char* Report;
    std::int16_t ElevationFt;
    const char* Fragment;
};

void PrintTo(const TranslationCase& c, std::ostream* out) {
    *out << c.Name;
}

class Translation : public testing::TestWithParam<TranslationCase> {};

TEST_P(Translation, GivesTheFragmentOfWhatTheReportSets) {
    const TranslationCase& c = GetParam();
    const json fragment = MetarWeather(ParseMetar(c.Report), Screen(c.ElevationFt));
    EXPECT_EQ(fragment, json::parse(c.Fragment)) << c.Report << "\n gave " << fragment.dump();
}

const char* const Clear = R"([{"density_tenths": 0}, {"density_tenths": 0}])";

std::string WithClear(const char* before, const char* after) {
    return std::string(before) + Clear + after;
}

const std::string CalmClear = WithClear(R"({"altimeter_inhg": 30.12, "temperature_c": 18, "clouds": )",
                                        R"(, "winds": [{"direction_deg": 0, "speed_kn": 0}]})");
const std::string CavokClear = WithClear(R"({"altimeter_inhg": 30.09, "temperature_c": 21, "clouds": )",
                                         R"(, "winds": [{"direction_deg": 240, "speed_kn": 8}]})");
const std::string NoCloudsClear = WithClear(R"({"altimeter_inhg": 30.30, "temperature_c": 6, "clouds": )",
                                            R"(, "winds": [{"direction_deg": 10, "speed_kn": 4}]})");

INSTANTIATE_TEST_SUITE_P(
    Reports, Translation,
    testing::Values(
        TranslationCase{"Calm", "METAR KJFK 231651Z 00000KT 10SM SKC 18/12 A3012", 13, CalmClear.c_str()},
        TranslationCase{"Variable", "KSEA 041253Z VRB03KT 10SM FEW045 12/07 A3001", 433,
                        R"({"altimeter_inhg": 30.01, "temperature_c": 12,
                            "clouds": [{"top_ft": 6432, "bottom_ft": 4933, "density_tenths": 2},
                                       {"density_tenths": 0}],
                            "winds": [{"speed_kn": 3}]})"},
        TranslationCase{"GustingTwoLayers", "KORD 121856Z 27018G32KT 10SM BKN035 OVC070 08/M02 A2975", 672,
                        R"({"altimeter_inhg": 29.75, "temperature_c": 8,
                            "clouds": [{"top_ft": 5671, "bottom_ft": 4172, "density_tenths": 7},
                                       {"top_ft": 8672, "bottom_ft": 7672, "density_tenths": 10}],
                            "winds": [{"direction_deg": 270, "speed_kn": 18}]})"},
        TranslationCase{"MetresPerSecond", "UUWW 150600Z 33007MPS 9999 -SHSN SCT020CB OVC050 M10/M12 Q1002",
                        669,
                        R"({"altimeter_inhg": 29.59, "temperature_c": 0,
                            "clouds": [{"top_ft": 4168, "bottom_ft": 2669, "density_tenths": 4},
                                       {"top_ft": 6669, "bottom_ft": 5669, "density_tenths": 10}],
                            "winds": [{"direction_deg": 330, "speed_kn": 14}]})"},
        TranslationCase{"KilometresPerHour", "ZMUB 020500Z 29036KMH 9999 FEW060 M05/M18 Q1030", 4364,
                        R"({"altimeter_inhg": 30.42, "temperature_c": 0,
                            "clouds": [{"top_ft": 11863, "bottom_ft": 10364, "density_tenths": 2},
                                       {"density_tenths": 0}],
                            "winds": [{"direction_deg": 290, "speed_kn": 19}]})"},
        TranslationCase{"CavokWithTrendAndEnd", "EGLL 231720Z 24008KT 200V270 CAVOK 21/09 Q1019 NOSIG=", 83,
                        CavokClear.c_str()},
        TranslationCase{"FourLayersTakeTheLowestTwo",
                        "KDEN 010153Z 36010KT 10SM FEW080 SCT120 BKN200 OVC250 M01/M09 A3004 RMK AO2 SLP222",
                        5434,
                        R"({"altimeter_inhg": 30.04, "temperature_c": 0,
                            "clouds": [{"top_ft": 14933, "bottom_ft": 13434, "density_tenths": 2},
                                       {"top_ft": 18434, "bottom_ft": 17434, "density_tenths": 4}],
                            "winds": [{"direction_deg": 360, "speed_kn": 10}]})"},
        TranslationCase{"LayersOutOfOrderAreSortedLowestFirst",
                        "KXYZ 010000Z 18005KT BKN050 FEW020 10/05 A2992", 0,
                        R"({"altimeter_inhg": 29.92, "temperature_c": 10,
                            "clouds": [{"top_ft": 3499, "bottom_ft": 2000, "density_tenths": 2},
                                       {"top_ft": 6000, "bottom_ft": 5000, "density_tenths": 7}],
                            "winds": [{"direction_deg": 180, "speed_kn": 5}]})"},
        TranslationCase{"VerticalVisibility",
                        "KSFO 160756Z 00000KT 1/4SM R28R/0600V1000FT FG VV002 12/12 A2998", 13,
                        R"({"altimeter_inhg": 29.98, "temperature_c": 12,
                            "clouds": [{"top_ft": 1712, "bottom_ft": 213, "density_tenths": 10},
                                       {"density_tenths": 0}],
                            "winds": [{"direction_deg": 0, "speed_kn": 0}]})"},
        TranslationCase{"AutoWithRemarksAndMaintenance",
                        "METAR KBOS 031854Z AUTO 05012KT 2 1/2SM -SN BR OVC008 M02/M03 A2969 RMK AO2 P0003 $",
                        20,
                        R"({"altimeter_inhg": 29.69, "temperature_c": 0,
                            "clouds": [{"top_ft": 2319, "bottom_ft": 820, "density_tenths": 10},
                                       {"density_tenths": 0}],
                            "winds": [{"direction_deg": 50, "speed_kn": 12}]})"},
        TranslationCase{"CorrectionBeforeTheStation",
                        "METAR COR LEMD 120630Z 01004KT 330V050 9999 NCD 06/01 Q1026", 1998,
                        NoCloudsClear.c_str()},
        TranslationCase{"CorrectionAfterTheTime", "SPECI KJFK 231702Z COR 22012KT 10SM BKN250 M00/M04 A3012",
                        13,
                        R"({"altimeter_inhg": 30.12, "temperature_c": 0,
                            "clouds": [{"top_ft": 26512, "bottom_ft": 25013, "density_tenths": 7},
                                       {"density_tenths": 0}],
                            "winds": [{"direction_deg": 220, "speed_kn": 12}]})"},
        TranslationCase{"BelowSeaLevelAndMissingDewPoint", "EHAM 080925Z 21015KT 9999 BKN012 M05/ Q0998", -11,
                        R"({"altimeter_inhg": 29.47, "temperature_c": 0,
                            "clouds": [{"top_ft": 2688, "bottom_ft": 1189, "density_tenths": 7},
                                       {"density_tenths": 0}],
                            "winds": [{"direction_deg": 210, "speed_kn": 15}]})"},
        TranslationCase{"InchesWinOverHectopascals", "MMMX 121846Z 02008KT 7SM 24/05 Q1023 A3022", 7316,
                        R"({"altimeter_inhg": 30.22, "temperature_c": 24,
                            "winds": [{"direction_deg": 20, "speed_kn": 8}]})"},
        TranslationCase{"NoCloudInformationLeavesCloudsOut", "KPHX 051751Z 10SM 35/M02 A2990", 1135,
                        R"({"altimeter_inhg": 29.90, "temperature_c": 35})"},
        TranslationCase{"HeaderOnly", "KXYZ 010000Z", 0, "{}"},
        TranslationCase{"EverythingMissing", "LFRS 120900Z AUTO /////KT //// // ////// ///// Q////", 90,
                        "{}"}),
    [](const testing::TestParamInfo<TranslationCase>& test) { return std::string(test.param.Name); });

TEST(MetarWeather, WritesTheAltimeterWithTwoDecimals) {
    const json fragment = MetarWeather(ParseMetar("EDDF 231650Z 24005KT Q1013"), Screen(364));
    EXPECT_EQ(fragment.dump(), R"({"altimeter_inhg":29.91,"winds":[{"direction_deg":240,"speed_kn":5}]})");
}

// The top keeps the layer's present thickness when it has one, and lies 1,000 ft above otherwise.
TEST(MetarWeather, TopFollowsThePresentThickness) {
    struct Case {
        CloudLayer Present; // metres: 762 is 2,500 ft, 1,524 is 5,000 ft
        long long ExpectedTop;
    };
    const MetarReport report = ParseMetar("KXYZ 010000Z SCT030");
    for (const Case& c :
         {Case{{1524, 762, 0}, 5600}, Case{{762, 1524, 0}, 4100}, Case{{762, 762, 3}, 4100}}) {
        ScreenWeather current = Screen(100);
        current.Block.Clouds[0] = c.Present;
        const json fragment = MetarWeather(report, current);
        EXPECT_EQ(fragment["clouds"][0]["top_ft"], c.ExpectedTop) << c.Present.Top << " " << c.Present.Bottom;
        EXPECT_EQ(fragment["clouds"][0]["bottom_ft"], 3100);
    }
}

TEST(MetarWeather, ACloudLayerNeedsTheScreensElevation) {
    const ScreenWeather noElevation = Screen(std::nullopt);
    EXPECT_THROW(MetarWeather(ParseMetar("KXYZ 010000Z OVC010"), noElevation), MetarError);
    // A clear sky keeps the heights and so needs no elevation.
    EXPECT_EQ(MetarWeather(ParseMetar("KXYZ 010000Z SKC"), noElevation),
              json::parse(R"({"clouds": )" + std::string(Clear) + "}"));
}

// A temperature below the file's 0 °C is stored as 0 °C and said so; 0 °C and above are stored as they are.
TEST(MetarStoredNotes, SayWhereATemperatureIsStoredAsTheLowestTheFileHolds) {
    EXPECT_EQ(MetarStoredNotes(ParseMetar("KXYZ 010000Z M05/M08")),
              std::vector<std::string>{"temperature -5 °C stored as 0 °C, the lowest the file holds"});
    EXPECT_EQ(MetarStoredNotes(ParseMetar("KXYZ 010000Z M41/M45")),
              std::vector<std::string>{"temperature -41 °C stored as 0 °C, the lowest the file holds"});
    for (const char* report : {"KXYZ 010000Z M00/M04", "KXYZ 010000Z 00/M04", "KXYZ 010000Z 05/M04",
                               "KXYZ 010000Z /////", "KXYZ 010000Z"})
        EXPECT_TRUE(MetarStoredNotes(ParseMetar(report)).empty()) << report;
}

TEST(MetarTimeText, GivesTheReportsTimeOfDay) {
    EXPECT_EQ(MetarTimeText(ParseMetar("KJFK 231651Z")), "16:51");
    EXPECT_EQ(MetarTimeText(ParseMetar("KJFK 010005Z")), "00:05");
    EXPECT_EQ(MetarTimeText(ParseMetar("KJFK 312359Z")), "23:59");
    const MetarReport report = ParseMetar("SPECI K2J3 071430Z");
    EXPECT_EQ(report.Station, "K2J3");
    EXPECT_EQ(report.Day, 7);
}

} // namespace
