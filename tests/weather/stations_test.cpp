#include "weather/Stations.h"

#include "support/TempFolder.h"
#include "weather/WeatherTestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
using Row = std::map<std::string, std::string>;

// A field as a CSV writer puts it: quoted when asked, or when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& value, bool quoteAll) {
    if (!quoteAll && value.find_first_of(",\"\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (const char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string Csv(const std::vector<std::string>& columns, const std::vector<Row>& rows, bool quoteAll) {
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i)
        text += (i > 0 ? "," : "") + CsvField(columns[i], quoteAll);
    text += "\n";
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto value = row.find(columns[i]);
            text += (i > 0 ? "," : "") + CsvField(value == row.end() ? "" : value->second, quoteAll);
        }
        text += "\n";
    }
    return text;
}

// The world airport table's rows, as the newer files give them (with icao_code).
const std::vector<Row>& Airports() {
    static const std::vector<Row> rows = {
        {{"id", "3622"},
         {"ident", "KJFK"},
         {"type", "large_airport"},
         {"name", "John F Kennedy International"},
         {"latitude_deg", "40.639447"},
         {"longitude_deg", "-73.779317"},
         {"elevation_ft", "13"},
         {"iso_country", "US"},
         {"icao_code", "KJFK"},
         {"gps_code", "KJFK"},
         {"iata_code", "JFK"},
         {"local_code", "JFK"},
         {"keywords", "Manhattan, New York City, NYC, Idlewild"}},
        {{"id", "5424"},
         {"ident", "PABR"},
         {"type", "medium_airport"},
         {"name", "Wiley Post-Will Rogers Memorial"},
         {"latitude_deg", "71.285402"},
         {"longitude_deg", "-156.766008"},
         {"elevation_ft", "44"},
         {"iso_country", "US"},
         {"icao_code", "PABR"},
         {"gps_code", "PABR"},
         {"iata_code", "BRW"},
         {"local_code", "BRW"}},
        {{"id", "5451"},
         {"ident", "PHNL"},
         {"type", "large_airport"},
         {"name", "Daniel K Inouye \"Honolulu\" International"},
         {"latitude_deg", "21.32062"},
         {"longitude_deg", "-157.924228"},
         {"elevation_ft", ""},
         {"iso_country", "US"},
         {"icao_code", "PHNL"},
         {"gps_code", "PHNL"},
         {"iata_code", "HNL"},
         {"local_code", "HNL"}},
        // Found by gps_code: no ICAO code of its own.
        {{"id", "7001"},
         {"ident", "US-0042"},
         {"type", "small_airport"},
         {"name", "Two-line\nField"},
         {"latitude_deg", "42.5"},
         {"longitude_deg", "-76.25"},
         {"elevation_ft", "1120.4"},
         {"iso_country", "US"},
         {"gps_code", "7NY9"},
         {"local_code", "7NY9"}},
        // Found by ident alone; its three letters from iata_code.
        {{"id", "7002"},
         {"ident", "00AA"},
         {"type", "small_airport"},
         {"name", "Aero B Ranch"},
         {"latitude_deg", "38.704022"},
         {"longitude_deg", "-101.473911"},
         {"elevation_ft", "3435"},
         {"iso_country", "US"},
         {"iata_code", "ABR"}},
        // The ICAO code before the GPS code.
        {{"id", "7003"},
         {"ident", "US-0099"},
         {"type", "small_airport"},
         {"name", "Renamed"},
         {"latitude_deg", "-33.9461"},
         {"longitude_deg", "151.1772"},
         {"elevation_ft", "21"},
         {"iso_country", "AU"},
         {"icao_code", "YSSY"},
         {"gps_code", "XSSY"}},
        // Not asked for.
        {{"id", "2434"},
         {"ident", "EGLL"},
         {"type", "large_airport"},
         {"name", "London Heathrow"},
         {"latitude_deg", "51.4706"},
         {"longitude_deg", "-0.461941"},
         {"elevation_ft", "83"},
         {"iso_country", "GB"},
         {"icao_code", "EGLL"},
         {"gps_code", "EGLL"},
         {"iata_code", "LHR"},
         // A line end inside a field: what follows it is no row, whatever it looks like.
         {"keywords", "LON,\n1,KJFK,x,KJFK,50,-1,KJFK,KJFK,JFK"}},
    };
    return rows;
}

