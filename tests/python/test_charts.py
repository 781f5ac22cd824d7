import copy
import ctypes
import gc
import math
import weakref

import pytest
from PySide6.QtCore import QAbstractTableModel, QPointF, Qt

UNSORTED = "X must be finite and sorted; Y must be finite or NaN."


def points(*ys, start=0.0):
    return [QPointF(start + i, y) for i, y in enumerate(ys)]


@pytest.mark.parametrize(
    "pts,labels,message",
    [
        (points(1, 2, 3), [], ""),
        ([QPointF(1, 0), QPointF(0, 0)], [], UNSORTED),
        ([QPointF(0, math.inf)], [], UNSORTED),
        (points(1, 2, 3), ["a", "b"], "Labels must be empty or match the point count."),
    ],
)
def test_from_points_reports_the_first_broken_rule(zz, pts, labels, message):
    data = zz.velora.ChartData.fromPoints(pts, labels)
    assert data.errorString() == message
    assert data.isValid() == (message == "")
    assert data.size() == (len(pts) if not message else 0)


def test_chart_data_is_a_value_with_read_functions(zz):
    data = zz.velora.ChartData.fromPoints(points(-4, 2, 6), ["a", "b", "c"])
    twin = copy.copy(data)
    other = zz.velora.ChartData(data)
    for value in (data, twin, other):
        assert value.size() == 3
        assert value.labelAt(2) == "c"
        assert value.mean(0, 3) == pytest.approx(4 / 3)
        assert value.positiveFraction(1, 2) == pytest.approx(0.25)
        assert (value.minimumY(), value.maximumY()) == (-4, 6)
        assert value.lowerBound(1.5) == 2
    assert list(data.sampledRows(0, 3, 16)) == [0, 1, 2]
    empty = zz.velora.ChartData()
    assert empty.isValid() and empty.size() == 0
    assert math.isnan(empty.mean(0, 0))
    assert math.isnan(empty.pointAt(0).x())


def test_model_refuses_unsorted_points_and_keeps_its_series(zz, qapp):
    model = zz.velora.ChartModel()
    assert isinstance(model, QAbstractTableModel)
    assert model.setPoints(points(1, 2))
    assert not model.setPoints([QPointF(2, 0), QPointF(1, 0)])
    assert model.rowCount() == 2


def test_append_inserts_exactly_the_new_rows(zz, qapp):
    model = zz.velora.ChartModel()
    assert model.setPoints(points(1, 2, 3))
    snapshot = model.dataSnapshot()
    events = []
    model.modelAboutToBeReset.connect(lambda: events.append("reset"))
    model.rowsInserted.connect(lambda parent, first, last: events.append((first, last)))
    assert model.appendPoints(points(4, 5, start=3.0))
    assert events == [(3, 4)]
    assert model.rowCount() == 5
    assert snapshot.size() == 3
    assert not model.appendPoints(points(9, start=0.0))
    assert events == [(3, 4)]


def test_overridden_point_is_what_data_returns(zz, qapp):
    class Shifted(zz.velora.ChartModel):
        def pointAt(self, row):
            return QPointF(row * 10.0, -1.0)

        def sampledRows(self, first, last, budget):
            return [last - 1]

    model = Shifted()
    assert model.setPoints(points(7, 8))
    assert model.data(model.index(1, 0), Qt.DisplayRole) == 10.0
    assert model.data(model.index(1, 1), Qt.DisplayRole) == -1.0
    assert list(model.sampledRows(0, 2, 100)) == [1]


def _address(view):
    return ctypes.addressof(ctypes.c_char.from_buffer(view))


def test_point_list_is_taken_without_a_copy(zz, qapp):
    rows = 1_000_000
    seq = zz.QPointFList()
    seq.reserve(rows)
    for i in range(rows):
        seq.append(QPointF(i, (i % 100) - 50.0))
    # Writable access to an unshared list keeps its storage where it is.
    before = _address(seq.data())
    assert _address(seq.data()) == before
    data = zz.velora.ChartData.fromPoints(seq)
    assert data.size() == rows
    assert data.maximumY() == 49.0
    # The snapshot shares the list's storage, so writing to the list now has to detach it first.
    assert _address(seq.data()) != before
    model = zz.velora.ChartModel()
    assert model.setPoints(seq)
    assert model.rowCount() == rows


