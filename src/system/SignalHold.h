#pragma once
// Holds back SIGINT, SIGQUIT, SIGTERM and SIGHUP while a run of file steps must not be cut in half; a signal
// that arrives meanwhile stays pending and is delivered when the hold ends and the previous mask is back.

#include <csignal>

class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t previous_;
};
