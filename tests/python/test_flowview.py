"""FlowView from Python: keyword construction, a Python delegate sizing the bands, subclassing."""
import gc

import pytest
from PySide6.QtCore import QEvent, QMargins, QPointF, QSize, Qt
from PySide6.QtGui import QMouseEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QAbstractItemView, QApplication, QStyledItemDelegate


def _send(view, kind, pos, button, buttons):
    viewport = view.viewport()
    glob = QPointF(viewport.mapToGlobal(pos.toPoint()))
    event = QMouseEvent(kind, pos, glob, button, buttons, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(viewport, event)


def _model(count):
    model = QStandardItemModel()
    for i in range(count):
        model.appendRow(QStandardItem(str(i)))
    return model


class _WideEvenRows(QStyledItemDelegate):
    """Even rows fill most of a band, so every band holds one even and at most one odd row."""

    def sizeHint(self, option, index):
        return QSize(200, 40) if index.row() % 2 == 0 else QSize(60, 30)


@pytest.fixture
def flow(zzr, window):
    view = zzr.velora.FlowView(window, headerText="Tags", horizontalSpacing=4)
    view.setModel(_model(6))
    view.setItemDelegate(_WideEvenRows())
    gc.collect()
    view.resize(300, 300)
    view.show()
    QApplication.processEvents()
    return view


def test_exposure_and_withheld_members(zz, flow):
    v = zz.velora
    assert v.FlowView.__mro__[1] is QAbstractItemView
    assert not hasattr(v.FlowView, "verticalVeloraScrollBar")
    # The names reach QAbstractItemView's own methods.
    assert flow.selectionMode() == QAbstractItemView.SelectionMode.SingleSelection
    assert flow.setProperty("selectionMode", 3)
    assert flow.selectionMode() == QAbstractItemView.SelectionMode.ExtendedSelection


@pytest.mark.parametrize(
    "keyword, value, stored",
    [
        ("defaultItemSize", QSize(0, -5), QSize(120, 64)),
        ("minimumItemSize", QSize(0, 0), QSize(1, 1)),
        ("verticalSpacing", -3, 0),
    ],
)
def test_keywords_normalise(zzr, window, keyword, value, stored):
    view = zzr.velora.FlowView(window, **{keyword: value})
    assert getattr(view, keyword)() == stored


def test_python_delegate_drives_the_bands(flow):
    # The model and delegate were temporaries: the view keeps them alive.
    model = flow.model()
    tops = [flow.visualRect(model.index(row, 0)).top() for row in range(6)]
    assert tops[0] == tops[1] < tops[2] == tops[3] < tops[4] == tops[5]
    assert flow.visualRect(model.index(1, 0)).size() == QSize(60, 30)
    assert flow.visualRect(model.index(1, 0)).left() == 8 + 200 + 4


def test_header_names_the_view_and_clicks_report_rows(flow):
    assert flow.accessibleName() == "Tags"
    flow.setHeaderText("Labels")
    assert flow.accessibleName() == "Labels"
    clicked = []
    flow.itemClicked.connect(clicked.append)
    pos = QPointF(flow.visualRect(flow.model().index(3, 0)).center())
    _send(flow, QEvent.Type.MouseButtonPress, pos, Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton)
    _send(flow, QEvent.Type.MouseButtonRelease, pos, Qt.MouseButton.LeftButton, Qt.MouseButton.NoButton)
    assert clicked == [3]
    assert list(flow.selectedRows()) == [3]


def test_subclass_overrides_theme_hook(zzr, window):
    class Recording(zzr.velora.FlowView):
        def __init__(self, parent):
            super().__init__(parent)
            self.themes = 0

        def onThemeUpdated(self):
            self.themes += 1
            super().onThemeUpdated()

    view = Recording(window)
    changes = []
    view.contentMarginsChanged.connect(lambda: changes.append(view.contentMargins().left()))
    view.setContentMargins(QMargins(-2, 0, 0, 0))
    assert changes == [0]
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert view.themes >= 1


def test_synthetic_drag_moves_row_four_to_the_front(zzr, window):
    view = zzr.velora.FlowView(window, canReorderItems=True)
    model = QStandardItemModel(view)
    for row in range(6):
        item = QStandardItem(str(row))
        item.setSizeHint(QSize(80, 40))
        model.appendRow(item)
    view.setModel(model)
    view.resize(300, 240)
    view.show()
    QApplication.processEvents()
    moves = []
    view.itemReordered.connect(lambda source, target: moves.append((source, target)))
    start = QPointF(view.visualRect(model.index(4, 0)).center())
    first = view.visualRect(model.index(0, 0))
    slot = QPointF(first.left(), first.center().y())
    left, held, none = Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton, Qt.MouseButton.NoButton
    _send(view, QEvent.Type.MouseButtonPress, start, left, held)
    _send(view, QEvent.Type.MouseMove, start + QPointF(QApplication.startDragDistance() + 1, 0), none, held)
    _send(view, QEvent.Type.MouseMove, slot, none, held)
    _send(view, QEvent.Type.MouseButtonRelease, slot, left, none)
    assert moves == [(4, 0)]
    assert [model.index(row, 0).data() for row in range(6)] == ["4", "0", "1", "2", "3", "5"]
