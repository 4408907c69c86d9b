#pragma once
// Makes assignment files from a readable description, for the sample file, the tests, the fuzz seeds and
// the benchmarks. Every byte the editor does not interpret gets a varied non-zero filler value, so that a
// change that disturbs such a byte shows.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CloudLayerSpec {
    std::uint16_t Top = 0; // metres
    std::uint16_t Bottom = 0;
    std::uint8_t Density = 0; // tenths
};

struct WindLayerSpec {
    std::uint16_t Top = 0; // metres
    std::uint16_t Bottom = 0;
    std::uint16_t Direction = 0; // binary angle, 65536 to the circle
    std::uint8_t Speed = 0;      // knots
};

struct EnvironmentBlockSpec {
    std::uint16_t Altimeter = 15744; // 29.92 inches
    std::uint8_t Temperature = 15;
    std::array<CloudLayerSpec, 2> Clouds{};
    std::array<WindLayerSpec, 4> Winds{};
};

struct WaypointSpec {
    std::int16_t X = 0; // coordinate values, as decoded; stored biased
    std::int16_t Y = 0;
    std::uint8_t Altitude = 0; // WaypointAltitude: half the altitude number
    std::string AltitudeText;  // bytes 0..2 of its AltitudeText, a shorter text ended by a NUL;
                               // empty: the decimal text of 2 x Altitude
};

struct RecordSpec {
    std::string DepartureId = "KJFK"; // up to 5 bytes, NUL-padded
    std::string DestinationId = "KBOS";
    std::int16_t DepartureX = 0, DepartureY = 0;
    std::int16_t DestinationX = 100, DestinationY = 0;
    std::vector<std::string> DepartureRunways{"04L", "22R"}; // 3 bytes each
    std::uint8_t SelectedRunway = 0;
    std::vector<std::string> ArrivalRunways{"04R", "15R", "33L"};
    std::vector<WaypointSpec> Waypoints;
    // 0: the OpaqueBlock is the length word alone; 2 or more: a block of that many bytes.
    std::int16_t OpaqueLength = 0;
    std::uint16_t FlightLevel = 350;
    std::optional<std::uint16_t> RouteDistance; // default: the route's length, rounded
    std::array<std::uint8_t, 2> EnvTime{14, 30};
    std::array<std::uint8_t, 2> EnvDate{12, 24};
    std::array<EnvironmentBlockSpec, 3> Blocks{};
    std::int16_t DepartureElevation = 13;
    std::int16_t DestinationElevation = 20;
    std::string AltitudeText0 = "0";     // entry 0, never read by the editor
    std::string AltitudeTextNext = "0";  // entry n + 1
    std::string AltitudeTextNext2 = "0"; // entry n + 2
};

struct EntrySpec {
    std::string Name;                          // AssignmentName, padded with blanks to 40 bytes
    std::optional<RecordSpec> Record;          // placed after the directory, in entry order
    std::optional<std::uint16_t> RecordOffset; // overrides where the entry points
};

struct FileSpec {
    std::vector<EntrySpec> Entries;
    std::optional<std::uint8_t> EntryCount; // default: the number of entries
    std::size_t GapBetweenRecords = 3;      // filler bytes before each record
    std::size_t TrailingBytes = 5;          // filler bytes after the last record
    std::optional<std::size_t> PadToSize;   // filler up to this size
    std::uint8_t Seed = 1;                  // varies the filler
};

struct BuiltFile {
    std::vector<std::uint8_t> Bytes;
    std::vector<std::int32_t> RecordOffsets; // per entry; -1 for an entry without a record
};

// The length of a route, rounded to nearest with ties to even, as a consistent RouteDistance holds it.
std::uint16_t RouteLengthOf(const RecordSpec& record);
// The size of a record's bytes in the file.
std::size_t RecordSize(const RecordSpec& record);

BuiltFile BuildAssignmentFile(const FileSpec& fileSpec);

// Writes bytes to a file, replacing it; throws std::runtime_error on failure.
void WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytesFromFile(const std::string& path);
