#!/usr/bin/env bash
# End-to-end cases of the keys a user may press beyond those the editor uses: Home, End, Insert, Delete,
# the function keys, Tab, keys with Shift, Ctrl or Alt, typed and pasted text. They reach the program as
# the PC would see them or not at all, and do no harm anywhere: in the chooser, in every kind of field on
# the three screens, in a line being typed and on the closing panel. After each handful a key with a
# visible effect shows where the program stands, and the saved file holds exactly the values typed.
# Usage: key_cases.sh ENVEDIT CASE SAMPLE_WRITER FIXTURE_WRITER
set -u
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/steps.sh"

# Keys that change nothing where a field or the chooser waits (Up and Down aside, which a picker uses).
press_other_keys() {
    e2e_keys Home End IC DC F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Tab BTab S-Left C-Right S-F3 C-a C-e C-g \
        C-k C-u Escape
    e2e_type "xyz"
    e2e_paste "pasted text, 12 + 3"
    e2e_keys M-a
}

# Keys that a line being typed ignores: every extended key.
press_extended_keys() {
    e2e_keys Home End IC DC F1 F2 F5 F10 F12 Up Down Left Right PageUp PageDown BTab S-Left C-Right
}

# The chooser takes a key's code as it comes: P and H move like Down and Up, as the PC's codes 80 and 72;
# nothing else moves it. Enter then shows which assignment it stood on.
case_chooser() {
    fixture edit
    e2e_start
    open_chooser edit.fal
    e2e_type P
    wait_in 30 8 "BRAVO KMSP Minneapolis - KORD Chicago   "
    e2e_type H
    wait_in 30 8 "ALPHA KMSP Minneapolis - KDTW Detroit   "
    e2e_type P
    wait_in 30 8 "BRAVO KMSP Minneapolis - KORD Chicago   "
    press_other_keys
    e2e_keys PageUp PageDown Left Right Enter
    local title=" Flight Assignment BRAVO KMSP Minneapolis - KORD Chicago "
    wait_in "$(centred "$title")" 1 "$title"
    e2e_quit_by_ctrl_c
}

# Every kind of field on the three screens: a value waiting, the pickers, a line being typed, the
# flight level; then the closing panel's line.
case_screens() {
    fixture edit
    keep_original EDIT.FAL
    local expected=$E2E_ROOT/EDIT.FAL.expected
    cp "$E2E_ROOT/EDIT.FAL.original" "$expected"
    e2e_start
    open_bravo_departure

    # The date waits: nothing but Backspace opens it.
    press_other_keys
    e2e_keys Up Down
    e2e_keys BSpace
    e2e_type 5/6
    e2e_keys Enter
    wait_in 4 4 "Date:   5/6"
    put_bytes "$expected" $((ENV + 2)) 5 6

    # The departure runway's picker.
    wait_cursor 53 4
    e2e_keys Right
    wait_style 72 4 "$(on $Yellow $Cyan)"
    press_other_keys
    e2e_keys Right

    # The altimeter, and a line being typed into it: Esc takes back what was typed, nothing else but
    # printable keys and Backspace changes it.
    wait_style 16 5 "$(on $Yellow $Cyan)"
    e2e_keys BSpace
    e2e_type 99
    e2e_keys Escape
    e2e_type 30
    press_extended_keys
    e2e_keys Tab C-a C-e C-g
    e2e_type .05
    wait_in 16 5 "30.05"
    e2e_keys Enter
    put_bytes "$expected" $((ENV + 4)) $(word_bytes $((15744 + 82 * 13)))

    # The density's picker, left with Enter for the en-route screen.
    wait_style 56 5 "$(on $Yellow $Cyan)"
    e2e_keys Right Right Right
    wait_in 28 9 "    4/10"
    wait_style 28 9 "$(on $Yellow $Cyan)"
    press_other_keys
    e2e_keys Enter

    # The flight level waits; then the destination screen's runway picker.
    wait_in 28 3 "Environment Data Enroute"
    wait_cursor 75 3
    press_other_keys
    e2e_keys BSpace
    e2e_type 250
    e2e_keys Enter
    wait_in 58 3 "Flight Level  250"
    put_bytes "$expected" "$FLIGHT_LEVEL" $(word_bytes 250)
    wait_cursor 15 4
    e2e_keys Enter
    wait_airport_screen KORD
    e2e_keys Right Right
    wait_style 72 4 "$(on $Yellow $Cyan)"
    press_other_keys
    e2e_keys Right
    wait_style 16 5 "$(on $Yellow $Cyan)"
    e2e_keys BSpace
    e2e_type 29.50
    e2e_keys Enter
    wait_in 16 5 "29.50"
    put_bytes "$expected" $((ENV + 100)) $(word_bytes $((15744 - 82 * 42)))
    wait_style 56 5 "$(on $Yellow $Cyan)"
    e2e_keys Enter

    # The closing panel reads a line: what is typed there is echoed and dropped.
    wait_in 1 20 " Continue with <CR>... "
    e2e_type abc
    press_extended_keys
    e2e_paste "pasted"
    wait_in 24 20 "abcpasted"
    finish_closing_panel EDIT.FAL EDIT.
    check_same_file "the saved file" "$expected" "$E2E_WORK/EDIT.FAL"
    check_same_file "the backup" "$E2E_ROOT/EDIT.FAL.original" "$E2E_WORK/EDIT.OLD"
}

e2e_main "$@"
