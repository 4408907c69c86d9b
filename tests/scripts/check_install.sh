#!/usr/bin/env bash
# Installs the build tree into a fresh prefix and checks what a user gets: the two programs in bin/,
# runnable (the editor in a terminal and its batch commands without one), and their manual pages in
# share/man/man1/, readable with man without warnings.
# Usage: check_install.sh BUILD_DIR MANUAL_PAGE_CHECK
set -uo pipefail
build=$1
page_check=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log"
    rm -f "$prefix.log"
    echo "cmake --install failed"
    exit 1
fi
rm -f "$prefix.log"

failed=0
for program in envedit make_sample_file; do
    if [ ! -x "$prefix/bin/$program" ] || [ ! -f "$prefix/bin/$program" ]; then
        echo "missing or not executable: bin/$program"
        failed=1
    fi
done
pages="envedit make_sample_file"
for page in $pages; do
    if [ ! -f "$prefix/share/man/man1/$page.1" ]; then
        echo "missing: share/man/man1/$page.1"
        failed=1
    fi
done
[ $failed -eq 0 ] || { find "$prefix" -print; exit 1; }

# The installed programs run from the prefix alone: without a terminal envedit says so, and in a terminal
# (tmux) a whole session on the sample file goes through.
"$prefix/bin/envedit" </dev/null >/dev/null 2>"$prefix/stderr"
status=$?
if [ $status -ne 1 ] || [ "$(cat "$prefix/stderr")" != "envedit: needs a terminal" ]; then
    echo "bin/envedit without a terminal: status $status, standard error:"
    cat "$prefix/stderr"
    failed=1
fi
# The batch commands run from the prefix too, on a sample written by the installed writer.
mkdir "$prefix/work" && "$prefix/bin/make_sample_file" "$prefix/work" >/dev/null || failed=1
version=$("$prefix/bin/envedit" --version </dev/null)
if [[ ! "$version" =~ ^envedit\ [0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    echo "bin/envedit --version gives: $version"
    failed=1
fi
entries=$("$prefix/bin/envedit" --list "$prefix/work/USA.FAL" </dev/null | wc -l)
if [ "$entries" -ne 10 ]; then
    echo "bin/envedit --list lists $entries entries of the sample, not 10"
    failed=1
fi
if ! "$prefix/bin/envedit" --export "$prefix/work/USA.FAL" 0 </dev/null | grep -q '"KJFK New York - KBOS Boston"'; then
    echo "bin/envedit --export does not give the sample's first assignment"
    failed=1
fi
# The manual's worked example: a compressed cycle file sets the first assignment's departure screen, its
# time and its runway, and the export shows them.
printf '%s\n' '2026/12/24 17:51' 'KJFK 241751Z 31012KT 10SM SCT030 BKN250 03/M04 A3010 RMK AO2' '' \
    '2026/12/24 17:54' 'KBOS 241754Z 31015G25KT 10SM OVC040 M05/M12 A2990' | gzip >"$prefix/work/17Z.TXT.gz"
weather=$(cd "$prefix/work" && "$prefix/bin/envedit" --weather USA.FAL 17Z.TXT.gz --assignment 0 --time \
    --runway </dev/null 2>/dev/null)
expected="KJFK 2026-12-24 17:51 17Z.TXT.gz:2: assignment 0
KBOS 2026-12-24 17:54 17Z.TXT.gz:5: assignment 0
1 assignment changed, 0 repaired; USA.FAL saved, previous version in USA.OLD"
if [ "$weather" != "$expected" ]; then
    echo "bin/envedit --weather gives:"
    echo "$weather"
    failed=1
fi
exported=$("$prefix/bin/envedit" --export "$prefix/work/USA.FAL" 0 </dev/null | tr -d ' \n')
for part in '"time":"17:51"' '"runway":"31L"' '"altimeter_inhg":30.1,"temperature_c":3' \
    '"direction_deg":310,"speed_kn":12'; do
    if [[ "$exported" != *"$part"* ]]; then
        echo "bin/envedit --weather did not store $part"
        failed=1
    fi
done
# The manual's winds aloft example: a bulletin into the wind levels of the same assignment.
printf '%s\n' 000 'FBUS31 KWNO 241352' FD1US1 'DATA BASED ON 241200Z' \
    'VALID 241800Z   FOR USE 1400-2100Z. TEMPS NEG ABV 24000' '' \
    'FT  3000    6000    9000   12000   18000   24000  30000  34000  39000' \
    'BOS 2714 2725+00 2635-04 2640-08 2655-19 2670-31 771545 772050 762552' \
    'JFK 2812 2723+02 2630-03 2538-07 2552-18 2665-30 760744 761551 751858' >"$prefix/work/FB.TXT"
aloft=$(cd "$prefix/work" && "$prefix/bin/envedit" --weather USA.FAL FB.TXT --assignment 0 </dev/null 2>/dev/null)
expected="assignment 0 departure: winds aloft JFK valid 241800Z FB.TXT:9: 5999 ft 270° 23 kn, 13499 ft 250° 41 kn, 23999.5 ft 260° 65 kn
assignment 0 destination: winds aloft BOS valid 241800Z FB.TXT:8: 5999 ft 270° 25 kn, 13499 ft 260° 44 kn, 23999.5 ft 260° 70 kn
no report for KJFK: assignment 0
no report for KBOS: assignment 0
1 assignment changed, 0 repaired; USA.FAL saved, previous version in USA.OLD"
if [ "$aloft" != "$expected" ]; then
    echo "bin/envedit --weather with a bulletin gives:"
    echo "$aloft"
    failed=1
fi
bash "$(dirname "$0")/../e2e/guide_cases.sh" "$prefix/bin/envedit" case_installed_session \
    "$prefix/bin/make_sample_file"
status=$?
if [ $status -eq 77 ]; then
    echo "tmux is missing: the installed envedit was not run in a terminal"
elif [ $status -ne 0 ]; then
    failed=1
fi

# The pages as installed, found through the prefix as man finds pages: each by its name, with its own
# title (ENVEDIT(1), MAKE_SAMPLE_FILE(1)) at the head.
for page in $pages; do
    "$page_check" "$prefix/share/man/man1/$page.1"
    status=$?
    if [ $status -ne 0 ] && [ $status -ne 77 ]; then failed=1; fi
    if [ $status -eq 0 ] && command -v man >/dev/null; then
        if ! MANPATH="$prefix/share/man" MANWIDTH=80 man 1 "$page" 2>/dev/null | grep -q "^${page^^}(1) "; then
            echo "man 1 $page does not find the installed page under $prefix/share/man"
            failed=1
        fi
    fi
done
exit $failed
