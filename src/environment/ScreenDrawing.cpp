#include "environment/ScreenDrawing.h"

#include <stdexcept>

void DrawEnvironmentScreen(ProgramState&, Console&, int, const std::string&) {
    throw std::logic_error("DrawEnvironmentScreen is not built yet");
}
