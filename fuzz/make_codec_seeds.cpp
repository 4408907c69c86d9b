// Writes the seed corpora of the codec fuzz targets into the folder named on the command line, a folder
// per target: the reports and forecasts of every form the unit tests read or refuse, the forecast files in
// each of their forms (plain, gzip-compressed, with CR LF ends), and CSV text with quotes, blanks and line
// ends inside fields.

#include "weather/WeatherTestFiles.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {
const char* const Reports[] = {
    "KORD 231651Z 22012KT 1 1/2SM FEW008 18/12 A2992 WS ALL RWY TEMPO 4000 RMK AO2",
    "METAR KORD 231651Z 22012G25KT 180V240 1 1/2SM R04L/1200FT R22/0600V1000U -SHRA BR FEW008 BKN030CB "
    "OVC080 18/12 A2992 RERA WS R04L WS ALL RWY BECMG FM1800 25015KT TEMPO 4000 TSRA RMK AO2 SLP132 "
    "T01830122 $",
    "KXYZ 010000Z ",
    "METAR COR KXYZ 010000Z",
    "SPECI CCB KXYZ 010000Z",
    "METAR KXYZ 010000Z CCC AUTO",
    "KXYZ 010000Z AUTO COR",
    "METAR CYUL 121800Z CCA 27015G25KT 15SM R06L/1200V1800FT/U -SHSN BKN030 OVC080 M07/M12 A2982 RESN RMK "
    "SC5SC3 SLP104=",
    "METAR ESSA 021250Z 03012KT 4000 -SN BR BKN008 M04/M05 Q1005 R01L/29//95 R08/CLRD62 88590392 TEMPO 1500 "
    "SN",
    "METAR YSSY 120030Z 16012KT 9999 -VCSHRA FEW015 19/16 Q1019 RF00.4/002.0 W21/S3 BLU+ INTER 0030/0230 "
    "3000 SHRA",
    "KXYZ 010000Z 280P99KT",
    "KXYZ 010000Z 270P49MPS",
    "KXYZ 010000Z 28050GP99KT",
    "KXYZ 010000Z A2992",
    "METAR KJFK",
    "KJFK 2316Z 22012KT",
    "KJFK 321651Z 22012KT",
    "KJFK 232451Z 22012KT",
    "KJFK 231660Z 22012KT",
    "KJFK 231651Z NIL",
    "KJFK 231651Z AUTO NIL=",
    "KJFK 231651Z 22012KT CAVOK FEW020",
    "KJFK 231651Z 22012KT SKC BKN020",
    "KJFK 231651Z 40012KT",
    "KJFK 231651Z 2212KT",
    "KJFK 231651Z 1904KT",
    "KJFK 231651Z 280P999KT",
    "KJFK 231651Z 22012",
    "KJFK 231651Z 22012KT 10SM XYZ123 18/12 A3012",
    "KJFK 231651Z BNK070",
    "KJFK 231651Z FEW20",
    "KJFK 231651Z BKN030XX",
    "KJFK 231651Z 18/12/10",
    "KJFK 231651Z XX/XX",
    "KJFK 231651Z A301",
    "KJFK 231651Z Q10133",
    "KJFK 231651Z 22012KT 9999 INFO U RWY32 FEW020 Q1013",
    "KJFK 231651Z 22012KT 9999 FEW020 RTD Q1013",
    "KJFK 231651Z 22012KT 1 SM FEW020 WS Q1013",
    "KJFK 231651Z 22012KT 18/12 25010KT",
    "KJFK 231651Z 22012KT 22014KT",
    "KJFK 231651Z 22012KT A3012 18/12",
    "KJFK 231651Z 22012KT A3012 A3013",
    "KJFK 231651Z 22012KT Q1013 Q1014",
    "KJFK 231651Z 22012KT BKN020 10SM",
    "KJFK 231651Z 22012KT CAVOK 9999",
    "KJFK 231651Z 22012KT BKN020 SKC",
    "KJFK 231651Z 22012KT NOSIG 18/12",
    "KJFK 231651Z 22012KT Q1013 BKN020",
    "KJFK 231651Z 22012KT 9999XY",
    "KJFK 231651Z 22012KT -XXRA SH -VC",
    "KJFK 231651Z 22012KT $ 18/12",
    "KJFK 231651Z CCAA 22012KT",
    "KJFK 231651Z 22012KT Q1013 R14R/59033",
    "KJFK 231651Z 22012KT Q1013 R14R/59/335",
    "KJFK 231651Z 22012KT Q1013 0969069 09CLRD6",
    "KJFK 231651Z 22012KT Q1013 W15/S45 W15/X4",
    "KJFK 231651Z 22012KT Q1013 BLUE YLO3",
    "KJFK 231651Z 22012KT Q1013 RF00.0/00.0",
    "KJFK 231651Z 22012KT R36/4000FT/X",
    "KJFK 231651Z 22012KT Q1013 R14R/590335 18/12",
    "KJFK 231651Z 22012KT Q1013 BLU 9999",
    "KJFK 231651Z 22012KT Q1013 R23/GLRD60",
    "KXYZ 010000Z",
    "KXYZ 010000Z Q1020.5",
    "KXYZ 010000Z ///00KT",
    "KXYZ 010000Z ///05KT",
    "KXYZ 010000Z AUTO ///// M03/",
    "KXYZ 010000Z ///TCU",
};

