#include "weather/WindsAloft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const std::string Columns = "FT  3000    6000    9000   12000   18000   24000  30000  34000  39000";

// A bulletin as the forecast office sends it: the heading, the product name, the times, a blank line, the
// column line and the stations.
std::vector<std::string> Bulletin(const std::vector<std::string>& stations,
                                  const std::string& valid = "061800Z",
                                  const std::string& window = "1400-2100Z",
                                  const std::string& based = "061200Z") {
    std::vector<std::string> lines{"000",
                                   "FBUS31 KWNO 061352",
                                   "FD1US1",
                                   "DATA BASED ON " + based,
                                   "VALID " + valid + "   FOR USE " + window + ". TEMPS NEG ABV 24000",
                                   "",
                                   Columns};
    lines.insert(lines.end(), stations.begin(), stations.end());
    return lines;
}

// The seven groups of the decoding rules, one per column from 3000 ft.
const std::string Examples = "BOS 3222 1518+03 9900+00 1969-30 2430-14 2545-27 282350 781146 790261";
// No winds at 3,000 and 6,000 ft (the station stands high): the first group is the 9,000 ft wind.
const std::string HighStation = "DEN              2415+05 2520-01 2635-14 2650-26 275541 276452 277260";

std::optional<int> Dir(int deg) {
    return deg;
}

std::vector<AloftBulletin> Read(const std::vector<std::string>& lines) {
    return ReadAloftBulletins(lines);
}

// ---------------------------------------------------------------------------------------------------
// Groups

struct GroupCase {
    const char* Name;
    const char* Group;
    std::optional<int> DirectionDeg;
    int SpeedKn;
    std::optional<int> TemperatureC;
};

void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << c.Group;
}

class GroupDecoding : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupDecoding, GivesDirectionSpeedAndTemperature) {
    const GroupCase& c = GetParam();
    const AloftGroup wind = DecodeAloftGroup(c.Group);
    EXPECT_EQ(wind.DirectionDeg, c.DirectionDeg);
    EXPECT_EQ(wind.SpeedKn, c.SpeedKn);
    EXPECT_EQ(wind.TemperatureC, c.TemperatureC);
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupDecoding,
                         testing::Values(GroupCase{"Plain", "3222", Dir(320), 22, std::nullopt},
                                         GroupCase{"PlusTemp", "1518+03", Dir(150), 18, 3},
                                         GroupCase{"Light", "9900", std::nullopt, 0, std::nullopt},
                                         GroupCase{"LightTemp", "9900+05", std::nullopt, 0, 5},
                                         GroupCase{"MinusTemp", "1969-30", Dir(190), 69, -30},
                                         GroupCase{"Unsigned", "282350", Dir(280), 23, -50},
                                         GroupCase{"Over100", "781146", Dir(280), 111, -46},
                                         GroupCase{"Over100b", "790261", Dir(290), 102, -61},
                                         GroupCase{"Plus50", "7310", Dir(230), 110, std::nullopt},
                                         GroupCase{"Max199", "7799", Dir(270), 199, std::nullopt},
                                         GroupCase{"North199", "8699-58", Dir(360), 199, -58},
                                         GroupCase{"North99", "3699", Dir(360), 99, std::nullopt},
                                         GroupCase{"Ten", "0105", Dir(10), 5, std::nullopt}),
                         [](const testing::TestParamInfo<GroupCase>& info) { return info.param.Name; });

