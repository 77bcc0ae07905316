#!/bin/sh
# A Ctrl-C as Wine delivers it: SIGINT to the Wine process, which Wine turns
# into a console control event. Sent the moment the temporary file of a large
# write appears, it leaves no temporary file and the target as it was, and
# ends the process as Ctrl-C does (STATUS_CONTROL_C_EXIT, whose low byte
# 0x3A is the status a POSIX shell sees).
#   interrupt.sh WINE KESTRO_WRITE_CHILD_EXE
set -u
wine=$1
child=$(realpath "$2") || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'old' >old

# A machine so slow that the signal comes after the rename shows nothing:
# the run is made again.
for attempt in 1 2 3 4 5; do
    cp old MENU.DAT || exit 1
    "$wine" "$child" MENU.DAT 64 &
    pid=$!
    tries=0
    while ! ls .kestro-menu-* >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 20000 ] || ! kill -0 "$pid" 2>/dev/null; then
            break
        fi
    done
    kill -INT "$pid"
    wait "$pid"
    status=$?
    if ls .kestro-menu-* >/dev/null 2>&1; then
        echo "FAIL: the temporary file was left: $(ls -a)"
        exit 1
    fi
    if cmp -s MENU.DAT old && [ "$status" -eq 58 ]; then
        echo "SIGINT during a write under Wine: no temporary file, the target as it was"
        exit 0
    fi
    if ! cmp -s MENU.DAT old && [ "$status" -ne 0 ]; then
        echo "FAIL: MENU.DAT changed and the status is $status"
        exit 1
    fi
done
echo "FAIL: the signal never came during the write, or the status was not 58 (last: $status)"
exit 1
