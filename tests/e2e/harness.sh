# End-to-end harness: runs the real envedit binary in a real terminal (a detached tmux pane of its own
# server), types into it and reads its screen back. Source it from a case script, then call e2e_main.
#
# Setting up and running
#   e2e_main ENVEDIT CASE [SAMPLE_WRITER [FIXTURE_WRITER]]
#                               makes the temporary folders and runs the shell function CASE; exits 0
#                               when it returns, 1 on a failure, 77 (a skip) when tmux is missing.
#                               Whichever way the case ends (done, failed, its own time limit of
#                               $E2E_CASE_LIMIT seconds, 100 unless set, or a signal), it ends every
#                               process it started and removes its folders.
#   $E2E_ENVEDIT                the program, for a case that runs it without a terminal.
#   $E2E_SAMPLE_WRITER          the sample assignment file writer (make_sample_file), for fixtures.
#   $E2E_FIXTURE_WRITER         the writer of the cases' own fixtures (make_e2e_fixture FOLDER NAME).
#   $E2E_WORK                   the program's current folder: put fixture files here before e2e_start.
#   e2e_skip MESSAGE            skips the case: prints MESSAGE, exits 77.
#   e2e_start [-x COLUMNS] [-y ROWS] [-t TERM] [-l LANG] [-u UID] [-f BYTES] [-j] [-k] [-p] [-a ARGUMENT]...
#                               starts envedit in a fresh pane (default 80 x 25, xterm-256color, C.UTF-8)
#                               and waits until it has started; with -u as that user and group (setpriv,
#                               which needs root); with -f under a file-size limit of BYTES (prlimit);
#                               with -j under job control, as from a shell's prompt; each -a hands the
#                               program one command-line argument, in order; with -p the pane stays alive
#                               after the program has ended, so that the lines a short run wrote stay on
#                               the screen as it left them (a dead pane loses its top line), until
#                               e2e_start or the end of the case.
#                               A later call ends the earlier run first, and the terminal server with it
#                               unless -k keeps the server and the other sessions a case started there
#                               (e2e_tmux new-session -s NAME ...). Without tmux the case is skipped here.
#   e2e_wait_stopped            (with -j) until the program has been stopped (Ctrl-Z) and the shell has
#                               the terminal; its modes then are in $E2E_ROOT/stty.stopped.
#   e2e_resume                  (with -j) continues the stopped program in the foreground, as fg does.
#   e2e_resize COLUMNS ROWS     resizes the terminal.
#   e2e_set_size COLUMNS ROWS   sets the size the terminal's device reports (stty), whatever tmux shows:
#                               sizes tmux cannot have, up to 65535 x 65535. The case sets it back to
#                               the pane's own size before it resizes with e2e_resize.
#   e2e_close_terminal          closes the terminal under the program, as closing its window does.
# Typing
#   e2e_type TEXT               types TEXT literally.
#   e2e_keys KEY...             presses keys by tmux name: Enter Escape BSpace Tab Up Down Left Right
#                               PageUp PageDown Home End IC DC F1..F10 C-c ...
#   e2e_paste TEXT              pastes TEXT, as a terminal's paste does: all of it in one write.
#   e2e_signal SIGNAL           sends SIGNAL (TERM, HUP, INT, ...) to the program itself.
#   e2e_bytes_read              how many bytes the program has read so far (/proc/PID/io), so that a case
#                               can wait until keys that change nothing on the screen have been read:
#   e2e_wait_bytes_read COUNT   until the program has read at least COUNT bytes.
#   e2e_type_read TEXT          types TEXT and waits until the program has read it.
#   e2e_keys_read BYTES KEY...  presses the keys and waits until the program has read BYTES more bytes.
# Reading the screen (rows and columns are 1-based, as the PC counts them)
#   e2e_screen                  the text of the screen, one line per row.
#   e2e_screen_colours          the same with the colours as escape sequences (tmux capture-pane -e).
#   e2e_row ROW                 the text of one row, padded with blanks to the terminal's width.
#   e2e_text_at COLUMN ROW COUNT  COUNT characters of ROW from COLUMN.
#   e2e_style_at COLUMN ROW     the colours of one cell: "fg=N bg=N bold=B" (N a terminal colour number,
#                               or "default"; B 0 or 1), then " reverse" for reverse video; "unwritten"
#                               for a blank that tmux leaves out.
#   e2e_screen_look             the screen as it looks: characters, and their colours where they change
#                               (a blank has only a background); two screens that look alike compare equal.
#   e2e_record_output FILE      from now on, what the program writes to the terminal goes to FILE too;
#   e2e_record_output           without FILE: no longer.
#   e2e_cursor                  the cursor as "COLUMN ROW".
# Waiting (every wait polls and gives up after $E2E_TIMEOUT seconds, 10 unless set, printing the screen)
#   e2e_until WHAT COMMAND...   until COMMAND succeeds; WHAT says what was awaited.
#   e2e_wait_text TEXT          until TEXT shows anywhere on the screen.
#   e2e_wait_text_at COLUMN ROW TEXT  until TEXT shows at that place.
#   e2e_wait_cursor COLUMN ROW  until the cursor is there.
#   e2e_wait_style COLUMN ROW STYLE  until e2e_style_at gives STYLE.
#   e2e_wait_screen_look TEXT   until e2e_screen_look gives TEXT: the screen looks as it did.
#   e2e_wait_exit               until the program has ended; its exit code is then in $E2E_EXIT and what
#                               it wrote on standard error in the file $E2E_STDERR.
#   e2e_quit_by_ctrl_c [WHAT]   presses Ctrl-C, waits for the end and checks exit code 130 (128 + SIGINT),
#                               named WHAT in a failure ("exit code" unless given).
# Checking
#   e2e_check WHAT EXPECTED ACTUAL  fails, showing both, unless they are equal.
#   e2e_check_terminal_restored [FILE]  the terminal's modes (stty -a, less its size) are the same after
#                               the run as before it (or in FILE of $E2E_ROOT, such as stty.stopped).
#   e2e_folder_state            a listing of $E2E_WORK with sizes, modes, times and checksums, to compare
#                               before and after.
#   e2e_fail MESSAGE            fails the case: prints MESSAGE and the screen.
#   e2e_processes_left          the processes of this build's cases still there, but for the caller's
#                               own: "PID COMMAND" each. Every process the harness starts carries
#                               E2E_SUITE (the program's path) in its environment or its arguments.
# Text
#   e2e_repeat TEXT COUNT       TEXT COUNT times over, such as a frame's line.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
# Below CTest's time-out of the cases, which ends a case by SIGKILL, leaving no time to clean up.
E2E_CASE_LIMIT=${E2E_CASE_LIMIT:-100}
E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Character counts and slices must count characters, not bytes, whatever the caller's locale.
export LC_ALL=C.UTF-8
# Our own tmux server is used even when the tests run inside a tmux session.
unset TMUX

