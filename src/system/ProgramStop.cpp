#include "system/ProgramStop.h"

#include "system/ErrorText.h"

void RuntimeError(int errorNumber, const std::string& what) {
    throw ProgramStop{errorNumber, "Runtime error " + std::to_string(errorNumber) + ": " + what + ": " +
                                       ErrorText(errorNumber)};
}

void RuntimeError(int errorNumber, const std::string& what, const std::string& keptIn) {
    throw ProgramStop{errorNumber, "Runtime error " + std::to_string(errorNumber) + ": " + what + ": " +
                                       ErrorText(errorNumber) + "; the new content is kept in " + keptIn};
}

std::string StopText(std::string_view message, std::string_view strip) {
    const auto first = message.find_first_not_of(strip);
    if (first == std::string_view::npos) return {};
    const auto last = message.find_last_not_of(strip);
    return std::string(message.substr(first, last - first + 1));
}
