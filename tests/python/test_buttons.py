"""The button family from Python: keywords, enumerations, overrides, signals, URL opening and painting."""
import enum

import pytest
from PySide6.QtCore import QMargins, QObject, QPoint, QRectF, Qt, QUrl, Slot
from PySide6.QtGui import QColor, QDesktopServices, QImage
from PySide6.QtWidgets import QPushButton, QWidget


def image_of(widget):
    return widget.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)


@pytest.mark.parametrize("name", ["Button", "CompoundButton", "ToggleButton", "RepeatButton", "HyperlinkButton"])
def test_classes_derive_from_qpushbutton(zz, qapp, name):
    cls = getattr(zz.velora, name)
    assert issubclass(cls, QPushButton)
    assert name == "Button" or cls.__mro__[1] is zz.velora.Button
    assert not any(base.__name__ in ("VeloraElement", "QMLPlus") for base in cls.__mro__)


def test_button_keywords(zzr):
    B = zzr.velora.Button
    button = B(
        "Save",
        veloraStyle=B.ButtonStyle.Accent,
        veloraSize=B.ButtonSize.Large,
        fontRole=zzr.FontRole.Title,
        veloraLayout=B.ButtonLayout.IconAfter,
        focusVisual=True,
        interactionState=B.InteractionState.Pressed,
        criticalOnHover=True,
        cornerRadii=QMargins(1, 2, 3, 4),
        iconOffset=QPoint(2, -1),
        iconRotation=45.0,
        iconScale=1.5,
        contentOpacity=0.75,
    )
    assert button.text() == "Save"
    assert button.veloraStyle() == B.ButtonStyle.Accent
    assert button.veloraSize() == B.ButtonSize.Large
    assert button.fontRole() == zzr.FontRole.Title
    assert button.veloraLayout() == B.ButtonLayout.IconAfter
    assert button.hasFocusVisual() and button.criticalOnHover()
    assert button.interactionState() == B.InteractionState.Pressed
    assert button.cornerRadii() == QMargins(1, 2, 3, 4)
    assert button.iconOffset() == QPoint(2, -1)
    assert (button.iconRotation(), button.iconScale(), button.contentOpacity()) == (45.0, 1.5, 0.75)
    assert button.font().pixelSize() == zzr.fontForRole(zzr.FontRole.Title).pixelSize()


@pytest.mark.parametrize(
    "name,args,keywords,checks",
    [
        ("CompoundButton", ("Title", "Details"), {"veloraStyle": 1},
         {"secondaryText": "Details", "veloraSize": 2, "objectName": "veloraCompoundButton"}),
        ("CompoundButton", ("Title",), {"secondaryText": "Later"}, {"secondaryText": "Later"}),
        ("ToggleButton", (), {"text": "Bold", "threeState": True}, {"isThreeState": True, "isCheckable": True}),
        ("RepeatButton", ("+",), {"delay": 300, "interval": 20}, {"delay": 300, "interval": 20, "autoRepeat": True}),
        ("HyperlinkButton", ("Docs", QUrl("https://example.org")), {"showUnderline": True},
         {"url": QUrl("https://example.org"), "showUnderline": True, "veloraStyle": 2}),
    ],
)
def test_variant_keywords(zzr, name, args, keywords, checks):
    cls = getattr(zzr.velora, name)
    if "veloraStyle" in keywords:
        keywords = dict(keywords, veloraStyle=zzr.velora.Button.ButtonStyle(keywords["veloraStyle"]))
    widget = cls(*args, **keywords)
    for getter, expected in checks.items():
        assert getattr(widget, getter)() == expected, getter


def test_enumerations_are_int_enums_and_refuse_plain_ints(zzr):
    B = zzr.velora.Button
    for enumeration, members in [
        (B.ButtonStyle, {"Standard": 0, "Accent": 1, "Subtle": 2}),
        (B.ButtonSize, {"Small": 0, "StandardSize": 1, "Large": 2}),
        (B.ButtonLayout, {"TextOnly": 0, "IconBefore": 1, "IconOnly": 2, "IconAfter": 3}),
        (B.InteractionState, {"Rest": 0, "Hover": 1, "Pressed": 2, "Disabled": 3}),
    ]:
        assert issubclass(enumeration, enum.IntEnum)
        assert {member.name: int(member) for member in enumeration} == members
    button = B()
    with pytest.raises(TypeError):
        button.setVeloraStyle(1)
    with pytest.raises(TypeError):
        B(veloraSize="Large")


def test_icon_glyph_from_catalog_key_and_legacy_code_point(zzr):
    B = zzr.velora.Button
    button = B("Add")
    button.setIconGlyph("ic_velora_add_20_regular", 20)
    assert (button.iconGlyph(), button.iconPixelSize()) == ("ic_velora_add_20_regular", 20)
    assert button.iconFontFamily() == "ZuzezuZa Icons"
    button.setIconGlyph(chr(0xE710))
    assert button.iconPixelSize() == 16
    plain = B("Add")
    assert button.sizeHint().width() == plain.sizeHint().width() + 16 + 8
    button.setIconGlyph("")
    assert (button.iconGlyph(), button.iconPixelSize(), button.iconFontFamily()) == ("", 0, "")


