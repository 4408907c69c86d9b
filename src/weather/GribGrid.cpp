#include "weather/GribGrid.h"

#include "system/ErrorText.h"
#include "weather/TextPieces.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <eccodes.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <zlib.h>

namespace {
// ---------------------------------------------------------------------------------------------------
// ecCodes, loaded on first use. Its header gives the functions' types; the functions themselves are
// resolved by name, so that the program does not link the library.

struct EcCodes {
    decltype(&codes_context_get_default) ContextGetDefault = nullptr;
    decltype(&codes_context_set_logging_proc) SetLogging = nullptr;
    decltype(&codes_handle_new_from_message) HandleNewFromMessage = nullptr;
    decltype(&codes_handle_delete) HandleDelete = nullptr;
    decltype(&codes_get_long) GetLong = nullptr;
    decltype(&codes_get_double) GetDouble = nullptr;
    decltype(&codes_get_string) GetString = nullptr;
    decltype(&codes_get_size) GetSize = nullptr;
    decltype(&codes_get_double_array) GetDoubleArray = nullptr;
    decltype(&codes_get_gaussian_latitudes) GaussianLatitudes = nullptr;
    decltype(&codes_get_error_message) ErrorMessage = nullptr;
};

// What ecCodes last logged as an error: it reports why it refuses a message only through its log, which
// would otherwise go to standard error in its own words.
std::string& EcCodesLog() {
    static std::string last;
    return last;
}

void KeepEcCodesLog(const codes_context*, int level, const char* message) {
    if (level == CODES_LOG_ERROR || level == CODES_LOG_FATAL)
        EcCodesLog() = message != nullptr ? message : "";
}

const EcCodes& LoadEcCodes(const std::string& file) {
    static std::optional<EcCodes> loaded;
    if (loaded) return *loaded;
    // Never closed: the library stays for the rest of the run, as a linked one would.
    void* library = dlopen("libeccodes.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        throw GribFileError(file +
                            ": a grid file is read with the ecCodes library, which cannot be loaded: " +
                            (why != nullptr ? why : "libeccodes.so.0"));
    }
    EcCodes codes;
    const auto resolve = [&](auto& function, const char* name) {
        void* symbol = dlsym(library, name);
        if (symbol == nullptr) throw GribFileError(file + ": the ecCodes library loaded lacks " + name);
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
    };
    resolve(codes.ContextGetDefault, "codes_context_get_default");
    resolve(codes.SetLogging, "codes_context_set_logging_proc");
    resolve(codes.HandleNewFromMessage, "codes_handle_new_from_message");
    resolve(codes.HandleDelete, "codes_handle_delete");
    resolve(codes.GetLong, "codes_get_long");
    resolve(codes.GetDouble, "codes_get_double");
    resolve(codes.GetString, "codes_get_string");
    resolve(codes.GetSize, "codes_get_size");
    resolve(codes.GetDoubleArray, "codes_get_double_array");
    resolve(codes.GaussianLatitudes, "codes_get_gaussian_latitudes");
    resolve(codes.ErrorMessage, "codes_get_error_message");
    codes.SetLogging(codes.ContextGetDefault(), KeepEcCodesLog);
    loaded = codes;
    return *loaded;
}

// ---------------------------------------------------------------------------------------------------
// A grid file's bytes, plain or gzip-compressed, read in chunks through the file seam.

// The errors of a weather reader used for a grid's bytes, as the grid's own.
template <typename Work>
auto AsGribError(Work work) {
    try {
        return work();
    } catch (const WeatherFileError& error) {
        throw GribFileError(error.what());
    }
}

class GribBytes {
public:
    GribBytes(const std::string& name, FileOps& ops, WeatherInput* standardInput = nullptr)
        : ops_(ops), name_(name == "-" ? "standard input" : name) {
        if (name == "-") {
            // Standard input cannot be read twice: it is read through the reader that told its form from
            // its first bytes, which that reader still holds, and decompressed as it decompresses.
            if (standardInput == nullptr) {
                ownedInput_ = AsGribError([&] { return std::make_unique<WeatherInput>(name, ops); });
                standardInput = ownedInput_.get();
            }
            input_ = standardInput;
            return;
        }
        fd_ = ops_.Open(name, O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) Fail(std::string("cannot be opened: ") + ErrorText(errno));
        ownsFd_ = true;
        while (rawEnd_ - rawPos_ < 2 && !eof_)
            ReadRaw();
        if (rawEnd_ - rawPos_ >= 2 && raw_[0] == 0x1f && raw_[1] == 0x8b) {
            inflating_ = true;
            // 15 + 32: the largest window, the header read as gzip (or zlib) by its own bytes.
            if (inflateInit2(&z_, 15 + 32) != Z_OK) Fail("cannot be decompressed: zlib could not start");
            zStarted_ = true;
        }
    }
    ~GribBytes() {
        if (zStarted_) inflateEnd(&z_);
        // Reached with the file open only while an error unwinds, which is the one to report.
        if (ownsFd_ && fd_ >= 0) (void)ops_.Close(fd_);
    }
    GribBytes(const GribBytes&) = delete;
    GribBytes& operator=(const GribBytes&) = delete;

