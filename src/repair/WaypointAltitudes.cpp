#include "repair/WaypointAltitudes.h"

#include "assignment/RecordLayout.h"
#include "assignment/Rounding.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

std::int32_t AltitudeTextValue(const FileImageBytes& image, std::int32_t position) {
    const auto digit = [&](std::int32_t i) { return std::int32_t{ReadByte(image, position + i)} - '0'; };
    if (ReadByte(image, position + 1) == 0) return digit(0);
    if (ReadByte(image, position + 2) == 0) return 10 * digit(0) + digit(1);
    return 100 * digit(0) + 10 * digit(1) + digit(2);
}

bool CheckWaypointAltitudes(FileImageBytes& image, std::int32_t selectedOffset) {
    bool repaired = false;
    const auto layout = LocateRecord(image, selectedOffset);
    if (!layout) throw std::logic_error("waypoint altitude check on a damaged record");
    const std::int32_t n = layout->WaypointCount;

    const std::int32_t h = layout->AltitudeTextPos(n + 1);
    const std::int32_t after = layout->AltitudeTextPos(n + 2);
    if (ReadByte(image, h) == 0 && ReadByte(image, h + 1) == 0)
        for (std::int32_t i = 0; i < 3; ++i)
            WriteByte(image, h + i, ReadByte(image, after + i));

    for (std::int32_t k = 1; k <= n; ++k) {
        const std::int32_t text = AltitudeTextValue(image, layout->AltitudeTextPos(k));
        const std::int32_t altitudePos = layout->WaypointAltitudePos(k);
        const std::int32_t stored = ReadByte(image, altitudePos);
        if (std::abs(text - 2 * stored) <= 2) continue;
        const long double half = RoundHalfEven(static_cast<long double>(text) / 2);
        // A text whose half does not fit the byte cannot be the waypoint's altitude: the byte is left as
        // it is rather than replaced by a guess, and nothing is reported for it.
        if (half < 0 || half > 255) continue;
        WriteByte(image, altitudePos, static_cast<std::uint8_t>(half));
        repaired = true;
    }
    return repaired;
}
