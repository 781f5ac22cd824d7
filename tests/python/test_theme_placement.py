"""A control draws in the theme of where it stands, however it came there. Applications build widgets
first and place them later (Python helpers, .ui loaders): a control made without a parent and moved
into a part of the window carrying "veloraThemeOverride", handed to a host there, or standing under a
plain parent whose ancestor gets the override later, must look as if it had been made in place.

Every public widget class of the module takes part (a new class joins without an edit). Pictures are
rendered over mid grey with motion off; a way differs when its picture is further from the reference's
than two twins made in place are from each other."""
import numpy as np
import pytest
import shiboken6
from PySide6.QtCore import QPoint, QRect
from PySide6.QtGui import QColor, QImage, QRegion
from PySide6.QtWidgets import QApplication, QVBoxLayout, QWidget

from conftest import flush, run_python

SIZE = (300, 160)
GREY = QColor(128, 128, 128)
# Two renders count a pixel as different when a channel moves by more than this.
CHANNEL_TOLERANCE = 8
SAMPLE_TEXT = "Sample text 123"
TEXT_SETTERS = ("setText", "setTitle", "setMessage", "setPlaceholderText", "setHeader", "setDescription")
# (application theme, override of the subtree)
DIRECTIONS = [("Light", "Dark"), ("Dark", "Light")]


def _widget_classes():
    import _zuzezuza as zz

    found = []
    for prefix, namespace in (("", zz.velora), ("windowing.", zz.velora.windowing)):
        for attribute in dir(namespace):
            value = getattr(namespace, attribute)
            # A leading underscore marks a class the module exposes for its own Python code only.
            if isinstance(value, type) and issubclass(value, QWidget) and not attribute.startswith("_"):
                found.append(prefix + attribute)
    return sorted(found)


def _class(zz, name):
    namespace = zz.velora
    if name.startswith("windowing."):
        namespace, name = zz.velora.windowing, name.split(".", 1)[1]
    return getattr(namespace, name)


@pytest.fixture
def still(zzr):
    """No motion and a caret that does not blink, so that twins render alike."""
    flash = QApplication.cursorFlashTime()
    QApplication.setCursorFlashTime(0)
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    yield zzr
    QApplication.setCursorFlashTime(flash)


def _make(zz, name, parent=None):
    arguments = ("Menu",) if name == "VeloraMenu" else ()
    cls = _class(zz, name)
    control = cls(*arguments, parent=parent) if parent is not None else cls(*arguments)
    # Text shows what a theme does to ink; a control without any shows only its surfaces.
    for setter in TEXT_SETTERS:
        if hasattr(control, setter):
            try:
                getattr(control, setter)(SAMPLE_TEXT)
            except TypeError:
                pass
    if hasattr(control, "setValue"):
        try:
            control.setValue(40)
        except TypeError:
            pass
    return control


def _pixels(image):
    image = image.convertToFormat(QImage.Format.Format_ARGB32)
    rows = np.frombuffer(image.constBits(), np.uint8, image.sizeInBytes()).reshape(image.height(), -1)
    return rows[:, :image.width() * 4].reshape(image.height(), image.width(), 4).astype(np.int16)


def _render(control, size=SIZE, page=GREY):
    """The control over @p page, as it shows where nothing behind it is painted."""
    image = QImage(*size, QImage.Format.Format_ARGB32_Premultiplied)
    image.fill(page)
    control.render(image, QPoint(), QRegion(), QWidget.RenderFlag.DrawChildren)
    return _pixels(image)


def _distance(a, b):
    return int((np.abs(a - b).max(axis=2) > CHANNEL_TOLERANCE).sum())


def _picture(zz, window, name, override, way):
    """The control's picture when it came into the override subtree in @p way."""
    box = QWidget(window)
    box.setGeometry(10, 10, *SIZE)
    box.show()
    if way == "made in place":
        box.setProperty("veloraThemeOverride", override)
        control = _make(zz, name, box)
    elif way == "moved in":
        box.setProperty("veloraThemeOverride", override)
        control = _make(zz, name)
        control.setParent(box)
    else:  # under a plain parent whose ancestor gets the override later
        plain = QWidget(box)
        plain.setGeometry(0, 0, *SIZE)
        plain.show()
        control = _make(zz, name, plain)
    control.setGeometry(0, 0, *SIZE)
    control.show()
    QApplication.processEvents()
    if way == "override set later":
        box.setProperty("veloraThemeOverride", override)
        QApplication.processEvents()
    picture = _render(control)
    control.hide()
    box.deleteLater()
    flush()
    return picture


