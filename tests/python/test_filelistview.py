"""FileListView from Python: keywords, a model with the five roles kept alive, a remove button click whose
slot removes the row, the list view's withheld members, and a subclass hooking theme updates."""
import gc

from PySide6.QtCore import QEvent, QPointF, Qt
from PySide6.QtGui import QMouseEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QListView


def _model(zz):
    Role = zz.velora.FileListView.DataRole
    Status = zz.velora.FileListView.Status
    model = QStandardItemModel()
    rows = (
        ("report.pdf", "2.4 MB", Status.Ready, 0.0, True, False),
        ("photo.jpg", "", Status.Uploading, 0.4, True, False),
        ("setup.exe", "Type not allowed", Status.Rejected, 0.0, True, True),
        ("notes.txt", "3 KB", Status.Ready, 0.0, False, False),
    )
    for name, meta, status, progress, removable, retryable in rows:
        item = QStandardItem(name)
        item.setData(meta, Role.MetadataRole)
        item.setData(int(status), Role.StatusRole)
        item.setData(progress, Role.ProgressRole)
        item.setData(removable, Role.RemovableRole)
        item.setData(retryable, Role.RetryableRole)
        model.appendRow(item)
    return model


def _click(view, pos):
    viewport = view.viewport()
    glob = QPointF(viewport.mapToGlobal(pos.toPoint()))
    for kind, buttons in ((QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton),
                          (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        event = QMouseEvent(kind, pos, glob, Qt.MouseButton.LeftButton, buttons, Qt.KeyboardModifier.NoModifier)
        QApplication.sendEvent(viewport, event)


def _remove_button(view, row):
    # The remove button sits 12 px inside the trailing edge, 16 px below the row's top, 32 px square.
    rect = view.visualRect(view.model().index(row, 0))
    return QPointF(rect.right() + 1 - 12 - 16, rect.top() + 16 + 16)


def test_exposure_enums_and_withheld_members(zz, qapp):
    v = zz.velora
    assert v.FileListView.__mro__[1] is v.ListView
    Role = v.FileListView.DataRole
    assert [int(r) for r in (Role.MetadataRole, Role.StatusRole, Role.ProgressRole, Role.RemovableRole,
                             Role.RetryableRole)] == [257, 258, 259, 260, 261]
    Status = v.FileListView.Status
    assert (int(Status.Ready), int(Status.Uploading), int(Status.Rejected)) == (0, 1, 2)
    for withheld in ("verticalVeloraScrollBar", "horizontalVeloraScrollBar", "setSectionKeyFunction"):
        assert not hasattr(v.FileListView, withheld)
    view = v.FileListView(animationEnabled=False)
    assert not view.isAnimationEnabled()
    assert view.selectionMode() == QListView.SelectionMode.SingleSelection


def test_click_on_remove_button_and_row_removing_slot(zzr, window):
    view = zzr.velora.FileListView(window, animationEnabled=False)
    view.setModel(_model(zzr))
    gc.collect()
    view.resize(420, 400)
    view.show()
    QApplication.processEvents()
    assert view.model().rowCount() == 4

    requested = []

    def remove(index):
        requested.append((index.row(), index.data()))
        view.model().removeRow(index.row())

    view.removeRequested.connect(remove)
    _click(view, _remove_button(view, 1))
    assert requested == [(1, "photo.jpg")]
    assert view.model().rowCount() == 3
    # The view keeps working: the next row moved up and answers the same click.
    _click(view, _remove_button(view, 1))
    assert requested[-1] == (1, "setup.exe")
    # The non-removable row has no button there.
    _click(view, _remove_button(view, 1))
    assert len(requested) == 2
    assert not view.grab().isNull()


def test_subclass_hooks_theme_updates(zzr, window):
    class Recording(zzr.velora.FileListView):
        def __init__(self, parent):
            super().__init__(parent)
            self.themes = 0

        def onThemeUpdated(self):
            self.themes += 1
            super().onThemeUpdated()

    view = Recording(window)
    changes = []
    view.animationEnabledChanged.connect(changes.append)
    view.setAnimationEnabled(False)
    assert changes == [False]
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert view.themes >= 1
