"""The splash screen from Python: keyword construction, input blocking, progress, dismissal, subclassing."""
import enum

from PySide6.QtCore import QEvent, QPointF, Qt
from PySide6.QtGui import QMouseEvent
from PySide6.QtWidgets import QApplication, QPushButton, QWidget


def _panel(window):
    panel = QWidget(window)
    panel.setGeometry(0, 0, 400, 300)
    button = QPushButton("Start", panel)
    button.setGeometry(10, 10, 100, 30)
    panel.show()
    return panel, button


def test_enumeration_and_base(zz):
    cls = zz.velora.SplashScreen
    assert cls.__mro__[1] is QWidget
    assert issubclass(cls.Presentation, enum.IntEnum)
    assert [(e.name, int(e)) for e in cls.Presentation] == [("Branded", 0), ("Simple", 1)]


def test_shown_splash_eats_presses_inside_its_panel(zzr, window):
    panel, button = _panel(window)
    clicks = []
    button.clicked.connect(lambda: clicks.append(True))
    splash = zzr.velora.SplashScreen(panel, presentation=zzr.velora.SplashScreen.Presentation.Simple,
                                     text="Loading")
    assert splash.presentation() == zzr.velora.SplashScreen.Presentation.Simple
    assert splash.text() == "Loading"
    splash.show()
    assert splash.geometry() == panel.rect()

    def press_and_release():
        at = QPointF(5, 5)
        for kind in (QEvent.Type.MouseButtonPress, QEvent.Type.MouseButtonRelease):
            event = QMouseEvent(kind, at, at, at, Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton,
                                Qt.KeyboardModifier.NoModifier)
            QApplication.sendEvent(button, event)

    press_and_release()
    assert clicks == []
    splash.hide()
    press_and_release()
    assert clicks == [True]


def test_progress_and_dismiss(zzr, window):
    panel, _ = _panel(window)
    splash = zzr.velora.SplashScreen(panel)
    seen = []
    splash.progressChanged.connect(seen.append)
    splash.setProgress(1, 3)
    assert seen == [33] and splash.progress() == 33 and not splash.isIndeterminate()

    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    splash.show()
    dismissed = []
    splash.dismissed.connect(lambda: dismissed.append(splash.isVisible()))
    splash.dismiss()
    assert dismissed == [False] and not splash.isVisible()


def test_subclass_hears_theme_changes(zzr, window):
    class BrandSplash(zzr.velora.SplashScreen):
        def __init__(self, parent):
            super().__init__(parent, title="Studio")
            self.updates = 0

        def onThemeUpdated(self):  # noqa: N802 (Qt naming)
            self.updates += 1
            super().onThemeUpdated()

    panel, _ = _panel(window)
    splash = BrandSplash(panel)
    assert splash.title() == "Studio"
    before = splash.updates
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert splash.updates > before
