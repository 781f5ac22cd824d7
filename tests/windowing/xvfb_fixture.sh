#!/bin/sh
# A private Xvfb for the xcb tests of this folder.
#   xvfb_fixture.sh start STATE   starts Xvfb on a display it picks itself; writes STATE.display, STATE.pid
#   xvfb_fixture.sh stop STATE    stops that Xvfb and removes the state files
# Other engineers' servers run beside it, so the display number is never fixed (-displayfd).
set -eu
action=$1
state=$2

stop() {
    if [ -f "$state.pid" ]; then
        pid=$(cat "$state.pid")
        kill "$pid" 2>/dev/null || true
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do
            sleep 0.1
            i=$((i + 1))
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$state.pid" "$state.display"
}

case "$action" in
start)
    stop
    : >"$state.display"
    # Output goes to a file: an inherited pipe would keep CTest waiting for the server.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$state.display" >"$state.log" 2>&1 &
    echo $! >"$state.pid"
    i=0
    while [ ! -s "$state.display" ]; do
        if ! kill -0 "$(cat "$state.pid")" 2>/dev/null || [ $i -ge 100 ]; then
            echo "Xvfb did not start:" >&2
            cat "$state.log" >&2 || true
            stop
            exit 1
        fi
        sleep 0.1
        i=$((i + 1))
    done
    echo "Xvfb on :$(cat "$state.display")"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|stop STATE" >&2
    exit 2
    ;;
esac
