"""Seeded random input on every gallery page, each in a child process so that a crash ends only its
page: a crash, a hang, a Qt warning or an exception from Python code the library called fails the page,
with the seed and the last events, which replay it.

ZUZEZUZA_RANDOM_EVENTS sets the events per page (default 200), ZUZEZUZA_RANDOM_SEED the seed the
pages' own seeds are drawn from (default 1) and ZUZEZUZA_RANDOM_JOBS how many pages run at once
(default 2). A failure prints the command that replays it alone.
"""
import os
import pathlib
import re
import subprocess
import sys
import threading
import zlib
from concurrent.futures import ThreadPoolExecutor

import pytest

HERE = pathlib.Path(__file__).resolve().parent
DRIVER = HERE / "gallery_random_input.py"
GALLERY = HERE.parents[1] / "examples" / "gallery.py"
PAGES = re.findall(r'^@page\("([^"]+)"\)', GALLERY.read_text(encoding="utf-8"), re.MULTILINE)
EVENTS = int(os.environ.get("ZUZEZUZA_RANDOM_EVENTS", "200"))
SEED = int(os.environ.get("ZUZEZUZA_RANDOM_SEED", "1"))
JOBS = max(1, int(os.environ.get("ZUZEZUZA_RANDOM_JOBS", "2")))
# A sanitized build runs some ten times slower; a hang is a page that does not finish in this time.
LIMIT = (600 if os.environ.get("ZUZEZUZA_SANITIZED") else 120) * max(1, EVENTS // 200)
SHOWN_EVENTS = 25
# Qt's messages, marked by kind; debug and info lines are the program's business.
MESSAGE_PATTERN = ("%{if-warning}QT-WARNING %{endif}%{if-critical}QT-CRITICAL %{endif}%{if-fatal}QT-FATAL %{endif}"
                   "[%{category}] %{message}")
# The offscreen platform's word that it cannot do what a window system would (size hints, grabs).
PLATFORM_NOTES = "This plugin does not support"


def page_seed(page: str) -> int:
    return zlib.crc32(f"{SEED}:{page}".encode())


def run_page(page: str, env: dict[str, str]):
    """What ended the page's child (None for a clean end) and everything it wrote."""
    command = [sys.executable, str(DRIVER), page, str(page_seed(page)), str(EVENTS)]
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    try:
        output, _ = child.communicate(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        child.kill()
        return f"a hang (no end within {LIMIT} s)", child.communicate()[0]
    if child.returncode < 0:
        return f"a crash (signal {-child.returncode})", output
    return {0: None, 3: "an exception"}.get(child.returncode, f"exit status {child.returncode}"), output


def start_pages(pool, pages):
    """Each page's child on the pool; the futures by page."""
    # Read here, on the calling thread, and once: pytest sets and deletes variables of its own in
    # os.environ while the workers run, and a copy taken meanwhile can fail halfway.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_MESSAGE_PATTERN=MESSAGE_PATTERN)
    return {page: pool.submit(run_page, page, env) for page in pages}


@pytest.fixture(scope="module")
def outcomes(request):
    """The selected pages' children, JOBS at a time, started together; each test waits for its own."""
    selected = [item.callspec.params["page"] for item in request.session.items
                if getattr(item, "callspec", None) and item.function is test_random_input_on_a_page]
    pool = ThreadPoolExecutor(JOBS)
    try:
        yield start_pages(pool, selected)
    finally:
        pool.shutdown(cancel_futures=True)


def test_workers_read_no_process_state(monkeypatch):
    """The workers run while pytest changes os.environ: only the thread that starts them may read it."""
    starter = threading.get_ident()

    class StarterOnly(dict):
        def _check(self):
            assert threading.get_ident() == starter, "os.environ read on a worker thread"

        def keys(self):
            self._check()
            return super().keys()

        def __iter__(self):
            self._check()
            return super().__iter__()

        def __getitem__(self, key):
            self._check()
            return super().__getitem__(key)

    class Child:
        returncode = 0

        def __init__(self, command, env, **_):
            self.env = env

        def communicate(self, timeout=None):
            return f"QT_MESSAGE_PATTERN={self.env['QT_MESSAGE_PATTERN']}\ndone: {EVENTS} events", None

    monkeypatch.setattr(os, "environ", StarterOnly(os.environ))
    monkeypatch.setattr(subprocess, "Popen", Child)
    with ThreadPoolExecutor(2) as pool:
        results = {page: future.result() for page, future in start_pages(pool, PAGES[:3]).items()}
    assert all(what is None and MESSAGE_PATTERN in output for what, output in results.values())


@pytest.mark.parametrize("page", PAGES)
def test_random_input_on_a_page(page, outcomes):
    seed = page_seed(page)
    what, output = outcomes[page].result()
    lines = output.splitlines()
    warnings = [line for line in lines
                if line.startswith(("QT-WARNING ", "QT-CRITICAL ", "QT-FATAL ")) and PLATFORM_NOTES not in line]
    if what is None and warnings:
        what = "a Qt warning"
    if what is None:
        assert f"done: {EVENTS} events" in output, output[-2000:]
        return
    # The events up to the first warning, which one of them caused; else up to the end.
    shown = lines[:lines.index(warnings[0]) + 1] if warnings else lines
    events = [line for line in shown if line.startswith("event ")][-SHOWN_EVENTS:]
    others = [line for line in lines if not line.startswith("event ")][-40:]
    replay = (f"ZUZEZUZA_RANDOM_SEED={SEED} ZUZEZUZA_RANDOM_EVENTS={EVENTS} "
              f"QT_QPA_PLATFORM=offscreen python3 {DRIVER} {page} {seed} {EVENTS}")
    pytest.fail(f"page {page!r}, seed {seed}: {what}\nreplay: {replay}\nlast events:\n  "
                + "\n  ".join(events) + "\nother output:\n  " + "\n  ".join(others), pytrace=False)