TEST(DecodeAloftGroup, RefusesWhatIsNoWindNamingTheGroup) {
    for (const char* group : {"3X22", "3722", "5022", "8722", "0022", "9910", "322", "32221", "1518*03",
                              "15180+3", "", "+1518", "1518+3"}) {
        try {
            DecodeAloftGroup(group);
            ADD_FAILURE() << group << " was decoded";
        } catch (const WindsAloftError& error) {
            EXPECT_NE(std::string(error.what()).find(group), std::string::npos) << error.what();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Bulletins

TEST(ReadAloftBulletins, ReadsHeaderColumnsAndTheWorkedExamples) {
    const std::vector<AloftBulletin> bulletins = Read(Bulletin({Examples, HighStation}));
    ASSERT_EQ(bulletins.size(), 1u);
    const AloftBulletin& b = bulletins[0];
    EXPECT_EQ(b.Heading, "FBUS31 KWNO 061352");
    EXPECT_EQ(b.Line, 1u);
    EXPECT_EQ(b.DataBasedOn.Day, 6);
    EXPECT_EQ(b.DataBasedOn.Hour, 12);
    EXPECT_EQ(b.Valid.Day, 6);
    EXPECT_EQ(b.Valid.Hour, 18);
    EXPECT_EQ(b.ForUseFrom.Hour, 14);
    EXPECT_EQ(b.ForUseTo.Hour, 21);
    EXPECT_EQ(b.TempsNegAboveFt, 24000);
    EXPECT_EQ(b.AltitudesFt, (std::vector<int>{3000, 6000, 9000, 12000, 18000, 24000, 30000, 34000, 39000}));
    EXPECT_TRUE(b.Notes.empty());
    ASSERT_EQ(b.Stations.size(), 2u);

    const AloftStation& bos = b.Stations[0];
    EXPECT_EQ(bos.Id, "BOS");
    EXPECT_EQ(bos.Line, 7u);
    const std::vector<std::pair<std::optional<int>, int>> expected{{320, 22}, {150, 18},  {std::nullopt, 0},
                                                                   {190, 69}, {240, 30},  {250, 45},
                                                                   {280, 23}, {280, 111}, {290, 102}};
    ASSERT_EQ(bos.Levels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bos.Levels[i].AltitudeFt, b.AltitudesFt[i]);
        EXPECT_EQ(bos.Levels[i].Wind.DirectionDeg, expected[i].first) << i;
        EXPECT_EQ(bos.Levels[i].Wind.SpeedKn, expected[i].second) << i;
    }
}

// Splitting on blanks would put the 9,000 ft wind at 3,000 ft.
TEST(ReadAloftBulletins, BlankLowColumnsDoNotShiftTheWinds) {
    const AloftBulletin b = Read(Bulletin({HighStation, "JFK      1518+03         1969-30"}))[0];
    ASSERT_EQ(b.Stations.size(), 2u);
    const AloftStation& den = b.Stations[0];
    ASSERT_EQ(den.Levels.size(), 7u);
    EXPECT_EQ(den.Levels[0].AltitudeFt, 9000);
    EXPECT_EQ(den.Levels[0].Wind.DirectionDeg, 240);
    EXPECT_EQ(den.Levels[0].Wind.SpeedKn, 15);
    EXPECT_EQ(den.Levels[6].AltitudeFt, 39000);
    EXPECT_EQ(den.Levels[6].Wind.SpeedKn, 72);

    const AloftStation& jfk = b.Stations[1];
    ASSERT_EQ(jfk.Levels.size(), 2u);
    EXPECT_EQ(jfk.Levels[0].AltitudeFt, 6000);
    EXPECT_EQ(jfk.Levels[0].Wind.DirectionDeg, 150);
    EXPECT_EQ(jfk.Levels[1].AltitudeFt, 12000);
    EXPECT_EQ(jfk.Levels[1].Wind.SpeedKn, 69);
}

// A line that cannot be read costs its station alone, and says why.
TEST(ReadAloftBulletins, LeavesOutAStationLineThatCannotBeReadWithANote) {
    const AloftBulletin b = Read(Bulletin({
        "ALB 3222 1518+03",
        "BOS 3222  1518+03",  // one column to the right
        "BDL 3222 1518+3",    // one column short
        "ACK 3222 15X8+03",   // not a group
        "ALB 3010",           // listed twice
        "ORH",                // nothing at all
        "PVD 3222 1518+03 x", // out of the columns
        "EWR 9900",
    }))[0];
    ASSERT_EQ(b.Stations.size(), 2u);
    EXPECT_EQ(b.Stations[0].Id, "ALB");
    EXPECT_EQ(b.Stations[0].Levels[0].Wind.SpeedKn, 22);
    EXPECT_EQ(b.Stations[1].Id, "EWR");
    const std::vector<std::string> notes{
        "line 9: BOS 6000 ft: a group runs past the column's end",
        "line 10: BDL stands outside the columns: 1518+3",
        "line 11: ACK 6000 ft: not a wind group: 15X8+03",
        "line 12: ALB is listed twice; the first line is used",
        "line 13: ORH gives no wind",
        "line 14: PVD stands outside the columns: x",
    };
    EXPECT_EQ(b.Notes, notes);
}

// A station's levels as text: "9000 250/24 +4", "6000 LV/0" for light and variable.
std::vector<std::string> LevelTexts(const AloftStation& station) {
    std::vector<std::string> texts;
    for (const AloftLevel& level : station.Levels) {
        std::string text = std::to_string(level.AltitudeFt) + " " +
                           (level.Wind.DirectionDeg ? std::to_string(*level.Wind.DirectionDeg) : "LV") + "/" +
                           std::to_string(level.Wind.SpeedKn);
        if (level.Wind.TemperatureC)
            text += (*level.Wind.TemperatureC < 0 ? " " : " +") + std::to_string(*level.Wind.TemperatureC);
        texts.push_back(text);
    }
    return texts;
}

// Within 2,500 ft of a station the forecast gives no temperature, and its four characters stand at the
// start of their column: the high West's stations are read whole, and a group at neither end of a column
// still costs its station.
TEST(ReadAloftBulletins, ReadsGroupsAtTheStartOfTheirColumn) {
    const AloftBulletin b = Read(Bulletin({
        "BOS 3127 3425-07 3327-11 3324-17 3228-28 3236-38 324553 325357 324958",
        "AMA      2521    2524+04 2535-03 2545-16 2552-28 256243 256953 257162",
        "BIL      2414    2418+01 2528-04 2642-17 2655-29 256844 257453 258059",
        "ELP      9900    2109+07 2315+01 2428-12 2436-23 244738 245447 246255",
        "GTF      2712    2822-01 2832-06 2845-19 2858-31 287146 287754 289060",
        "RNO      2610    2617+00 2626-05 2638-18 2650-30 266345 267154 267863",
        "SLC      2308    2313+02 2420-03 2533-16 2545-28 255743 256552 257261",
        "ELY              2210    2316-04 2430-17 2442-29 245544 246353 247162",
        "TUS       2521   2524+04 2535-03", // one character into its column
        "PUB      252104  2524+04",         // a temperature, and short of the column's end
        "OKC      2521 2524+04",            // two groups in one column
        "LAS 1705 1908+14 2110+08 2212+03 2422-10 2433-22 244437 245047 245356",
    }))[0];
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"BOS",
         {"3000 310/27", "6000 340/25 -7", "9000 330/27 -11", "12000 330/24 -17", "18000 320/28 -28",
          "24000 320/36 -38", "30000 320/45 -53", "34000 320/53 -57", "39000 320/49 -58"}},
        {"AMA",
         {"6000 250/21", "9000 250/24 +4", "12000 250/35 -3", "18000 250/45 -16", "24000 250/52 -28",
          "30000 250/62 -43", "34000 250/69 -53", "39000 250/71 -62"}},
        {"BIL",
         {"6000 240/14", "9000 240/18 +1", "12000 250/28 -4", "18000 260/42 -17", "24000 260/55 -29",
          "30000 250/68 -44", "34000 250/74 -53", "39000 250/80 -59"}},
        {"ELP",
         {"6000 LV/0", "9000 210/9 +7", "12000 230/15 +1", "18000 240/28 -12", "24000 240/36 -23",
          "30000 240/47 -38", "34000 240/54 -47", "39000 240/62 -55"}},
        {"GTF",
         {"6000 270/12", "9000 280/22 -1", "12000 280/32 -6", "18000 280/45 -19", "24000 280/58 -31",
          "30000 280/71 -46", "34000 280/77 -54", "39000 280/90 -60"}},
        {"RNO",
         {"6000 260/10", "9000 260/17 +0", "12000 260/26 -5", "18000 260/38 -18", "24000 260/50 -30",
          "30000 260/63 -45", "34000 260/71 -54", "39000 260/78 -63"}},
        {"SLC",
         {"6000 230/8", "9000 230/13 +2", "12000 240/20 -3", "18000 250/33 -16", "24000 250/45 -28",
          "30000 250/57 -43", "34000 250/65 -52", "39000 250/72 -61"}},
        {"ELY",
         {"9000 220/10", "12000 230/16 -4", "18000 240/30 -17", "24000 240/42 -29", "30000 240/55 -44",
          "34000 240/63 -53", "39000 240/71 -62"}},
        {"LAS",
         {"3000 170/5", "6000 190/8 +14", "9000 210/10 +8", "12000 220/12 +3", "18000 240/22 -10",
          "24000 240/33 -22", "30000 240/44 -37", "34000 240/50 -47", "39000 240/53 -56"}},
    };
    ASSERT_EQ(b.Stations.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(b.Stations[i].Id, expected[i].first);
        EXPECT_EQ(LevelTexts(b.Stations[i]), expected[i].second) << expected[i].first;
    }
    const std::vector<std::string> notes{
        "line 16: TUS stands outside the columns: 2521",
        "line 17: PUB stands outside the columns: 252104",
        "line 18: OKC stands outside the columns: 2524+04",
    };
    EXPECT_EQ(b.Notes, notes);
}

