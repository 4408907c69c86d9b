// envedit: the editor on the real terminal, or a batch command without one. Every way out of the editor
// comes back here, so that the terminal is given back before the one line for standard error is printed.

#include "console/Console.h"
#include "console/CursesTerminal.h"
#include "program/Batch.h"
#include "program/CommandLine.h"
#include "program/MainLine.h"
#include "program/ProgramState.h"
#include "system/SignalHold.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {
constexpr int InternalErrorExit = 70;

// Help, version and the batch commands need no terminal. Their output is checked to have been written
// in full: a script must not take a cut-short result for a whole one.
int RunWithoutTerminal(const CommandLine& command) {
    int status = 0;
    try {
        status = RunCommand(command, std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1);
    } catch (const std::exception& error) {
        std::cout.flush();
        std::fprintf(stderr, "envedit: internal error: %s\n", error.what());
        return InternalErrorExit;
    }
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "envedit: cannot write standard output\n");
        return 2;
    }
    return status;
}

int RunEditor(const std::optional<std::string>& namedFile) {
    int exitCode = 0;
    int endingSignal = 0;
    std::string report;
    try {
        const auto state = std::make_unique<ProgramState>(); // FileImage alone is 57 KB
        CursesTerminal terminal;
        Console console(terminal);
        try {
            exitCode = RunMainLine(*state, console, report, namedFile);
            // The screens showed the stop's own text; standard error names the program first.
            if (!report.empty()) report = ReportLine(report);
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
} // namespace

int main(int argc, char* argv[]) {
    // The user's locale decides whether the terminal gets Unicode or line-drawing and ASCII.
    std::setlocale(LC_ALL, "");
    CommandLine command;
    try {
        command = ParseCommandLine(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "envedit: %s\nenvedit: %s\n", error.what(), HelpHint);
        return UsageExit;
    }
    if (command.Kind != CommandKind::Edit) return RunWithoutTerminal(command);
    return RunEditor(NamedFile(command));
}
