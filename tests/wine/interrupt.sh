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
head -c 67108864 /dev/zero | tr '\0' n >new || exit 1

# On a machine so busy that the signal comes after the rename, the target is
# the whole new file, whatever the status says: that shows nothing, and the
# run is made again.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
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
    # The shell waits for the Unix process, which ends before the wineserver
    # has closed its handles; the temporary file, removed while it was still
    # open, goes only then. (A Windows parent waits for the process object,
    # which is signalled after its handles are closed.) Up to ten seconds.
    gone_tries=0
    while ls .kestro-menu-* >/dev/null 2>&1 && [ "$gone_tries" -lt 200 ]; do
        gone_tries=$((gone_tries + 1))
        sleep 0.05
    done
    if ls .kestro-menu-* >/dev/null 2>&1; then
        echo "FAIL: the temporary file was left: $(ls -a)"
        exit 1
    fi
    if cmp -s MENU.DAT old && [ "$status" -eq 58 ]; then
        echo "SIGINT during a write under Wine: no temporary file, the target as it was"
        exit 0
    fi
    if ! cmp -s MENU.DAT old && ! cmp -s MENU.DAT new; then
        echo "FAIL: MENU.DAT is neither the old file nor the new one (status $status)"
        exit 1
    fi
done
echo "FAIL: the signal never came during the write, or the status was not 58 (last: $status)"
exit 1
