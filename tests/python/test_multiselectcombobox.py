"""The multi-select combo box from Python: keywords, subclassing, a shared selection model and its signals."""
import gc

from PySide6.QtCore import QEvent, QItemSelection, QItemSelectionModel, QPointF, Qt
from PySide6.QtGui import QMouseEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QListView, QWidget


def five_rows():
    model = QStandardItemModel()
    for text in ("Apple", "Banana", "Cherry", "Date", "Elderberry"):
        model.appendRow(QStandardItem(text))
    return model


def test_keywords_base_and_private_theme_hook(zzr):
    box = zzr.velora.MultiSelectComboBox(placeholderText="Pick fruit", searchEnabled=True, maximumVisibleItems=4)
    assert box.placeholderText() == "Pick fruit"
    assert box.isSearchEnabled()
    assert box.maximumVisibleItems() == 4
    assert zzr.velora.MultiSelectComboBox.__mro__[1] is QWidget
    assert not hasattr(box, "onThemeUpdated")


def test_set_selected_rows_in_a_subclass(zzr):
    class Counting(zzr.velora.MultiSelectComboBox):
        def __init__(self):
            super().__init__()
            self.counts = []
            self.selectedCountChanged.connect(self.counts.append)

    box = Counting()
    box.setModel(five_rows())
    gc.collect()  # the control keeps the model's wrapper alive
    box.setSelectedRows([3, 1, 3, 99])
    assert box.selectedRows() == [1, 3]
    assert box.counts == [2]
    assert box.selectionModel().currentIndex().row() == 3


def test_shared_selection_model_with_a_plain_list_view(zzr, window):
    model = five_rows()
    box = zzr.velora.MultiSelectComboBox(window)
    box.setModel(model)
    view = QListView(window)
    view.setModel(model)
    view.setSelectionMode(QListView.SelectionMode.MultiSelection)
    shared = QItemSelectionModel(model)
    view.setSelectionModel(shared)
    box.setSelectionModel(shared)
    del shared
    gc.collect()
    assert box.selectionModel() is view.selectionModel()

    delivered = []
    box.selectionChanged.connect(lambda selected, deselected: delivered.append((selected, deselected)))
    box.setSelectedRows([0, 2])
    assert sorted(i.row() for i in view.selectionModel().selectedRows()) == [0, 2]
    assert len(delivered) == 1
    assert all(isinstance(part, QItemSelection) for part in delivered[0])

    view.resize(200, 200)
    view.move(0, 60)
    QApplication.processEvents()
    rect = view.visualRect(model.index(4, 0))
    pos = QPointF(rect.center())
    for kind in (QEvent.Type.MouseButtonPress, QEvent.Type.MouseButtonRelease):
        QApplication.sendEvent(view.viewport(), QMouseEvent(kind, pos, view.viewport().mapToGlobal(pos),
                                                            Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton,
                                                            Qt.KeyboardModifier.NoModifier))
    assert box.selectedCount() == 3
    assert box.selectedRows() == [0, 2, 4]


def settle():
    for _ in range(3):
        QApplication.processEvents()


# A borrowed model that the application deletes while the box searches it goes without a word; the
# box then takes a new model and searches that one as it did the first.
def test_deleted_model_is_let_go_quietly_while_searching(zzr, window, warnings_seen):
    import shiboken6
    from PySide6.QtWidgets import QAbstractItemView, QLineEdit

    box = zzr.velora.MultiSelectComboBox(window, searchEnabled=True)
    box.setGeometry(20, 20, 240, 32)
    box.show()
    model = five_rows()
    box.setModel(model)
    box.open()
    settle()
    search = window.findChild(QLineEdit, "MultiSelectComboBox.Search")
    search.setText("an")
    settle()

    shiboken6.delete(model)
    gc.collect()
    settle()
    assert box.model() is None and not box.isOpen()
    assert warnings_seen == []

    fruit = QStandardItemModel()
    for text in ("Kiwi", "Lime", "Mango"):
        fruit.appendRow(QStandardItem(text))
    box.setModel(fruit)
    box.open()
    settle()
    search.setText("i")
    settle()
    shown = window.findChild(QAbstractItemView, "MultiSelectComboBox.ListView").model()
    assert [shown.index(row, 0).data() for row in range(shown.rowCount())] == ["Kiwi", "Lime"]
    box.setSelectedRows([0, 2])
    assert box.selectedRows() == [0, 2]
    assert warnings_seen == []


# The trigger the application moved into another window outlives its box: it paints and takes a
# click, and reaches nothing of the box.
def test_trigger_taken_elsewhere_outlives_the_box(zzr, window):
    import shiboken6

    box = zzr.velora.MultiSelectComboBox(window)
    model = five_rows()
    box.setModel(model)
    box.setRowsSelected([model.index(0, 0)], True)
    box.show()
    QApplication.processEvents()
    trigger = box.findChild(QWidget, "MultiSelectComboBox.Trigger")
    elsewhere = QWidget()
    elsewhere.resize(300, 80)
    trigger.setParent(elsewhere)
    trigger.move(0, 0)
    trigger.show()
    elsewhere.show()
    QApplication.processEvents()
    shiboken6.delete(box)
    gc.collect()
    QApplication.processEvents()

    elsewhere.grab()
    trigger.click()
    elsewhere.grab()
    assert shiboken6.isValid(trigger)
    shiboken6.delete(elsewhere)
