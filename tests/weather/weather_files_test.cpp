#include "weather/WeatherFiles.h"

#include "support/FaultyFileOps.h"
#include "support/PassingFileOps.h"
#include "support/TempFolder.h"
#include "weather/MetarReport.h"
#include "weather/ReportChoice.h"
#include "weather/WeatherTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {
using Stations = std::set<std::string, std::less<>>;

// What a test expects of a report read.
struct Expected {
    std::string Station;
    std::size_t Line;
    std::optional<UtcTime> FileTime;
    std::optional<DayTime> ReportTime;
    std::string Text;
    bool operator==(const Expected&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) {
    out << e.Station << " line " << e.Line << " ";
    if (e.FileTime)
        out << e.FileTime->Year << "-" << e.FileTime->Month << "-" << e.FileTime->Day << " "
            << e.FileTime->Hour << ":" << e.FileTime->Minute;
    else
        out << "(no file time)";
    if (e.ReportTime)
        out << " day " << e.ReportTime->Day << " " << e.ReportTime->Hour << ":" << e.ReportTime->Minute;
    return out << " \"" << e.Text << "\"";
}

std::vector<Expected> Read(const WeatherReading& reading) {
    std::vector<Expected> read;
    for (const DatedReport& r : reading.Reports)
        read.push_back({r.Station, r.Line, r.FileTime, r.ReportTime, r.Text});
    return read;
}

struct FormCase {
    const char* Name;
    std::string Text;
    WeatherForm Form;
    std::vector<Expected> Reports; // of KJFK and KORD
    std::size_t Passed;            // lines without a report
};

void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.Name;
}

std::string TwoDigitText(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

const std::string JfkBody = "22012KT 10SM FEW250 18/12 A2992";

std::vector<FormCase> FormCases() {
    return {
        {"datelines",
         "2026/10/22 14:51\n"
         "KJFK 221451Z " +
             JfkBody +
             "\n"
             "\n"
             "2026/10/22 14:53\n"
             "METAR KORD 221453Z 27008KT 10SM SCT050 15/08 A3001=\n"
             "\n"
             "2026/10/22 14:56\n"
             "KMIA 221456Z 09010KT 10SM FEW030 29/22 A3002\n",
         WeatherForm::ReportLines,
         {{"KJFK", 2, UtcTime{2026, 10, 22, 14, 51}, DayTime{22, 14, 51}, "KJFK 221451Z " + JfkBody},
          {"KORD", 5, UtcTime{2026, 10, 22, 14, 53}, DayTime{22, 14, 53},
           "METAR KORD 221453Z 27008KT 10SM SCT050 15/08 A3001"}},
         0},
        {"lines",
         "a heading that is no report\n"
         "SPECI KJFK 221512Z " +
             JfkBody +
             " =\n"
             "not one either\n"
             "  KORD 221500Z 27008KT 10SM SCT050 15/08 A3001  \n",
         WeatherForm::ReportLines,
         {{"KJFK", 2, std::nullopt, DayTime{22, 15, 12}, "SPECI KJFK 221512Z " + JfkBody},
          {"KORD", 4, std::nullopt, DayTime{22, 15, 0}, "KORD 221500Z 27008KT 10SM SCT050 15/08 A3001"}},
         2},
        {"cache",
         "No errors\nNo warnings\n4 ms\ndata source=metars\n3 results\n"
         "raw_text,station_id,observation_time,latitude,longitude,sky_cover,cloud_base_ft_agl,sky_cover,"
         "cloud_base_ft_agl,sky_cover,cloud_base_ft_agl,sky_cover,cloud_base_ft_agl,metar_type\n"
         "KJFK 221451Z " +
             JfkBody +
             ",JFK,2026-10-22T14:51:00Z,40.6,-73.8,FEW,25000,,,,,,,METAR\n"
             "\"METAR KORD 221453Z 27008KT 10SM SCT050 15/08 "
             "A3001\",XXXX,2026-10-22T14:53:00.000Z,41.9,-87.9,"
             "SCT,5000,,,,,,,METAR\n"
             "KMIA 221456Z 09010KT 10SM FEW030 29/22 "
             "A3002,KMIA,2026-10-22T14:56:00Z,25.8,-80.3,FEW,3000,,,,,,,"
             "METAR\n",
         WeatherForm::CacheCsv,
         {{"KJFK", 7, UtcTime{2026, 10, 22, 14, 51}, DayTime{22, 14, 51}, "KJFK 221451Z " + JfkBody},
          {"KORD", 8, UtcTime{2026, 10, 22, 14, 53}, DayTime{22, 14, 53},
           "METAR KORD 221453Z 27008KT 10SM SCT050 15/08 A3001"}},
         0},
        {"archive",
         "station,valid,lon,lat,metar\n"
         "JFK,2026-10-22 14:51,-73.77,40.63,KJFK 221451Z " +
             JfkBody +
             "\n"
             "JFK,2026-10-22 15:51,-73.77,40.63,M\n"
             "ORD,M,-87.93,41.98,KORD 221553Z 27008KT 10SM SCT050 15/08 A3001\n",
         WeatherForm::ArchiveCsv,
         {{"KJFK", 2, UtcTime{2026, 10, 22, 14, 51}, DayTime{22, 14, 51}, "KJFK 221451Z " + JfkBody},
          {"KORD", 4, std::nullopt, DayTime{22, 15, 53}, "KORD 221553Z 27008KT 10SM SCT050 15/08 A3001"}},
         1},
        // The archive's tab-separated download: an empty field between two tabs is still a field.
        {"archivetabs",
         "station\tvalid\tlon\tlat\tmetar\n"
         "JFK\t2026-10-22 14:51\t-73.77\t40.63\tKJFK 221451Z " +
             JfkBody +
             "\n"
             "JFK\t2026-10-22 15:51\t-73.77\t40.63\tM\n"
             "MIA\t2026-10-22 15:56\t-80.29\t25.79\tKMIA 221556Z 09010KT 10SM FEW030 29/22 A3002\n"
             "ORD\tM\t\t\tKORD 221553Z 27008KT 10SM SCT050 15/08 A3001\n",
         WeatherForm::ArchiveCsv,
         {{"KJFK", 2, UtcTime{2026, 10, 22, 14, 51}, DayTime{22, 14, 51}, "KJFK 221451Z " + JfkBody},
          {"KORD", 5, std::nullopt, DayTime{22, 15, 53}, "KORD 221553Z 27008KT 10SM SCT050 15/08 A3001"}},
         1},
        // A date and its report on one line, as collections are saved, with a blank between them or, as
        // some downloads leave a station file, none.
        {"datedrows",
         "2026/10/22 14:51 KJFK 221451Z " + JfkBody +
             "\n"
             "2016/12/02 11:20 EDDF 021120Z 24010KT 9999 FEW030 08/03 Q1013\n"
             "2026/10/22 15:00 not a report\n"
             "2026/10/22 14:53METAR KORD 221453Z 27008KT 10SM SCT050 15/08 A3001=\n",
         WeatherForm::ReportLines,
         {{"KJFK", 1, UtcTime{2026, 10, 22, 14, 51}, DayTime{22, 14, 51}, "KJFK 221451Z " + JfkBody},
          {"KORD", 4, UtcTime{2026, 10, 22, 14, 53}, DayTime{22, 14, 53},
           "METAR KORD 221453Z 27008KT 10SM SCT050 15/08 A3001"}},
         1},
        {"nobreak",
         "2026/10/22 14:53KORD 221453Z 27008KT 10SM SCT050 15/08 A3001\n",
         WeatherForm::ReportLines,
         {{"KORD", 1, UtcTime{2026, 10, 22, 14, 53}, DayTime{22, 14, 53},
           "KORD 221453Z 27008KT 10SM SCT050 15/08 A3001"}},
         0},
    };
}

using FormParam = std::tuple<FormCase, Encoding>;

class WeatherFileForm : public testing::TestWithParam<FormParam> {};

// Each form, plain, gzip-compressed and with CR LF line ends, gives the reports of the stations asked for
// (the station as the report names it), their lines and times, and passes over the rest.
TEST_P(WeatherFileForm, GivesReports) {
    const auto& [c, encoding] = GetParam();
    TempFolder folder;
    WriteBytes(folder / "weather", Encoded(c.Text, encoding));
    WeatherReading reading;
    const WeatherForm form = ReadWeatherFile(folder / "weather", 3, Stations{"KJFK", "KORD"}, {}, reading);
    EXPECT_EQ(form, c.Form);
    EXPECT_EQ(Read(reading), c.Reports);
    EXPECT_EQ(reading.PassedCount, c.Passed);
    EXPECT_TRUE(reading.Notes.Empty());
    for (const DatedReport& r : reading.Reports) {
        EXPECT_EQ(r.FileIndex, 3u);
        EXPECT_EQ(r.File, folder / "weather");
    }
}

// An encoding as a test's name ends.
const char* EncodingText(Encoding encoding) {
    static const char* const names[] = {"plain", "gz", "crlf", "cr", "bz2", "xz"};
    return names[static_cast<int>(encoding)];
}

std::string FormParamName(const testing::TestParamInfo<FormParam>& info) {
    return std::string(std::get<0>(info.param).Name) + "_" + EncodingText(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Forms, WeatherFileForm,
                         testing::Combine(testing::ValuesIn(FormCases()),
                                          testing::Values(Encoding::Plain, Encoding::Gzip, Encoding::CrLf,
                                                          Encoding::CrOnly, Encoding::Bzip2, Encoding::Xz)),
                         FormParamName);

// Lines that are no report are listed with their file and line; the list stays short, the count does not.
TEST(WeatherFile, ListsLinesWithoutAReport) {
    TempFolder folder;
    std::string text = "KJFK 221451Z " + JfkBody + "\n";
    for (int i = 0; i < 150; ++i)
        text += "NOT A REPORT " + std::to_string(i) + "\n";
    WriteBytes(folder / "w.txt", text);
    WeatherReading reading;
    ReadWeatherFile(folder / "w.txt", 0, Stations{"KJFK"}, {}, reading);
    EXPECT_EQ(reading.PassedCount, 150u);
    ASSERT_EQ(reading.Passed.size(), WeatherReading::MaxPassedListed);
    EXPECT_EQ(reading.Passed[0].File, folder / "w.txt");
    EXPECT_EQ(reading.Passed[0].Line, 2u);
    EXPECT_EQ(reading.Passed[0].Text, "NOT A REPORT 0");
}

// A file in no known form is refused, naming it.
TEST(WeatherFile, InNoKnownFormIsRefused) {
    TempFolder folder;
    for (const std::string& text :
         std::vector<std::string>{"", "hello\nworld\n", "name,altitude\nx,3\n", std::string("\x1f\x8b", 2)}) {
        WriteBytes(folder / "odd.txt", text);
        WeatherReading reading;
        try {
            ReadWeatherFile(folder / "odd.txt", 0, Stations{"KJFK"}, {}, reading);
            ADD_FAILURE() << "read: " << text;
        } catch (const WeatherFileError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(folder / "odd.txt: ", 0), 0u) << error.what();
        }
    }
}

// A gzip file cut short, or damaged, is refused rather than read in part without a word.
TEST(WeatherFile, DamagedCompressionIsRefused) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "KJFK 221451Z " + JfkBody + "\n";
    const std::string packed = Gzipped(text);
    std::string damaged = packed;
    damaged[packed.size() - 6] = static_cast<char>(damaged[packed.size() - 6] ^ 0x55); // in the check sum
    for (const auto& [bytes, why] : {std::pair{packed.substr(0, packed.size() - 20), "ends early"},
                                     std::pair{damaged, "cannot be decompressed: incorrect data check"}}) {
        WriteBytes(folder / "w.gz", bytes);
        WeatherReading reading;
        try {
            ReadWeatherFile(folder / "w.gz", 0, Stations{"KJFK"}, {}, reading);
            ADD_FAILURE() << why;
        } catch (const WeatherFileError& error) {
            EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
        }
    }
}

