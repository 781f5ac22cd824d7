"""TeachingTip from Python: exposure, keywords, its own close reasons beside the popup's, painting hooks."""
import enum
import gc

import pytest
import shiboken6
from PySide6.QtCore import (QCoreApplication, QDeadlineTimer, QEvent, QObject, QPoint, QPointF, QSize, Qt,
                            SIGNAL)
from PySide6.QtGui import QColor, QImage, QKeyEvent, QMouseEvent, QPainter
from PySide6.QtWidgets import QApplication, QPushButton, QVBoxLayout

# The tip's closing(CloseReason) hides the popup's closing(Popup::CloseReason) under the same Python
# name; the popup's is reached through its full signature.
POPUP_CLOSING = SIGNAL("closing(velora::dialogs_flyouts::Popup::CloseReason)")


def _wait_for(condition, ms=2000):
    deadline = QDeadlineTimer(ms)
    while not condition() and not deadline.hasExpired():
        QCoreApplication.processEvents()
    return condition()


@pytest.fixture
def target(window):
    button = QPushButton("Target", window)
    button.setGeometry(200, 100, 80, 32)
    button.show()
    return button


def test_exposure(zz, qapp):
    TeachingTip, Popup = zz.velora.TeachingTip, zz.velora.Popup
    assert TeachingTip.__mro__[1] is Popup
    assert issubclass(TeachingTip.PreferredPlacement, enum.IntEnum)
    assert TeachingTip.PreferredPlacement.RightBottom == 12
    assert issubclass(TeachingTip.CloseReason, enum.IntEnum)
    assert [reason.name for reason in TeachingTip.CloseReason] == [
        "Programmatic", "ActionButton", "CloseButton", "LightDismiss", "TargetDestroyed"]
    for renamed, native in (("_setTarget", "setTarget"), ("_showAt", "showAt")):
        assert hasattr(TeachingTip, renamed) and not hasattr(TeachingTip, native)

    tip = TeachingTip()
    with pytest.raises(TypeError):
        tip.setPreferredPlacement(4)
    # The tip's reasons are its own: the popup's Escape is not one of them.
    with pytest.raises(TypeError):
        tip.closeWithReason(Popup.CloseReason.Escape)


def test_keyword_properties(zzr, window, target):
    TeachingTip = zzr.velora.TeachingTip
    tails = []
    tip = TeachingTip(window, preferredPlacement=TeachingTip.PreferredPlacement.Right, tailVisible=False,
                      placementMargin=-3, lightDismissEnabled=True, animationEnabled=False,
                      tailVisibleChanged=tails.append)
    assert tip.preferredPlacement() == TeachingTip.PreferredPlacement.Right
    assert (tip.isTailVisible(), tip.placementMargin(), tip.isLightDismissEnabled()) == (False, 0, True)
    assert tip.closePolicy() == tip.CloseFlag.CloseOnPressOutside | tip.CloseFlag.CloseOnEscape

    tip._showAt(target)
    assert tip.target() is target
    assert tip.size() == QSize(392, 232)
    assert tip.pos() == QPoint(263, -1)  # card (279, 15): right of the target, centred on it
    assert tip.setProperty("tailVisible", True)
    assert tails == [True]
    assert tip.size() == QSize(404, 232)
    assert tip.contentHost().geometry().topLeft() == QPoint(28, 16)


@pytest.mark.parametrize("how, reason", [("close button", "CloseButton"),
                                         ("escape", "LightDismiss"),
                                         ("close()", "Programmatic")])
