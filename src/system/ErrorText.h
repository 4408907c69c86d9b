#pragma once
// The system's text for an error number, in the language the environment names. A batch command's own
// output does not depend on the locale, only these texts do, and loading the locale costs a third of a
// millisecond here, more than some of the commands' work: a batch command loads it when the first text is
// asked for, if ever. (The interactive run sets its whole locale at the start, for the terminal.)

#include <string>

// Makes the first ErrorText set the locale from the environment: every category when `whole`, else the
// two the texts need, LC_MESSAGES and LC_CTYPE (the character set they are converted to).
void SetLocaleOnFirstErrorText(bool whole);

// strerror(error), after the locale is set if it is still to be.
std::string ErrorText(int error);
