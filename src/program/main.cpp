// envedit: the editor on the real terminal. Every way out comes back here, so that the terminal is given
// back before the one line for standard error is printed.

#include "console/Console.h"
#include "console/CursesTerminal.h"
#include "program/MainLine.h"
#include "program/ProgramState.h"
#include "system/SignalHold.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {
constexpr int InternalErrorExit = 70;
}

int main() {
    // The user's locale decides whether the terminal gets Unicode or line-drawing and ASCII.
    std::setlocale(LC_ALL, "");
    int exitCode = 0;
    int endingSignal = 0;
    std::string report;
    try {
        const auto state = std::make_unique<ProgramState>(); // FileImage alone is 57 KB
        CursesTerminal terminal;
        Console console(terminal);
        try {
            exitCode = RunMainLine(*state, console, report);
        } catch (const std::exception& error) {
            exitCode = InternalErrorExit;
            report = std::string("envedit: internal error: ") + error.what();
        } catch (...) {
            exitCode = InternalErrorExit;
            report = "envedit: internal error: unknown exception";
        }
        terminal.Restore();
        endingSignal = terminal.EndingSignal();
    } catch (const TerminalUnavailable& error) {
        exitCode = 1;
        report = std::string("envedit: ") + error.what();
    } catch (const std::exception& error) {
        exitCode = InternalErrorExit;
        report = std::string("envedit: internal error: ") + error.what();
    }
    if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
    // A run that a signal ended ends by that signal, so that a shell or script that started it stops too.
    if (endingSignal != 0) EndBySignal(endingSignal);
    return exitCode;
}
