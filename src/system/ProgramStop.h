#pragma once
// Ending the program from deep inside: a ProgramStop unwinds to main(), which restores the terminal,
// prints the report on standard error and exits with the code.

#include <string>
#include <string_view>

struct ProgramStop {
    int ExitCode = 0;
    std::string Report; // one line for standard error, empty for none
};

// A failed file operation: "Runtime error N: <what>: <system's text>", exit code N (errno).
[[noreturn]] void RuntimeError(int errorNumber, const std::string& what);

// The same for a failure that left the new content whole in a file of its own: the report ends by naming
// that file, "...; the new content is kept in USA.NEW", so that the user can take it from there.
[[noreturn]] void RuntimeError(int errorNumber, const std::string& what, const std::string& keptIn);

// The message of a stop without the blanks that pad it on the screen (or the characters of `strip`), as it
// is repeated on standard error.
std::string StopText(std::string_view message, std::string_view strip = " ");
