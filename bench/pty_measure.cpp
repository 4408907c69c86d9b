// Measures the real envedit in a pseudo-terminal of 80 x 25 against minimal_curses, a ncursesw program that
// draws the same first screen and answers keys with changes of the same size. Both get the same
// environment (TERM=xterm-256color, LANG=C.UTF-8, ESCDELAY=25) and both turn keypad transmit on, so both
// are sent the key sequences the terminal type's description names, as a terminal of that type sends them.
//
// - CPU time of the whole process per key (from /proc/PID/schedstat; both programs have one thread), for
//   Right from field to field, Up and Down in a cloud density field, a digit typed after Backspace and
//   Backspace erasing it, each key answered before the next is sent, against the minimal program's field,
//   cell and echo modes;
// - start to the prompt: from forkpty() to the last byte of the first screen, the file-name prompt, which
//   both programs draw alike;
// - the bytes written for single keys, with the screen cells they changed counted in process;
// - the resident size (VmHWM, VmRSS) of both programs at the prompt.
//
// Every figure is the median of RUNS runs; a run sends KEYS keys of each kind and starts each program STARTS
// times (the run's figure being the median of those starts).
//   pty_measure ENVEDIT MINIMAL_CURSES [RUNS [KEYS [STARTS]]]

#include "BenchFiles.h"
#include "console/Console.h"
#include "console/ScriptedTerminal.h"
#include "program/MainLine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <curses.h>
#include <term.h>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* TerminalType = "xterm-256color";

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "pty_measure: %s\n", what.c_str());
    std::exit(1);
}

[[noreturn]] void FailSystem(const std::string& what) {
    Fail(what + ": " + std::strerror(errno));
}

// The keys as a terminal of TerminalType sends them in keypad transmit mode.
struct TerminalKeys {
    std::string Up, Down, Right, Backspace;
};

TerminalKeys KeysOfTerminalType() {
    int status = 0;
    if (::setupterm(TerminalType, STDOUT_FILENO, &status) != OK)
        Fail(std::string("no terminal description for ") + TerminalType);
    const auto sequence = [](const char* capability) {
        const char* text = ::tigetstr(capability);
        if (text == nullptr || text == reinterpret_cast<char*>(-1) || *text == '\0')
            Fail(std::string(TerminalType) + " names no " + capability);
        return std::string(text);
    };
    return {sequence("kcuu1"), sequence("kcud1"), sequence("kcuf1"), sequence("kbs")};
}

struct Child {
    pid_t Pid = -1;
    int Master = -1;
    Clock::time_point Started;
    long long CpuSeen = 0; // the CPU time read last, nanoseconds
};