// A header whose quote runs on is no header: the rows would read it on into the next lines. The file is
// then read by what its other lines show, never with a column that is not there.
TEST(WeatherFile, HeaderIsToldAsItsRowsAreRead) {
    TempFolder folder;
    const struct {
        std::string Text;
        std::optional<WeatherForm> Form; // none: in no known form
    } cases[] = {
        {"raw_text,\"x\nKJFK 221451Z 22012KT\",y\n", WeatherForm::ReportLines},
        {"station,valid,\"metar\nJFK,2026-10-22 14:51,KJFK 221451Z\"\n", std::nullopt},
        {"\"raw_text\nKJFK 221451Z\"\n", std::nullopt},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / "h.csv", c.Text);
        WeatherReading reading;
        try {
            EXPECT_EQ(ReadWeatherFile(folder / "h.csv", 0, Stations{"KJFK"}, {}, reading), c.Form) << c.Text;
            EXPECT_EQ(reading.Reports.size(), 1u);
        } catch (const WeatherFileError& error) {
            EXPECT_FALSE(c.Form) << c.Text;
            EXPECT_NE(std::string(error.what()).find("in no known form"), std::string::npos) << error.what();
        }
    }
}

// Zero bytes after the last gzip member are padding, taken as gzip takes them; anything after them is not.
// Forecasts are told among the weather files by their content: a forecast without its TAF has a report's
// head, the forecast cache's header begins with raw_text as the report cache's does, and a date line
// stands before reports and forecasts alike, so that the line after it tells, and dates it.
TEST(WeatherFile, ForecastsAreToldFromReports) {
    TempFolder folder;
    const std::string forecastCache =
        "No errors\n1 results\n"
        "raw_text,station_id,issue_time,bulletin_time,valid_time_from,"
        "valid_time_to\n"
        "TAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020,KBOS,2026-12-24T17:20:00Z,"
        ",2026-12-24T18:00:00Z,2026-12-26T00:00:00Z\n";
    const std::string archive = "station,valid,fx_valid,raw\n"
                                "KBOS,2026-12-24 17:20,2026-12-24 18:00,2418/2524 22012KT P6SM SCT020\n";
    const struct {
        const char* Name;
        std::string Text;
        WeatherForm Form;
        std::size_t Reports, Forecasts, FirstLine; // FirstLine: of the forecast or report read first
        UtcTime Time;                              // its issue time, or its report's file time
    } cases[] = {
        {"forecast after a date line, without TAF",
         "junk\n2026/12/24 17:38\n\nKBOS 241720Z 2418/2524 22012KT P6SM SCT020\n   FM242100 27015KT P6SM\n",
         WeatherForm::ForecastLines,
         0,
         1,
         4,
         {2026, 12, 24, 17, 20}},
        {"TAF alone on the line after the date line",
         "2026/12/24 19:40\nTAF\n   AMD KBOS 241935Z 2420/2524 24010KT P6SM BKN040\n",
         WeatherForm::ForecastLines,
         0,
         1,
         2,
         {2026, 12, 24, 19, 35}},
        {"report after date lines",
         "2026/12/24 16:00\n2026/12/24 16:51\nKBOS 241651Z 22012KT 10SM FEW250\n",
         WeatherForm::ReportLines,
         1,
         0,
         3,
         {2026, 12, 24, 16, 51}},
        {"forecast cache", forecastCache, WeatherForm::ForecastCacheCsv, 0, 1, 4, {2026, 12, 24, 17, 20}},
        {"report cache",
         "raw_text,station_id,observation_time\nKBOS 241651Z 22012KT 10SM FEW250,KBOS,2026-12-24T16:51:00Z\n",
         WeatherForm::CacheCsv,
         1,
         0,
         2,
         {2026, 12, 24, 16, 51}},
        {"forecast archive", archive, WeatherForm::ForecastArchiveCsv, 0, 1, 2, {2026, 12, 24, 17, 20}},
    };
    ForecastWants wants;
    wants["KBOS"];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(folder / "w", c.Text);
        WeatherReading reading;
        EXPECT_EQ(ReadWeatherFile(folder / "w", 0, Stations{"KBOS"}, {}, reading, SystemFileOps(), wants),
                  c.Form);
        ASSERT_EQ(reading.Reports.size(), c.Reports);
        ASSERT_EQ(reading.Forecasts.Forecasts.size(), c.Forecasts);
        EXPECT_EQ(reading.ForecastFiles.size(), c.Forecasts);
        if (c.Reports) {
            EXPECT_EQ(reading.Reports[0].Line, c.FirstLine);
            EXPECT_EQ(reading.Reports[0].FileTime, c.Time);
        } else {
            EXPECT_EQ(reading.Forecasts.Forecasts[0].Line, c.FirstLine);
            EXPECT_EQ(reading.Forecasts.Forecasts[0].Taf.Issued, UtcMinutes(c.Time));
        }
    }
    // Without wants a forecast file is read through and nothing of it kept, and still named.
    WriteBytes(folder / "w", archive);
    WeatherReading reading;
    EXPECT_EQ(ReadWeatherFile(folder / "w", 0, Stations{"KBOS"}, {}, reading),
              WeatherForm::ForecastArchiveCsv);
    EXPECT_TRUE(reading.Forecasts.Forecasts.empty());
    EXPECT_EQ(reading.ForecastFiles, std::vector<std::string>{folder / "w"});
}

