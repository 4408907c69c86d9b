#pragma once
// The screen around the save: the window cleared before the file steps, and the closing panel after them.

#include "assignment/Saving.h"
#include "console/Console.h"

#include <string>

// The window goes blue before the file steps begin.
void ClearSaveWindow(Console& console);

// Names the saved file as the user typed it (FileName) and its backup, and waits for Enter.
void ShowClosingPanel(Console& console, const std::string& fileName, const SaveNames& names);
