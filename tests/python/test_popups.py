"""Popup and Flyout from Python: exposure, keywords, light dismiss, close reasons, placement hooks, painting."""
import enum

import pytest
from PySide6.QtCore import QEvent, QPoint, QPointF, Qt
from PySide6.QtGui import QColor, QImage, QKeyEvent, QMouseEvent
from PySide6.QtWidgets import QApplication, QPushButton, QWidget


def press(widget, pos):
    """A left press on widget at pos, through the application like any other event."""
    event = QMouseEvent(QEvent.Type.MouseButtonPress, QPointF(pos), QPointF(widget.mapToGlobal(pos)),
                        Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(widget, event)


def escape(widget):
    QApplication.sendEvent(widget, QKeyEvent(QEvent.Type.KeyPress, Qt.Key.Key_Escape, Qt.KeyboardModifier.NoModifier))


def test_exposure(zz, qapp):
    Popup, Flyout = zz.velora.Popup, zz.velora.Flyout
    assert Popup.__mro__[1] is QWidget
    assert Flyout.__mro__[1] is Popup
    assert not any(base.__name__ in ("VeloraElement", "QMLPlus") for base in Flyout.__mro__)

    assert issubclass(Popup.CloseFlag, enum.IntFlag)
    assert Popup.ClosePolicy is Popup.CloseFlag
    both = Popup.CloseFlag.CloseOnPressOutside | Popup.CloseFlag.CloseOnEscape
    assert isinstance(both, Popup.CloseFlag) and both == 3
    assert issubclass(Popup.CloseReason, enum.IntEnum)
    assert [reason.name for reason in Popup.CloseReason] == [
        "Programmatic", "ActionButton", "CloseButton", "LightDismiss", "TargetDestroyed", "Escape"]
    assert issubclass(Flyout.Placement, enum.IntEnum) and Flyout.Placement.Auto == 5

    for renamed, native in (("_addLightDismissPassthrough", "addLightDismissPassthrough"),
                            ("_clearLightDismissPassthrough", "clearLightDismissPassthrough"),
                            ("_setPositionWithAnchor", "setPosition"),
                            ("_setThemeSource", "setThemeSource")):
        assert hasattr(Popup, renamed) and not hasattr(Popup, native)
    assert hasattr(Flyout, "_setAnchor") and not hasattr(Flyout, "setAnchor")
    assert hasattr(Flyout, "_showAt") and not hasattr(Flyout, "showAt")


def test_keywords_and_enum_types(zzr, window):
    Flyout = zzr.velora.Flyout
    policies = []
    flyout = Flyout(window, placement=Flyout.Placement.Right, anchorOffset=12, clampToWindow=False,
                    closePolicy=Flyout.CloseFlag.CloseOnEscape, modal=True, animationEnabled=False,
                    closePolicyChanged=policies.append)
    assert flyout.placement() == Flyout.Placement.Right
    assert (flyout.anchorOffset(), flyout.clampToWindow(), flyout.isModal()) == (12, False, True)
    assert flyout.closePolicy() == Flyout.CloseFlag.CloseOnEscape
    flyout.setClosePolicy(Flyout.CloseFlag(0))
    assert policies and policies[-1] == 0
    with pytest.raises(TypeError):
        flyout.setPlacement(1)
    with pytest.raises(TypeError):
        flyout.setClosePolicy(2)


@pytest.mark.parametrize("how, reason", [("escape", "Escape"), ("press outside", "LightDismiss")])
def test_flyout_at_button_closes_with_reason(zzr, window, how, reason):
    Popup = zzr.velora.Popup
    button = QPushButton("Anchor", window)
    button.setGeometry(400, 100, 80, 32)
    button.show()
    flyout = zzr.velora.Flyout(window, animationEnabled=False)
    reasons, closed = [], []
    flyout.closing.connect(reasons.append)
    flyout.closed.connect(lambda: closed.append(True))

    flyout._showAt(button)
    assert flyout.isOpen()
    assert flyout.parentWidget() is window
    assert flyout.pos() == QPoint(263, 123)  # below the button, card 320 x 160 behind a 16 px margin

    if how == "escape":
        escape(window)
    else:
        press(window, QPoint(20, 500))
    assert not flyout.isOpen()
    assert closed == [True]
    assert reasons == [getattr(Popup.CloseReason, reason)]
    assert isinstance(reasons[0], Popup.CloseReason)


def test_overridden_placement_hooks(zzr, window):
    class Corner(zzr.velora.Flyout):
        calls = 0

        def computePosition(self):
            Corner.calls += 1
            return QPoint(30, 40)

    class Tracking(zzr.velora.Popup):
        def __init__(self, parent, anchor):
            super().__init__(parent)
            self._anchor = anchor

        def automaticPositionAnchor(self):
            return self._anchor

    corner = Corner(window, animationEnabled=False)
    corner.open()
    assert corner.pos() == QPoint(30, 40)
    assert Corner.calls == 1

    # The anchor a Python subclass names is tracked: hidden, it closes the popup at the next sync.
    anchor = QWidget(window)
    anchor.show()
    tracking = Tracking(window, anchor)
    tracking.setAnimationEnabled(False)
    reasons = []
    tracking.closing.connect(reasons.append)
    tracking.open()
    anchor.hide()
    assert tracking.isOpen()
    QApplication.processEvents()
    assert not tracking.isOpen()
    assert reasons == [zzr.velora.Popup.CloseReason.Programmatic]


def test_explicit_position_and_theme_hook(zzr, window):
    class Hooked(zzr.velora.Popup):
        themed = 0

        def onThemeUpdated(self):
            Hooked.themed += 1

    target = QWidget(window)
    target.setGeometry(100, 50, 50, 30)
    popup = Hooked(window, animationEnabled=False)
    popup._setPositionWithAnchor(target, QPoint(10, 20))
    popup.open()
    assert popup.pos() == QPoint(94, 54)

    # The popup keeps its theme hook private: a Python method of that name is never called.
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert Hooked.themed == 0
    assert popup.property("veloraSurfaceColor") == QColor("#2C2C2C")


def test_grab_paints_card_and_shadow(zzr, window):
    popup = zzr.velora.Popup(window, animationEnabled=False)
    popup.open()
    image = popup.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    assert QColor(image.pixel(176, 96)) == QColor("#FFFFFF")
    assert QColor.fromRgba(image.pixel(176, 178)).alpha() > 0
    assert QColor.fromRgba(image.pixel(0, 0)).alpha() == 0
