#include "system/SignalHold.h"

#include "system/ErrorText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

std::vector<int> EndingSignals() {
    std::vector<int> signals = {SIGHUP,    SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                                SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,  SIGTRAP};
    // The C library keeps the lowest real-time signals for itself; SIGRTMIN is the first a program may use.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

SignalHold::SignalHold() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (::sigemptyset(&ignore.sa_mask) != 0 || ::sigaction(SIGXFSZ, &ignore, &previousFileSize_) != 0)
        throw std::runtime_error(std::string("cannot ignore SIGXFSZ: ") + ErrorText(errno));
    // SIGXFSZ must not be held on top: a held signal is kept pending even while it is ignored, and would
    // be delivered once the hold ends.
    bool built = ::sigprocmask(SIG_BLOCK, nullptr, &previous_) == 0;
    sigset_t held = previous_;
    for (int signal : EndingSignals())
        built = built && ::sigaddset(&held, signal) == 0;
    built = built && ::sigdelset(&held, SIGXFSZ) == 0;
    if (!built || ::sigprocmask(SIG_SETMASK, &held, nullptr) != 0) {
        const int error = errno;
        static_cast<void>(::sigaction(SIGXFSZ, &previousFileSize_, nullptr));
        throw std::runtime_error(std::string("cannot hold signals: ") + ErrorText(error));
    }
}

SignalHold::~SignalHold() {
    // Putting back a mask and a handling that were valid a moment ago cannot fail; there is nothing to do
    // if they did.
    static_cast<void>(::sigprocmask(SIG_SETMASK, &previous_, nullptr));
    static_cast<void>(::sigaction(SIGXFSZ, &previousFileSize_, nullptr));
}

void EndBySignal(int signal) {
    std::fflush(nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigset_t only;
    // Should any of these fail, the exit below still tells the parent which signal it was.
    if (::sigemptyset(&standard.sa_mask) == 0 && ::sigaction(signal, &standard, nullptr) == 0 &&
        ::sigemptyset(&only) == 0 && ::sigaddset(&only, signal) == 0 &&
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr) == 0)
        static_cast<void>(::raise(signal));
    std::_Exit(128 + signal);
}
