#include "system/ProgramStop.h"

#include <cstring>

void RuntimeError(int errorNumber, const std::string& what) {
    throw ProgramStop{errorNumber, "Runtime error " + std::to_string(errorNumber) + ": " + what + ": " +
                                       std::strerror(errorNumber)};
}

void RuntimeError(int errorNumber, const std::string& what, const std::string& keptIn) {
    throw ProgramStop{errorNumber, "Runtime error " + std::to_string(errorNumber) + ": " + what + ": " +
                                       std::strerror(errorNumber) + "; the new content is kept in " + keptIn};
}