    const std::string& Name() const { return name_; }
    std::uint64_t Offset() const { return offset_; }

    // Up to count bytes; fewer only at the end of the file.
    std::size_t Read(unsigned char* into, std::size_t count) {
        std::size_t got = 0;
        while (got < count) {
            const std::size_t n = input_ != nullptr ? FromInput(into + got, count - got)
                                  : inflating_      ? Inflate(into + got, count - got)
                                                    : Copy(into + got, count - got);
            if (n == 0) break;
            got += n;
        }
        offset_ += got;
        return got;
    }

    void Close() {
        if (ownedInput_) AsGribError([&] { ownedInput_->Close(); });
        if (!ownsFd_ || fd_ < 0) return;
        const int fd = fd_;
        fd_ = -1;
        if (ops_.Close(fd) != 0) Fail(std::string("cannot be closed: ") + ErrorText(errno));
    }

    [[noreturn]] void Fail(const std::string& why) const { throw GribFileError(name_ + ": " + why); }

private:
    void ReadRaw() {
        if (rawPos_ == rawEnd_) rawPos_ = rawEnd_ = 0;
        while (true) {
            const ssize_t n = ops_.Read(fd_, raw_.data() + rawEnd_, raw_.size() - rawEnd_);
            if (n > 0) {
                rawEnd_ += static_cast<std::size_t>(n);
                return;
            }
            if (n == 0) {
                eof_ = true;
                return;
            }
            if (errno != EINTR) Fail(std::string("cannot be read: ") + ErrorText(errno));
        }
    }
    std::size_t FromInput(unsigned char* into, std::size_t count) {
        if (pending_.empty() && !AsGribError([&] { return input_->NextBytes(pending_); })) return 0;
        const std::size_t n = std::min(count, pending_.size());
        std::memcpy(into, pending_.data(), n);
        pending_.remove_prefix(n);
        return n;
    }
    std::size_t Copy(unsigned char* into, std::size_t count) {
        if (rawPos_ == rawEnd_ && !eof_) ReadRaw();
        const std::size_t n = std::min(count, rawEnd_ - rawPos_);
        std::memcpy(into, raw_.data() + rawPos_, n);
        rawPos_ += n;
        return n;
    }
    std::size_t Inflate(unsigned char* into, std::size_t count) {
        while (true) {
            if (rawPos_ == rawEnd_ && !eof_) ReadRaw();
            if (rawPos_ == rawEnd_) {
                if (!memberEnded_) Fail("the compressed data ends early");
                return 0;
            }
            // gzip members may follow one another (cat a.gz b.gz); each is inflated in turn.
            if (memberEnded_) {
                if (inflateReset(&z_) != Z_OK) Fail("cannot be decompressed");
                memberEnded_ = false;
            }
            z_.next_in = raw_.data() + rawPos_;
            z_.avail_in = static_cast<uInt>(rawEnd_ - rawPos_);
            z_.next_out = into;
            z_.avail_out = static_cast<uInt>(std::min<std::size_t>(count, 1u << 30));
            const int result = inflate(&z_, Z_NO_FLUSH);
            rawPos_ = rawEnd_ - z_.avail_in;
            if (result == Z_STREAM_END)
                memberEnded_ = true;
            else if (result != Z_OK && result != Z_BUF_ERROR)
                Fail(std::string("cannot be decompressed: ") + (z_.msg != nullptr ? z_.msg : "corrupt data"));
            const std::size_t produced = static_cast<std::size_t>(z_.next_out - into);
            if (produced > 0) return produced;
        }
    }

