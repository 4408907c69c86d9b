#include "program/Metar.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using nlohmann::json;

// A screen as the file has it now: cloud layer 1 is 1,499 ft thick, layer 2 has no thickness.
json Screen(long long elevation) {
    json screen = json::parse(R"({"airport": "TEST", "runway": "09", "weather": {
        "altimeter_inhg": 29.92, "temperature_c": 15,
        "clouds": [{"top_ft": 3999, "bottom_ft": 2500, "density_tenths": 4},
                   {"top_ft": 6000, "bottom_ft": 6000, "density_tenths": 0}],
        "winds": [{"top_ft": 1001, "bottom_ft": 0, "direction_deg": 90, "speed_kn": 5},
                  {"top_ft": 5000, "bottom_ft": 1001, "direction_deg": 100, "speed_kn": 10},
                  {"top_ft": 10000, "bottom_ft": 5000, "direction_deg": 110, "speed_kn": 20},
                  {"top_ft": 20000, "bottom_ft": 10000, "direction_deg": 120, "speed_kn": 30}]}})");
    screen["elevation_ft"] = elevation;
    return screen;
}

struct TranslationCase {
    const char* Name;
    const char* Report;
    long long ElevationFt;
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
                        R"({"altimeter_inhg": 29.59, "temperature_c": -10,
                            "clouds": [{"top_ft": 4168, "bottom_ft": 2669, "density_tenths": 4},
                                       {"top_ft": 6669, "bottom_ft": 5669, "density_tenths": 10}],
                            "winds": [{"direction_deg": 330, "speed_kn": 14}]})"},
        TranslationCase{"KilometresPerHour", "ZMUB 020500Z 29036KMH 9999 FEW060 M05/M18 Q1030", 4364,
                        R"({"altimeter_inhg": 30.42, "temperature_c": -5,
                            "clouds": [{"top_ft": 11863, "bottom_ft": 10364, "density_tenths": 2},
                                       {"density_tenths": 0}],
                            "winds": [{"direction_deg": 290, "speed_kn": 19}]})"},
        TranslationCase{"CavokWithTrendAndEnd", "EGLL 231720Z 24008KT 200V270 CAVOK 21/09 Q1019 NOSIG=", 83,
                        CavokClear.c_str()},
        TranslationCase{"FourLayersTakeTheLowestTwo",
                        "KDEN 010153Z 36010KT 10SM FEW080 SCT120 BKN200 OVC250 M01/M09 A3004 RMK AO2 SLP222",
                        5434,
                        R"({"altimeter_inhg": 30.04, "temperature_c": -1,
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
                        R"({"altimeter_inhg": 29.69, "temperature_c": -2,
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
                        R"({"altimeter_inhg": 29.47, "temperature_c": -5,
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
        const char* Clouds;
        long long ExpectedTop;
    };
    const MetarReport report = ParseMetar("KXYZ 010000Z SCT030");
    for (const Case& c : {Case{R"([{"top_ft": 5000, "bottom_ft": 2000}])", 6100},
                          Case{R"([{"top_ft": 2000, "bottom_ft": 5000}])", 4100},
                          Case{R"([{"top_ft": 2000, "bottom_ft": 2000}])", 4100}, Case{"[]", 4100},
                          Case{R"([{"density_tenths": 3}])", 4100}}) {
        const json current = {{"elevation_ft", 100}, {"weather", {{"clouds", json::parse(c.Clouds)}}}};
        const json fragment = MetarWeather(report, current);
        EXPECT_EQ(fragment["clouds"][0]["top_ft"], c.ExpectedTop) << c.Clouds;
        EXPECT_EQ(fragment["clouds"][0]["bottom_ft"], 3100) << c.Clouds;
    }
    EXPECT_EQ(MetarWeather(report, json{{"elevation_ft", 100}})["clouds"][0]["top_ft"], 4100);
}

