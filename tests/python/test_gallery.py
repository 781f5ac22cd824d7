"""The gallery renders every page in every theme (a page builder that breaks shows up here first)."""
import os
import pathlib
import re
import signal
import subprocess
import sys
import time

import pytest

GALLERY = pathlib.Path(__file__).resolve().parents[2] / "examples" / "gallery.py"


def test_every_page_renders_in_every_theme(tmp_path):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # A sanitized build renders some five times slower.
    limit = 1500 if os.environ.get("ZUZEZUZA_SANITIZED") else 300
    result = subprocess.run([sys.executable, str(GALLERY), "--screenshot", str(tmp_path)], capture_output=True,
                            text=True, env=env, timeout=limit)
    assert result.returncode == 0, result.stderr[-2000:]
    shots = sorted(p.name for p in tmp_path.glob("*.png"))
    pages = {name.rsplit("-", 1)[0] for name in shots}
    assert len(shots) == 3 * len(pages)
    declared = re.findall(r'^@page\("([^"]+)"\)', GALLERY.read_text(), re.MULTILINE)
    assert declared
    for page in declared:
        for theme in ("Light", "Dark", "HighContrast"):
            assert f"{page}-{theme}.png" in shots


def test_switches_and_ratings_are_named_as_an_application_names_them(zzr):
    # Their visible texts describe the state or the value; the name is the application's to give.
    import importlib.util

    found = importlib.util.spec_from_file_location("gallery", GALLERY)
    gallery = importlib.util.module_from_spec(found)
    found.loader.exec_module(gallery)
    page = gallery.toggles_page()
    controls = page.findChildren(zzr.velora.ToggleSwitch) + page.findChildren(zzr.velora.RatingControl)
    assert len(controls) == 9
    names = [control.accessibleName() for control in controls]
    assert all(names) and len(set(names)) == len(names), names
    page.deleteLater()


# A fresh interpreter with the module's resources and the gallery loaded as `gallery`.
_WITH_GALLERY = f"""
import importlib.util
from PySide6.QtWidgets import QApplication, QLabel
import _zuzezuza as zz
app = QApplication([])
zz.initializeResources()
found = importlib.util.spec_from_file_location("gallery", {str(GALLERY)!r})
gallery = importlib.util.module_from_spec(found)
found.loader.exec_module(gallery)
"""


def test_page_texts_are_set_in_the_library_type_ramp():
    # A caption in the platform font beside controls in the embedded UI font shows two typefaces.
    from conftest import run_python

    code = _WITH_GALLERY + f"""
families = {{zz.fontForRole(role).family() for role in zz.FontRole}} | {{"ZuzezuZa Icons"}}
for name, builder in gallery.PAGES:
    page = gallery.build_page(builder, "Light")
    for label in page.findChildren(QLabel):
        if label.text() and label.font().family() not in families:
            print(name, repr(label.text()[:40]), label.font().family())
    page.deleteLater()
    app.processEvents()
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout == ""


def test_the_expanded_command_bar_flyout_keeps_clear_of_the_page_edges():
    # The page is rendered as its own window, whose edges clamp the flyout: centred under a button at
    # the page's left the card ran into the left edge and lost its shadow there.
    from conftest import run_python

    code = _WITH_GALLERY + f"""
for theme in gallery.THEMES:
    page = gallery.build_page(gallery.command_bar_flyout_page, theme)
    page.adjustSize()
    page.resize(max(page.sizeHint().width(), 640), max(page.sizeHint().height(), 200))
    app.processEvents()
    for flyout in page.findChildren(zz.velora.CommandBarFlyout):
        card = flyout.geometry().adjusted(16, 16, -16, -16)
        print(theme, flyout.showMode().name, card.left(), page.width() - 1 - card.right())
    page.deleteLater()
    app.processEvents()
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    rows = [line.split() for line in result.stdout.splitlines()]
    assert len(rows) == 6, result.stdout
    for theme, mode, left, right in rows:
        assert int(left) >= 16 and int(right) >= 16, (theme, mode, left, right)


