#include "WrittenBytes.h"

namespace {
bool Inside(std::int64_t position, std::int64_t count) {
    return count >= 0 && position >= 0 && position + count <= ImageBytes;
}

std::int64_t SignedWordAt(const std::vector<std::uint8_t>& image, std::int64_t p) {
    const std::int64_t value =
        image[static_cast<std::size_t>(p)] + 256 * image[static_cast<std::size_t>(p + 1)];
    return value >= 32768 ? value - 65536 : value;
}

void Mark(WritableMask& mask, std::int64_t from, std::int64_t count) {
    for (std::int64_t p = from; p < from + count; ++p)
        mask[static_cast<std::size_t>(p)] = 1;
}
} // namespace

std::optional<WritableMask> WritableBytes(const std::vector<std::uint8_t>& image, std::int64_t recordStart) {
    const std::int64_t s = recordStart;
    if (!Inside(s, 27)) return std::nullopt;
    const std::int64_t n = SignedWordAt(image, s + 25);
    if (n < 0 || n > 40) return std::nullopt;

    const std::int64_t opaque = s + 27 + 16 * n;
    if (!Inside(opaque, 2)) return std::nullopt;
    const std::int64_t length = SignedWordAt(image, opaque);
    const std::int64_t departure = length == 0 ? opaque + 2 : opaque + length;
    if (!Inside(departure, 15)) return std::nullopt;
    const std::int64_t departureRunways = image[static_cast<std::size_t>(departure + 11)];
    const std::int64_t destination = departure + 15 + 13 * departureRunways;
    if (!Inside(destination, 13)) return std::nullopt;
    const std::int64_t arrivalRunways = image[static_cast<std::size_t>(destination + 11)];
    const std::int64_t environment = destination + 21 + 15 * arrivalRunways;
    // The altitude texts run to entry n + 2, the last bytes the editor ever reads.
    if (!Inside(environment, 162 + 10 * (n + 3))) return std::nullopt;

    WritableMask mask(static_cast<std::size_t>(ImageBytes), 0);
    Mark(mask, s + 21, 2); // RouteDistance
    Mark(mask, s + 23, 2); // FlightLevel
    for (std::int64_t k = 1; k <= n; ++k)
        Mark(mask, s + 27 + 16 * (k - 1) + 14, 1);     // WaypointAltitude
    Mark(mask, environment + 162 + 10 * (n + 1), 3);   // the altitude text after the last waypoint
    Mark(mask, departure + 13, 1);                     // SelectedRunway
    Mark(mask, destination + 13, 15 * arrivalRunways); // the arrival runway table, reordered
    Mark(mask, environment, 4);                        // EnvTime, EnvDate
    for (std::int64_t block = 0; block < 3; ++block) {
        const std::int64_t first = environment + 4 + 48 * block;
        for (std::int64_t offset = 0; offset < 48; ++offset) {
            const bool unused = offset == 2 || offset == 9 || offset == 15 || offset == 23 || offset == 31 ||
                                offset == 39 || offset == 47;
            if (!unused) Mark(mask, first + offset, 1);
        }
    }
    return mask;
}

void AddPositions(WritableMask& mask, const WritableMask& more) {
    for (std::size_t p = 0; p < mask.size() && p < more.size(); ++p)
        if (more[p]) mask[p] = 1;
}
