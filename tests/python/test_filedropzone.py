"""The file drop zone from Python: keywords, synthetic drags with real files, subclassing, errors."""
from PySide6.QtCore import QMimeData, QPoint, QPointF, Qt, QUrl
from PySide6.QtGui import QDragEnterEvent, QDragLeaveEvent, QDropEvent
from PySide6.QtWidgets import QApplication, QWidget

COPY_OR_MOVE = Qt.DropAction.CopyAction | Qt.DropAction.MoveAction


def file_urls(tmp_path, names):
    urls = []
    for name in names:
        path = tmp_path / name
        path.write_text("content")
        urls.append(QUrl.fromLocalFile(str(path)))
    return urls


def mime_with(urls):
    data = QMimeData()
    data.setUrls(urls)
    return data


def drag_enter(zone, data, actions=COPY_OR_MOVE):
    event = QDragEnterEvent(QPoint(10, 10), actions, data, Qt.MouseButton.LeftButton, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(zone, event)
    return event.isAccepted()


def drop(zone, data, actions=COPY_OR_MOVE):
    event = QDropEvent(QPointF(12, 12), actions, data, Qt.MouseButton.LeftButton, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(zone, event)
    return event.isAccepted(), event.dropAction()


def test_class_has_one_qt_base(zz):
    cls = zz.velora.FileDropZone
    assert cls.__mro__[1] is QWidget
    assert not any(t.__name__ in ("VeloraElement", "QMLPlus") for t in cls.__mro__)


def test_keyword_construction(zzr):
    zone = zzr.velora.FileDropZone(title="Drop invoices", hintText="PDF only", browseText="Browse…")
    assert zone.title() == "Drop invoices"
    assert zone.hintText() == "PDF only"
    assert zone.browseText() == "Browse…"
    assert zone.property("description") == "or choose files from your computer"
    assert zone.isDragActive() is False
    assert zone.heightForWidth(399) >= 288


def test_drag_and_drop_of_real_files(zzr, window, tmp_path):
    zone = zzr.velora.FileDropZone(window)
    zone.resize(640, 320)
    zone.show()
    urls = file_urls(tmp_path, ["first file.txt", "Über ß.txt", "третий.txt"])
    events = []
    zone.dragActiveChanged.connect(lambda active: events.append(("active", active)))
    zone.filesDropped.connect(lambda dropped: events.append(("dropped", list(dropped))))

    data = mime_with(urls)
    assert drag_enter(zone, data)
    assert zone.isDragActive()
    accepted, action = drop(zone, data)
    assert accepted and action == Qt.DropAction.CopyAction
    assert events == [("active", True), ("active", False), ("dropped", urls)]
    assert [url.toLocalFile() for url in events[-1][1]] == [url.toLocalFile() for url in urls]


def test_a_web_url_refuses_the_whole_drag(zzr, window, tmp_path):
    zone = zzr.velora.FileDropZone(window)
    zone.show()
    changes = []
    zone.dragActiveChanged.connect(changes.append)
    data = mime_with(file_urls(tmp_path, ["a.txt"]) + [QUrl("https://example.org/b.txt")])
    assert not drag_enter(zone, data)
    assert not zone.isDragActive()
    assert changes == []


def test_subclass_overriding_drag_enter_still_activates(zzr, window, tmp_path):
    class LoggingZone(zzr.velora.FileDropZone):
        def __init__(self, parent):
            super().__init__(parent)
            self.entered = 0

        def dragEnterEvent(self, event):  # noqa: N802 (Qt naming)
            self.entered += 1
            super().dragEnterEvent(event)

    zone = LoggingZone(window)
    zone.show()
    data = mime_with(file_urls(tmp_path, ["one.txt", "two.txt"]))
    assert drag_enter(zone, data)
    assert zone.entered == 1
    assert zone.isDragActive()
    QApplication.sendEvent(zone, QDragLeaveEvent())
    assert not zone.isDragActive()


def test_subclass_theme_hook_runs_on_theme_change(zzr):
    class Themed(zzr.velora.FileDropZone):
        calls = 0

        def onThemeUpdated(self):  # noqa: N802 (Qt naming)
            type(self).calls += 1
            super().onThemeUpdated()

    zone = Themed()
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert Themed.calls >= 1
    del zone


def test_error_round_trip(zzr):
    zone = zzr.velora.FileDropZone()
    messages = []
    zone.errorMessageChanged.connect(messages.append)
    zone.setErrorMessage("File too large")
    assert zone.errorMessage() == "File too large"
    zone.setErrorMessage("File too large")
    zone.clearError()
    assert zone.errorMessage() == ""
    assert messages == ["File too large", ""]
