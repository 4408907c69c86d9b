#include "environment/EnvironmentScreen.h"

#include "environment/FieldSequence.h"
#include "environment/ScreenDrawing.h"

std::uint8_t EditEnvironmentScreen(ScreenRecord& record, Console& console, ScreenKind screenKind,
                                   const std::string& screenTitle) {
    DrawEnvironmentScreen(record, console, screenKind, screenTitle);
    return RunFieldSequence(record, console, screenKind);
}
