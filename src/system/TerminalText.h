#pragma once
// Text from outside (the command line, the disk, a document, a weather file) on its way to a terminal.

#include <string>

// A name from the command line, the disk or a document, fit for a terminal: each character that is not
// printable UTF-8 (a control, C1 controls included, or a byte that is not part of valid UTF-8) becomes '?'.
std::string TerminalSafe(const std::string& text);
