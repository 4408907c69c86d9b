#!/usr/bin/env bash
# End-to-end cases of the ways out by signal past the prompt: Ctrl-C, Ctrl-\, SIGTERM and SIGHUP in the
# chooser, on a screen in the middle of typing a value after other values were changed, and during the
# wait of the repair path; every other signal that would end the program at the prompt, in the chooser, on
# a screen, while typing and on the closing panel; and a terminal closed under the program. Every one ends
# the program with the terminal's modes as they were, its screen gone, and the folder exactly as it was:
# nothing is saved (on the closing panel, the save is complete).
# Ctrl-Z under job control stops the program with the terminal given back, and fg carries on.
# Usage: signal_cases.sh ENVEDIT CASE SAMPLE_WRITER FIXTURE_WRITER
set -u
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/steps.sh"

# Where each place's run starts from.
declare -A Fixture=([prompt]=edit [chooser]=edit [screen]=edit [repair_wait]=repair)

reach_prompt() {
    e2e_start
    e2e_wait_text_at 13 9 "Assignment File Name (Default: USA.FAL): "
    e2e_type edit
    e2e_wait_text_at 54 9 "edit"
}

reach_chooser() {
    e2e_start
    choose_bravo
}

# On the en-route screen, with the date and a density already changed in memory, half way through
# typing a new flight level.
reach_screen() {
    e2e_start
    enter_bravo_date 1/2
    wait_in 48 4 "14:30"
    e2e_keys Right Right Right Right Right Right Up
    wait_in 28 9 "    5/10"
    e2e_keys Enter
    wait_in 28 3 "Environment Data Enroute"
    wait_in 10 4 "01/02"
    e2e_keys BSpace
    e2e_type 12
    wait_in 70 3 "12"
}

reach_repair_wait() {
    e2e_start
    open_file repair.fal
    wait_in 30 8 "DELTA KMSP Minneapolis - KORD Chicago   "
    e2e_keys Enter
    wait_in 8 18 "                  *** Please repeat editing the file ...***"
}

