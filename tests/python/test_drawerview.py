"""DrawerView from Python: exposure, keywords, open and close, close policy flags, content ownership."""
import enum
import gc

import pytest
import shiboken6
from PySide6.QtCore import QEvent, QPoint, QPointF, QRect, QSize, Qt
from PySide6.QtGui import QMouseEvent
from PySide6.QtWidgets import QApplication, QLabel, QWidget


def test_exposure(zz, qapp):
    DrawerView = zz.velora.DrawerView
    assert DrawerView.__mro__[1] is QWidget
    assert issubclass(DrawerView.DrawerEdge, enum.IntEnum)
    assert [(m.name, int(m)) for m in DrawerView.DrawerEdge] == [("Left", 0), ("Right", 1), ("Top", 2), ("Bottom", 3)]
    assert issubclass(DrawerView.CloseFlag, enum.IntFlag)
    assert DrawerView.ClosePolicy is DrawerView.CloseFlag
    assert hasattr(DrawerView, "_setContentWidgetWithOwnership")
    assert not hasattr(DrawerView, "setContentWidget")
    assert hasattr(DrawerView, "takeContentWidget")


def test_signature_names_resolve(zz, qapp):
    import warnings

    from shibokensupport.signature import get_signature

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        text = str(get_signature(zz.velora.DrawerView))
        setter = str(get_signature(zz.velora.DrawerView._setContentWidgetWithOwnership))
    assert "edge: Optional[_zuzezuza.velora.DrawerView.DrawerEdge]" in text
    assert "closePolicy: Optional[_zuzezuza.velora.DrawerView.CloseFlag]" in text
    assert "WidgetOwnership" in setter


def test_open_and_close_signals(zzr, window):
    DrawerView = zzr.velora.DrawerView
    log = []
    drawer = DrawerView(window, animationEnabled=False, edge=DrawerView.DrawerEdge.Right, drawerLength=250,
                        aboutToShow=lambda: log.append("aboutToShow"),
                        isOpenChanged=lambda open_: log.append(f"isOpenChanged({open_})"),
                        opened=lambda: log.append("opened"))
    drawer.closed.connect(lambda: log.append("closed"))
    drawer.open()
    assert log == ["aboutToShow", "isOpenChanged(True)", "opened"]
    assert drawer.isOpen() and drawer.isVisible()
    assert drawer.panelGeometry().width() == 250 and drawer.panelGeometry().right() == window.width() - 1
    log.clear()
    drawer.setIsOpen(False)
    assert log == ["isOpenChanged(False)", "closed"]
    assert not drawer.isVisible()


def test_combined_close_policy(zzr, window):
    DrawerView = zzr.velora.DrawerView
    Flag = DrawerView.CloseFlag
    changes = []
    drawer = DrawerView(window, closePolicy=Flag.CloseOnEscape, closePolicyChanged=changes.append)
    assert drawer.closePolicy() == Flag.CloseOnEscape
    drawer.setClosePolicy(Flag.CloseOnPressOutside | Flag.CloseOnEscape)
    assert drawer.closePolicy() == 3
    assert drawer.closePolicy() & Flag.CloseOnPressOutside
    drawer.setClosePolicy(Flag.NoAutoClose)
    assert int(drawer.closePolicy()) == 0
    assert [int(policy) for policy in changes] == [3, 0]


def test_taken_content_outlives_the_drawer(zz, qapp):
    v = zz.velora
    drawer = v.DrawerView()
    drawer._setContentWidgetWithOwnership(QLabel("filters"), v.WidgetOwnership.Owned)
    assert drawer.contentOwnership() == v.WidgetOwnership.Owned
    assert drawer.contentWidget().text() == "filters"
    content = drawer.takeContentWidget()
    assert content.parentWidget() is None and drawer.contentWidget() is None
    shiboken6.delete(drawer)
    gc.collect()
    assert shiboken6.isValid(content) and content.text() == "filters"
    # Owned content still in the drawer goes with it.
    drawer = v.DrawerView()
    kept = QLabel("gone")
    drawer._setContentWidgetWithOwnership(kept, v.WidgetOwnership.Owned)
    shiboken6.delete(drawer)
    assert not shiboken6.isValid(kept)


def test_subclass_size_hint(zz, qapp):
    class Wide(zz.velora.DrawerView):
        def sizeHint(self):
            return QSize(640, 200)

    drawer = Wide(drawerLength=90)
    assert drawer.sizeHint() == QSize(640, 200)
    assert isinstance(drawer, zz.velora.DrawerView)
    # Without a window the drawer's area is its size hint, read through the override.
    drawer.setPosition(1.0)
    assert drawer.panelGeometry() == QRect(0, 0, 90, 200)


@pytest.mark.parametrize("delete", [shiboken6.delete, lambda drawer: drawer.deleteLater()],
                         ids=["delete", "deleteLater"])
def test_slot_deleting_the_drawer_that_a_press_on_it_opens(zzr, window, delete):
    # The press goes to the closed drawer itself, at the window's edge where a drag opens it: a slot on
    # aboutToShow deletes the drawer before Qt has delivered the press to it.
    drawer = zzr.velora.DrawerView(window, animationEnabled=False)
    holder, destroyed = [drawer], []
    drawer.destroyed.connect(lambda: destroyed.append(True))
    drawer.aboutToShow.connect(lambda: delete(holder.pop()) if holder else None)
    edge = QPointF(window.mapToGlobal(QPoint(5, window.height() // 2)))
    local = QPointF(drawer.mapFromGlobal(edge.toPoint()))
    del drawer
    QApplication.sendEvent(holder[0], QMouseEvent(QEvent.Type.MouseButtonPress, local, local, edge,
                                                   Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton,
                                                   Qt.KeyboardModifier.NoModifier))
    QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    QApplication.processEvents()
    gc.collect()
    assert destroyed and not holder
