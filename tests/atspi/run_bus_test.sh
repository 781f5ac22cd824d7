#!/usr/bin/env bash
# Runs the accessibility bus test: a private X server, a private D-Bus session with the AT-SPI bus
# launcher and registry, then pytest, which starts the probe application on the xcb platform and
# reads it from its own process through libatspi. Every process started here runs in a process group
# of its own and is ended on any exit, also on failure or interruption.
#
#   tests/atspi/run_bus_test.sh [pytest arguments...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd -P)
work=$(mktemp -d "${TMPDIR:-/tmp}/zuzezuza-atspi.XXXXXX")
groups=()

log() { printf 'run_bus_test: %s\n' "$*" >&2; }

cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    local i pending
    for ((i = ${#groups[@]} - 1; i >= 0; i--)); do
        kill -TERM -- "-${groups[i]}" 2>/dev/null || true
    done
    # A grace period for orderly exits, then whatever is left is killed.
    for _ in $(seq 50); do
        pending=0
        for i in "${groups[@]}"; do
            kill -0 -- "-$i" 2>/dev/null && pending=1
        done
        [ "$pending" = 0 ] && break
        sleep 0.1
    done
    for i in "${groups[@]}"; do
        kill -KILL -- "-$i" 2>/dev/null || true
    done
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Starts "$@" as the leader of a new process group and records the group.
spawn() {
    setsid "$@" &
    groups+=("$!")
}

# Reads one line that a spawned process writes to the fifo open on descriptor 4, with a time limit.
read_line() {
    local what=$1 line
    if ! read -r -t 30 line <&4; then
        log "no $what within 30 s"
        return 1
    fi
    printf '%s' "$line"
}

# Opens a fifo on descriptor 4 for reading; opened read-write, so a writer never blocks on it.
open_fifo() {
    rm -f "$work/fifo"
    mkfifo "$work/fifo"
    exec 4<>"$work/fifo"
}

need() { command -v "$1" >/dev/null 2>&1 || { log "missing $1"; exit 1; }; }
need Xvfb
need dbus-daemon
need dbus-send
launcher=/usr/libexec/at-spi-bus-launcher
registry=/usr/libexec/at-spi2-registryd
[ -x "$launcher" ] || { log "missing $launcher"; exit 1; }
[ -x "$registry" ] || { log "missing $registry"; exit 1; }

# The X server picks a free display itself and reports it (other X servers run concurrently).
open_fifo
spawn Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/fifo" 4<&- 2>"$work/xvfb.log"
display=$(read_line "display number from Xvfb") || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"

# A private session bus: nothing reaches or is reached from another session.
open_fifo
spawn dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/fifo" 4<&-
DBUS_SESSION_BUS_ADDRESS=$(read_line "session bus address") || exit 1
export DBUS_SESSION_BUS_ADDRESS
exec 4<&-
unset AT_SPI_BUS_ADDRESS XDG_RUNTIME_DIR

name_has_owner() {
    local address=$1 name=$2
    dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q 'boolean true'
}

wait_for_name() {
    local address=$1 name=$2
    for _ in $(seq 300); do
        name_has_owner "$address" "$name" && return 0
        sleep 0.1
    done
    log "$name did not appear on the bus"
    return 1
}

spawn "$launcher" --launch-immediately
wait_for_name "$DBUS_SESSION_BUS_ADDRESS" org.a11y.Bus
a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    | tr -d ' ')
[ -n "$a11y" ] || { log "the bus launcher gave no accessibility bus address"; exit 1; }

# The registry is started here, not by bus activation, so that it belongs to a group ended below.
if ! name_has_owner "$a11y" org.a11y.atspi.Registry; then
    spawn env AT_SPI_BUS_ADDRESS="$a11y" "$registry"
fi
wait_for_name "$a11y" org.a11y.atspi.Registry

# Should this script be killed outright (no trap runs), a watchdog ends the groups after it.
spawn bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; shift; for g; do kill -KILL -- "-$g"; done' \
    watchdog "$$" "${groups[@]}"

log "display $DISPLAY, accessibility bus ready"
cd "$here"
# pytest runs as a child (not exec) so that the trap above outlives it.
python3 -m pytest -q -p no:cacheprovider "$here/test_bus.py" "$@"
