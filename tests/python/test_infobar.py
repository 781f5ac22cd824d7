"""The info bar and the shimmer from Python: keyword properties, enumerations, signals, action widgets, subclassing."""
import enum

from PySide6.QtWidgets import QApplication, QHBoxLayout, QPushButton, QWidget


def test_one_qt_base_and_int_enumerations(zz):
    bar_cls, shimmer_cls = zz.velora.InfoBar, zz.velora.Shimmer
    assert bar_cls.__mro__[1] is QWidget and shimmer_cls.__mro__[1] is QWidget
    assert issubclass(bar_cls.InfoBarSeverity, enum.IntEnum)
    assert [(e.name, int(e)) for e in bar_cls.InfoBarSeverity] == [
        ("Informational", 0), ("Success", 1), ("Warning", 2), ("Error", 3)]
    assert [(e.name, int(e)) for e in shimmer_cls.ShimmerTemplate] == [
        ("Custom", 0), ("ImageCard", 1), ("AvatarTextRow", 2), ("TextBlock", 3)]
    # The action widget goes through its own name; custom shapes only through the element JSON functions.
    assert hasattr(bar_cls, "_setActionWidget") and not hasattr(bar_cls, "setActionWidget")
    for name in ("setElements", "elements", "clearElements"):
        assert not hasattr(shimmer_cls, name)
    assert not hasattr(zz.velora, "ShimmerPainter")


def test_keywords_and_close_click(zzr, window):
    bar = zzr.velora.InfoBar(window, title="Saved", message="All changes are stored",
                             severity=zzr.velora.InfoBar.InfoBarSeverity.Success, preferredWidth=0,
                             cornerRadius=-4)
    assert (bar.title(), bar.message()) == ("Saved", "All changes are stored")
    assert bar.severity() == zzr.velora.InfoBar.InfoBarSeverity.Success
    assert bar.preferredWidth() == 600 and bar.cornerRadius() == 0
    bar.resize(bar.sizeHint())
    bar.show()
    seen = []
    bar.isOpenChanged.connect(lambda is_open: seen.append(("isOpenChanged", is_open)))
    bar.closed.connect(lambda: seen.append(("closed",)))
    bar.findChild(zzr.velora.Button, "InfoBarCloseButton").click()
    assert seen == [("isOpenChanged", False), ("closed",)]
    assert not bar.isOpen() and bar.sizeHint().isNull()


def test_bar_takes_the_width_of_its_layout_and_wraps_to_it(zzr, qapp):
    from PySide6.QtWidgets import QVBoxLayout
    page = QWidget()
    column = QVBoxLayout(page)
    bar = zzr.velora.InfoBar(title="Restart required", singleLine=False,
                             message="The update is installed. Restart the application to finish; unsaved "
                                     "documents will be offered for saving before it closes.")
    column.addWidget(bar)
    column.addStretch(1)
    page.resize(900, 400)
    page.show()
    QApplication.processEvents()
    assert bar.sizeHint().width() == 600 and bar.width() > 600
    # Several lines wrap the message to the width given: a narrower bar is taller.
    assert bar.hasHeightForWidth()
    assert bar.heightForWidth(300) > bar.heightForWidth(900)
    bar.setSingleLine(True)
    assert not bar.hasHeightForWidth()
    page.close()


def test_second_action_widget_hands_the_first_back(zzr, window):
    bar = zzr.velora.InfoBar(window, message="Update ready", singleLine=False)
    changed = []
    bar.actionWidgetChanged.connect(changed.append)
    first = QPushButton("Restart")
    bar._setActionWidget(first)
    assert first.parentWidget() is bar and first.objectName() == "InfoBarActionWidget"
    second = QPushButton("Later")
    bar._setActionWidget(second)
    assert first.parentWidget() is None and first.isHidden()
    assert second.parentWidget() is bar and bar.actionWidget() is second
    assert changed == [first, second]
    # The returned widget is Python's again and survives the bar.
    bar.deleteLater()
    QApplication.processEvents()
    first.setText("still here")
    assert first.text() == "still here"


def test_shimmer_subclass_hears_theme_changes(zzr, window):
    class Placeholder(zzr.velora.Shimmer):
        def __init__(self, parent):
            super().__init__(parent, shimmerTemplate=zzr.velora.Shimmer.ShimmerTemplate.AvatarTextRow,
                             cycleDuration=100)
            self.updates = 0

        def onThemeUpdated(self):
            self.updates += 1
            super().onThemeUpdated()

    shimmer = Placeholder(window)
    assert shimmer.cycleDuration() == 250
    assert shimmer.sizeHint().height() == 56
    progress = []
    shimmer.shimmerProgressChanged.connect(progress.append)
    shimmer.setShimmerProgress(1.25)
    assert progress == [0.25]
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert shimmer.updates >= 1


def test_info_bar_subclass_reaches_native_layout(zzr, window):
    class Banner(zzr.velora.InfoBar):
        def __init__(self, parent):
            super().__init__(parent, title="Offline", message="Reconnect to continue.")

        def sizeHint(self):  # noqa: N802 (Qt naming)
            hint = super().sizeHint()
            hint.setWidth(hint.width() + 10)
            return hint

    banner = Banner(window)
    severities = []
    banner.severityChanged.connect(lambda *args: severities.append(banner.severity()))
    banner.setSeverity(zzr.velora.InfoBar.InfoBarSeverity.Error)
    assert severities == [zzr.velora.InfoBar.InfoBarSeverity.Error]
    # Native layout code reaches the Python override.
    host = QWidget(window)
    layout = QHBoxLayout(host)
    layout.setContentsMargins(0, 0, 0, 0)
    layout.addWidget(banner)
    assert layout.sizeHint().width() == zzr.velora.InfoBar.sizeHint(banner).width() + 10
