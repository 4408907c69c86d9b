#pragma once
// Winds aloft as values: the winds and temperatures aloft forecast bulletin read from its lines, a wind
// profile table built from its rows, the choice of a bulletin by station and time, and the wind of a level
// interpolated at its middle height. Pure: text and numbers in, values out.

#include "weather/FileTimes.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A bulletin, group or table row that cannot be read; what() is the one-line reason, naming what breaks it.
struct WindsAloftError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------------------------------
// The forecast bulletin

// A wind group as decoded: "1518+03" is 150 degrees at 18 kn, 3 C.
struct AloftGroup {
    std::optional<int> DirectionDeg; // true, 10..360; none for light and variable (9900)
    int SpeedKn = 0;                 // 0 for light and variable; 199 stands for "199 or more"
    std::optional<int> TemperatureC; // read to check the group, not used further
};

// DDff, DDff+TT, DDff-TT or DDffTT (a temperature without a sign is below zero). DD 51..86 is DD - 50
// with 100 kn more, its ff 99 taken as 199 kn. Throws WindsAloftError naming the group.
AloftGroup DecodeAloftGroup(std::string_view group);

struct AloftLevel {
    int AltitudeFt = 0;
    AloftGroup Wind;
};

struct AloftStation {
    std::string Id;                 // the bulletin's three characters: "JFK"
    std::vector<AloftLevel> Levels; // the levels it gives, lowest first; blank columns left out
    std::size_t Line = 0;           // index of its line in the lines given
};

struct AloftBulletin {
    std::string Heading;  // "FBUS31 KWNO 061352", blanks as written (an excerpt's without its brackets)
    std::size_t Line = 0; // index of the heading in the lines given
    DayTime DataBasedOn;
    DayTime Valid;
    DayTime ForUseFrom, ForUseTo; // hours and minutes only; Day stays 0
    std::optional<int> TempsNegAboveFt;
    std::vector<int> AltitudesFt; // of the column line, rising
    std::vector<AloftStation> Stations;
    // Station lines that could not be read and were left out, one line each, with the line number (from 1)
    // and the reason: "line 9: BOS 6000 ft: not a wind group: 32X8+06".
    std::vector<std::string> Notes;
};

// Whether a line is the heading that opens a bulletin: "FB" and two letters and two digits, a four-letter
// office and a six-digit day and time, as in "FBUS31 KWNO 061352" (a trailing word such as "AAA" allowed);
// or that heading as a region excerpt names it, "(Extracted from FBUS31 KWNO 180158)".
bool IsAloftBulletinHeading(std::string_view line);

// Where a bulletin's stations lie, by the letters after the FB of its heading: FBUS the contiguous US;
// FBAK Alaska, FBHW Hawaii and FBOC the Pacific together, whose airports are named with P as theirs are;
// any other bulletin elsewhere.
enum class AloftRegion { ContiguousUs, AlaskaPacific, Other };
AloftRegion AloftRegionOf(const AloftBulletin& bulletin);

// What a bulletin made of a line given it.
enum class AloftLine {
    Taken,   // a line of the bulletin
    Ended,   // the bulletin ended before it: the line is no part of it, nor is any line after it
    Refused, // a line of its header that cannot be read: the bulletin cannot be read (Refusal says why)
};

// A bulletin read a line at a time from its heading on, so that a file of bulletins is never gathered whole:
// a line is looked at once and then dropped, and a line that has no place in a bulletin's header is refused
// as it comes. Lines are numbered on from the heading's index given (notes and refusals say "line N", N from
// 1). Only the stations that `keep` takes are read and kept (all without it); the others' lines still
// count as station lines. Nothing here throws once it is made, so that a file of many bulletins that
// cannot be read costs only the reading.
class AloftBulletinReader {
public:
    // Throws WindsAloftError when heading is no bulletin's heading.
    AloftBulletinReader(std::string_view heading, std::size_t index,
                        std::function<bool(std::string_view)> keep = {});
    AloftLine Take(std::string_view line);
    // The notes of station lines left out since the last call, handed over to be kept or counted.
    std::vector<std::string> TakeNotes();
    // The bulletin read; none when it was refused, has no column line or no station lines (Refusal says
    // which).
    std::optional<AloftBulletin> Finish();
    // Why the bulletin cannot be read, naming the line: "line 4: not a line of a winds aloft ...".
    const std::string& Refusal() const { return refusal_; }

private:
    AloftBulletin bulletin_;
    std::function<bool(std::string_view)> keep_;
    std::size_t next_ = 0; // the index of the next line
    bool dataBasedOn_ = false, valid_ = false;
    std::vector<std::size_t> ends_; // where each column's number ends; empty in the header
    std::size_t stationLines_ = 0;
    bool ended_ = false;
    std::string refusal_;
};

