#pragma once
// Winds aloft from a forecast model's grid: GRIB2 files (plain or gzip-compressed) read through ecCodes,
// their u, v and geopotential height on pressure levels taken at chosen positions and one validity time,
// and the wind of a level interpolated in height from them.
//
// ecCodes is loaded when the first grid file is read, not when the program starts: the library and the six
// it needs cost every start of the editor almost a millisecond, and most runs read no grid.

#include "system/FileOps.h"
#include "weather/ValidTimeChoice.h"
#include "weather/WeatherFiles.h"
#include "weather/WeatherInput.h"
#include "weather/WindsAloft.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A grid file that cannot be read: cut short, not GRIB2, a chosen message on a grid type not read, or
// ecCodes missing or refusing a message. what() names the file.
struct GribFileError : WeatherFileError {
    using WeatherFileError::WeatherFileError;
};

// Whether a weather file is a grid file: its bytes, decompressed when it is gzip-compressed, begin with
// "GRIB". Reads at most its first chunk. Standard input ("-") is not looked at here (what was read of it
// could not be read again): false; its reader's first bytes tell it (BeginsAsGrib), and that reader is
// handed to ReadGribFiles. Throws GribFileError for a file that cannot be opened or read.
bool IsGribFile(const std::string& name, FileOps& ops = SystemFileOps());

// Whether a file's first decoded bytes (WeatherInput::PeekBytes) are those of a grid file.
bool BeginsAsGrib(std::string_view firstBytes);

struct GridPosition {
    long double LatitudeDeg = 0;  // north positive
    long double LongitudeDeg = 0; // east positive; any range
};

// One pressure level at a position: the wind's east and north components and the geopotential height,
// interpolated between the four grid points around the position.
struct GridLevel {
    long PressureHpa = 0;
    long double HeightM = 0; // geopotential metres, taken as metres
    long double EastMs = 0, NorthMs = 0;
};

// The levels at a position, lowest height first; none when the position lies outside the grid of a level
// used, or a field used leaves out (by its bitmap) one of the grid points around it.
using GridColumn = std::optional<std::vector<GridLevel>>;

struct GridReading {
    UtcTime Valid;
    // The model run and step, from the files' own keys: "GFS 2026-12-24 12Z +6 h". The first message used
    // gives it.
    std::string Run;
    // Beside the positions given, in their order.
    std::vector<GridColumn> Columns;
    // Said once each: a level lacking u, v or gh at the time used,
    // "850 hPa: no v at 2026-12-24 18:00Z; the level is not used".
    std::vector<std::string> Notes;
    std::size_t MessagesRead = 0, MessagesOpened = 0, MessagesDecoded = 0; // opened: by ecCodes
};

// Reads the grid files in the order given ("-" is standard input: read from standardInput when given, the
// reader that looked at its first bytes, which are read again from it), walking their messages one at a time:
// only u, v and gh on isobaricInhPa levels are chosen, by their keys, and only the chosen ones of a time
// the rule may take are decoded, and taken at the positions at once; so memory holds about one message.
// Grids regular_ll and regular_gg, any scanning mode, longitudes 0..360 or -180..180. A message of another
// grid type is refused with its name. A later file's field replaces an earlier one of the same level,
// variable and time. Throws GribFileError naming the file, GridTimeError.
GridReading ReadGribFiles(const std::vector<std::string>& names, const std::vector<GridPosition>& positions,
                          const GridTimeRule& rule, FileOps& ops = SystemFileOps(),
                          WeatherInput* standardInput = nullptr);

// The wind of a level whose bottom and top are given in feet above sea level, from a position's column, as
// a bulletin's profile gives it (WindAtLevel: at the level's middle, components interpolated linearly in
// height between the two levels around it, the lowest's below and the highest's above, speed to the nearest
// knot and direction 1..360, halves to even, 0 kn with direction 0). m/s become knots by 3600/1852.
// Throws std::invalid_argument for an empty column.
LevelWind GridWindAtLevel(const std::vector<GridLevel>& column, long long bottomFt, long long topFt);