    FileOps& ops_;
    std::string name_;
    int fd_ = -1;
    bool ownsFd_ = false, eof_ = false;
    std::unique_ptr<WeatherInput> ownedInput_;
    WeatherInput* input_ = nullptr; // standard input's reader
    std::string_view pending_;      // what it gave that is not yet read
    std::array<unsigned char, 1 << 16> raw_{};
    std::size_t rawPos_ = 0, rawEnd_ = 0;
    bool inflating_ = false, zStarted_ = false, memberEnded_ = false;
    z_stream z_{};
    std::uint64_t offset_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// A message's keys

class Message {
public:
    Message(const EcCodes& codes, codes_handle* handle) : codes_(codes), handle_(handle) {}
    ~Message() { codes_.HandleDelete(handle_); }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    std::optional<std::string> String(const char* key) const {
        char text[256];
        std::size_t length = sizeof text;
        if (codes_.GetString(handle_, key, text, &length) != CODES_SUCCESS) return std::nullopt;
        return std::string(text, strnlen(text, std::min(length, sizeof text)));
    }
    std::optional<long> Long(const char* key) const {
        long value = 0;
        if (codes_.GetLong(handle_, key, &value) != CODES_SUCCESS) return std::nullopt;
        return value;
    }
    std::optional<double> Double(const char* key) const {
        double value = 0;
        if (codes_.GetDouble(handle_, key, &value) != CODES_SUCCESS) return std::nullopt;
        return value;
    }
    // The number of values the message declares; it sizes nothing before it is checked.
    std::optional<std::size_t> DeclaredValues() const {
        std::size_t size = 0;
        if (codes_.GetSize(handle_, "values", &size) != CODES_SUCCESS) return std::nullopt;
        return size;
    }
    // The decoded values, in the order the message holds them: as many as the grid has points.
    bool Values(std::vector<double>& values, std::size_t points) const {
        values.resize(points);
        std::size_t size = points;
        return codes_.GetDoubleArray(handle_, "values", values.data(), &size) == CODES_SUCCESS &&
               size == points;
    }

private:
    const EcCodes& codes_;
    codes_handle* handle_;
};

// ---------------------------------------------------------------------------------------------------
// Times

// A date key (YYYYMMDD) and a time key (HHMM) as a time; none for one that is no time.
std::optional<UtcTime> TimeOfKeys(std::optional<long> date, std::optional<long> time) {
    if (!date || !time || *date < 0 || *time < 0) return std::nullopt;
    const UtcTime value{static_cast<int>(*date / 10000), static_cast<int>(*date / 100 % 100),
                        static_cast<int>(*date % 100), static_cast<int>(*time / 100),
                        static_cast<int>(*time % 100)};
    const std::chrono::year_month_day day{std::chrono::year(value.Year),
                                          std::chrono::month(static_cast<unsigned>(value.Month)),
                                          std::chrono::day(static_cast<unsigned>(value.Day))};
    if (!day.ok() || value.Hour > 23 || value.Minute > 59) return std::nullopt;
    return value;
}

// The model that made a message, as pilots know it: the weather service's global model by its name, any
// other by its centre's abbreviation.
std::string ModelName(const Message& message) {
    const std::string centre = message.String("centre").value_or("unknown centre");
    const long process = message.Long("generatingProcessIdentifier").value_or(-1);
    if (centre == "kwbc" && (process == 81 || process == 96)) return "GFS";
    std::string upper = centre;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; });
    return upper;
}

std::string RunText(const Message& message, const UtcTime& valid) {
    const std::optional<UtcTime> reference = TimeOfKeys(message.Long("dataDate"), message.Long("dataTime"));
    if (!reference) return ModelName(message) + " valid " + ValidTimeText(valid);
    const std::int64_t step = UtcMinutes(valid) - UtcMinutes(*reference);
    const std::string hour =
        TwoDigits(reference->Hour) + (reference->Minute != 0 ? TwoDigits(reference->Minute) : "") + "Z";
    const std::string stepText =
        step % 60 == 0 ? std::to_string(step / 60) + " h" : std::to_string(step) + " min";
    return ModelName(message) + " " + ValidTimeText(*reference).substr(0, 10) + " " + hour + " " +
           (step >= 0 ? "+" : "") + stepText;
}

// ---------------------------------------------------------------------------------------------------
// Grids

long double Mod360(long double degrees) {
    long double value = std::fmod(degrees, 360.0L);
    if (value < 0) value += 360;
    return value;
}

