"""Dialog and ContentDialog from Python: exposure, keywords, exec answered by a timer, ownership, painting."""
import enum
import gc
import time

import pytest
import shiboken6
from PySide6.QtCore import QEvent, Qt, QTimer
from PySide6.QtGui import QColor, QImage, QKeyEvent
from PySide6.QtWidgets import (QApplication, QDialog, QLabel, QLineEdit, QPlainTextEdit, QPushButton, QVBoxLayout,
                               QWidget)


def bar_buttons(dialog, zz):
    """The primary, secondary and close buttons, in that order."""
    return [button for button in dialog.findChildren(zz.velora.Button)]


def test_exposure(zz, qapp):
    Dialog, ContentDialog = zz.velora.Dialog, zz.velora.ContentDialog
    assert Dialog.__mro__[1] is QDialog
    assert ContentDialog.__mro__[1] is Dialog
    assert not any(base.__name__ in ("VeloraElement", "QMLPlus") for base in ContentDialog.__mro__)

    assert issubclass(Dialog.CloseFlag, enum.IntFlag)
    assert Dialog.ClosePolicy is Dialog.CloseFlag
    assert Dialog.CloseFlag.CloseOnPressOutside | Dialog.CloseFlag.CloseOnEscape == 3
    Button = ContentDialog.ContentDialogButton
    assert issubclass(Button, enum.IntEnum)
    # The enumerator named like the Python keyword gets a trailing underscore.
    assert [(member.name, int(member)) for member in Button] == [
        ("None_", 0), ("Primary", 1), ("Secondary", 2), ("Close", 3)]

    # Popup and Dialog both have a CloseFlag; each signature names its own.
    from shibokensupport.signature import get_signature
    for cls in (Dialog, zz.velora.Popup):
        assert f"closePolicy: Optional[_zuzezuza.velora.{cls.__name__}.CloseFlag]" in str(get_signature(cls))

    assert hasattr(Dialog, "_setThemeSource") and not hasattr(Dialog, "setThemeSource")
    assert hasattr(ContentDialog, "_setContent") and not hasattr(ContentDialog, "setContent")
    for hidden in ("onThemeUpdated", "setupInternalLayout", "updateButtonBar", "ensureContentFits"):
        assert not hasattr(ContentDialog, hidden)


def test_keywords_signals_and_properties(zzr, window):
    Dialog, ContentDialog = zzr.velora.Dialog, zzr.velora.ContentDialog
    titles, states = [], []
    dialog = ContentDialog(window, title="Save your work?", primaryButtonText="Save",
                           secondaryButtonText="Don't save", closeButtonText="Cancel",
                           defaultButton=ContentDialog.ContentDialogButton.Primary, animationEnabled=False,
                           titleChanged=titles.append, isOpenChanged=states.append)
    assert (dialog.title(), dialog.primaryButtonText(), dialog.closeButtonText()) == (
        "Save your work?", "Save", "Cancel")
    assert dialog.defaultButton() == 1
    assert dialog.isSmokeEnabled() and not dialog.isDragEnabled()
    dialog.setTitle("Close without saving?")
    assert titles == ["Close without saving?"]

    assert dialog.property("isOpen") is False
    dialog.setProperty("isOpen", True)
    assert dialog.isOpen() and dialog.isVisible()
    assert states == [True]
    assert dialog.parentWidget() is window

    plain = Dialog(window, dragEnabled=False, closePolicy=Dialog.CloseFlag.NoAutoClose, dim=True, modal=True)
    assert plain.isSmokeEnabled()
    assert plain.closePolicy() == Dialog.CloseFlag.NoAutoClose
    with pytest.raises(TypeError):
        plain.setClosePolicy(2)


@pytest.mark.parametrize("index, result, accepted", [(0, 1, True), (1, 2, False)],
                         ids=["primary accepts", "secondary returns 2"])
