#pragma once
// The main line of the program, from the title to the end, on any terminal.

#include "console/Console.h"
#include "program/ProgramState.h"

#include <string>

// Runs the whole program. Gives the exit code, and in `report` the line for standard error (empty for
// none). Exceptions other than the program's own stops pass through.
int RunMainLine(ProgramState& state, Console& console, std::string& report);