const std::vector<std::string> ClassicColumns = {
    "id",           "ident",     "type",        "name",       "latitude_deg",   "longitude_deg",
    "elevation_ft", "continent", "iso_country", "iso_region", "municipality",   "scheduled_service",
    "gps_code",     "iata_code", "local_code",  "home_link",  "wikipedia_link", "keywords"};
const std::vector<std::string> NewerColumns = {
    "id",           "ident",     "type",        "name",       "latitude_deg", "longitude_deg",
    "elevation_ft", "continent", "iso_country", "iso_region", "municipality", "scheduled_service",
    "icao_code",    "iata_code", "gps_code",    "local_code", "home_link",    "wikipedia_link",
    "keywords"};
const std::vector<std::string> ShuffledColumns = {"keywords",     "local_code", "longitude_deg", "name",
                                                  "ident",        "icao_code",  "elevation_ft",  "gps_code",
                                                  "latitude_deg", "iata_code"};

const StationIds Wanted = {"KJFK", "BRW", "PHNL", "7NY9", "00AA", "YSSY", "XSSY"};

StationTable ReadTable(const std::string& path, std::vector<std::string>& notes) {
    WeatherInput input(path);
    EXPECT_EQ(DetectStationForm(input), StationForm::AirportTable);
    StationTable table;
    ReadAirportTable(input, Wanted, table, notes);
    input.Close();
    return table;
}

struct TableCase {
    const char* Name;
    const std::vector<std::string>* Columns;
    bool QuoteAll;
    Encoding Encoded;
};

void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.Name;
}

class AirportTableForms : public ::testing::TestWithParam<TableCase> {};

TEST_P(AirportTableForms, KeepsTheStationsAskedForWithTheirPlaces) {
    const TableCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "airports.csv", Encoded(Csv(*c.Columns, Airports(), c.QuoteAll), c.Encoded));
    std::vector<std::string> notes;
    const StationTable table = ReadTable(folder / "airports.csv", notes);
    EXPECT_TRUE(notes.empty()) << notes.front();
    const bool hasIcaoColumn = c.Columns != &ClassicColumns;

    const StationPlace* jfk = table.Find("KJFK");
    ASSERT_TRUE(jfk);
    EXPECT_NEAR(jfk->Position.LatDeg, 40.639447L, 1e-9L);
    EXPECT_NEAR(jfk->Position.LonDeg, -73.779317L, 1e-9L);
    EXPECT_EQ(jfk->ElevationFt, 13);
    EXPECT_EQ(jfk->Bulletin, "JFK");
    EXPECT_EQ(jfk->Where, folder / "airports.csv:2");

    // Alaska's bulletin station by its three letters, and its ICAO identifier by them.
    const StationPlace* brw = table.FindBulletin("BRW");
    ASSERT_TRUE(brw);
    EXPECT_EQ(brw->Icao, "PABR");
    EXPECT_EQ(table.Find("PABR"), brw);

    const StationPlace* hnl = table.Find("PHNL");
    ASSERT_TRUE(hnl);
    EXPECT_EQ(hnl->ElevationFt, std::nullopt);
    EXPECT_EQ(table.FindBulletin("HNL"), hnl);

    const StationPlace* gps = table.Find("7NY9");
    ASSERT_TRUE(gps);
    EXPECT_EQ(gps->ElevationFt, 1120);
    EXPECT_EQ(gps->Bulletin, "") << "four characters are no bulletin station";
    EXPECT_EQ(gps->Where, folder / "airports.csv:5");

    ASSERT_TRUE(table.Find("00AA"));
    EXPECT_EQ(table.Find("00AA")->Bulletin, "ABR");

    // Without an icao_code column the GPS code is the station's identifier.
    EXPECT_EQ(table.Find("YSSY") != nullptr, hasIcaoColumn);
    EXPECT_EQ(table.Find("XSSY") != nullptr, !hasIcaoColumn);

    EXPECT_EQ(table.Find("EGLL"), nullptr);
    EXPECT_EQ(table.Places().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(, AirportTableForms,
                         ::testing::Values(TableCase{"Classic", &ClassicColumns, false, Encoding::Plain},
                                           TableCase{"ClassicQuoted", &ClassicColumns, true, Encoding::Plain},
                                           TableCase{"NewerQuotedGzip", &NewerColumns, true, Encoding::Gzip},
                                           TableCase{"ShuffledCrLf", &ShuffledColumns, false, Encoding::CrLf},
                                           TableCase{"ShuffledQuotedGzip", &ShuffledColumns, true,
                                                     Encoding::Gzip}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReadAirportTable, SaysAWantedRowWithoutAPosition) {
    TempFolder folder;
    std::vector<Row> rows = Airports();
    rows[0]["latitude_deg"] = "";
    rows[1]["longitude_deg"] = "-200";
    rows[2]["latitude_deg"] = "21.3x";
    rows[6]["latitude_deg"] = "north"; // not asked for: not looked at
    WriteBytes(folder / "airports.csv", Csv(NewerColumns, rows, false));
    std::vector<std::string> notes;
    const StationTable table = ReadTable(folder / "airports.csv", notes);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], folder / "airports.csv:2: KJFK has no position (latitude_deg \"\", longitude_deg "
                                 "\"-73.779317\"); the row is passed over");
    EXPECT_TRUE(notes[1].starts_with(folder / "airports.csv:3: PABR has no position")) << notes[1];
    EXPECT_EQ(table.Find("KJFK"), nullptr);
    EXPECT_EQ(table.Find("PHNL"), nullptr);
    EXPECT_EQ(table.Places().size(), 3u);
}