e2e_tmux() {
    tmux -u -L "$E2E_SOCKET" -f "$E2E_ROOT/tmux.conf" "$@"
}

e2e_main() {
    local envedit=$1 case_name=$2
    E2E_SAMPLE_WRITER=${3:-}
    E2E_FIXTURE_WRITER=${4:-}
    if [ ! -x "$envedit" ]; then
        echo "no envedit binary at $envedit"
        exit 1
    fi
    E2E_ENVEDIT=$(cd "$(dirname "$envedit")" && pwd)/$(basename "$envedit")
    E2E_PROGRAM=$E2E_ENVEDIT
    E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/envedit-e2e.XXXXXX")
    E2E_WORK=$E2E_ROOT/work
    E2E_STDERR=$E2E_ROOT/stderr
    E2E_SOCKET=envedit-e2e-$$-$RANDOM
    export E2E_SUITE=$E2E_ENVEDIT
    trap e2e_cleanup EXIT
    trap 'e2e_fail "ended by a signal"' HUP INT
    trap 'e2e_fail "the case took longer than $E2E_CASE_LIMIT seconds"' TERM
    mkdir "$E2E_WORK"
    # The pane outlives the program, so that its last screen and its exit can still be read.
    printf 'set -g remain-on-exit on\nset -g history-limit 0\n' >"$E2E_ROOT/tmux.conf"
    mkfifo "$E2E_ROOT/deadline" || e2e_fail "cannot make the fifo of the case's time limit"
    e2e_deadline $$ &
    E2E_DEADLINE=$!
    "$case_name"
    echo "PASS: $case_name"
}

