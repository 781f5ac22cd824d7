#!/usr/bin/env python3
"""Real drag and drop of files onto the file drop zone, between two processes on a private Xvfb.

    run_dnd_test.py DND_SOURCE DND_TARGET XVFB_STATE

The X server comes from the CTest fixture (XVFB_STATE.display holds its display number). For each case
the drag source and the drop target are started in process groups of their own; the pointer is pressed
on the source, moved in steps onto the zone and released through XTEST (xdotool), and both programs'
reports are checked. Every process started here is ended on any exit, also on failure.
"""
from __future__ import annotations

import os
import queue
import signal
import subprocess
import sys
import threading
import time

TIMEOUT = 20.0
STEPS = 16


class Peer:
    """A program in a process group of its own whose output lines are read on a thread."""

    def __init__(self, name: str, argv: list[str], env: dict[str, str]) -> None:
        self.name = name
        self.lines: queue.Queue[str] = queue.Queue()
        self.seen: list[str] = []
        self.pending: list[str] = []
        self.process = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=sys.stderr, text=True,
                                        encoding="utf-8", start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self) -> None:
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))

    def expect(self, prefix: str, timeout: float = TIMEOUT) -> str:
        """The first line not taken yet that starts with prefix; lines are taken in the order they came."""
        deadline = time.monotonic() + timeout
        while True:
            for index, line in enumerate(self.pending):
                if line.startswith(prefix):
                    del self.pending[index]
                    return line[len(prefix):].strip()
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f"{self.name}: no '{prefix}' line within {timeout} s; saw {self.seen}")
            try:
                line = self.lines.get(timeout=remaining)
            except queue.Empty:
                continue
            self.seen.append(line)
            self.pending.append(line)

    def drain(self, settle: float = 0.3) -> list[str]:
        """Whatever arrives within settle seconds, added to seen."""
        deadline = time.monotonic() + settle
        while (remaining := deadline - time.monotonic()) > 0:
            try:
                self.seen.append(self.lines.get(timeout=remaining))
            except queue.Empty:
                break
        return self.seen

    def stop(self) -> None:
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(timeout=5)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()


def xdotool(env: dict[str, str], *args: str) -> None:
    subprocess.run(["xdotool", *args], env=env, check=True, timeout=10)


def point(text: str) -> tuple[int, int]:
    x, y = text.split()
    return int(x), int(y)


def run_case(name: str, source_exe: str, target_exe: str, env: dict[str, str], action: str, urls: str,
             accepted: bool) -> None:
    peers: list[Peer] = []
    try:
        target = Peer("target", [target_exe], env)
        peers.append(target)
        source = Peer("source", [source_exe, action, urls], env)
        peers.append(source)
        target_at = point(target.expect("READY"))
        source_at = point(source.expect("READY"))
        source_urls = [line[4:] for line in source.seen if line.startswith("URL ")]

        xdotool(env, "mousemove", str(source_at[0]), str(source_at[1]))
        xdotool(env, "mousedown", "1")
        source.expect("PRESSED")
        # Steps with short pauses, so that both event loops run between them, the drag threshold is
        # passed on the source and the target sees enter and position messages.
        for step in range(1, STEPS + 1):
            x = source_at[0] + (target_at[0] - source_at[0]) * step // STEPS
            y = source_at[1] + (target_at[1] - source_at[1]) * step // STEPS
            xdotool(env, "mousemove", str(x), str(y))
            time.sleep(0.03)
        enter = target.expect("ENTER")
        assert enter == ("1" if accepted else "0"), f"{name}: enter accepted={enter}"
        if accepted:
            title = target.expect("ACTIVE")
            assert title == "Release to add 3 files", f"{name}: title during the drag: {title!r}"
        # A few moves inside the zone, so the source holds the target's latest status before the release.
        for dx in (4, 8, 12):
            xdotool(env, "mousemove", str(target_at[0] + dx), str(target_at[1]))
            time.sleep(0.03)
        xdotool(env, "mouseup", "1")

        result = source.expect("RESULT")
        if accepted:
            assert result == "copy", f"{name}: the source saw {result!r}"
            target.expect("INACTIVE")
            count = int(target.expect("DROPPED"))
            dropped = [target.expect("URL") for _ in range(count)]
            assert dropped == source_urls, f"{name}: dropped {dropped}, dragged {source_urls}"
            assert target.expect("DROP") == "1 copy"
        else:
            assert result == "ignore", f"{name}: the source saw {result!r}"
            seen = target.drain()
            assert not any(line.startswith(("ACTIVE", "DROPPED")) for line in seen), f"{name}: {seen}"
        print(f"dnd: {name}: ok")
    finally:
        for peer in reversed(peers):
            peer.stop()
        try:
            xdotool(env, "mouseup", "1")
        except subprocess.SubprocessError:
            pass


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    source_exe, target_exe, state = sys.argv[1:]
    with open(state + ".display", encoding="ascii") as handle:
        display = handle.read().strip()
    if not display:
        print("dnd: the Xvfb fixture reported no display", file=sys.stderr)
        return 1
    env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)

    def interrupted(signum, _frame):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGINT, interrupted)
    cases = [
        ("local files are copied", "copy", "local", True),
        ("a web url refuses the drag", "copy", "web", False),
        ("a move-only drag is refused", "move", "local", False),
    ]
    for name, action, urls, accepted in cases:
        run_case(name, source_exe, target_exe, env, action, urls, accepted)
    return 0


if __name__ == "__main__":
    sys.exit(main())
