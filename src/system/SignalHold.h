#pragma once
// The signals that end a program: held back while a run of file steps must not be cut in half, and the
// program ended by one of them once it has given the terminal back.

#include <csignal>
#include <vector>

// The signals whose default action ends a process and that a program can catch and hold: SIGHUP, SIGINT,
// SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL,
// SIGPWR, SIGSYS, SIGTRAP and the real-time signals. Not among them: SIGKILL and SIGSTOP, which nobody can
// catch; the faults a program causes itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), which cannot wait;
// and SIGXFSZ, which the program ignores, so that a write beyond the file-size limit fails (EFBIG) and is
// reported like any other failed write.
std::vector<int> EndingSignals();

// Holds back the ending signals; one that arrives meanwhile stays pending and is delivered when the hold
// ends and the previous mask is back. SIGXFSZ is ignored meanwhile.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t previous_{};
    struct sigaction previousFileSize_ {};
};

// Ends the process by `signal` with the signal's default action, as if it had never been caught, so that
// whoever started the program sees what ended it (a shell: status 128 + the signal's number) and can stop
// as well. Should the process outlive the signal, it exits with 128 + the signal's number all the same.
[[noreturn]] void EndBySignal(int signal);