// Where a grid's points lie and where each one's value stands among the values.
struct Grid {
    long Ni = 0, Nj = 0;
    // Columns from west to east: the first one's longitude and the spacing.
    long double WestDeg = 0, SpacingDeg = 0;
    bool WrapsInLongitude = false;         // global: the last column is followed by the first
    bool ColumnsReversed = false;          // scan order runs east to west
    std::vector<long double> RowLatitudes; // rising
    bool RowsReversed = false;             // scan order runs north to south
    bool HeldAtPoles = false;              // global: beyond the outermost rows their values hold
    bool ColumnsConsecutive = false;       // j points are consecutive
    bool AlternateRows = false;            // every other row (or column) runs the other way

    bool operator==(const Grid&) const = default;

    std::size_t Index(long column, long row) const {
        long i = ColumnsReversed ? Ni - 1 - column : column;
        long j = RowsReversed ? Nj - 1 - row : row;
        if (!ColumnsConsecutive) {
            if (AlternateRows && j % 2 == 1) i = Ni - 1 - i;
            return static_cast<std::size_t>(j) * static_cast<std::size_t>(Ni) + static_cast<std::size_t>(i);
        }
        if (AlternateRows && i % 2 == 1) j = Nj - 1 - j;
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(Nj) + static_cast<std::size_t>(j);
    }
};

// The largest grid read: the model's global grid of 0.25 degrees has about one million points, the finest
// global grids in use under seven million. A message's values are held as doubles, 8 bytes each.
constexpr long MaxGridPoints = 16L << 20;

std::string MessageLabel(std::size_t number, const std::string& shortName, long level) {
    return "message " + std::to_string(number) + " (" + shortName + " at " + std::to_string(level) + " hPa)";
}

Grid GridOf(const EcCodes& codes, const Message& message, const GribBytes& bytes, const std::string& label) {
    const std::string type = message.String("gridType").value_or("unknown");
    if (type != "regular_ll" && type != "regular_gg")
        bytes.Fail(label + " is on a grid of type " + type +
                   "; only regular_ll and regular_gg grids are read");
    const auto need = [&](auto value, const char* key) {
        if (!value) bytes.Fail(label + " lacks the key " + key);
        return *value;
    };
    Grid grid;
    grid.Ni = need(message.Long("Ni"), "Ni");
    grid.Nj = need(message.Long("Nj"), "Nj");
    if (grid.Ni < 2 || grid.Nj < 2)
        bytes.Fail(label + " has a grid of " + std::to_string(grid.Ni) + " x " + std::to_string(grid.Nj) +
                   " points; at least 2 x 2 are needed");
    if (grid.Ni > MaxGridPoints / grid.Nj)
        bytes.Fail(label + " has a grid of " + std::to_string(grid.Ni) + " x " + std::to_string(grid.Nj) +
                   " points; at most " + std::to_string(MaxGridPoints) + " are read");
    const long double lat1 =
        need(message.Double("latitudeOfFirstGridPointInDegrees"), "latitudeOfFirstGridPoint");
    const long double lat2 =
        need(message.Double("latitudeOfLastGridPointInDegrees"), "latitudeOfLastGridPoint");
    const long double lon1 =
        need(message.Double("longitudeOfFirstGridPointInDegrees"), "longitudeOfFirstGridPoint");
    const long double lon2 =
        need(message.Double("longitudeOfLastGridPointInDegrees"), "longitudeOfLastGridPoint");
    grid.ColumnsReversed = need(message.Long("iScansNegatively"), "iScansNegatively") != 0;
    grid.ColumnsConsecutive = need(message.Long("jPointsAreConsecutive"), "jPointsAreConsecutive") != 0;
    grid.AlternateRows = message.Long("alternativeRowScanning").value_or(0) != 0;

    // The longitudes run from the first point in the scanning direction to the last.
    const long double span = grid.ColumnsReversed ? Mod360(lon1 - lon2) : Mod360(lon2 - lon1);
    grid.SpacingDeg = span / static_cast<long double>(grid.Ni - 1);
    if (!(grid.SpacingDeg > 0)) bytes.Fail(label + " has columns of no width");
    grid.WestDeg = Mod360(grid.ColumnsReversed ? lon2 : lon1);
    // GRIB2 keeps positions to the microdegree.
    grid.WrapsInLongitude = static_cast<long double>(grid.Ni) * grid.SpacingDeg >= 360 - 2e-6L * grid.Ni;

    const long double south = std::min(lat1, lat2), north = std::max(lat1, lat2);
    grid.RowsReversed = lat1 > lat2;
    if (type == "regular_ll") {
        for (long row = 0; row < grid.Nj; ++row)
            grid.RowLatitudes.push_back(south + (north - south) * row / (grid.Nj - 1));
    } else {
        const long n = need(message.Long("N"), "N");
        if (n < 1 || n > 50000) bytes.Fail(label + " has a Gaussian grid of number " + std::to_string(n));
        std::vector<double> all(static_cast<std::size_t>(2 * n));
        if (codes.GaussianLatitudes(n, all.data()) != CODES_SUCCESS)
            bytes.Fail(label + ": ecCodes gives no Gaussian latitudes for number " + std::to_string(n));
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (*it >= south - 1e-5 && *it <= north + 1e-5) grid.RowLatitudes.push_back(*it);
        if (grid.RowLatitudes.size() != static_cast<std::size_t>(grid.Nj))
            bytes.Fail(label + " has " + std::to_string(grid.Nj) + " rows, but its Gaussian grid has " +
                       std::to_string(grid.RowLatitudes.size()) + " between its first and last latitude");
    }
    if (!(north > south)) bytes.Fail(label + " has rows of no height");
    // A global grid whose outermost rows stop short of the poles by less than a row holds their values
    // up to the poles.
    const long double rowSpacing = std::max(grid.RowLatitudes[1] - grid.RowLatitudes[0],
                                            grid.RowLatitudes[static_cast<std::size_t>(grid.Nj - 1)] -
                                                grid.RowLatitudes[static_cast<std::size_t>(grid.Nj - 2)]);
    grid.HeldAtPoles =
        grid.WrapsInLongitude && 90 - north <= rowSpacing * 1.001L && south + 90 <= rowSpacing * 1.001L;
    return grid;
}

