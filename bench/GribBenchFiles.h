#pragma once
// Grid files for the benchmarks, made with ecCodes as a forecast model's files are: smooth fields on a
// regular latitude-longitude grid scanned from the north-west, packed with complex packing and spatial
// differencing at 16 bits, one message a field; and positions spread over the grid.

#include "weather/GribGrid.h"

#include <eccodes.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// The 20 pressure levels of the model centre's filter service's usual subset, 1000 to 150 hPa.
inline constexpr long BenchLevels[20] = {1000, 975, 950, 925, 900, 850, 800, 750, 700, 650,
                                         600,  550, 500, 450, 400, 350, 300, 250, 200, 150};

struct BenchGrid {
    double South = 10, North = 75, West = 220, East = 310, Step = 0.25; // North America, 140..50 W
    long Ni() const { return std::lround((East - West) / Step) + 1; }
    long Nj() const { return std::lround((North - South) / Step) + 1; }
};

inline void BenchCheck(int result, const char* what) {
    if (result != CODES_SUCCESS)
        throw std::runtime_error(std::string(what) + ": " + codes_get_error_message(result));
}

// One field: u, v and gh as a jet stream rising with height and heights falling to the north; any other
// shortName (t, r) as a smooth field of its own.
inline std::string BenchGribMessage(const char* name, long level, const BenchGrid& grid, long bits = 16) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "GRIB2");
    if (h == nullptr) throw std::runtime_error("no GRIB2 sample");
    const auto setString = [&](const char* key, const char* value) {
        std::size_t length = std::strlen(value);
        BenchCheck(codes_set_string(h, key, value, &length), key);
    };
    setString("centre", "kwbc");
    BenchCheck(codes_set_long(h, "generatingProcessIdentifier", 96), "process");
    BenchCheck(codes_set_long(h, "dataDate", 20261224), "dataDate");
    BenchCheck(codes_set_long(h, "dataTime", 1200), "dataTime");
    BenchCheck(codes_set_long(h, "forecastTime", 6), "forecastTime");
    setString("typeOfLevel", "isobaricInhPa");
    BenchCheck(codes_set_long(h, "level", level), "level");
    setString("shortName", name);
    const long ni = grid.Ni(), nj = grid.Nj();
    BenchCheck(codes_set_long(h, "Ni", ni), "Ni");
    BenchCheck(codes_set_long(h, "Nj", nj), "Nj");
    BenchCheck(codes_set_double(h, "latitudeOfFirstGridPointInDegrees", grid.North), "lat1");
    BenchCheck(codes_set_double(h, "latitudeOfLastGridPointInDegrees", grid.South), "lat2");
    BenchCheck(codes_set_double(h, "longitudeOfFirstGridPointInDegrees", grid.West), "lon1");
    BenchCheck(codes_set_double(h, "longitudeOfLastGridPointInDegrees", grid.East), "lon2");
    BenchCheck(codes_set_double(h, "iDirectionIncrementInDegrees", grid.Step), "di");
    BenchCheck(codes_set_double(h, "jDirectionIncrementInDegrees", grid.Step), "dj");
    BenchCheck(codes_set_long(h, "jScansPositively", 0), "scan");
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(ni * nj));
    const double height = std::log(1000.0 / level);
    for (long j = 0; j < nj; ++j)
        for (long i = 0; i < ni; ++i) {
            const double lat = grid.North - j * grid.Step, lon = grid.West + i * grid.Step;
            const double jet = 40 * height * std::exp(-std::pow((lat - 45 - 5 * std::sin(lon / 15)) / 8, 2));
            const std::string field = name;
            double value = 250 - 40 * height + 10 * std::cos(lat / 20) * std::sin(lon / 17);
            if (field == "u") value = jet + 3 * std::cos(lon / 7);
            if (field == "v") value = 5 * std::sin(lon / 9 + lat / 11);
            if (field == "gh") value = 8000 * height - 20 * (lat - 40) + 30 * std::sin(lon / 13);
            values.push_back(value);
        }
    BenchCheck(codes_set_long(h, "bitsPerValue", bits), "bits");
    BenchCheck(codes_set_double_array(h, "values", values.data(), values.size()), "values");
    // Packed as the model's files are, once the values are there to pack.
    setString("packingType", "grid_complex_spatial_differencing");
    const void* bytes = nullptr;
    std::size_t length = 0;
    BenchCheck(codes_get_message(h, &bytes, &length), "message");
    std::string message(static_cast<const char*>(bytes), length);
    codes_handle_delete(h);
    return message;
}

