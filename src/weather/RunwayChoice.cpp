#include "weather/RunwayChoice.h"

#include "weather/TextPieces.h"
namespace {
// The angle between a heading and the wind's direction, 0 to 180 degrees. For one wind the headwind
// component, speed times its cosine, is largest where this is smallest; whole degrees compare exactly.
int AngleOff(int heading, int direction) {
    const int difference = ((direction - heading) % 360 + 360) % 360;
    return difference > 180 ? 360 - difference : difference;
}
} // namespace

std::optional<int> RunwayHeading(std::string_view name) {
    if (name.size() < 2 || !IsDigit(name[0]) || !IsDigit(name[1])) return std::nullopt;
    const int number = (name[0] - '0') * 10 + (name[1] - '0');
    if (number < 1 || number > 36) return std::nullopt;
    return number * 10;
}

std::size_t RunwayForWind(const std::vector<std::string>& names, std::size_t present,
                          std::optional<int> directionDeg, int speedKn) {
    if (!directionDeg || speedKn < 1) return present;
    std::optional<std::size_t> best;
    int bestAngle = 0;
    bool presentAmongBest = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::optional<int> heading = RunwayHeading(names[i]);
        if (!heading) continue;
        const int angle = AngleOff(*heading, *directionDeg);
        if (!best || angle < bestAngle) {
            best = i;
            bestAngle = angle;
            presentAmongBest = i == present;
        } else if (angle == bestAngle && i == present) {
            presentAmongBest = true;
        }
    }
    if (!best) return present;
    return presentAmongBest ? present : *best;
}
