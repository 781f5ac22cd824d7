"""Menus from Python: VeloraMenu, VeloraMenuItem and VeloraMenuBar — keywords, subclassing, ownership,
popping up and painting."""
import gc

import pytest
from PySide6.QtCore import QElapsedTimer, QEvent, QPoint, QPointF, QSize, Qt
from PySide6.QtGui import QAction, QColor, QImage, QKeySequence, QMouseEvent
from PySide6.QtWidgets import QApplication, QMenu, QMenuBar, QVBoxLayout, QWidget, QWidgetAction

from conftest import run_python


@pytest.fixture
def zzr(zz, qapp):
    """The module with its fonts registered and the Light theme."""
    zz.initializeResources()
    zz.setTheme(zz.velora.Theme.Light)
    yield zz
    while QApplication.activePopupWidget():
        QApplication.activePopupWidget().close()
    zz.setTheme(zz.velora.Theme.Light)


def wait_until(condition, timeout_ms=2000):
    timer = QElapsedTimer()
    timer.start()
    while not condition() and timer.elapsed() < timeout_ms:
        QApplication.processEvents()
    return condition()


def send_mouse(widget, kind, pos, buttons=Qt.MouseButton.NoButton):
    button = Qt.MouseButton.NoButton if kind == QEvent.Type.MouseMove else Qt.MouseButton.LeftButton
    event = QMouseEvent(kind, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, buttons,
                        Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(widget, event)


def click(widget, pos):
    send_mouse(widget, QEvent.Type.MouseButtonPress, pos, Qt.MouseButton.LeftButton)
    send_mouse(widget, QEvent.Type.MouseButtonRelease, pos)


def opaque_pixels(widget):
    image = widget.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    return sum(1 for x in range(0, image.width(), 2) for y in range(0, image.height(), 2)
               if QColor.fromRgba(image.pixel(x, y)).alpha() == 255)


@pytest.mark.parametrize("name, base", [("VeloraMenu", QMenu), ("VeloraMenuItem", QWidgetAction),
                                        ("VeloraMenuBar", QMenuBar)])
def test_classes_and_hidden_theme_hook(zz, qapp, name, base):
    cls = getattr(zz.velora, name)
    assert cls.__mro__[1] is base
    assert not any(b.__name__ in ("VeloraElement", "QMLPlus") for b in cls.__mro__)
    # These controls keep their theme hook to themselves.
    assert not hasattr(cls, "onThemeUpdated")


def test_font_style_signatures_resolve():
    # A wrong call makes the run time read the signatures, which name Typography.FontRole.
    result = run_python(
        "from PySide6 import QtWidgets\nimport _zuzezuza as zz\n"
        "app = QtWidgets.QApplication([])\n"
        "for made in (zz.velora.VeloraMenu('m'), zz.velora.VeloraMenuBar(), zz.velora.VeloraMenuItem('i')):\n"
        "    try:\n        made.setFontStyle(6)\n    except TypeError:\n        print('ok')"
    )
    assert result.returncode == 0, result.stderr
    assert "UNRECOGNIZED" not in result.stderr
    assert result.stdout.split() == ["ok", "ok", "ok"]


def test_menu_keywords_signals_and_rows(zzr):
    seen = []
    menu = zzr.velora.VeloraMenu("File", fontStyle=zzr.FontRole.Caption, fontStyleChanged=lambda: seen.append(1))
    assert menu.title() == "File"
    assert menu.fontStyle() == zzr.FontRole.Caption
    assert menu.font().pixelSize() == zzr.fontForRole(zzr.FontRole.Caption).pixelSize()
    menu.setFontStyle(zzr.FontRole.Body)
    menu.setFontStyle(zzr.FontRole.Body)
    assert len(seen) == 1
    with pytest.raises(TypeError):
        menu.setFontStyle(1)

    save = menu.addAction("&Save")
    save.setShortcut(QKeySequence("Ctrl+S"))
    tabbed = menu.addAction("Export\tCtrl+E")
    menu.addSeparator()
    recent = zzr.velora.VeloraMenu("Recent", menu)
    recent.addAction("a.txt")
    recent_action = menu.addMenu(recent)
    assert menu.shortcutTextForAction(save) == QKeySequence("Ctrl+S").toString(QKeySequence.SequenceFormat.NativeText)
    assert menu.shortcutTextForAction(tabbed) == "Ctrl+E"
    assert menu.shortcutTextForAction(None) == ""
    menu.resize(menu.sizeHint())
    assert menu.itemShortcutGeometry(save).isValid()
    assert menu.itemSubmenuIndicatorGeometry(recent_action).size() == QSize(24, 24)
    assert menu.itemSubmenuIndicatorGeometry(save).isNull()
    menu.setItemLayoutMetrics(-1, 0)
    assert "padding: 0px 0px;" in menu.styleSheet() and "height: 1px;" in menu.styleSheet()


def test_menu_pops_up_paints_and_closes(zzr):
    owner = QWidget()
    owner.show()
    menu = zzr.velora.VeloraMenu("Edit", owner)
    triggered = []
    menu.addAction("Undo").triggered.connect(lambda: triggered.append("undo"))
    menu.popup(QPoint(200, 200))
    assert wait_until(menu.isVisible)
    assert menu.isVisible()
    assert menu.pos() == QPoint(200 - 16, 200 - 12)
    # The surface fades in with the entrance animation.
    assert wait_until(lambda: opaque_pixels(menu) > 50)
    menu.actions()[0].trigger()
    assert triggered == ["undo"]
    assert not menu.isVisible()
    menu.popup(QPoint(200, 200))
    menu.close()
    assert not menu.isVisible()


@pytest.mark.parametrize("rows, scale, other_scale", [
    (5, 1.0, 1.5),
    # More rows than the screen holds stand in columns side by side, as do a few at a huge font scale.
    (80, 1.0, 1.5),
    (5, 10.0, 6.0),
])
def test_menu_width_comes_from_its_rows_alone(zzr, rows, scale, other_scale):
    menu = zzr.velora.VeloraMenu("Many")

    def set_scale(value):
        zzr.setFontScale(value)
        # A new menu takes the font at once; a hidden one hears of the change from the event loop.
        wanted = zzr.velora.VeloraMenu("Reference").font().pixelSize()
        assert wait_until(lambda: menu.font().pixelSize() == wanted)

    try:
        set_scale(scale)
        for i in range(rows):
            menu.addAction(f"Item {i}")
        first = menu.sizeHint()
        screen = QApplication.primaryScreen().geometry()
        assert first.height() <= screen.height()
        assert first.width() <= rows * menu.minimumWidth()
        for _ in range(3):
            zzr.setTheme(zzr.velora.Theme.Dark)
            zzr.setTheme(zzr.velora.Theme.Light)
            set_scale(other_scale)
            set_scale(scale)
            extra = menu.addAction("Added and taken away")
            menu.removeAction(extra)
        assert menu.sizeHint() == first
    finally:
        zzr.setFontScale(1.0)


def test_menu_stands_in_its_place_before_its_window_shows(zzr):
    class Watched(zzr.velora.VeloraMenu):
        shown_at = []

        def showEvent(self, event):
            Watched.shown_at.append((self.pos(), self.size()))
            super().showEvent(event)

    menu = Watched("Edit")
    menu.addAction("Undo")
    menu.popup(QPoint(240, 180))
    assert wait_until(menu.isVisible)
    # On the shadow margin and at the size of its hint as the window shows, not moved afterwards.
    assert Watched.shown_at == [(QPoint(240 - 16, 180 - 12), menu.sizeHint())]
    assert menu.pos() == QPoint(240 - 16, 180 - 12)
    menu.close()


def test_menu_subclass_overrides(zzr):
    class Tall(zzr.velora.VeloraMenu):
        painted = 0

        def sizeHint(self):
            return QSize(300, 200)

        def paintEvent(self, event):
            Tall.painted += 1
            super().paintEvent(event)

    menu = Tall("Wide")
    menu.addAction("One")
    menu.popup(QPoint(150, 150))
    assert wait_until(menu.isVisible)
    assert menu.size() == QSize(300, 200)
    menu.grab()
    assert Tall.painted > 0
    menu.close()


def test_menu_item(zzr):
    changes = []
    item = zzr.velora.VeloraMenuItem("Open", fontStyle=zzr.FontRole.Title, fontStyleChanged=lambda: changes.append(1))
    assert item.text() == "Open"
    assert item.fontStyle() == zzr.FontRole.Title
    assert item.font().pixelSize() == zzr.fontForRole(zzr.FontRole.Title).pixelSize()
    item.setFontStyle(zzr.FontRole.Caption)
    assert changes == [1]
    assert item.defaultWidget() is None
    menu = zzr.velora.VeloraMenu("File")
    menu.addAction(item)
    assert menu.actions() == [item]


def test_menu_bar_layout_and_pointer(zzr):
    window = QWidget()
    layout = QVBoxLayout(window)
    layout.setContentsMargins(0, 0, 0, 0)
    bar = zzr.velora.VeloraMenuBar(window, backgroundVisible=False)
    layout.addWidget(bar)
    layout.addStretch(1)
    assert not bar.isNativeMenuBar()
    assert not bar.isBackgroundVisible()
    file_menu = zzr.velora.VeloraMenu("&File", bar)
    file_menu.addAction("Open")
    bar.addMenu(file_menu)
    bar.addAction("&Help")
    window.resize(400, 120)
    window.show()
    assert wait_until(window.isVisible)
    assert bar.sizeHint().height() == 32
    first = bar.veloraActionGeometry(file_menu.menuAction())
    assert first.height() == 32 and first.left() == 0

    click(bar, first.center())
    assert wait_until(file_menu.isVisible)
    assert bar.openAction() is file_menu.menuAction()
    assert bar.focusedAction() is file_menu.menuAction()
    file_menu.close()
    assert bar.openAction() is None


def test_bare_menu_bar_keeps_its_height_after_a_style_change(zzr):
    # Outside a layout Qt places the bar itself, at its height for the window's width.
    window = QWidget()
    bar = zzr.velora.VeloraMenuBar(window)
    bar.addAction("File")
    window.resize(400, 120)
    window.show()
    assert wait_until(window.isVisible)
    assert bar.heightForWidth(400) == bar.sizeHint().height() == 32
    window.setStyleSheet("QWidget { font-size: 9px; }")
    QApplication.processEvents()
    assert bar.height() == 32


def test_menu_bar_returned_actions_are_kept_by_the_bar(zzr):
    window = QWidget()
    bar = zzr.velora.VeloraMenuBar(window)
    # The item's action is made natively: Python first meets it through hoveredAction().
    bar.addMenu("Tools").addAction("Options")
    bar.resize(300, 32)
    window.show()
    assert wait_until(window.isVisible)
    send_mouse(bar, QEvent.Type.MouseMove, QPoint(10, 16))
    hovered = bar.hoveredAction()
    assert hovered.text() == "Tools"
    hovered.note = "kept"
    del hovered
    gc.collect()
    # The bar keeps the returned object: the same Python object comes back.
    assert bar.hoveredAction().note == "kept"
    assert bar.focusedAction() is None and bar.openAction() is None


def test_menu_bar_returned_python_action_stays_python_owned(zzr):
    import shiboken6

    window = QWidget()
    bar = zzr.velora.VeloraMenuBar(window)
    action = QAction("Mine")
    bar.addAction(action)
    bar.resize(300, 32)
    window.show()
    assert wait_until(window.isVisible)
    send_mouse(bar, QEvent.Type.MouseMove, bar.veloraActionGeometry(action).center())
    assert shiboken6.ownedByPython(action)
    # A getter changes no ownership: the bar does not own the action, so Python still does.
    assert bar.hoveredAction() is action
    assert shiboken6.ownedByPython(action)


def test_menu_bar_subclass_paints(zzr):
    class Bar(zzr.velora.VeloraMenuBar):
        painted = 0

        def paintEvent(self, event):
            Bar.painted += 1
            super().paintEvent(event)

    bar = Bar()
    bar.addAction("File")
    bar.resize(200, 32)
    assert opaque_pixels(bar) > 100
    assert Bar.painted >= 1
