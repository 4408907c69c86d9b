#include "assignment/AssignmentEdit.h"

#include <cmath>

namespace {
// The lowest and highest whole numbers a scaled word takes when typed: the ends of what fits a word,
// searched outwards from the scale's own bounds.
TypedRange ScaledRange(long double scale) {
    long long low = 0;
    while (EncodeScaledWord(low - 1, scale))
        --low;
    long long high = static_cast<long long>(std::floor(65535.0L / scale));
    while (EncodeScaledWord(high + 1, scale))
        ++high;
    while (!EncodeScaledWord(high, scale))
        --high;
    return {low, high};
}

// The lowest and highest settings of two decimals that typing takes, in hundredths, searched outwards
// from the standard one.
TypedRange AltimeterRange() {
    const auto fits = [](long long hundredths) {
        return EncodeAltimeter(static_cast<long double>(hundredths) / 100.0L).has_value();
    };
    long long low = 2992, high = 2992;
    while (fits(low - 1))
        --low;
    while (fits(high + 1))
        ++high;
    return {low, high};
}

TypedRange MakeRange(EditKind kind) {
    switch (kind) {
    case EditKind::Date:
    case EditKind::Time:
    case EditKind::Temperature:
    case EditKind::Speed:
        return {0, 255};
    case EditKind::FlightLevel:
        return ScaledRange(FlightLevelScale);
    case EditKind::Altimeter:
        return AltimeterRange();
    case EditKind::Density:
        return {0, MaxDensity};
    case EditKind::Height:
        return ScaledRange(HeightScale);
    case EditKind::Direction:
        return ScaledRange(DirectionScale);
    default: // named or chosen, never typed
        return {};
    }
}

std::string MakeRangeText(EditKind kind) {
    const TypedRange range = RangeOf(kind);
    switch (kind) {
    case EditKind::Date:
    case EditKind::Time:
        return "each number " + std::to_string(range.Lowest) + " to " + std::to_string(range.Highest);
    case EditKind::Altimeter:
        return HundredthsText(range.Lowest) + " to " + HundredthsText(range.Highest);
    default:
        if (!IsTyped(kind)) return "";
        return std::to_string(range.Lowest) + " to " + std::to_string(range.Highest);
    }
}
} // namespace

std::string HundredthsText(long long hundredths) {
    const std::string cents = std::to_string(hundredths % 100);
    return std::to_string(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
}

TypedRange RangeOf(EditKind kind) {
    static const std::array<TypedRange, EditKinds> ranges = [] {
        std::array<TypedRange, EditKinds> made;
        for (std::size_t k = 0; k < made.size(); ++k)
            made[k] = MakeRange(static_cast<EditKind>(k));
        return made;
    }();
    return ranges.at(static_cast<std::size_t>(kind));
}

const std::string& RangeText(EditKind kind) {
    static const std::array<std::string, EditKinds> texts = [] {
        std::array<std::string, EditKinds> made;
        for (std::size_t k = 0; k < made.size(); ++k)
            made[k] = MakeRangeText(static_cast<EditKind>(k));
        return made;
    }();
    return texts.at(static_cast<std::size_t>(kind));
}
