#!/usr/bin/env bash
# End-to-end cases that keep the user's guide honest: the screen shown in README.md is the one the program
# draws for the sample file, and a program installed into a prefix runs a whole session there.
# Usage: guide_cases.sh ENVEDIT CASE SAMPLE_WRITER
set -u
source "$(dirname "$0")/harness.sh"

Readme=$E2E_HERE/../../README.md

# The text block after the README's capture marker, as it stands between its fences.
readme_capture() {
    sed -n '/^<!-- screen capture:/,/^<!-- end of screen capture -->/p' "$Readme" |
        sed -n '/^```text$/,/^```$/p' | sed '1d;$d'
}

write_sample() {
    [ -n "$E2E_SAMPLE_WRITER" ] || e2e_fail "no sample writer given"
    (cd "$E2E_WORK" && "$E2E_SAMPLE_WRITER" >/dev/null) || e2e_fail "the sample writer failed"
}

# From the start to the departure screen of the first sample assignment, as the guide walks it.
open_first_assignment() {
    e2e_start
    e2e_wait_text "Assignment File Name (Default: USA.FAL): "
    e2e_keys Enter
    e2e_wait_text "Choose Assignment with Cursor Up/Down - Confirm with <CR>"
    e2e_keys Enter
    e2e_wait_text "Environment Data for KJFK"
}

screen_is() {
    [ "$(e2e_screen)" = "$1" ]
}

case_readme_screen() {
    local expected before
    expected=$(readme_capture)
    [ "$(printf '%s\n' "$expected" | wc -l)" -eq 25 ] ||
        e2e_fail "README.md has no capture of 25 rows after its marker"
    write_sample
    before=$(e2e_folder_state)
    open_first_assignment
    local tries=$((E2E_TIMEOUT * 10))
    until screen_is "$expected"; do
        tries=$((tries - 1))
        if [ $tries -le 0 ]; then
            echo "the README's capture (<) differs from the program's screen (>):"
            diff <(printf '%s\n' "$expected") <(e2e_screen)
            e2e_fail "README.md shows another screen than the program; capture it again"
        fi
        sleep 0.1
    done
    # Leaving from a screen with Ctrl-C writes nothing.
    e2e_quit_by_ctrl_c "exit code after Ctrl-C"
    e2e_check "folder after Ctrl-C" "$before" "$(e2e_folder_state)"
}

# The installed programs alone: the sample writer makes the file, envedit opens it, PgDn saves it with
# nothing changed, and the file and its backup both hold the sample's bytes.
case_installed_session() {
    local sample
    write_sample
    sample=$(sha256sum <"$E2E_WORK/USA.FAL")
    open_first_assignment
    e2e_keys PageDown
    e2e_wait_text "Original Assignment file renamed to      USA.OLD"
    e2e_wait_text "Continue with <CR>..."
    e2e_keys Enter
    e2e_wait_exit
    e2e_check "exit code" 0 "$E2E_EXIT"
    e2e_check "files" "USA.FAL USA.OLD" "$(cd "$E2E_WORK" && echo *)"
    e2e_check "saved file" "$sample" "$(sha256sum <"$E2E_WORK/USA.FAL")"
    e2e_check "backup" "$sample" "$(sha256sum <"$E2E_WORK/USA.OLD")"
    e2e_check_terminal_restored
}

e2e_main "$@"