FIXED_TYPES = [
    ("LineChart", "Line"),
    ("AreaChart", "Area"),
    ("BarChart", "Bar"),
    ("HorizontalBarChart", "HorizontalBar"),
    ("PieChart", "Pie"),
    ("DonutChart", "Donut"),
    ("ScatterChart", "Scatter"),
    ("Sparkline", "Sparkline"),
]


@pytest.mark.parametrize("name,type_name", FIXED_TYPES)
def test_fixed_types_are_chart_views_of_their_type(zz, qapp, name, type_name):
    from PySide6.QtWidgets import QWidget

    cls = getattr(zz.velora, name)
    ChartView = zz.velora.ChartView
    assert issubclass(cls, ChartView) and issubclass(ChartView, QWidget)
    view = cls()
    assert view.chartType() == ChartView.ChartType[type_name]
    # The theme hook stays private to the native class.
    assert "onThemeUpdated" not in dir(cls)


def test_keywords_set_properties_and_the_signature_lists_them(zz, qapp):
    from shibokensupport.signature import get_signature

    chart = zz.velora.LineChart(title="Revenue", legendVisible=False)
    assert chart.title() == "Revenue"
    assert not chart.isLegendVisible()
    ChartView = zz.velora.ChartView
    view = ChartView(ChartView.ChartType.Donut, centerText="1.2k", maximumFrameRate=90)
    assert view.chartType() == ChartView.ChartType.Donut
    assert view.centerText() == "1.2k"
    assert view.maximumFrameRate() == 60
    text = str(get_signature(ChartView))
    assert "chartType: Optional[_zuzezuza.velora.ChartView.ChartType] = None" in text
    assert "legendVisible: Optional[bool] = None" in text


def test_chart_type_changes_only_where_allowed(zz, qapp):
    ChartView = zz.velora.ChartView
    pie = zz.velora.PieChart()
    changes = []
    pie.chartTypeChanged.connect(changes.append)
    pie.setChartType(ChartView.ChartType.Line)
    assert pie.chartType() == ChartView.ChartType.Pie
    view = ChartView()
    view.chartTypeChanged.connect(changes.append)
    view.setChartType(ChartView.ChartType(9))
    assert view.chartType() == ChartView.ChartType.Line
    assert changes == []
    view.setChartType(ChartView.ChartType.Bar)
    assert changes == [ChartView.ChartType.Bar]
    # An unknown type given to the typed constructor keeps a locked line chart.
    locked = ChartView(ChartView.ChartType(9))
    locked.setChartType(ChartView.ChartType.Pie)
    assert locked.chartType() == ChartView.ChartType.Line


def test_layouts_use_a_python_size_hint(zz, qapp):
    from PySide6.QtCore import QSize
    from PySide6.QtWidgets import QSizePolicy, QVBoxLayout, QWidget

    class Tall(zz.velora.Sparkline):
        def sizeHint(self):
            return QSize(220, 180)

    host = QWidget()
    layout = QVBoxLayout(host)
    chart = Tall()
    chart.setSizePolicy(QSizePolicy.Policy.Expanding, QSizePolicy.Policy.Fixed)
    layout.addWidget(chart)
    host.show()
    qapp.processEvents()
    assert chart.height() == 180
    assert layout.sizeHint().height() >= 180


def test_deleting_a_model_drops_its_series(zz, qapp):
    import shiboken6

    view = zz.velora.BarChart()
    model = zz.velora.ChartModel()
    assert model.setPoints(points(1, 2, 3))
    keep = zz.velora.ChartModel()
    assert view.addSeries(model) and view.addSeries(keep)
    assert not view.addSeries(None)
    changes = []
    view.modelChanged.connect(lambda: changes.append(view.seriesCount()))
    shiboken6.delete(model)
    assert changes == [1]
    assert view.model() is keep
    assert not view.removeSeries(zz.velora.ChartModel())


def _attach_in_a_function(zz, view):
    model = zz.velora.ChartModel()
    assert model.setPoints(points(1, 2, 3))
    assert view.addSeries(model)
    return weakref.ref(model)


DETACH = {
    "removeSeries": lambda zz, view, model: view.removeSeries(model),
    "clearSeries": lambda zz, view, model: view.clearSeries(),
    "setModel(None)": lambda zz, view, model: view.setModel(None),
    "setModel(other)": lambda zz, view, model: view.setModel(zz.velora.ChartModel()),
}