# Waits out the case's time limit (a read of a fifo no one writes to; a builtin, so that ending this
# shell leaves nothing behind), then fails the case by SIGTERM; should the case be gone already, killed
# outright, what it started is ended here.
e2e_deadline() {
    read -r -t "$E2E_CASE_LIMIT" _ <>"$E2E_ROOT/deadline"
    kill -TERM "$1" 2>/dev/null || e2e_cleanup
}

# A program that outlived its case (one that did not end when it should have) is killed, and so is the
# pane's shell, so that no failed case leaves a process behind.
e2e_cleanup() {
    if [ -n "${E2E_DEADLINE:-}" ]; then
        kill "$E2E_DEADLINE" 2>/dev/null
        wait "$E2E_DEADLINE" 2>/dev/null
    fi
    e2e_kill_program
    e2e_end_pane
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
    rm -rf "$E2E_ROOT"
}

# Once the program is killed its pane's script notes the end; that is awaited (for a few seconds at
# most), so that nothing writes into the case's folders after they are gone or reused.
e2e_kill_program() {
    local pid tries=50
    pid=$(cat "$E2E_ROOT/pid" 2>/dev/null) || return 0
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$E2E_PROGRAM" ] && kill -KILL "$pid" 2>/dev/null || return 0
    while [ ! -s "$E2E_ROOT/exit" ] && [ $tries -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
}

# The pane's shell outlives a closed terminal on purpose (see pane.sh): waiting to be resumed or held, it
# would wait for ever once its folder is gone. It is ended by its process id, and awaited.
e2e_end_pane() {
    local pid tries=50
    pid=$(cat "$E2E_ROOT/pane.pid" 2>/dev/null) || return 0
    e2e_is_pane "$pid" || return 0
    kill -KILL "$pid" 2>/dev/null
    while e2e_is_pane "$pid" && [ $tries -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
}

# Whether PID is still the pane's shell (a process id may be taken again; a process that has ended has
# no command line).
e2e_is_pane() {
    [ "$(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null)" = "bash $E2E_ROOT/pane.sh " ]
}

e2e_processes_left() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/} pid=${pid%/environ}
        # A case's own shells were started before E2E_SUITE was set; the program's path is among their
        # arguments.
        { grep -qxzF "E2E_SUITE=$E2E_SUITE" "$environ" || grep -qxzF -- "$E2E_SUITE" "/proc/$pid/cmdline"; } \
            2>/dev/null || continue
        e2e_descends_from "$pid" $$ && continue
        echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    done
}

e2e_descends_from() {
    local pid=$1
    while [ -n "$pid" ] && [ "$pid" -gt 1 ]; do
        [ "$pid" -eq "$2" ] && return 0
        pid=$(sed -n 's/^PPid:\t//p' "/proc/$pid/status" 2>/dev/null)
    done
    return 1
}

e2e_fail() {
    echo "FAIL: $*"
    if [ -n "${E2E_RUNNING:-}" ]; then
        echo "--- screen ---"
        e2e_screen
        echo "--------------"
    fi
    if [ -s "${E2E_STDERR:-}" ]; then
        echo "--- standard error ---"
        cat "$E2E_STDERR"
    fi
    exit 1
}

e2e_skip() {
    echo "SKIP: $*"
    exit 77
}

