#pragma once
// The screen around the save: the window cleared before the file steps, and the closing panel after them.

#include "assignment/Saving.h"
#include "console/Console.h"

#include <string>

// The window goes blue before the file steps begin.
void ClearSaveWindow(Console& console);

// The backup's name as made from the name the user typed (FileName): its folder and its own name less the
// last three characters, and the backup's suffix.
std::string BackupNameFrom(const std::string& fileName, const SaveNames& names);

// Names the saved file and its backup as given, each right-aligned in 12 columns (a longer name is written
// in full), and waits for Enter.
void ShowClosingPanel(Console& console, const std::string& fileShown, const std::string& backupShown);