TEST(MetarWeather, ACloudLayerNeedsTheScreensElevation) {
    const json noElevation = {{"weather", json::object()}};
    EXPECT_THROW(MetarWeather(ParseMetar("KXYZ 010000Z OVC010"), noElevation), MetarError);
    // A clear sky keeps the heights and so needs no elevation.
    EXPECT_EQ(MetarWeather(ParseMetar("KXYZ 010000Z SKC"), noElevation),
              json::parse(R"({"clouds": )" + std::string(Clear) + "}"));
}

// Everything the translation leaves out is listed, in the report's order, with the group as reported.
TEST(ParseMetar, ListsWhatIsLeftOut) {
    const MetarReport report =
        ParseMetar("METAR KORD 231651Z 22012G25KT 180V240 1 1/2SM R04L/1200FT R22/0600V1000U -SHRA BR "
                   "FEW008 BKN030CB OVC080 18/12 A2992 RERA WS R04L WS ALL RWY BECMG FM1800 25015KT "
                   "TEMPO 4000 TSRA RMK AO2 SLP132 T01830122 $");
    const std::vector<std::string> expected{"gusts 22012G25KT",
                                            "variable wind direction 180V240",
                                            "visibility 1 1/2SM",
                                            "runway visual range R04L/1200FT",
                                            "runway visual range R22/0600V1000U",
                                            "present weather -SHRA",
                                            "present weather BR",
                                            "cloud type CB of BKN030CB",
                                            "cloud layer above the lowest two OVC080",
                                            "dew point 12",
                                            "recent weather RERA",
                                            "wind shear WS R04L",
                                            "wind shear WS ALL RWY",
                                            "trend BECMG FM1800 25015KT",
                                            "trend TEMPO 4000 TSRA",
                                            "remarks RMK AO2 SLP132 T01830122",
                                            "maintenance indicator $"};
    EXPECT_EQ(report.Ignored, expected);
    EXPECT_EQ(report.Station, "KORD");
    ASSERT_EQ(report.Clouds.size(), 3u);
    EXPECT_EQ(report.Clouds[1].Tenths, 7);
    EXPECT_EQ(report.Clouds[1].HeightHundredsFt, 30);
}

// Each group is read whole as the one kind it is, and listed as left out under that kind.
TEST(ParseMetar, ReadsTheVisibilityAndWeatherForms) {
    struct Case {
        const char* Group;
        const char* Kind;
    };
    for (const Case& c : {Case{"9999", "visibility"},
                          Case{"0800", "visibility"},
                          Case{"2000SW", "visibility"},
                          Case{"9999NDV", "visibility"},
                          Case{"10SM", "visibility"},
                          Case{"1/2SM", "visibility"},
                          Case{"1 1/2SM", "visibility"},
                          Case{"M1/4SM", "visibility"},
                          Case{"P6SM", "visibility"},
                          Case{"3/16SM", "visibility"},
                          Case{"R04L/1200FT", "runway visual range"},
                          Case{"R22/0600V1000U", "runway visual range"},
                          Case{"R27/P1500N", "runway visual range"},
                          Case{"R09C/M0050D", "runway visual range"},
                          Case{"+TSRA", "present weather"},
                          Case{"-RA", "present weather"},
                          Case{"VCSH", "present weather"},
                          Case{"VCTS", "present weather"},
                          Case{"-SHSN", "present weather"},
                          Case{"FZFG", "present weather"},
                          Case{"BCFG", "present weather"},
                          Case{"+FC", "present weather"},
                          Case{"TS", "present weather"},
                          Case{"-FZDZSN", "present weather"},
                          Case{"UP", "present weather"},
                          Case{"RETSRA", "recent weather"},
                          Case{"WS RWY22L", "wind shear"}}) {
        const MetarReport report = ParseMetar(std::string("KXYZ 010000Z ") + c.Group);
        EXPECT_EQ(report.Ignored, std::vector<std::string>{std::string(c.Kind) + " " + c.Group}) << c.Group;
    }
}

struct WindCase {
    const char* Group;
    std::optional<int> DirectionDeg;
    int SpeedKn;
};

