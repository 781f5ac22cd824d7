"""The gallery renders every page in every theme (a page builder that breaks shows up here first)."""
import pathlib
import re
import subprocess
import sys

GALLERY = pathlib.Path(__file__).resolve().parents[2] / "examples" / "gallery.py"


def test_every_page_renders_in_every_theme(tmp_path):
    import os

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([sys.executable, str(GALLERY), "--screenshot", str(tmp_path)], capture_output=True,
                            text=True, env=env, timeout=300)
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
