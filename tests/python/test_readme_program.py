"""The README's first program runs as written, in a fresh interpreter: its window has the size it asks
for and follows the theme switch, and Ctrl+C ends it.

The program ends in app.exec(); a driver replaces QApplication.exec for the run so that, once the event
loop turns, it looks at the window, flips the switch and quits, or says that the loop runs. The README's
text itself is run unchanged.
"""
import json
import os
import pathlib
import re
import signal
import subprocess
import sys

import pytest

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"

DRIVER = r'''
import json
import sys

from PySide6.QtCore import QTimer
from PySide6.QtGui import QColor
from PySide6.QtWidgets import QApplication

program = sys.stdin.read()
report = {}


def lightness(window):
    # A corner of the content area, below the title bar, where no control paints.
    image = window.grab().toImage()
    return QColor(image.pixel(image.width() - 12, image.height() - 12)).lightnessF()


def probe():
    import _zuzezuza

    app = QApplication.instance()
    windows = [w for w in app.topLevelWidgets()
               if isinstance(w, _zuzezuza.velora.windowing.Window) and w.isVisible()]
    report["windows"] = len(windows)
    window = windows[0]
    report["title"] = window.windowTitle()
    report["size"] = [window.width(), window.height()]
    switch = window.findChildren(_zuzezuza.velora.ToggleSwitch)[0]
    report["theme before"] = int(_zuzezuza.currentTheme())
    report["lightness before"] = lightness(window)
    switch.setIsOn(True)
    app.processEvents()
    report["theme after"] = int(_zuzezuza.currentTheme())
    report["lightness after"] = lightness(window)
    print(json.dumps(report))
    app.quit()


original_exec = QApplication.exec


def exec_with_probe(*_):
    QTimer.singleShot(0, probe)
    QTimer.singleShot(60000, lambda: QApplication.instance().exit(3))
    return original_exec()


QApplication.exec = exec_with_probe
exec(compile(program, "README.md", "exec"), {"__name__": "__main__"})
'''


def first_program() -> str:
    text = README.read_text(encoding="utf-8")
    section = re.search(r"^## A first program\n(.*?)(?=^## )", text, re.S | re.M)
    assert section, "README.md has no section 'A first program'"
    blocks = re.findall(r"^```python\n(.*?)^```", section.group(1), re.S | re.M)
    assert len(blocks) == 1, "the section holds one Python program"
    return blocks[0]


# Only says, once, that the event loop runs; nothing of Python runs in the loop after that.
RUNNING_DRIVER = r'''
import sys

from PySide6.QtCore import QTimer
from PySide6.QtWidgets import QApplication

program = sys.stdin.read()
original_exec = QApplication.exec


def exec_announced(*_):
    QTimer.singleShot(0, lambda: print("running", flush=True))
    return original_exec()


QApplication.exec = exec_announced
exec(compile(program, "README.md", "exec"), {"__name__": "__main__"})
'''


def offscreen():
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def test_readme_first_program_runs_and_follows_the_theme():
    program = first_program()
    result = subprocess.run([sys.executable, "-c", DRIVER], input=program, capture_output=True,
                            text=True, env=offscreen(), timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr
    report = json.loads(result.stdout.strip().splitlines()[-1])
    assert report["windows"] == 1 and report["title"]
    # The window is as large as the program asks, not held larger by its content.
    asked = re.search(r"^window\.resize\((\d+), (\d+)\)", program, re.M)
    assert asked, "the program sizes its window"
    assert report["size"] == [int(asked.group(1)), int(asked.group(2))]
    assert (report["theme before"], report["theme after"]) == (0, 1)
    # The window itself, not only its controls, turns dark with the theme.
    assert report["lightness before"] > 0.7
    assert report["lightness after"] < 0.3


def test_readme_first_program_ends_on_ctrl_c():
    # Offscreen the window is never seen and never closed: Ctrl+C is the way out, as in a terminal.
    process = subprocess.Popen([sys.executable, "-c", RUNNING_DRIVER], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=offscreen())
    try:
        process.stdin.write(first_program())
        process.stdin.close()
        assert process.stdout.readline().strip() == "running", process.stderr.read()
        process.send_signal(signal.SIGINT)
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        pytest.fail("Ctrl+C did not end the program")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    assert process.returncode == -signal.SIGINT, process.stderr.read()