e2e_start() {
    local columns=80 rows=25 term=xterm-256color lang=C.UTF-8 run_as="" limit="" jobs="" keep="" hold="" option
    local -a arguments=()
    OPTIND=1
    while getopts "x:y:t:l:u:f:jkpa:" option; do
        case $option in
        a) arguments+=("$OPTARG") ;;
        x) columns=$OPTARG ;;
        y) rows=$OPTARG ;;
        t) term=$OPTARG ;;
        l) lang=$OPTARG ;;
        u) run_as="setpriv --reuid=$OPTARG --regid=$OPTARG --clear-groups" ;;
        f) limit="prlimit --fsize=$OPTARG" ;;
        j) jobs=1 ;;
        k) keep=1 ;;
        p) hold=1 ;;
        *) e2e_fail "e2e_start: unknown option" ;;
        esac
    done
    if ! command -v tmux >/dev/null; then
        echo "SKIP: tmux is not installed; the end-to-end tests need it"
        exit 77
    fi
    e2e_kill_program
    e2e_end_pane
    if [ -n "$keep" ]; then
        e2e_tmux kill-session -t e2e 2>/dev/null
    else
        e2e_tmux kill-server 2>/dev/null
    fi
    rm -f "$E2E_ROOT"/pid "$E2E_ROOT"/pane.pid "$E2E_ROOT"/exit "$E2E_ROOT"/stty.* "$E2E_ROOT"/resume \
        "$E2E_ROOT"/hold "$E2E_STDERR"
    # The arguments reach the pane quoted for its shell, whatever they hold.
    : >"$E2E_ROOT/arguments" || e2e_fail "cannot note the arguments"
    [ ${#arguments[@]} -eq 0 ] || printf '%q ' "${arguments[@]}" >"$E2E_ROOT/arguments" ||
        e2e_fail "cannot note the arguments"
    [ -z "$jobs" ] || mkfifo "$E2E_ROOT/resume" || e2e_fail "cannot make the fifo to resume by"
    [ -z "$hold" ] || mkfifo "$E2E_ROOT/hold" || e2e_fail "cannot make the fifo that keeps the pane"
    # Another user runs a copy of the program and its leak suppressions from a folder it may reach,
    # wherever the build lies.
    E2E_PROGRAM=$E2E_ENVEDIT
    local suppressions=$E2E_HERE/lsan.supp
    if [ -n "$run_as" ]; then
        mkdir -p "$E2E_ROOT/user" && cp "$E2E_ENVEDIT" "$suppressions" "$E2E_ROOT/user/" &&
            chmod 711 "$E2E_ROOT" && chmod 755 "$E2E_ROOT/user" "$E2E_ROOT/user/envedit" ||
            e2e_fail "cannot copy the program for another user"
        E2E_PROGRAM=$E2E_ROOT/user/$(basename "$E2E_ENVEDIT") suppressions=$E2E_ROOT/user/lsan.supp
    fi
    run_as="$limit${limit:+ }$run_as"
    # The pane runs a small script: the terminal's modes before, the program (exec'd from a shell that
    # first notes its process id), its exit code, the modes after. Only what is named here reaches it.
    # The script outlives a closed terminal (its hangup trap runs once the program has ended), and Ctrl-C
    # or Ctrl-\ that reach it with the program, so that the program's exit, by the signal, is still noted;
    # the program itself starts with the default handling of these signals.
    # Under job control a program stopped by Ctrl-Z (status 128 + SIGTSTP) waits, as at a shell's
    # prompt, until the case resumes it. A shell that traps SIGINT breaks off the loop or function whose
    # job died of SIGINT, so the status is taken up by the next command, which then finds it in $?.
    cat >"$E2E_ROOT/pane.sh" <<'EOF'
echo $$ >"$E2E_ROOT/pane.pid"
trap : HUP INT QUIT
stty -a >"$E2E_ROOT/stty.before"
cd "$E2E_WORK" || exit 1
[ -z "$E2E_JOBS" ] || set -m
eval "set -- $(cat "$E2E_ROOT/arguments")"
resume_while_stopped() {
    [ -n "$E2E_JOBS" ] && [ "$1" -eq 148 ] || return "$1"
    stty -a >"$E2E_ROOT/stty.stopped.new" && mv "$E2E_ROOT/stty.stopped.new" "$E2E_ROOT/stty.stopped"
    read -r _ <"$E2E_ROOT/resume"
    rm -f "$E2E_ROOT/stty.stopped"
    fg >/dev/null
    resume_while_stopped $?
}
bash -c 'echo $$ >"$E2E_ROOT/pid.new" && mv "$E2E_ROOT/pid.new" "$E2E_ROOT/pid" && exec $E2E_RUN_AS "$E2E_PROGRAM" "$@"' envedit "$@" 2>"$E2E_STDERR"
resume_while_stopped $?
status=$?
stty -a >"$E2E_ROOT/stty.after"
echo $status >"$E2E_ROOT/exit.new" && mv "$E2E_ROOT/exit.new" "$E2E_ROOT/exit"
[ -z "$E2E_HOLD" ] || read -r _ <"$E2E_ROOT/hold"
EOF
    e2e_tmux new-session -d -s e2e -x "$columns" -y "$rows" \
        env -i PATH="$PATH" HOME="$E2E_ROOT" TERM="$term" LANG="$lang" E2E_ROOT="$E2E_ROOT" \
        E2E_WORK="$E2E_WORK" E2E_STDERR="$E2E_STDERR" E2E_PROGRAM="$E2E_PROGRAM" E2E_RUN_AS="$run_as" E2E_JOBS="$jobs" E2E_HOLD="$hold" \
        E2E_SUITE="$E2E_SUITE" \
        LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0" bash "$E2E_ROOT/pane.sh" ||
        e2e_fail "tmux could not start a session"
    E2E_RUNNING=1
    E2E_COLUMNS=$columns
    e2e_until "the program to start" test -s "$E2E_ROOT/pid"
}

e2e_wait_stopped() {
    e2e_until "the program to be stopped" test -s "$E2E_ROOT/stty.stopped"
}

e2e_resume() {
    echo >"$E2E_ROOT/resume" || e2e_fail "cannot resume the program"
}

e2e_resize() {
    E2E_COLUMNS=$1
    e2e_tmux resize-window -t e2e -x "$1" -y "$2" || e2e_fail "cannot resize to $1 x $2"
}

e2e_set_size() {
    local tty
    tty=$(e2e_tmux display-message -p -t e2e '#{pane_tty}') && stty -F "$tty" cols "$1" rows "$2" ||
        e2e_fail "cannot set the terminal's size to $1 x $2"
}

e2e_close_terminal() {
    e2e_tmux kill-server || e2e_fail "cannot close the terminal"
    E2E_RUNNING=
}

e2e_record_output() {
    if [ $# -gt 0 ]; then
        e2e_tmux pipe-pane -t e2e -O "cat >'$1'" || e2e_fail "cannot record the output"
    else
        e2e_tmux pipe-pane -t e2e || e2e_fail "cannot stop recording the output"
    fi
}

e2e_type() {
    e2e_tmux send-keys -t e2e -l "$1" || e2e_fail "cannot type '$1'"
}

e2e_keys() {
    e2e_tmux send-keys -t e2e "$@" || e2e_fail "cannot press $*"
}

e2e_paste() {
    if ! e2e_tmux set-buffer -b e2e -- "$1" || ! e2e_tmux paste-buffer -d -b e2e -t e2e; then
        e2e_fail "cannot paste '$1'"
    fi
}

e2e_signal() {
    kill -s "$1" "$(cat "$E2E_ROOT/pid")" || e2e_fail "cannot send SIG$1"
}

e2e_bytes_read() {
    sed -n 's/^rchar: //p' "/proc/$(cat "$E2E_ROOT/pid")/io"
}

e2e_has_read() {
    [ "$(e2e_bytes_read)" -ge "$1" ]
}

e2e_wait_bytes_read() {
    e2e_until "the program to read $1 bytes (it has read $(e2e_bytes_read))" e2e_has_read "$1"
}

e2e_type_read() {
    local read
    read=$(e2e_bytes_read)
    e2e_type "$1"
    e2e_wait_bytes_read $((read + ${#1}))
}

e2e_keys_read() {
    local read count=$1
    read=$(e2e_bytes_read)
    shift
    e2e_keys "$@"
    e2e_wait_bytes_read $((read + count))
}

e2e_screen() {
    e2e_tmux capture-pane -p -t e2e
}

e2e_screen_colours() {
    e2e_tmux capture-pane -p -e -t e2e
}

e2e_row() {
    local line
    line=$(e2e_screen | sed -n "$1p")
    while [ ${#line} -lt "$E2E_COLUMNS" ]; do line+=" "; done
    printf '%s\n' "$line"
}

e2e_text_at() {
    local line
    line=$(e2e_row "$2")
    printf '%s\n' "${line:$(($1 - 1)):$3}"
}

# Takes the colour escape sequence at offset $i of $line, if there is one: sets fg, bg, bold and reverse
# (the caller's locals) as the terminal would and moves i past it.
e2e_take_sgr() {
    local params p
    local -a list
    [ "${line:$i:1}" = $'\e' ] && [ "${line:$((i + 1)):1}" = "[" ] || return 1
    params=${line:$((i + 2))}
    params=${params%%m*}
    i=$((i + 3 + ${#params}))
    IFS=';' read -r -a list <<<"${params:-0}"
    for ((p = 0; p < ${#list[@]}; p++)); do
        case ${list[p]} in
        0) fg=default bg=default bold=0 reverse="" ;;
        1) bold=1 ;;
        22) bold=0 ;;
        7) reverse=" reverse" ;;
        27) reverse="" ;;
        3[0-7]) fg=$((list[p] - 30)) ;;
        39) fg=default ;;
        4[0-7]) bg=$((list[p] - 40)) ;;
        49) bg=default ;;
        9[0-7]) fg=$((list[p] - 90 + 8)) ;;
        10[0-7]) bg=$((list[p] - 100 + 8)) ;;
        38) fg=${list[p + 2]} p=$((p + 2)) ;;
        48) bg=${list[p + 2]} p=$((p + 2)) ;;
        esac
    done
}

