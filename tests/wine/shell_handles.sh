#!/bin/sh
# kestro.exe and kestro-menu.exe under Wine, started from a POSIX shell:
# their standard handles are the shell's own descriptors, disk files whose
# file index Windows can read but not their volume. Both programs refuse a
# standard stream whose index is the data file's (or the output's, or cannot
# be read), saying that it may be the data file, and write any other; no
# run changes the data file.
#   shell_handles.sh WINE KESTRO_EXE MENU_DAT KESTRO_MENU_EXE
set -u
wine=$1
exe=$(realpath "$2") || exit 1
sample=$(realpath "$3") || exit 1
menu_exe=$(realpath "$4") || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$sample" MENU.DAT && cp "$sample" data.orig || exit 1
printf 'yesterday\r\n' >old.txt
cp old.txt old.orig

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The Shift-JIS bytes of a UTF-8 text with CR LF line ends, as kestro writes.
sj() {
    printf '%s\r\n' "$1" | iconv -f UTF-8 -t CP932
}
sj 'kestro: Error: 標準出力はデータファイルかもしれません' >stdout_may_be_data
: >nothing

# check NAME STATUS STDERR_FILE COMMAND...: runs COMMAND with standard error
# through a pipe (not a disk file) into err, then compares the status, the
# message and the files that must stay.
check() {
    name=$1 status=$2 expected_err=$3
    shift 3
    { "$@" 2>&1; echo $? >status; } | cat >err
    [ "$(cat status)" = "$status" ] || fail "$name: status $(cat status), expected $status"
    cmp -s err "$expected_err" || fail "$name: standard error differs"
    cmp -s MENU.DAT data.orig || fail "$name: MENU.DAT changed"
    cmp -s old.txt old.orig || fail "$name: old.txt changed"
    cp data.orig MENU.DAT && cp old.orig old.txt || exit 1
}

run() {
    "$wine" "$exe" "$@"
}

# kestro -- >>MENU.DAT and 1<>MENU.DAT: standard output is the data file.
appended() { run -- 2>&1 >>MENU.DAT; }
read_write() { run -- 2>&1 1<>MENU.DAT; }
check ">>MENU.DAT" 1 stdout_may_be_data appended
check "1<>MENU.DAT" 1 stdout_may_be_data read_write

# Any other disk file: its index is not the data file's, so it is written.
other() { run -- 2>&1 >list.txt; }
check ">list.txt" 0 nothing other
"$wine" "$exe" -o expected.txt </dev/null >/dev/null 2>&1
cmp -s list.txt expected.txt || fail ">list.txt: the listing differs from -o's"
[ -s expected.txt ] || fail "-o expected.txt: no listing"

# Standard error that is the data file or the output by its index gets no
# message; any other disk file gets it.
error_in_data() { run -o MENU.DAT 2>>MENU.DAT; }
error_in_output() { run -o old.txt -d nope 2>>old.txt; }
error_beside_output() { run -o new.txt -d nope 2>err.txt; }
check "-o MENU.DAT 2>>MENU.DAT" 1 nothing error_in_data
check "-o old.txt -d nope 2>>old.txt" 1 nothing error_in_output
check "-o new.txt -d nope 2>err.txt" 1 nothing error_beside_output
sj 'kestro: Error: データファイル nope が処理できません' >nope_error
cmp -s err.txt nope_error || fail "-o new.txt 2>err.txt: the message differs"
# Without a data file nor an output there is nothing to harm.
sj 'kestro: Error: データファイル missing/MENU.DAT が処理できません' >data_error
elsewhere() { run -p missing 2>err.txt; }
check "-p missing 2>err.txt" 1 nothing elsewhere
cmp -s err.txt data_error || fail "-p missing 2>err.txt: the message differs"

# A pipe and an output that kestro opens itself are written as ever.
piped() { run -- | cat >list.txt; }
check "| cat" 0 nothing piped
cmp -s list.txt expected.txt || fail "| cat: the listing differs from -o's"

