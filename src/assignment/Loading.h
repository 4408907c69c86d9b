#pragma once
// Reading the assignment file into FileImage, the list of offered (IFR) assignments, and the chooser.

#include "shell/Console.h"
#include "shell/ProgramState.h"

// Fills FileImage from index 0 with the file's bytes and sets LoadedCount.
void LoadAssignmentFile(ProgramState& state);
// Builds AssignmentList from the Directory; with no valid assignment, shows the message and stops.
void BuildAssignmentList(ProgramState& state, Console& console);
// Lets the user choose with Up, Down and Enter; sets SelectedOffset and leaves CurrentAssignment there.
void ChooseAssignment(ProgramState& state, Console& console);
