#pragma once
// One environment screen: drawn from the stored bytes, then its fields visited and edited until the user
// leaves it.

#include "assignment/RecordLayout.h"
#include "console/Console.h"
#include "environment/ScreenRecord.h"

#include <cstdint>
#include <string>

// Gives the leaving key: Enter, PgUp, PgDn (their second codes) or Backspace.
std::uint8_t EditEnvironmentScreen(ScreenRecord& record, Console& console, ScreenKind screenKind,
                                   const std::string& screenTitle);