TEST(WeatherFile, ZeroPaddingAfterGzipIsTaken) {
    TempFolder folder;
    const std::string packed = Gzipped("KJFK 221451Z " + JfkBody + "\n");
    for (const std::size_t zeros : {std::size_t{1}, std::size_t{512}, std::size_t{200000}}) {
        WriteBytes(folder / "w.gz", packed + std::string(zeros, '\0'));
        WeatherReading reading;
        ReadWeatherFile(folder / "w.gz", 0, Stations{"KJFK"}, {}, reading);
        EXPECT_EQ(reading.Reports.size(), 1u) << zeros;
    }
    WriteBytes(folder / "w.gz", packed + std::string(100, '\0') + packed);
    WeatherReading reading;
    try {
        ReadWeatherFile(folder / "w.gz", 0, Stations{"KJFK"}, {}, reading);
        ADD_FAILURE();
    } catch (const WeatherFileError& error) {
        EXPECT_NE(std::string(error.what()).find("data after the zero bytes"), std::string::npos)
            << error.what();
    }
}

// text as a zstd frame of one raw block: the magic, a header of one segment whose size takes a byte, the
// block header (last, raw, its size), the text as it is.
std::string ZstdRawFrame(const std::string& text) {
    const auto blockHeader = static_cast<unsigned>(text.size() << 3 | 1);
    return std::string("\x28\xB5\x2F\xFD\x20", 5) + static_cast<char>(text.size()) +
           static_cast<char>(blockHeader & 0xFF) + static_cast<char>(blockHeader >> 8 & 0xFF) +
           static_cast<char>(blockHeader >> 16) + text;
}

// A file compressed in a form not read is named so by its first bytes, whatever its name; also one whose
// data is stored as it is and would otherwise be read as text.
TEST(WeatherFile, OtherCompressionIsNamed) {
    TempFolder folder;
    const std::string report = "KJFK 221451Z " + JfkBody + "\n";
    const struct {
        std::string Bytes;
        const char* Name;
    } cases[] = {
        // A zstd frame of one raw block holds the text as it is.
        {ZstdRawFrame(report), "zstd"},
        // A zip entry stored: its local header (version, flags, method 0, times, sizes), its name, the text.
        {std::string("PK\x03\x04\x0A\0\0\0\0\0", 10) + std::string(16, '\0') + std::string("\x05\0\0\0", 4) +
             "w.txt" + report,
         "zip"},
        {std::string("\x5D\0\0\x80\0", 5) + std::string(8, '\xFF') + report, "lzma"},
    };
    // Every descriptor opened is closed again, the refused file's too.
    class CountingOps final : public PassingFileOps {
    public:
        int Open(const std::string& path, int flags, mode_t mode = 0) override {
            ++Open_;
            return PassingFileOps::Open(path, flags, mode);
        }
        int Close(int fd) override {
            ++Closed;
            return PassingFileOps::Close(fd);
        }
        int Open_ = 0, Closed = 0;
    };
    for (const auto& c : cases) {
        WriteBytes(folder / "w.txt", c.Bytes);
        CountingOps ops;
        try {
            WeatherInput input(folder / "w.txt", ops);
            ADD_FAILURE() << c.Name;
        } catch (const WeatherFileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      folder / "w.txt: is compressed with " + c.Name + "; only gzip, bzip2 and xz are read");
        }
        EXPECT_EQ(ops.Open_, 1) << c.Name;
        EXPECT_EQ(ops.Closed, 1) << c.Name;
    }
    // A text that begins with the first byte of lzma's mark is a text.
    {
        WriteBytes(folder / "w.txt", "]\n" + report);
        WeatherReading reading;
        ReadWeatherFile(folder / "w.txt", 0, Stations{"KJFK"}, {}, reading);
        EXPECT_EQ(reading.Reports.size(), 1u);
    }
    // A text that begins with the letters of bzip2's mark is a text.
    WriteBytes(folder / "w.txt", "BZhx\n" + report);
    WeatherReading reading;
    ReadWeatherFile(folder / "w.txt", 0, Stations{"KJFK"}, {}, reading);
    EXPECT_EQ(reading.Reports.size(), 1u);
}

