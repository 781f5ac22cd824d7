"""Runs the binding generator with its report in a log file and prints one line in its place.

    run_generator.py LOG -- GENERATOR ARGS...

The generator reports a few hundred lines on every run, nearly all warnings about what the type system
leaves out on purpose (the element and layout bases, the selection-mode type, std::function members)
and the function modifications that therefore find nothing. Those are expected; printed on each build
they only hide the build's own output. A failed run prints the whole report.
"""
import pathlib
import re
import subprocess
import sys


def main() -> int:
    log = pathlib.Path(sys.argv[1])
    if sys.argv[2] != "--":
        sys.exit("usage: run_generator.py LOG -- GENERATOR ARGS...")
    with log.open("w", encoding="utf-8") as out:
        status = subprocess.run(sys.argv[3:], stdout=out, stderr=subprocess.STDOUT).returncode
    report = log.read_text(encoding="utf-8", errors="replace")
    if status != 0:
        sys.stdout.write(report)
        print(f"binding generator failed with status {status}; its report: {log}")
        return status
    counted = re.search(r"(\d+) warnings?", report.splitlines()[-1] if report else "")
    warnings = counted.group(1) if counted else "no"
    print(f"binding generator: {warnings} warnings, expected (what the type system leaves out); see {log}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