# Walks the escape sequences from the top of the screen to the cell: tmux writes only what changes from
# cell to cell, carried over from row to row. A cell that tmux leaves out (the blanks at the end of a row)
# has no colours to read: "unwritten".
e2e_style_at() {
    local column=$1 row=$2 line fg=default bg=default bold=0 reverse="" cell i ch number=0
    while IFS= read -r line; do
        number=$((number + 1))
        cell=0 i=0
        while [ $i -lt ${#line} ]; do
            e2e_take_sgr && continue
            ch=${line:$i:1}
            i=$((i + 1))
            # The shifts into and out of the line-drawing set take no cell.
            if [ "$ch" = $'\x0e' ] || [ "$ch" = $'\x0f' ]; then continue; fi
            cell=$((cell + 1))
            if [ "$number" -eq "$row" ] && [ $cell -eq "$column" ]; then
                echo "fg=$fg bg=$bg bold=$bold$reverse"
                return 0
            fi
        done
        [ "$number" -lt "$row" ] || break
    done < <(e2e_screen_colours)
    echo "unwritten"
}

# The screen as it looks: each row's characters, with "{look}" wherever the look of the next cell
# differs from the one before. A blank shows only its background (the text colour when reversed), and
# the blanks that end a row not at all, so that two screens that look the same compare equal however the
# program's output got them there.
e2e_screen_look() {
    local line fg=default bg=default bold=0 reverse="" i ch set="" look previous out
    while IFS= read -r line; do
        i=0 previous="" out=""
        while [ $i -lt ${#line} ]; do
            e2e_take_sgr && continue
            ch=${line:$i:1}
            i=$((i + 1))
            if [ "$ch" = $'\x0e' ]; then set=" lines" && continue; fi
            if [ "$ch" = $'\x0f' ]; then set="" && continue; fi
            if [ "$ch" = " " ] && [ -n "$reverse" ]; then
                look="blank on $fg"
            elif [ "$ch" = " " ]; then
                look="blank on $bg"
            else
                look="$fg on $bg bold=$bold$reverse$set"
            fi
            [ "$look" = "$previous" ] || out+="{$look}"
            out+=$ch previous=$look
        done
        # tmux leaves blanks out at the end of a row, some of them or all, by how they were written.
        while [[ $out =~ ^(.*)(\{[^{}]*\}|\ )$ ]]; do out=${BASH_REMATCH[1]}; done
        printf '%s\n' "$out"
    done < <(e2e_screen_colours)
}

e2e_cursor() {
    local position
    position=$(e2e_tmux display-message -p -t e2e '#{cursor_x} #{cursor_y}')
    echo "$((${position% *} + 1)) $((${position#* } + 1))"
}

e2e_until() {
    local what=$1 tries=$((E2E_TIMEOUT * 10))
    shift
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || e2e_fail "gave up waiting for $what"
        sleep 0.1
    done
}

e2e_screen_has() {
    e2e_screen | grep -qF -- "$1"
}

e2e_wait_text() {
    e2e_until "'$1' on the screen" e2e_screen_has "$1"
}

e2e_text_is_at() {
    [ "$(e2e_text_at "$1" "$2" "${#3}")" = "$3" ]
}

e2e_wait_text_at() {
    e2e_until "'$3' at column $1, row $2" e2e_text_is_at "$1" "$2" "$3"
}

e2e_cursor_is() {
    [ "$(e2e_cursor)" = "$1 $2" ]
}

e2e_wait_cursor() {
    e2e_until "the cursor at column $1, row $2" e2e_cursor_is "$1" "$2"
}

e2e_style_is() {
    [ "$(e2e_style_at "$1" "$2")" = "$3" ]
}

e2e_wait_style() {
    e2e_until "'$3' at column $1, row $2 (it is '$(e2e_style_at "$1" "$2")')" e2e_style_is "$1" "$2" "$3"
}

e2e_screen_look_is() {
    [ "$(e2e_screen_look)" = "$1" ]
}

e2e_wait_screen_look() {
    e2e_until "the screen to look as it did" e2e_screen_look_is "$1"
}

e2e_wait_exit() {
    e2e_until "the program to end" test -s "$E2E_ROOT/exit"
    E2E_EXIT=$(cat "$E2E_ROOT/exit")
}

# Ctrl-C from the keyboard ends the program by SIGINT, which the pane's shell sees as 128 + 2.
e2e_quit_by_ctrl_c() {
    e2e_keys C-c
    e2e_wait_exit
    e2e_check "${1:-exit code}" 130 "$E2E_EXIT"
}

e2e_check() {
    [ "$2" = "$3" ] || e2e_fail "$1: expected '$2', got '$3'"
}

e2e_check_terminal_restored() {
    local before after
    before=$(sed 's/rows [0-9]*; columns [0-9]*;//' "$E2E_ROOT/stty.before")
    after=$(sed 's/rows [0-9]*; columns [0-9]*;//' "$E2E_ROOT/${1:-stty.after}")
    [ "$before" = "$after" ] ||
        e2e_fail "terminal modes not restored:$(diff <(echo "$before") <(echo "$after"))"
}

e2e_folder_state() {
    (cd "$E2E_WORK" && find . -printf '%p %s %m %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
}

# Repeats TEXT COUNT times, for the expected lines of frames.
e2e_repeat() {
    local text="" i
    for ((i = 0; i < $2; i++)); do text+=$1; done
    printf '%s' "$text"
}
