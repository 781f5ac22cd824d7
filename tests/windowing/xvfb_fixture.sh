#!/bin/sh
# A private Xvfb for the xcb tests of this folder.
#   xvfb_fixture.sh start STATE [--wm]   starts Xvfb on a display it picks itself; writes STATE.display,
#                                        STATE.pid; with --wm also an EWMH window manager (openbox),
#                                        STATE.wm.pid
#   xvfb_fixture.sh stop STATE           stops both and removes the state files
# Other engineers' servers run beside it, so the display number is never fixed (-displayfd). The server
# runs with the Composite extension and must offer a 32-bit visual: the backdrop tests need alpha windows.
set -eu
action=$1
state=$2
option=${3:-}

kill_pid_file() {
    if [ -f "$1" ]; then
        pid=$(cat "$1")
        kill "$pid" 2>/dev/null || true
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do
            sleep 0.1
            i=$((i + 1))
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$1"
}

stop() {
    kill_pid_file "$state.wm.pid"
    kill_pid_file "$state.pid"
    rm -f "$state.display"
}

fail() {
    echo "$1" >&2
    cat "$state.log" >&2 2>/dev/null || true
    stop
    exit 1
}

case "$action" in
start)
    stop
    : >"$state.display"
    # Output goes to a file: an inherited pipe would keep CTest waiting for the server.
    # -noreset: the server would otherwise reset whenever its last client leaves (the check below, a
    # finished test application), and a client connecting during that reset is refused.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension Composite -nolisten tcp -noreset \
        3>"$state.display" >"$state.log" 2>&1 &
    echo $! >"$state.pid"
    i=0
    while [ ! -s "$state.display" ]; do
        if ! kill -0 "$(cat "$state.pid")" 2>/dev/null || [ $i -ge 100 ]; then
            fail "Xvfb did not start:"
        fi
        sleep 0.1
        i=$((i + 1))
    done
    DISPLAY=":$(cat "$state.display")"
    export DISPLAY
    if command -v xdpyinfo >/dev/null 2>&1; then
        xdpyinfo >"$state.info" 2>&1 || fail "xdpyinfo failed on $DISPLAY"
        grep -q "Composite" "$state.info" || fail "Xvfb on $DISPLAY has no Composite extension"
        grep -q "depth: *32 planes" "$state.info" || fail "Xvfb on $DISPLAY offers no 32-bit visual"
    fi
    if [ "$option" = "--wm" ]; then
        # openbox now and then fails to connect to a server that has just come up: a few attempts.
        attempt=0
        i=0
        until [ -n "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id")" ]; do
            if [ ! -f "$state.wm.pid" ] || ! kill -0 "$(cat "$state.wm.pid")" 2>/dev/null; then
                attempt=$((attempt + 1))
                if [ $attempt -gt 5 ]; then
                    cat "$state.wm.log" >&2 || true
                    fail "openbox did not start on $DISPLAY"
                fi
                openbox --sm-disable >"$state.wm.log" 2>&1 &
                echo $! >"$state.wm.pid"
                i=0
            fi
            if [ $i -ge 100 ]; then
                fail "openbox did not take $DISPLAY"
            fi
            sleep 0.1
            i=$((i + 1))
        done
    fi
    echo "Xvfb on $DISPLAY${option:+ ($option)}"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|stop STATE [--wm]" >&2
    exit 2
    ;;
esac
