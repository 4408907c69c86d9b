#!/usr/bin/env bash
# End-to-end cases of the harness itself.
# Usage: harness_cases.sh ENVEDIT CASE
set -u
source "$(dirname "$0")/harness.sh"

# Run after every other case: none of them left a process behind, whether it passed, failed or ran out
# of time. A process that is ending is given a few seconds.
case_no_process_left() {
    local left tries=$((E2E_TIMEOUT * 10))
    while left=$(e2e_processes_left) && [ -n "$left" ]; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || e2e_fail "processes of the cases left behind:"$'\n'"$left"
        sleep 0.1
    done
}

e2e_main "$@"