@pytest.mark.parametrize("detach", DETACH)
def test_model_stays_while_attached(zz, qapp, detach):
    # The view does not own its models; its Python object keeps the ones it shows, so a model made in a
    # function still draws after the function returns, and goes once it is detached.
    view = zz.velora.LineChart()
    ref = _attach_in_a_function(zz, view)
    gc.collect()
    assert ref() is not None and view.model() is ref() and view.seriesCount() == 1
    DETACH[detach](zz, view, ref())
    gc.collect()
    assert ref() is None


def _shown_chart(zz, window, cls, *series):
    chart = cls(window)
    chart.setGeometry(0, 0, 488, 320)
    for name, ys, labels in series:
        # The chart keeps the model as its child; views never own their models.
        model = zz.velora.ChartModel(chart)
        model.setName(name)
        model.setPoints(points(*ys), labels)
        assert chart.addSeries(model)
    chart.show()
    # A grab paints the chart, which projects its series.
    chart.grab()
    return chart


def test_right_key_reaches_a_python_slot_as_the_first_point(zz, window):
    from PySide6.QtCore import QEvent
    from PySide6.QtGui import QKeyEvent
    from PySide6.QtWidgets import QApplication

    chart = _shown_chart(zz, window, zz.velora.LineChart, ("Revenue", (1, 2, 3), []))
    chart.setFocus()
    received = []
    chart.currentPointChanged.connect(lambda series, row: received.append((series, row)))
    QApplication.sendEvent(chart, QKeyEvent(QEvent.Type.KeyPress, Qt.Key.Key_Right, Qt.KeyboardModifier.NoModifier))
    assert received == [(0, 0)]
    assert (chart.currentSeries(), chart.currentRow()) == (0, 0)


def test_current_point_text_names_series_label_value_and_suffix(zz, window):
    chart = _shown_chart(zz, window, zz.velora.ChartView, ("Revenue", (9, 11, 12.5), ["Jan", "Feb", "Mar"]))
    chart.setValueSuffix(" k")
    assert chart.currentPointText() == ""
    chart.setCurrentPoint(0, 2)
    assert chart.currentPointText() == "Revenue · Mar: 12.5 k"
    # An index pair that names no row clears the point.
    chart.setCurrentPoint(3, 0)
    assert (chart.currentSeries(), chart.currentRow(), chart.currentPointText()) == (-1, -1, "")


