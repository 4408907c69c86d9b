#include "system/SignalHold.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

SignalHold::SignalHold() {
    sigset_t held;
    if (::sigemptyset(&held) != 0 || ::sigaddset(&held, SIGINT) != 0 || ::sigaddset(&held, SIGQUIT) != 0 ||
        ::sigaddset(&held, SIGTERM) != 0 || ::sigaddset(&held, SIGHUP) != 0)
        throw std::runtime_error("cannot build the set of held signals");
    if (::sigprocmask(SIG_BLOCK, &held, &previous_) != 0)
        throw std::runtime_error(std::string("cannot hold signals: ") + std::strerror(errno));
}

SignalHold::~SignalHold() {
    // Restoring a mask that was valid a moment ago cannot fail; there is nothing to do if it did.
    static_cast<void>(::sigprocmask(SIG_SETMASK, &previous_, nullptr));
}
