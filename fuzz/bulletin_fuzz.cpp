// The winds-aloft bulletin reader fuzzed alone: the input is read as lines of bulletins. A refusal is a
// WindsAloftError and nothing else; a bulletin's altitudes rise; a station's levels are the bulletin's
// altitudes, lowest first; every wind is one a wind layer's fields take (a direction 10 to 360 or none
// with no speed, a speed within the speed field's range); and a blank line and a sequence number before
// the text change nothing but the lines' numbers.

#include "CodecFuzz.h"
#include "assignment/AssignmentEdit.h"
#include "weather/WindsAloft.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {
constexpr const char* Target = "bulletin_fuzz";

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The bulletin's values, and where it and its stations stand counted from `from`.
std::string Described(const AloftBulletin& bulletin, std::size_t from = 0) {
    std::string out = bulletin.Heading + " at line " + std::to_string(bulletin.Line - from) + ":";
    for (const AloftStation& station : bulletin.Stations) {
        out += " " + station.Id + "(" + std::to_string(station.Line - from) + ")";
        for (const AloftLevel& level : station.Levels)
            out += " " + std::to_string(level.AltitudeFt) + "=" +
                   (level.Wind.DirectionDeg ? std::to_string(*level.Wind.DirectionDeg) : "v") + "/" +
                   std::to_string(level.Wind.SpeedKn);
    }
    return out + " (" + std::to_string(bulletin.Notes.size()) + " notes)";
}

void CheckValues(const AloftBulletin& bulletin) {
    const std::vector<int>& altitudes = bulletin.AltitudesFt;
    if (std::adjacent_find(altitudes.begin(), altitudes.end(), std::greater_equal<>()) != altitudes.end())
        Finding(Target, "altitudes that do not rise: " + Described(bulletin));
    const TypedRange direction = RangeOf(EditKind::Direction), speed = RangeOf(EditKind::Speed);
    for (const AloftStation& station : bulletin.Stations) {
        int below = -1;
        for (const AloftLevel& level : station.Levels) {
            if (std::find(altitudes.begin(), altitudes.end(), level.AltitudeFt) == altitudes.end() ||
                level.AltitudeFt <= below)
                Finding(Target, "a level not of the columns or out of order: " + Described(bulletin));
            below = level.AltitudeFt;
            const AloftGroup& wind = level.Wind;
            if (wind.DirectionDeg && (*wind.DirectionDeg < 10 || *wind.DirectionDeg > direction.Highest))
                Finding(Target, "a direction beyond 10 to 360: " + Described(bulletin));
            if (!wind.DirectionDeg && wind.SpeedKn != 0)
                Finding(Target, "a variable wind with a speed: " + Described(bulletin));
            if (wind.SpeedKn < speed.Lowest || wind.SpeedKn > speed.Highest)
                Finding(Target, "a speed the field does not take: " + Described(bulletin));
        }
    }
}

std::vector<AloftBulletin> Read(const std::vector<std::string>& lines, std::string& refusal) {
    try {
        return ReadAloftBulletins(lines);
    } catch (const WindsAloftError& error) {
        refusal = error.what();
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines = Lines(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string refusal;
    const std::vector<AloftBulletin> bulletins = Read(lines, refusal);
    for (const AloftBulletin& bulletin : bulletins)
        CheckValues(bulletin);
    lines.insert(lines.begin(), {"", "000"});
    std::string again;
    const std::vector<AloftBulletin> after = Read(lines, again);
    if (refusal.empty() != again.empty() || after.size() != bulletins.size())
        Finding(Target, "two lines before it change what is read: \"" + refusal + "\", \"" + again + "\"");
    for (std::size_t b = 0; b < bulletins.size(); ++b)
        if (Described(after[b], 2) != Described(bulletins[b]))
            Finding(Target, "two lines before it read otherwise:\n  " + Described(bulletins[b]) + "\n  " +
                                Described(after[b], 2));
    return 0;
}
