"""FontIcon from Python: keywords, signals, subclassing, painting."""
import pytest
from PySide6.QtGui import QColor, QImage
from PySide6.QtCore import QSize


def test_keywords_and_signals(zz, qapp):
    seen = []
    icon = zz.velora.FontIcon("ic_velora_add_20_regular", iconSize=24, color=QColor("red"),
                              iconSizeChanged=seen.append)
    assert icon.iconSize() == 24
    assert icon.color() == QColor("red")
    icon.setIconSize(0)
    assert seen == [1]
    assert icon.sizeHint() == QSize(1, 1)
    icon.setProperty("rotation", 45.0)
    assert icon.rotation() == 45.0


def test_subclass_overrides_size_hint_and_theme_hook(zz, qapp):
    class Big(zz.velora.FontIcon):
        themed = 0

        def sizeHint(self):
            return QSize(40, 40)

        def onThemeUpdated(self):
            Big.themed += 1
            super().onThemeUpdated()

    icon = Big()
    assert icon.minimumSizeHint() == QSize(40, 40)
    previous = zz.currentTheme()
    zz.setTheme(zz.velora.Theme.Dark if previous != zz.velora.Theme.Dark else zz.velora.Theme.Light)
    zz.setTheme(previous)
    assert Big.themed == 2


def test_grab_paints_the_glyph(zz, qapp):
    zz.initializeResources()
    icon = zz.velora.FontIcon("ic_velora_checkmark_24_regular", iconSize=24, color=QColor("black"))
    icon.resize(24, 24)
    image = icon.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    dark = sum(1 for x in range(24) for y in range(24) if QColor(image.pixel(x, y)).lightness() < 80)
    assert dark > 10


def _button_with_glyph(velora, key):
    button = velora.Button("Save")
    button.setIconGlyph(key)
    return button


@pytest.mark.parametrize(
    "name, make",
    [
        ("icon", lambda velora, key: velora.FontIcon(key, iconSize=20)),
        ("button", _button_with_glyph),
    ],
    ids=["FontIcon", "Button.setIconGlyph"],
)
def test_an_unknown_icon_key_is_drawn_as_its_text_and_said_once(zz, warnings_seen, name, make):
    key = f"ic_velora_no_such_{name}_20_regular"  # each key is said once per process
    assert zz.iconGlyph(key) == ""
    first, second = make(zz.velora, key), make(zz.velora, key)
    for widget in (first, second, first):
        widget.resize(300, 40)
        widget.grab()
    assert warnings_seen == [("zuzezuza.typography", f'Unknown icon key "{key}": the icon catalog has no such key, '
                                                     "so its text is drawn instead")]
    known = make(zz.velora, "ic_velora_add_20_regular")
    known.resize(40, 40)
    known.grab()
    assert len(warnings_seen) == 1