TEST(ReadAloftBulletins, ReadsSeveralBulletinsAndCrlfLines) {
    std::vector<std::string> lines = Bulletin({"BOS 3222"});
    lines.push_back("$$");
    lines.push_back("");
    for (std::string line : Bulletin({"ANC 9900", "JFK 1518"}, "070000Z", "2100-0600Z"))
        lines.push_back(line + "\r");
    const std::vector<AloftBulletin> bulletins = Read(lines);
    ASSERT_EQ(bulletins.size(), 2u);
    EXPECT_EQ(bulletins[1].Line, 11u);
    EXPECT_EQ(bulletins[1].Valid.Day, 7);
    EXPECT_EQ(bulletins[1].ForUseFrom.Hour, 21);
    EXPECT_EQ(bulletins[1].ForUseTo.Hour, 6);
    ASSERT_EQ(bulletins[1].Stations.size(), 2u);
    EXPECT_EQ(bulletins[1].Stations[1].Id, "JFK");
    EXPECT_EQ(bulletins[1].Stations[1].Levels[0].Wind.SpeedKn, 18);
}

// Among other lines (reports, say) a bulletin ends at the first line that is no station's.
TEST(ReadAloftBulletin, EndsAtTheFirstLineThatIsNoStations) {
    std::vector<std::string> lines{"KJFK 061351Z 31015KT 10SM FEW250 12/M03 A3012"};
    const std::vector<std::string> bulletin = Bulletin({"BOS 3222", "JFK 1518"});
    lines.insert(lines.end(), bulletin.begin() + 1, bulletin.end());
    lines.push_back("");
    lines.push_back("KBOS 061354Z 30012KT 10SM SCT250 10/M05 A3015");
    ASSERT_FALSE(IsAloftBulletinHeading(lines[0]));
    ASSERT_TRUE(IsAloftBulletinHeading(lines[1]));
    std::size_t end = 0;
    const AloftBulletin b = ReadAloftBulletin(lines, 1, end);
    EXPECT_EQ(end, lines.size() - 2);
    EXPECT_EQ(b.Stations.size(), 2u);
    EXPECT_THROW(ReadAloftBulletins(lines), WindsAloftError);
}

TEST(ReadAloftBulletins, RefusesAHeaderThatCannotBeReadNamingTheLine) {
    struct Case {
        std::vector<std::string> Lines;
        const char* Reason;
    };
    const std::vector<std::string> good = Bulletin({"BOS 3222"});
    auto with = [&](std::size_t index, const std::string& line) {
        std::vector<std::string> lines = good;
        lines[index] = line;
        return lines;
    };
    auto without = [&](std::size_t index) {
        std::vector<std::string> lines = good;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        return lines;
    };
    const std::vector<Case> cases{
        {with(3, "DATA BASED ON 061260Z"), "line 4: not a DATA BASED ON line"},
        {with(4, "VALID 061800Z FOR USE 1400-2500Z."), "line 5: not a VALID line"},
        {with(4, "VALID 061800Z FOR USE 1400-2100Z. TEMPS NEG"), "line 5: not a VALID line"},
        {with(4, "VALID 321800Z FOR USE 1400-2100Z."), "line 5: not a VALID line"},
        {without(4), "line 6: the column line comes before"},
        {with(6, "FT  3000    6000    6000"), "line 7: the column line's altitudes do not rise: 6000"},
        {with(6, "FT  3000    6OOO"), "line 7: not an altitude of the column line: 6OOO"},
        {with(6, "FT"), "line 7: the column line names no altitude"},
        {with(5, "THIS IS NOT A HEADER"), "line 6: not a line of a winds aloft bulletin's header"},
        {without(7), "line 2: the bulletin has no station lines"},
        {{good[1], good[3], good[4]}, "line 1: the bulletin has no column line"},
        {with(0, "KJFK 061351Z 31015KT"), "line 1: not part of a winds aloft bulletin"},
    };
    for (const Case& c : cases) {
        try {
            Read(c.Lines);
            ADD_FAILURE() << c.Reason << ": was read";
        } catch (const WindsAloftError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.Reason, 0), 0u) << error.what();
        }
    }
}

// Read a line at a time, a bulletin refuses a line that has no place in its header as the line comes, and
// every piece of a line that an error or a note quotes is cut short, however long the line.
TEST(AloftBulletinReader, RefusesAHeaderLineAsItComesAndQuotesLinesShort) {
    const std::vector<std::string> good = Bulletin({"BOS 3222"});
    AloftBulletinReader reader(good[1], 0);
    EXPECT_EQ(reader.Take(good[2]), AloftLine::Taken);
    EXPECT_EQ(reader.Take(good[3]), AloftLine::Taken);
    const std::string junk(1 << 20, 'x');
    EXPECT_EQ(reader.Take("THE " + junk), AloftLine::Refused);
    EXPECT_EQ(reader.Refusal(),
              "line 4: not a line of a winds aloft bulletin's header: THE " + std::string(56, 'x') + "...");
    EXPECT_EQ(reader.Take(good[4]), AloftLine::Ended);
    EXPECT_FALSE(reader.Finish());

    // A group as long as a hostile column line allows, and words outside the columns.
    const std::string far = "FT" + std::string(200, ' ') + "3000";
    std::vector<std::string> lines{good[1],
                                   good[3],
                                   good[4],
                                   far,
                                   "JFK" + std::string(far.size() - 3 - 150, ' ') + std::string(150, '1'),
                                   "BOS " + std::string(150, 'x'),
                                   "ORD" + std::string(far.size() - 7, ' ') + "3222"};
    const AloftBulletin b = ReadAloftBulletins(lines)[0];
    ASSERT_EQ(b.Notes.size(), 2u) << b.Notes.back();
    EXPECT_EQ(b.Notes[0], "line 5: JFK 3000 ft: not a wind group: " + std::string(60, '1') + "...");
    EXPECT_EQ(b.Notes[1], "line 6: BOS stands outside the columns: " + std::string(60, 'x') + "...");
    ASSERT_EQ(b.Stations.size(), 1u);
    EXPECT_EQ(b.Stations[0].Id, "ORD");
}