// Reports of the other suites' weather files: the layer amounts, units and sky forms the grammar's own
// tests leave out.
const char* const FileReports[] = {
    "EGLL 231720Z 24008KT 200V270 CAVOK 21/09 Q1019 NOSIG=",
    "EHAM 080925Z 21015KT 9999 BKN012 M05/ Q0998",
    "KBOS 031854Z AUTO 05012KT 2 1/2SM -SN BR OVC008 M02/M03 A2969 RMK AO2 P0003 $",
    "KDEN 010153Z 36010KT 10SM FEW080 SCT120 BKN200 OVC250 M01/M09 A3004 RMK AO2 SLP222",
    "KJFK 231651Z 00000KT 10SM SKC 18/12 A3012",
    "KJFK 231702Z COR 22012KT 10SM BKN250 M00/M04 A3012",
    "KORD 121856Z 27018G32KT 10SM BKN035 OVC070 08/M02 A2975",
    "KSEA 041253Z VRB03KT 10SM FEW045 12/07 A3001",
    "KSFO 160756Z 00000KT 1/4SM R28R/0600V1000FT FG VV002 12/12 A2998",
    "KXYZ 010000Z 18005KT BKN050 FEW020 10/05 A2992",
    "UUEE 010000Z 27010MPS 9999 NSC M05/M08 Q1020",
    "LFPG 010000Z 27036KMH CLR 05/M04 Q1015",
    "KXYZ 010000Z 18005KT NCD 10/05 A2992",
};