// Reads the bulletin whose heading is lines[first]: the header lines (a DATA BASED ON and a VALID line, both
// needed; blank lines and the product's name alone allowed) up to the column line ("FT  3000 ... 39000"),
// then one line per station (three letters or digits and a blank). The bulletin ends before a blank line, a
// "$$" line, or any other line that is not a station line, which `end` is set to (lines.size() at the end).
// An altitude's column runs from two characters after the previous altitude's number ends (after the station,
// for the first) to where its own number ends. A station's group stands at the column's end, or, a group
// without a temperature (DDff, as within 2,500 ft of the station), at its start; so levels that a station
// leaves blank never shift the others. A station line with a group that fits no column, or that cannot be
// read otherwise, is left out with a note. Throws WindsAloftError (naming the line, numbered from 1) for a
// header that cannot be read.
AloftBulletin ReadAloftBulletin(const std::vector<std::string>& lines, std::size_t first, std::size_t& end);

// Every bulletin of a text that holds bulletins alone; blank lines and lines of digits alone (a
// transmission's sequence number) may stand before and between them. Throws WindsAloftError.
std::vector<AloftBulletin> ReadAloftBulletins(const std::vector<std::string>& lines);

// The forecast station of an airport by its letters: its last three characters, when its identifier has
// four and begins with K or P ("KJFK" -> "JFK", "PANC" -> "ANC"); none otherwise. The letters hold only
// within the airport's own region (AloftRegionOfAirport): PABR is not the ABR of South Dakota.
std::optional<std::string> AloftStationOfAirport(std::string_view airportId);

// The region whose bulletins an airport's letters name its station in: the contiguous US for K, Alaska,
// Hawaii and the Pacific for P; none for any other airport, whose station only a station table can give.
std::optional<AloftRegion> AloftRegionOfAirport(std::string_view airportId);

struct AloftChoice {
    const AloftBulletin* Bulletin = nullptr;
    const AloftStation* Station = nullptr;
    bool WindowHoldsAt = false; // false: taken as the latest VALID time
};

// The bulletin to use for a station (its three characters, as the bulletin writes it) among those that
// list it: one whose FOR USE window holds `at` (from its start, up to and not including its end), the
// latest DATA BASED ON among several; else, or without `at`, the latest VALID time. Equal times: the later
// in `bulletins`. With `at`, a bulletin's day is put in at's month or the month before or after, whichever
// brings its VALID time nearest to `at`; its window starts at the last FOR USE start time at or before
// VALID and ends at the first FOR USE end time at or after it. Without `at`, days 1-3 count after days
// 28-31 when both are there (the month turned). None when no bulletin lists the station.
std::optional<AloftChoice> ChooseAloftBulletin(const std::vector<AloftBulletin>& bulletins,
                                               std::string_view station, const std::optional<UtcTime>& at);

// The choice above for an airport by its letters: its station (AloftStationOfAirport) among the bulletins
// of its region alone (AloftRegionOfAirport). None for an airport whose letters give no station.
std::optional<AloftChoice> ChooseAloftBulletinForAirport(const std::vector<AloftBulletin>& bulletins,
                                                         std::string_view airportId,
                                                         const std::optional<UtcTime>& at);

// Whether the choice above (with the same `at`) can never take `loser` for a station that both bulletins
// list, whatever other bulletins list it too, once `winner` is among them; winnerLater: whether winner
// stands after loser in the files. Bulletins of two regions never outrank each other, as an airport's
// choice looks at its own region's alone. A reader of many bulletins keeps of each station only the bulletins
// that nothing outranks: at most two, so that memory goes by the stations asked for and not by the file.
bool AloftBulletinOutranks(const AloftBulletin& winner, const AloftBulletin& loser, bool winnerLater,
                           const std::optional<UtcTime>& at);

// Takes out of `kept` (bulletins in the order of the files) the stations for which next, coming after
// them, outranks their bulletin, and out of next the stations for which one of them outranks next. A
// bulletin left without stations stays, for the caller to drop with what it keeps beside it.
void DropOutrankedAloftStations(std::vector<AloftBulletin>& kept, AloftBulletin& next,
                                const std::optional<UtcTime>& at);

