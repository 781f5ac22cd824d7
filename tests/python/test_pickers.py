"""DatePicker and TimePicker from Python: keywords and clamping, enums, a confirmed wheel step, snapping, subclasses."""
import gc

import pytest
from PySide6.QtCore import QCoreApplication, QDate, QDeadlineTimer, QEvent, QTime, Qt
from PySide6.QtGui import QKeyEvent
from PySide6.QtWidgets import QApplication, QWidget


def _wait_for(condition, ms=2000):
    deadline = QDeadlineTimer(ms)
    while not condition() and not deadline.hasExpired():
        QCoreApplication.processEvents()
    return condition()


def _press(widget, key):
    QApplication.sendEvent(widget, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))


def test_enums(zzr):
    D, T = zzr.velora.DatePicker, zzr.velora.TimePicker
    assert D.__mro__[1] is zzr.velora.Button and T.__mro__[1] is zzr.velora.Button
    assert [(m.name, int(m)) for m in D.DateField] == [("Month", 0), ("Day", 1), ("Year", 2)]
    assert [(m.name, int(m)) for m in D.MonthFormat] == [
        ("FullMonthName", 0), ("AbbreviatedMonthName", 1), ("NumericMonth", 2), ("TwoDigitMonth", 3)]
    assert [(m.name, int(m)) for m in D.DayFormat] == [
        ("DayInteger", 0), ("TwoDigitDay", 1), ("DayIntegerWithAbbreviatedWeekday", 2)]
    assert [(m.name, int(m)) for m in D.YearFormat] == [("FullYear", 0), ("TwoDigitYear", 1)]
    assert [(m.name, int(m)) for m in T.TimeField] == [("Hour", 0), ("Minute", 1), ("Period", 2)]
    assert [(m.name, int(m)) for m in T.ClockIdentifier] == [("TwelveHourClock", 0), ("TwentyFourHourClock", 1)]
    with pytest.raises(TypeError):
        D().setMonthFormat(1)


def test_range_keywords_clamp_the_selection(zzr):
    D = zzr.velora.DatePicker
    picker = D(minimumDate=QDate(2024, 1, 1), maximumDate=QDate(2024, 12, 31),
               monthFormat=D.MonthFormat.TwoDigitMonth)
    assert (picker.minimumDate(), picker.maximumDate()) == (QDate(2024, 1, 1), QDate(2024, 12, 31))
    seen = []
    picker.selectedDateChanged.connect(seen.append)
    picker.setSelectedDate(QDate(2030, 6, 1))
    assert picker.selectedDate() == QDate(2024, 12, 31) and seen == [QDate(2024, 12, 31)]
    assert picker.fieldDisplayText(D.DateField.Month) == "12"
    picker.setMaximumDate(QDate(2023, 1, 1))
    assert picker.maximumDate() == QDate(2024, 1, 1) and picker.selectedDate() == QDate(2024, 1, 1)
    picker.setSelectedDate(QDate())
    assert not picker.selectedDate().isValid() and picker.date() == QDate(2024, 1, 1)


def test_down_then_return_confirms_in_order(zzr):
    window = QWidget()
    window.resize(600, 500)
    picker = zzr.velora.DatePicker(window, selectedDate=QDate(2024, 5, 10))
    picker.setGeometry(20, 200, 300, 32)
    window.show()
    window.activateWindow()
    log = []
    picker.selectedDateChanged.connect(lambda d: log.append(("selected", d)))
    picker.dateChanged.connect(lambda d: log.append(("date", d)))
    picker.dropDownOpenChanged.connect(lambda open_: log.append(("open", open_)))
    picker.openPicker()
    assert picker.isDropDownOpen()
    assert _wait_for(lambda: QApplication.focusWidget() is not None
                     and QApplication.focusWidget().objectName() == "DatePickerMonthColumn")
    column = QApplication.focusWidget()
    _press(column, Qt.Key.Key_Down)
    _press(column, Qt.Key.Key_Return)
    assert log == [("open", True), ("selected", QDate(2024, 6, 10)), ("date", QDate(2024, 6, 10)),
                   ("open", False)]
    window.close()
    window.deleteLater()
    QCoreApplication.processEvents()


def test_minute_increment_snaps(zzr):
    T = zzr.velora.TimePicker
    picker = T(minuteIncrement=15, clockIdentifier=T.ClockIdentifier.TwentyFourHourClock)
    picker.setSelectedTime(QTime(10, 52))
    assert picker.selectedTime() == QTime(10, 45) and picker.time() == QTime(10, 45)
    assert picker.fieldDisplayText(T.TimeField.Minute) == "45"
    assert picker.visibleFields() == [T.TimeField.Hour, T.TimeField.Minute]
    picker.setMinuteIncrement(0)
    assert picker.minuteIncrement() == 1


def test_fields_outside_the_enumeration_are_ignored(zzr):
    T = zzr.velora.TimePicker
    try:
        bad = T.TimeField(5)
    except ValueError:
        pytest.skip("the binding refuses enumeration values outside the members")
    picker = T()
    picker.setPlaceholderText(bad, "x")
    assert picker.placeholderText(bad) == ""
    assert picker.fieldTextAlignment(bad) == Qt.AlignmentFlag.AlignLeft


def test_subclass_hears_theme_updates_and_flyout_keeps_the_picker(zzr):
    calls = []

    class Picker(zzr.velora.TimePicker):
        def onThemeUpdated(self):
            calls.append(self.minuteIncrement())
            super().onThemeUpdated()

    window = QWidget()
    window.resize(400, 500)
    Picker(window, minuteIncrement=5)
    window.show()
    gc.collect()
    picker = window.findChild(zzr.velora.TimePicker)
    assert isinstance(picker, Picker)
    calls.clear()
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert calls == [5]
    picker.openPicker()
    assert picker.isDropDownOpen()
    picker.closePicker()
    assert not picker.isDropDownOpen()
    window.close()
    window.deleteLater()
    QCoreApplication.processEvents()


@pytest.mark.parametrize("name", ["DatePicker", "TimePicker"])
def test_help_names_the_keys(zz, name):
    """help() names the keys, not "the open key": those that open, turn a wheel, move on and close."""
    import pydoc
    page = pydoc.render_doc(getattr(zz.velora, name), renderer=pydoc.plaintext)
    doc = " ".join(page.replace("|", " ").split())
    for keys in ("Space, Return, Enter, F4 or Alt+Down open the flyout", "Up and Down turn the focused wheel",
                 "Tab moves to the next wheel, then to the Confirm and the Cancel button", "Escape cancels"):
        assert keys in doc
    assert "the open key" not in doc