// Only the stations asked for are read: the others' lines count as station lines, unread and unnoted.
TEST(AloftBulletinReader, ReadsTheStationsAskedForAlone) {
    const std::vector<std::string> lines = Bulletin({"BOS 32X2", "JFK 3222", "ORD 3222", "JFK 3010"});
    AloftBulletinReader reader(lines[1], 1, [](std::string_view id) { return id == "JFK"; });
    for (std::size_t i = 2; i < lines.size(); ++i)
        EXPECT_EQ(reader.Take(lines[i]), AloftLine::Taken) << i;
    EXPECT_EQ(reader.TakeNotes(),
              std::vector<std::string>{"line 11: JFK is listed twice; the first line is used"});
    EXPECT_TRUE(reader.TakeNotes().empty());
    EXPECT_EQ(reader.Take("$$"), AloftLine::Ended);
    EXPECT_EQ(reader.Take("ATL 3222"), AloftLine::Ended); // the bulletin has ended
    const AloftBulletin b = *reader.Finish();
    ASSERT_EQ(b.Stations.size(), 1u);
    EXPECT_EQ(b.Stations[0].Line, 8u);
    EXPECT_TRUE(b.Notes.empty());
}

TEST(IsAloftBulletinHeading, TakesTheHeadingsFormOnly) {
    for (const char* line :
         {"FBUS31 KWNO 061352", "FBAK31 PANC 061352", "  FBUS35 KWNO 061358 AAA",
          "(Extracted from FBUS31 KWNO 180158)", " (Extracted from FBHW31 KWNO 180158 AAA) "})
        EXPECT_TRUE(IsAloftBulletinHeading(line)) << line;
    for (const char* line :
         {"FBUS31 KWNO 06135", "FDUS31 KWNO 061352", "FBUS3X KWNO 061352", "FBUS31 KWN 061352",
          "FBUS31 KWNO 061352 AAA B", "FBUS31 KWNO", "", "(Extracted from FBUS31 KWNO 180158",
          "(Extracted from FBUS31 KWNO)", "(Extracted from FDUS31 KWNO 180158)", "(FBUS31 KWNO 180158)", "("})
        EXPECT_FALSE(IsAloftBulletinHeading(line)) << line;
}

// The region excerpt names the bulletin it was taken from on its first line: that is its heading.
TEST(ReadAloftBulletins, TakesTheExcerptsHeading) {
    std::vector<std::string> lines = Bulletin({"BOS 3222"});
    lines[1] = "(Extracted from FBUS31 KWNO 180158)";
    const std::vector<AloftBulletin> bulletins = Read(lines);
    ASSERT_EQ(bulletins.size(), 1u);
    EXPECT_EQ(bulletins[0].Heading, "FBUS31 KWNO 180158");
    EXPECT_EQ(bulletins[0].Line, 1u);
    EXPECT_EQ(AloftRegionOf(bulletins[0]), AloftRegion::ContiguousUs);
    ASSERT_EQ(bulletins[0].Stations.size(), 1u);
    EXPECT_EQ(bulletins[0].Stations[0].Levels[0].Wind.SpeedKn, 22);
}

// ---------------------------------------------------------------------------------------------------
// Stations and the choice of a bulletin

TEST(AloftStationOfAirport, TakesFourCharactersBeginningWithKOrP) {
    EXPECT_EQ(AloftStationOfAirport("KJFK"), "JFK");
    EXPECT_EQ(AloftStationOfAirport("PANC"), "ANC");
    EXPECT_EQ(AloftStationOfAirport("PHNL"), "HNL");
    for (const char* id : {"EGLL", "CYYZ", "JFK", "KJFKX", "kjfk", "K", ""})
        EXPECT_EQ(AloftStationOfAirport(id), std::nullopt) << id;
}

TEST(AloftRegionOf, TellsTheRegionByTheHeadingsLetters) {
    const std::pair<const char*, AloftRegion> cases[] = {
        {"FBUS31 KWNO 061352", AloftRegion::ContiguousUs},
        {"FBUS37 KWNO 061358 AAA", AloftRegion::ContiguousUs},
        {"FBAK31 KWNO 061352", AloftRegion::AlaskaPacific},
        {"FBHW31 KWNO 061352", AloftRegion::AlaskaPacific},
        {"FBOC31 KWNO 061352", AloftRegion::AlaskaPacific},
        {"FBCN31 CWAO 061352", AloftRegion::Other},
    };
    for (const auto& [heading, region] : cases) {
        AloftBulletin bulletin;
        bulletin.Heading = heading;
        EXPECT_EQ(AloftRegionOf(bulletin), region) << heading;
    }
    EXPECT_EQ(AloftRegionOfAirport("KABR"), AloftRegion::ContiguousUs);
    EXPECT_EQ(AloftRegionOfAirport("PABR"), AloftRegion::AlaskaPacific);
    EXPECT_EQ(AloftRegionOfAirport("PHNL"), AloftRegion::AlaskaPacific);
    for (const char* id : {"EGLL", "CYYZ", "ABR", "kabr"})
        EXPECT_EQ(AloftRegionOfAirport(id), std::nullopt) << id;
}