def test_exec_answered_by_timer(zzr, window, index, result, accepted):
    ContentDialog = zzr.velora.ContentDialog
    dialog = ContentDialog(window, title="Replace the file?", primaryButtonText="Replace",
                           secondaryButtonText="Keep both", closeButtonText="Cancel")
    seen = []
    dialog.accepted.connect(lambda: seen.append("accepted"))
    dialog.finished.connect(seen.append)
    dialog.closed.connect(lambda: seen.append("closed"))

    buttons = bar_buttons(dialog, zzr)
    assert [button.text() for button in buttons] == ["Replace", "Keep both", "Cancel"]
    QTimer.singleShot(50, buttons[index].click)
    assert not shiboken6.ownedByPython(dialog)
    assert dialog.exec() == result
    assert seen == (["accepted"] if accepted else []) + [result, "closed"]
    assert not dialog.isVisible()
    # exec() hands the dialog back to Python; the window still holds it natively.
    assert shiboken6.ownedByPython(dialog)
    assert dialog.parentWidget() is window


def test_subclass_paints_and_owns_a_layout(zzr, window):
    class Painted(zzr.velora.Dialog):
        def __init__(self, parent):
            super().__init__(parent)
            self.paints = 0
            layout = QVBoxLayout(self)
            layout.addWidget(QLabel("Inside the card"))

        def paintEvent(self, event):
            self.paints += 1
            super().paintEvent(event)

    dialog = Painted(window)
    dialog.setAnimationEnabled(False)
    dialog.resize(300, 200)
    dialog.open()
    image = dialog.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    assert dialog.paints > 0
    assert QColor(image.pixel(30, 178)) == QColor("#FFFFFF")
    assert QColor.fromRgba(image.pixel(0, 0)).alpha() == 0


def test_content_handed_back_to_caller(zzr, window):
    dialog = zzr.velora.ContentDialog(window)
    first, second = QLabel("first"), QLabel("second")
    dialog._setContent(first)
    assert dialog.content() is first and first.parentWidget() is dialog
    assert not shiboken6.ownedByPython(first)
    dialog._setContent(second)
    assert first.parentWidget() is None
    assert first.text() == "first"
    assert shiboken6.ownedByPython(first)
    assert dialog.content() is second


def test_content_without_python_reference_stays(zzr, window):
    dialog = zzr.velora.ContentDialog(window)
    dialog._setContent(QLabel("made inline"))
    gc.collect()
    assert dialog.content() is not None
    assert dialog.content().text() == "made inline"

    # A replaced content nobody holds goes with its last Python reference, as a parentless widget does.
    dialog._setContent(QLabel("second"))
    gc.collect()
    assert dialog.content().text() == "second"


@pytest.mark.parametrize("deleted", ["dialog", "window"])
def test_deleting_an_open_dialog_is_safe(zzr, qapp, deleted):
    window = QWidget()
    window.resize(640, 480)
    window.show()
    dialog = zzr.velora.ContentDialog(window, title="Going away", closeButtonText="Close")
    dialog.open()
    QApplication.processEvents()
    if deleted == "dialog":
        shiboken6.delete(dialog)
    else:
        shiboken6.delete(window)
    QApplication.processEvents()
    assert not shiboken6.isValid(dialog)
    with pytest.raises(RuntimeError):
        dialog.title()
    if deleted == "dialog":
        assert window.findChildren(QWidget, "DialogSmokeScrim") == []
        shiboken6.delete(window)


# A dialog made for a button in a dark panel of a light window is dark, and goes when the panel goes:
# finished once, rejected, and nothing of it left on the window.
@pytest.mark.parametrize("motion", ["Disabled", "Full"])
def test_dialog_follows_its_owners_place_and_goes_with_it(zzr, window, motion):
    v = zzr.velora
    zzr.setMotionMode(getattr(v.MotionMode, motion))
    window.setProperty("veloraThemeOverride", "Light")
    panel = QWidget(window)
    panel.setProperty("veloraThemeOverride", "Dark")
    panel.show()
    owner = QPushButton("Delete", panel)
    dialog = v.ContentDialog(owner, title="Delete the file?", primaryButtonText="Delete",
                             closeButtonText="Keep", animationEnabled=False)
    dialog.resize(400, 240)
    finished = []
    dialog.finished.connect(finished.append)
    dialog.open()
    assert dialog.parentWidget() is window
    assert dialog.grab().toImage().pixelColor(200, 40).lightness() < 100

    dialog.setAnimationEnabled(motion == "Full")
    shiboken6.delete(panel)
    QApplication.processEvents()
    assert finished == [QDialog.DialogCode.Rejected]
    assert shiboken6.isValid(dialog) and not dialog.isOpen() and not dialog.isVisible()
    assert [w for w in window.findChildren(QWidget) if w.isVisible()] == []
    QApplication.processEvents()
    assert len(finished) == 1