// An xz file whose block asks for a dictionary of 2 GiB is refused before the memory is taken: its block
// header's dictionary byte raised, the header's check sum made anew.
TEST(WeatherFile, XzAskingForTooMuchMemoryIsRefused) {
    TempFolder folder;
    std::string packed = Xzed("KJFK 221451Z " + JfkBody + "\n");
    const std::size_t header = 12, headerSize = (static_cast<unsigned char>(packed[header]) + 1u) * 4;
    const auto flags = static_cast<unsigned char>(packed[header + 1]);
    std::size_t at = header + 2;
    const auto skipNumber = [&] {
        while (static_cast<unsigned char>(packed[at++]) & 0x80) {
        }
    };
    if (flags & 0x40) skipNumber(); // the compressed size
    if (flags & 0x80) skipNumber(); // the uncompressed size
    ASSERT_EQ(packed[at], '\x21');  // LZMA2, with one byte of properties: the dictionary's size
    ASSERT_EQ(packed[at + 1], '\x01');
    packed[at + 2] = 38;
    const uLong check =
        crc32(0, reinterpret_cast<const Bytef*>(packed.data() + header), static_cast<uInt>(headerSize - 4));
    for (int i = 0; i < 4; ++i)
        packed[header + headerSize - 4 + static_cast<std::size_t>(i)] =
            static_cast<char>(check >> (8 * i) & 0xFF);
    WriteBytes(folder / "w.xz", packed);
    WeatherReading reading;
    try {
        ReadWeatherFile(folder / "w.xz", 0, Stations{"KJFK"}, {}, reading);
        ADD_FAILURE();
    } catch (const WeatherFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  folder / "w.xz: cannot be decompressed: it would need more than 100 MiB of memory");
    }
}

// bzip2 and xz files are read as gzip ones are: streams one after another, zero padding after the last, and
// one cut short or damaged refused.
TEST(WeatherFile, ReadsBzip2AndXz) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "KJFK 221451Z " + JfkBody + "\n";
    for (const Encoding encoding : {Encoding::Bzip2, Encoding::Xz}) {
        const std::string packed = Encoded(text, encoding);
        WriteBytes(folder / "w", packed +
                                     Encoded("KORD 221453Z 27008KT 10SM SCT050 15/08 A3001\n", encoding) +
                                     std::string(64, '\0'));
        WeatherReading reading;
        ReadWeatherFile(folder / "w", 0, Stations{"KJFK", "KORD"}, {}, reading);
        ASSERT_EQ(reading.Reports.size(), WeatherReading::MaxPerStation + 1);
        EXPECT_EQ(reading.Reports.back().Line, 2001u);
        std::string damaged = packed;
        damaged[packed.size() / 2] = static_cast<char>(damaged[packed.size() / 2] ^ 0x55);
        for (const std::string& bad : {packed.substr(0, packed.size() - 20), damaged}) {
            WriteBytes(folder / "w", bad);
            WeatherReading refused;
            try {
                ReadWeatherFile(folder / "w", 0, Stations{"KJFK"}, {}, refused);
                ADD_FAILURE() << static_cast<int>(encoding);
            } catch (const WeatherFileError& error) {
                const std::string what = error.what();
                EXPECT_TRUE(what.find("ends early") != std::string::npos ||
                            what.find("cannot be decompressed: corrupt") != std::string::npos)
                    << what;
            }
        }
    }
}

// However many times a file repeats a fault, each kind of note lists five and counts the rest, and a
// note quotes no more than 60 characters of what the file holds.
TEST(WeatherFile, NotesAreBounded) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "2026/10/22 14:51\nKJFK 251451Z " + JfkBody + "\n";
    WriteBytes(folder / "w.txt", text);
    std::string cache = "raw_text,observation_time\n";
    for (int i = 0; i < 3000; ++i)
        cache += "KJFK 221451Z " + JfkBody + "," + std::string(100000, 'y') + "\n";
    WriteBytes(folder / "c.csv", cache);
    const WeatherReading reading =
        ReadWeatherFiles({folder / "w.txt", folder / "c.csv"}, Stations{"KJFK"}, {});
    const std::vector<std::string> lines = reading.Notes.Lines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0].rfind(folder / "w.txt:2: the report's time 251451Z", 0), 0u) << lines[0];
    EXPECT_EQ(lines[5], folder / "c.csv:2: observation_time \"" + std::string(60, 'y') +
                            "...\" is no time; the report's own time is used");
    EXPECT_EQ(lines[10], "and 2,995 more reports more than a day from their file's time");
    EXPECT_EQ(lines[11], "and 2,995 more observation_time values that are no time");
    EXPECT_EQ(reading.Notes.Count(), 6000u);
}

// gzip members one after another are one file, as gzip reads them.
TEST(WeatherFile, ReadsEveryGzipMember) {
    TempFolder folder;
    WriteBytes(folder / "w.gz",
               Gzipped("KJFK 221451Z " + JfkBody + "\n") + Gzipped("KJFK 221551Z " + JfkBody + "\n"));
    WeatherReading reading;
    ReadWeatherFile(folder / "w.gz", 0, Stations{"KJFK"}, {}, reading);
    ASSERT_EQ(reading.Reports.size(), 2u);
    EXPECT_EQ(reading.Reports[1].Line, 2u);
    EXPECT_EQ(reading.Reports[1].ReportTime, (DayTime{22, 15, 51}));
}

// A file that cannot be opened or read names itself and the system's reason.
TEST(WeatherFile, ReadFailureNamesTheFile) {
    TempFolder folder;
    WeatherReading reading;
    try {
        ReadWeatherFile(folder / "missing.txt", 0, Stations{"KJFK"}, {}, reading);
        ADD_FAILURE();
    } catch (const WeatherFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  folder / "missing.txt: cannot be opened: No such file or directory");
    }
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "KJFK 221451Z " + JfkBody + "\n";
    WriteBytes(folder / "w.txt", text);
    FaultyFileOps ops;
    ops.FailAt(3, EIO); // open, the first read, then a read in the middle
    try {
        ReadWeatherFile(folder / "w.txt", 0, Stations{"KJFK"}, {}, reading, ops);
        ADD_FAILURE();
    } catch (const WeatherFileError& error) {
        EXPECT_EQ(std::string(error.what()), folder / "w.txt: cannot be read: Input/output error");
    }
    EXPECT_EQ(ops.Log()[2].Kind, FileOpKind::Read);
    EXPECT_EQ(ops.Log().back().Kind, FileOpKind::Close); // the descriptor is not left open
}

// The file is read in chunks through the file seam, however large, and closed.
TEST(WeatherFile, IsReadInChunks) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "KJFK 221451Z " + JfkBody + "\n"; // about 900 kB
    for (const Encoding encoding : {Encoding::Plain, Encoding::Gzip}) {
        WriteBytes(folder / "w", Encoded(text, encoding));
        FaultyFileOps ops;
        WeatherReading reading;
        ReadWeatherFile(folder / "w", 0, Stations{"KJFK"}, {}, reading, ops);
        // Of the station's reports only the latest are kept; the last line was read.
        ASSERT_EQ(reading.Reports.size(), WeatherReading::MaxPerStation);
        EXPECT_EQ(reading.Reports.back().Line, 20000u);
        std::size_t reads = 0;
        for (const FileOpRecord& op : ops.Log())
            reads += op.Kind == FileOpKind::Read;
        EXPECT_GT(reads, encoding == Encoding::Plain ? 13u : 1u);
        EXPECT_EQ(ops.Log().back().Kind, FileOpKind::Close);
    }
}

