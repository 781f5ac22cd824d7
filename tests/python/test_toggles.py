"""The toggles from Python: keyword properties, signals, subclassing, painting, accessibility."""
import pytest
from PySide6.QtCore import QEvent, QPointF, Qt
from PySide6.QtGui import QAccessible, QImage, QMouseEvent
from PySide6.QtWidgets import QApplication, QCheckBox, QRadioButton, QWidget

from conftest import run_python


def click(widget, x, y):
    """A left click at (x, y) as the pointer delivers it."""
    pos = QPointF(x, y)
    for kind, buttons in ((QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton),
                          (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        event = QMouseEvent(kind, pos, widget.mapToGlobal(pos), Qt.MouseButton.LeftButton, buttons,
                            Qt.KeyboardModifier.NoModifier)
        QApplication.sendEvent(widget, event)


@pytest.fixture
def motionless(zz, qapp):
    """No animation, so state changes land before the next line; restored afterwards."""
    previous = zz.currentMotionMode()
    zz.setMotionMode(zz.velora.MotionMode.Disabled)
    yield
    zz.setMotionMode(previous)


@pytest.mark.parametrize(
    "name, base",
    [("CheckBox", QCheckBox), ("RadioButton", QRadioButton), ("ToggleSwitch", QWidget),
     ("RatingControl", QWidget)],
)
def test_each_class_has_one_qt_base(zz, name, base):
    cls = getattr(zz.velora, name)
    assert cls.__mro__[1] is base
    assert not any(t.__name__ in ("VeloraElement", "QMLPlus") for t in cls.__mro__)


@pytest.mark.parametrize(
    "name, args, keywords",
    [
        ("CheckBox", ("Remember me",), {"boxSize": 24, "boxMargin": 12, "textGap": 4, "tristate": True}),
        ("RadioButton", ("Small",), {"circleSize": 24, "textGap": 6, "checked": True}),
        ("ToggleSwitch", (), {"isOn": True, "onContent": "On", "offContent": "Off", "visualScale": 1.5}),
        ("RatingControl", (),
         {"value": 3.5, "maxRating": 4, "caption": "12 reviews", "isClearEnabled": False}),
    ],
)
def test_keyword_properties(zz, qapp, name, args, keywords):
    control = getattr(zz.velora, name)(*args, **keywords)
    for key, value in keywords.items():
        assert control.property(key) == value, key
    assert control.sizeHint().width() > 0


def test_role_properties_take_the_font_role_enumeration(zz, qapp):
    toggle = zz.velora.ToggleSwitch(fontRole=zz.FontRole.Title)
    rating = zz.velora.RatingControl(captionFontRole=zz.FontRole.BodyStrong)
    assert toggle.fontRole() == zz.FontRole.Title
    assert rating.captionFontRole() == zz.FontRole.BodyStrong
    assert isinstance(toggle.fontRole(), int)
    with pytest.raises(TypeError):
        toggle.setFontRole(6)


def test_signatures_of_role_properties_resolve():
    # Keyword signatures name Typography.FontRole; a wrong call makes the run time read them all.
    result = run_python(
        "from PySide6 import QtWidgets\nimport _zuzezuza as zz\n"
        "app = QtWidgets.QApplication([])\n"
        "toggle = zz.velora.ToggleSwitch(fontRole=zz.FontRole.Title)\n"
        "try:\n    toggle.setFontRole(6)\nexcept TypeError:\n    print('ok')"
    )
    assert result.returncode == 0, result.stderr
    assert "UNRECOGNIZED" not in result.stderr
    assert result.stdout.strip() == "ok"


def test_toggle_switch_signals(zz, qapp, motionless):
    seen = []
    toggle = zz.velora.ToggleSwitch(toggled=seen.append)
    toggle.resize(toggle.sizeHint())
    click(toggle, 10, 12)
    toggle.toggle()
    toggle.setIsOn(False)
    assert seen == [True, False]
    assert toggle.knobPosition() == 0.0


def test_rating_signals_and_bounds(zz, qapp):
    values = []
    rating = zz.velora.RatingControl(valueChanged=values.append)
    rating.setValue(7)
    rating.setValue(float("nan"))
    rating.setMaxRating(3)
    assert values == [5.0, -1.0]
    assert rating.keyboardStepTarget(1) == 0.5
    rating.resize(rating.sizeHint())
    star = rating.starRect(1)
    click(rating, star.left() + 1, 4)
    assert rating.value() == 1.5


def test_check_box_and_radio_group_signals(zz, qapp, motionless):
    box = zz.velora.CheckBox("Three states", tristate=True)
    states = []
    box.checkStateChanged.connect(states.append)
    box.click()
    box.click()
    assert states == [Qt.CheckState.PartiallyChecked, Qt.CheckState.Checked]

    parent = QWidget()
    first = zz.velora.RadioButton("First", parent, checked=True)
    second = zz.velora.RadioButton("Second", parent)
    second.click()
    assert second.isChecked() and not first.isChecked()


@pytest.mark.parametrize("name", ["CheckBox", "RadioButton", "ToggleSwitch", "RatingControl"])
def test_subclass_hooks_theme_and_paint(zz, qapp, name):
    base = getattr(zz.velora, name)

    class Hooked(base):
        def __init__(self):
            super().__init__()
            self.themed = 0
            self.painted = 0

        def onThemeUpdated(self):
            self.themed += 1
            super().onThemeUpdated()

        def paintEvent(self, event):
            self.painted += 1
            super().paintEvent(event)

    control = Hooked()
    control.resize(max(control.sizeHint().width(), 40), 30)
    previous = zz.currentTheme()
    zz.setTheme(zz.velora.Theme.Dark if previous != zz.velora.Theme.Dark else zz.velora.Theme.Light)
    zz.setTheme(previous)
    assert control.themed == 2
    control.grab()
    assert control.painted >= 1


@pytest.mark.parametrize("theme", ["Light", "Dark", "HighContrast"])
@pytest.mark.parametrize("name", ["CheckBox", "RadioButton", "ToggleSwitch", "RatingControl"])
def test_grab_paints(zz, qapp, name, theme):
    zz.initializeResources()
    zz.setTheme(getattr(zz.velora.Theme, theme))
    try:
        control = getattr(zz.velora, name)()
        if name == "RatingControl":
            control.setValue(2.5)
        else:
            control.setProperty("isOn" if name == "ToggleSwitch" else "checked", True)
        control.resize(control.sizeHint())
        image = control.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
        painted = sum(1 for x in range(image.width()) for y in range(image.height())
                      if image.pixel(x, y) >> 24)
        assert painted > 40
    finally:
        zz.setTheme(zz.velora.Theme.Light)


def test_python_subclasses_keep_their_accessibility(zz, qapp):
    class Labelled(zz.velora.ToggleSwitch):
        pass

    toggle = Labelled(onContent="On")
    rating = zz.velora.RatingControl(value=4)
    assert QAccessible.queryAccessibleInterface(toggle).role() == QAccessible.Role.CheckBox
    rating_interface = QAccessible.queryAccessibleInterface(rating)
    assert rating_interface.role() == QAccessible.Role.Slider
    assert rating_interface.text(QAccessible.Text.Value) == "4 of 5"


# One window, one text size: the check box and the radio button follow the font scale as the label
# beside them does, unless the application gave them a font of its own, which stays.
def test_check_box_and_radio_button_follow_the_font_scale(zzr, window):
    from PySide6.QtGui import QFont

    v = zzr.velora
    label = v.Label("Options", window)
    check = v.CheckBox("Remember me", window)
    radio = v.RadioButton("Small", window)
    own = v.CheckBox("Own font", window)
    chosen = QFont(own.font())
    chosen.setPixelSize(17)
    own.setFont(chosen)
    for widget in (label, check, radio, own):
        widget.show()
    QApplication.processEvents()
    assert [w.font().pixelSize() for w in (label, check, radio)] == [14, 14, 14]
    widths = (check.sizeHint().width(), radio.sizeHint().width())
    try:
        zzr.setFontScale(1.5)
        QApplication.processEvents()
        assert [w.font().pixelSize() for w in (label, check, radio)] == [21, 21, 21]
        assert radio.textFont().pixelSize() == 21
        assert check.sizeHint().width() > widths[0] and radio.sizeHint().width() > widths[1]
        assert own.font().pixelSize() == 17
    finally:
        zzr.resetThemeTokens()
