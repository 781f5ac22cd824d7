"""SpatialView and SpatialItem from Python: exposure, ownership of items and widgets, clamps, subclassing."""
import gc
import warnings
import weakref

import pytest
import shiboken6
from PySide6.QtCore import QSize
from PySide6.QtGui import QVector3D
from PySide6.QtWidgets import QLabel, QPushButton, QVBoxLayout, QWidget


def test_exposure(zz, qapp):
    v = zz.velora
    SpatialView = v.SpatialView
    assert SpatialView.__mro__[1] is QWidget
    assert hasattr(SpatialView, "_addWidgetWithOwnership")
    assert not hasattr(SpatialView, "addWidget")
    for kept in ("takeWidget", "releaseItem", "items", "itemCount", "setRenderMode", "fallbackReason"):
        assert hasattr(SpatialView, kept)
    # Private in the library, so invisible to Python subclasses.
    assert not hasattr(SpatialView, "onThemeUpdated")
    assert int(SpatialView.RenderMode.OpenGL) == 2 and int(SpatialView.Backend.OpenGL) == 1
    with pytest.raises(TypeError):
        v.SpatialItem()


def test_signature_names_resolve(zz, qapp):
    from shibokensupport.signature import get_signature

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        add = str(get_signature(zz.velora.SpatialView._addWidgetWithOwnership))
        view = str(get_signature(zz.velora.SpatialView))
    assert "ownership: _zuzezuza.velora.WidgetOwnership = " in add and "WidgetOwnership.Borrowed" in add
    assert add.endswith("-> _zuzezuza.velora.SpatialItem")
    assert "_zuzezuza.velora.SpatialView.RenderMode" in view


def test_item_is_a_python_child_of_the_view(zzr, qapp):
    v = zzr.velora
    view = v.SpatialView()
    item = view._addWidgetWithOwnership(QLabel("kept"))
    item.note = "mine"
    del item
    gc.collect()
    # Both the item and the widget made without a parent outlive the caller's references.
    (item,) = view.items()
    assert item.note == "mine"
    assert item.widget().text() == "kept"
    assert view.itemCount() == 1


def test_release_deletes_an_owned_widget(zzr, qapp):
    v = zzr.velora
    view = v.SpatialView()
    owned = QPushButton("owned")
    counts = []
    view.itemCountChanged.connect(counts.append)
    item = view._addWidgetWithOwnership(owned, v.WidgetOwnership.Owned)
    view.releaseItem(item)
    assert counts == [1, 0]
    assert not shiboken6.isValid(owned)
    with pytest.raises(RuntimeError):
        owned.text()


def test_release_gives_a_borrowed_widget_back_to_python(zzr, qapp):
    v = zzr.velora
    view = v.SpatialView()
    borrowed = QLabel("borrowed")
    view.releaseItem(view._addWidgetWithOwnership(borrowed, v.WidgetOwnership.Borrowed))
    assert shiboken6.isValid(borrowed) and borrowed.parent() is None and borrowed.isHidden()
    assert shiboken6.ownedByPython(borrowed)


def test_taken_widget_belongs_to_python(zzr, qapp):
    v = zzr.velora
    view = v.SpatialView()
    holder = QWidget()
    item = view._addWidgetWithOwnership(QLabel("taken", holder), v.WidgetOwnership.Owned)
    view.setSpatialEnabled(False)
    taken = view.takeWidget(item)
    assert taken.text() == "taken"
    assert taken.parent() is None and taken.isHidden()
    assert shiboken6.ownedByPython(taken)
    assert not shiboken6.isValid(item)
    shiboken6.delete(view)
    gc.collect()
    assert shiboken6.isValid(taken)


@pytest.mark.parametrize("give_back", ["takeWidget", "releaseItem"])
def test_widget_given_back_after_asking_the_item_is_freed(zzr, qapp, give_back):
    # Asking the item for its widget must not tie the widget's Python object to the item: given back
    # to Python, the widget goes with Python's last reference.
    v = zzr.velora
    view = v.SpatialView()
    view.setSpatialEnabled(False)
    widget = QLabel("hosted")
    item = view._addWidgetWithOwnership(widget, v.WidgetOwnership.Borrowed)
    assert item.widget() is widget
    destroyed = []
    widget.destroyed.connect(lambda: destroyed.append(True))
    ref = weakref.ref(widget)
    if give_back == "takeWidget":
        assert view.takeWidget(item) is widget
    else:
        view.releaseItem(item)
    assert shiboken6.ownedByPython(widget) and widget.parent() is None
    del widget, item
    gc.collect()
    assert ref() is None and destroyed == [True]
    assert view.itemCount() == 0