// How the bytes come (a pipe may give a few at a time) never changes the lines: a file whose lines end in a
// carriage return alone is read so however small its reads, even when the first read ends on that return;
// nor the first bytes that a file's form is told by.
TEST(WeatherFile, LineEndsAreToldWhateverTheReadsGive) {
    class FewBytesAtATime final : public PassingFileOps {
    public:
        explicit FewBytesAtATime(std::size_t most) : most_(most) {}
        ssize_t Read(int fd, void* buffer, std::size_t count) override {
            return PassingFileOps::Read(fd, buffer, std::min(count, most_));
        }

    private:
        std::size_t most_;
    };
    TempFolder folder;
    const std::string text = "first line\rsecond\rthird, the last\r";
    for (const Encoding encoding : {Encoding::Plain, Encoding::Gzip}) {
        WriteBytes(folder / "w", Encoded(text, encoding));
        for (const std::size_t most : {1u, 2u, 10u, 11u, 4096u}) {
            SCOPED_TRACE(most);
            FewBytesAtATime ops(most);
            WeatherInput input(folder / "w", ops);
            std::vector<std::string> lines;
            std::string_view line;
            while (input.NextLine(line))
                lines.emplace_back(line);
            EXPECT_EQ(lines, (std::vector<std::string>{"first line", "second", "third, the last"}));
            FewBytesAtATime peeking(most);
            WeatherInput peeked(folder / "w", peeking);
            EXPECT_EQ(peeked.PeekBytes(), text);
        }
    }
}

// A line longer than any weather file has is refused, naming the file and line.
TEST(WeatherFile, OverlongLineIsRefused) {
    TempFolder folder;
    WriteBytes(folder / "w.txt",
               "KJFK 221451Z " + JfkBody + "\n" + std::string(WeatherInput::MaxLineBytes + 1, 'A'));
    WeatherReading reading;
    try {
        ReadWeatherFile(folder / "w.txt", 0, Stations{"KJFK"}, {}, reading);
        ADD_FAILURE();
    } catch (const WeatherFileError& error) {
        EXPECT_NE(std::string(error.what()).find("w.txt: line 2 is longer than"), std::string::npos)
            << error.what();
    }
}

// "-" reads standard input, named so in messages.
TEST(WeatherFile, DashIsStandardInput) {
    TempFolder folder;
    WriteBytes(folder / "in.gz", Gzipped("2026/10/22 14:51\nKJFK 221451Z " + JfkBody + "\n"));
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    const int in = ::open((folder / "in.gz").c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    ASSERT_EQ(::dup2(in, 0), 0);
    ::close(in);
    WeatherReading reading;
    ReadWeatherFile("-", 0, Stations{"KJFK"}, {}, reading);
    ASSERT_EQ(::dup2(saved, 0), 0);
    ::close(saved);
    ASSERT_EQ(reading.Reports.size(), 1u);
    EXPECT_EQ(reading.Reports[0].File, "standard input");
    EXPECT_EQ(reading.Reports[0].FileTime, (UtcTime{2026, 10, 22, 14, 51}));
}

// The file's time is used; a day-time group more than a day from it is said, one at the turn of a month
// is not. A time column that is no time is said too.
TEST(WeatherFile, NotesTimesThatDisagree) {
    TempFolder folder;
    WriteBytes(folder / "w.txt", "2026/10/22 14:51\nKJFK 251451Z " + JfkBody +
                                     "\n2026/10/31 23:55\nKJFK 010005Z " + JfkBody +
                                     "\n2026/10/22 14:51\nKMIA 251451Z " + JfkBody + "\n");
    WeatherReading reading;
    ReadWeatherFile(folder / "w.txt", 0, Stations{"KJFK"}, {}, reading);
    ASSERT_EQ(reading.Reports.size(), 2u);
    EXPECT_EQ(reading.Reports[0].FileTime, (UtcTime{2026, 10, 22, 14, 51}));
    EXPECT_EQ(
        reading.Notes.Lines(),
        std::vector<std::string>{folder / "w.txt:2: the report's time 251451Z is more than a day from the "
                                          "file's 2026-10-22 14:51; the file's time is used"});

    WriteBytes(folder / "c.csv", "raw_text,observation_time\nKJFK 221451Z " + JfkBody + ",yesterday\n");
    WeatherReading cache;
    ReadWeatherFile(folder / "c.csv", 0, Stations{"KJFK"}, {}, cache);
    ASSERT_EQ(cache.Reports.size(), 1u);
    EXPECT_FALSE(cache.Reports[0].FileTime);
    EXPECT_EQ(cache.Notes.Lines(),
              std::vector<std::string>{folder / "c.csv:2: observation_time \"yesterday\" is no "
                                                "time; the report's own time is used"});
}

// The files keep their place: the index of each is its place in the list.
TEST(WeatherFile, FilesKeepTheirPlace) {
    TempFolder folder;
    WriteBytes(folder / "a", "KJFK 221451Z " + JfkBody + "\n");
    WriteBytes(folder / "b", "station,valid,metar\nJFK,2026-10-22 15:51,KJFK 221551Z " + JfkBody + "\n");
    const WeatherReading reading = ReadWeatherFiles({folder / "a", folder / "b"}, Stations{"KJFK"}, {});
    ASSERT_EQ(reading.Reports.size(), 2u);
    EXPECT_EQ(reading.Reports[0].FileIndex, 0u);
    EXPECT_EQ(reading.Reports[1].FileIndex, 1u);
    EXPECT_EQ(reading.Reports[1].File, folder / "b");
}

// An archive of a minute's reports for many hours: of a station's reports only those the choice would take
// first are kept, dated or not: a report with a day-time group alone is kept when it is among the latest.
TEST(WeatherFile, KeepsTheLatestReportsOfAStation) {
    TempFolder folder;
    std::string archive = "station,valid,metar\n";
    for (int minute = 0; minute < 1000; ++minute) {
        const std::string hh = TwoDigitText(minute / 60), mm = TwoDigitText(minute % 60);
        archive += "JFK,2026-10-22 " + hh + ":" + mm + ",KJFK 22" + hh + mm + "Z " + JfkBody + "\n";
    }
    WriteBytes(folder / "a.csv", archive);
    // Before the latest dated report and long after it.
    WriteBytes(folder / "b.txt", "KJFK 220100Z " + JfkBody + "\nKJFK 222300Z " + JfkBody + "\n");
    const WeatherReading reading =
        ReadWeatherFiles({folder / "a.csv", folder / "b.txt"}, Stations{"KJFK"}, {});
    ASSERT_EQ(reading.Reports.size(), WeatherReading::MaxPerStation);
    for (std::size_t i = 0; i + 1 < WeatherReading::MaxPerStation; ++i)
        EXPECT_EQ(reading.Reports[i].Line, 1001 - WeatherReading::MaxPerStation + 2 + i);
    EXPECT_EQ(reading.Reports.back().File, folder / "b.txt");
    EXPECT_EQ(reading.Reports.back().Line, 2u);
}

// Reports without a full date are cut down as dated ones are: a station's many, all of one time or each
// of its own, leave the latest; with a time to match, none is kept, all are counted.
TEST(WeatherFile, CutsDownReportsWithoutAFullDate) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        const int minute = i % 1440;
        text += "KJFK 22" + TwoDigitText(minute / 60) + TwoDigitText(minute % 60) + "Z " + JfkBody + "\n";
        text += "KORD 221200Z 27008KT 10SM SCT050 15/08 A3001\n";
    }
    WriteBytes(folder / "w.txt", text);
    const WeatherReading reading = ReadWeatherFiles({folder / "w.txt"}, Stations{"KJFK", "KORD"}, {});
    const StationReports byStation = ReportsByStation(reading.Reports);
    ASSERT_EQ(byStation.at("KJFK").size(), WeatherReading::MaxPerStation);
    ASSERT_EQ(byStation.at("KORD").size(), WeatherReading::MaxPerStation);
    // 23:59 is the latest, last seen at line 2 * (18719 + 1) - 1.
    const ReportCandidates jfk = CandidatesAmong(byStation.at("KJFK"), {});
    EXPECT_EQ(jfk.InOrder.front()->ReportTime, (DayTime{22, 23, 59}));
    EXPECT_EQ(jfk.InOrder.front()->Line, 2u * 18720 - 1);
    EXPECT_EQ(CandidatesAmong(byStation.at("KORD"), {}).InOrder.front()->Line, 40000u);

    const WeatherReading at =
        ReadWeatherFiles({folder / "w.txt"}, Stations{"KJFK"}, ChoiceRule{UtcTime{2026, 10, 22, 18, 0}, 120});
    EXPECT_TRUE(at.Reports.empty());
    EXPECT_EQ(at.UndatedAtOf("KJFK"), 20000u);
    EXPECT_EQ(at.UndatedAtOf("KORD"), 0u);
}