@pytest.mark.parametrize("app_theme,override", DIRECTIONS, ids=["dark subtree", "light subtree"])
@pytest.mark.parametrize("name", _widget_classes())
def test_a_control_draws_as_if_made_where_it_stands(still, window, name, app_theme, override):
    still.setTheme(still.velora.Theme[app_theme])
    reference = _picture(still, window, name, override, "made in place")
    twin = _picture(still, window, name, override, "made in place")
    tolerance = _distance(reference, twin)
    distances = {way: _distance(reference, _picture(still, window, name, override, way))
                 for way in ("moved in", "override set later")}
    differing = {way: distance for way, distance in distances.items() if distance > tolerance}
    assert not differing, f"{name}: pixels off the in-place picture {differing}, twins differ by {tolerance}"


def _luminance(rgb):
    c = np.asarray(rgb, dtype=np.float64) / 255.0
    linear = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    return linear @ np.array([0.2126, 0.7152, 0.0722])


def _dark_theme_ink_contrast(pixels):
    """WCAG contrast of the text in @p pixels against their commonest colour (the surface under it),
    counted only for ink lighter than that surface, as the Dark theme draws text; 1 when there is none."""
    flat = pixels[:, :, :3].reshape(-1, 3)
    colours, counts = np.unique(flat, axis=0, return_counts=True)
    ground = _luminance(colours[counts.argmax()])
    inks = _luminance(flat)
    return float(max(1.0, ((inks + 0.05) / (ground + 0.05)).max()))


def _dark_page(zz, dark):
    """The Dark theme's layer colour, as the override subtree resolves it."""
    probe = zz.velora.VeloraWidget(dark)
    colour = probe._themeTokens()["colors"]["bgLayer"]
    probe.deleteLater()
    return colour


