#include "environment/EnvironmentScreen.h"

#include <stdexcept>

void EditEnvironmentScreen(ProgramState&, Console&, int, const std::string&, std::uint8_t&) {
    throw std::logic_error("EditEnvironmentScreen is not built yet");
}
