#include "system/ProgramStop.h"

#include <cstring>

void RuntimeError(int errorNumber, const std::string& what) {
    throw ProgramStop{errorNumber, "Runtime error " + std::to_string(errorNumber) + ": " + what + ": " +
                                       std::strerror(errorNumber)};
}