// A reader's keeping of the bulletins it reads: next, of file, put after kept (files: the file of each,
// beside them) with the stations outranked dropped from both as above, and every bulletin left without
// stations dropped with its file.
void KeepAloftBulletin(std::vector<AloftBulletin>& kept, std::vector<std::string>& files, AloftBulletin next,
                       std::string file, const std::optional<UtcTime>& at);

// ---------------------------------------------------------------------------------------------------
// Wind profiles and the wind of a level

struct ProfilePoint {
    long double AltitudeFt = 0;
    long double DirectionDeg = 0; // true, 0..360; any with speed 0
    long double SpeedKn = 0;      // 0 for light and variable
};

// Rising altitudes, no two alike, never empty.
using WindProfile = std::vector<ProfilePoint>;
// Profiles by station.
using WindProfiles = std::map<std::string, WindProfile, std::less<>>;

// A bulletin station's levels as a profile; light and variable is 0 kn. Throws WindsAloftError for a
// station without levels.
WindProfile ProfileOfStation(const AloftStation& station);

// Where the table's columns stand: station, altitude_ft, direction_deg, speed_kn, found by name (blanks
// around a name ignored) in the header; other columns are ignored. Throws WindsAloftError naming a column
// missing or named twice.
struct ProfileColumns {
    std::size_t Station = 0, AltitudeFt = 0, DirectionDeg = 0, SpeedKn = 0;
};
ProfileColumns FindProfileColumns(const std::vector<std::string>& header);

// The rows of a table gathered in any order and put in rising order once, when taken: a table whose
// altitudes fall costs what a rising one costs.
class WindProfileRows {
public:
    // Adds one row of the table, its fields already split (blanks around a value ignored; numbers may have
    // a fraction). Throws WindsAloftError, without a line number, for a row too short, a field that is not
    // a number or out of range (altitude -2000..100000 ft, direction 0..360, speed 0..999 kn), or an
    // altitude that its station already has; nothing is added then.
    void Add(const ProfileColumns& columns, const std::vector<std::string>& row);
    // The profiles of the rows added; the rows are given up.
    WindProfiles Take();

private:
    std::map<std::string, std::map<long double, ProfilePoint>, std::less<>> stations_;
};

// A radiosonde download's columns: station, validUTC, height_m, drct and speed_kts, found by name as the
// table's are (levelcode, pressure_mb, tmpc and the like are ignored). Throws WindsAloftError naming a
// column missing or named twice.
struct SoundingColumns {
    std::size_t Station = 0, ValidUtc = 0, HeightM = 0, DirectionDeg = 0, SpeedKt = 0;
};
SoundingColumns FindSoundingColumns(const std::vector<std::string>& header);

// The level of a sounding row: its height in metres above sea level as feet, its wind direction and
// speed; none when one of the three is missing ("M" or empty), as many levels of a sounding give a
// temperature and no wind. Throws WindsAloftError for a row too short, or a value that is no number or out
// of range (height -1000..40000 m, direction 0..360, speed 0..999 kn).
std::optional<ProfilePoint> SoundingLevel(const SoundingColumns& columns,
                                          const std::vector<std::string>& row);

// The choice of a station's sounding by its time: whether one at time is taken over the one held, of
// heldTime. Without `at` the later; with it the nearer to it, of two as near the earlier.
bool SoundingTakenOver(const UtcTime& time, const UtcTime& heldTime, const std::optional<UtcTime>& at);

// The whole table at once; an error names the row (numbered from 1 after the header).
WindProfiles BuildWindProfiles(const std::vector<std::string>& header,
                               const std::vector<std::vector<std::string>>& rows);

// A wind level's wind, taken at its middle height: (bottom + top) / 2 (a half foot kept), the bottom
// when top <= bottom. Between two profile altitudes the east and north components are interpolated
// linearly; below the lowest the lowest's wind, above the highest the highest's. The speed is rounded to
// the nearest knot and the direction to the nearest degree 1..360 (north is 360), halves to even; a speed
// of 0 kn gives direction 0. Throws std::invalid_argument for an empty profile.
struct LevelWind {
    long double MiddleFt = 0;
    int DirectionDeg = 0;
    int SpeedKn = 0;
};
LevelWind WindAtLevel(const WindProfile& profile, long long bottomFt, long long topFt);
