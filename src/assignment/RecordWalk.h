#pragma once
// Walking the chosen AssignmentRecord: the positions the screens need, the airport identifiers and the
// two runway lists. The record must have been found sound by LocateRecord.

#include "shell/ProgramState.h"

void WalkChosenRecord(ProgramState& state);
