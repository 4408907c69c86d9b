#!/usr/bin/env bash
# Builds the benchmarks as the program is built by default (RelWithDebInfo, -O2) and runs them: the in-process
# figures, then the real program against the minimal ncursesw program in a pseudo-terminal, then the weather
# files: in process, the --weather command against its floor, archives of three sizes, grid files, and winds aloft
# files made to hurt under a memory limit.
#   bench/run.sh [RUNS [KEYS [STARTS]]]     (defaults: 4 runs of 2,000 keys of each kind, 25 starts)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ENVEDIT_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENVEDIT_BENCH=ON -DENVEDIT_TESTS=OFF >/dev/null
cmake --build "$build" -j6 --target envedit envedit_bench pty_measure minimal_curses minimal_curses_cxx_runtime \
    weather_bench weather_stream_measure weather_measure station_bench station_measure grib_bench grib_memory_measure \
    grib_measure aloft_hostile_measure
"$build/bench/envedit_bench" --benchmark_min_time=0.5
"$build/bench/pty_measure" "$build/envedit" "$build/bench/minimal_curses" "${1:-4}" "${2:-2000}" "${3:-25}"
"$build/bench/weather_bench" --benchmark_min_time=0.5
"$build/bench/station_bench" --benchmark_min_time=0.5
"$build/bench/weather_measure" "$build/envedit"
"$build/bench/station_measure" "$build/envedit"
"$build/bench/weather_stream_measure" "$build/envedit"
"$build/bench/grib_bench" --benchmark_min_time=0.5
"$build/bench/grib_memory_measure"
"$build/bench/grib_measure" "$build/envedit"
"$build/bench/aloft_hostile_measure" "$build/envedit"
