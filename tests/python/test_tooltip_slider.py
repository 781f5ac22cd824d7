"""ToolTip and Slider from Python: keywords, ownership, subclassing, keyboard input, painting."""
import gc
import weakref

import pytest
import shiboken6
from PySide6.QtCore import QEvent, QMargins, QSize, Qt
from PySide6.QtGui import QColor, QImage, QKeyEvent
from PySide6.QtWidgets import QApplication, QSlider, QWidget

from conftest import run_python


def test_tooltip_keywords_and_signals(zz, qapp):
    seen = []
    tip = zz.velora.ToolTip(margins=QMargins(4, 3, 4, 3), animationEnabledChanged=seen.append)
    assert tip.margins() == QMargins(4, 3, 4, 3)
    assert tip.shadowMargin() == 12
    tip.setAnimationEnabled(False)
    tip.setAnimationEnabled(False)
    assert seen == [False]
    tip.setText("Hello")
    assert tip.text() == "Hello"


def test_placement_is_an_int_enum(zz, qapp):
    placement = zz.velora.ToolTip.Placement
    assert [int(member) for member in placement] == [0, 1, 2, 3]
    assert placement.Right == 3
    with pytest.raises(TypeError):
        zz.velora.ToolTip.attach(QWidget(), "x", 1)


def test_attached_tip_is_a_python_child_of_its_target(zz, qapp):
    target = QWidget()
    tip = zz.velora.ToolTip.attach(target, "First")
    assert tip.parent() is target
    assert target.toolTip() == "First"
    tip.note = "kept"
    del tip
    gc.collect()
    # The same wrapper comes back: the target keeps it alive.
    again = zz.velora.ToolTip.attach(target, "Second", zz.velora.ToolTip.Placement.Below)
    assert again.note == "kept"
    assert again.text() == "Second"
    assert zz.velora.ToolTip.attach(None, "x") is None

    target.deleteLater()
    del target
    QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    assert not shiboken6.isValid(again)


def test_theme_source_is_kept_until_replaced(zz, qapp):
    tip = zz.velora.ToolTip()
    source = QWidget()
    source.setProperty("veloraThemeOverride", "Dark")
    watch = weakref.ref(source)
    tip.setThemeSource(source)
    assert tip.property("veloraThemeOverride") == "Dark"
    del source
    gc.collect()
    assert watch() is not None
    tip.setThemeSource(QWidget())
    gc.collect()
    assert watch() is None
    assert tip.property("veloraThemeOverride") is None


def test_signature_defaults_resolve_without_warnings(zz):
    result = run_python(
        "from PySide6 import QtWidgets\n"
        "import _zuzezuza\n"
        "app = QtWidgets.QApplication([])\n"
        "_zuzezuza.velora.ToolTip.attach.__doc__\n"
        "_zuzezuza.velora.ToolTip.Placement.Above\n"
        "_zuzezuza.velora.Slider()\n"
    )
    assert result.returncode == 0, result.stderr
    assert "UNRECOGNIZED" not in result.stderr


def test_tooltip_subclass_paints_but_keeps_its_theme_hook_private(zz, qapp):
    class Plain(zz.velora.ToolTip):
        painted = 0

        def paintEvent(self, event):  # noqa: N802 (Qt naming)
            Plain.painted += 1
            super().paintEvent(event)

    assert not hasattr(zz.velora.ToolTip, "onThemeUpdated")
    tip = Plain(animationEnabled=False)
    tip.setText("Card")
    tip.show()
    image = tip.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    assert Plain.painted >= 1
    # Transparent shadow margin around an opaque card.
    assert QColor.fromRgba(image.pixel(1, 1)).alpha() == 0
    assert QColor.fromRgba(image.pixel(16, image.height() // 2)).alpha() > 200
    tip.hide()


@pytest.mark.parametrize(
    "orientation, expected", [(Qt.Orientation.Horizontal, QSize(168, 42)), (Qt.Orientation.Vertical, QSize(42, 168))]
)
def test_slider_keywords(zz, qapp, orientation, expected):
    slider = zz.velora.Slider(orientation, handleSize=30, minimum=-5, maximum=5, tickInterval=1)
    assert slider.orientation() == orientation
    assert slider.handleSize() == 30
    assert (slider.minimum(), slider.maximum(), slider.tickInterval()) == (-5, 5, 1)
    assert slider.sizeHint() == expected
    assert zz.velora.Slider.__mro__[1] is QSlider


def test_slider_keys_change_value(zz, qapp):
    values = []
    slider = zz.velora.Slider(maximum=20, pageStep=5, valueChanged=values.append)
    for key in (Qt.Key.Key_Right, Qt.Key.Key_Right, Qt.Key.Key_PageUp, Qt.Key.Key_End, Qt.Key.Key_Home):
        QApplication.sendEvent(slider, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))
    assert values == [1, 2, 7, 20, 0]


def test_slider_subclass_hooks_theme_and_size(zz, qapp):
    class Wide(zz.velora.Slider):
        themed = 0

        def onThemeUpdated(self):  # noqa: N802 (Qt naming)
            Wide.themed += 1
            super().onThemeUpdated()

        def sizeHint(self):  # noqa: N802 (Qt naming)
            return QSize(300, 24)

    slider = Wide()
    assert slider.minimumSizeHint().isValid()
    assert slider.sizeHint() == QSize(300, 24)
    previous = zz.currentTheme()
    zz.setTheme(zz.velora.Theme.Dark if previous != zz.velora.Theme.Dark else zz.velora.Theme.Light)
    zz.setTheme(previous)
    assert Wide.themed == 2


def test_slider_paints_fill_up_to_the_handle(zz, qapp):
    slider = zz.velora.Slider(maximum=100, value=100)
    slider.resize(200, 24)
    accent = zz.themeTokensForWidgetForBinding(slider)["colors"]["accentDefault"]
    image = slider.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    middle = QColor.fromRgba(image.pixel(100, 12))
    assert abs(middle.red() - accent.red()) <= 3 and abs(middle.blue() - accent.blue()) <= 3