def _text_area(zz, control):
    """Where the control draws its text (and nothing else), in its own coordinates."""
    if isinstance(control, zz.velora.InfoBar):
        title = next(label for label in control.findChildren(zz.velora.Label) if label.text() == SAMPLE_TEXT)
        return title.geometry()
    if isinstance(control, zz.velora.LineEdit):
        # The start of the text row: clear of the clear button, the outline and the bottom line.
        return QRect(4, control.height() // 2 - 8, 150, 16)
    return control.rect()


@pytest.mark.parametrize("name", ["Label", "LineEdit", "InfoBar"])
def test_text_moved_into_a_dark_subtree_reads_at_dark_contrast(still, window, name):
    dark = QWidget(window)
    dark.setGeometry(0, 0, 400, 120)
    dark.setProperty("veloraThemeOverride", "Dark")
    dark.show()
    control = _make(still, name)
    if name == "InfoBar":
        control.setMessage("")
    control.setParent(dark)
    control.setGeometry(0, 0, 400, 60)
    control.show()
    QApplication.processEvents()

    area = _text_area(still, control)
    pixels = _render(control, (400, 60), _dark_page(still, dark))[area.top():area.bottom() + 1,
                                                                  area.left():area.right() + 1]
    # The Light theme's dark ink on a Dark surface, or a whole control left in the Light theme, finds no
    # light ink there; the Dark theme's text stands at well above 4.5:1.
    assert _dark_theme_ink_contrast(pixels) >= 4.5


def _hand_to_card(zz, host, content):
    QVBoxLayout(host).addWidget(content)


def _hand_to_expander(zz, host, content):
    host.setExpanded(True)
    host._setContentWidgetWithOwnership(content, zz.velora.WidgetOwnership.Borrowed)


def _hand_to_scroll_view(zz, host, content):
    host._setContentWidgetWithOwnership(content, zz.velora.WidgetOwnership.Borrowed)


def _hand_to_flip_view(zz, host, content):
    host._addPageWithOwnership(content, zz.velora.WidgetOwnership.Borrowed)


def _hand_to_stack_view(zz, host, content):
    host._pushItemWithOwnership(content, zz.velora.WidgetOwnership.Borrowed)


HOSTS = [("Card", _hand_to_card), ("Expander", _hand_to_expander), ("ScrollView", _hand_to_scroll_view),
         ("FlipView", _hand_to_flip_view), ("StackView", _hand_to_stack_view)]


@pytest.mark.parametrize("host,hand", HOSTS, ids=[host for host, _ in HOSTS])
def test_a_label_handed_to_a_host_in_a_dark_subtree_takes_its_theme(still, window, host, hand):
    dark = QWidget(window)
    dark.setGeometry(0, 0, 400, 300)
    dark.setProperty("veloraThemeOverride", "Dark")
    dark.show()
    container = _class(still, host)(dark)
    container.setGeometry(0, 0, 400, 300)
    container.show()
    label = still.velora.Label(SAMPLE_TEXT)
    label.setFixedSize(200, 30)
    hand(still, container, label)
    QApplication.processEvents()

    assert label.window() is window
    assert _dark_theme_ink_contrast(_render(label, (200, 30), _dark_page(still, dark))) >= 4.5
    container.deleteLater()
    flush()


def test_a_python_control_hears_of_a_move_once_and_reads_its_new_theme(zzr, window):
    class Themed(zzr.velora.VeloraWidget):
        def __init__(self, parent=None):
            super().__init__(parent)
            self.ink = self._themeTokens()["colors"]["textPrimary"]
            self.calls = 0

        def _onThemeUpdated(self):
            self.calls += 1
            self.ink = self._themeTokens()["colors"]["textPrimary"]

    dark = QWidget(window)
    dark.setProperty("veloraThemeOverride", "Dark")
    light_ink = Themed().ink
    control = Themed()
    control.setParent(dark)
    # It hears on the next turn of the event loop, once setParent() has returned.
    assert control.calls == 0
    flush()
    assert control.calls == 1 and control.ink != light_ink
    # A move within the same theme changes nothing, so nobody hears of it.
    other = QWidget(window)
    other.setProperty("veloraThemeOverride", 1)
    control.setParent(other)
    flush()
    assert control.calls == 1
    dark.setProperty("veloraThemeOverride", None)
    other.setProperty("veloraThemeOverride", None)
    assert control.calls == 2 and control.ink == light_ink


def test_an_override_set_before_the_first_control_still_counts():
    # The library first hears of the application's events when its first control is made.
    result = run_python("""
from PySide6.QtWidgets import QApplication, QWidget
app = QApplication([])
box = QWidget()
box.setProperty("veloraThemeOverride", "Dark")
import _zuzezuza as zz
label = zz.velora.Label("text")
light = label.palette().color(label.foregroundRole()).name()
label.setParent(box)
app.processEvents()
print(light != label.palette().color(label.foregroundRole()).name())
""")
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "True"



@pytest.mark.parametrize("victim,heard", [("moved widget", ["outer"]), ("new parent", ["outer"]),
                                          ("old parent", ["outer", "inner"])])
def test_a_handler_may_delete_the_moved_widget_or_its_parents(zzr, window, victim, heard):
    order = []

    class Themed(zzr.velora.VeloraWidget):
        def __init__(self, name, parent=None):
            super().__init__(parent)
            self._themeTokens()  # builds its state in the theme of where it stands
            self.name, self.doomed = name, None

        def _onThemeUpdated(self):
            order.append(self.name)
            if self.doomed is not None:
                shiboken6.delete(self.doomed)

    old_parent = QWidget(window)
    dark = QWidget(window)
    dark.setProperty("veloraThemeOverride", "Dark")
    outer = Themed("outer", old_parent)
    Themed("inner", outer)
    doomed = outer.doomed = {"moved widget": outer, "new parent": dark, "old parent": old_parent}[victim]

    outer.setParent(dark)
    flush()
    # Each heard once, the parent first, after setParent() had returned.
    assert order == heard
    assert not shiboken6.isValid(doomed)
