"""Pointer positions and wheel deltas at the ends of what an event can carry: a reorder drag far outside a
view drops as at the view's edge, and a wheel of int's extreme deltas scrolls or flips as a large one does,
without overflowing (under the sanitizer build an overflow aborts the run)."""
import math

import pytest
from PySide6.QtCore import QCoreApplication, QDate, QDeadlineTimer, QEvent, QPoint, QPointF, QRect, Qt
from PySide6.QtGui import QKeyEvent, QMouseEvent, QStandardItem, QStandardItemModel, QWheelEvent
from PySide6.QtWidgets import QApplication, QLabel, QScrollBar, QWidget

INT_MIN = -2147483648
INT_MAX = 2147483647
NAN = math.nan
INF = math.inf
LEFT = Qt.MouseButton.LeftButton
NONE = Qt.MouseButton.NoButton

# Far pointer positions: int's ends, and values that are no int at all (NaN counts as the top-left).
FAR_POSITIONS = [(INT_MIN, INT_MIN), (INT_MAX, INT_MAX), (INT_MAX, INT_MIN), (NAN, NAN), (INF, -INF),
                 (-1e300, 1e300)]


@pytest.fixture
def motionless(zzr):
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    return zzr


def _send_mouse(target, kind, pos, button, buttons):
    event = QMouseEvent(kind, QPointF(*pos), QPointF(0, 0), button, buttons, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(target, event)


def _edge_of(rect: QRect, pos):
    """Where a drag at pos counts: inside rect, NaN at its top-left."""
    def inside(value, low, high):
        return low if math.isnan(value) else min(max(value, low), high)
    return inside(pos[0], rect.left(), rect.right()), inside(pos[1], rect.top(), rect.bottom())


class ItemViewDrag:
    """A reorder view of eight items, shown, with its viewport as the target of the drag."""

    def __init__(self, zz, name):
        self.view = getattr(zz.velora, name)()
        self.model = QStandardItemModel()
        for row in range(8):
            self.model.appendRow(QStandardItem(f"Item {row}"))
        self.view.setModel(self.model)
        self.view.setCanReorderItems(True)
        self.view.resize(300, 400)
        self.view.show()
        QApplication.processEvents()
        self.target = self.view.viewport()

    def start(self):
        centre = self.view.visualRect(self.model.index(1, 0)).center()
        return centre.x(), centre.y()

    def area(self):
        return self.target.rect()

    def order(self):
        return [self.model.index(row, 0).data() for row in range(self.model.rowCount())]

    def close(self):
        self.view.close()
        self.view.deleteLater()


class TabStripDrag:
    """A tab view of four movable tabs; the drag goes to its strip, which moves a tab on the request."""

    def __init__(self, zz):
        self.view = zz.velora.TabView(tabReorderEnabled=True)
        for tab in range(4):
            self.view.addTab(zz.velora.TabViewItem(f"Tab {tab}"))
        self.view.resize(600, 300)
        self.view.show()
        QApplication.processEvents()
        self.target = self.view.findChild(QWidget, "TabViewTabStrip")
        self.moves = []
        self.view.tabMoved.connect(lambda source, to: self.moves.append((source, to)))

    def start(self):
        return 60, self.target.height() // 2

    def area(self):
        return self.target.rect()

    def order(self):
        return self.moves

    def close(self):
        self.view.close()
        self.view.deleteLater()


def _drag(fixture, to):
    start = fixture.start()
    _send_mouse(fixture.target, QEvent.Type.MouseButtonPress, start, LEFT, LEFT)
    _send_mouse(fixture.target, QEvent.Type.MouseMove, (start[0] + 12, start[1] + 12), NONE, LEFT)
    _send_mouse(fixture.target, QEvent.Type.MouseMove, to, NONE, LEFT)
    # The drop feedback and the floating image are painted from the pointer.
    fixture.view.grab()
    _send_mouse(fixture.target, QEvent.Type.MouseButtonRelease, to, LEFT, NONE)
    fixture.view.grab()
    return fixture.order()


VIEWS = ["ListView", "FileListView", "Timeline", "GridView", "FlowView", "TreeView", "TabView"]


def _fixture(zz, name):
    return TabStripDrag(zz) if name == "TabView" else ItemViewDrag(zz, name)


@pytest.mark.parametrize("far", FAR_POSITIONS, ids=lambda far: f"{far[0]:g},{far[1]:g}")
@pytest.mark.parametrize("name", VIEWS)
def test_reorder_drag_far_outside_drops_as_at_the_edge(motionless, name, far):
    beyond = _fixture(motionless, name)
    edge = _fixture(motionless, name)
    try:
        dropped = _drag(beyond, far)
        assert dropped == _drag(edge, _edge_of(edge.area(), far))
    finally:
        beyond.close()
        edge.close()
        QApplication.processEvents()


def _wheel(target, angle=QPoint(), pixels=QPoint(), phase=Qt.ScrollPhase.NoScrollPhase):
    pos = QPointF(target.width() / 2, target.height() / 2)
    event = QWheelEvent(pos, QPointF(target.mapToGlobal(pos.toPoint())), pixels, angle, NONE,
                        Qt.KeyboardModifier.NoModifier, phase, False)
    QApplication.sendEvent(target, event)


# (angle delta, pixel delta): each notch is a step far down (or right) by at least one page.
DOWNWARD_WHEELS = [(QPoint(0, INT_MIN), QPoint()), (QPoint(INT_MIN, INT_MIN), QPoint()),
                   (QPoint(), QPoint(0, INT_MIN)), (QPoint(), QPoint(INT_MIN, INT_MIN))]


def _ids(wheel):
    angle, pixels = wheel
    return f"angle {angle.x()},{angle.y()} pixels {pixels.x()},{pixels.y()}"


def _scroll_view(zz, content_size, **keywords):
    """A shown 300 x 300 scroll view over content of content_size."""
    view = zz.velora.ScrollView(**keywords)
    content = QLabel("content")
    content.resize(*content_size)
    view.setContentWidget(content)
    view.resize(300, 300)
    view.show()
    QApplication.processEvents()
    return view


@pytest.mark.parametrize("wheel", DOWNWARD_WHEELS + [(QPoint(INT_MAX, INT_MAX), QPoint())], ids=_ids)
def test_scroll_view_wheel_of_extreme_deltas_keeps_scrolling(motionless, wheel):
    view = _scroll_view(motionless, (300, 3000))
    bar = view.verticalScrollBar()
    bar.setValue(bar.maximum() // 2)
    # How far the bar's own wheel rules take such a delta is Qt's; the view keeps within the range and
    # goes on answering ordinary notches.
    for _ in range(2):
        _wheel(view.viewport(), *wheel)
    QApplication.processEvents()
    assert bar.minimum() <= bar.value() <= bar.maximum()
    before = bar.value()
    _wheel(view.viewport(), QPoint(0, -120))
    QApplication.processEvents()
    assert bar.value() > before or bar.value() == bar.maximum()
    view.deleteLater()


@pytest.mark.parametrize("far", [(INF, INF), (INF, 10.0), (10.0, INF)],
                         ids=lambda far: f"{far[0]:g},{far[1]:g}")
def test_scroll_view_zoom_wheel_far_away_zooms_about_the_centre(motionless, far):
    def zoomed_at(pos):
        view = _scroll_view(motionless, (1000, 1000), zoomMode=motionless.velora.ScrollView.ZoomMode.Enabled)
        view.horizontalScrollBar().setValue(100)
        view.verticalScrollBar().setValue(100)
        event = QWheelEvent(QPointF(*pos), QPointF(0, 0), QPoint(), QPoint(0, 120), NONE,
                            Qt.KeyboardModifier.ControlModifier, Qt.ScrollPhase.NoScrollPhase, False)
        QApplication.sendEvent(view.viewport(), event)
        offsets = (view.zoomFactor(), view.horizontalScrollBar().value(), view.verticalScrollBar().value())
        view.deleteLater()
        return offsets

    # An infinite position anchors the zoom at the viewport's centre, as one outside the viewport does.
    centred = zoomed_at((-1.0, -1.0))
    assert centred[0] > 1.0
    assert zoomed_at(far) == centred


@pytest.mark.parametrize("orientation", [Qt.Orientation.Horizontal, Qt.Orientation.Vertical])
@pytest.mark.parametrize("phase", [Qt.ScrollPhase.NoScrollPhase, Qt.ScrollPhase.ScrollUpdate])
@pytest.mark.parametrize("far, pixels, expected", [(INT_MIN, QPoint(), 2), (INT_MAX, QPoint(), 0),
                                                   (0, QPoint(INT_MIN, INT_MIN), 2),
                                                   (0, QPoint(INT_MAX, INT_MAX), 0)])
def test_flip_view_wheel_of_extreme_deltas_flips_one_page(motionless, orientation, phase, far, pixels, expected):
    view = motionless.velora.FlipView()
    view.setOrientation(orientation)
    for page in range(3):
        view._addPageWithOwnership(QLabel(f"Page {page}"), motionless.velora.WidgetOwnership.Owned)
    view.setCurrentIndex(1)
    view.resize(300, 200)
    view.show()
    QApplication.processEvents()
    if phase == Qt.ScrollPhase.ScrollUpdate:
        _wheel(view, phase=Qt.ScrollPhase.ScrollBegin)
    elif not pixels.isNull():
        pytest.skip("a wheel without a phase flips by its angle")
    # Two notches of one burst, or two updates of one gesture, on both axes: sums beyond int's ends.
    for _ in range(2):
        _wheel(view, QPoint(far, far), pixels, phase)
    QApplication.processEvents()
    assert view.currentIndex() == expected
    view.deleteLater()


@pytest.mark.parametrize("angle, pixels, end", [(QPoint(0, INT_MIN), QPoint(), "maximum"),
                                                (QPoint(INT_MIN, INT_MIN), QPoint(), "maximum"),
                                                (QPoint(), QPoint(INT_MIN, INT_MIN), "maximum"),
                                                (QPoint(INT_MAX, INT_MAX), QPoint(), "minimum")])
def test_tab_strip_wheel_of_extreme_deltas_scrolls_to_an_end(motionless, angle, pixels, end):
    view = motionless.velora.TabView(tabWidthMode=motionless.velora.TabView.TabWidthMode.SizeToContent)
    for tab in range(30):
        view.addTab(motionless.velora.TabViewItem(f"Document {tab}"))
    view.resize(400, 200)
    view.show()
    QApplication.processEvents()
    strip = view.findChild(QWidget, "TabViewTabStrip")
    bar = strip.findChild(QScrollBar)
    assert bar.maximum() > bar.minimum()
    bar.setValue((bar.minimum() + bar.maximum()) // 2)
    for _ in range(2):
        _wheel(strip, angle, pixels)
    assert bar.value() == getattr(bar, end)()
    view.deleteLater()


@pytest.mark.parametrize("name", ["ListView", "GridView", "FlowView", "TreeView"])
@pytest.mark.parametrize("wheel", DOWNWARD_WHEELS, ids=_ids)
def test_item_view_wheel_of_int_min_scrolls_to_the_end(motionless, name, wheel):
    view = getattr(motionless.velora, name)()
    model = QStandardItemModel()
    for row in range(200):
        model.appendRow(QStandardItem(f"Item {row}"))
    view.setModel(model)
    view.resize(300, 300)
    view.show()
    QApplication.processEvents()
    bar = view.verticalScrollBar()
    for _ in range(2):
        _wheel(view.viewport(), *wheel)
    QApplication.processEvents()
    assert bar.value() == bar.maximum() > 0
    view.deleteLater()


def test_picker_wheel_of_int_min_turns_one_step(motionless):
    window = QWidget()
    window.resize(600, 500)
    picker = motionless.velora.DatePicker(window, selectedDate=QDate(2024, 5, 10))
    picker.setGeometry(20, 200, 300, 32)
    window.show()
    window.activateWindow()
    picker.openPicker()
    deadline = QDeadlineTimer(2000)
    while (QApplication.focusWidget() is None or QApplication.focusWidget().objectName() != "DatePickerMonthColumn") \
            and not deadline.hasExpired():
        QCoreApplication.processEvents()
    column = QApplication.focusWidget()
    assert column.objectName() == "DatePickerMonthColumn"
    _wheel(column, QPoint(0, INT_MIN))
    QApplication.sendEvent(column, QKeyEvent(QEvent.Type.KeyPress, Qt.Key.Key_Return, Qt.KeyboardModifier.NoModifier))
    assert picker.selectedDate() == QDate(2024, 6, 10)
    window.close()
    window.deleteLater()
    QCoreApplication.processEvents()


@pytest.mark.parametrize("far", FAR_POSITIONS, ids=lambda far: f"{far[0]:g},{far[1]:g}")
@pytest.mark.parametrize("name", ["Pivot", "SelectorBar", "Breadcrumb"])
def test_item_row_press_far_outside_acts_on_nothing(motionless, name, far):
    row = getattr(motionless.velora, name)()
    acted = []
    if name == "Breadcrumb":
        for text in ("Home", "Music", "Albums"):
            row.appendItem(text)
        row.itemClicked.connect(acted.append)
    else:
        for text in ("One", "Two", "Three"):
            row.addItem(text)
        row.selectedIndexChanged.connect(acted.append)
    row.resize(360, 48)
    row.show()
    QApplication.processEvents()
    try:
        _send_mouse(row, QEvent.Type.MouseMove, far, NONE, NONE)
        _send_mouse(row, QEvent.Type.MouseButtonPress, far, LEFT, LEFT)
        _send_mouse(row, QEvent.Type.MouseButtonRelease, far, LEFT, NONE)
        row.grab()
        assert acted == []
    finally:
        row.close()
        QApplication.processEvents()