// A station's reports without a date, of day 29 after a few stale ones of day 2: their days spread over
// more than 15 days, so the order of the file tells the newer, not the month turn, and the reports cut down
// to those the choice takes first are the last of the file. A month turn in the order of the file comes
// out as the month-turn rule would have it. Said once for each station.
TEST(WeatherFile, DaysFarApartInAFileGoByItsOrder) {
    TempFolder folder;
    std::string text;
    for (int hour = 10; hour < 13; ++hour)
        text += "KJFK 02" + TwoDigitText(hour) + "00Z " + JfkBody + "\n";
    for (int minute = 0; minute < 100; ++minute) {
        const std::string hh = TwoDigitText(minute / 60), mm = TwoDigitText(minute % 60);
        text += "KJFK 29" + hh + mm + "Z " + JfkBody + "\n";
        text += "KORD 30" + hh + mm + "Z 27008KT 10SM SCT050 15/08 A3001\n";
    }
    text += "KORD 010100Z 27008KT 10SM SCT050 15/08 A3001\n";
    WriteBytes(folder / "w.txt", text);
    const WeatherReading reading = ReadWeatherFiles({folder / "w.txt"}, Stations{"KJFK", "KORD"}, {});
    const StationReports byStation = ReportsByStation(reading.Reports);
    const std::vector<const DatedReport*>& jfk = byStation.at("KJFK");
    ASSERT_EQ(jfk.size(), WeatherReading::MaxPerStation);
    const std::size_t lastJfkLine = 3 + 2 * 99 + 1;
    for (std::size_t i = 0; i < jfk.size(); ++i)
        EXPECT_EQ(jfk[i]->Line, lastJfkLine - 2 * (WeatherReading::MaxPerStation - 1 - i));
    const ReportCandidates candidates = CandidatesAmong(jfk, {});
    ASSERT_EQ(candidates.InOrder.size(), WeatherReading::MaxPerStation);
    EXPECT_EQ(candidates.InOrder.front()->Line, lastJfkLine);
    EXPECT_EQ(candidates.InOrder.back()->Line, lastJfkLine - 2 * (WeatherReading::MaxPerStation - 1));
    EXPECT_EQ(CandidatesAmong(byStation.at("KORD"), {}).InOrder.front()->ReportTime, (DayTime{1, 1, 0}));
    EXPECT_EQ(
        reading.Notes.Lines(),
        (std::vector<std::string>{
            folder / "w.txt:4: the reports of KJFK without a date go from day 2 to day 29: a month turn "
                     "cannot be told from stale reports, so the later in the file is taken as "
                     "the newer",
            folder / "w.txt:204: the reports of KORD without a date go from day 1 to day 30: a month "
                     "turn cannot be told from stale reports, so the later in the file is taken "
                     "as the newer"}));
}

// With a time to match, dated reports outside its window are not kept; undated ones are counted.
TEST(WeatherFile, KeepsOnlyTheWindowOfATime) {
    TempFolder folder;
    std::string archive = "station,valid,metar\n";
    for (int hour = 12; hour <= 20; ++hour)
        for (const char* mm : {"00", "30"}) {
            const std::string hh = TwoDigitText(hour);
            archive += "JFK,2026-10-22 " + hh + ":" + mm + ",KJFK 22" + hh + mm + "Z " + JfkBody + "\n";
        }
    WriteBytes(folder / "a.csv", archive);
    WriteBytes(folder / "b.txt", "KJFK 221800Z " + JfkBody + "\n");
    const WeatherReading reading = ReadWeatherFiles({folder / "a.csv", folder / "b.txt"}, Stations{"KJFK"},
                                                    ChoiceRule{UtcTime{2026, 10, 22, 18, 0}, 120});
    std::vector<std::string> kept;
    for (const DatedReport& r : reading.Reports)
        kept.push_back(r.FileTime ? TwoDigitText(r.FileTime->Hour) + TwoDigitText(r.FileTime->Minute)
                                  : "none");
    EXPECT_EQ(kept, (std::vector<std::string>{"1600", "1630", "1700", "1730", "1800"}));
    EXPECT_EQ(reading.UndatedAtOf("KJFK"), 1u);
}

struct TimeCase {
    const char* Text;
    std::optional<UtcTime> Time;
};

class UtcTimeRead : public testing::TestWithParam<TimeCase> {};

TEST_P(UtcTimeRead, ReadsTheMinute) {
    EXPECT_EQ(ReadUtcTime(GetParam().Text), GetParam().Time) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(Times, UtcTimeRead,
                         testing::Values(TimeCase{"2026-10-22T14:30:00.000Z", UtcTime{2026, 10, 22, 14, 30}},
                                         TimeCase{"2026-10-22T14:30:59Z", UtcTime{2026, 10, 22, 14, 30}},
                                         TimeCase{"2026-12-24T18:00", UtcTime{2026, 12, 24, 18, 0}},
                                         TimeCase{"2026-10-22 14:30", UtcTime{2026, 10, 22, 14, 30}},
                                         TimeCase{"2028-02-29 00:00", UtcTime{2028, 2, 29, 0, 0}},
                                         TimeCase{"2026-02-29 00:00", {}}, TimeCase{"2026-10-22 24:00", {}},
                                         TimeCase{"2026-10-22T14:30:00.Z", {}},
                                         TimeCase{"2026-10-22T14:30Zx", {}}, TimeCase{"2026/10/22 14:30", {}},
                                         TimeCase{"M", {}}));

TEST(ReportHead, ReadsStationAndDayTime) {
    const auto head = ReadReportHead("METAR COR KJFK 221451Z AUTO 22012KT");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->Station, "KJFK");
    EXPECT_EQ(head->Time, (DayTime{22, 14, 51}));
    EXPECT_FALSE(ReadReportHead("KJFK 321451Z")->Time);
    EXPECT_FALSE(ReadReportHead("1JFK 221451Z"));
    EXPECT_FALSE(ReadReportHead("KJF 221451Z"));
    EXPECT_FALSE(ReadReportHead("METAR"));
}

// The reader of files reads a head as the report grammar does: where it gives a station and a time, the
// grammar reads the same; where it gives neither, the grammar refuses the head.
TEST(ReportHead, IsTheGrammarsHead) {
    for (const char* text :
         {"KJFK 221451Z", "METAR KJFK 221451Z", "SPECI CCZ K1F2 010000Z AUTO", "COR KJFK 312359Z",
          "METAR COR", "CC1 KJFK 221451Z", "CCa KJFK 221451Z", "KJFK 001451Z", "KJFK 222451Z", "KJFK 221460Z",
          "KJFK 22145Z", "KJFK 2214511", "KJFK 22x451Z", "kJFK 221451Z", "KJ-K 221451Z", "KJFKX 221451Z",
          "METAR SPECI KJFK 221451Z", "221451Z KJFK"}) {
        const auto head = ReadReportHead(text);
        std::optional<MetarReport> report;
        try {
            report = ParseMetar(text);
        } catch (const MetarError&) {
        }
        if (head && head->Time) {
            ASSERT_TRUE(report) << text;
            EXPECT_EQ(report->Station, head->Station) << text;
            EXPECT_EQ((DayTime{report->Day, report->Hour, report->Minute}), *head->Time) << text;
        } else {
            EXPECT_FALSE(report) << text;
        }
    }
}
} // namespace