def test_theme_and_accent_changes_leave_no_pages_behind():
    # Each change used to keep every page built before it alive beside the new ones.
    from conftest import run_python

    code = _WITH_GALLERY + """
from PySide6.QtCore import QCoreApplication, QEvent
names = [name for name, _ in gallery.PAGES]
window = gallery.GalleryWindow(names.index("typography"))
window.show()

def settled():
    for _ in range(3):
        app.processEvents()
        QCoreApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    return len(QApplication.allWidgets())

counts = [settled()]
for theme in ("Dark", "HighContrast", "Light", "Dark"):
    window._theme.setCurrentText(theme)
    counts.append(settled())
for accent in ("Orange", "System default"):
    window._accent.setCurrentText(accent)
    counts.append(settled())
print(*counts)
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    counts = [int(word) for word in result.stdout.split()]
    assert len(counts) == 7 and len(set(counts)) == 1, counts


def test_the_window_frame_is_the_library_own():
    # The choices and the page tabs beside the library's controls were drawn in Qt's plain style.
    from conftest import run_python

    code = _WITH_GALLERY + """
from PySide6.QtWidgets import QComboBox, QScrollArea, QTabBar, QTabWidget, QWidget
window = gallery.GalleryWindow()
v = zz.velora
frame = [w for w in window.findChildren(QWidget) if not window._stack.isAncestorOf(w)]
plain = [type(w).__name__ for w in frame if type(w) in (QComboBox, QScrollArea, QTabBar, QTabWidget)]
print(len(window.findChildren(v.ComboBox)), len(window.findChildren(v.TabView)), len(plain))
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout.split() == ["3", "1", "0"], result.stdout


def test_the_typography_page_fits_the_default_window():
    # The larger roles of the ramp ran past the window's right edge.
    from conftest import run_python

    code = _WITH_GALLERY + """
names = [name for name, _ in gallery.PAGES]
window = gallery.GalleryWindow(names.index("typography"))
window.show()
for _ in range(3):
    app.processEvents()
scroll = window.findChildren(zz.velora.ScrollView)[0]
page = scroll.widget()
print(scroll.horizontalScrollBar().maximum())
for label in page.findChildren(QLabel):
    print(label.geometry().right() < scroll.viewport().width(), label.height() >= label.heightForWidth(label.width()))
"""
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-2000:]
    lines = result.stdout.split("\n")
    assert lines[0] == "0", result.stdout
    assert len(lines) > 9 and set(lines[1:-1]) == {"True True"}, result.stdout


def test_an_unknown_page_lists_the_pages():
    result = subprocess.run([sys.executable, str(GALLERY), "--page", "nosuch"], capture_output=True, text=True,
                            timeout=120)
    assert result.returncode == 2
    said = result.stderr.strip()
    assert said.startswith("gallery: no page named 'nosuch'; the pages are: typography, "), said
    declared = re.findall(r'^@page\("([^"]+)"\)', GALLERY.read_text(), re.MULTILINE)
    assert said.endswith(", ".join(declared[-2:])), said


@pytest.fixture
def x_display():
    """A private X server, ended by the test."""
    import shutil

    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        pytest.skip("needs Xvfb and xdotool")
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
                               "1280x800x24"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        assert number, "Xvfb did not report its display"
        yield f":{number}"
    finally:
        server.terminate()
        server.wait(timeout=30)


def test_ctrl_c_ends_the_gallery_window(x_display):
    env = {k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM"}
    env["DISPLAY"] = x_display
    gallery = subprocess.Popen([sys.executable, str(GALLERY)], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    try:
        # The window is mapped once the event loop runs: that is when Ctrl+C used to go unheard.
        deadline = time.monotonic() + 240
        while gallery.poll() is None and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "ZuzezuZa gallery"],
                                   env=env, capture_output=True, text=True)
            if found.stdout.strip():
                break
            time.sleep(0.1)
        assert gallery.poll() is None, gallery.communicate()[1][-2000:]
        assert found.stdout.strip(), "the gallery's window never showed"
        gallery.send_signal(signal.SIGINT)
        gallery.wait(timeout=20)
        assert gallery.returncode == -signal.SIGINT, gallery.communicate()[1][-2000:]
    finally:
        if gallery.poll() is None:
            gallery.kill()
            gallery.wait()