def test_subclass_overrides_theme_hook(zzr):
    if not hasattr(zzr, "setTheme"):
        pytest.skip("the module has no setTheme yet")

    class Counting(zzr.velora.ToggleButton):
        calls = 0

        def onThemeUpdated(self):
            Counting.calls += 1
            super().onThemeUpdated()

    button = Counting("Bold")
    zzr.setTheme(zzr.velora.Theme.Dark)
    zzr.setTheme(zzr.velora.Theme.HighContrast)
    assert Counting.calls == 2
    # The native part still ran: the role font is in place.
    assert button.font().pixelSize() == zzr.fontForRole(zzr.FontRole.Body).pixelSize()


def test_subclass_moves_content_with_content_paint_rect(zzr):
    B = zzr.velora.Button

    class LeftAligned(B):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, **kwargs)
            self.surfaces = []

        def contentPaintRect(self, surface):
            self.surfaces.append(QRectF(surface))
            return QRectF(surface.x(), surface.y(), 60, surface.height())

    text = "IIIIIIII"
    moved = LeftAligned(text, fontRole=zzr.FontRole.Subtitle, veloraStyle=B.ButtonStyle.Subtle)
    centred = B(text, fontRole=zzr.FontRole.Subtitle, veloraStyle=B.ButtonStyle.Subtle)
    for widget in (moved, centred):
        widget.resize(300, 40)

    def ink_columns(widget):
        image = image_of(widget)
        background = image.pixel(2, 2)
        return [x for x in range(image.width()) if any(image.pixel(x, y) != background for y in range(image.height()))]

    moved_ink, centred_ink = ink_columns(moved), ink_columns(centred)
    assert moved.surfaces and moved.surfaces[-1] == QRectF(0, 0, 300, 40)
    assert moved_ink and max(moved_ink) < 100
    assert min(centred_ink) > 100


def test_signals(zzr):
    toggle = zzr.velora.ToggleButton("Bold", threeState=True)
    states, flags = [], []
    toggle.checkStateChanged.connect(states.append)
    toggle.toggled.connect(flags.append)
    for _ in range(3):
        toggle.click()
    assert states == [Qt.CheckState.Checked, Qt.CheckState.PartiallyChecked, Qt.CheckState.Unchecked]
    assert flags == [True, False]

    seen = []
    button = zzr.velora.Button("Go", veloraStyleChanged=lambda: seen.append("style"))
    button.setVeloraStyle(zzr.velora.Button.ButtonStyle.Accent)
    button.setVeloraStyle(zzr.velora.Button.ButtonStyle.Accent)
    assert seen == ["style"]


class UrlSink(QObject):
    """Receives URLs of the test scheme instead of a desktop handler."""

    def __init__(self):
        super().__init__()
        self.opened = []

    @Slot(QUrl)
    def open(self, url):
        self.opened.append(url)


def test_hyperlink_opens_through_the_url_handler(zzr):
    sink = UrlSink()
    QDesktopServices.setUrlHandler("zuzezuza-test", sink, "open")
    try:
        link = zzr.velora.HyperlinkButton("Docs", QUrl("zuzezuza-test:docs"))
        changed = []
        link.urlChanged.connect(lambda: changed.append(link.url()))
        link.click()
        assert sink.opened == [QUrl("zuzezuza-test:docs")]
        link.setUrl(QUrl(""))
        link.click()
        assert sink.opened == [QUrl("zuzezuza-test:docs")]
        assert changed == [QUrl("")]
    finally:
        QDesktopServices.unsetUrlHandler("zuzezuza-test")


def test_constructor_parent_keeps_the_button_alive(zzr):
    parent = QWidget()
    zzr.velora.RepeatButton("+", parent)
    assert len(parent.findChildren(zzr.velora.RepeatButton)) == 1
    child = parent.findChildren(QPushButton)[0]
    assert isinstance(child, zzr.velora.RepeatButton)
    assert child.interval() == 50


@pytest.mark.parametrize("style", ["Standard", "Accent", "Subtle"])
def test_grab_paints_surface_and_text(zzr, style):
    B = zzr.velora.Button
    button = B("IIII", veloraStyle=B.ButtonStyle[style], fontRole=zzr.FontRole.Subtitle)
    button.resize(button.sizeHint())
    image = image_of(button)
    colours = {image.pixel(x, y) for x in range(image.width()) for y in range(image.height())}
    assert len(colours) > 3
    if style == "Accent" and hasattr(zzr, "accentColor"):
        centre_left = QColor(image.pixel(4, image.height() // 2))
        accent = zzr.accentColor()
        assert abs(centre_left.red() - accent.red()) <= 2 and abs(centre_left.blue() - accent.blue()) <= 2
