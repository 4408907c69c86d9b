#pragma once
// Drawing a whole environment screen from the stored bytes: the blue window, the title bar, the panel, the
// heading, every label and every value shown with the screen conversions.

#include "shell/Console.h"
#include "shell/ProgramState.h"

#include <string>

void DrawEnvironmentScreen(ProgramState& state, Console& console, int screenKind, const std::string& screenTitle);
