#pragma once
// The main line of the program, from the title to the end, on any terminal.

#include "console/Console.h"
#include "program/ProgramState.h"

#include <optional>
#include <string>

// Runs the whole program. Gives the exit code, and in `report` the line for standard error (empty for
// none). Exceptions other than the program's own stops pass through. A file named on the command line is
// taken at the prompt as if typed there (at most 40 bytes of it).
int RunMainLine(ProgramState& state, Console& console, std::string& report,
                const std::optional<std::string>& namedFile = std::nullopt);
