#include "repair/WaypointAltitudes.h"

#include "assignment/RecordLayout.h"
#include "system/Rounding.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

std::int32_t AltitudeTextValue(const FileImageBytes& image, std::int32_t position) {
    const auto digit = [&](std::int32_t i) { return std::int32_t{ReadByte(image, position + i)} - '0'; };
    if (ReadByte(image, position + 1) == 0) return digit(0);
    if (ReadByte(image, position + 2) == 0) return 10 * digit(0) + digit(1);
    return 100 * digit(0) + 10 * digit(1) + digit(2);
}

namespace {
RecordLayout SoundLayout(const FileImageBytes& image, std::int32_t selectedOffset) {
    const auto layout = LocateRecord(image, selectedOffset);
    if (!layout) throw std::logic_error("waypoint altitude check on a damaged record");
    return *layout;
}

// The AltitudeText after the last waypoint's is empty when it begins with two NULs.
bool NeedsFill(const FileImageBytes& image, const RecordLayout& layout) {
    const std::int32_t h = layout.AltitudeTextPos(layout.WaypointCount + 1);
    return ReadByte(image, h) == 0 && ReadByte(image, h + 1) == 0;
}

// The byte that waypoint k's altitude is repaired to, or nothing when it stays.
std::optional<std::uint8_t> RepairedAltitude(const FileImageBytes& image, const RecordLayout& layout,
                                             std::int32_t k) {
    const std::int32_t text = AltitudeTextValue(image, layout.AltitudeTextPos(k));
    const std::int32_t stored = ReadByte(image, layout.WaypointAltitudePos(k));
    if (std::abs(text - 2 * stored) <= 2) return std::nullopt;
    const long double half = RoundHalfEven(static_cast<long double>(text) / 2);
    // A text whose half does not fit the byte cannot be the waypoint's altitude: the byte is left as it is
    // rather than replaced by a guess, and nothing is reported for it.
    if (half < 0 || half > 255) return std::nullopt;
    return static_cast<std::uint8_t>(half);
}
} // namespace

int RepairWaypointAltitudes(FileImageBytes& image, std::int32_t selectedOffset) {
    return RepairWaypointAltitudes(image, SoundLayout(image, selectedOffset));
}

int RepairWaypointAltitudes(FileImageBytes& image, const RecordLayout& layout) {
    const std::int32_t n = layout.WaypointCount;
    if (NeedsFill(image, layout)) {
        const std::int32_t h = layout.AltitudeTextPos(n + 1);
        const std::int32_t after = layout.AltitudeTextPos(n + 2);
        for (std::int32_t i = 0; i < 3; ++i)
            WriteByte(image, h + i, ReadByte(image, after + i));
    }
    int repaired = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        if (const auto half = RepairedAltitude(image, layout, k)) {
            WriteByte(image, layout.WaypointAltitudePos(k), *half);
            ++repaired;
        }
    }
    return repaired;
}

bool CheckWaypointAltitudes(FileImageBytes& image, std::int32_t selectedOffset) {
    return RepairWaypointAltitudes(image, selectedOffset) > 0;
}

bool WaypointAltitudesAgree(const FileImageBytes& image, std::int32_t selectedOffset) {
    const RecordLayout layout = SoundLayout(image, selectedOffset);
    if (NeedsFill(image, layout)) return false;
    for (std::int32_t k = 1; k <= layout.WaypointCount; ++k)
        if (RepairedAltitude(image, layout, k)) return false;
    return true;
}