// The file of u, v and gh at the 20 levels, and after each level's three the fields of `others` at that
// level (messages the reader passes over).
inline void WriteBenchGribFile(const std::string& path, const BenchGrid& grid,
                               const std::vector<const char*>& others = {}) {
    std::ofstream out(path, std::ios::binary);
    for (long level : BenchLevels) {
        for (const char* name : {"u", "v", "gh"})
            out << BenchGribMessage(name, level, grid);
        for (const char* name : others)
            out << BenchGribMessage(name, level, grid);
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// 765 positions (the 510 airports and 255 route middles of the largest assignment file) spread over the
// grid, a degree inside its edges, the same every run; longitudes west of 0 as negative.
inline std::vector<GridPosition> BenchGridPositions(const BenchGrid& grid) {
    std::vector<GridPosition> positions;
    unsigned long seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005UL + 1442695040888963407UL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    for (int p = 0; p < 765; ++p) {
        const double lat = grid.South + 1 + next() * (grid.North - grid.South - 2);
        double lon = grid.West + 1 + next() * (grid.East - grid.West - 2);
        if (lon > 180) lon -= 360;
        positions.push_back({lat, lon});
    }
    return positions;
}

// A message the reader passes over: `base` (a packed field) with its parameter and level changed, so that
// the hundreds of such messages of a full file are made without packing each anew.
inline std::string BenchOtherMessage(const std::string& base, long category, long number,
                                     const char* typeOfLevel, long level) {
    codes_handle* h = codes_handle_new_from_message_copy(nullptr, base.data(), base.size());
    if (h == nullptr) throw std::runtime_error("cannot copy a message");
    BenchCheck(codes_set_long(h, "parameterCategory", category), "category");
    BenchCheck(codes_set_long(h, "parameterNumber", number), "number");
    std::size_t length = std::strlen(typeOfLevel);
    BenchCheck(codes_set_string(h, "typeOfLevel", typeOfLevel, &length), "typeOfLevel");
    BenchCheck(codes_set_long(h, "level", level), "level");
    const void* bytes = nullptr;
    BenchCheck(codes_get_message(h, &bytes, &length), "message");
    std::string message(static_cast<const char*>(bytes), length);
    codes_handle_delete(h);
    return message;
}

// A full file as the model's are laid out, level by level: the 60 messages the reader takes (`needed`, u,
// v and gh at each of the 20 levels in turn) and after each level's three `others` messages passed over:
// the wind at a height above ground (u and v: the same parameters on another type of level), then fields
// of temperature, moisture and momentum (discipline 0, categories 0, 1 and 2, none of them u, v or gh).
inline void WriteBenchFullGribFile(const std::string& path, const std::vector<std::string>& needed,
                                   const std::string& base, int others) {
    if (needed.size() != 3 * std::size(BenchLevels)) throw std::runtime_error("not the 60 messages");
    std::ofstream out(path, std::ios::binary);
    for (std::size_t k = 0; k < std::size(BenchLevels); ++k) {
        for (std::size_t n = 0; n < 3; ++n)
            out << needed[3 * k + n];
        for (int j = 0; j < others; ++j) {
            if (j < 2) {
                out << BenchOtherMessage(base, 2, 2 + j, "heightAboveGround", 10 * static_cast<long>(k + 1));
                continue;
            }
            const long category = (j - 2) / 10 % 3, number = (j - 2) % 10 + (category == 2 ? 8 : 0);
            out << BenchOtherMessage(base, category, number, "isobaricInhPa", BenchLevels[k]);
        }
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}
