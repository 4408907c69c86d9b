// Measures the real envedit in a pseudo-terminal of 80 x 25 (TERM=xterm-256color): the time from start
// to its first full screen, against a minimal ncursesw program that shows one full screen and exits, and
// the bytes it writes to the terminal for one keystroke in a field, against the number of screen cells
// that keystroke changed (counted by running the same keys in process on the scripted terminal), and the
// CPU time the process spends per keystroke.
//   pty_measure ENVEDIT MINIMAL_CURSES [RUNS]

#include "BenchFiles.h"
#include "console/Console.h"
#include "program/MainLine.h"
#include "console/ScriptedTerminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "pty_measure: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

struct Child {
    pid_t Pid = -1;
    int Master = -1;
    Clock::time_point Started;
};

Child Start(const std::string& program, const char* argument = nullptr) {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    Child child;
    child.Started = Clock::now();
    child.Pid = ::forkpty(&child.Master, nullptr, nullptr, &size);
    if (child.Pid < 0) Fail("forkpty");
    if (child.Pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::unsetenv("LC_ALL");
        ::execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    return child;
}

struct Burst {
    std::string Bytes;
    Clock::time_point LastByte;
    bool Ended = false; // the child closed the terminal
};

// Reads what the child writes until it has been quiet for `quiet` after at least one byte (or `limit`
// passes with nothing).
Burst ReadBurst(const Child& child, std::chrono::milliseconds quiet,
                std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    Burst burst;
    burst.LastByte = Clock::now();
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const auto wait = burst.Bytes.empty() ? deadline - Clock::now() : quiet;
        const int ms = static_cast<int>(
            std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
        struct pollfd pfd {
            child.Master, POLLIN, 0
        };
        const int ready = ::poll(&pfd, 1, ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) Fail("poll");
        if (ready == 0) return burst;
        char buffer[65536];
        const ssize_t got = ::read(child.Master, buffer, sizeof buffer);
        if (got <= 0) {
            burst.Ended = true;
            return burst;
        }
        burst.Bytes.append(buffer, static_cast<std::size_t>(got));
        burst.LastByte = Clock::now();
    }
}

void Send(const Child& child, const std::string& keys) {
    if (::write(child.Master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) Fail("write");
}

int Finish(Child& child) {
    ::kill(child.Pid, SIGTERM);
    while (!ReadBurst(child, std::chrono::milliseconds(200)).Ended) {
    }
    int status = 0;
    if (::waitpid(child.Pid, &status, 0) < 0) Fail("waitpid");
    ::close(child.Master);
    return status;
}

// CPU time the process has used, in nanoseconds.
long long CpuNanoseconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long onCpu = 0;
    if (!(stat >> onCpu)) Fail("reading schedstat");
    return onCpu;
}

// CPU time per key, each key answered before the next is sent so that no typeahead saves a redraw.
double CpuPerKeyUs(const Child& child, const std::string& first, const std::string& second) {
    constexpr int Keys = 400;
    const long long before = CpuNanoseconds(child.Pid);
    for (int i = 0; i < Keys; ++i) {
        Send(child, i % 2 ? second : first);
        ReadBurst(child, std::chrono::milliseconds(3));
    }
    return static_cast<double>(CpuNanoseconds(child.Pid) - before) / Keys / 1000.0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The keys to reach the density field of the first cloud layer on the departure screen: the file name,
// the chooser's Enter, Right over date, time, runway, altimeter, temperature and the two heights.
const std::string ToTheScreen = "usa.fal\r\r";
constexpr int RightsToDensity = 7;
const std::string Right = "\x1b[C";
const std::string Up = "\x1b[A";
const std::string Down = "\x1b[B";

int ChangedCells(const ScreenCells& before, const ScreenCells& after) {
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] == after[i] ? 0 : 1;
    return changed;
}

// The same keys in process: how many cells the Right to the first field after the date and the Up in the
// density field change.
std::pair<int, int> CellsChangedInProcess() {
    ScriptedTerminal terminal;
    terminal.KeepKeyScreens(true);
    terminal.Enter().Enter(); // default name, the chooser
    terminal.Ext(77);         // key 2: date -> time
    for (int i = 1; i < RightsToDensity; ++i)
        terminal.Ext(77);
    terminal.Ext(72); // key 2 + RightsToDensity: Up in the density field
    terminal.Ext(81); // PgDn
    Console console(terminal);
    ProgramState state;
    std::string report;
    try {
        RunMainLine(state, console, report);
    } catch (const ScriptExhausted&) {
        // The closing panel wants Enter; the keys measured are all behind us.
    }
    const auto& screens = terminal.KeyScreens();
    const std::size_t right = 2, up = 2 + RightsToDensity;
    if (screens.size() < up + 2) throw std::runtime_error("the in-process run ended early");
    return {ChangedCells(screens[right], screens[right + 1]), ChangedCells(screens[up], screens[up + 1])};
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pty_measure ENVEDIT MINIMAL_CURSES [RUNS]\n");
        return 2;
    }
    const std::string envedit = std::filesystem::absolute(argv[1]).string();
    const std::string minimal = std::filesystem::absolute(argv[2]).string();
    const int runs = argc > 3 ? std::atoi(argv[3]) : 15;

    std::string folder = std::filesystem::temp_directory_path().string() + "/envedit-pty-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) Fail("mkdtemp");
    if (::chdir(folder.c_str()) != 0) Fail("chdir");
    WriteBytesToFile("USA.FAL", LargestBenchFile().Bytes);

    const auto [rightCells, upCells] = CellsChangedInProcess();

    std::vector<double> minimalMs, firstScreenMs, rightBytes, upBytes, cpuPerKeyUs;
    std::vector<double> minimalKeyBytes, minimalCpuPerKeyUs;
    for (int run = 0; run < runs; ++run) {
        {
            Child child = Start(minimal);
            Burst all = ReadBurst(child, std::chrono::milliseconds(5000));
            while (!all.Ended) {
                Burst more = ReadBurst(child, std::chrono::milliseconds(5000));
                all.Bytes += more.Bytes;
                all.Ended = more.Ended;
            }
            int status = 0;
            if (::waitpid(child.Pid, &status, 0) < 0) Fail("waitpid");
            minimalMs.push_back(Ms(Clock::now() - child.Started));
            ::close(child.Master);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the minimal program failed");
        }
        {
            Child child = Start(envedit);
            const Burst first = ReadBurst(child, std::chrono::milliseconds(300));
            if (first.Bytes.find("USA.FAL") == std::string::npos) Fail("no prompt on the first screen");
            firstScreenMs.push_back(Ms(first.LastByte - child.Started));
            Send(child, ToTheScreen);
            ReadBurst(child, std::chrono::milliseconds(300));
            Send(child, Right);
            rightBytes.push_back(
                static_cast<double>(ReadBurst(child, std::chrono::milliseconds(200)).Bytes.size()));
            for (int i = 1; i < RightsToDensity; ++i) {
                Send(child, Right);
                ReadBurst(child, std::chrono::milliseconds(100));
            }
            Send(child, Up);
            upBytes.push_back(
                static_cast<double>(ReadBurst(child, std::chrono::milliseconds(200)).Bytes.size()));
            cpuPerKeyUs.push_back(CpuPerKeyUs(child, Up, Down));
            Finish(child);
        }
        {
            Child child = Start(minimal, "keys");
            ReadBurst(child, std::chrono::milliseconds(300));
            Send(child, "x");
            minimalKeyBytes.push_back(
                static_cast<double>(ReadBurst(child, std::chrono::milliseconds(200)).Bytes.size()));
            minimalCpuPerKeyUs.push_back(CpuPerKeyUs(child, Up, Down));
            Send(child, "q");
            while (!ReadBurst(child, std::chrono::milliseconds(1000)).Ended) {
            }
            int status = 0;
            if (::waitpid(child.Pid, &status, 0) < 0) Fail("waitpid");
            ::close(child.Master);
        }
    }
    std::filesystem::remove_all(folder);

    const double ratio = Median(firstScreenMs) / Median(minimalMs);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("minimal ncursesw program, start to exit:      %8.2f ms\n", Median(minimalMs));
    std::printf("envedit, start to first full screen:          %8.2f ms  (%.2f x the minimal program)\n",
                Median(firstScreenMs), ratio);
    std::printf("Right, date field to time field:  %6.0f bytes written, %3d cells changed\n",
                Median(rightBytes), rightCells);
    std::printf("Up in the cloud density field:    %6.0f bytes written, %3d cells changed\n", Median(upBytes),
                upCells);
    std::printf("CPU per keystroke, whole process, Up/Down in the density field: %.1f us\n",
                Median(cpuPerKeyUs));
    std::printf(
        "minimal ncursesw program, one cell changed per key: %.0f bytes written, CPU %.1f us per key\n",
        Median(minimalKeyBytes), Median(minimalCpuPerKeyUs));
    return 0;
}
