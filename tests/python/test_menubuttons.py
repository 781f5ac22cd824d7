"""Drop-down, split and toggle split buttons from Python: keywords, borrowed menus, clicks, subclassing."""
import gc

import pytest
from PySide6.QtCore import QEvent, QPoint, QPointF, Qt
from PySide6.QtGui import QImage, QMouseEvent
from PySide6.QtWidgets import QApplication, QMenu, QPushButton

CLASSES = ("DropDownButton", "SplitButton", "ToggleSplitButton")


def test_bases(zz):
    velora = zz.velora
    assert issubclass(velora.DropDownButton, velora.Button)
    assert issubclass(velora.SplitButton, velora.Button)
    assert issubclass(velora.ToggleSplitButton, velora.SplitButton)
    assert issubclass(velora.ToggleSplitButton, QPushButton)


def test_split_part_is_an_int_enum(zz, qapp):
    parts = zz.velora.SplitButton.SplitPart
    assert [int(p) for p in (parts.None_, parts.Primary, parts.Secondary)] == [0, 1, 2]
    assert parts.Secondary == 2
    button = zz.velora.SplitButton("Save")
    button.resize(120, 32)
    assert button.getPartAt(QPoint(110, 10)) == parts.Secondary
    assert button.getPartAt(QPoint(500, 10)) == parts.None_


@pytest.mark.parametrize("name", CLASSES)
def test_keyword_properties(zz, qapp, name):
    button = getattr(zz.velora, name)(text="Go", veloraStyle=zz.velora.Button.ButtonStyle.Accent)
    assert button.text() == "Go"
    assert button.veloraStyle() == zz.velora.Button.ButtonStyle.Accent
    assert button.isCheckable() == (name == "ToggleSplitButton")
    assert button.menu() is None
    assert not button.isOpen()


def test_drop_down_keywords_and_signals(zz, qapp):
    seen = []
    button = zz.velora.DropDownButton(text="Go", chevronSize=16, chevronOffset=QPoint(8, 2),
                                      chevronChanged=lambda: seen.append("chevron"))
    assert button.chevronSize() == 16
    assert button.chevronOffset() == QPoint(8, 2)
    assert button.chevronReserveWidth() == 8 + 16 + 8
    button.setChevronGlyph("v")
    assert seen == ["chevron"]
    with pytest.raises(TypeError):
        button.setVeloraSize(1)


def test_split_keywords(zz, qapp):
    widths = []
    button = zz.velora.SplitButton(text="Save", secondaryWidth=40, secondaryWidthChanged=lambda: widths.append(1))
    assert button.secondaryWidth() == 40
    button.setSecondaryWidth(48)
    assert widths == [1]
    toggle = zz.velora.ToggleSplitButton("Bold", checked=True)
    assert toggle.isChecked()


def _click(widget, point):
    """A left click at point, delivered as the application delivers one."""
    left = Qt.MouseButton.LeftButton
    for kind, buttons in ((QEvent.Type.MouseButtonPress, left), (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        local = QPointF(point)
        event = QMouseEvent(kind, local, widget.mapToGlobal(local), left, buttons, Qt.KeyboardModifier.NoModifier)
        QApplication.sendEvent(widget, event)


def _menu_point(button):
    if hasattr(button, "secondaryWidth"):
        return QPoint(button.width() - button.secondaryWidth() // 2, button.height() // 2)
    return QPoint(button.width() // 2, button.height() // 2)


@pytest.mark.parametrize("name", CLASSES)
def test_borrowed_menu_survives_and_opens_on_click(zz, qapp, name):
    button = getattr(zz.velora, name)("Go")
    menu = QMenu()
    menu.addAction("First entry")
    button.setMenu(menu)
    del menu
    gc.collect()

    # The button keeps the Python reference: the menu is still the same live object.
    assert button.menu() is not None
    assert [a.text() for a in button.menu().actions()] == ["First entry"]

    opened = []
    button.openChanged.connect(lambda: opened.append(button.isOpen()))
    button.resize(140, 32)
    button.show()
    QApplication.processEvents()
    _click(button, _menu_point(button))
    assert button.menu().isVisible()
    assert opened == [True]
    button.menu().hide()
    assert opened == [True, False]
    button.hide()


@pytest.mark.parametrize("name", CLASSES)
def test_replacing_the_menu_releases_the_old_one(zz, qapp, name):
    button = getattr(zz.velora, name)("Go")
    first = QMenu()
    button.setMenu(first)
    button.setMenu(QMenu())
    assert button.menu() is not first
    button.setMenu(None)
    assert button.menu() is None


@pytest.mark.parametrize("name", CLASSES)
def test_subclass_paints_and_hears_themes(zz, qapp, name):
    base = getattr(zz.velora, name)

    class Marked(base):
        painted = 0
        themed = 0

        def paintEvent(self, event):
            Marked.painted += 1
            super().paintEvent(event)

        def onThemeUpdated(self):
            Marked.themed += 1
            super().onThemeUpdated()

    zz.initializeResources()
    button = Marked("Marked")
    button.resize(button.sizeHint())
    image = button.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    assert Marked.painted >= 1
    # Surface, text and chevron: the middle row is not one colour.
    row = {image.pixel(x, button.height() // 2) for x in range(button.width())}
    assert len(row) > 3

    previous = zz.currentTheme()
    other = zz.velora.Theme.Dark if previous != zz.velora.Theme.Dark else zz.velora.Theme.Light
    zz.setTheme(other)
    zz.setTheme(previous)
    assert Marked.themed == 2
