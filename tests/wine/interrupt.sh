#!/bin/sh
# A Ctrl-C as Wine delivers it: SIGINT to the Wine process, which Wine turns
# into a console control event. Sent the moment the temporary file of a large
# write appears, it leaves no file behind and the target as it was, and
# ends the process as Ctrl-C does (STATUS_CONTROL_C_EXIT, whose low byte
# 0x3A is the status a POSIX shell sees).
#   interrupt.sh WINE KESTRO_WRITE_CHILD_EXE
set -u
wine=$1
child=$(realpath "$2") || exit 1
mib=64

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'old' >old
head -c $((mib * 1048576)) /dev/zero | tr '\0' n >new || exit 1
expected=$(printf 'MENU.DAT\nnew\nold')

# Only a signal that comes too late shows nothing: one sent before the
# temporary file was seen (the write ended first, or was never seen), or one
# that came after the rename (the target is then the whole new file). Such a
# run is made again.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    cp old MENU.DAT || exit 1
    "$wine" "$child" MENU.DAT "$mib" &
    pid=$!
    seen=no
    tries=0
    while :; do
        if ls .kestro-menu-* >/dev/null 2>&1; then
            seen=yes
            break
        fi
        tries=$((tries + 1))
        if [ "$tries" -gt 20000 ] || ! kill -0 "$pid" 2>/dev/null; then
            break
        fi
    done
    kill -INT "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    # The shell waits for the Unix process, which ends before the wineserver
    # has closed its handles; the temporary file, removed while it was still
    # open, goes only then. (A Windows parent waits for the process object,
    # which is signalled after its handles are closed.) Up to ten seconds.
    polls=0
    while [ "$(LC_ALL=C ls -A)" != "$expected" ] && [ "$polls" -lt 200 ]; do
        polls=$((polls + 1))
        sleep 0.05 2>/dev/null || sleep 1
    done
    if [ "$(LC_ALL=C ls -A)" != "$expected" ]; then
        echo "FAIL: a file was left:" $(LC_ALL=C ls -A)
        exit 1
    fi
    if cmp -s MENU.DAT old; then
        if [ "$status" -eq 58 ]; then
            echo "SIGINT during a write under Wine: no file left, the target as it was"
            exit 0
        fi
        if [ "$seen" = yes ]; then
            echo "FAIL: the target is as it was, but the status is $status, not 58"
            exit 1
        fi
    elif cmp -s MENU.DAT new; then
        if [ "$status" -ne 0 ] && [ "$status" -ne 58 ]; then
            echo "FAIL: the target was replaced, but the status is $status"
            exit 1
        fi
    else
        echo "FAIL: MENU.DAT is neither the old file nor the new one (status $status)"
        exit 1
    fi
done
echo "FAIL: the signal never came during the write (last status: $status)"
exit 1