// The four points around a position and their weights.
struct Corners {
    std::array<std::size_t, 4> Index{};
    std::array<long double, 4> Weight{};
};

std::optional<Corners> CornersAt(const Grid& grid, const GridPosition& position) {
    // Columns: the west one and the share of the way to the east one.
    const long double x = Mod360(position.LongitudeDeg - grid.WestDeg) / grid.SpacingDeg;
    long west = 0, east = 0;
    long double fx = 0;
    const long last = grid.Ni - 1;
    if (x <= static_cast<long double>(last) + 1e-9L) {
        west = std::min(static_cast<long>(std::floor(x)), last);
        fx = std::max(0.0L, x - west);
        east = west < last ? west + 1 : west;
        if (west == last) fx = 0;
    } else if (grid.WrapsInLongitude) {
        west = last;
        east = 0;
        fx = x - last;
    } else if (x >= 360 / grid.SpacingDeg - 1e-9L) {
        // Just west of the first column, by rounding of a position on it.
        west = east = 0;
    } else {
        return std::nullopt;
    }

    const std::vector<long double>& rows = grid.RowLatitudes;
    const long double lat = position.LatitudeDeg;
    long south = 0, north = 0;
    long double fy = 0;
    if (lat < rows.front() || lat > rows.back()) {
        if (!grid.HeldAtPoles || lat < -90 || lat > 90) return std::nullopt;
        south = north = lat < rows.front() ? 0 : grid.Nj - 1;
    } else {
        // The first row north of the position; on the northernmost row, that row alone.
        north = static_cast<long>(std::upper_bound(rows.begin(), rows.end(), lat) - rows.begin());
        if (north == grid.Nj) {
            south = north = grid.Nj - 1;
        } else {
            south = north - 1;
            fy = (lat - rows[static_cast<std::size_t>(south)]) /
                 (rows[static_cast<std::size_t>(north)] - rows[static_cast<std::size_t>(south)]);
        }
    }
    Corners corners;
    corners.Index = {grid.Index(west, south), grid.Index(east, south), grid.Index(west, north),
                     grid.Index(east, north)};
    corners.Weight = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    return corners;
}

// ---------------------------------------------------------------------------------------------------
// The fields read

enum Variable { U, V, Gh, VariableCount };
constexpr const char* VariableNames[VariableCount] = {"u", "v", "gh"};

// u, v and gh are told by their parameter's numbers in the WMO's table, which is what their shortNames
// stand for (discipline 0, category 2 number 2 and 3, category 3 number 5), and only at a point in time
// (product template 0, or 1 for an ensemble member; the others are statistics over a time). ecCodes is
// not asked for the shortName itself: its first answer costs it the parsing of its whole table of
// parameters, about a fifth of the work of decoding a subset's 60 fields.
std::optional<Variable> WindVariable(long discipline, long productTemplate, long category, long number) {
    if (discipline != 0 || (productTemplate != 0 && productTemplate != 1)) return std::nullopt;
    if (category == 2 && number == 2) return U;
    if (category == 2 && number == 3) return V;
    if (category == 3 && number == 5) return Gh;
    return std::nullopt;
}

