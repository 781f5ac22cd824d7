"""Every control under an application style sheet that sets fonts and colours: with its inner parts
built (an editable field, an open list), it takes a font, a palette, a font role and a theme change. A
sheet resolves an inner part's font and palette back to its own; a control that answers every such change
by mirroring its own font onto the part again would recurse until the stack runs out, so each sheet runs
in a child process that names the control it was working on."""
import pytest

from conftest import run_python

SHEETS = [
    "QWidget { font: 15pt; }",
    "* { color: #336699; background: #eeeeee; font-size: 13px; }",
    "QLineEdit, QAbstractItemView, QLabel, QTextEdit { font: italic 14pt; color: green; }",
]

CHILD = r"""
import inspect
import sys

from PySide6.QtGui import QColor, QFont, QPalette
from PySide6.QtWidgets import QApplication, QWidget

app = QApplication([])
import _zuzezuza as zz

zz.initializeResources()
v = zz.velora
app.setStyleSheet(SHEET)
names = sorted(n for n, c in vars(v).items() if inspect.isclass(c) and issubclass(c, QWidget))
# Modes that build inner parts, where a control has them.
PREPARE = [("setEditable", (True,)), ("addItems", (["Inbox", "Archive"],)), ("setText", ("Text",)),
           ("setTitle", ("Title",)), ("setMessage", ("Message",)), ("setPlaceholderText", ("Search",))]
OPEN = [("showPopup", ()), ("open", ()), ("setIsOpen", (True,))]


def call_all(widget, calls):
    for name, args in calls:
        method = getattr(widget, name, None)
        if method is None:
            continue
        try:
            method(*args)
        except (TypeError, ValueError, AttributeError):
            pass


for name in names:
    print("control", name, flush=True)
    host = QWidget()
    host.resize(600, 400)
    try:
        widget = getattr(v, name)(host)
    except TypeError:
        continue
    call_all(widget, PREPARE)
    host.show()
    app.processEvents()
    call_all(widget, OPEN)
    app.processEvents()
    for font in (QFont("Sans", 9), QFont("Serif", 17)):
        widget.setFont(font)
        app.processEvents()
    widget.setPalette(QPalette(QColor("red")))
    if hasattr(widget, "setFontRole"):
        widget.setFontRole(zz.FontRole.Title)
    zz.setTheme(v.Theme.Dark)
    zz.setTheme(v.Theme.Light)
    for part in widget.findChildren(QWidget):
        part.setFont(QFont("Sans", 11))
        part.setPalette(QPalette(QColor("blue")))
    widget.setFont(QFont("Sans", 12))
    app.processEvents()
    host.close()
    host.deleteLater()
    app.processEvents()
print("done", flush=True)
"""


@pytest.mark.parametrize("sheet", SHEETS)
def test_controls_take_fonts_and_palettes_under_an_application_sheet(sheet):
    result = run_python(f"SHEET = {sheet!r}\n" + CHILD)
    reached = [line for line in result.stdout.splitlines() if line.startswith("control ")]
    assert result.returncode == 0 and result.stdout.rstrip().endswith("done"), (
        f"ended with {result.returncode} at {reached[-1] if reached else 'the start'}:\n{result.stderr[-2000:]}")
