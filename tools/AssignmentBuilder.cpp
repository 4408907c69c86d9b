/*
 * Turns a FileSpec into the bytes of an assignment file, and moves byte vectors to and from disk.
 * BuildAssignmentFile lays out the directory, then places the records behind it one by one and
 * enters their offsets. The helpers share one Writer, which writes at absolute positions and fills
 * skipped bytes as the vector grows. RecordSize repeats the layout arithmetic of PlaceRecord, and
 * the place of the next record rests on it, so the two must change together.
 */
#include "AssignmentBuilder.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {
class Writer {
public:
    Writer(std::vector<std::uint8_t>& bytes, std::uint8_t seed) : bytes_(bytes), seed_(seed) {}

    // Filler for a byte nobody interprets: non-zero and varying from byte to byte.
    std::uint8_t Filler(std::size_t position) const {
        // The remainder is 0 to 250, so the result is 1 to 251. With seed 1, position 0 gives 18
        // and position 1 gives 149.
        return static_cast<std::uint8_t>(1 + (position * 131 + seed_ * 17u + position / 251) % 251);
    }
    void Grow(std::size_t size) {
        // Growing only appends; a size already reached changes nothing, so bytes written earlier
        // are never overwritten with filler.
        while (bytes_.size() < size)
            bytes_.push_back(Filler(bytes_.size()));
    }
    void Byte(std::size_t position, std::uint8_t value) {
        Grow(position + 1);
        bytes_[position] = value;
    }
    void Word(std::size_t position, std::uint16_t value) {
        Byte(position, static_cast<std::uint8_t>(value & 0xFF));
        Byte(position + 1, static_cast<std::uint8_t>(value >> 8));
    }
    void Coordinate(std::size_t position, std::int16_t value) {
        // The bias is subtracted modulo 65536: 0 is stored as 0xC000, 100 as 0xC064 and -1 as
        // 0xBFFF.
        Word(position, static_cast<std::uint16_t>(static_cast<std::uint16_t>(value) - 0x4000));
    }
    // `width` bytes of text; a shorter text is padded with `pad` (NUL ends an AltitudeText, then filler).
    void Text(std::size_t position, const std::string& text, std::size_t width, int pad) {
        // Text beyond `width` is cut. With `pad` -1 and width 3, "80" is ended by a NUL, while
        // "120" fills the width and gets none.
        for (std::size_t i = 0; i < width; ++i) {
            if (i < text.size())
                Byte(position + i, static_cast<std::uint8_t>(text[i]));
            else if (pad >= 0)
                Byte(position + i, static_cast<std::uint8_t>(pad));
            else if (i == text.size())
                Byte(position + i, 0);
            else
                Grow(position + i + 1);
        }
    }

private:
    std::vector<std::uint8_t>& bytes_;
    std::uint8_t seed_;
};

std::size_t OpaqueSize(const RecordSpec& record) {
    // The length counts its own two-byte word, so 12 means the word and 10 bytes of filler, and 0
    // still takes 2 bytes.
    if (record.OpaqueLength == 0) return 2;
    if (record.OpaqueLength < 2)
        throw std::invalid_argument("the builder places OpaqueBlocks of length 0 or at least 2");
    return static_cast<std::size_t>(record.OpaqueLength);
}

// A block takes 48 bytes: 4 at the front, two cloud slots of 6 and four wind slots of 8. Byte b +
// 2 and the last byte of each slot keep their filler.
void PlaceEnvironmentBlock(Writer& out, std::size_t b, const EnvironmentBlockSpec& block) {
    out.Word(b, block.Altimeter);
    out.Byte(b + 3, block.Temperature);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t c = b + 4 + 6 * i;
        out.Word(c, block.Clouds[i].Top);
        out.Word(c + 2, block.Clouds[i].Bottom);
        out.Byte(c + 4, block.Clouds[i].Density);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t w = b + 16 + 8 * i;
        out.Word(w, block.Winds[i].Top);
        out.Word(w + 2, block.Winds[i].Bottom);
        out.Word(w + 4, block.Winds[i].Direction);
        out.Byte(w + 6, block.Winds[i].Speed);
    }
}