const char* const Forecasts[] = {
    "TAF KBOS 241720Z 2418/2524 22012G22KT P6SM -SHRA SCT020 BKN050 OVC100 WS020/24045KT QNH2992INS "
    "TX08/2419Z TNM02/2510Z\n      FM242100 27015KT 9999 NSW VV005 Q1013\n      BECMG 2502/2504 CAVOK\n      "
    "TEMPO 2506/2510 4SM -SHRA BKN020\n      PROB30 2510/2512 1/2SM FG\n      PROB40 TEMPO 2512/2516 VRB03KT "
    "RMK NXT FCST BY 00Z=",
    "TAF KJFK 241720Z 2418/2524 22012KT P6SM SKC",
    "KJFK 241720Z 2418/2524 22012KT P6SM SKC",
    "TAF AMD KJFK 241915Z 2419/2524 22012KT P6SM SKC",
    "TAF COR KJFK 241725Z 2418/2524 22012KT P6SM SKC",
    "TAF KJFK 311720Z 3118/0124 22012KT P6SM SKC",
    "TAF KJFK 302330Z 0100/0106 22012KT P6SM SKC",
    "TAF KJFK 241730Z 241818 22012KT P6SM SKC",
    "TAF KJFK 240530Z 240615 22012KT P6SM SKC",
    "TAF KJFK 241720Z NIL=",
    "TAF AMD KJFK 241900Z 2418/2524 CNL=",
    "TAF KJFK 241730Z 241818 22012KT P6SM SKC FM2100 27015KT P6SM BKN030 BECMG 0204 BKN010 TEMPO 1618 3SM BR "
    "TX05/20Z",
    "TAF KJFK 241720Z",
    "TAF KJFK 241720Z 22012KT P6SM",
    "TAF K 241720Z 2418/2524 22012KT",
    "TAF KJFK 241720Z 2418/2418 22012KT",
    "TAF KJFK 241720Z 2418/2524 1904KT P6SM SKC",
    "TAF KJFK 241720Z 2418/2524 22012KT P6SM BNK070",
    "TAF KJFK 241720Z 2418/2524 22012KT P6SM SKC TEMPO 3SM",
    "TAF KJFK 241720Z 2418/2524 22012KT P6SM SKC PROB50 2420/2422 3SM",
    "TAF KJFK 241720Z 2418/2524 22012KT P6SM SKC QNH2992INS QNH2993INS",
    "TAF KJFK 241720Z 2418/2524 22012KT P6SM SKC QNH29.92INS",
    "TAF KJFK 241720Z 2418/2524 22012KT P6SM SKC TX2/2420Z",
    "TAF KJFK 241720Z 2418/2524 22012KT SKC BKN020",
    "TAF KJFK 241720Z 2418/2524 22012KT P6SM SKC FM249900 27015KT",
    "TAF KJFK 241720Z 2418/2524 22012KT P6SM BKN020 27015KT FM242100 31010KT P6SM SCT040 AMD NOT SKED",
    "TAF AMD KJFK 241900Z 2418/2524 CNL RMK NEXT 2500",
    "TAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020 QNH2992INS TX08/2419Z TN02/2510Z\n  FM242100 27015KT "
    "P6SM BKN030\n  BECMG 2502/2504 32020KT QNH2980INS\n  TEMPO 2506/2510 4SM -SHRA BKN020\n  PROB30 "
    "2510/2512 1/2SM FG OVC002\n  FM251400 30010KT P6SM SKC",
    "TAF KBOS 241720Z 2418/2524 22012KT P6SM SCT020 TX10/2418Z TN05/2424Z",
    "TAF KADW 241500Z 2415/2521 18010KT 9999 SCT250 QNH3005INS BECMG 2501/2502 20012G20KT 9999 BKN030 "
    "QNH3001INS TX22/2420Z TN12/2510Z",
    "TAF KBOS 311720Z 3118/0124 22012KT P6SM SCT020 FM010300 VRB03KT P6SM OVC008 PROB40 TEMPO 0104/0108 1SM "
    "SN VV004",
    "TAF KBOS 241730Z 241818 22012KT P6SM SCT020 FM2100 27015KT P6SM BKN030 TEMPO 0206 3SM BR",
    "TAF KBOS 241120Z 2412/2518 22012KT P6SM SKC",
    "TAF KBOS 241720Z 2418/2524 22012KT P6SM SKC",
    "TAF AMD KBOS 241930Z 2419/2524 22012KT P6SM SKC",
    "TAF COR KBOS 241930Z 2419/2524 22012KT P6SM SKC",
    "TAF KBOS 242100Z 2421/2524 22012KT P6SM SKC",
    "TAF AMD KBOS 242200Z 2421/2524 CNL",
    "TAF KBOS 242320Z NIL",
    "TAF KBOS 250200Z 2502/2606 22012KT P6SM SKC",
    "TAF KJFK 250300Z 2503/2606 22012KT P6SM SKC",
    "TAF ",
};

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

const char* const CsvTexts[] = {
    "name, text ,n\r\na,\"one, two\",1\r\n\r\nb,\"said \"\"hi\"\"\nover two lines\",2\r\nc,last",
    "a,\"b\nmore text without a closing quote\n",
    "name,station,n\na, skip ,1\nb,keep,2\nc,\"skip\",3\nd,\"one\nx,skip,inside\nend\",4\n\ne,skip\nf\n",
    "a,b,c,d\n1,2,3,4\n5,6\n",
    "\xEF\xBB\xBFraw_text,station_id\n\"KBOS 241654Z 22012KT\",KBOS\n",
    "a,b\r1,2\r",
};

