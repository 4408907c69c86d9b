#include "environment/EnvironmentScreen.h"

#include "environment/FieldSequence.h"
#include "environment/ScreenDrawing.h"

void EditEnvironmentScreen(ProgramState& state, Console& console, int screenKind,
                           const std::string& screenTitle, std::uint8_t& navKey) {
    DrawEnvironmentScreen(state, console, screenKind, screenTitle);
    RunFieldSequence(state, console, screenKind, navKey);
}