def test_click_on_a_bar_of_ten_rows_activates_its_range(zz, window):
    from PySide6.QtCore import QEvent
    from PySide6.QtGui import QMouseEvent
    from PySide6.QtWidgets import QApplication

    # 500 rows on a 400-pixel plot: each bar stands for ten rows.
    chart = _shown_chart(zz, window, zz.velora.BarChart, ("Sales", [5.0] * 500, []))
    plot = chart.plotRect()
    assert plot.width() == 400
    # The bar of rows 10 to 19 stands at their mean X, 14.5, of the range -0.5 to 499.5.
    x = round(plot.left() + plot.width() * 15 / 500)
    ranges = []
    chart.rangeActivated.connect(lambda series, first, last: ranges.append((series, first, last)))
    pos = QPointF(x, round(plot.bottom()) - 10)
    left = Qt.MouseButton.LeftButton
    press = QMouseEvent(QEvent.Type.MouseButtonPress, pos, QPointF(chart.mapToGlobal(pos.toPoint())), left, left,
                        Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(chart, press)
    assert ranges == [(0, 10, 20)]
    assert (chart.currentSeries(), chart.currentRow()) == (0, 10)


def _ink(image, left, top, width, height, background):
    """The pixels of the rectangle that differ from the background colour: what is drawn there."""
    count = 0
    for y in range(max(0, int(top)), min(image.height(), int(top + height))):
        for x in range(max(0, int(left)), min(image.width(), int(left + width))):
            colour = image.pixelColor(x, y)
            if max(abs(colour.red() - background.red()), abs(colour.green() - background.green()),
                   abs(colour.blue() - background.blue())) > 24:
                count += 1
    return count


@pytest.mark.parametrize("zero", [0, 1, 2])
def test_zero_bar_label_stands_under_its_bar(zz, window, zero):
    heights = [4, 6, 8]
    heights[zero] = 0
    labels = ["North", "South", "East"]
    labels[zero] = "Other"
    chart = _shown_chart(zz, window, zz.velora.BarChart, ("Sales", heights, labels))
    image = chart.grab().toImage()
    plot = chart.plotRect()
    card = image.pixelColor(int(plot.left()) + 4, int(plot.bottom()) + 40)
    for j in range(3):
        slot = plot.left() + (j + 0.5) / 3 * plot.width()
        assert _ink(image, slot - 30, plot.bottom() + 10, 60, 20, card) > 0, j
    # Nothing lands left of the plot below the value labels.
    assert _ink(image, 3, plot.bottom() + 12, plot.left() - 11, 16, card) == 0


@pytest.mark.parametrize("cls", ["LineChart", "AreaChart", "ScatterChart"])
def test_subnormal_points_lay_out_and_paint(zz, window, cls):
    tiny = 5e-324
    chart = _shown_chart(zz, window, getattr(zz.velora, cls), ("Tiny", (0.0, 17 * tiny, 5 * tiny), []))
    assert chart.renderedPointCount() == 3
    assert chart.minimumY() <= 0.0 and chart.maximumY() >= 17 * tiny and chart.minimumY() < chart.maximumY()
    # X values of a few subnormal units as well.
    model = zz.velora.ChartModel(chart)
    model.setPoints([QPointF(0, 1), QPointF(10 * tiny, 2), QPointF(29 * tiny, 3)], [])
    chart.setModel(model)
    chart.grab()
    assert chart.renderedPointCount() == 3 and chart.minimumX() == 0.0 and chart.maximumX() == 29 * tiny


def _centre_text_columns(chart, text):
    """The leftmost and rightmost pixel columns that the centre text paints."""
    chart.setCenterText("")
    blank = chart.grab().toImage()
    chart.setCenterText(text)
    shown = chart.grab().toImage()
    columns = [x for x in range(shown.width()) for y in range(shown.height())
               if shown.pixelColor(x, y) != blank.pixelColor(x, y)]
    return (min(columns), max(columns)) if columns else None


def test_donut_at_its_minimum_size_shows_a_short_centre_text(zz, window):
    chart = _shown_chart(zz, window, zz.velora.DonutChart, ("Used", (520, 310, 240, 130, 90), []))
    chart.setTitle("Storage")
    chart.resize(676, 420)
    roomy = _centre_text_columns(chart, "43 %")
    chart.resize(chart.minimumSizeHint())
    tight = _centre_text_columns(chart, "43 %")
    assert tight is not None, "no centre text"
    plot = chart.plotRect()
    assert plot.left() < tight[0] and tight[1] < plot.right()
    # As wide as where it surely fits: not elided.
    assert abs((tight[1] - tight[0]) - (roomy[1] - roomy[0])) <= 1


def test_donut_read_out_leaves_the_centre_text_readable(zz, window):
    from PySide6.QtWidgets import QApplication

    chart = _shown_chart(zz, window, zz.velora.DonutChart,
                         ("Used", (520, 310, 240, 130), ["Photos", "Video", "Documents", "Other"]))
    chart.setTitle("Storage")
    chart.resize(520, 300)

    def picture():
        chart.grab()
        QApplication.processEvents()
        return window.grab().toImage()

    def apart(a, b):
        return max(abs(a.red() - b.red()), abs(a.green() - b.green()), abs(a.blue() - b.blue())) > 24

    bare = picture()
    chart.setCenterText("1.2 TB")
    chart.setCenterCaption("of 2 TB used")
    labelled = picture()
    plot = chart.plotRect().toAlignedRect().translated(chart.pos())
    ink = [(x, y) for y in range(plot.top(), plot.bottom()) for x in range(plot.left(), plot.right())
           if apart(labelled.pixelColor(x, y), bare.pixelColor(x, y))]
    assert len(ink) > 50
    for row in range(4):
        chart.setCurrentPoint(0, row)
        shown = picture()
        card = window.findChild(zz.velora.Popup, "VeloraChartReadout")
        assert card is not None and card.isVisible()
        hidden = sum(1 for x, y in ink if apart(shown.pixelColor(x, y), labelled.pixelColor(x, y)))
        assert hidden == 0, (row, hidden, len(ink))
