#pragma once
// The fields of one environment screen, visited one at a time in a fixed ring and edited in place. Every
// value is written into FileImage as soon as its field is left, before the leaving key is looked at, so
// the next screen and the final save see it.

#include "assignment/RecordLayout.h"
#include "console/Console.h"
#include "environment/ScreenRecord.h"

#include <cstdint>

// Runs the ring of the screen's fields from its first field until the user leaves the screen, and gives
// the leaving key: Enter, PgUp or PgDn from any field, or Backspace after a value typed into the
// last field.
std::uint8_t RunFieldSequence(ScreenRecord& record, Console& console, ScreenKind screenKind);
