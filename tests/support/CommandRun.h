#pragma once
// A command run in process and what it wrote; the whole command line run as main runs it: envedit with these
// words after its name, on standard input `in` (a terminal or not), what it wrote and its exit status. Every
// run takes the same "now", a few minutes after the reports the tests write, so that ages and "--at now" are
// fixed.

#include "program/CommandLine.h"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

struct Output {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline const UtcTime Now{2026, 12, 24, 18, 0};

// What one command wrote and the status it gave: `command(out, err)` runs it on the two streams.
template <typename Command>
Output Capture(Command command) {
    std::ostringstream out, err;
    Output output;
    output.Status = command(out, err);
    output.Out = out.str();
    output.Err = err.str();
    return output;
}

inline Output Envedit(const std::vector<std::string>& words, const std::string& in = "",
                      bool terminal = false) {
    std::vector<const char*> argv{"envedit"};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    std::istringstream input(in);
    return Capture([&](std::ostream& out, std::ostream& err) {
        return RunCommand(ParseCommandLine(static_cast<int>(argv.size()), argv.data()), input, out, err,
                          terminal, nullptr, Now);
    });
}
