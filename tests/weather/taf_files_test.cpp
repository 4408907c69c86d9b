#include "weather/TafFiles.h"

#include "support/TempFolder.h"
#include "weather/WeatherTestFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
std::int64_t At(int year, int month, int day, int hour, int minute = 0) {
    return UtcMinutes({year, month, day, hour, minute});
}

// What a test expects of a forecast read.
struct Expected {
    std::string Station;
    std::size_t Line;
    std::int64_t Issued;
    bool Amended;
    std::size_t Changes;
    bool operator==(const Expected&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << e.Station << " line " << e.Line << " issued " << e.Issued << (e.Amended ? " AMD" : "")
               << " " << e.Changes << " changes";
}

std::vector<Expected> Read(const ForecastReading& reading) {
    std::vector<Expected> read;
    for (const StoredForecast& f : reading.Forecasts)
        read.push_back({f.Taf.Station, f.Line, f.Taf.Issued, f.Taf.Amended, f.Taf.Changes.size()});
    return read;
}

ForecastWants Wanting(std::initializer_list<const char*> stations) {
    ForecastWants wants;
    for (const char* station : stations)
        wants[station];
    return wants;
}

const std::string StationFile = "2026/12/24 17:38\n"
                                "TAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020\n"
                                "      FM242100 27015KT P6SM BKN030\n"
                                "      TEMPO 2502/2506 3SM BR\n"
                                "2026/12/24 19:40\n"
                                "TAF AMD KBOS 241935Z 2420/2524 24010KT P6SM BKN040\n"
                                "      FM250000 27015KT P6SM BKN030=\n"
                                "\n"
                                "2026/12/24 17:40\n"
                                "KJFK 241720Z 2418/2524 18010KT P6SM SKC\n"
                                "      FM242200 20012KT P6SM SCT250\n"
                                "2026/12/24 17:41\n"
                                "TAF\n"
                                "      KEWR 241720Z 2418/2524 18010KT P6SM SKC\n"
                                "2026/12/24 17:42\n"
                                "TAF KORD 241720Z NIL=\n"
                                "2026/12/24 17:43\n"
                                "TAF COR KBOS 241725Z 2418/2524 22012KT P6SM SCT020 1904KT\n";

const std::string CacheFile =
    "No errors\nNo warnings\n7 ms\ndata source=tafs\n3 results\n"
    "raw_text,station_id,issue_time,bulletin_time,valid_time_from,valid_time_to,remarks,latitude,longitude,"
    "elevation_m,fcst_time_from,fcst_time_to,change_indicator,wind_dir_degrees,fcst_time_from,fcst_time_to,"
    "change_indicator,wind_dir_degrees\n"
    "TAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020 FM242100 27015KT P6SM BKN030,KBOS,2026-12-24T17:20:00Z,"
    "2026-12-24T17:20:00Z,2026-12-24T18:00:00Z,2026-12-26T00:00:00Z,,42.36,-71.01,6.0,"
    "2026-12-24T18:00:00Z,2026-12-24T21:00:00Z,,220,2026-12-24T21:00:00Z,2026-12-26T00:00:00Z,FM,270\n"
    "TAF KJFK 241720Z 2418/2524 18010KT P6SM SKC,KJFK,2026-12-24T17:20:00Z,2026-12-24T17:20:00Z,"
    "2026-12-24T18:00:00Z,2026-12-26T00:00:00Z,,40.64,-73.76,4.0,2026-12-24T18:00:00Z,2026-12-26T00:00:00Z,"
    ",180,,,,\n"
    // The issue time missing: the validity's beginning dates it, across the turn of the year.
    "TAF AMD KBOS 311935Z 3120/0124 24010KT P6SM BKN040,KBOS,,,2026-12-31T20:00:00Z,2027-01-02T00:00:00Z,,,,,"
    ",,,,,,,\n";

const std::string ArchiveFile =
    "station,valid,fx_valid,raw,is_tempo,end_valid,sknt,drct,gust,visibility,presentwx,skyc,skyl,ws_level,"
    "ws_drct,ws_sknt,ftype,is_amendment\n"
    "KBOS,2026-12-24 17:20,2026-12-24 18:00,TAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020,f,,12,220,,6,,"
    "SCT,2000,,,,1,f\n"
    "KJFK,2026-12-24 17:20,2026-12-24 18:00,2418/2524 18010KT P6SM SKC,f,,10,180,,6,,SKC,,,,,1,f\n"
    "KBOS,2026-12-24 17:20,2026-12-24 21:00,FM242100 27015KT P6SM BKN030,f,,15,270,,6,,BKN,3000,,,,2,f\n"
    "KBOS,2026-12-24 17:20,2026-12-25 02:00,TEMPO 2502/2506 3SM BR,t,2026-12-25 06:00,,,,3,BR,,,,,,3,f\n"
    "KBOS,2026-12-24 19:35,2026-12-24 20:00,2420/2524 24010KT P6SM BKN040,f,,10,240,,6,,BKN,4000,,,,1,t\n";

struct FormCase {
    const char* Name;
    const std::string* Text;
    Encoding Coding;
    ForecastForm Form;
    std::vector<Expected> Forecasts;
    std::size_t Notes;
};

TEST(TafFiles, EachFormReadIntoTheForecastsOfTheStationsAskedFor) {
    const std::vector<FormCase> cases = {
        {"station file",
         &StationFile,
         Encoding::Plain,
         ForecastForm::Lines,
         {{"KBOS", 2, At(2026, 12, 24, 17, 20), false, 2},
          {"KBOS", 6, At(2026, 12, 24, 19, 35), true, 1},
          {"KEWR", 13, At(2026, 12, 24, 17, 20), false, 0}},
         1},
        {"station file, gzip",
         &StationFile,
         Encoding::Gzip,
         ForecastForm::Lines,
         {{"KBOS", 2, At(2026, 12, 24, 17, 20), false, 2},
          {"KBOS", 6, At(2026, 12, 24, 19, 35), true, 1},
          {"KEWR", 13, At(2026, 12, 24, 17, 20), false, 0}},
         1},
        {"forecast cache, CR LF",
         &CacheFile,
         Encoding::CrLf,
         ForecastForm::CacheCsv,
         {{"KBOS", 7, At(2026, 12, 24, 17, 20), false, 1}, {"KBOS", 9, At(2026, 12, 31, 19, 35), true, 0}},
         0},
        {"forecast cache, gzip",
         &CacheFile,
         Encoding::Gzip,
         ForecastForm::CacheCsv,
         {{"KBOS", 7, At(2026, 12, 24, 17, 20), false, 1}, {"KBOS", 9, At(2026, 12, 31, 19, 35), true, 0}},
         0},
        {"forecast archive",
         &ArchiveFile,
         Encoding::Plain,
         ForecastForm::ArchiveCsv,
         {{"KBOS", 2, At(2026, 12, 24, 17, 20), false, 2}, {"KBOS", 6, At(2026, 12, 24, 19, 35), true, 0}},
         0},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder folder;
        WriteBytes(folder / "taf", Encoded(*c.Text, c.Coding));
        ForecastReading reading;
        EXPECT_EQ(ReadForecastFile(folder / "taf", 0, Wanting({"KBOS", "KEWR", "KORD"}), reading), c.Form);
        EXPECT_EQ(Read(reading), c.Forecasts);
        EXPECT_EQ(reading.NoteCount, c.Notes);
        for (const std::string& note : reading.Notes)
            EXPECT_NE(note.find("\"1904KT\" is not a group of one; the forecast is passed over"),
                      std::string::npos)
                << note;
    }
}

TEST(TafFiles, TheArchivesRowsOfOneForecastJoinedIntoItsText) {
    TempFolder folder;
    WriteBytes(folder / "taf.csv", ArchiveFile);
    ForecastReading reading;
    ReadForecastFile(folder / "taf.csv", 3, Wanting({"KBOS", "KJFK"}), reading);
    ASSERT_EQ(reading.Forecasts.size(), 3u);
    EXPECT_EQ(
        reading.Forecasts[0].Text,
        "TAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020 FM242100 27015KT P6SM BKN030 TEMPO 2502/2506 3SM BR");
    EXPECT_EQ(reading.Forecasts[0].FileIndex, 3u);
    // A first period without the head: the head made of the row's station and issue time.
    EXPECT_EQ(reading.Forecasts[1].Text, "KJFK 241720Z 2418/2524 18010KT P6SM SKC");
    EXPECT_EQ(reading.Forecasts[2].Text, "KBOS 241935Z 2420/2524 24010KT P6SM BKN040");
}

// A station's forecast ends when its next begins, which may be before another station's open forecast
// ends: the forecasts are still kept in the order they begin in the file, after those of a file read before.
TEST(TafFiles, TheArchivesForecastsKeptInTheOrderTheyBegin) {
    TempFolder folder;
    WriteBytes(folder / "first.csv", ArchiveFile);
    WriteBytes(folder / "taf.csv", "station,valid,fx_valid,raw\n"
                                   "KBOS,2026-12-24 17:20,,TAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020\n"
                                   "KJFK,2026-12-24 17:20,,2418/2524 18010KT P6SM SKC\n"
                                   "KJFK,2026-12-24 19:35,,2420/2524 24010KT P6SM BKN040\n"
                                   "KBOS,2026-12-24 17:20,,FM242100 27015KT P6SM BKN030\n");
    ForecastReading reading;
    ReadForecastFile(folder / "first.csv", 0, Wanting({"KBOS", "KJFK"}), reading);
    ReadForecastFile(folder / "taf.csv", 1, Wanting({"KBOS", "KJFK"}), reading);
    std::vector<std::pair<std::size_t, std::size_t>> places;
    for (const StoredForecast& forecast : reading.Forecasts)
        places.emplace_back(forecast.FileIndex, forecast.Line);
    EXPECT_EQ(places, (std::vector<std::pair<std::size_t, std::size_t>>{
                          {0, 2}, {0, 3}, {0, 6}, {1, 2}, {1, 3}, {1, 4}}));
}

// In a file whose lines end in a carriage return, a line feed inside a line ends a row as well: both rows
// are read, and both are of that line.
TEST(TafFiles, TheArchivesRowsInOneLineOfACarriageReturnFileAreOfThatLine) {
    TempFolder folder;
    WriteBytes(folder / "taf.csv", "station,valid,fx_valid,raw\r"
                                   "KBOS,2026-12-24 17:20,,TAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020\n"
                                   "KJFK,2026-12-24 17:20,,2418/2524 18010KT P6SM SKC\r"
                                   "KBOS,2026-12-24 19:35,,2420/2524 24010KT P6SM BKN040\r");
    ForecastReading reading;
    ReadForecastFile(folder / "taf.csv", 0, Wanting({"KBOS", "KJFK"}), reading);
    std::vector<std::pair<std::string, std::size_t>> places;
    for (const StoredForecast& forecast : reading.Forecasts)
        places.emplace_back(forecast.Taf.Station, forecast.Line);
    EXPECT_EQ(places,
              (std::vector<std::pair<std::string, std::size_t>>{{"KBOS", 2}, {"KJFK", 2}, {"KBOS", 3}}));
}

// A forecast is kept by its own station: one in a row of a station asked for that names another is said
// and passed over, not kept as a forecast of a station nobody asked for.
TEST(TafFiles, AnArchiveRowsForecastOfAnotherStationPassedOver) {
    TempFolder folder;
    WriteBytes(folder / "taf.csv", "station,valid,fx_valid,raw\n"
                                   "KBOS,2026-12-24 17:20,,TAF OKBS 241720Z 2418/2524 22012KT P6SM SCT020\n"
                                   "KJFK,2026-12-24 17:20,,2418/2524 18010KT P6SM SKC\n");
    ForecastReading reading;
    ReadForecastFile(folder / "taf.csv", 0, Wanting({"KBOS", "KJFK"}), reading);
    ASSERT_EQ(reading.Forecasts.size(), 1u);
    EXPECT_EQ(reading.Forecasts[0].Taf.Station, "KJFK");
    EXPECT_EQ(reading.Notes,
              (std::vector<std::string>{folder / "taf.csv:2: a forecast of OKBS, which was not asked "
                                                 "for, in the place of one of KBOS; it is passed over"}));
}

TEST(TafFiles, FormsToldByContentAndOtherFilesRefused) {
    EXPECT_EQ(ForecastFormOfLine("TAF AMD KBOS 241935Z 2420/2524 24010KT"), ForecastForm::Lines);
    EXPECT_EQ(ForecastFormOfLine("TAF"), ForecastForm::Lines);
    EXPECT_EQ(ForecastFormOfLine("KBOS 241720Z 241818 22012KT P6SM"), ForecastForm::Lines);
    // A report's head is no forecast's.
    EXPECT_EQ(ForecastFormOfLine("KBOS 241654Z 22012KT 10SM FEW250 08/M02 A2992"), std::nullopt);
    // The report cache's header begins with raw_text too.
    EXPECT_EQ(ForecastFormOfLine("raw_text,station_id,observation_time,latitude"), std::nullopt);
    EXPECT_EQ(ForecastFormOfLine("station,valid,metar"), std::nullopt);

    TempFolder folder;
    for (const char* text :
         {"2026/12/24 16:54\nKBOS 241654Z 22012KT 10SM FEW250 08/M02 A2992\n",
          "raw_text,station_id,observation_time\nKBOS 241654Z 22012KT 10SM FEW250,KBOS,x\n",
          "nothing here\n"}) {
        SCOPED_TRACE(text);
        WriteBytes(folder / "f", text);
        ForecastReading reading;
        EXPECT_THROW(ReadForecastFile(folder / "f", 0, Wanting({"KBOS"}), reading), WeatherFileError);
    }
}

TEST(TafFiles, AForecastLongerThanAnyIsPassedOverAndTheNextRead) {
    std::string file = "2026/12/24 17:38\nTAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020\n";
    while (file.size() < 2 * ForecastReading::MaxForecastBytes)
        file += "      TEMPO 2502/2506 3SM BR\n";
    file += "2026/12/24 19:40\nTAF AMD KBOS 241935Z 2420/2524 24010KT P6SM BKN040\n";
    TempFolder folder;
    WriteBytes(folder / "taf", file);
    ForecastReading reading;
    ReadForecastFile(folder / "taf", 0, Wanting({"KBOS"}), reading);
    ASSERT_EQ(reading.Forecasts.size(), 1u);
    EXPECT_TRUE(reading.Forecasts[0].Taf.Amended);
    ASSERT_EQ(reading.Notes.size(), 1u);
    EXPECT_NE(reading.Notes[0].find(":2: a forecast of KBOS longer than 65536 bytes is passed over"),
              std::string::npos)
        << reading.Notes[0];
}

// The forecasts kept for flights are exactly those the choice may take, however many are read: the
// choice among them is the choice among all.
TEST(TafFiles, OnlyWhatTheChoiceMayTakeIsKept) {
    std::mt19937 random(38);
    const auto uniform = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto two = [](int v) {
        return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
    };
    std::string file;
    std::vector<StoredForecast> all;
    std::size_t line = 1;
    for (int k = 0; k < 1500; ++k) {
        // Issued over days 1 to 27 of December, some amended, some cancelling, in no order.
        const int day = uniform(1, 27), hour = uniform(0, 23), minute = 5 * uniform(0, 11);
        const int hours = uniform(6, 30);
        const UtcTime from = UtcTimeOfMinutes(At(2026, 12, day, hour) + 60);
        const UtcTime to = UtcTimeOfMinutes(At(2026, 12, day, hour) + 60 * (1 + hours));
        const char* kind = uniform(0, 9) == 0 ? "TAF AMD " : "TAF ";
        std::string text = kind + std::string(k % 2 ? "KBOS " : "KJFK ") + two(day) + two(hour) +
                           two(minute) + "Z " + two(from.Day) + two(from.Hour) + "/" + two(to.Day) +
                           two(to.Hour);
        text += uniform(0, 30) == 0 ? " CNL" : " 22012KT P6SM SCT020";
        file += "2026/12/" + two(day) + " " + two(hour) + ":" + two(minute) + "\n" + text + "\n";
        all.push_back({text, ParseTaf(text, {2026, 12, day, hour, minute}), "f", 0, line + 1});
        line += 2;
    }
    std::vector<ForecastQuery> queries;
    for (int q = 0; q < 40; ++q) {
        const std::int64_t departure = At(2026, 12, uniform(1, 28), uniform(0, 23));
        queries.push_back({UtcTimeOfMinutes(departure), UtcTimeOfMinutes(departure + uniform(0, 600))});
    }
    TempFolder folder;
    WriteBytes(folder / "tafs", file);
    ForecastWants wants;
    wants["KBOS"] = queries;
    wants["KJFK"] = {queries.front()};
    ForecastReading reading;
    ReadForecastFile(folder / "tafs", 0, wants, reading);
    EXPECT_LE(reading.Forecasts.size(), queries.size() + 1);
    std::size_t chosen = 0;
    for (const ForecastQuery& query : queries) {
        const ForecastChoice kept = ChooseForecast(reading.Forecasts, "KBOS", query);
        const ForecastChoice among = ChooseForecast(all, "KBOS", query);
        const StoredForecast* keptOne = kept.Forecast ? kept.Forecast : kept.Cancelling;
        const StoredForecast* amongOne = among.Forecast ? among.Forecast : among.Cancelling;
        ASSERT_EQ(keptOne == nullptr, amongOne == nullptr);
        EXPECT_EQ(kept.Forecast == nullptr, among.Forecast == nullptr);
        if (keptOne) {
            EXPECT_EQ(keptOne->Line, amongOne->Line);
        }
        chosen += kept.Forecast != nullptr;
    }
    EXPECT_GT(chosen, queries.size() / 2); // the flights mostly find a forecast: the case is no empty one

    // Without flights, a station keeps its latest, up to a bound.
    ForecastReading latest;
    ReadForecastFile(folder / "tafs", 0, Wanting({"KBOS"}), latest);
    EXPECT_EQ(latest.Forecasts.size(), ForecastReading::MaxPerStation);
}
} // namespace
