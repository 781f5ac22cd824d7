"""DataGrid from Python: keyword construction, kept models, the automatic description, subclassing."""
import gc

import pytest
from PySide6.QtCore import QEvent, QItemSelectionModel, QPoint, QPointF, Qt
from PySide6.QtGui import QMouseEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QAbstractItemView, QApplication, QTableView


def _table(rows, columns):
    model = QStandardItemModel(rows, columns)
    for r in range(rows):
        for c in range(columns):
            model.setItem(r, c, QStandardItem(f"{r},{c}"))
    return model


def test_exposure_and_keywords(zzr, window):
    v = zzr.velora
    assert v.DataGrid.__mro__[1] is QTableView
    for withheld in ("verticalVeloraScrollBar", "horizontalVeloraScrollBar", "onThemeUpdated"):
        assert not hasattr(v.DataGrid, withheld)

    grid = v.DataGrid(window, placeholderText="No records", borderVisible=False, scrollChainingEnabled=True)
    assert grid.placeholderText() == "No records"
    assert not grid.isBorderVisible()
    assert grid.isScrollChainingEnabled()
    assert grid.isBackgroundVisible()
    assert grid.isShowingPlaceholder()
    # The names reach QAbstractItemView's own methods with Qt's enumeration.
    assert grid.selectionMode() == QAbstractItemView.SelectionMode.SingleSelection
    assert grid.setProperty("selectionMode", 2)
    assert grid.selectionMode() == QAbstractItemView.SelectionMode.MultiSelection

    seen = []
    grid.placeholderTextChanged.connect(lambda: seen.append("placeholder"))
    grid.borderVisibleChanged.connect(lambda: seen.append("border"))
    grid.scrollChainingEnabledChanged.connect(lambda: seen.append("chaining"))
    grid.backgroundVisibleChanged.connect(lambda: seen.append("background"))
    grid.setPlaceholderText("Empty")
    grid.setPlaceholderText("Empty")
    grid.setBorderVisible(True)
    grid.setScrollChainingEnabled(False)
    grid.setBackgroundVisible(False)
    assert seen == ["placeholder", "border", "chaining", "background"]


def test_signal_keywords_connect(zzr, window):
    seen = []
    grid = zzr.velora.DataGrid(window, borderVisibleChanged=lambda: seen.append(True))
    grid.setBorderVisible(False)
    assert seen == [True]


def test_inline_models_survive_collection(zzr, window):
    grid = zzr.velora.DataGrid(window)
    grid.setModel(_table(3, 2))
    gc.collect()
    assert grid.model().rowCount() == 3
    grid.setSelectionModel(QItemSelectionModel(grid.model()))
    gc.collect()
    grid.selectionModel().select(grid.model().index(1, 1), QItemSelectionModel.SelectionFlag.Select)
    assert grid.selectionModel().isSelected(grid.model().index(1, 1))


@pytest.mark.parametrize("application_description", ["", "Customer records"])
def test_accessible_description_follows_placeholder(zzr, window, application_description):
    grid = zzr.velora.DataGrid(window)
    grid.setAccessibleDescription(application_description)
    grid.setPlaceholderText("No records")
    expected_empty = application_description or "No records"
    assert grid.accessibleDescription() == expected_empty
    grid.setModel(_table(2, 2))
    assert grid.accessibleDescription() == application_description
    grid.model().removeRows(0, 2)
    assert grid.accessibleDescription() == expected_empty


