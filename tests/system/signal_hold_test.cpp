// The signals that end the program: which they are, holding them during file steps, ignoring SIGXFSZ
// meanwhile, and ending the program by one of them.

#include "system/SignalHold.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
enum class Fate { Ends, Survives, Stops };

// What the signal's default action does to a process, found out on a child: it ends it, leaves it alone,
// or stops it.
Fate DefaultFate(int signal) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigemptyset(&standard.sa_mask);
        sigset_t only;
        ::sigemptyset(&only);
        ::sigaddset(&only, signal);
        if (::sigaction(signal, &standard, nullptr) != 0 || ::sigprocmask(SIG_UNBLOCK, &only, nullptr) != 0)
            ::_exit(3);
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, WUNTRACED) != child) throw std::runtime_error("cannot wait");
    if (WIFSTOPPED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return Fate::Stops;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == signal) return Fate::Ends;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Fate::Survives;
    throw std::runtime_error("signal " + std::to_string(signal) + ": the child could not be set up");
}

volatile std::sig_atomic_t delivered[65] = {};

void Count(int signal) {
    delivered[signal] = delivered[signal] + 1;
}

bool Blocked(int signal) {
    sigset_t mask;
    return ::sigprocmask(SIG_BLOCK, nullptr, &mask) == 0 && ::sigismember(&mask, signal) == 1;
}
} // namespace

// Every signal whose default action ends a process is among them, unless nobody can catch it, the program
// causes it itself, or it is SIGXFSZ; nothing else is.
TEST(EndingSignals, AreThoseWhoseDefaultEndsAProcessAndThatCanWait) {
    const std::vector<int> ending = EndingSignals();
    const std::vector<int> excluded = {SIGKILL, SIGSTOP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXFSZ};
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        // The two signals below SIGRTMIN belong to the C library's threads.
        if (signal > SIGSYS && signal < SIGRTMIN) continue;
        SCOPED_TRACE(std::to_string(signal) + " " + (sigabbrev_np(signal) ? sigabbrev_np(signal) : "RT"));
        const bool listed = std::count(ending.begin(), ending.end(), signal) == 1;
        const bool expected = std::count(excluded.begin(), excluded.end(), signal) == 0 &&
                              signal != SIGKILL && DefaultFate(signal) == Fate::Ends;
        EXPECT_EQ(listed, expected);
    }
    EXPECT_EQ(std::count(ending.begin(), ending.end(), SIGRTMAX), 1);
}

TEST(SignalHold, HoldsEveryEndingSignalUntilItEndsAndIgnoresSigxfszMeanwhile) {
    const std::vector<int> ending = EndingSignals();
    std::vector<struct sigaction> previous(ending.size());
    struct sigaction counting {};
    counting.sa_handler = Count;
    ::sigemptyset(&counting.sa_mask);
    for (std::size_t i = 0; i < ending.size(); ++i) {
        ASSERT_EQ(::sigaction(ending[i], &counting, &previous[i]), 0);
        delivered[ending[i]] = 0;
    }
    struct sigaction fileSize {
    }, previousFileSize{};
    fileSize.sa_handler = Count;
    ::sigemptyset(&fileSize.sa_mask);
    ASSERT_EQ(::sigaction(SIGXFSZ, &fileSize, &previousFileSize), 0);
    delivered[SIGXFSZ] = 0;
    {
        const SignalHold hold;
        for (int signal : ending) {
            EXPECT_TRUE(Blocked(signal)) << signal;
            ::raise(signal);
        }
        ::raise(SIGXFSZ);
        EXPECT_FALSE(Blocked(SIGXFSZ));
        for (int signal : ending)
            EXPECT_EQ(delivered[signal], 0) << signal;
    }
    for (int signal : ending) {
        EXPECT_EQ(delivered[signal], 1) << signal << " is delivered once the hold ends";
        EXPECT_FALSE(Blocked(signal)) << signal;
    }
    EXPECT_EQ(delivered[SIGXFSZ], 0) << "ignored, not held";
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, Count) << "its handling is back";
    for (std::size_t i = 0; i < ending.size(); ++i)
        ASSERT_EQ(::sigaction(ending[i], &previous[i], nullptr), 0);
    ASSERT_EQ(::sigaction(SIGXFSZ, &previousFileSize, nullptr), 0);
}

// Under a file-size limit, a write past it fails with EFBIG during the hold instead of ending the process.
TEST(SignalHold, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
    char folder[] = "/tmp/envedit-hold-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/big";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) ::_exit(4);
        const char bytes[200] = {};
        const SignalHold hold;
        const ssize_t first = ::write(fd, bytes, sizeof bytes);
        const ssize_t second = ::write(fd, bytes, sizeof bytes);
        const int error = errno;
        ::_exit(first == 100 && second == -1 && error == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::unlink(path.c_str());
    ::rmdir(folder);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the writes did not fail as expected";
}

// A program that caught a signal, and holds it, still ends by it: the parent sees the signal itself.
TEST(EndBySignal, TheParentSeesTheSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGPIPE, SIGRTMIN}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct sigaction counting {};
            counting.sa_handler = Count;
            ::sigemptyset(&counting.sa_mask);
            ::sigaction(signal, &counting, nullptr);
            const SignalHold hold;
            EndBySignal(signal);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}
