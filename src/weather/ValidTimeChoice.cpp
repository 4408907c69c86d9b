#include "weather/ValidTimeChoice.h"

#include <cstdlib>

std::string ValidTimeText(const UtcTime& time) {
    return UtcTimeText(time) + "Z";
}

bool ValidTimeChoice::Offer(const UtcTime& valid) {
    const std::int64_t minutes = UtcMinutes(valid);
    times_.emplace(minutes, valid);
    if (!rule_.At) {
        if (times_.size() > 1) {
            chosen_.reset();
            return false;
        }
        chosen_ = valid;
        return true;
    }
    const std::int64_t at = UtcMinutes(*rule_.At), distance = std::abs(minutes - at);
    if (distance > rule_.WithinMinutes) return false;
    if (chosen_) {
        const std::int64_t best = UtcMinutes(*chosen_), bestDistance = std::abs(best - at);
        if (distance > bestDistance || (distance == bestDistance && minutes > best)) return false;
    }
    chosen_ = valid;
    return true;
}

UtcTime ValidTimeChoice::Taken() const {
    const std::string hold = plural_ ? " hold " : " holds ";
    if (times_.empty()) throw GridTimeError(holder_ + hold + "no validity time");
    if (!rule_.At && times_.size() > 1)
        throw GridTimeError(holder_ + hold + "several validity times: " + TimesText() +
                            "; give the time to take");
    if (!chosen_) {
        const std::string window = rule_.WithinMinutes % 60 == 0
                                       ? std::to_string(rule_.WithinMinutes / 60) + " h"
                                       : std::to_string(rule_.WithinMinutes) + " min";
        throw GridTimeError("no validity time of " + holder_ + " lies within " + window + " of " +
                            ValidTimeText(*rule_.At) + "; " + (plural_ ? "they hold " : "it holds ") +
                            TimesText());
    }
    return *chosen_;
}

std::string ValidTimeChoice::TimesText() const {
    std::string text;
    for (const auto& [minutes, time] : times_)
        text += (text.empty() ? "" : ", ") + ValidTimeText(time);
    return text;
}
