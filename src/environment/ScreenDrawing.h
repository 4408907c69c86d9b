#pragma once
// Drawing a whole environment screen from the stored bytes: the blue window, the title bar, the panel, the
// heading, every label and every value shown with the screen conversions.

#include "assignment/RecordLayout.h"
#include "console/Console.h"
#include "environment/ScreenRecord.h"

#include <string>

void DrawEnvironmentScreen(const ScreenRecord& record, Console& console, ScreenKind screenKind,
                           const std::string& screenTitle);