send_ctrl_c() { e2e_keys C-c; }
send_ctrl_backslash() { e2e_keys 'C-\'; }
send_sigterm() { e2e_signal TERM; }
send_sighup() { e2e_signal HUP; }

# The shell sees 128 + the signal's number.
declare -A Exit=([ctrl_c]=130 [ctrl_backslash]=131 [sigterm]=143 [sighup]=129)

expect_nothing_saved() {
    e2e_check "standard error" "" "$(cat "$E2E_STDERR")"
    e2e_check "the folder" "$1" "$(e2e_folder_state)"
}

signal_case() {
    local place=$1 how=$2 before
    fixture "${Fixture[$place]}"
    before=$(e2e_folder_state)
    "reach_$place"
    "send_$how"
    e2e_wait_exit
    e2e_check "exit code" "${Exit[$how]}" "$E2E_EXIT"
    e2e_check_terminal_restored
    for text in "Assignment File Name" "Assignment Name:" "Environment Data" "Possible error"; do
        if e2e_screen_has "$text"; then e2e_fail "the program's screen is still shown"; fi
    done
    expect_nothing_saved "$before"
}

for place in chooser screen repair_wait; do
    for how in ctrl_c ctrl_backslash sigterm sighup; do
        eval "case_${place}_${how}() { signal_case $place $how; }"
    done
done

# Every other signal that would end the program, sent by another process, ends it the same way: at the
# prompt, in the chooser, on a screen with a field waiting, half way through typing a value, and on the
# closing panel. The shell sees the signal itself (128 + its number), the terminal's modes are as they
# were, the program's screen is gone and nothing is written; on the closing panel the save is complete.
# Every signal is sent while a value is typed, and each at one other place in turn, so that a case costs
# a few seconds rather than a minute.
EndingSignals=(HUP INT QUIT TERM USR1 USR2 PIPE ALRM STKFLT XCPU VTALRM PROF IO PWR SYS TRAP RTMIN RTMIN+1 RTMAX)
OtherPlaces=(prompt chooser field closing_panel)

# The departure screen, its date changed and the time waiting.
reach_field() {
    e2e_start
    enter_bravo_date 1/2
    wait_in 10 4 "  1/2"
    wait_style 48 4 "$(on $Yellow $Cyan)"
}

reach_closing_panel() {
    reach_chooser
    e2e_keys Enter
    wait_in 10 4 "12/24"
    e2e_keys PageDown
    wait_in 1 20 " Continue with <CR>... "
}

ending_signal_case() {
    local place=$1 signal=$2 before
    rm -rf "${E2E_WORK:?}"/*
    fixture edit
    keep_original EDIT.FAL
    before=$(e2e_folder_state)
    "reach_$place"
    e2e_signal "$signal"
    e2e_wait_exit
    e2e_check "SIG$signal at the $place: exit status" $((128 + $(kill -l "$signal"))) "$E2E_EXIT"
    e2e_check_terminal_restored
    for text in "Assignment File Name" "Assignment Name:" "Environment Data" "Continue with"; do
        if e2e_screen_has "$text"; then e2e_fail "SIG$signal at the $place: the program's screen is still shown"; fi
    done
    if [ "$place" = closing_panel ]; then
        e2e_check "SIG$signal at the $place: standard error" "" "$(cat "$E2E_STDERR")"
        check_same_file "the saved file" "$E2E_ROOT/EDIT.FAL.original" "$E2E_WORK/EDIT.FAL"
        check_same_file "the backup" "$E2E_ROOT/EDIT.FAL.original" "$E2E_WORK/EDIT.OLD"
        e2e_check "the files in the folder" "EDIT.FAL EDIT.OLD" "$(cd "$E2E_WORK" && echo *)"
    else
        expect_nothing_saved "$before"
    fi
}

case_every_signal_while_typing() {
    local signal
    for signal in "${EndingSignals[@]}"; do ending_signal_case screen "$signal"; done
}

# The signals whose turn it is at one of the other places.
signals_at() {
    local i
    for i in "${!EndingSignals[@]}"; do
        [ "${OtherPlaces[i % ${#OtherPlaces[@]}]}" != "$1" ] || ending_signal_case "$1" "${EndingSignals[i]}"
    done
}

case_signals_at_prompt() { signals_at prompt; }
case_signals_in_chooser() { signals_at chooser; }
case_signals_on_a_field() { signals_at field; }
case_signals_on_closing_panel() { signals_at closing_panel; }

# Ctrl-\ at the prompt, beside the other signals there (start_cases.sh).
case_prompt_ctrl_backslash() {
    signal_case prompt ctrl_backslash
}

# A terminal that goes away (its window closed) ends the program as a hangup would.
closed_terminal_case() {
    local before
    fixture "${Fixture[$1]}"
    before=$(e2e_folder_state)
    "reach_$1"
    e2e_close_terminal
    e2e_wait_exit
    e2e_check "exit code" 129 "$E2E_EXIT"
    expect_nothing_saved "$before"
}

case_chooser_closed_terminal() {
    closed_terminal_case chooser
}

case_screen_closed_terminal() {
    closed_terminal_case screen
}

# Ctrl-Z from a shell with job control: while the program is stopped the terminal is the shell's, in its
# own modes; after fg the screen is back as it was, half-typed value and cursor too, and the run goes on.
case_screen_suspend() {
    fixture edit
    local before
    before=$(e2e_folder_state)
    e2e_start -j
    open_chooser edit.fal
    e2e_keys Enter
    wait_airport_screen KMSP
    e2e_keys BSpace
    e2e_type 1/
    wait_in 10 4 "1/"
    wait_cursor 12 4
    local screen cursor
    screen=$(e2e_screen_look) cursor=$(e2e_cursor)
    e2e_keys C-z
    e2e_wait_stopped
    e2e_check "the program's state" "T (stopped)" \
        "$(sed -n 's/^State:\t//p' "/proc/$(cat "$E2E_ROOT/pid")/status")"
    e2e_check_terminal_restored stty.stopped
    if e2e_screen_has "Environment Data"; then e2e_fail "the program's screen is shown while it is stopped"; fi
    e2e_resume
    e2e_wait_screen_look "$screen"
    e2e_check "the cursor after fg" "$cursor" "$(e2e_cursor)"
    e2e_type 9
    e2e_keys Enter
    wait_in 10 4 "  1/9"
    e2e_quit_by_ctrl_c
    e2e_check_terminal_restored
    expect_nothing_saved "$before"
}

e2e_main "$@"
