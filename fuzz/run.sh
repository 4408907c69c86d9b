#!/usr/bin/env bash
# Builds the fuzz targets with clang, makes their seed corpora and fuzzes them one after another within the
# given number of seconds in all: half for the whole program, the other half shared by the codecs' targets.
# Every target runs even after another's finding; the run exits non-zero when any target found something,
# and the inputs that show it are left in build-fuzz/findings/TARGET/.
#   fuzz/run.sh SECONDS [JOBS [TARGET...]]   TARGET: envedit metar taf taf_files csv bulletin json (all when none)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS [TARGET...]]}
jobs=${2:-1}
shift $(($# < 2 ? $# : 2))
codecs=(metar taf taf_files csv bulletin json)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(envedit "${codecs[@]}")
fi
for target in "${targets[@]}"; do
    case "$target" in
    envedit | metar | taf | taf_files | csv | bulletin | json) ;;
    *) echo "fuzz: no target $target (envedit metar taf taf_files csv bulletin json)" >&2; exit 2 ;;
    esac
done
build=${ENVEDIT_FUZZ_BUILD:-build-fuzz}
mkdir -p "$build"
# The whole-program target works in a folder of its own, so every path handed to it is absolute.
build=$(cd "$build" && pwd)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DENVEDIT_FUZZ=ON -DENVEDIT_ASSERTIONS=ON -DENVEDIT_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target make_seeds make_codec_seeds $(printf '%s_fuzz ' "${targets[@]}")

seeds="$build/fuzz-seeds"
scratch="$build/fuzz-tmp"
rm -rf "$seeds" "$scratch"
mkdir -p "$seeds/envedit" "$scratch"
"$build/fuzz/make_seeds" "$seeds/envedit"
"$build/fuzz/make_codec_seeds" "$seeds"

# The time of each: half for the whole program (each of its runs costs hundreds of times a codec's) and
# the rest shared by the codecs; all of it for what is asked for alone.
whole=0 codecs_asked=0
for target in "${targets[@]}"; do
    if [ "$target" = envedit ]; then whole=1; else codecs_asked=$((codecs_asked + 1)); fi
done
whole_time=$seconds codec_time=1
if [ "$codecs_asked" -gt 0 ]; then
    [ "$whole" -eq 1 ] && whole_time=$((seconds / 2))
    codec_time=$(((seconds - whole * whole_time) / codecs_asked))
    [ "$codec_time" -gt 0 ] || codec_time=1
fi
[ "$whole_time" -gt 0 ] || whole_time=1

found=()
for target in "${targets[@]}"; do
    # The whole program keeps its corpus where it always has; each codec has one of its own.
    case "$target" in
    envedit) time=$whole_time corpus="$build/fuzz-corpus" dict=import.dict max_len=60000 ;;
    metar) time=$codec_time corpus="$build/fuzz-corpus-$target" dict=metar.dict max_len=4096 ;;
    taf) time=$codec_time corpus="$build/fuzz-corpus-$target" dict=taf.dict max_len=8192 ;;
    taf_files) time=$codec_time corpus="$build/fuzz-corpus-$target" dict=taf.dict max_len=16384 ;;
    csv) time=$codec_time corpus="$build/fuzz-corpus-$target" dict=csv.dict max_len=16384 ;;
    bulletin) time=$codec_time corpus="$build/fuzz-corpus-$target" dict=bulletin.dict max_len=8192 ;;
    json) time=$codec_time corpus="$build/fuzz-corpus-$target" dict=import.dict max_len=8192 ;;
    esac
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    options=(-max_total_time="$time" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len"
             -dict="$PWD/fuzz/$dict" -artifact_prefix="$findings/" -print_final_stats=1)
    if [ "$jobs" -gt 1 ]; then
        options+=(-fork="$jobs")
    fi
    echo "fuzz: $target for $time s" >&2
    # In fork mode libFuzzer ends with 0 after a time-out or a memory limit in a job; what it leaves in
    # the findings folder counts as well.
    before=$(find "$findings" -type f | wc -l)
    status=0
    TMPDIR="$scratch" LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$build/fuzz/${target}_fuzz" "${options[@]}" "$corpus" "$seeds/$target" || status=$?
    if [ "$status" -eq 0 ] && [ "$(find "$findings" -type f | wc -l)" -ne "$before" ]; then
        status=1
    fi
    if [ "$status" -ne 0 ]; then
        echo "fuzz: $target: finding (exit $status); inputs in $findings:" >&2
        ls -l "$findings" >&2
        found+=("$target")
    fi
done
rm -rf "$scratch"
if [ ${#found[@]} -gt 0 ]; then
    echo "fuzz: findings of ${found[*]}" >&2
    exit 1
fi
echo "fuzz: no finding in $seconds s (${targets[*]})"