// The parameter a message's product section names, read from its bytes for one use alone: to pass over,
// without ecCodes opening it, a message that cannot be u, v or gh. Opening a message costs ecCodes about
// five times the reading of its bytes, and a full file has some 640 messages that are none of them. None
// when the sections do not lead to one: ecCodes then opens the message and judges it.
struct ProductParameter {
    long Discipline = 0, Template = 0, Category = 0, Number = 0;
};

std::optional<ProductParameter> ProductParameterOf(const std::vector<unsigned char>& message) {
    // After the 16 bytes of section 0 (octet 7: the discipline), each section begins with its length in
    // 4 octets and its number; the product section (4) has its template at octets 8 and 9 and the
    // parameter's category and number at 10 and 11. The message ends with 7777.
    const auto number = [&](std::size_t at, std::size_t octets) {
        long value = 0;
        for (std::size_t k = 0; k < octets; ++k)
            value = value << 8 | message[at + k];
        return value;
    };
    if (message.size() < 20) return std::nullopt;
    const std::size_t end = message.size() - 4;
    for (std::size_t at = 16; at + 5 <= end;) {
        const auto length = static_cast<std::size_t>(number(at, 4));
        if (length < 5 || length > end - at) return std::nullopt;
        if (message[at + 4] == 4)
            return length < 11 ? std::nullopt
                               : std::optional(ProductParameter{message[6], number(at + 7, 2),
                                                                message[at + 9], message[at + 10]});
        at += length;
    }
    return std::nullopt;
}

// A field taken at the positions: the value at each, none outside its grid.
using Samples = std::vector<std::optional<long double>>;

struct TimeFields {
    std::string Run;
    std::map<long, std::array<std::optional<Samples>, VariableCount>> Levels;
};

class Reader {
public:
    Reader(const std::vector<GridPosition>& positions, const GridTimeRule& rule)
        : positions_(positions), choice_(rule, "the grid files", true) {}

    void ReadFile(const std::string& name, FileOps& ops, WeatherInput* standardInput) {
        GribBytes bytes(name, ops, standardInput);
        const EcCodes& codes = LoadEcCodes(bytes.Name());
        std::size_t number = 0;
        while (true) {
            std::array<unsigned char, 16> head{};
            const std::uint64_t start = bytes.Offset();
            const std::size_t got = bytes.Read(head.data(), head.size());
            if (got == 0) break;
            ++number;
            const std::string where =
                "message " + std::to_string(number) + " at byte " + std::to_string(start);
            if (got < head.size() || std::memcmp(head.data(), "GRIB", 4) != 0)
                bytes.Fail(got < 4 || std::memcmp(head.data(), "GRIB", 4) == 0
                               ? "the file ends within " + where
                               : "no GRIB message begins at byte " + std::to_string(start));
            if (head[7] != 2)
                bytes.Fail(where + " is GRIB edition " + std::to_string(head[7]) +
                           "; only edition 2 is read");
            std::uint64_t length = 0;
            for (std::size_t k = 8; k < 16; ++k)
                length = length << 8 | head[k];
            if (length < 16 + 4 || length > MaxMessageBytes)
                bytes.Fail(where + " gives a length of " + std::to_string(length) + " bytes");
            message_.resize(static_cast<std::size_t>(length));
            std::memcpy(message_.data(), head.data(), head.size());
            if (bytes.Read(message_.data() + head.size(), message_.size() - head.size()) !=
                message_.size() - head.size())
                bytes.Fail("the file ends within " + where + " of " + std::to_string(length) + " bytes");
            if (std::memcmp(message_.data() + message_.size() - 4, "7777", 4) != 0)
                bytes.Fail(where + " does not end with 7777");
            TakeMessage(codes, bytes, number, where);
        }
        bytes.Close();
    }

