"""Tab and Shift+Tab through every gallery page in Light and HighContrast, from a button before the page to
one after it and back (tools/gallery_focus_walk.py): every stop shows the focus at 3:1 against what it
looked like before, and Shift+Tab meets the stops of Tab in exactly the reverse order. Then the walk's
own two checks, on pages made to fail them."""
import importlib.util
import pathlib
import re
import sys

import pytest
from PySide6.QtCore import Qt
from PySide6.QtWidgets import QHBoxLayout, QLineEdit, QPushButton, QWidget

ROOT = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="module")
def walk(qapp, zz):
    zz.initializeResources()
    found = importlib.util.spec_from_file_location("gallery_focus_walk", ROOT / "tools" / "gallery_focus_walk.py")
    tool = importlib.util.module_from_spec(found)
    # Its data classes look their module up by name.
    sys.modules[found.name] = tool
    found.loader.exec_module(tool)
    walker = tool.Walker(tool.load_gallery())
    yield walker
    zz.setTheme(zz.velora.Theme.Light)


PAGES = re.findall(r'^@page\("([^"]+)"\)', (ROOT / "examples" / "gallery.py").read_text(), re.MULTILINE)
# The inspector's page builds a form with flaws on purpose, for the inspector to find; the walk finds some
# of them too (plain Qt widgets that take the focus and show it faintly or not at all).
FLAWED_ON_PURPOSE = "flawedForm"


@pytest.mark.parametrize("theme", ("Light", "HighContrast"))
@pytest.mark.parametrize("page", PAGES)
def test_every_stop_shows_the_focus_and_shift_tab_retraces_tab(walk, page, theme):
    result = walk.walk(page, theme)
    assert result.forward, "Tab reached nothing"
    problems = [str(problem) for problem in result.problems if FLAWED_ON_PURPOSE not in problem.within]
    assert not problems, "\n".join(problems)


class _Unmarked(QWidget):
    """Takes the focus and paints nothing that shows it."""

    def __init__(self) -> None:
        super().__init__()
        self.setFocusPolicy(Qt.FocusPolicy.StrongFocus)
        self.setFixedSize(80, 30)


class _JumpsBack(QLineEdit):
    """Shift+Tab skips the stop before it and goes straight to the walk's first button."""

    def focusNextPrevChild(self, next):  # noqa: N802 (Qt naming)
        start = self.window().findChild(QWidget, "walkBefore")
        if not next and start is not None:
            start.setFocus(Qt.FocusReason.BacktabFocusReason)
            return True
        return super().focusNextPrevChild(next)


def _page(*widgets):
    root = QWidget()
    row = QHBoxLayout(root)
    for widget in widgets:
        row.addWidget(widget)
    return root


def test_the_walk_finds_a_stop_that_shows_no_focus(walk, zz):
    blind = _Unmarked()
    blind.setAccessibleName("Blind")
    walk.builders["unmarked stop"] = lambda: _page(zz.velora.Button("First"), blind, zz.velora.Button("Last"))
    try:
        result = walk.walk("unmarked stop", "Light")
    finally:
        del walk.builders["unmarked stop"]
    messages = [str(problem) for problem in result.problems]
    assert [message for message in messages if "'Blind' shows no focus change" in message]
    # Tab and Shift+Tab meet the same three stops; the two buttons pass.
    assert len(messages) == 2, messages


def test_the_walk_finds_shift_tab_off_the_reverse_order(walk, zz):
    def build():
        first = zz.velora.LineEdit(text="First")
        jumper = _JumpsBack()
        jumper.setText("Jumps")
        return _page(first, jumper, zz.velora.LineEdit(text="Last"))

    walk.builders["jumping stop"] = build
    try:
        result = walk.walk("jumping stop", "Light")
    finally:
        del walk.builders["jumping stop"]
    messages = [str(problem) for problem in result.problems]
    assert any("Shift+Tab is not the reverse of Tab" in message for message in messages), messages