// Winds aloft bulletins as an office sends them, one after another with their sequence numbers, a
// region's excerpt, a station line that cannot be read, and high levels' groups of 100 kn more.
const char* const BulletinTexts[] = {
    "000\nFBUS31 KWNO 061352\nFD1US1\nDATA BASED ON 061200Z\n"
    "VALID 061800Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000\n\n"
    "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n"
    "BOS 3222 1518+03 9900+00 1969-30 2430-14 2545-27 282350 781146 790261\n"
    "DEN              2415+05 2520-01 2635-14 2650-26 275541 276452 277260\n"
    "JFK 32X8 1518+03\n$$\n\n001\n"
    "FBUS33 KWNO 061352\nDATA BASED ON 061200Z\nVALID 070000Z   FOR USE 2100-0600Z. TEMPS NEG ABV 24000\n"
    "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000\n"
    "SEA 2715 2820+02 2925-03 3030-09 3145-21 3260-33 336547 347052 357558\n",
    "(Extracted from FBUS31 KWNO 180158)\nDATA BASED ON 180000Z\n"
    "VALID 180600Z   FOR USE 0200-0900Z. TEMPS NEG ABV 24000\n"
    "FT  3000    6000    9000   12000\nORD 9900 0507+10 0000+04 3615-02\n",
};

// Documents for the sample file: values of every member, some out of range or of another kind, an
// assignment by name, layers, runways and an airport's identifying members.
const char* const JsonTexts[] = {
    R"({"file": "USA.FAL", "assignments": [{"index": 0, "date": "12/24", "time": "14:30", "flight_level": 9000,
        "departure": {"runway": "22R", "weather": {"altimeter_inhg": 29.95, "temperature_c": 21,
        "clouds": [{"top_ft": 5000, "bottom_ft": 3000, "density_tenths": 7}, {}],
        "winds": [{"direction_deg": 240, "speed_kn": 12}, {"top_ft": 9000}]}},
        "enroute": {"weather": {"temperature_c": 5}}, "destination": {"weather": {"altimeter_inhg": 30}}}]})",
    R"({"assignments": [{"name": "KJFK New York - KBOS Boston", "departure": {"airport": "KJFK",
        "elevation_ft": 13, "runways": ["04L", "04R", "13L", "13R", "22L", "22R", "31L", "31R"], "runway": "04L"}}, {"index": 1, "time": "7:3"}]})",
    R"({"assignments": [{"index": 0, "departure": {"weather": {"altimeter_inhg": 40.5, "clouds": [1, 2, 3]}},
        "destination": {"runway": null}}, {"index": 0}, {"index": 18446744073709551615}, "x"]})",
    R"({"assignments": [{"index": 2, "date": "2/30", "enroute": {"weather": {"winds": [{}, {}, {}, {},
        {}]}}}, {"index": 3, "flight_level": -1, "departure": {"weather": {"temperature_c": 1e300}}}]})",
};

int written = 0;

void Seed(const std::filesystem::path& folder, const std::string& bytes) {
    WriteBytes(folder / ("seed-" + std::to_string(++written)), bytes);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_codec_seeds FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        for (const char* target : {"metar", "taf", "taf_files", "csv", "bulletin", "json"})
            std::filesystem::create_directories(root / target);

        for (const char* report : FileReports)
            Seed(root / "metar", report);
        for (const char* report : Reports) {
            Seed(root / "metar", report);
            Seed(root / "metar", std::string(report) + "=");
        }
        // Byte 0 chooses the reference time: 0 is the tests' December 24th, 1 the last day of the year.
        for (const char* forecast : Forecasts) {
            Seed(root / "taf", std::string(1, '\0') + forecast);
            Seed(root / "taf", std::string(1, '\1') + forecast);
        }

        // A collection of every forecast, each after a date line, continuation lines indented.
        std::string collection;
        for (const char* forecast : Forecasts)
            collection += std::string("2026/12/24 17:38\n") + forecast + "\n";
        for (const std::string& file : {StationFile, CacheFile, ArchiveFile, collection})
            for (const Encoding encoding : {Encoding::Plain, Encoding::Gzip, Encoding::CrLf})
                Seed(root / "taf_files", Encoded(file, encoding));

        for (const char* text : CsvTexts)
            Seed(root / "csv", text);
        for (const std::string* file : {&CacheFile, &ArchiveFile}) {
            Seed(root / "csv", *file);
            Seed(root / "csv", Encoded(*file, Encoding::Gzip));
        }
        for (const char* text : BulletinTexts) {
            Seed(root / "bulletin", text);
            Seed(root / "bulletin", Encoded(text, Encoding::CrLf));
        }
        for (const char* text : JsonTexts)
            Seed(root / "json", text);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_codec_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