    GridReading Result() {
        if (choice_.Empty())
            throw GridTimeError(
                "the grid files hold no wind on pressure levels (u, v and gh on isobaricInhPa)");
        const UtcTime chosen = choice_.Taken();
        const TimeFields& fields = fields_.at(UtcMinutes(chosen));
        GridReading reading;
        reading.Valid = chosen;
        reading.Run = fields.Run;
        reading.MessagesRead = messagesRead_;
        reading.MessagesOpened = messagesOpened_;
        reading.MessagesDecoded = messagesDecoded_;
        std::vector<std::pair<long, const std::array<std::optional<Samples>, VariableCount>*>> used;
        for (auto it = fields.Levels.rbegin(); it != fields.Levels.rend(); ++it) {
            std::string lacking;
            for (std::size_t variable = 0; variable < VariableCount; ++variable)
                if (!it->second[variable])
                    lacking += std::string(lacking.empty() ? "" : " and ") + VariableNames[variable];
            if (lacking.empty())
                used.emplace_back(it->first, &it->second);
            else
                reading.Notes.push_back(std::to_string(it->first) + " hPa: no " + lacking + " at " +
                                        ValidTimeText(chosen) + "; the level is not used");
        }
        if (used.empty())
            throw GridTimeError("no pressure level of the grid files has all of u, v and gh at " +
                                ValidTimeText(chosen));
        for (std::size_t p = 0; p < positions_.size(); ++p) {
            std::vector<GridLevel> column;
            bool inside = true;
            for (const auto& [level, samples] : used) {
                const auto& u = (*(*samples)[U])[p];
                const auto& v = (*(*samples)[V])[p];
                const auto& gh = (*(*samples)[Gh])[p];
                if (!u || !v || !gh) {
                    inside = false;
                    break;
                }
                column.push_back({level, *gh, *u, *v});
            }
            std::stable_sort(column.begin(), column.end(),
                             [](const GridLevel& a, const GridLevel& b) { return a.HeightM < b.HeightM; });
            reading.Columns.push_back(inside ? GridColumn(std::move(column)) : GridColumn());
        }
        return reading;
    }

private:
    static constexpr std::uint64_t MaxMessageBytes = std::uint64_t(1) << 31;

    void TakeMessage(const EcCodes& codes, const GribBytes& bytes, std::size_t number,
                     const std::string& where) {
        ++messagesRead_;
        if (const std::optional<ProductParameter> named = ProductParameterOf(message_);
            named && !WindVariable(named->Discipline, named->Template, named->Category, named->Number))
            return;
        ++messagesOpened_;
        EcCodesLog().clear();
        codes_handle* handle = codes.HandleNewFromMessage(nullptr, message_.data(), message_.size());
        if (handle == nullptr)
            bytes.Fail(where + " is refused by ecCodes" + (EcCodesLog().empty() ? "" : ": " + EcCodesLog()));
        const Message message(codes, handle);
        const std::optional<Variable> chosen = WindVariable(
            message.Long("discipline").value_or(-1),
            message.Long("productDefinitionTemplateNumber").value_or(-1),
            message.Long("parameterCategory").value_or(-1), message.Long("parameterNumber").value_or(-1));
        if (!chosen || message.String("typeOfLevel") != "isobaricInhPa") return;
        const std::string shortName = VariableNames[*chosen];
        const long level = message.Long("level").value_or(-1);
        const std::string label = MessageLabel(number, shortName, level);
        // ecCodes works out the validity time of a forecast time in a unit its code table does not define
        // by a search that takes minutes or more: such a message is refused before it is asked.
        const long unit = message.Long("indicatorOfUnitOfTimeRange").value_or(0);
        if (!((unit >= 0 && unit <= 7) || (unit >= 10 && unit <= 13)))
            bytes.Fail(label + " gives its forecast time in unit " + std::to_string(unit) +
                       ", which is no unit of time");
        const std::optional<UtcTime> valid =
            TimeOfKeys(message.Long("validityDate"), message.Long("validityTime"));
        if (!valid) bytes.Fail(label + " has no validity time");
        const std::int64_t minutes = UtcMinutes(*valid);
        // The fields of a time passed over are let go.
        const bool wanted = choice_.Offer(*valid);
        std::erase_if(fields_, [&](const auto& entry) {
            return !choice_.Current() || entry.first != UtcMinutes(*choice_.Current());
        });
        if (!wanted) return;
        // The grid is checked before anything is decoded.
        const Grid grid = GridOf(codes, message, bytes, label);
        // The messages of a file share their grid, mostly: the points around each position are found once.
        if (!cornersGrid_ || !(*cornersGrid_ == grid)) {
            corners_.clear();
            for (const GridPosition& position : positions_)
                corners_.push_back(CornersAt(grid, position));
            cornersGrid_ = grid;
        }
        // A message declares how many values it holds apart from its grid: a count that is not the grid's
        // is refused before anything is sized by it.
        const std::size_t points = static_cast<std::size_t>(grid.Ni) * static_cast<std::size_t>(grid.Nj);
        const std::optional<std::size_t> declared = message.DeclaredValues();
        if (!declared) bytes.Fail(label + ": ecCodes cannot decode its values");
        if (*declared != points)
            bytes.Fail(label + " has " + std::to_string(*declared) + " values for a grid of " +
                       std::to_string(grid.Ni) + " x " + std::to_string(grid.Nj));
        if (!message.Values(values_, points)) bytes.Fail(label + ": ecCodes cannot decode its values");
        ++messagesDecoded_;
        const bool bitmap = message.Long("bitmapPresent").value_or(0) != 0;
        const double missing = message.Double("missingValue").value_or(9999);
        Samples samples;
        samples.reserve(positions_.size());
        for (const std::optional<Corners>& corners : corners_) {
            std::optional<long double> value;
            if (corners) {
                long double sum = 0;
                bool known = true;
                for (std::size_t k = 0; k < 4; ++k) {
                    const double corner = values_[corners->Index[k]];
                    if (corners->Weight[k] != 0 && bitmap && corner == missing) known = false;
                    sum += corners->Weight[k] * corner;
                }
                if (known) value = sum;
            }
            samples.push_back(value);
        }
        TimeFields& fields = fields_[minutes];
        if (fields.Run.empty()) fields.Run = RunText(message, *valid);
        fields.Levels[level][static_cast<std::size_t>(*chosen)] = std::move(samples);
    }

