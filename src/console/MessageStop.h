#pragma once
// The program's own stops: a message on the screen, a wait, and the end with exit code 0.

#include "console/Console.h"

#include <string>
#include <string_view>

// The message without the blanks that pad it on the screen (or the characters of `strip`), as it is
// repeated on standard error.
std::string StopText(std::string_view message, std::string_view strip = " ");

// The bell and the message at (column, row) of the window in the current colours, the wait, then the end
// with exit code 0. The message is repeated on standard error, or `report` when one is given.
[[noreturn]] void StopWithMessage(Console& console, int column, int row, std::string_view message,
                                  int milliseconds, const std::string& report = {});

// A file that another session holds locked (FileLock) is left to it.
inline constexpr std::string_view FileInUseMessage = " *** Assignment File in use by another envedit ! *** ";

// A record whose layout leads outside FileImage, or whose route is too long to hold, cannot be edited.
inline constexpr std::string_view DamagedRecordMessage =
    " *** Assignment record damaged - cannot be edited ! *** ";
[[noreturn]] void StopDamagedRecord(Console& console);