// In a file whose lines end in carriage returns, a line feed inside a line ends a row as libcsv reads it:
// the row after it is found though the line as a whole looks like a row of another station.
TEST(ReadAirportTable, ALineFeedInsideALineOfACarriageReturnFileEndsARow) {
    TempFolder folder;
    WriteBytes(folder / "airports.csv", "\"ident\",\"latitude_deg\",\"longitude_deg\"\r"
                                        "EGLL,51.47,-0.46\nKJFK,40.64,-73.78\r"
                                        "\"PHNL\",\"21.32\",\"-157.92\"\r");
    std::vector<std::string> notes;
    const StationTable table = ReadTable(folder / "airports.csv", notes);
    EXPECT_TRUE(notes.empty());
    ASSERT_TRUE(table.Find("KJFK"));
    EXPECT_NEAR(table.Find("KJFK")->Position.LatDeg, 40.64L, 1e-9L);
    EXPECT_TRUE(table.Find("PHNL"));
    EXPECT_EQ(table.Places().size(), 2u);
}

TEST(StationTable, TheLaterTableWinsAndSaysSoWhenItDisagreesByMoreThanAMile) {
    StationTable table;
    std::vector<std::string> notes;
    table.Add({"KJFK", "JFK", {40.639447L, -73.779317L}, 13, "airports.csv:2"}, notes);
    table.Add({"PABR", "BRW", {71.285402L, -156.766008L}, 44, "airports.csv:3"}, notes);
    // 0.9 nm north: no note.
    table.Add({"KJFK", "", {40.654447L, -73.779317L}, std::nullopt, "cache.csv:9"}, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(table.Find("KJFK")->Where, "cache.csv:9");
    EXPECT_EQ(table.Find("KJFK")->ElevationFt, 13) << "an elevation not given keeps the one known";
    EXPECT_EQ(table.FindBulletin("JFK"), table.Find("KJFK")) << "as do the three letters";
    // 2.4 nm off: said, and taken.
    table.Add({"PABR", "BRW", {71.245402L, -156.766008L}, 40, "stations.cache.json: station 17"}, notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "stations.cache.json: station 17: PABR is 2.4 nm from where airports.csv:3 puts it; "
                        "this later place is taken");
    EXPECT_NEAR(table.Find("PABR")->Position.LatDeg, 71.245402L, 1e-9L);
    EXPECT_EQ(table.Find("PABR")->ElevationFt, 40);
    // A bulletin station known by its letters alone joins the one of those letters.
    table.Add({"", "BRW", {71.245402L, -156.766008L}, std::nullopt, "stations.cache.json: station 18"},
              notes);
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(table.Places().size(), 2u);
    EXPECT_EQ(table.FindBulletin("BRW")->Icao, "PABR");
}

TEST(CacheCsvStation, PlacesTheReportsStation) {
    const auto place = CacheCsvStation(" KDEN ", "39.85", "-104.65", "1655.0", "metars.cache.csv:7");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->Icao, "KDEN");
    EXPECT_EQ(place->Bulletin, "");
    EXPECT_NEAR(place->Position.LatDeg, 39.85L, 1e-12L);
    EXPECT_EQ(place->ElevationFt, 5430);
    EXPECT_EQ(place->Where, "metars.cache.csv:7");
    EXPECT_EQ(CacheCsvStation("KDEN", "39.85", "-104.65", "", "x")->ElevationFt, std::nullopt);
    EXPECT_FALSE(CacheCsvStation("KDEN", "", "-104.65", "1655", "x"));
    EXPECT_FALSE(CacheCsvStation("KDEN", "39.85", "M", "1655", "x"));
    EXPECT_FALSE(CacheCsvStation("KDEN", "91", "-104.65", "1655", "x"));
    EXPECT_FALSE(CacheCsvStation("", "39.85", "-104.65", "1655", "x"));
}

