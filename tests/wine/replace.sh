#!/bin/sh
# kestro.exe's -o under Wine: the listing goes to a new file beside the
# output, which takes the output's place only once it is whole. A run whose
# write fails (a file size limit, which Wine's process keeps from the shell
# that starts it) leaves the earlier output as it was; no run leaves the new
# file behind; a device is written in place; an output of any length is
# written; a file of two names is written in place, by kestro.exe and
# kestro-menu.exe alike, so that its other name sees the new contents.
#   replace.sh WINE KESTRO_EXE MENU_DAT KESTRO_MENU_EXE
set -u
wine=$1
exe=$(realpath "$2") || exit 1
sample=$(realpath "$3") || exit 1
menu_exe=$(realpath "$4") || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$sample" MENU.DAT || exit 1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The Shift-JIS bytes of a UTF-8 text with CR LF line ends, as kestro writes.
sj() {
    printf '%s\r\n' "$1" | iconv -f UTF-8 -t CP932
}
: >nothing

# check NAME STATUS STDERR_FILE COMMAND...: the status, the message, and
# that the directory holds MENU.DAT, old.txt and the test's own files alone.
check() {
    name=$1 status=$2 expected_err=$3
    shift 3
    "$@" 2>err
    got=$?
    [ "$got" = "$status" ] || fail "$name: status $got, expected $status"
    cmp -s err "$expected_err" || fail "$name: standard error differs: $(od -c err | head -3)"
    left=$(LC_ALL=C ls -A | grep -v -x -e MENU.DAT -e old.txt -e err -e nothing -e expected \
           -e write_error -e deep -e other.txt)
    [ -z "$left" ] || fail "$name: left beside the output: $left"
}

"$wine" "$exe" -- </dev/null 2>/dev/null | cat >expected
[ -s expected ] || fail "kestro --: no listing"

# A whole run: the output holds the listing.
printf "yesterday's listing\r\n" >old.txt
whole() { "$wine" "$exe" -o old.txt; }
check "-o old.txt" 0 nothing whole
cmp -s old.txt expected || fail "-o old.txt: not the listing"

# Lines of over 10,000 bytes against a limit of 1,024: the write fails, the
# process lives on (SIGXFSZ ignored, as the write then says EFBIG) and says
# so. The Wine server runs already: the limit is the program's alone.
printf "yesterday's listing\r\n" >old.txt
sj 'kestro: Error: ファイル old.txt に書き込めません' >write_error
wide=$(printf '%2000s' '')
limited() {
    (
        trap '' XFSZ
        ulimit -f 2
        exec "$wine" "$exe" -s "$wide" -o old.txt
    )
}
check "-o old.txt beyond the file size limit" 1 write_error limited
[ "$(cat old.txt)" = "$(printf "yesterday's listing\r")" ] ||
    fail "-o old.txt beyond the file size limit: the earlier output changed"

# A device is written in place: nothing is made beside it.
device() { "$wine" "$exe" -o NUL; }
check "-o NUL" 0 nothing device

# An output whose name is longer than MAX_PATH, in a directory made by a
# name as long.
deep=deep
k=0
while [ "$k" -lt 6 ]; do
    deep="$deep/$(printf '%50s' '' | tr ' ' "$(printf '%s' abcdef | cut -c$((k + 1)))")"
    k=$((k + 1))
done
mkdir -p "$deep" || exit 1
long() { "$wine" "$exe" -o "$deep/list.txt"; }
check "-o a name of ${#deep} bytes" 0 nothing long
cmp -s "$deep/list.txt" expected || fail "-o a long name: not the listing"
[ "$(LC_ALL=C ls -A "$deep")" = list.txt ] || fail "-o a long name: left beside it"

# A file of two names: written in place, its other name sees the listing,
# and nothing is left beside it.
printf "yesterday's listing\r\n" >old.txt
ln old.txt other.txt || exit 1
check "-o old.txt of two names" 0 nothing whole
cmp -s old.txt expected || fail "-o old.txt of two names: not the listing"
cmp -s other.txt expected || fail "-o old.txt of two names: its other name keeps the old file"
rm -f other.txt

# kestro-menu.exe's dump the same.
"$wine" "$menu_exe" dump MENU.DAT </dev/null 2>/dev/null | cat >expected
[ -s expected ] || fail "kestro-menu dump: no text"
printf "yesterday's dump\n" >old.txt
ln old.txt other.txt || exit 1
dumped() { "$wine" "$menu_exe" dump -o old.txt MENU.DAT; }
check "kestro-menu dump -o old.txt of two names" 0 nothing dumped
cmp -s old.txt expected || fail "kestro-menu dump -o old.txt of two names: not the text"
cmp -s other.txt expected ||
    fail "kestro-menu dump -o old.txt of two names: its other name keeps the old file"
rm -f other.txt

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "kestro.exe -o under Wine: the output replaced whole, or left as it was"
