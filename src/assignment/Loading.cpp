#include "assignment/Loading.h"

#include <stdexcept>

void LoadAssignmentFile(ProgramState&) {
    throw std::logic_error("LoadAssignmentFile is not built yet");
}
void BuildAssignmentList(ProgramState&, Console&) {
    throw std::logic_error("BuildAssignmentList is not built yet");
}
void ChooseAssignment(ProgramState&, Console&) {
    throw std::logic_error("ChooseAssignment is not built yet");
}