// The record's parts vary in length, so each start is derived from the one before: `t` for the
// OpaqueBlock, `d` for the departure, `a` for the destination, `e` for the environment. The first
// 21 bytes stay filler.
void PlaceRecord(Writer& out, std::size_t s, const RecordSpec& record) {
    const std::size_t n = record.Waypoints.size();
    out.Word(s + 21, record.RouteDistance.value_or(RouteLengthOf(record)));
    out.Word(s + 23, record.FlightLevel);
    out.Word(s + 25, static_cast<std::uint16_t>(n));
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t w = s + 27 + 16 * k;
        out.Coordinate(w + 8, record.Waypoints[k].X);
        out.Coordinate(w + 10, record.Waypoints[k].Y);
        out.Byte(w + 14, record.Waypoints[k].Altitude);
        out.Grow(w + 16);
    }
    const std::size_t t = s + 27 + 16 * n;
    out.Word(t, static_cast<std::uint16_t>(record.OpaqueLength));
    const std::size_t d = t + OpaqueSize(record);
    out.Grow(d);

    out.Text(d, record.DepartureId, 5, 0);
    out.Coordinate(d + 7, record.DepartureX);
    out.Coordinate(d + 9, record.DepartureY);
    out.Byte(d + 11, static_cast<std::uint8_t>(record.DepartureRunways.size()));
    out.Byte(d + 13, record.SelectedRunway);
    for (std::size_t k = 0; k < record.DepartureRunways.size(); ++k)
        out.Text(d + 15 + 13 * k, record.DepartureRunways[k], 3, 0);
    const std::size_t a = d + 15 + 13 * record.DepartureRunways.size();
    out.Grow(a);

    out.Text(a, record.DestinationId, 5, 0);
    out.Coordinate(a + 7, record.DestinationX);
    out.Coordinate(a + 9, record.DestinationY);
    out.Byte(a + 11, static_cast<std::uint8_t>(record.ArrivalRunways.size()));
    for (std::size_t k = 0; k < record.ArrivalRunways.size(); ++k)
        out.Text(a + 13 + 15 * k, record.ArrivalRunways[k], 3, 0);
    // The arrival table starts at a + 13 with 15 bytes per runway, so 8 bytes of filler follow it.
    const std::size_t e = a + 21 + 15 * record.ArrivalRunways.size();
    out.Grow(e);

    out.Byte(e, record.EnvTime[0]);
    out.Byte(e + 1, record.EnvTime[1]);
    out.Byte(e + 2, record.EnvDate[0]);
    out.Byte(e + 3, record.EnvDate[1]);
    for (std::size_t i = 0; i < 3; ++i)
        PlaceEnvironmentBlock(out, e + 4 + 48 * i, record.Blocks[i]);
    out.Word(e + 158, static_cast<std::uint16_t>(record.DepartureElevation));
    out.Word(e + 160, static_cast<std::uint16_t>(record.DestinationElevation));
    const auto altitudeText = [&](std::size_t k, const std::string& text) {
        // At most 3 of an entry's 10 bytes are text. Growing to the full 10 makes the last entry
        // end exactly where RecordSize says.
        out.Text(e + 162 + 10 * k, text, 3, -1);
        out.Grow(e + 162 + 10 * k + 10);
    };
    altitudeText(0, record.AltitudeText0);
    for (std::size_t k = 1; k <= n; ++k)
        altitudeText(k, record.Waypoints[k - 1].AltitudeText.empty()
                            ? std::to_string(2 * record.Waypoints[k - 1].Altitude)
                            : record.Waypoints[k - 1].AltitudeText);
    altitudeText(n + 1, record.AltitudeTextNext);
    altitudeText(n + 2, record.AltitudeTextNext2);
}
} // namespace

// Adds the straight legs from departure through the waypoints to the destination, in unbiased
// coordinates, and rounds only the total. Points (0,0), (3,4), (3,10) give 5 + 6 = 11.
std::uint16_t RouteLengthOf(const RecordSpec& record) {
    std::vector<std::pair<long double, long double>> points;
    points.emplace_back(record.DepartureX, record.DepartureY);
    for (const WaypointSpec& w : record.Waypoints)
        points.emplace_back(w.X, w.Y);
    points.emplace_back(record.DestinationX, record.DestinationY);
    long double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total +=
            std::sqrt((points[i].first - points[i - 1].first) * (points[i].first - points[i - 1].first) +
                      (points[i].second - points[i - 1].second) * (points[i].second - points[i - 1].second));
    return static_cast<std::uint16_t>(std::nearbyint(total));
}

// A default RecordSpec, with two departure and three arrival runways and no waypoints, takes 328
// bytes.
std::size_t RecordSize(const RecordSpec& record) {
    const std::size_t n = record.Waypoints.size();
    return 27 + 16 * n + OpaqueSize(record) + 15 + 13 * record.DepartureRunways.size() + 21 +
           15 * record.ArrivalRunways.size() + 162 + 10 * (n + 3);
}

BuiltFile BuildAssignmentFile(const FileSpec& fileSpec) {
    BuiltFile built;
    Writer out(built.Bytes, fileSpec.Seed);
    out.Byte(0, fileSpec.EntryCount.value_or(static_cast<std::uint8_t>(fileSpec.Entries.size())));
    out.Grow(2 + 44 * fileSpec.Entries.size());
    // Two entries make a directory of 90 bytes, so with the default gap the first record starts at
    // 93.
    std::size_t next = built.Bytes.size();
    for (std::size_t i = 0; i < fileSpec.Entries.size(); ++i) {
        const EntrySpec& entry = fileSpec.Entries[i];
        std::int32_t offset = -1;
        if (entry.Record) {
            next += fileSpec.GapBetweenRecords;
            offset = static_cast<std::int32_t>(next);
            PlaceRecord(out, next, *entry.Record);
            next += RecordSize(*entry.Record);
        }
        built.RecordOffsets.push_back(offset);
        const std::size_t p = 2 + 44 * i;
        // An override changes only this directory word; the record stays in place and
        // RecordOffsets still reports where it is.
        out.Word(p, entry.RecordOffset.value_or(static_cast<std::uint16_t>(offset < 0 ? 0 : offset)));
        out.Text(p + 4, entry.Name, 40, ' ');
    }
    out.Grow(next + fileSpec.TrailingBytes);
    if (fileSpec.PadToSize) out.Grow(*fileSpec.PadToSize);
    return built;
}

void WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also sees late write errors, as well as a
    // failed open.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadBytesFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
