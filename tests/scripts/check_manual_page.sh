#!/usr/bin/env bash
# Formats the manual page with groff and with man, all warnings on; any warning fails. With VERSION, the
# page's title line must name that version, the project's.
# Usage: check_manual_page.sh PAGE [VERSION]. Exit 77 (skipped) when groff is not installed.
set -uo pipefail
page=$1
version=${2:-}
[ -r "$page" ] || { echo "cannot read $page"; exit 1; }
if [ -n "$version" ]; then
    title=$(grep -m1 '^\.TH ' "$page")
    if [[ "$title" != *"\"envedit $version\""* ]]; then
        echo "the title line names another version than the project's $version: $title"
        exit 1
    fi
fi
command -v groff >/dev/null || { echo "groff is not installed; skipping"; exit 77; }

failed=0
warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
if [ $? -ne 0 ] || [ -n "$warnings" ]; then
    echo "groff -man -Tutf8 -ww reports:"
    echo "$warnings"
    failed=1
fi

if command -v man >/dev/null; then
    # man runs the preprocessors the page asks for and the same formatter, as a reader gets it.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
    if [ $? -ne 0 ] || [ -n "$warnings" ]; then
        echo "man -l reports:"
        echo "$warnings"
        failed=1
    fi
else
    echo "man is not installed; checked with groff only"
fi
exit $failed
