"""CoachMark from Python: exposure, keyword properties, placement, lifecycle signals, target tracking, painting."""
import enum
import gc
import time

import pytest
import shiboken6
from PySide6.QtCore import QPoint, QSize
from PySide6.QtGui import QColor, QImage, QPainter
from PySide6.QtWidgets import QApplication, QLabel, QVBoxLayout, QWidget


def wait_until(condition, timeout=3.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        QApplication.processEvents()
        time.sleep(0.005)
    return True


@pytest.fixture
def window(qapp):
    widget = QWidget()
    widget.resize(1000, 700)
    widget.show()
    QApplication.processEvents()
    yield widget
    widget.close()
    widget.deleteLater()
    QApplication.processEvents()


def make_target(window, rect=(450, 300, 100, 40)):
    target = QWidget(window)
    target.setGeometry(*rect)
    target.show()
    return target


def test_exposure(zz, qapp):
    CoachMark = zz.velora.CoachMark
    assert CoachMark.__mro__[1] is QWidget
    assert issubclass(CoachMark.SurfaceMode, enum.IntEnum)
    assert [(m.name, int(m)) for m in CoachMark.SurfaceMode] == [("TopLevelSurface", 0), ("SameWindowSurface", 1)]
    assert issubclass(CoachMark.Placement, enum.IntEnum)
    assert [m.name for m in CoachMark.Placement] == ["Auto", "Top", "Bottom", "Left", "Right"]
    assert hasattr(CoachMark, "_setTarget") and not hasattr(CoachMark, "setTarget")

    mark = CoachMark(None, CoachMark.SurfaceMode.TopLevelSurface)
    assert mark.surfaceMode() == CoachMark.SurfaceMode.SameWindowSurface
    with pytest.raises(TypeError):
        mark.setPlacement(1)
    with pytest.raises(TypeError):
        CoachMark(None, 0)


def test_owner_keeps_the_mark_alive(zzr, window):
    owner = QWidget(window)
    zzr.velora.CoachMark(owner)
    gc.collect()
    marks = window.findChildren(zzr.velora.CoachMark)
    assert len(marks) == 1
    assert marks[0].parentWidget() is window
    assert marks[0].contentHost().objectName() == "CoachMarkContent"


@pytest.mark.parametrize("placement, pos", [
    ("Auto", QPoint(334, 342)),
    ("Top", QPoint(334, 145)),
    ("Left", QPoint(117, 243)),
    ("Right", QPoint(552, 243)),
])
def test_keywords_place_the_mark_at_its_target(zzr, window, placement, pos):
    CoachMark = zzr.velora.CoachMark
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    target = make_target(window)
    changes = []
    mark = CoachMark(window, cardSize=QSize(298, 120), placement=getattr(CoachMark.Placement, placement),
                     openChanged=changes.append)
    assert mark.size() == QSize(330, 152)
    assert mark.contentHost().geometry().size() == QSize(298, 120)
    mark._setTarget(target)
    assert mark.target() is target
    mark.open()
    assert changes == [True]
    assert mark.property("open") is True
    assert mark.pos() == pos
    assert mark.fadeOpacity() == 1.0


def test_signals_follow_the_fades(zzr, window):
    mark = zzr.velora.CoachMark(window)
    mark._setTarget(make_target(window))
    log = []
    mark.openChanged.connect(lambda value: log.append(("openChanged", value)))
    mark.opened.connect(lambda: log.append("opened"))
    mark.closed.connect(lambda: log.append("closed"))

    mark.setOpen(True)
    assert log == [("openChanged", True)]
    assert wait_until(lambda: "opened" in log)
    mark.close()
    assert log[-1] == ("openChanged", False)
    assert mark.isVisible()
    assert wait_until(lambda: "closed" in log)
    assert log == [("openChanged", True), "opened", ("openChanged", False), "closed"]
    assert mark.isHidden()


def test_closes_when_its_target_is_deleted(zzr, window):
    mark = zzr.velora.CoachMark(window)
    target = make_target(window)
    mark._setTarget(target)
    closed = []
    mark.closed.connect(lambda: closed.append(True))
    mark.open()

    shiboken6.delete(target)
    assert not mark.isOpen()
    assert mark.target() is None
    assert closed == []
    assert wait_until(lambda: closed == [True])


def test_subclass_paints_over_the_card(zzr, window):
    class Marked(zzr.velora.CoachMark):
        themed = 0

        def paintEvent(self, event):
            super().paintEvent(event)
            painter = QPainter(self)
            painter.fillRect(100, 100, 4, 4, QColor("#FF0000"))
            painter.end()

        def onThemeUpdated(self):
            Marked.themed += 1

    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    mark = Marked(window)
    layout = QVBoxLayout(mark.contentHost())
    layout.addWidget(QLabel("Hello"))
    mark._setTarget(make_target(window))
    mark.open()
    image = mark.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    assert QColor(image.pixel(101, 101)) == QColor("#FF0000")
    assert QColor(image.pixel(250, 150)) == QColor("#FFFFFF")
    assert QColor.fromRgba(image.pixel(181, 12)).alpha() == 255  # the beak above the card
    assert QColor.fromRgba(image.pixel(0, 0)).alpha() == 0

    # The mark keeps its theme hook private: a Python method of that name is never called.
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert Marked.themed == 0