TEST(TableNumber, ReadsTheNumbersTablesWrite) {
    EXPECT_EQ(TableNumber(" 13 "), 13);
    EXPECT_EQ(TableNumber("+5.5"), 5.5);
    EXPECT_EQ(TableNumber("-0.25"), -0.25);
    EXPECT_EQ(TableNumber("1e3"), 1000);
    for (const char* bad : {"", " ", "1,5", "12ft", "nan", "inf", "--1", "+"})
        EXPECT_FALSE(TableNumber(bad)) << bad;
}

struct DetectCase {
    const char* Name;
    std::string Text;
    std::optional<StationForm> Form;
};

class StationFormDetection : public ::testing::TestWithParam<std::tuple<DetectCase, Encoding>> {};

TEST_P(StationFormDetection, TellsTheFormAndLeavesTheFileWhole) {
    const auto& [c, encoding] = GetParam();
    TempFolder folder;
    WriteBytes(folder / "file", Encoded(c.Text, encoding));
    WeatherInput input(folder / "file");
    EXPECT_EQ(DetectStationForm(input), c.Form);
    // What was looked at is read again from the start, by lines or by bytes.
    std::string again;
    if (c.Form == StationForm::StationCache) {
        std::string_view bytes;
        while (input.NextBytes(bytes))
            again += bytes;
    } else {
        std::string_view line;
        while (input.NextLine(line))
            again += std::string(line) + "\n";
    }
    EXPECT_EQ(again,
              encoding == Encoding::CrLf && c.Form == StationForm::StationCache ? WithCrLf(c.Text) : c.Text);
}

const DetectCase DetectCases[] = {
    {"StationCache", "[{\"icaoId\":\"KJFK\",\"lat\":40.6}]\n", StationForm::StationCache},
    {"StationCacheAfterBlanks", "\xEF\xBB\xBF \n\t[ ]\n", StationForm::StationCache},
    {"AirportTable", "\"id\",\"ident\",\"latitude_deg\",\"longitude_deg\"\n1,KJFK,40.6,-73.8\n",
     StationForm::AirportTable},
    {"Reports", "KJFK 241651Z 31012KT 10SM FEW250 M02/M15 A3012\n", std::nullopt},
    {"WeatherCache", "raw_text,station_id,latitude,longitude,elevation_m\nKJFK 241651Z,KJFK,40.6,-73.8,4\n",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(, StationFormDetection,
                         ::testing::Combine(::testing::ValuesIn(DetectCases),
                                            ::testing::Values(Encoding::Plain, Encoding::Gzip,
                                                              Encoding::CrLf)),
                         [](const auto& info) {
                             const Encoding e = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).Name) + (e == Encoding::Gzip ? "Gzip"
                                                                                 : e == Encoding::CrLf
                                                                                     ? "CrLf"
                                                                                     : "Plain");
                         });

TEST(WeatherInputBytes, GiveTheWholeFileBufferByBuffer) {
    TempFolder folder;
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += "{\"icaoId\":\"K" + std::to_string(i % 1000) + "\",\"lat\":" + std::to_string(i) + "},";
    for (const Encoding encoding : {Encoding::Plain, Encoding::Gzip}) {
        WriteBytes(folder / "big", Encoded(text, encoding));
        WeatherInput input(folder / "big");
        EXPECT_EQ(input.PeekBytes().substr(0, 10), text.substr(0, 10));
        std::string read;
        std::string_view bytes;
        while (input.NextBytes(bytes))
            read += bytes;
        EXPECT_EQ(read, text);
        input.Close();
    }
}
} // namespace
