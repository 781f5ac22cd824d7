"""Label, line edit and password box from Python: keywords, subclassing, signals and the password clipboard."""
import pytest
from PySide6.QtCore import QCoreApplication, QDeadlineTimer, QEvent, QMargins, QPoint, QPointF, Qt
from PySide6.QtGui import QGuiApplication, QImage, QKeyEvent, QKeySequence, QMouseEvent
from PySide6.QtWidgets import QApplication, QLabel, QLineEdit, QWidget


def image_of(widget):
    return widget.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)


@pytest.mark.parametrize(
    "name, base",
    [("Label", QLabel), ("LineEdit", QLineEdit), ("PasswordBox", "LineEdit")],
)
def test_single_library_or_qt_base(zz, qapp, name, base):
    cls = getattr(zz.velora, name)
    expected = getattr(zz.velora, base) if isinstance(base, str) else base
    assert cls.__mro__[1] is expected
    assert not any(b.__name__ in ("VeloraElement", "QMLPlus") for b in cls.__mro__)


def test_label_keywords_and_elision(zzr):
    L = zzr.velora.Label
    label = L("A rather long caption that cannot fit", veloraTypography=zzr.FontRole.Caption,
              textElideMode=Qt.TextElideMode.ElideRight)
    label.resize(60, 20)
    label.show()
    assert label.veloraTypography() == zzr.FontRole.Caption
    assert label.font().pixelSize() == zzr.fontForRole(zzr.FontRole.Caption).pixelSize()
    assert label.isTextElided()
    assert label.text() == "A rather long caption that cannot fit"
    assert QLabel.text(label) != label.text()
    label.setTextColorRole(L.TextColorRole.Accent)
    assert label.textColorRole() == L.TextColorRole.Accent
    assert int(L.TextColorRole.OnAccent) == 5
    with pytest.raises(TypeError):
        label.setTextColorRole(6)


def test_line_edit_keywords(zzr):
    edit = zzr.velora.LineEdit(
        placeholderText="Search",
        contentMargins=QMargins(10, 4, 10, 4),
        fontRole=zzr.FontRole.BodyLarge,
        clearButtonEnabled=False,
        clearButtonSize=20,
        clearButtonOffset=QPoint(6, 0),
        focusedBorderWidth=3,
        frameVisible=False,
    )
    assert edit.placeholderText() == "Search"
    assert edit.contentMargins() == QMargins(10, 4, 10, 4)
    assert edit.fontRole() == zzr.FontRole.BodyLarge
    assert not edit.isClearButtonEnabled()
    assert (edit.clearButtonSize(), edit.clearButtonOffset(), edit.focusedBorderWidth()) == (20, QPoint(6, 0), 3)
    assert not edit.isFrameVisible()


def test_password_box_keywords_and_signals(zzr):
    P = zzr.velora.PasswordBox
    seen = []
    box = P(header="Password", passwordRevealMode=P.PasswordRevealMode.Hidden, passwordChanged=seen.append)
    box.setPassword("s3cret")
    assert seen == ["s3cret"]
    assert box.password() == "s3cret" and box.header() == "Password"
    assert box.passwordRevealMode() == P.PasswordRevealMode.Hidden
    assert box.height() == 60
    assert box.echoMode() == QLineEdit.EchoMode.Password
    with pytest.raises(TypeError):
        box.setPasswordRevealMode(2)


def test_subclasses_paint_and_hook_what_they_may(zzr):
    v = zzr.velora

    class Caption(v.Label):
        def __init__(self):
            super().__init__("Hi")
            self.themed = 0

        def onThemeUpdated(self):
            self.themed += 1
            super().onThemeUpdated()

    class Edit(v.LineEdit):
        painted = 0
        themed = 0

        def paintEvent(self, event):
            type(self).painted += 1
            super().paintEvent(event)

        def onThemeUpdated(self):  # private natively: never called
            type(self).themed += 1

    class Box(v.PasswordBox):
        def onThemeUpdated(self):
            raise AssertionError("private natively")

    caption, edit, box = Caption(), Edit(), Box()
    for widget in (caption, edit, box):
        widget.resize(120, 60)
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert caption.themed == 1
    assert Edit.themed == 0
    assert not image_of(edit).isNull() and Edit.painted >= 1
    assert not image_of(box).isNull()


def _wait_for(condition, ms=2000):
    deadline = QDeadlineTimer(ms)
    while not condition() and not deadline.hasExpired():
        QCoreApplication.processEvents()
    return condition()


def _focused_box(zz, mode):
    window = QWidget()
    box = zz.velora.PasswordBox(window, passwordRevealMode=mode)
    box.setGeometry(0, 0, 200, 32)
    window.show()
    window.activateWindow()
    assert _wait_for(window.isActiveWindow)
    box.setFocus()
    assert _wait_for(box.hasFocus)
    box.setPassword("hunter2")
    return window, box


def _send_keys(widget, sequence):
    combination = sequence[0]
    for kind in (QEvent.Type.KeyPress, QEvent.Type.KeyRelease):
        QApplication.sendEvent(widget, QKeyEvent(kind, combination.key(), combination.keyboardModifiers()))


@pytest.mark.parametrize("mode, peek, copies", [
    ("Hidden", False, False),
    ("Peek", False, False),
    ("Peek", True, False),
    ("Visible", False, True),
])
def test_password_never_reaches_the_clipboard_unless_visible(zzr, mode, peek, copies):
    P = zzr.velora.PasswordBox
    window, box = _focused_box(zzr, getattr(P.PasswordRevealMode, mode))
    if peek:
        reveal = box.findChild(zzr.velora.Button, "PasswordBoxRevealButton")
        centre = QPointF(reveal.rect().center())
        QApplication.sendEvent(reveal, QMouseEvent(QEvent.Type.MouseButtonPress, centre, reveal.mapToGlobal(centre),
                                                   Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton,
                                                   Qt.KeyboardModifier.NoModifier))
        assert box.echoMode() == QLineEdit.EchoMode.Normal
    clipboard = QGuiApplication.clipboard()
    for key in (QKeySequence.StandardKey.Copy, QKeySequence.StandardKey.Cut):
        clipboard.setText("before")
        box.selectAll()
        for binding in QKeySequence.keyBindings(key):
            _send_keys(box, binding)
            box.selectAll()
        assert clipboard.text() == ("hunter2" if copies else "before")
        box.setPassword("hunter2")
    window.close()
