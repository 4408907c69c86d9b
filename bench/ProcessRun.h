#pragma once
// Running a program to its end as a whole process, for the measurements that time the real command: its
// wall time from the spawn to the reaping, and its peak resident memory as the kernel counted it.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("create " + path);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) Fail("write " + path);
    if (::close(fd) != 0) Fail("close " + path);
}

struct ProcessRun {
    double Microseconds = 0;
    double PeakResidentMegabytes = 0; // the child's own, from wait4
    double CpuMicroseconds = 0;       // its user and system time, from wait4
};

// Runs the program to its end with standard output to `output` (or /dev/null), standard input from and
// its messages to /dev/null, in `folder` when one is given; the run must end with `status`.
inline ProcessRun RunProcess(const std::vector<std::string>& argv, int status,
                             const char* output = "/dev/null", const char* folder = nullptr) {
    std::vector<char*> pointers;
    for (const std::string& word : argv)
        pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0 ||
        posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644) != 0 ||
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) != 0 ||
        (folder != nullptr && posix_spawn_file_actions_addchdir_np(&actions, folder) != 0))
        Fail("spawn actions");
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ) != 0)
        Fail("spawn " + argv[0]);
    int got = 0;
    rusage usage{};
    if (::wait4(child, &got, 0, &usage) != child) Fail("wait");
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(got) || WEXITSTATUS(got) != status) {
        std::fprintf(stderr, "%s %s ended with %d, not %d\n", argv[0].c_str(),
                     argv.size() > 1 ? argv[1].c_str() : "", WIFEXITED(got) ? WEXITSTATUS(got) : -1, status);
        std::exit(1);
    }
    const auto micros = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
    };
    return {std::chrono::duration<double, std::micro>(end - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0, micros(usage.ru_utime) + micros(usage.ru_stime)};
}

// What a whole-process measurement is told: `NAME ENVEDIT [RUNS]`, the program made absolute (the runs
// happen in a folder of their own) and RUNS, 15 unless given; a wrong command line ends the measurement.
struct MeasureArguments {
    std::string Envedit;
    int Runs = 15;
};

inline MeasureArguments ReadMeasureArguments(const char* name, int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s ENVEDIT [RUNS]\n", name);
        std::exit(2);
    }
    char* resolved = ::realpath(argv[1], nullptr);
    if (resolved == nullptr) Fail("realpath " + std::string(argv[1]));
    MeasureArguments arguments{resolved};
    std::free(resolved);
    if (argc == 3) arguments.Runs = std::atoi(argv[2]);
    if (arguments.Runs < 1) {
        std::fprintf(stderr, "%s: RUNS must be at least 1\n", name);
        std::exit(2);
    }
    return arguments;
}

// A fresh folder named after `prefix` in the current one, so that the files lie on its file system.
inline std::string FreshFolder(const std::string& prefix) {
    std::string folder = prefix + "-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) Fail("mkdtemp");
    return folder;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