    const std::vector<GridPosition>& positions_;
    ValidTimeChoice choice_;
    std::vector<unsigned char> message_;          // the message being read; its capacity is kept for the next
    std::vector<double> values_;                  // the values of the message being decoded
    std::optional<Grid> cornersGrid_;             // the grid that corners_ were found on
    std::vector<std::optional<Corners>> corners_; // beside positions_
    std::map<std::int64_t, TimeFields> fields_;
    std::size_t messagesRead_ = 0, messagesOpened_ = 0, messagesDecoded_ = 0;
};
} // namespace

bool IsGribFile(const std::string& name, FileOps& ops) {
    if (name == "-") return false;
    GribBytes bytes(name, ops);
    std::array<unsigned char, 4> head{};
    const bool grib =
        bytes.Read(head.data(), head.size()) == head.size() && std::memcmp(head.data(), "GRIB", 4) == 0;
    bytes.Close();
    return grib;
}

bool BeginsAsGrib(std::string_view firstBytes) {
    return firstBytes.starts_with("GRIB");
}

GridReading ReadGribFiles(const std::vector<std::string>& names, const std::vector<GridPosition>& positions,
                          const GridTimeRule& rule, FileOps& ops, WeatherInput* standardInput) {
    Reader reader(positions, rule);
    for (const std::string& name : names)
        reader.ReadFile(name, ops, standardInput);
    return reader.Result();
}

LevelWind GridWindAtLevel(const std::vector<GridLevel>& column, long long bottomFt, long long topFt) {
    if (column.empty()) throw std::invalid_argument("a grid column without levels");
    constexpr long double KnotsPerMs = 3600.0L / 1852.0L, FeetPerMetre = 1 / 0.3048L;
    constexpr long double DegreesPerRadian = 180.0L / 3.14159265358979323846264338327950288L;
    const auto altitudeOf = [&](const GridLevel& level) { return level.HeightM * FeetPerMetre; };
    // Only the two levels around the middle (or the one beyond which it lies) take part: the others' winds
    // would be worked out for nothing, and at every level of every position they cost as much as the
    // reading.
    const long double middle = topFt <= bottomFt ? static_cast<long double>(bottomFt)
                                                 : (static_cast<long double>(bottomFt) + topFt) / 2;
    const auto above =
        std::lower_bound(column.begin(), column.end(), middle,
                         [&](const GridLevel& level, long double ft) { return altitudeOf(level) < ft; });
    const auto first = above == column.begin() ? above : above - 1;
    const auto last = above == column.end() ? above : above + 1;
    WindProfile profile;
    for (auto level = first; level != last; ++level) {
        const long double speed = std::hypot(level->EastMs, level->NorthMs) * KnotsPerMs;
        // The direction the wind blows from.
        long double direction = std::atan2(-level->EastMs, -level->NorthMs) * DegreesPerRadian;
        if (direction < 0) direction += 360;
        profile.push_back({altitudeOf(*level), direction, speed});
    }
    return WindAtLevel(profile, bottomFt, topFt);
}
