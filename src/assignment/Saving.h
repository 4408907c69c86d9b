#pragma once
// Writing FileImage back: the temporary file, the backup of the previous file, the renames and the
// closing panel.

#include "shell/Console.h"
#include "shell/ProgramState.h"

void SaveWithBackup(ProgramState& state, Console& console);
