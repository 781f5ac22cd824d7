#!/bin/sh
# Runs the pickers' clock tests in child processes under real time zones far from each other and from
# whole hours, so that "today" and "now" are checked where the local date or hour differs from UTC.
# Usage: pickers_zones.sh <test executable>
set -eu
exe=$1
status=0
for zone in Pacific/Kiritimati Pacific/Pago_Pago Asia/Kolkata America/St_Johns Australia/Lord_Howe; do
    if [ ! -e "/usr/share/zoneinfo/$zone" ]; then
        echo "pickers_zones: no zone data for $zone" >&2
        exit 1
    fi
    for run in "tst_datepicker startsFromTheZonesToday" "tst_timepicker startsFromTheZonesClock"; do
        # shellcheck disable=SC2086
        if ! TZ=$zone QT_QPA_PLATFORM=offscreen "$exe" $run; then
            echo "pickers_zones: failed under $zone: $run" >&2
            status=1
        fi
    done
done
exit $status
