import copy
import ctypes
import math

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