namespace {
const std::string AloftColumns = "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000";

// Two bulletins of a transmission: a station asked for with a line that cannot be read, one not asked for,
// and a line after the first bulletin that belongs to none.
const std::string Bulletins = "000\n"
                              "FBUS31 KWNO 061352\n"
                              "DATA BASED ON 061200Z\n"
                              "VALID 061800Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000\n" +
                              AloftColumns +
                              "\n"
                              "JFK 3222 1518+03 9900+00 1969-30 2430-14 2545-27 282350 781146 790261\n"
                              "ORD 32X2 1518+03 9900+00 1969-30 2430-14 2545-27 282350 781146 790261\n"
                              "LAX 3222 1518+03 9900+00 1969-30 2430-14 2545-27 282350 781146 790261\n"
                              "\n"
                              "NOT A BULLETIN\n"
                              "$$\n"
                              "FBUS31 KWNO 061952\n"
                              "DATA BASED ON 061800Z\n"
                              "VALID 070000Z   FOR USE 2100-0600Z. TEMPS NEG ABV 24000\n" +
                              AloftColumns +
                              "\n"
                              "LAX 3222 1518+03 9900+00 1969-30 2430-14 2545-27 282350 781146 790261\n";
} // namespace

class AloftFile : public testing::TestWithParam<Encoding> {};

// A file of bulletins keeps the stations asked for, with their lines in the file; a station line that
// cannot be read is said with its line in the file; a bulletin without a station asked for is not kept.
TEST_P(AloftFile, KeepsTheBulletinStationsAskedFor) {
    TempFolder folder;
    WriteBytes(folder / "fb", Encoded(Bulletins, GetParam()));
    WeatherReading reading;
    EXPECT_EQ(ReadWeatherFile(folder / "fb", 0, Stations{"JFK", "ORD", "KJFK"}, {}, reading),
              WeatherForm::AloftBulletins);
    ASSERT_EQ(reading.Bulletins.size(), 1u);
    EXPECT_EQ(reading.BulletinFiles, std::vector<std::string>{folder / "fb"});
    const AloftBulletin& bulletin = reading.Bulletins[0];
    EXPECT_EQ(bulletin.Line, 2u);
    ASSERT_EQ(bulletin.Stations.size(), 1u);
    EXPECT_EQ(bulletin.Stations[0].Id, "JFK");
    EXPECT_EQ(bulletin.Stations[0].Line, 6u);
    EXPECT_EQ(bulletin.Stations[0].Levels.size(), 9u);
    const std::vector<std::string> notes = reading.Notes.Lines();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind(folder / "fb:7: ORD 3000 ft", 0), 0u) << notes[0];
    ASSERT_EQ(reading.Passed.size(), 1u);
    EXPECT_EQ(reading.Passed[0].Line, 10u);
    EXPECT_TRUE(reading.Reports.empty());
}

// A bulletin made of the heading, the times and the stations given, valid on the 6th at the hour given.
std::string AloftBulletinText(int validHour, const std::string& stations) {
    const std::string hour =
        std::string(1, static_cast<char>('0' + validHour / 10)) + static_cast<char>('0' + validHour % 10);
    return "FBUS31 KWNO 06" + hour + "52\nDATA BASED ON 061200Z\nVALID 06" + hour +
           "00Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000\n" + AloftColumns + "\n" + stations + "\n";
}

// Of many bulletins only those the choice can still take are kept: here, of each station the latest.
TEST_P(AloftFile, KeepsOfEachStationTheBulletinTheChoiceTakes) {
    const std::string wind = " 3222 1518+03 9900+00 1969-30 2430-14 2545-27 282350 781146 790261";
    std::string text;
    for (int hour = 0; hour < 20; ++hour)
        text += AloftBulletinText(hour, "JFK" + wind + (hour == 13 ? "\nORD" + wind : ""));
    text += AloftBulletinText(5, "JFK" + wind); // not the latest
    TempFolder folder;
    WriteBytes(folder / "fb", Encoded(text, GetParam()));
    WeatherReading reading;
    ReadWeatherFile(folder / "fb", 0, Stations{"JFK", "ORD"}, {}, reading);
    ASSERT_EQ(reading.Bulletins.size(), 2u);
    EXPECT_EQ(reading.Bulletins[0].Heading, "FBUS31 KWNO 061352");
    ASSERT_EQ(reading.Bulletins[0].Stations.size(), 1u);
    EXPECT_EQ(reading.Bulletins[0].Stations[0].Id, "ORD");
    EXPECT_EQ(reading.Bulletins[1].Heading, "FBUS31 KWNO 061952");
    EXPECT_EQ(reading.Bulletins[1].Stations[0].Id, "JFK");
    EXPECT_EQ(reading.Bulletins[1].Stations[0].Line, 101u); // after 19 bulletins of 5 lines and one of 6
    EXPECT_EQ(reading.BulletinFiles.size(), 2u);
}

// Bulletins and station lines that cannot be read: five of a kind said, the rest counted; a line quoted
// is cut short, however long.
TEST_P(AloftFile, SaysFiveOfAKindAndCountsTheRest) {
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += "FBUS31 KWNO 061352\nDATA BASED ON 061200Z\nBAD " + std::string(100000, 'x') + "\n";
    for (int i = 0; i < 12; ++i)
        text += AloftBulletinText(10, "JFK 3222\nJFK 32X2");
    TempFolder folder;
    WriteBytes(folder / "fb", Encoded(text, GetParam()));
    WeatherReading reading;
    ReadWeatherFile(folder / "fb", 0, Stations{"JFK"}, {}, reading);
    const std::vector<std::string> notes = reading.Notes.Lines();
    ASSERT_EQ(notes.size(), 12u);
    EXPECT_EQ(notes[0], folder / "fb:3: not a line of a winds aloft bulletin's header: BAD " +
                            std::string(56, 'x') + "...; the bulletin is passed over");
    EXPECT_EQ(notes[5], folder / "fb:30: JFK is listed twice; the first line is used");
    EXPECT_EQ(notes[10], "and 3 more bulletins that cannot be read, passed over");
    EXPECT_EQ(notes[11], "and 7 more bulletin station lines that cannot be read, left out");
    EXPECT_EQ(reading.PassedCount, 0u);
    EXPECT_EQ(reading.Bulletins.size(), 1u);
}