def test_close_reasons_from_content(zzr, window, target, how, reason):
    TeachingTip, Popup = zzr.velora.TeachingTip, zzr.velora.Popup
    tip = TeachingTip(window, lightDismissEnabled=True, animationEnabled=False)
    host = tip.contentHost()
    layout = QVBoxLayout(host)
    close_button = QPushButton("Got it")
    close_button.clicked.connect(lambda: tip.closeWithReason(TeachingTip.CloseReason.CloseButton))
    layout.addWidget(close_button)
    tip_reasons, popup_reasons = [], []
    tip.closing.connect(tip_reasons.append)
    QObject.connect(tip, POPUP_CLOSING, popup_reasons.append)

    tip._showAt(target)
    assert tip.isOpen()
    assert tip.parentWidget() is window
    assert close_button.isVisibleTo(tip)

    if how == "close button":
        close_button.click()
    elif how == "escape":
        QApplication.sendEvent(close_button, QKeyEvent(QEvent.Type.KeyPress, Qt.Key.Key_Escape,
                                                       Qt.KeyboardModifier.NoModifier))
    else:
        tip.close()
    assert not tip.isOpen()
    assert tip_reasons == [getattr(TeachingTip.CloseReason, reason)]
    assert type(tip_reasons[0]) is TeachingTip.CloseReason
    assert popup_reasons == [getattr(Popup.CloseReason, reason)]
    assert type(popup_reasons[0]) is Popup.CloseReason


def test_subclass_paints_over_the_card(zzr, window, target):
    class Marked(zzr.velora.TeachingTip):
        painted = 0

        def paintEvent(self, event):
            super().paintEvent(event)
            Marked.painted += 1
            painter = QPainter(self)
            painter.fillRect(self.contentHost().geometry().adjusted(0, 0, -340, -180), QColor("#FF0000"))
            painter.end()

    tip = Marked(window, preferredPlacement=zzr.velora.TeachingTip.PreferredPlacement.Bottom,
                 animationEnabled=False)
    tip._showAt(target)
    image = tip.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    assert Marked.painted >= 1
    assert QColor(image.pixel(20, 32)) == QColor("#FF0000")      # the subclass's mark on the card
    assert QColor(image.pixel(196, 128)) == QColor("#FFFFFF")    # the card itself
    assert QColor.fromRgba(image.pixel(196, 20)).alpha() == 255  # the tail toward the target
    assert QColor.fromRgba(image.pixel(0, 0)).alpha() == 0


def _delete_now(widget):
    shiboken6.delete(widget)


def _delete_later(widget):
    widget.deleteLater()


@pytest.mark.parametrize("delete", [_delete_now, _delete_later], ids=["delete", "deleteLater"])
@pytest.mark.parametrize("when", ["isOpenChanged", "opened"])
def test_slot_deleting_the_focused_target(zzr, window, target, delete, when):
    # The tip opened from a focused target: the close that the target's end brings must not hand the
    # focus back to the widget being destroyed.
    TeachingTip = zzr.velora.TeachingTip
    window.activateWindow()
    target.setFocus()
    assert _wait_for(target.hasFocus)
    tip = TeachingTip(window, animationEnabled=False)
    reasons = []
    tip.closing.connect(reasons.append)
    holder = [target]
    getattr(tip, when).connect(lambda *args: delete(holder.pop()) if holder else None)
    tip._showAt(target)
    QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    QApplication.processEvents()
    gc.collect()
    assert not holder and not shiboken6.isValid(target)
    assert not tip.isOpen() and tip.target() is None
    assert reasons == [TeachingTip.CloseReason.TargetDestroyed]
    focus = QApplication.focusWidget()
    assert focus is None or shiboken6.isValid(focus)
    shiboken6.delete(tip)
    QApplication.processEvents()


def test_slot_deleting_the_widget_a_light_dismiss_press_was_for(zzr, window, target):
    # The press closes the tip on its way to another widget, which a slot on closing() deletes: the
    # press must not be delivered to it afterwards.
    TeachingTip = zzr.velora.TeachingTip
    other = QPushButton("Elsewhere", window)
    other.setGeometry(600, 500, 100, 32)
    other.show()
    tip = TeachingTip(window, animationEnabled=False, lightDismissEnabled=True)
    holder = [other]
    tip.closing.connect(lambda reason: shiboken6.delete(holder.pop()) if holder else None)
    tip._showAt(target)
    assert tip.isOpen()
    centre = QPointF(other.rect().center())
    del other
    QApplication.sendEvent(holder[0], QMouseEvent(QEvent.Type.MouseButtonPress, centre, centre,
                                                  QPointF(holder[0].mapToGlobal(centre.toPoint())),
                                                  Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton,
                                                  Qt.KeyboardModifier.NoModifier))
    QApplication.processEvents()
    gc.collect()
    assert not holder and not tip.isOpen()
