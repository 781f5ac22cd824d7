"""TreeView from Python: exposure, check sync through the property, chevron rotation, drag reordering."""
import gc

from PySide6.QtCore import QEvent, QItemSelectionModel, QPointF, Qt
from PySide6.QtGui import QMouseEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QTreeView


def _checkable(text):
    item = QStandardItem(text)
    item.setCheckable(True)
    item.setCheckState(Qt.CheckState.Unchecked)
    return item


def _tree():
    """Root ── Parent ─┬─ a, b;  Root ── Other ── c."""
    model = QStandardItemModel()
    root = _checkable("Root")
    parent = _checkable("Parent")
    parent.appendRow(_checkable("a"))
    parent.appendRow(_checkable("b"))
    other = _checkable("Other")
    other.appendRow(_checkable("c"))
    root.appendRow(parent)
    root.appendRow(other)
    model.appendRow(root)
    model.appendRow(QStandardItem("Last"))
    return model, root, parent


def _mouse(view, kind, pos, buttons):
    viewport = view.viewport()
    glob = QPointF(viewport.mapToGlobal(pos))
    event = QMouseEvent(kind, QPointF(pos), glob, Qt.MouseButton.LeftButton, buttons, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(viewport, event)


def test_exposure_and_withheld_members(zz, qapp):
    v = zz.velora
    assert v.TreeView.__mro__[1] is QTreeView
    D = v.TreeView.IndicatorVerticalDirection
    T = v.TreeView.IndicatorHierarchyTransition
    assert (int(D.None_), int(D.Up), int(D.Down)) == (0, 1, 2)
    assert (int(T.None_), int(T.SameLevel), int(T.Inward), int(T.Outward)) == (0, 1, 2, 3)
    for withheld in ("verticalVeloraScrollBar", "horizontalVeloraScrollBar", "setSelectionIndicatorStyle",
                     "selectionIndicatorStyle"):
        assert not hasattr(v.TreeView, withheld)
    view = v.TreeView()
    assert view.selectionMode() == QTreeView.SelectionMode.SingleSelection
    # The style record is reached through its inset and height.
    view.setSelectionIndicatorInset(-3)
    view.setSelectionIndicatorHeight(12)
    assert (view.selectionIndicatorInset(), view.selectionIndicatorHeight()) == (0.0, 12.0)


def test_multiple_selection_checks_subtree(zzr, window):
    view = zzr.velora.TreeView(window, headerText="Files", placeholderText="Empty")
    assert view.headerText() == "Files"
    model, root, parent = _tree()
    view.setModel(model)
    del model
    gc.collect()
    view.expandAll()
    assert view.setProperty("selectionMode", 2)
    assert view.selectionMode() == QTreeView.SelectionMode.MultiSelection
    index = view.model().indexFromItem(parent)
    flags = QItemSelectionModel.SelectionFlag.Select | QItemSelectionModel.SelectionFlag.Rows
    view.selectionModel().select(index, flags)
    assert parent.checkState() == Qt.CheckState.Checked
    assert [parent.child(i).checkState() for i in range(2)] == [Qt.CheckState.Checked] * 2
    assert root.checkState() == Qt.CheckState.PartiallyChecked
    assert not view.selectionModel().isRowSelected(0)


def test_toggle_expanded_turns_chevron(zzr, window):
    view = zzr.velora.TreeView(window)
    model, root, _ = _tree()
    view.setModel(model)
    view.resize(300, 300)
    view.show()
    QApplication.processEvents()
    index = model.indexFromItem(root)
    assert view.chevronRotation(index) == 0.0
    view.toggleExpanded(index)
    assert view.isExpanded(index)
    assert 0.0 <= view.chevronRotation(index) < 1.0
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    view.toggleExpanded(index)
    assert not view.isExpanded(index)
    view.toggleExpanded(index)
    assert view.chevronRotation(index) == 1.0


def test_subclass_drag_emits_item_reordered(zzr, window):
    class Recording(zzr.velora.TreeView):
        def __init__(self, parent):
            super().__init__(parent, canReorderItems=True)
            self.moves = []
            self.itemReordered.connect(lambda sp, sr, dp, dr: self.moves.append((sp.isValid(), sr, dp.isValid(), dr)))

    view = Recording(window)
    model, _, _ = _tree()
    view.setModel(model)
    view.resize(300, 300)
    view.show()
    QApplication.processEvents()
    first = view.visualRect(model.index(0, 0)).center()
    last = view.visualRect(model.index(1, 0))
    target = last.bottomLeft() + QPointF(20, -1).toPoint()
    _mouse(view, QEvent.Type.MouseButtonPress, first, Qt.MouseButton.LeftButton)
    _mouse(view, QEvent.Type.MouseMove, target, Qt.MouseButton.LeftButton)
    _mouse(view, QEvent.Type.MouseButtonRelease, target, Qt.MouseButton.NoButton)
    assert view.moves == [(False, 0, False, 1)]
    assert model.item(0).text() == "Last"
    assert model.item(1).text() == "Root"
