"""Every item view refuses None as its selection model, where Qt's views dereference it, with a warning on
the views' logging category, and goes on with the model and the selection model it had; Python keeps the
selection model the view still holds alive, also after a refused call."""
import gc

import pytest
from PySide6.QtCore import QItemSelectionModel
from PySide6.QtGui import QStandardItem, QStandardItemModel

from conftest import flush

VIEWS = ["ListView", "FileListView", "Timeline", "TreeView", "GridView", "FlowView", "DataGrid"]


def _model(rows=4):
    model = QStandardItemModel()
    for row in range(rows):
        model.appendRow(QStandardItem(f"Item {row}"))
    return model


@pytest.mark.parametrize("name", VIEWS)
def test_none_is_refused_and_the_view_goes_on(zzr, warnings_seen, name):
    model = _model()
    view = getattr(zzr.velora, name)()
    view.setModel(model)
    view.resize(320, 300)
    view.show()
    flush()
    selection = view.selectionModel()
    selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel.SelectionFlag.ClearAndSelect)

    view.setSelectionModel(None)

    refusals = [(category, text) for category, text in warnings_seen if "null selection model" in text]
    assert refusals and all(category == "zuzezuza.layout" for category, _ in refusals)
    assert view.model() is model
    assert view.selectionModel() is selection
    assert [index.row() for index in selection.selectedIndexes()] == [1]
    assert not view.grab().isNull()


@pytest.mark.parametrize("name", VIEWS)
def test_a_refused_call_keeps_the_held_selection_model_alive(zzr, warnings_seen, name):
    model = _model()
    view = getattr(zzr.velora, name)()
    view.setModel(model)
    view.setSelectionModel(QItemSelectionModel(model))
    # Neither None nor a selection model of another model takes the place of the one the view holds.
    view.setSelectionModel(None)
    other = _model()
    view.setSelectionModel(QItemSelectionModel(other))
    gc.collect()
    flush()

    held = view.selectionModel()
    assert held is not None and held.model() is model
    held.select(model.index(2, 0), QItemSelectionModel.SelectionFlag.ClearAndSelect)
    assert [index.row() for index in view.selectionModel().selectedIndexes()] == [2]
    assert not view.grab().isNull()
