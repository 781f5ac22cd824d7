"""An open surface (popup, flyout, menu, tool tip) takes the theme of the panel its owner stands in, also
when the panel's "veloraThemeOverride" is set or removed while the surface is open: it then draws as a
twin opened afresh from an owner made in the final context."""
import numpy as np
import pytest
from PySide6.QtCore import QPoint
from PySide6.QtGui import QColor, QImage, QRegion
from PySide6.QtWidgets import QApplication, QMenu, QWidget

from conftest import flush

GREY = QColor(128, 128, 128)
# Two renders count a pixel as different when a channel moves by more than this.
CHANNEL_TOLERANCE = 8


def _open_flyout(zz, owner):
    flyout = zz.velora.Flyout(owner)
    flyout._showAt(owner)
    return flyout


def _open_teaching_tip(zz, owner):
    tip = zz.velora.TeachingTip(owner)
    tip._showAt(owner)
    return tip


def _open_command_bar_flyout(zz, owner):
    flyout = zz.velora.CommandBarFlyout(owner)
    flyout.addAction("Command")
    flyout.showAt(owner)
    return flyout


def _open_calendar(zz, owner):
    picker = zz.velora.CalendarDatePicker(owner)
    picker.setGeometry(0, 0, 160, 32)
    picker.show()
    picker.openCalendar()
    return picker


def _open_picker(kind):
    def open_(zz, owner):
        picker = getattr(zz.velora, kind)(owner)
        picker.setGeometry(0, 0, 280, 32)
        picker.show()
        picker.openPicker()
        return picker
    return open_


def _open_combo_box(zz, owner):
    box = zz.velora.ComboBox(owner)
    box.addItems(["One", "Two"])
    box.setGeometry(0, 0, 160, 32)
    box.show()
    box.showPopup()
    return box


def _open_menu(zz, owner):
    menu = zz.velora.VeloraMenu("Menu", owner)
    menu.addAction("Item")
    menu.popup(owner.mapToGlobal(QPoint(0, 40)))
    return menu


def _open_tool_tip(zz, owner):
    tip = zz.velora.ToolTip(owner)
    tip.setText("Tip")
    tip.setTarget(owner, zz.velora.ToolTip.Placement.Below)
    tip.show()
    return tip


SURFACES = [("Flyout", _open_flyout), ("TeachingTip", _open_teaching_tip),
            ("CommandBarFlyout", _open_command_bar_flyout), ("CalendarDatePicker", _open_calendar),
            ("DatePicker", _open_picker("DatePicker")), ("TimePicker", _open_picker("TimePicker")),
            ("ComboBox", _open_combo_box), ("VeloraMenu", _open_menu), ("ToolTip", _open_tool_tip)]


def _surface(zz, window, known):
    """The one shown surface that was not there before."""
    kinds = (zz.velora.Popup, QMenu, zz.velora.ToolTip)
    shown = [widget for widget in QApplication.allWidgets()
             if isinstance(widget, kinds) and widget.isVisible() and widget not in known]
    assert len(shown) == 1, shown
    return shown[0]


def _pixels(surface):
    # Where the focus went on opening is no matter of theme, and shows as a ring.
    if QApplication.focusWidget() is not None:
        QApplication.focusWidget().clearFocus()
    image = QImage(surface.size(), QImage.Format.Format_ARGB32_Premultiplied)
    image.fill(GREY)
    surface.render(image, QPoint(), QRegion(), QWidget.RenderFlag.DrawChildren)
    image = image.convertToFormat(QImage.Format.Format_ARGB32)
    rows = np.frombuffer(image.constBits(), np.uint8, image.sizeInBytes()).reshape(image.height(), -1)
    return rows[:, :image.width() * 4].reshape(image.height(), image.width(), 4).astype(np.int16)


def _opened(zz, window, open_, override):
    """A panel with @p override (none for None) holding an owner, and the surface opened from it."""
    panel = QWidget(window)
    panel.setGeometry(100, 100, 400, 300)
    if override is not None:
        panel.setProperty("veloraThemeOverride", override)
    panel.show()
    owner = QWidget(panel)
    owner.setGeometry(20, 20, 160, 32)
    owner.show()
    QApplication.processEvents()
    known = set(QApplication.allWidgets())
    keep = open_(zz, owner)
    flush()
    return panel, keep, _surface(zz, window, known)


def _close(panel, surface):
    surface.hide()
    panel.deleteLater()
    flush()


@pytest.fixture
def still(zzr):
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    yield zzr


@pytest.mark.parametrize("change", [(None, "Dark"), ("Dark", None), ("Light", "HighContrast")],
                         ids=["set", "removed", "changed"])
@pytest.mark.parametrize("name,open_", SURFACES, ids=[name for name, _ in SURFACES])
def test_an_open_surface_follows_its_owners_panel(still, window, name, open_, change):
    before, after = change
    twin_panel, _, twin = _opened(still, window, open_, after)
    expected = _pixels(twin)
    _close(twin_panel, twin)

    panel, _, surface = _opened(still, window, open_, before)
    stale = _pixels(surface)
    panel.setProperty("veloraThemeOverride", after)
    QApplication.processEvents()
    followed = _pixels(surface)
    _close(panel, surface)

    assert followed.shape == expected.shape
    # The change is visible at all, and afterwards the surface looks like its twin.
    assert (np.abs(stale - expected).max(axis=2) > CHANNEL_TOLERANCE).sum() > 0
    assert (np.abs(followed - expected).max(axis=2) > CHANNEL_TOLERANCE).sum() == 0
