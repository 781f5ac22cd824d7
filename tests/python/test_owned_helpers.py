"""Helpers a control builds for itself (value tips, list popups, flyouts, the overflow) deleted before it.

An application may delete every top-level widget before its controls, or delete a helper it found;
the control must then neither crash when it goes nor lose the helper for good.
"""
import time

import pytest
import shiboken6
from PySide6.QtCore import QCoreApplication, QDate, QEvent, QPointF, Qt
from PySide6.QtGui import QAction, QMouseEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QWidget


def _wait_for(predicate, timeout=5.0):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            return False
        QCoreApplication.processEvents()
    return True


def _slider(zz, window):
    slider = zz.velora.Slider(window)
    slider.setGeometry(20, 20, 224, 24)
    slider.setRange(0, 100)
    return slider


def _mouse(widget, kind, buttons):
    at = QPointF(60, 12)
    event = QMouseEvent(kind, at, widget.mapToGlobal(at), Qt.MouseButton.LeftButton, buttons,
                        Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(widget, event)


def _press_slider(slider):
    _mouse(slider, QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton)


def _release_slider(slider):
    _mouse(slider, QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)


def _combo(zz, window):
    box = zz.velora.ComboBox(window)
    box.addItems(["Red", "Green", "Blue"])
    box.move(20, 20)
    return box


def _multi(zz, window):
    box = zz.velora.MultiSelectComboBox(window)
    model = QStandardItemModel(box)
    for text in ("Red", "Green", "Blue"):
        model.appendRow(QStandardItem(text))
    box.setModel(model)
    box.setGeometry(20, 20, 240, 32)
    return box


def _suggest(zz, window):
    box = zz.velora.AutoSuggestBox(window)
    box.setGeometry(20, 20, 240, box.height())
    return box


def _open_suggestions(box):
    box.window().activateWindow()
    assert _wait_for(box.window().isActiveWindow)
    box.setFocus()
    assert _wait_for(box.hasFocus)
    box.setText("a")
    box.setSuggestions(["apple", "apricot"])


def _close_suggestions(box):
    box.clearSuggestions()


def _date_picker(zz, window):
    picker = zz.velora.DatePicker(window, selectedDate=QDate(2024, 5, 10))
    picker.setGeometry(20, 200, 300, 32)
    return picker


def _time_picker(zz, window):
    picker = zz.velora.TimePicker(window)
    picker.setGeometry(20, 200, 300, 32)
    return picker


def _calendar_picker(zz, window):
    picker = zz.velora.CalendarDatePicker(window)
    picker.setGeometry(20, 20, 240, 32)
    return picker


def _command_bar(zz, window):
    bar = zz.velora.CommandBar(window)
    bar.setGeometry(0, 0, 600, 48)
    for i in range(2):
        bar.addSecondaryAction(QAction(f"More {i}", bar))
    return bar


# name: (build, open, close, is open)
CASES = {
    "slider value tip": (_slider, _press_slider, _release_slider, None),
    "combo box list": (_combo, lambda c: c.showPopup(), lambda c: c.hidePopup(), None),
    "multi-select list": (_multi, lambda c: c.open(), lambda c: c.setIsOpen(False), lambda c: c.isOpen()),
    "suggestion list": (_suggest, _open_suggestions, _close_suggestions, lambda c: c.isSuggestionListOpen()),
    "date flyout": (_date_picker, lambda c: c.openPicker(), lambda c: c.closePicker(),
                    lambda c: c.isDropDownOpen()),
    "time flyout": (_time_picker, lambda c: c.openPicker(), lambda c: c.closePicker(),
                    lambda c: c.isDropDownOpen()),
    "calendar flyout": (_calendar_picker, lambda c: c.openCalendar(), lambda c: c.setCalendarOpen(False),
                        lambda c: c.isCalendarOpen()),
    "command bar overflow": (_command_bar, lambda c: c.setOverflowOpen(True), lambda c: c.setOverflowOpen(False),
                             lambda c: c.isOverflowOpen()),
}


def _key(widget):
    return shiboken6.getCppPointer(widget)[0]


def _helpers(zz, windows):
    """Every window of the application and every transient surface inside the given windows."""
    found = {_key(w): w for w in QApplication.topLevelWidgets() if shiboken6.isValid(w)}
    for window in windows:
        for popup in window.findChildren(zz.velora.Popup):
            found[_key(popup)] = popup
    return found


def _open_helpers(zz, control, case, windows):
    _, open_, _, is_open = case
    before = {k for k, w in _helpers(zz, windows).items() if w.isVisible()}
    open_(control)
    if is_open is not None:
        assert _wait_for(lambda: is_open(control))
    QCoreApplication.processEvents()
    opened = [w for k, w in _helpers(zz, windows).items() if k not in before and w.isVisible()]
    assert opened, "opening showed no helper"
    return opened


def _delete(widgets):
    for widget in widgets:
        if shiboken6.isValid(widget):
            widget.deleteLater()
    QCoreApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)


def _shown_window(width=800, height=600):
    window = QWidget()
    window.resize(width, height)
    window.show()
    QCoreApplication.processEvents()
    return window


@pytest.fixture
def quiet(zzr):
    # Without motion the helpers show and hide at once.
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    yield zzr


@pytest.mark.parametrize("name", CASES)
def test_helper_deleted_first_then_the_control(quiet, name):
    zz = quiet
    case = CASES[name]
    window = _shown_window()
    control = case[0](zz, window)
    control.show()
    helpers = _open_helpers(zz, control, case, [window])
    case[2](control)
    QCoreApplication.processEvents()
    _delete(helpers)

    # The helper is built again on the next use and works.
    reopened = _open_helpers(zz, control, case, [window])
    case[2](control)
    QCoreApplication.processEvents()

    # Deleted while shown, and then the control goes: neither may touch the deleted helper.
    case[1](control)
    QCoreApplication.processEvents()
    _delete(reopened)
    QCoreApplication.processEvents()
    _delete([control])
    assert not shiboken6.isValid(control)
    _delete([window])


@pytest.mark.parametrize("name", CASES)
def test_top_levels_deleted_before_the_control(quiet, name):
    zz = quiet
    case = CASES[name]
    earlier = {_key(w) for w in QApplication.topLevelWidgets()}
    first = _shown_window()
    control = case[0](zz, first)
    control.show()
    _open_helpers(zz, control, case, [first])
    case[2](control)
    QCoreApplication.processEvents()

    # The control moves on to a window of its own; every other window goes, as at an application's end.
    second = _shown_window()
    control.setParent(second)
    control.show()
    QCoreApplication.processEvents()
    _delete([w for w in QApplication.topLevelWidgets() if _key(w) not in earlier and _key(w) != _key(second)])
    assert shiboken6.isValid(control)

    _open_helpers(zz, control, case, [second])
    case[2](control)
    QCoreApplication.processEvents()
    _delete([second])
    assert not shiboken6.isValid(control)