def test_refusals_give_none(zzr, qapp):
    v = zzr.velora
    view = v.SpatialView()
    assert view._addWidgetWithOwnership(None) is None
    assert view._addWidgetWithOwnership(QLabel("inside", view)) is None
    assert view._addWidgetWithOwnership(QLabel("three"), v.WidgetOwnership(3)) is None
    assert view.takeWidget(None) is None
    view.releaseItem(None)
    assert view.itemCount() == 0


def test_item_clamps(zzr, qapp):
    v = zzr.velora
    view = v.SpatialView()
    item = view._addWidgetWithOwnership(QLabel("placed"), v.WidgetOwnership.Owned)
    rotations = []
    item.rotationChanged.connect(rotations.append)
    item.setRotation(QVector3D(370, -190, 540))
    assert item.rotation() == QVector3D(10, 170, -180)
    assert rotations == [QVector3D(10, 170, -180)]
    item.setScale(0)
    item.setHoverLift(20)
    assert item.scale() == pytest.approx(0.05) and item.hoverLift() == 16
    view.setMaximumFrameRate(1000)
    view.setCameraDistance(float("nan"))
    assert view.maximumFrameRate() == 120 and view.cameraDistance() == 1000


def test_subclass_and_keywords(zzr, qapp):
    v = zzr.velora

    class Stage(v.SpatialView):
        def sizeHint(self):
            return QSize(400, 300)

    changes = []
    view = Stage(zoom=2.0, renderMode=v.SpatialView.RenderMode.Raster, zoomChanged=changes.append)
    assert view.zoom() == 2.0 and view.renderMode() == v.SpatialView.RenderMode.Raster
    view.setZoom(3.0)
    assert changes == [3.0]
    box = QWidget()
    layout = QVBoxLayout(box)
    layout.setContentsMargins(0, 0, 0, 0)
    layout.addWidget(view)
    assert layout.sizeHint() == QSize(400, 300)
    assert v.SpatialView().sizeHint() == QSize(720, 480)


@pytest.mark.parametrize("how", ["deleted", "moved"])
def test_hosted_widgets_come_onto_the_flat_page_when_the_canvas_is_taken(zzr, qapp, how):
    from PySide6.QtCore import QEvent
    from PySide6.QtWidgets import QApplication, QGraphicsView

    v = zzr.velora
    holder = QWidget()
    view = v.SpatialView()
    QVBoxLayout(holder).addWidget(view)
    view.setSpatialEnabled(True)
    hosted = QPushButton("hosted")
    view._addWidgetWithOwnership(hosted, v.WidgetOwnership.Owned)
    holder.show()
    QApplication.processEvents()
    assert view.isSpatialEnabled() and hosted.graphicsProxyWidget() is not None
    canvas = view.findChild(QGraphicsView, "spatialCanvas")
    elsewhere = QWidget()
    if how == "deleted":
        canvas.deleteLater()
        QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    else:
        canvas.setParent(elsewhere)
    QApplication.processEvents()
    # The focus chain leads through live widgets only, back to where it starts.
    widget = holder.nextInFocusChain()
    while widget is not holder:
        assert holder.isAncestorOf(widget) and widget is not canvas
        widget = widget.nextInFocusChain()
    assert not view.isSpatialEnabled() and view.itemCount() == 1
    assert hosted.graphicsProxyWidget() is None and hosted.isVisible() and view.isAncestorOf(hosted)
    # Without a canvas there is no spatial presentation to go back to.
    view.setSpatialEnabled(True)
    assert not view.isSpatialEnabled()
    shiboken6.delete(holder)
    assert not shiboken6.isValid(hosted)
    shiboken6.delete(elsewhere)
