#pragma once
// The fields of one environment screen, visited one at a time in a fixed ring and edited in place. Every
// value is written into FileImage as soon as its field is left, before the leaving key is looked at, so
// the next screen and the final save see it.

#include "shell/Console.h"
#include "shell/ProgramState.h"

#include <cstdint>

// Runs the ring of screenKind's fields from its first field until the user leaves the screen. navKey
// receives the leaving key: 13 Enter, 73 PgUp or 81 PgDn from any field, or 8 after a value typed into the
// last field. state.ImagePos is left wherever the last editor put it.
void RunFieldSequence(ProgramState& state, Console& console, int screenKind, std::uint8_t& navKey);
