"""TextEdit and EditingCommandRouter from Python: keywords, subclassing, signals and ownership."""
import gc

import pytest

from PySide6.QtCore import QDeadlineTimer, QObject
from PySide6.QtGui import QGuiApplication
from PySide6.QtWidgets import QApplication, QVBoxLayout, QWidget


def test_types_have_one_native_base(zz, qapp):
    assert zz.velora.TextEdit.__mro__[1] is QWidget
    assert zz.velora.EditingCommandRouter.__mro__[1] is QObject
    C = zz.velora.EditingCommandRouter.Command
    assert [int(c) for c in (C.Undo, C.Redo, C.Cut, C.Copy, C.Paste, C.Delete, C.SelectAll)] == list(range(7))


def test_text_edit_keywords_and_overflow(zzr):
    edit = zzr.velora.TextEdit(maxVisibleLines=6)
    edit.resize(300, 40)
    one = edit.height()
    edit.setPlainText("\n".join(f"line {i}" for i in range(10)))
    assert edit.maxVisibleLines() == 6
    # Five lines more than one, each at least a line height apart.
    assert edit.height() - one >= 5 * edit.lineHeight()
    bar = edit.verticalScrollBar()
    assert isinstance(bar, zzr.velora.ScrollBar)
    assert not bar.isHidden()
    edit.setMaxVisibleLines(10)
    assert bar.isHidden()
    assert edit.toPlainText().count("\n") == 9


def _settle(condition) -> bool:
    deadline = QDeadlineTimer(5000)
    while not condition() and not deadline.hasExpired():
        QApplication.processEvents()
    return condition()


@pytest.mark.parametrize("how", ["maxVisibleLines 0", "expanding"])
def test_text_edit_fills_a_reading_pane(zzr, window, how):
    from PySide6.QtWidgets import QSizePolicy

    layout = QVBoxLayout(window)
    layout.setContentsMargins(0, 0, 0, 0)
    if how == "expanding":
        edit = zzr.velora.TextEdit()
        edit.setSizePolicy(QSizePolicy.Policy.Preferred, QSizePolicy.Policy.Expanding)
    else:
        edit = zzr.velora.TextEdit(maxVisibleLines=0)
    layout.addWidget(edit)
    assert _settle(lambda: edit.height() == window.height())
    edit.setPlainText("\n".join(f"line {i}" for i in range(300)))
    assert _settle(lambda: not edit.verticalScrollBar().isHidden())
    assert edit.height() == window.height()


def test_subclass_hears_theme_changes(zzr):
    class Notes(zzr.velora.TextEdit):
        def __init__(self):
            super().__init__(lineHeight=40)
            self.themed = 0

        def onThemeUpdated(self):
            self.themed += 1
            super().onThemeUpdated()

    notes = Notes()
    seen = []
    notes.textChanged.connect(lambda: seen.append(notes.toPlainText()))
    notes.setPlainText("hi")
    assert seen == ["hi"]
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert notes.themed >= 1
    assert notes.lineHeight() == 40


def _focused_line_edit(zz, window):
    layout = QVBoxLayout(window)
    edit = zz.velora.LineEdit(text="hello world")
    layout.addWidget(edit)
    window.activateWindow()
    deadline = QDeadlineTimer(5000)
    while QApplication.focusWidget() is not edit and not deadline.hasExpired():
        QApplication.processEvents()
        edit.setFocus()
    return edit


def test_router_copies_the_selection(zzr, window):
    edit = _focused_line_edit(zzr, window)
    assert QApplication.focusWidget() is edit
    C = zzr.velora.EditingCommandRouter.Command
    router = zzr.velora.EditingCommandRouter(window)
    changes = []
    router.commandCapabilityChanged.connect(lambda command, enabled: changes.append((command, enabled)))
    edit.setSelection(6, 5)
    assert (C.Copy, True) in changes
    assert router.canExecute(C.Copy)
    assert router.execute(C.Copy)
    assert QGuiApplication.clipboard().text() == "world"
    assert router.action(C.Copy).objectName() == "VeloraEditing.Copy"


def test_router_owned_by_its_window_outlives_its_python_reference(zzr, window):
    # Decided: the window owns a router built without a parent, in Python as natively.
    _focused_line_edit(zzr, window)
    router = zzr.velora.EditingCommandRouter(window)
    router.setObjectName("notesRouter")
    del router
    gc.collect()
    found = window.findChild(zzr.velora.EditingCommandRouter, "notesRouter")
    assert found is not None
    assert found.hasActiveTarget()
    assert len(found.actions()) == 7
