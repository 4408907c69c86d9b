#pragma once
// One environment screen: drawn from the stored bytes, then its fields visited and edited until the user
// leaves it. navKey receives the leaving key: 13, 73 (PgUp), 81 (PgDn) or 8.

#include "shell/Console.h"
#include "shell/ProgramState.h"

#include <cstdint>
#include <string>

void EditEnvironmentScreen(ProgramState& state, Console& console, int screenKind,
                           const std::string& screenTitle, std::uint8_t& navKey);