TEST(ParseMetar, ReadsTheSurfaceWindInKnots) {
    for (const WindCase& c :
         {WindCase{"00000KT", 0, 0}, WindCase{"36005KT", 360, 5}, WindCase{"VRB02KT", std::nullopt, 2},
          WindCase{"220112KT", 220, 112}, WindCase{"27015G45KT", 270, 15}, WindCase{"090120G150KT", 90, 120},
          // 1 m/s is 1.944 kn and 1 km/h 0.540 kn, each to the nearest knot.
          WindCase{"24001MPS", 240, 2}, WindCase{"24005MPS", 240, 10}, WindCase{"24015G25MPS", 240, 29},
          WindCase{"24025MPS", 240, 49}, WindCase{"VRB01MPS", std::nullopt, 2}, WindCase{"24004KMH", 240, 2},
          WindCase{"24010KMH", 240, 5}, WindCase{"24020KMH", 240, 11}, WindCase{"24037KMH", 240, 20},
          WindCase{"240100KMH", 240, 54}}) {
        const MetarReport report = ParseMetar(std::string("KXYZ 010000Z ") + c.Group);
        ASSERT_TRUE(report.Wind.has_value()) << c.Group;
        EXPECT_EQ(report.Wind->DirectionDeg, c.DirectionDeg) << c.Group;
        EXPECT_EQ(report.Wind->SpeedKn, c.SpeedKn) << c.Group;
    }
}

// hPa x 0.0295300 to hundredths of an inch, an exact half to the even hundredth.
TEST(ParseMetar, ConvertsHectopascalsExactly) {
    struct Case {
        const char* Group;
        int Hundredths;
    };
    for (const Case& c : {Case{"Q1013", 2991}, Case{"Q0999", 2950}, Case{"Q0950", 2805}, Case{"Q1050", 3101},
                          Case{"Q1030", 3042},
                          // 500 x 0.02953 = 14.765 and 1500 x 0.02953 = 44.295: true ties, one each way.
                          Case{"Q0500", 1476}, Case{"Q1500", 4430}, Case{"Q2500", 7382}}) {
        const MetarReport report = ParseMetar(std::string("KXYZ 010000Z ") + c.Group);
        EXPECT_EQ(report.AltimeterHundredths, c.Hundredths) << c.Group;
    }
    EXPECT_EQ(ParseMetar("KXYZ 010000Z A2992").AltimeterHundredths, 2992);
}

TEST(MetarTimeText, GivesTheReportsTimeOfDay) {
    EXPECT_EQ(MetarTimeText(ParseMetar("KJFK 231651Z")), "16:51");
    EXPECT_EQ(MetarTimeText(ParseMetar("KJFK 010005Z")), "00:05");
    EXPECT_EQ(MetarTimeText(ParseMetar("KJFK 312359Z")), "23:59");
    const MetarReport report = ParseMetar("SPECI K2J3 071430Z");
    EXPECT_EQ(report.Station, "K2J3");
    EXPECT_EQ(report.Day, 7);
}

struct MalformedCase {
    const char* Report;
    const char* Reason;
};

// The report as a test's name shows it: blanks and control characters as '_'.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << '"';
    for (const char* ch = c.Report; *ch != '\0'; ++ch)
        *out << (*ch > ' ' && *ch <= '~' ? *ch : '_');
    *out << '"';
}

class Malformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, IsRefusedNamingTheGroup) {
    const MalformedCase& c = GetParam();
    try {
        ParseMetar(c.Report);
        ADD_FAILURE() << c.Report << " was read";
    } catch (const MetarError& error) {
        EXPECT_EQ(std::string(error.what()), std::string("not a METAR report: ") + c.Reason) << c.Report;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Malformed,
    testing::Values(
        MalformedCase{"KJFK 231651Z 22012KT 10SM XYZ123 18/12 A3012", R"("XYZ123" is not a group of one)"},
        MalformedCase{"", "it is empty"}, MalformedCase{"  \n\t ", "it is empty"},
        MalformedCase{"METAR", "it ends before the station identifier"},
        MalformedCase{"METAR KJFK", "it ends before the day and time group"},
        MalformedCase{"1JFK 231651Z 22012KT", R"("1JFK" is not a station identifier)"},
        MalformedCase{"kjfk 231651Z 22012KT", R"("kjfk" is not a station identifier)"},
        MalformedCase{"KJFK 2316Z 22012KT", R"("2316Z" is not a day and time group)"},
        MalformedCase{"KJFK 321651Z 22012KT", R"("321651Z" is not a day and time group)"},
        MalformedCase{"KJFK 232451Z 22012KT", R"("232451Z" is not a day and time group)"},
        MalformedCase{"KJFK 231660Z 22012KT", R"("231660Z" is not a day and time group)"},
        MalformedCase{"KJFK 231651Z NIL", R"("NIL": the station made no report)"},
        MalformedCase{"KJFK 231651Z AUTO NIL=", R"("NIL": the station made no report)"},
        MalformedCase{"KJFK 231651Z 18/12 22012KT", R"("22012KT" cannot follow "18/12")"},
        MalformedCase{"KJFK 231651Z 22012KT 22014KT", R"("22014KT" cannot follow "22012KT")"},
        MalformedCase{"KJFK 231651Z 22012KT A3012 18/12", R"("18/12" cannot follow "A3012")"},
        MalformedCase{"KJFK 231651Z 22012KT A3012 A3013", R"("A3013" cannot follow "A3012")"},
        MalformedCase{"KJFK 231651Z 22012KT Q1013 Q1014", R"("Q1014" cannot follow "Q1013")"},
        MalformedCase{"KJFK 231651Z 22012KT BKN020 10SM", R"("10SM" cannot follow "BKN020")"},
        MalformedCase{"KJFK 231651Z 22012KT CAVOK 9999", R"("9999" cannot follow "CAVOK")"},
        MalformedCase{"KJFK 231651Z 22012KT CAVOK FEW020", R"("FEW020" cannot stand with a clear sky)"},
        MalformedCase{"KJFK 231651Z 22012KT SKC BKN020", R"("BKN020" cannot stand with a clear sky)"},
        MalformedCase{"KJFK 231651Z 22012KT BKN020 SKC", R"("SKC" cannot follow "BKN020")"},
        MalformedCase{"KJFK 231651Z 22012KT NOSIG 18/12", R"("18/12" cannot follow "NOSIG")"},
        MalformedCase{"KJFK 231651Z 40012KT", R"("40012KT" has a wind direction beyond 360)"},
        MalformedCase{"KJFK 231651Z 2212KT", R"("2212KT" is not a group of one)"},
        MalformedCase{"KJFK 231651Z 22012", R"("22012" is not a group of one)"},
        MalformedCase{"KJFK 231651Z 22012KT 1 SM", R"("1" is not a group of one)"},
        MalformedCase{"KJFK 231651Z 22012KT 9999XY", R"("9999XY" is not a group of one)"},
        MalformedCase{"KJFK 231651Z -XXRA", R"("-XXRA" is not a group of one)"},
        MalformedCase{"KJFK 231651Z SH", R"("SH" is not a group of one)"},
        MalformedCase{"KJFK 231651Z FEW20", R"("FEW20" is not a group of one)"},
        MalformedCase{"KJFK 231651Z BKN030XX", R"("BKN030XX" is not a group of one)"},
        MalformedCase{"KJFK 231651Z 18/12/10", R"("18/12/10" is not a group of one)"},
        MalformedCase{"KJFK 231651Z A30.12", R"("A30.12" is not a group of one)"},
        MalformedCase{"KJFK 231651Z WS", R"("WS" is not a group of one)"},
        MalformedCase{"KJFK 231651Z 22012KT $ 18/12", R"("$" is not a group of one)"}),
    CaseName());
} // namespace