Child Start(const std::string& program, const char* argument = nullptr) {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    Child child;
    child.Started = Clock::now();
    child.Pid = ::forkpty(&child.Master, nullptr, nullptr, &size);
    if (child.Pid < 0) FailSystem("forkpty");
    if (child.Pid == 0) {
        // The parent learns of a failure here from the missing prompt.
        if (::setenv("TERM", TerminalType, 1) != 0 || ::setenv("LANG", "C.UTF-8", 1) != 0 ||
            ::setenv("ESCDELAY", "25", 1) != 0 || ::unsetenv("LC_ALL") != 0 || ::unsetenv("LC_CTYPE") != 0 ||
            ::unsetenv("LINES") != 0 || ::unsetenv("COLUMNS") != 0)
            std::_Exit(126);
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

// Reads what the child writes until it has been quiet for `quiet` after at least one byte, or `limit`
// passes with nothing.
Burst ReadBurst(const Child& child, milliseconds quiet, milliseconds limit = milliseconds(5000)) {
    Burst burst;
    burst.LastByte = Clock::now();
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const auto wait = burst.Bytes.empty() ? deadline - Clock::now() : quiet;
        const int ms =
            static_cast<int>(std::max<long long>(0, std::chrono::duration_cast<milliseconds>(wait).count()));
        struct pollfd pfd {
            child.Master, POLLIN, 0
        };
        const int ready = ::poll(&pfd, 1, ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) FailSystem("poll");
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
    if (::write(child.Master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        FailSystem("write");
}

void Finish(Child& child) {
    if (::kill(child.Pid, SIGTERM) != 0) FailSystem("kill");
    while (!ReadBurst(child, milliseconds(200)).Ended) {
    }
    int status = 0;
    if (::waitpid(child.Pid, &status, 0) < 0) FailSystem("waitpid");
    if (::close(child.Master) != 0) FailSystem("close");
}

// CPU time the process has used, in nanoseconds.
long long CpuNanoseconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long onCpu = 0;
    if (!(stat >> onCpu)) Fail("cannot read /proc/" + std::to_string(pid) + "/schedstat");
    return onCpu;
}

struct Resident {
    double HighWaterKb = 0, NowKb = 0;
};

Resident ResidentSize(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    Resident resident;
    bool high = false, now = false;
    std::string name;
    while (status >> name) {
        if (name == "VmHWM:") high = static_cast<bool>(status >> resident.HighWaterKb);
        if (name == "VmRSS:") now = static_cast<bool>(status >> resident.NowKb);
    }
    if (!high || !now) Fail("no VmHWM or VmRSS in /proc/" + std::to_string(pid) + "/status");
    return resident;
}

// One kind of key over a series: the CPU time of the whole process and the bytes written, summed.
struct Tally {
    long long CpuNs = 0;
    long long Bytes = 0;
    long long Keys = 0;
    double CpuUsPerKey() const { return static_cast<double>(CpuNs) / static_cast<double>(Keys) / 1000.0; }
    double BytesPerKey() const { return static_cast<double>(Bytes) / static_cast<double>(Keys); }
};

// Sends a key and waits for its whole answer: nothing more comes for a few milliseconds, so the child is
// waiting for its next key again and the CPU time it used since the last reading is this key's.
void Answer(Child& child, const std::string& key, Tally& tally) {
    Send(child, key);
    const Burst answer = ReadBurst(child, milliseconds(2), milliseconds(2000));
    if (answer.Ended) Fail("the program ended during the keys");
    if (answer.Bytes.empty()) Fail("a key that should change the screen got no answer");
    const long long cpu = CpuNanoseconds(child.Pid);
    tally.CpuNs += cpu - child.CpuSeen;
    child.CpuSeen = cpu;
    tally.Bytes += static_cast<long long>(answer.Bytes.size());
    ++tally.Keys;
}

// The bytes written for one key, waiting long enough to be sure that nothing more comes.
double BytesOfOneKey(const Child& child, const std::string& key) {
    Send(child, key);
    return static_cast<double>(ReadBurst(child, milliseconds(200), milliseconds(300)).Bytes.size());
}

void StartCounting(Child& child) {
    child.CpuSeen = CpuNanoseconds(child.Pid);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// ---- The same keys in process: which screen cells they change ----

int ChangedCells(const ScreenCells& before, const ScreenCells& after) {
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] == after[i] ? 0 : 1;
    return changed;
}

// Runs the main line on a key script and gives the screens shown before each key. A last key is added so
// that the screen after the last key of the script is kept as well.
std::vector<ScreenCells> ScreensBeforeKeys(ScriptedTerminal terminal) {
    terminal.KeepKeyScreens(true);
    terminal.Ext(KeyUp);
    Console console(terminal);
    const auto state = std::make_unique<ProgramState>();
    std::string report;
    try {
        RunMainLine(*state, console, report);
    } catch (const ScriptExhausted&) {
        // The keys measured are all behind us.
    }
    return terminal.KeyScreens();
}

// The keys to reach a field: the file name, the chooser's Enter; the departure screen's first field, the
// date, then waits. Right over date, time, runway, altimeter, temperature and the two heights reaches the
// first cloud layer's density.
const std::string ToTheScreen = "usa.fal\r\r";
constexpr int RightsToDensity = 7;

struct CellCounts {
    int Right = 0;        // the first Right, date to time
    double RingRight = 0; // the Rights after it, going on round the ring of fields, on average
    int Picker = 0;       // Up in the density field
};

CellCounts CellsChangedInProcess(int keys) {
    CellCounts counts;
    {
        ScriptedTerminal terminal;
        terminal.Enter().Enter(); // default name, the chooser
        terminal.Ext(KeyUp);      // key 2: nothing changes
        for (int i = 0; i <= keys; ++i)
            terminal.Ext(KeyRight); // key 3: date to time, then the series
        const auto screens = ScreensBeforeKeys(terminal);
        const std::size_t first = 3;
        if (screens.size() < first + static_cast<std::size_t>(keys) + 2)
            throw std::runtime_error("the in-process run ended early");
        if (ChangedCells(screens[2], screens[3]) != 0)
            throw std::runtime_error("Up in the date field changed the screen");
        counts.Right = ChangedCells(screens[first], screens[first + 1]);
        long long sum = 0;
        for (std::size_t k = first + 1; k <= first + static_cast<std::size_t>(keys); ++k)
            sum += ChangedCells(screens[k], screens[k + 1]);
        counts.RingRight = static_cast<double>(sum) / keys;
    }
    {
        ScriptedTerminal terminal;
        terminal.Enter().Enter();
        for (int i = 0; i < RightsToDensity; ++i)
            terminal.Ext(KeyRight);
        terminal.Ext(KeyUp);
        const auto screens = ScreensBeforeKeys(terminal);
        const std::size_t up = 2 + RightsToDensity;
        if (screens.size() < up + 2) throw std::runtime_error("the in-process run ended early");
        counts.Picker = ChangedCells(screens[up], screens[up + 1]);
    }
    return counts;
}

// ---- One run ----

struct RunFigures {
    double EnveditStartMs = 0, MinimalStartMs = 0;
    Resident EnveditResident, MinimalResident;
    std::string EnveditFirstScreen, MinimalFirstScreen;
    double NothingBytes = 0, RightBytes = 0, PickerBytes = 0;
    Tally Right, Picker, Digit, Backspace;                           // envedit
    Tally MinimalField, MinimalCell, MinimalDigit, MinimalBackspace; // the yardstick
};

Burst FirstScreen(const Child& child, const char* program) {
    const Burst first = ReadBurst(child, milliseconds(100));
    if (first.Bytes.find("Assignment File Name") == std::string::npos)
        Fail(std::string("no file-name prompt on the first screen of ") + program);
    return first;
}

Child EnveditOnTheScreen(const std::string& envedit) {
    Child child = Start(envedit);
    FirstScreen(child, "envedit");
    Send(child, ToTheScreen);
    if (ReadBurst(child, milliseconds(300)).Bytes.find("Environment Data") == std::string::npos)
        Fail("envedit shows no environment screen");
    return child;
}

Child MinimalInMode(const std::string& minimal, const char* mode) {
    Child child = Start(minimal, mode);
    FirstScreen(child, "minimal_curses");
    return child;
}

RunFigures MeasureOnce(const std::string& envedit, const std::string& minimal, const TerminalKeys& key,
                       int keys, int starts) {
    RunFigures run;
    std::vector<double> enveditMs, minimalMs;
    for (int i = 0; i < starts; ++i) {
        {
            Child child = Start(envedit);
            const Burst first = FirstScreen(child, "envedit");
            enveditMs.push_back(Ms(first.LastByte - child.Started));
            run.EnveditResident = ResidentSize(child.Pid);
            run.EnveditFirstScreen = first.Bytes;
            Finish(child);
        }
        {
            Child child = Start(minimal, "cell");
            const Burst first = FirstScreen(child, "minimal_curses");
            minimalMs.push_back(Ms(first.LastByte - child.Started));
            run.MinimalResident = ResidentSize(child.Pid);
            run.MinimalFirstScreen = first.Bytes;
            Finish(child);
        }
    }
    run.EnveditStartMs = Median(enveditMs);
    run.MinimalStartMs = Median(minimalMs);

    // Each kind of key goes to envedit and to the minimal program in turn, key for key, so that whatever
    // else the machine is doing weighs on both alike.
    {
        // Up in the date field changes nothing; Right leaves it for the time field, and the rest go on
        // round the ring of fields.
        Child editor = EnveditOnTheScreen(envedit);
        run.NothingBytes = BytesOfOneKey(editor, key.Up);
        run.RightBytes = BytesOfOneKey(editor, key.Right);
        Child yardstick = MinimalInMode(minimal, "field");
        BytesOfOneKey(yardstick, key.Right); // its first key moves the cursor from the prompt
        StartCounting(editor);
        StartCounting(yardstick);
        for (int i = 0; i < keys; ++i) {
            Answer(editor, key.Right, run.Right);
            Answer(yardstick, key.Right, run.MinimalField);
        }
        Finish(editor);
        Finish(yardstick);
    }
    {
        // Down and Up in turn in the density field: one digit changes each time.
        Child editor = EnveditOnTheScreen(envedit);
        for (int i = 0; i < RightsToDensity; ++i)
            if (BytesOfOneKey(editor, key.Right) == 0) Fail("Right got no answer");
        run.PickerBytes = BytesOfOneKey(editor, key.Up);
        Child yardstick = MinimalInMode(minimal, "cell");
        StartCounting(editor);
        StartCounting(yardstick);
        for (int i = 0; i < keys; ++i) {
            const std::string& upOrDown = i % 2 ? key.Up : key.Down;
            Answer(editor, upOrDown, run.Picker);
            Answer(yardstick, upOrDown, run.MinimalCell);
        }
        Finish(editor);
        Finish(yardstick);
    }
    {
        // Backspace opens the date field for typing; then a digit and Backspace in turn.
        Child editor = EnveditOnTheScreen(envedit);
        if (BytesOfOneKey(editor, key.Backspace) == 0) Fail("Backspace in the date field got no answer");
        Child yardstick = MinimalInMode(minimal, "echo");
        StartCounting(editor);
        StartCounting(yardstick);
        for (int i = 0; i < keys; ++i) {
            const std::string digit(1, static_cast<char>('1' + i % 9));
            Answer(editor, digit, run.Digit);
            Answer(yardstick, digit, run.MinimalDigit);
            Answer(editor, key.Backspace, run.Backspace);
            Answer(yardstick, key.Backspace, run.MinimalBackspace);
        }
        Finish(editor);
        Finish(yardstick);
    }
    return run;
}

// ---- The table ----

using Figure = std::function<double(const RunFigures&)>;

double MedianOf(const std::vector<RunFigures>& runs, const Figure& figure) {
    std::vector<double> values;
    for (const RunFigures& run : runs)
        values.push_back(figure(run));
    return Median(values);
}

// One line of the comparison: both medians, their ratio, the lowest and highest ratio of a single run,
// and the target when there is one (0: none).
void CompareRow(const std::vector<RunFigures>& runs, const char* what, const char* unit,
                const Figure& envedit, const char* mode, const Figure& minimal, double target) {
    const double ratio = MedianOf(runs, envedit) / MedianOf(runs, minimal);
    double lowest = ratio, highest = ratio;
    for (const RunFigures& run : runs) {
        lowest = std::min(lowest, envedit(run) / minimal(run));
        highest = std::max(highest, envedit(run) / minimal(run));
    }
    std::printf("  %-38s %8.2f %-2s %8.2f %-2s %-5s %5.2f x  %4.2f-%4.2f", what, MedianOf(runs, envedit),
                unit, MedianOf(runs, minimal), unit, mode, ratio, lowest, highest);
    if (target > 0) std::printf("  %s (at most %.1f x)", ratio <= target ? "met" : "NOT MET", target);
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pty_measure ENVEDIT MINIMAL_CURSES [RUNS [KEYS [STARTS]]]\n");
        return 2;
    }
    const std::string envedit = std::filesystem::absolute(argv[1]).string();
    const std::string minimal = std::filesystem::absolute(argv[2]).string();
    const int runs = argc > 3 ? std::atoi(argv[3]) : 4;
    const int keys = argc > 4 ? std::atoi(argv[4]) : 2000;
    const int starts = argc > 5 ? std::atoi(argv[5]) : 25;
    if (runs < 1 || keys < 1 || starts < 1) Fail("RUNS, KEYS and STARTS must be at least 1");
    const TerminalKeys key = KeysOfTerminalType();

    std::string folder = std::filesystem::temp_directory_path().string() + "/envedit-pty-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) FailSystem("mkdtemp");
    if (::chdir(folder.c_str()) != 0) FailSystem("chdir");
    WriteBytesToFile("USA.FAL", LargestBenchFile().Bytes);

    const CellCounts cells = CellsChangedInProcess(keys);
    std::vector<RunFigures> figures;
    for (int run = 0; run < runs; ++run)
        figures.push_back(MeasureOnce(envedit, minimal, key, keys, starts));
    std::filesystem::remove_all(folder);

    const auto median = [&](const Figure& figure) { return MedianOf(figures, figure); };
    constexpr double KeyTarget = 1.1, StartTarget = 1.2;
    std::printf("pty_measure: TERM=%s; medians of %d runs, each of %d keys of every kind and %d starts of "
                "each program\n\n",
                TerminalType, runs, keys, starts);
    std::printf("  %-38s %11s %11s %-5s %7s  %9s\n", "", "envedit", "minimal", "", "ratio", "runs");
    std::printf("  CPU per key, whole process\n");
    CompareRow(
        figures, "Right, field to field round the ring", "us",
        [](const RunFigures& r) { return r.Right.CpuUsPerKey(); }, "field",
        [](const RunFigures& r) { return r.MinimalField.CpuUsPerKey(); }, KeyTarget);
    CompareRow(
        figures, "Down/Up in a density field", "us",
        [](const RunFigures& r) { return r.Picker.CpuUsPerKey(); }, "cell",
        [](const RunFigures& r) { return r.MinimalCell.CpuUsPerKey(); }, KeyTarget);
    CompareRow(
        figures, "a digit typed after Backspace", "us",
        [](const RunFigures& r) { return r.Digit.CpuUsPerKey(); }, "echo",
        [](const RunFigures& r) { return r.MinimalDigit.CpuUsPerKey(); }, KeyTarget);
    CompareRow(
        figures, "Backspace erasing it", "us", [](const RunFigures& r) { return r.Backspace.CpuUsPerKey(); },
        "echo", [](const RunFigures& r) { return r.MinimalBackspace.CpuUsPerKey(); }, KeyTarget);
    std::printf("  Start\n");
    CompareRow(
        figures, "forkpty to the prompt's last byte", "ms",
        [](const RunFigures& r) { return r.EnveditStartMs; }, "",
        [](const RunFigures& r) { return r.MinimalStartMs; }, StartTarget);
    const RunFigures& last = figures.back();
    std::printf("  %-38s %8zu B  %8zu B        %s\n", "the prompt's bytes", last.EnveditFirstScreen.size(),
                last.MinimalFirstScreen.size(),
                last.EnveditFirstScreen == last.MinimalFirstScreen ? "identical" : "NOT IDENTICAL");
    std::printf("  Resident at the prompt\n");
    CompareRow(
        figures, "VmHWM", "kB", [](const RunFigures& r) { return r.EnveditResident.HighWaterKb; }, "",
        [](const RunFigures& r) { return r.MinimalResident.HighWaterKb; }, 0);
    CompareRow(
        figures, "VmRSS", "kB", [](const RunFigures& r) { return r.EnveditResident.NowKb; }, "",
        [](const RunFigures& r) { return r.MinimalResident.NowKb; }, 0);
    std::printf("\n");

    // The single keys whose output is pinned down, then what each kind of key wrote on average.
    struct Pinned {
        const char* What;
        double Bytes;
        double Expected;
        int Cells;
    };
    const Pinned pinned[] = {
        {"Right, date field to time field", median([](const RunFigures& r) { return r.RightBytes; }), 66,
         cells.Right},
        {"Up in a density field, one digit", median([](const RunFigures& r) { return r.PickerBytes; }), 42,
         cells.Picker},
        {"Up in the date field: nothing changes", median([](const RunFigures& r) { return r.NothingBytes; }),
         0, 0},
    };
    bool pinnedHeld = true;
    std::printf("  Bytes written for one key (screen cells changed, counted in process)\n");
    for (const Pinned& p : pinned) {
        const bool held = p.Bytes == p.Expected;
        pinnedHeld = pinnedHeld && held;
        std::printf("  %-38s %8.0f B  (%2d cells)       %s %.0f\n", p.What, p.Bytes, p.Cells,
                    held ? "as it should be:" : "CHANGED, should be", p.Expected);
    }
    std::printf("  Bytes per key over the series (Right changes %.1f cells on average)\n", cells.RingRight);
    CompareRow(
        figures, "Right, field to field round the ring", "B",
        [](const RunFigures& r) { return r.Right.BytesPerKey(); }, "field",
        [](const RunFigures& r) { return r.MinimalField.BytesPerKey(); }, 0);
    CompareRow(
        figures, "Down/Up in a density field", "B",
        [](const RunFigures& r) { return r.Picker.BytesPerKey(); }, "cell",
        [](const RunFigures& r) { return r.MinimalCell.BytesPerKey(); }, 0);
    CompareRow(
        figures, "a digit typed after Backspace", "B",
        [](const RunFigures& r) { return r.Digit.BytesPerKey(); }, "echo",
        [](const RunFigures& r) { return r.MinimalDigit.BytesPerKey(); }, 0);
    CompareRow(
        figures, "Backspace erasing it", "B", [](const RunFigures& r) { return r.Backspace.BytesPerKey(); },
        "echo", [](const RunFigures& r) { return r.MinimalBackspace.BytesPerKey(); }, 0);
    if (!pinnedHeld) {
        std::fprintf(stderr, "pty_measure: a key wrote other bytes than expected\n");
        return 1;
    }
    return 0;
}