// An airport takes by its letters a station of its own region's bulletins alone: PABR is not Aberdeen,
// South Dakota, whichever bulletin is the later; and a station both regions list is each region's own.
TEST(ChooseAloftBulletinForAirport, TakesTheStationsOfTheAirportsRegionAlone) {
    std::vector<std::string> us = Bulletin({"ABR 3206", "ANC 3212"}, "070000Z", "2100-0600Z");
    std::vector<std::string> alaska = Bulletin({"ANC 2710", "BRW 0915"});
    alaska[1] = "FBAK31 KWNO 061352";
    std::vector<std::string> hawaii = Bulletin({"HNL 0820"});
    hawaii[1] = "FBHW31 KWNO 061352";
    std::vector<std::string> lines = alaska;
    lines.insert(lines.end(), hawaii.begin(), hawaii.end());
    lines.insert(lines.end(), us.begin(), us.end());
    const std::vector<AloftBulletin> bulletins = Read(lines);
    ASSERT_EQ(bulletins.size(), 3u);
    const auto speed = [&](std::string_view airport) {
        const std::optional<AloftChoice> choice =
            ChooseAloftBulletinForAirport(bulletins, airport, std::nullopt);
        return choice ? choice->Station->Levels.at(0).Wind.SpeedKn : -1;
    };
    EXPECT_EQ(speed("KABR"), 6);
    EXPECT_EQ(speed("PABR"), -1);
    EXPECT_EQ(speed("PANC"), 10); // the later FBUS bulletin's ANC is no Alaskan station
    EXPECT_EQ(speed("KANC"), 12);
    EXPECT_EQ(speed("PHNL"), 20);
    EXPECT_EQ(speed("KHNL"), -1);
    EXPECT_EQ(speed("EGLL"), -1);
    // By its station (as a station table gives it) any region's bulletin is taken.
    EXPECT_EQ(ChooseAloftBulletin(bulletins, "ABR", std::nullopt)->Station->Levels.at(0).Wind.SpeedKn, 6);
    // Neither region's bulletin outranks the other's, so a reader of many keeps both.
    EXPECT_FALSE(AloftBulletinOutranks(bulletins[2], bulletins[0], true, std::nullopt));
    EXPECT_FALSE(AloftBulletinOutranks(bulletins[0], bulletins[2], false, std::nullopt));
}

UtcTime At(int month, int day, int hour, int minute = 0) {
    return {2026, month, day, hour, minute};
}

// The day's 6, 12 and 24 hour forecasts of one run, and a station that only the first lists.
class Choice : public testing::Test {
protected:
    std::vector<AloftBulletin> bulletins;
    void SetUp() override {
        bulletins.push_back(Read(Bulletin({"BOS 3206", "ANC 3201"}, "061800Z", "1400-2100Z"))[0]);
        bulletins.push_back(Read(Bulletin({"BOS 3212"}, "070000Z", "2100-0600Z"))[0]);
        bulletins.push_back(Read(Bulletin({"BOS 3224"}, "071200Z", "0600-1700Z"))[0]);
    }
    int Chosen(std::string_view station, const std::optional<UtcTime>& at, bool held = true) {
        const std::optional<AloftChoice> choice = ChooseAloftBulletin(bulletins, station, at);
        if (!choice) return -1;
        EXPECT_EQ(choice->WindowHoldsAt, held);
        EXPECT_EQ(choice->Station->Id, station);
        const std::vector<AloftStation>& listed = choice->Bulletin->Stations;
        EXPECT_TRUE(choice->Station >= listed.data() && choice->Station < listed.data() + listed.size());
        return static_cast<int>(choice->Bulletin - bulletins.data());
    }
};

TEST_F(Choice, TakesTheWindowThatHoldsTheTime) {
    EXPECT_EQ(Chosen("BOS", At(10, 6, 14)), 0);
    EXPECT_EQ(Chosen("BOS", At(10, 6, 20, 59)), 0);
    EXPECT_EQ(Chosen("BOS", At(10, 6, 21)), 1); // a window ends where the next begins
    EXPECT_EQ(Chosen("BOS", At(10, 7, 3)), 1);  // over midnight
    EXPECT_EQ(Chosen("BOS", At(10, 7, 16, 59)), 2);
}

TEST_F(Choice, ElseTakesTheLatestValidTime) {
    EXPECT_EQ(Chosen("BOS", std::nullopt, false), 2);
    EXPECT_EQ(Chosen("BOS", At(10, 6, 13), false), 2);
    EXPECT_EQ(Chosen("BOS", At(10, 8, 0), false), 2);
    // Only the first lists ANC, whatever its window.
    EXPECT_EQ(Chosen("ANC", At(10, 7, 3), false), 0);
    EXPECT_EQ(Chosen("ANC", At(10, 6, 15)), 0);
    EXPECT_EQ(Chosen("ANC", At(10, 6, 21), false), 0);
    EXPECT_EQ(Chosen("ORD", std::nullopt), -1);
}

// The day is put in the month that brings it nearest to the time asked for.
TEST_F(Choice, PlacesTheDayInTheNearestMonth) {
    bulletins.clear();
    bulletins.push_back(Read(Bulletin({"BOS 3206"}, "311800Z", "1400-2100Z"))[0]);
    bulletins.push_back(Read(Bulletin({"BOS 3212"}, "010000Z", "2100-0600Z"))[0]);
    EXPECT_EQ(Chosen("BOS", std::nullopt, false), 1); // day 1 after day 31: the month turned
    EXPECT_EQ(Chosen("BOS", At(11, 1, 2)), 1);
    EXPECT_EQ(Chosen("BOS", At(10, 31, 22)), 1);
    EXPECT_EQ(Chosen("BOS", At(10, 31, 20)), 0);
    // The 31st nearest to November's end is October's, so the 1st is the later; at December's start it is
    // December's own.
    EXPECT_EQ(Chosen("BOS", At(11, 29, 12), false), 1);
    EXPECT_EQ(Chosen("BOS", At(12, 2, 12), false), 0);
}

// Several windows hold the time: the newest forecast; of two alike the later in the files.
TEST_F(Choice, PrefersTheNewestForecastThenTheLaterInTheFiles) {
    bulletins.clear();
    bulletins.push_back(Read(Bulletin({"BOS 3206"}, "061800Z", "1400-2100Z", "061200Z"))[0]);
    bulletins.push_back(Read(Bulletin({"BOS 3212"}, "061800Z", "1300-2100Z", "060600Z"))[0]);
    EXPECT_EQ(Chosen("BOS", At(10, 6, 15)), 0);
    EXPECT_EQ(Chosen("BOS", At(10, 6, 13, 30)), 1);
    bulletins.push_back(Read(Bulletin({"BOS 3224"}, "061800Z", "1400-2100Z", "061200Z"))[0]);
    EXPECT_EQ(Chosen("BOS", At(10, 6, 15)), 2);
    EXPECT_EQ(Chosen("BOS", std::nullopt, false), 2);
}