def test_subclass_mouse_move_keeps_hover_band(zzr, window):
    class Tracking(zzr.velora.DataGrid):
        def __init__(self, parent):
            super().__init__(parent)
            self.moves = 0

        def mouseMoveEvent(self, event):  # noqa: N802 (Qt naming)
            self.moves += 1
            super().mouseMoveEvent(event)

    grid = Tracking(window)
    grid.setModel(_table(6, 3))
    grid.resize(400, 300)
    grid.show()
    QApplication.processEvents()
    viewport = grid.viewport()
    row = grid.visualRect(grid.model().index(2, 0))
    pos = QPointF(row.center())
    event = QMouseEvent(QEvent.Type.MouseMove, pos, QPointF(viewport.mapToGlobal(pos.toPoint())),
                        Qt.MouseButton.NoButton, Qt.MouseButton.NoButton, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(viewport, event)
    assert grid.moves == 1
    image = viewport.grab().toImage()
    x = row.right() - 4
    hovered = image.pixelColor(x, row.top() + 4)
    plain = image.pixelColor(x, grid.visualRect(grid.model().index(4, 0)).top() + 4)
    assert hovered != plain


# Qt's mode set through the stock setter, and the library's mode (None 0, Multiple 2, Extended 3) it reads as.
@pytest.mark.parametrize("qt_mode, mode", [
    ("NoSelection", 0), ("MultiSelection", 2), ("ExtendedSelection", 3), ("ContiguousSelection", 3),
])
def test_stock_selection_mode_setter_is_followed(zzr, window, qt_mode, mode):
    grid = zzr.velora.DataGrid(window)
    grid.setSelectionMode(getattr(QAbstractItemView.SelectionMode, qt_mode))
    assert zzr.dataGridSelectionMode(grid) == zzr.velora.SelectionMode(mode)
    zzr.setDataGridSelectionMode(grid, zzr.velora.SelectionMode.Single)
    assert grid.selectionMode() == QAbstractItemView.SelectionMode.SingleSelection
    assert zzr.dataGridSelectionMode(grid) == zzr.velora.SelectionMode.Single


def _click(widget, at):
    for kind, buttons in ((QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton),
                          (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        QApplication.sendEvent(widget, QMouseEvent(kind, QPointF(at), widget.mapToGlobal(QPointF(at)),
                                                   Qt.MouseButton.LeftButton, buttons, Qt.KeyboardModifier.NoModifier))


def test_header_click_sorts_as_in_a_table_view(zzr, window):
    model = QStandardItemModel(3, 2)
    for row, name in enumerate(["b", "c", "a"]):
        model.setItem(row, 0, QStandardItem(str(row)))
        model.setItem(row, 1, QStandardItem(name))
    grid = zzr.velora.DataGrid(window)
    grid.setGeometry(0, 0, 400, 300)
    grid.setModel(model)
    grid.setSortingEnabled(True)
    grid.show()
    QApplication.processEvents()
    header = grid.horizontalHeader()
    at = QPoint(header.sectionViewportPosition(1) + 20, header.height() // 2)
    column = lambda: [model.item(row, 1).text() for row in range(3)]  # noqa: E731

    _click(header.viewport(), at)
    assert header.sortIndicatorSection() == 1
    first = header.sortIndicatorOrder()
    ascending = ["a", "b", "c"]
    assert column() == (ascending if first == Qt.SortOrder.AscendingOrder else ascending[::-1])
    _click(header.viewport(), at)
    assert header.sortIndicatorOrder() != first
    assert column() == (ascending[::-1] if first == Qt.SortOrder.AscendingOrder else ascending)


# With whole rows selected, F2 still edits one cell, the current one: moving it with Right must show.
@pytest.mark.parametrize("theme", ["Light", "Dark", "HighContrast"])
def test_right_moves_the_focus_ring_while_rows_are_selected(zzr, window, theme):
    from PySide6.QtGui import QKeyEvent

    def press(key):
        for kind in (QEvent.Type.KeyPress, QEvent.Type.KeyRelease):
            QApplication.sendEvent(grid, QKeyEvent(kind, key, Qt.KeyboardModifier.NoModifier))
        QApplication.processEvents()

    zzr.setTheme(zzr.velora.Theme[theme])
    grid = zzr.velora.DataGrid(window)
    grid.setGeometry(10, 10, 420, 320)
    model = _table(4, 3)
    grid.setModel(model)
    grid.setSelectionBehavior(QAbstractItemView.SelectionBehavior.SelectRows)
    grid.show()
    window.activateWindow()
    QApplication.processEvents()
    grid.setFocus(Qt.FocusReason.TabFocusReason)
    grid.setCurrentIndex(model.index(1, 0))
    press(Qt.Key.Key_Down)
    assert grid.currentIndex() == model.index(2, 0)
    before = grid.viewport().grab().toImage()
    press(Qt.Key.Key_Right)
    assert grid.currentIndex() == model.index(2, 1)
    after = grid.viewport().grab().toImage()
    assert before != after
    # What changed lies in the current row, about the two cells the focus moved between.
    band = grid.visualRect(model.index(2, 0)).united(grid.visualRect(model.index(2, 1))).adjusted(-3, -3, 3, 3)
    changed = [(x, y) for y in range(after.height()) for x in range(after.width())
               if before.pixel(x, y) != after.pixel(x, y)]
    assert changed and all(band.contains(x, y) for x, y in changed)
