#include "assignment/Saving.h"

#include <stdexcept>

void SaveWithBackup(ProgramState&, Console&) {
    throw std::logic_error("SaveWithBackup is not built yet");
}