// Bulletins kept as a reader of many keeps them, dropping what another outranks, give the choice of all
// of them, for every station and time, in many sequences of bulletins across the turn of a month; and a
// station is kept in two bulletins of a region at most.
TEST(DropOutrankedAloftStations, KeepsWhatTheChoiceOfAllWouldTake) {
    std::mt19937 random(20261006);
    const auto pick = [&](const std::vector<int>& among) {
        return among[std::uniform_int_distribution<std::size_t>(0, among.size() - 1)(random)];
    };
    const std::vector<int> days{1, 2, 3, 14, 15, 27, 28, 30, 31}, hours{0, 6, 12, 18};
    const std::vector<std::string> ids{"BOS", "JFK", "ORD"};
    std::vector<std::optional<UtcTime>> times{std::nullopt};
    for (const auto& [month, day] :
         std::vector<std::pair<int, int>>{{10, 1}, {10, 2}, {10, 15}, {10, 28}, {10, 31}, {11, 1}, {11, 30}})
        for (const int hour : {2, 13, 20})
            times.push_back(At(month, day, hour));
    for (int sequence = 0; sequence < 300; ++sequence) {
        std::vector<AloftBulletin> all;
        std::vector<std::vector<AloftBulletin>> keptFor(times.size()); // what a reader with each time keeps
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int n = 0; n < count; ++n) {
            AloftBulletin b;
            b.Heading = (random() % 2 == 0 ? "FBUS31 KWNO " : "FBAK31 KWNO ") + std::to_string(n);
            b.Valid = {pick(days), pick(hours), 0};
            b.DataBasedOn = {b.Valid.Day, pick({0, 6}), 0};
            b.ForUseFrom = {0, pick({0, 6, 14, 21}), 0};
            b.ForUseTo = {0, pick({3, 6, 17, 21}), 0};
            for (const std::string& id : ids)
                if (random() % 2 == 0) b.Stations.push_back({id, {}, 0});
            all.push_back(b);
            for (std::size_t t = 0; t < times.size(); ++t) {
                const std::optional<UtcTime>& at = times[t];
                std::vector<AloftBulletin>& some = keptFor[t];
                AloftBulletin next = b;
                DropOutrankedAloftStations(some, next, at);
                std::erase_if(some, [](const AloftBulletin& k) { return k.Stations.empty(); });
                if (!next.Stations.empty()) some.push_back(next);
                for (const std::string& id : ids) {
                    // By the station alone, and by an airport of either region.
                    const std::optional<AloftChoice> wholes[] = {
                        ChooseAloftBulletin(all, id, at), ChooseAloftBulletinForAirport(all, "K" + id, at),
                        ChooseAloftBulletinForAirport(all, "P" + id, at)};
                    const std::optional<AloftChoice> parts[] = {
                        ChooseAloftBulletin(some, id, at), ChooseAloftBulletinForAirport(some, "K" + id, at),
                        ChooseAloftBulletinForAirport(some, "P" + id, at)};
                    for (int way = 0; way < 3; ++way) {
                        const auto &whole = wholes[way], &part = parts[way];
                        ASSERT_EQ(whole.has_value(), part.has_value()) << sequence << " " << id << " " << way;
                        if (!whole) continue;
                        ASSERT_EQ(whole->Bulletin->Heading, part->Bulletin->Heading) << sequence << " " << id;
                        ASSERT_EQ(whole->WindowHoldsAt, part->WindowHoldsAt);
                    }
                    for (const AloftRegion region : {AloftRegion::ContiguousUs, AloftRegion::AlaskaPacific}) {
                        const auto listing =
                            std::count_if(some.begin(), some.end(), [&](const AloftBulletin& k) {
                                return AloftRegionOf(k) == region &&
                                       std::any_of(k.Stations.begin(), k.Stations.end(),
                                                   [&](const AloftStation& s) { return s.Id == id; });
                            });
                        ASSERT_LE(listing, 2) << sequence << " " << id;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Profiles and level winds

WindProfile Profile(std::initializer_list<ProfilePoint> points) {
    return WindProfile(points);
}

struct LevelCase {
    const char* Name;
    WindProfile Points;
    long long BottomFt, TopFt;
    long double MiddleFt;
    int DirectionDeg, SpeedKn;
};

void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << c.Name;
}

class LevelWinds : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelWinds, TakeTheWindAtTheMiddle) {
    const LevelCase& c = GetParam();
    const LevelWind wind = WindAtLevel(c.Points, c.BottomFt, c.TopFt);
    EXPECT_EQ(wind.MiddleFt, c.MiddleFt);
    EXPECT_EQ(wind.DirectionDeg, c.DirectionDeg);
    EXPECT_EQ(wind.SpeedKn, c.SpeedKn);
}

const WindProfile Rising = Profile({{3000, 360, 20}, {6000, 360, 30}, {9000, 90, 30}});

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelWinds,
    testing::Values(
        LevelCase{"Midway", Rising, 3000, 6000, 4500, 360, 25},
        LevelCase{"Third", Rising, 3000, 5000, 4000, 360, 23}, // 23.33
        LevelCase{"AtPoint", Rising, 5000, 7000, 6000, 360, 30},
        // 030 at 0.5: north 15, east 15: 21.2 kn from 045.
        LevelCase{"Turning", Rising, 6000, 9000, 7500, 45, 21},
        LevelCase{"Below", Rising, 0, 2000, 1000, 360, 20},
        LevelCase{"Above", Rising, 30000, 40000, 35000, 90, 30},
        LevelCase{"TopBelowBottom", Rising, 7500, 1000, 7500, 45, 21},
        LevelCase{"TopIsBottom", Rising, 4500, 4500, 4500, 360, 25},
        LevelCase{"HalfFoot", Profile({{3000, 90, 20}, {3001, 90, 22}}), 3000, 3001, 3000.5L, 90, 21},
        LevelCase{"Opposite", Profile({{3000, 90, 20}, {6000, 270, 20}}), 4000, 5000, 4500, 0, 0},
        LevelCase{"HalfKnotUp", Profile({{3000, 90, 21}, {6000, 90, 22}}), 3000, 6000, 4500, 90, 22},
        LevelCase{"HalfKnotDown", Profile({{3000, 90, 20}, {6000, 90, 21}}), 3000, 6000, 4500, 90, 20},
        // Off the axes the components carry the sines' last bits: the halves must stay halves.
        LevelCase{"SkewHalfUp", Profile({{3000, 1, 9}, {6000, 1, 10}}), 3000, 6000, 4500, 1, 10},
        LevelCase{"SkewHalfDown", Profile({{3000, 1, 14}, {6000, 1, 15}}), 3000, 6000, 4500, 1, 14},
        LevelCase{"AcrossNorth", Profile({{3000, 350, 20}, {6000, 10, 20}}), 3000, 6000, 4500, 360, 20},
        LevelCase{"NorthNotZero", Profile({{3000, 0, 12}}), 0, 0, 0, 360, 12},
        LevelCase{"HalfDegreeDown", Profile({{3000, 322, 20}, {6000, 331, 20}}), 3000, 6000, 4500, 326, 20},
        LevelCase{"HalfDegreeUp", Profile({{3000, 320, 20}, {6000, 331, 20}}), 3000, 6000, 4500, 326, 20},
        LevelCase{"LightBelow", Profile({{3000, 0, 0}, {6000, 90, 20}}), 4000, 5000, 4500, 90, 10},
        LevelCase{"Calm", Profile({{3000, 0, 0}}), 1000, 5000, 3000, 0, 0},
        LevelCase{"UnderHalfKnot", Profile({{3000, 0, 0}, {6000, 200, 0.8L}}), 3000, 6000, 4500, 0, 0}),
    [](const testing::TestParamInfo<LevelCase>& info) { return info.param.Name; });

// The bulletin's line, taken into the three levels of a screen.
TEST(WindAtLevel, TakesABulletinStationsWinds) {
    const AloftBulletin b = Read(Bulletin({Examples}))[0];
    const WindProfile profile = ProfileOfStation(b.Stations[0]);
    ASSERT_EQ(profile.size(), 9u);
    EXPECT_EQ(profile[2].SpeedKn, 0); // 9900

    const LevelWind low = WindAtLevel(profile, 2000, 4000); // 3000: 320/22
    EXPECT_EQ(low.DirectionDeg, 320);
    EXPECT_EQ(low.SpeedKn, 22);
    const LevelWind light = WindAtLevel(profile, 6000, 12000); // 9000: light and variable
    EXPECT_EQ(light.DirectionDeg, 0);
    EXPECT_EQ(light.SpeedKn, 0);
    const LevelWind high = WindAtLevel(profile, 34000, 44000); // above 39000: 290/102
    EXPECT_EQ(high.DirectionDeg, 290);
    EXPECT_EQ(high.SpeedKn, 102);
    const LevelWind between = WindAtLevel(profile, 7000, 8000); // 7500, halfway from 150/18 to calm
    EXPECT_EQ(between.DirectionDeg, 150);
    EXPECT_EQ(between.SpeedKn, 9);
}

TEST(WindAtLevel, RefusesAnEmptyProfile) {
    EXPECT_THROW(WindAtLevel({}, 0, 1000), std::invalid_argument);
}

TEST(BuildWindProfiles, FindsColumnsByNameAndSortsRows) {
    // A spreadsheet's byte order mark stands before the first name.
    const std::vector<std::string> header{"\xEF\xBB\xBFstation", " speed_kn",   "source",
                                          "direction_deg",       "altitude_ft", "note"};
    const WindProfiles profiles = BuildWindProfiles(header, {{"KJFK", "30", "raob", "270", "9000", ""},
                                                             {" KJFK ", "12.5", "raob", "180", "3000.5", "x"},
                                                             {"EGLL", "0", "grid", "0", "1000", ""},
                                                             {"KJFK", "20", "raob", "225", "6000", ""}});
    ASSERT_EQ(profiles.size(), 2u);
    const WindProfile& jfk = profiles.at("KJFK");
    ASSERT_EQ(jfk.size(), 3u);
    EXPECT_EQ(jfk[0].AltitudeFt, 3000.5L);
    EXPECT_EQ(jfk[0].SpeedKn, 12.5L);
    EXPECT_EQ(jfk[1].DirectionDeg, 225);
    EXPECT_EQ(jfk[2].AltitudeFt, 9000);
    EXPECT_EQ(profiles.at("EGLL")[0].SpeedKn, 0);
    const LevelWind wind = WindAtLevel(jfk, 9000, 12000);
    EXPECT_EQ(wind.DirectionDeg, 270);
    EXPECT_EQ(wind.SpeedKn, 30);
}

TEST(BuildWindProfiles, RefusesARowThatCannotBeReadNamingIt) {
    const std::vector<std::string> header{"station", "altitude_ft", "direction_deg", "speed_kn"};
    const std::vector<std::string> good{"KJFK", "3000", "270", "20"};
    struct Case {
        std::vector<std::string> Row;
        const char* Reason;
    };
    const std::vector<Case> cases{
        {{"KJFK", "3000", "270"}, "row 2: the row has 3 fields; its columns need 4"},
        {{" ", "6000", "270", "20"}, "row 2: the row names no station"},
        {{"KJFK", "6000 ft", "270", "20"}, "row 2: altitude_ft is not a number: 6000 ft"},
        {{"KJFK", "6000", "", "20"}, "row 2: direction_deg is not a number: "},
        {{"KJFK", "6000", "361", "20"}, "row 2: direction_deg out of range: 361"},
        {{"KJFK", "6000", "270", "-1"}, "row 2: speed_kn out of range: -1"},
        {{"KJFK", "6000", "270", "nan"}, "row 2: speed_kn out of range: nan"},
        {{"KJFK", "3000.0", "90", "5"}, "row 2: KJFK has two rows at altitude_ft 3000.0"},
    };
    for (const Case& c : cases) {
        try {
            BuildWindProfiles(header, {good, c.Row});
            ADD_FAILURE() << c.Reason << ": was read";
        } catch (const WindsAloftError& error) {
            EXPECT_EQ(std::string(error.what()), c.Reason);
        }
    }
    // A row refused adds nothing.
    WindProfileRows rows;
    rows.Add(FindProfileColumns(header), good);
    EXPECT_THROW(rows.Add(FindProfileColumns(header), {"KBOS", "x", "1", "1"}), WindsAloftError);
    EXPECT_THROW(rows.Add(FindProfileColumns(header), {"KJFK", "3000", "90", "5"}), WindsAloftError);
    const WindProfiles profiles = rows.Take();
    ASSERT_EQ(profiles.size(), 1u);
    ASSERT_EQ(profiles.at("KJFK").size(), 1u);
    EXPECT_EQ(profiles.at("KJFK")[0].DirectionDeg, 270);
}

TEST(FindProfileColumns, RefusesAMissingOrDoubledColumn) {
    try {
        FindProfileColumns({"station", "altitude", "direction_deg", "speed_kn"});
        ADD_FAILURE();
    } catch (const WindsAloftError& error) {
        EXPECT_STREQ(error.what(), "the table has no column altitude_ft");
    }
    try {
        FindProfileColumns({"station", "altitude_ft", "direction_deg", "speed_kn", "station"});
        ADD_FAILURE();
    } catch (const WindsAloftError& error) {
        EXPECT_STREQ(error.what(), "the column station is named twice");
    }
}

// ---------------------------------------------------------------------------------------------------
// Any text at all

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Reads any text as bulletins, as a comma-separated table and as a radiosonde download, and takes the
// level winds of what it reads; it must never crash nor throw. Returns how many level winds it took.
std::size_t ExerciseWindsAloft(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t stop = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    const long long levels[][2] = {{0, 0}, {3000, 6000}, {10000, 4000}, {-5000, 60000}, {45000, 45001}};
    std::size_t taken = 0;
    const auto takeLevels = [&](const WindProfile& profile) {
        for (const auto& level : levels) {
            WindAtLevel(profile, level[0], level[1]);
            ++taken;
        }
    };

    std::vector<AloftBulletin> bulletins;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (!IsAloftBulletinHeading(lines[index])) continue;
        try {
            std::size_t end = 0;
            bulletins.push_back(ReadAloftBulletin(lines, index, end));
        } catch (const WindsAloftError&) {
        }
    }
    const UtcTime at{2026, 10, 6, 18, 0};
    for (const AloftBulletin& bulletin : bulletins)
        for (const AloftStation& station : bulletin.Stations)
            for (const std::optional<UtcTime>& when : {std::optional(at), std::optional<UtcTime>()})
                if (const std::optional<AloftChoice> choice =
                        ChooseAloftBulletin(bulletins, station.Id, when))
                    takeLevels(ProfileOfStation(*choice->Station));
    // The bulletins a reader of many keeps must give the choice of all of them; a difference is a fault,
    // which ends the run for the fuzzer to find.
    for (const std::optional<UtcTime>& when : {std::optional(at), std::optional<UtcTime>()}) {
        std::vector<AloftBulletin> kept;
        for (const AloftBulletin& bulletin : bulletins) {
            AloftBulletin next = bulletin;
            DropOutrankedAloftStations(kept, next, when);
            std::erase_if(kept, [](const AloftBulletin& b) { return b.Stations.empty(); });
            if (!next.Stations.empty()) kept.push_back(std::move(next));
        }
        for (const AloftBulletin& bulletin : bulletins)
            for (const AloftStation& station : bulletin.Stations) {
                const auto all = ChooseAloftBulletin(bulletins, station.Id, when);
                const auto some = ChooseAloftBulletin(kept, station.Id, when);
                if (!all || !some || all->Station->Line != some->Station->Line) std::abort();
                for (const char letter : {'K', 'P'}) {
                    const std::string airport = letter + station.Id;
                    const auto allOfRegion = ChooseAloftBulletinForAirport(bulletins, airport, when);
                    const auto someOfRegion = ChooseAloftBulletinForAirport(kept, airport, when);
                    if (allOfRegion.has_value() != someOfRegion.has_value() ||
                        (allOfRegion && allOfRegion->Station->Line != someOfRegion->Station->Line))
                        std::abort();
                }
            }
    }

    const auto fields = [](std::string_view line) {
        std::vector<std::string> split;
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            split.emplace_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
            if (comma == std::string_view::npos) return split;
            start = comma + 1;
        }
    };
    try {
        const ProfileColumns columns = FindProfileColumns(fields(lines.front()));
        WindProfileRows rows;
        for (std::size_t index = 1; index < lines.size(); ++index) {
            try {
                rows.Add(columns, fields(lines[index]));
            } catch (const WindsAloftError&) {
            }
        }
        for (const auto& [station, profile] : rows.Take())
            takeLevels(profile);
    } catch (const WindsAloftError&) {
    }
    // A radiosonde download's levels, all of them one profile, in rising order.
    try {
        const SoundingColumns columns = FindSoundingColumns(fields(lines.front()));
        std::map<long double, ProfilePoint> byHeight;
        for (std::size_t index = 1; index < lines.size(); ++index) {
            try {
                if (const std::optional<ProfilePoint> level = SoundingLevel(columns, fields(lines[index])))
                    byHeight.emplace(level->AltitudeFt, *level);
            } catch (const WindsAloftError&) {
            }
        }
        WindProfile profile;
        for (const auto& [altitude, point] : byHeight)
            profile.push_back(point);
        if (!profile.empty()) takeLevels(profile);
    } catch (const WindsAloftError&) {
    }
    return taken;
}

