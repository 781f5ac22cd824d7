"""GridView from Python: keyword construction, clicks, drag reordering, subclassing."""
import gc

import pytest
from PySide6.QtCore import QEvent, QPointF, QSize, Qt
from PySide6.QtGui import QMouseEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QListView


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


def _order(model):
    return [model.index(r, 0).data() for r in range(model.rowCount())]


@pytest.fixture
def grid(zzr, window):
    view = zzr.velora.GridView(window, cellSize=QSize(80, 60), headerText="Photos", canReorderItems=True)
    view.setModel(_model(6))
    gc.collect()
    view.resize(4 * 84 + 10, 300)
    view.show()
    QApplication.processEvents()
    return view


def test_exposure_and_keywords(zz, grid):
    v = zz.velora
    assert v.GridView.__mro__[1] is QListView
    for withheld in ("verticalVeloraScrollBar",):
        assert not hasattr(v.GridView, withheld)
    # The names reach QAbstractItemView's own methods.
    assert grid.selectionMode() == QListView.SelectionMode.SingleSelection
    assert grid.cellSize() == QSize(80, 60)
    assert grid.gridSize() == QSize(84, 64)
    assert grid.headerText() == "Photos"
    assert grid.canReorderItems()
    assert grid.model().rowCount() == 6
    assert grid.setProperty("selectionMode", 2)
    assert grid.selectionMode() == QListView.SelectionMode.MultiSelection


def test_click_emits_row(grid):
    clicked = []
    grid.itemClicked.connect(clicked.append)
    pos = QPointF(grid.visualRect(grid.model().index(3, 0)).center())
    _send(grid, QEvent.Type.MouseButtonPress, pos, Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton)
    _send(grid, QEvent.Type.MouseButtonRelease, pos, Qt.MouseButton.LeftButton, Qt.MouseButton.NoButton)
    assert clicked == [3]
    assert grid.selectedIndex() == 3
    assert list(grid.selectedRows()) == [3]


def test_drag_reorders_standard_model(grid):
    model = grid.model()
    moves = []
    grid.itemReordered.connect(lambda a, b: moves.append((a, b)))
    start = QPointF(grid.visualRect(model.index(4, 0)).center())
    first = grid.visualRect(model.index(0, 0))
    target = QPointF(first.left(), (first.top() + first.bottom()) // 2)
    left, held = Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton
    _send(grid, QEvent.Type.MouseButtonPress, start, left, held)
    _send(grid, QEvent.Type.MouseMove, start + QPointF(QApplication.startDragDistance() + 1, 0),
          Qt.MouseButton.NoButton, held)
    _send(grid, QEvent.Type.MouseMove, target, Qt.MouseButton.NoButton, held)
    _send(grid, QEvent.Type.MouseButtonRelease, target, left, Qt.MouseButton.NoButton)
    assert _order(model) == ["4", "0", "1", "2", "3", "5"]
    assert moves == [(4, 0)]


def test_subclass_overrides_theme_hook(zzr, window):
    class Recording(zzr.velora.GridView):
        def __init__(self, parent):
            super().__init__(parent)
            self.themes = 0

        def onThemeUpdated(self):
            self.themes += 1
            super().onThemeUpdated()

    view = Recording(window)
    changes = []
    view.maxColumnsChanged.connect(lambda: changes.append(view.maxColumns()))
    view.setMaxColumns(3)
    assert changes == [3]
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert view.themes >= 1
