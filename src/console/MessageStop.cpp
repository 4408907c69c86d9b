#include "console/MessageStop.h"

#include "system/ProgramStop.h"

std::string StopText(std::string_view message, std::string_view strip) {
    const auto first = message.find_first_not_of(strip);
    if (first == std::string_view::npos) return {};
    const auto last = message.find_last_not_of(strip);
    return std::string(message.substr(first, last - first + 1));
}

void StopWithMessage(Console& console, int column, int row, std::string_view message, int milliseconds,
                     const std::string& report) {
    console.GotoXY(column, row);
    console.Write(KeyBell);
    console.Write(message);
    console.Delay(milliseconds);
    throw ProgramStop{0, report.empty() ? StopText(message) : report};
}

void StopDamagedRecord(Console& console) {
    console.TextColour(Yellow);
    console.TextBackground(LightGrey);
    StopWithMessage(console, 12, 16, DamagedRecordMessage, 4000);
}
