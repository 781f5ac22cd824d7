"""ListView from Python: keyword construction, models kept alive, clicks, header widgets, subclassing."""
import gc

from PySide6.QtCore import QEvent, QPointF, QStringListModel, Qt
from PySide6.QtGui import QMouseEvent
from PySide6.QtWidgets import QApplication, QLabel, QListView


def _click(view, row):
    pos = QPointF(view.visualRect(view.model().index(row, 0)).center())
    viewport = view.viewport()
    glob = QPointF(viewport.mapToGlobal(pos.toPoint()))
    for kind, buttons in ((QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton),
                          (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        event = QMouseEvent(kind, pos, glob, Qt.MouseButton.LeftButton, buttons, Qt.KeyboardModifier.NoModifier)
        QApplication.sendEvent(viewport, event)


def test_exposure_and_withheld_members(zz, qapp):
    v = zz.velora
    assert v.ListView.__mro__[1] is QListView
    D = v.ListView.IndicatorMotionDirection
    assert (int(D.None_), int(D.Up), int(D.Down), int(D.Left), int(D.Right)) == (0, 1, 2, 3, 4)
    for withheld in ("verticalVeloraScrollBar", "horizontalVeloraScrollBar", "setSectionKeyFunction"):
        assert not hasattr(v.ListView, withheld)
    # The names reach QAbstractItemView's own methods.
    view = v.ListView()
    assert view.selectionMode() == QListView.SelectionMode.SingleSelection


def test_keywords_model_alive_and_click(zzr, window):
    v = zzr.velora
    view = v.ListView(window, placeholderText="Empty", borderVisible=False, canReorderItems=True)
    assert view.placeholderText() == "Empty"
    assert not view.borderVisible() and view.canReorderItems()
    view.setModel(QStringListModel([f"Row {i}" for i in range(6)]))
    gc.collect()
    view.resize(300, 400)
    view.show()
    QApplication.processEvents()
    assert view.model().rowCount() == 6
    clicked = []
    view.itemClicked.connect(clicked.append)
    _click(view, 2)
    assert clicked == [2]
    assert view.selectedIndex() == 2
    assert view.selectedRows() == [2]
    assert view.setProperty("selectionMode", 2)
    assert view.selectionMode() == QListView.SelectionMode.MultiSelection


def test_header_widget_deleted_later_leaves_working_view(zzr, window):
    view = zzr.velora.ListView(window)
    view.setModel(QStringListModel(["a", "b", "c"]))
    header = QLabel("Header")
    view.setHeader(header)
    assert view.header() is header
    del header
    gc.collect()
    # Python owned the label and may have deleted it already; otherwise delete it now.
    if view.header() is not None:
        view.header().deleteLater()
        QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    assert view.header() is None
    assert view.contentsMargins().top() == 0 or view.viewport().geometry().top() == 0
    view.setHeaderText("Again")
    assert view.header().objectName() == "veloraListViewHeader"
    assert not view.grab().isNull()


def test_subclass_overrides_and_signals(zzr, window):
    class Recording(zzr.velora.ListView):
        def __init__(self, parent):
            super().__init__(parent)
            self.themes = 0

        def onThemeUpdated(self):
            self.themes += 1
            super().onThemeUpdated()

    view = Recording(window)
    changes = []
    view.sectionEnabledChanged.connect(lambda: changes.append(view.sectionEnabled()))
    view.setSectionEnabled(True)
    assert changes == [True]
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert view.themes >= 1
