#pragma once
// Ending the program from deep inside: a ProgramStop unwinds to main(), which restores the terminal,
// prints the report on standard error and exits with the code.

#include "shell/Console.h"

#include <string>
#include <string_view>

struct ProgramStop {
    int ExitCode = 0;
    std::string Report; // one line for standard error, empty for none
};

// The program's own stops: the bell and the message at (column, row) of the window in the current colours,
// the wait, then the end with exit code 0. The message is repeated on standard error.
[[noreturn]] void StopWithMessage(Console& console, int column, int row, std::string_view message,
                                  int milliseconds);

// A record whose layout leads outside FileImage, or whose route is too long to hold, cannot be edited.
[[noreturn]] void StopDamagedRecord(Console& console);

// A failed file operation: "Runtime error N: <what>: <system's text>", exit code N (errno).
[[noreturn]] void RuntimeError(int errorNumber, const std::string& what);
