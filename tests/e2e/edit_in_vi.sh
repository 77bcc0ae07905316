#!/bin/sh
# kestro-menu edit in a real terminal: tmux gives vi a terminal and types
# into it, and kestro-menu asks its question there. The first round makes
# an error; the answer "e" opens the text again with the error marked at
# its top; the second round mends it and renames a menu, and the data file
# is written. Then once more with an error, and Ctrl-C at the question:
# the data file stays, and the text is kept.
# edit_in_vi.sh KESTRO_MENU SOURCE_DIR
set -u
program=$1
source_dir=$2
command -v tmux >/dev/null 2>&1 || { echo "skipped: tmux is not installed"; exit 0; }
command -v vi >/dev/null 2>&1 || { echo "skipped: vi is not installed"; exit 0; }
work=$(mktemp -d)
socket="$work/tmux"
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/tmp"
cp "$source_dir/examples/MENU.DAT" "$work/MENU.DAT"
cp "$source_dir/examples/MENU.DAT" "$work/before.dat"

fail() {
    echo "FAIL: $*" >&2
    tmux -S "$socket" capture-pane -p -t edit >&2 2>/dev/null
    exit 1
}

# Waits until the screen shows the text.
wait_for() {
    tries=0
    until tmux -S "$socket" capture-pane -p -t edit 2>/dev/null | grep -qF -- "$1"; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || fail "the screen never showed [$1]"
        sleep 0.1
    done
}

type_keys() {
    tmux -S "$socket" send-keys -t edit "$@"
}

# The session's shell runs edit and stays, so that its screen can be read;
# edit's messages and question are on that screen, as vi is.
tmux -S "$socket" -f /dev/null new-session -d -s edit -x 100 -y 40 \
    "cd '$work' && TMPDIR='$work/tmp' EDITOR=vi VISUAL= '$program' edit MENU.DAT;
     echo \"status \$?\" >'$work/status'; sleep 60" ||
    { echo "skipped: tmux cannot start a session here"; exit 0; }

wait_for "kestro-menu description of a menu data file"
type_keys ':%s/^3 | /3x | /' Enter ':wq' Enter
wait_for "edit again (e) or quit and keep the text (q)?"
type_keys e Enter
wait_for "#! line 29: menu: '3x' is not a number"
type_keys ':%s/^3x | /3 | /' Enter ':%s/^2 | [^|]*|/2 | BBS |/' Enter ':wq' Enter
tries=0
until [ -s "$work/status" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || fail "edit did not end"
    sleep 0.1
done
[ "$(cat "$work/status")" = "status 0" ] || fail "edit ended with $(cat "$work/status")"
wait_for "kestro-menu: MENU.DAT: written"
"$program" dump "$work/MENU.DAT" | grep -qx '2 | BBS | BOARDS | 0x00FF | 1 |  | ZATSU PC TETSU MEMBER DEV' ||
    fail "menu 2 was not renamed"
"$program" dump "$work/before.dat" | sed 's/^2 | [^|]*|/2 | BBS |/' >"$work/expected.txt"
"$program" dump "$work/MENU.DAT" | cmp -s - "$work/expected.txt" || fail "more than menu 2 changed"
[ -z "$(ls -A "$work/tmp")" ] || fail "files left in the temporary directory: $(ls -A "$work/tmp")"

# Ctrl-C at the question: the text is kept, and the run says where.
tmux -S "$socket" kill-session -t edit
rm -f "$work/status"
cp "$work/MENU.DAT" "$work/renamed.dat"
tmux -S "$socket" -f /dev/null new-session -d -s edit -x 100 -y 40 \
    "cd '$work' && TMPDIR='$work/tmp' EDITOR=vi VISUAL= '$program' edit MENU.DAT;
     echo \"status \$?\" >'$work/status'; sleep 60"
wait_for "kestro-menu description of a menu data file"
type_keys ':%s/^3 | /3x | /' Enter ':wq' Enter
wait_for "edit again (e) or quit and keep the text (q)?"
type_keys C-c
tries=0
until [ -s "$work/status" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || fail "edit did not end after Ctrl-C"
    sleep 0.1
done
[ "$(cat "$work/status")" = "status 1" ] || fail "edit ended with $(cat "$work/status") after Ctrl-C"
wait_for "kestro-menu: the edited text is kept in $work/tmp/kestro-menu-"
cmp -s "$work/MENU.DAT" "$work/renamed.dat" || fail "the data file changed after Ctrl-C"
kept=$(ls "$work/tmp")
[ "$(echo "$kept" | wc -l)" = 1 ] || fail "not one text kept: $kept"
grep -q "^3x | " "$work/tmp/$kept" || fail "the kept text lacks the edit"
echo "vi in tmux renamed a menu after one round with an error; Ctrl-C kept the text"