# kestro-menu.exe, in English. check_menu NAME STATUS STDERR_FILE COMMAND...
# is check for its runs: MENU.DAT and host.txt, the description, must stay.
LC_ALL=C
export LC_ALL
menu() {
    "$wine" "$menu_exe" "$@"
}
menu dump -o host.txt MENU.DAT 2>/dev/null || fail "dump -o host.txt: status $?"
cp host.txt host.orig
check_menu() {
    name=$1 status=$2 expected_err=$3
    shift 3
    { "$@" 2>&1; echo $? >status; } | cat >err
    [ "$(cat status)" = "$status" ] || fail "$name: status $(cat status), expected $status"
    cmp -s err "$expected_err" || fail "$name: standard error differs: $(cat err)"
    cmp -s MENU.DAT data.orig || fail "$name: MENU.DAT changed"
    cmp -s host.txt host.orig || fail "$name: host.txt changed"
    cp data.orig MENU.DAT && cp host.orig host.txt || exit 1
}
printf 'kestro-menu: standard output: refused: it names the input file MENU.DAT\n' >out_is_data
printf 'kestro-menu: standard output: refused: it names the input file host.txt\n' >out_is_host
printf 'kestro-menu: standard output: refused: it is the file on standard input\n' >out_is_stdin
printf 'kestro-menu: host.txt: refused: it is the file on standard input\n' >file_is_stdin

# Standard output that is the input, whichever subcommand writes to it.
dump_appended() { menu dump MENU.DAT >>MENU.DAT; }
dump_read_write() { menu dump MENU.DAT 1<>MENU.DAT; }
graph_appended() { menu graph MENU.DAT >>MENU.DAT; }
check_appended() { menu check MENU.DAT >>MENU.DAT; }
build_appended() { menu build -o - host.txt >>host.txt; }
stdin_appended() { menu dump - <MENU.DAT >>MENU.DAT; }
list_appended() { menu list MENU.DAT >>MENU.DAT; }
list_read_write() { menu list MENU.DAT 1<>MENU.DAT; }
list_json_appended() { menu list --format=json MENU.DAT >>MENU.DAT; }
html_appended() { menu html MENU.DAT >>MENU.DAT; }
check_menu "dump >>MENU.DAT" 1 out_is_data dump_appended
check_menu "dump 1<>MENU.DAT" 1 out_is_data dump_read_write
check_menu "graph >>MENU.DAT" 1 out_is_data graph_appended
check_menu "check >>MENU.DAT" 2 out_is_data check_appended
check_menu "build -o - host.txt >>host.txt" 1 out_is_host build_appended
check_menu "dump - <MENU.DAT >>MENU.DAT" 1 out_is_stdin stdin_appended
check_menu "list >>MENU.DAT" 1 out_is_data list_appended
check_menu "list 1<>MENU.DAT" 1 out_is_data list_read_write
check_menu "list --format=json >>MENU.DAT" 1 out_is_data list_json_appended
check_menu "html >>MENU.DAT" 1 out_is_data html_appended

# Standard input that is the -o file.
build_over_stdin() { menu build -o host.txt - <host.txt; }
check_menu "build -o host.txt - <host.txt" 1 file_is_stdin build_over_stdin

# Any other file is written: its index is not the input's.
dump_elsewhere() { menu dump MENU.DAT >text.txt; }
check_menu "dump >text.txt" 0 nothing dump_elsewhere
cmp -s text.txt host.txt || fail "dump >text.txt: the description differs from -o's"
build_from_stdin() { menu build -o new.dat - <host.txt; }
check_menu "build -o new.dat - <host.txt" 0 nothing build_from_stdin
cmp -s new.dat MENU.DAT || fail "build -o new.dat - <host.txt: not the data file again"
list_elsewhere() { menu list MENU.DAT >text.txt; }
check_menu "list >text.txt" 0 nothing list_elsewhere
menu list MENU.DAT 2>/dev/null | cat >listed.txt
cmp -s text.txt listed.txt || fail "list >text.txt: the listing differs from a pipe's"
stdin_elsewhere() { menu dump - <MENU.DAT >text.txt; }
check_menu "dump - <MENU.DAT >text.txt" 0 nothing stdin_elsewhere
cmp -s text.txt host.txt || fail "dump - >text.txt: the description differs from -o's"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "kestro.exe and kestro-menu.exe under Wine with a POSIX shell's handles: every case as documented"
