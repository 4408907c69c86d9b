#include "shell/Stops.h"

#include <cstring>

namespace {
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}
} // namespace

void StopWithMessage(Console& console, int column, int row, std::string_view message, int milliseconds) {
    console.GotoXY(column, row);
    console.Write(KeyBell);
    console.Write(message);
    console.Delay(milliseconds);
    throw ProgramStop{0, Trimmed(message)};
}

void StopDamagedRecord(Console& console) {
    console.TextColour(Yellow);
    console.TextBackground(LightGrey);
    StopWithMessage(console, 12, 16, " *** Assignment record damaged - cannot be edited ! *** ", 4000);
}

void RuntimeError(int errorNumber, const std::string& what) {
    throw ProgramStop{errorNumber, "Runtime error " + std::to_string(errorNumber) + ": " + what + ": " +
                                       std::strerror(errorNumber)};
}
