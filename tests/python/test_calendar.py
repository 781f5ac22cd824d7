"""The calendar view and the calendar date picker from Python: keywords, clamping, a real click, the theme hook."""
import gc

import pytest
from PySide6.QtCore import QDate, QEvent, QPointF, Qt
from PySide6.QtGui import QAccessible, QMouseEvent
from PySide6.QtWidgets import QApplication, QWidget


def click(widget, point):
    local = QPointF(point)
    glob = QPointF(widget.mapToGlobal(point))
    for kind in (QEvent.Type.MouseButtonPress, QEvent.Type.MouseButtonRelease):
        event = QMouseEvent(kind, local, glob, Qt.MouseButton.LeftButton,
                            Qt.MouseButton.LeftButton if kind == QEvent.Type.MouseButtonPress else Qt.MouseButton.NoButton,
                            Qt.KeyboardModifier.NoModifier)
        QApplication.sendEvent(widget, event)


def test_view_keywords_clamp_and_level_enum(zzr):
    Level = zzr.velora.CalendarView.CalendarContentLevel
    view = zzr.velora.CalendarView(minDate=QDate(2024, 3, 10), maxDate=QDate(2024, 3, 20),
                                   contentLevel=Level.Month)
    assert view.__class__.__mro__[1] is QWidget
    assert view.minDate() == QDate(2024, 3, 10) and view.maxDate() == QDate(2024, 3, 20)
    assert view.contentLevel() == Level.Month and int(Level.Year) == 2
    view.setSelectedDate(QDate(2024, 3, 25))
    assert view.selectedDate() == QDate(2024, 3, 20)
    view.setMaxDate(QDate(2024, 1, 1))
    assert view.maxDate() == QDate(2024, 3, 10)
    view.setSelectedDate(QDate())
    assert not view.selectedDate().isValid()


@pytest.mark.parametrize("control", ["CalendarView", "CalendarDatePicker"])
@pytest.mark.parametrize("day", [Qt.DayOfWeek.Sunday, 9, 0])
def test_first_day_of_week_out_of_range_follows_the_locale(zzr, control, day):
    from PySide6.QtCore import QLocale

    view = getattr(zzr.velora, control)()
    view.setLocale(QLocale(QLocale.Language.German, QLocale.Country.Germany))
    value = Qt.DayOfWeek(day) if isinstance(day, int) else day
    view.setFirstDayOfWeek(value)
    expected = Qt.DayOfWeek.Sunday if day == Qt.DayOfWeek.Sunday else Qt.DayOfWeek.Monday
    assert view.firstDayOfWeek() == expected


def test_picker_click_commits_and_closes(zzr, window):
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    picker = zzr.velora.CalendarDatePicker(window, displayFormat="yyyy-MM-dd")
    picker.setDateRange(QDate(2024, 3, 1), QDate(2024, 3, 31))
    picker.show()
    events = []
    picker.dateChanged.connect(lambda date: events.append(("date", date)))
    picker.calendarOpenChanged.connect(lambda open_: events.append(("open", open_)))
    picker.openCalendar()
    QApplication.processEvents()
    assert picker.isCalendarOpen()
    view = picker.calendarView()
    gc.collect()  # the flyout keeps its calendar alive
    click(view, view.dateCellRect(QDate(2024, 3, 14)).center())
    QApplication.processEvents()
    assert events == [("open", True), ("date", QDate(2024, 3, 14)), ("open", False)]
    assert picker.text() == "2024-03-14"
    assert not picker.isCalendarOpen()


# An application may make the picker narrower than its hint: the date then loses its end, never its
# start ("22 Dec 2026" once read as "2 Dec 2026"), and comes back whole with room again.
@pytest.mark.parametrize("width", [90, 70])
def test_narrow_picker_cuts_its_date_at_the_end(zzr, window, width):
    from PySide6.QtCore import QLocale

    picker = zzr.velora.CalendarDatePicker(window, displayFormat="d MMM yyyy")
    picker.setLocale(QLocale(QLocale.Language.English, QLocale.Country.UnitedKingdom))
    picker.setDate(QDate(2026, 12, 22))
    hint = picker.sizeHint()
    picker.setFixedWidth(width)
    picker.show()
    QApplication.processEvents()
    assert picker.sizeHint() == hint
    heard = QAccessible.queryAccessibleInterface(picker).text(QAccessible.Text.Name)
    assert (picker.displayText(), heard) == ("22 Dec 2026", "22 Dec 2026")
    shown = picker.text()
    assert shown.endswith("\u2026") and "22 Dec 2026".startswith(shown[:-1])
    # Beneath the focus ring's band at the leading edge, inside the border, the face is bare.
    image = picker.grab().toImage()
    face = image.pixelColor(image.width() // 2, 2)
    assert all(image.pixelColor(x, y) == face for x in range(1, 4) for y in range(6, image.height() - 6))
    picker.setFixedWidth(hint.width())
    assert picker.text() == "22 Dec 2026"


def test_subclass_theme_hook(zzr):
    calls = []

    class Picker(zzr.velora.CalendarDatePicker):
        def onThemeUpdated(self):
            calls.append("picker")
            super().onThemeUpdated()

    class View(zzr.velora.CalendarView):
        def onThemeUpdated(self):
            calls.append("view")
            super().onThemeUpdated()

    picker = Picker()
    view = View()
    calls.clear()
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert sorted(calls) == ["picker", "view"]
    assert picker.displayText() == "" and view.contentLevel() == zzr.velora.CalendarView.CalendarContentLevel.Day