TEST(ExerciseWindsAloft, TakesWhatItReadsAndSurvivesEveryCut) {
    const std::string bulletin = Joined(Bulletin({Examples, HighStation}));
    // Two stations, each chosen with and without a time, five levels each.
    EXPECT_EQ(ExerciseWindsAloft(bulletin), 20u);
    const std::string table = "station,altitude_ft,direction_deg,speed_kn\nKJFK,3000,90,10\nKBOS,0,0,0\n";
    EXPECT_EQ(ExerciseWindsAloft(table), 10u);
    const std::string soundings =
        "station,validUTC,height_m,drct,speed_kts\nOAK,2026-10-06 12:00:00,3,250,5\n"
        "OAK,2026-10-06 12:00:00,M,M,M\nOAK,2026-10-06 12:00:00,1500,M,20\n";
    EXPECT_EQ(ExerciseWindsAloft(soundings), 5u);
    for (const std::string& text : {bulletin, table, soundings})
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            std::string changed = text.substr(0, cut);
            EXPECT_NO_THROW(ExerciseWindsAloft(changed));
            if (cut < text.size()) {
                changed = text;
                changed[cut] = changed[cut] == ' ' ? '9' : ' ';
                EXPECT_NO_THROW(ExerciseWindsAloft(changed));
            }
        }
}
} // namespace