// A profile table keeps the rows of the stations asked for, in any order; a row that cannot be read is said
// and passed over; a later file's profile of a station replaces an earlier's.
TEST_P(AloftFile, KeepsTheProfilesAskedFor) {
    TempFolder folder;
    WriteBytes(folder / "p1", Encoded("source,station,altitude_ft,direction_deg,speed_kn\n"
                                      "model,KJFK,9000,270,20\n"
                                      "model,KJFK,0,90,10\n"
                                      "model,KLAX,0,90,10\n"
                                      "model,KJFK,3000,ninety,20\n"
                                      "model,KORD,100,10,5\n",
                                      GetParam()));
    WriteBytes(folder / "p2",
               Encoded("station,speed_kn,direction_deg,altitude_ft\nKORD,7,20,200\n", GetParam()));
    const WeatherReading reading =
        ReadWeatherFiles({folder / "p1", folder / "p2"}, Stations{"KJFK", "KORD"}, {});
    ASSERT_EQ(reading.Profiles.size(), 2u);
    const WindProfile& jfk = reading.Profiles.at("KJFK");
    ASSERT_EQ(jfk.size(), 2u);
    EXPECT_EQ(jfk[0].AltitudeFt, 0);
    EXPECT_EQ(jfk[1].DirectionDeg, 270);
    const WindProfile& ord = reading.Profiles.at("KORD");
    ASSERT_EQ(ord.size(), 1u);
    EXPECT_EQ(ord[0].AltitudeFt, 200);
    EXPECT_EQ(ord[0].SpeedKn, 7);
    EXPECT_EQ(reading.ProfileFiles.at("KORD"), folder / "p2");
    const std::vector<std::string> notes = reading.Notes.Lines();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind(folder / "p1:5: ", 0), 0u) << notes[0];
}

// The region excerpt of the aviation weather service names its bulletin in brackets on its first line.
TEST_P(AloftFile, TakesTheExcerptsHeading) {
    TempFolder folder;
    WriteBytes(folder / "fb",
               Encoded("(Extracted from FBUS31 KWNO 180158)\nFD1US1\nDATA BASED ON 180000Z\n"
                       "VALID 180600Z   FOR USE 0200-0900Z. TEMPS NEG ABV 24000\n\n" +
                           AloftColumns +
                           "\nAMA      2521    2524+04 2535-03 2545-16 2552-28 256243 256953 257162\n",
                       GetParam()));
    WeatherReading reading;
    EXPECT_EQ(ReadWeatherFile(folder / "fb", 0, Stations{"AMA"}, {}, reading), WeatherForm::AloftBulletins);
    ASSERT_EQ(reading.Bulletins.size(), 1u);
    EXPECT_EQ(reading.Bulletins[0].Heading, "FBUS31 KWNO 180158");
    ASSERT_EQ(reading.Bulletins[0].Stations.size(), 1u);
    EXPECT_EQ(reading.Bulletins[0].Stations[0].Line, 7u);
    EXPECT_EQ(reading.Bulletins[0].Stations[0].Levels.size(), 8u);
    EXPECT_TRUE(reading.Notes.Lines().empty());
}

// The archive's radiosonde download: of each station asked for (by its three or four letters) one
// sounding, the latest, or the nearest to the time asked for; its levels that give a wind, heights in
// metres above sea level taken as feet; "M" for missing.
TEST_P(AloftFile, ReadsASoundingOfEachStation) {
    const std::string text =
        "station,validUTC,levelcode,pressure_mb,height_m,tmpc,dwpc,drct,speed_kts,bearing,range_sknt\n"
        "KOAK,2026-10-06 12:00:00,9,1010.0,3,14.0,9.0,250,5,M,M\n"
        "KOAK,2026-10-06 12:00:00,4,925.0,M,12.0,8.0,M,M,M,M\n"
        "KOAK,2026-10-06 12:00:00,4,850.0,1524,11.0,4.0,300,25,M,M\n"
        "KOAK,2026-10-06 12:00:00,5,700.0,3048,2.0,-5.0,310,thirty,M,M\n"
        "KOAK,2026-10-06 12:00:00,5,600.0,4200,-4.0,-9.0,M,M,M,M\n"
        "KOAK,2026-10-06 12:00:00,6,845.0,1524,10.5,4.0,305,26,M,M\n"
        "KOAK,2026-10-06 12:00:00,4,500.0,5000,-10.0,-20.0,320,40,M,M\n"
        "KSLC,2026-10-06 12:00:00,9,860.0,1288,8.0,1.0,160,10,M,M\n"
        "KOAK,2026-10-06 00:00:00,9,1012.0,3,15.2,10.1,270,8,M,M\n"
        "KOAK,2026-10-06 00:00:00,4,850.0,1500,10.0,5.0,290,20,M,M\n"
        "KOAK,yesterday,4,850.0,1500,10.0,5.0,290,20,M,M\n"
        "BRW,2026-10-05 12:00:00,9,1000.0,12,-5.0,-7.0,80,12,M,M\n"
        "BRW,2026-10-06 00:00:00,9,1000.0,12,-5.0,-7.0,M,M,M,M\n";
    TempFolder folder;
    WriteBytes(folder / "raob.csv", Encoded(text, GetParam()));
    const Stations asked{"KOAK", "BRW"};
    WeatherReading latest;
    EXPECT_EQ(ReadWeatherFile(folder / "raob.csv", 0, asked, {}, latest), WeatherForm::SoundingCsv);
    ASSERT_EQ(latest.Profiles.size(), 2u);
    const WindProfile& oak = latest.Profiles.at("KOAK");
    ASSERT_EQ(oak.size(), 3u);
    EXPECT_NEAR(static_cast<double>(oak[0].AltitudeFt), 9.84, 0.01);
    EXPECT_EQ(oak[0].DirectionDeg, 250);
    EXPECT_NEAR(static_cast<double>(oak[1].AltitudeFt), 5000, 1e-9);
    EXPECT_EQ(oak[1].SpeedKn, 25); // the first of two levels at one height
    EXPECT_NEAR(static_cast<double>(oak[2].AltitudeFt), 16404.2, 0.1);
    EXPECT_EQ(oak[2].SpeedKn, 40);
    const WindProfile& brw = latest.Profiles.at("BRW"); // its latest sounding gives no wind
    ASSERT_EQ(brw.size(), 1u);
    EXPECT_EQ(brw[0].SpeedKn, 12);
    EXPECT_EQ(latest.ProfileFiles.at("KOAK"), folder / "raob.csv");
    const std::vector<std::string> notes = latest.Notes.Lines();
    const std::string file = folder / "raob.csv";
    for (const std::string& note :
         {file + ":5: speed_kts is not a number: thirty; the row is passed over",
          file + ":7: KOAK has a level at height_m \"1524\" already; the first is used",
          file + ":12: validUTC \"yesterday\" is no time; the row is passed over"})
        EXPECT_NE(std::find(notes.begin(), notes.end(), note), notes.end()) << note;
    EXPECT_EQ(notes.size(), 3u);

    // A time asked for takes the nearest sounding; of two as near, the earlier.
    for (const auto& [hour, levels] :
         std::vector<std::pair<int, std::size_t>>{{3, 2}, {6, 2}, {7, 3}, {23, 3}}) {
        ChoiceRule rule;
        rule.At = UtcTime{2026, 10, 6, hour, 0};
        WeatherReading at;
        ReadWeatherFile(folder / "raob.csv", 0, asked, rule, at);
        EXPECT_EQ(at.Profiles.at("KOAK").size(), levels) << hour;
    }
}

std::string EncodingName(const testing::TestParamInfo<Encoding>& info) {
    return EncodingText(info.param);
}

INSTANTIATE_TEST_SUITE_P(Forms, AloftFile,
                         testing::Values(Encoding::Plain, Encoding::Gzip, Encoding::CrLf, Encoding::CrOnly,
                                         Encoding::Bzip2, Encoding::Xz),
                         EncodingName);