def _active_window():
    window = QWidget()
    window.resize(800, 600)
    window.show()
    window.activateWindow()
    deadline = time.monotonic() + 5
    while not window.isActiveWindow() and time.monotonic() < deadline:
        QApplication.processEvents()
    return window


def _form():
    content = QWidget()
    layout = QVBoxLayout(content)
    layout.addWidget(QLabel("Name"))
    field = QLineEdit(objectName="field")
    layout.addWidget(field)
    editor = QPlainTextEdit(objectName="editor")
    layout.addWidget(editor)
    return content


# What has the focus after opening, and which button Return then clicks (None: the dialog stays open).
@pytest.mark.parametrize("default, focus, clicked", [
    ("Primary", None, "primary"),
    ("Close", None, "close"),
    ("None_", None, None),
    ("Primary", "editor", None),
], ids=["primary by default", "close by default", "no default", "editor keeps Return"])
def test_keyboard_starts_in_the_content_and_return_clicks_the_default(zzr, default, focus, clicked):
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    ContentDialog = zzr.velora.ContentDialog
    window = _active_window()
    dialog = ContentDialog(window, title="Rename", primaryButtonText="Rename", closeButtonText="Cancel")
    dialog._setContent(_form())
    dialog.setDefaultButton(getattr(ContentDialog.ContentDialogButton, default))
    seen = []
    dialog.primaryButtonClicked.connect(lambda: seen.append("primary"))
    dialog.closeButtonClicked.connect(lambda: seen.append("close"))
    dialog.open()
    QApplication.processEvents()
    field = dialog.findChild(QLineEdit, "field")
    assert QApplication.focusWidget() is field

    target = field if focus is None else dialog.findChild(QWidget, focus)
    target.setFocus()
    QApplication.processEvents()
    QApplication.sendEvent(target, QKeyEvent(QEvent.Type.KeyPress, Qt.Key.Key_Return, Qt.KeyboardModifier.NoModifier))
    QApplication.processEvents()
    assert seen == ([] if clicked is None else [clicked])
    assert dialog.isOpen() == (clicked is None)
    window.deleteLater()
    QApplication.processEvents()


def test_without_content_focus_goes_to_the_primary_button(zzr):
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    window = _active_window()
    dialog = zzr.velora.ContentDialog(window, primaryButtonText="Save", closeButtonText="Cancel")
    dialog.open()
    QApplication.processEvents()
    assert QApplication.focusWidget() is bar_buttons(dialog, zzr)[0]
    window.deleteLater()
    QApplication.processEvents()


def _wait_until(predicate, timeout_s=5.0):
    deadline = time.monotonic() + timeout_s
    while not predicate() and time.monotonic() < deadline:
        QApplication.processEvents()
        time.sleep(0.005)
    return predicate()


# Validation showed an error bar in the open dialog, which kept its height: the number box then
# overlapped the toggle below it until the application called adjustSize().
@pytest.mark.parametrize("motion", ["Disabled", "Full"])
def test_content_that_grows_while_open_gets_its_room(zzr, window, motion):
    v = zzr.velora
    zzr.setMotionMode(getattr(v.MotionMode, motion))
    content = QWidget()
    column = QVBoxLayout(content)
    amount = v.NumberBox()
    error = v.InfoBar(title="Out of range", message="Enter an amount between 1 and 100.",
                      severity=v.InfoBar.InfoBarSeverity.Error)
    error.setIsOpen(False)
    toggle = v.ToggleSwitch()
    for widget in (amount, error, toggle):
        column.addWidget(widget)
    dialog = v.ContentDialog(window, title="Set the amount", primaryButtonText="Save")
    dialog._setContent(content)
    opened = []
    dialog.opened.connect(lambda: opened.append(True))
    dialog.open()
    height = dialog.height()

    error.setIsOpen(True)

    def fits():
        return (opened and content.height() >= content.minimumSizeHint().height()
                and error.geometry().top() >= amount.geometry().bottom()
                and toggle.geometry().top() >= error.geometry().bottom())

    assert _wait_until(fits)
    assert dialog.height() > height
    assert dialog.y() == (window.height() - dialog.height()) // 2
    dialog.done(0)
