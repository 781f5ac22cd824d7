"""Random input on one gallery page, in a process of its own (test_gallery_random_input.py starts it).

    python3 gallery_random_input.py PAGE SEED EVENTS

Builds the page in a window and sends it EVENTS random mouse, wheel, key, resize and theme events drawn
from SEED, one per turn of the event loop, so that a dialog's or menu's own loop keeps receiving them.
Every event is written to standard output before it is sent; the process ends with status 3 on an
exception from Python code the library called, and a crash or a hang ends it otherwise. Qt's warnings
go to standard error as usual, where the test looks for them (a message handler in Python would run
Python code inside whatever Qt call warns).
"""
import importlib.util
import pathlib
import random
import sys
import traceback

from PySide6.QtCore import QEvent, QPoint, QPointF, Qt, QTimer
from PySide6.QtGui import QKeyEvent, QMouseEvent, QWheelEvent
from PySide6.QtWidgets import QApplication, QWidget

import shiboken6

import _zuzezuza as zz

GALLERY = pathlib.Path(__file__).resolve().parents[2] / "examples" / "gallery.py"

KEYS = [Qt.Key.Key_Tab, Qt.Key.Key_Backtab, Qt.Key.Key_Left, Qt.Key.Key_Right, Qt.Key.Key_Up, Qt.Key.Key_Down,
        Qt.Key.Key_Return, Qt.Key.Key_Space, Qt.Key.Key_Escape, Qt.Key.Key_Home, Qt.Key.Key_End,
        Qt.Key.Key_PageUp, Qt.Key.Key_PageDown, Qt.Key.Key_Backspace, Qt.Key.Key_Delete, Qt.Key.Key_F4,
        Qt.Key.Key_F6, Qt.Key.Key_Menu, Qt.Key.Key_A, Qt.Key.Key_Z, Qt.Key.Key_1, Qt.Key.Key_Plus,
        Qt.Key.Key_Minus]
MODIFIERS = [Qt.KeyboardModifier.NoModifier] * 6 + [Qt.KeyboardModifier.ShiftModifier,
                                                    Qt.KeyboardModifier.ControlModifier,
                                                    Qt.KeyboardModifier.AltModifier]
BUTTONS = [Qt.MouseButton.LeftButton] * 6 + [Qt.MouseButton.RightButton, Qt.MouseButton.MiddleButton]
THEMES = ("Light", "Dark", "HighContrast")

failures: list[str] = []


def on_exception(kind, value, trace):
    failures.append("exception: " + "".join(traceback.format_exception(kind, value, trace)).strip())
    print(f"!! {failures[-1]}", flush=True)


class Driver:
    def __init__(self, page: str, seed: int, events: int) -> None:
        found = importlib.util.spec_from_file_location("gallery", GALLERY)
        self.gallery = importlib.util.module_from_spec(found)
        found.loader.exec_module(self.gallery)
        builders = dict(self.gallery.PAGES)
        self.random = random.Random(seed)
        self.left = events
        self.count = 0
        self.pressed: set = set()
        self.held = None
        self.window = QWidget()
        self.window.setWindowTitle(page)
        content = self.gallery.build_page(builders[page], "Light")
        scroll = zz.velora.ScrollView(self.window)
        scroll.setWidgetResizable(True)
        scroll.setWidget(content)
        self.scroll = scroll
        self.window.resize(900, 640)
        scroll.resize(self.window.size())
        self.window.show()
        self.window.activateWindow()

    def target(self):
        """The window an event goes to: the active popup's, else the focused one, else the page's."""
        # A window on its way out (a popup closing) can still be named here: only a live one counts.
        for widget in (QApplication.activePopupWidget(), QApplication.activeModalWidget()):
            if widget is not None and shiboken6.isValid(widget) and widget.isVisible():
                handle = widget.windowHandle()
                if handle is not None and shiboken6.isValid(handle):
                    # The binding invalidates a window handle's wrapper with its widget's wrapper.
                    self.held = widget
                    return handle
        focus = QApplication.focusWindow()
        if focus is not None and shiboken6.isValid(focus) and focus.isVisible():
            return focus
        return self.window.windowHandle()

    def step(self) -> None:
        if self.left <= 0 or failures:
            QApplication.exit(0)
            return
        self.left -= 1
        self.count += 1
        # The next event is due before this one is sent: a menu or dialog that it opens may run its own
        # loop until an event closes it.
        QTimer.singleShot(0, self.step)
        try:
            self.send_one()
        except Exception:  # noqa: BLE001 (every exception of a library call is a finding)
            on_exception(*sys.exc_info())

    def point(self, window) -> QPointF:
        size = window.size()
        return QPointF(self.random.uniform(0, max(size.width() - 1, 1)),
                       self.random.uniform(0, max(size.height() - 1, 1)))

    def send_one(self) -> None:
        window = self.target()
        r = self.random
        kind = r.choices(["click", "press", "release", "move", "double", "wheel", "key", "resize", "theme"],
                         weights=[30, 6, 6, 18, 4, 8, 24, 2, 2])[0]
        if kind in ("click", "press", "release", "move", "double"):
            pos = self.point(window)
            button = r.choice(BUTTONS)
            modifiers = r.choice(MODIFIERS)
            self.log(f"{kind} {button.name} at ({pos.x():.0f}, {pos.y():.0f}) {modifiers.name} on {window.title()!r}")
            global_pos = QPointF(window.mapToGlobal(pos.toPoint()))
            if kind == "move":
                self.mouse(window, QEvent.Type.MouseMove, pos, global_pos, Qt.MouseButton.NoButton, modifiers)
            elif kind == "press":
                self.mouse(window, QEvent.Type.MouseButtonPress, pos, global_pos, button, modifiers)
            elif kind == "release":
                self.mouse(window, QEvent.Type.MouseButtonRelease, pos, global_pos, button, modifiers)
            else:
                self.mouse(window, QEvent.Type.MouseButtonPress, pos, global_pos, button, modifiers)
                self.mouse(window, QEvent.Type.MouseButtonRelease, pos, global_pos, button, modifiers)
                if kind == "double":
                    self.mouse(window, QEvent.Type.MouseButtonDblClick, pos, global_pos, button, modifiers)
                    self.mouse(window, QEvent.Type.MouseButtonRelease, pos, global_pos, button, modifiers)
        elif kind == "wheel":
            pos = self.point(window)
            delta = r.choice([-360, -120, -15, 15, 120, 360])
            horizontal = r.random() < 0.2
            self.log(f"wheel {delta} {'horizontal' if horizontal else 'vertical'} at "
                     f"({pos.x():.0f}, {pos.y():.0f}) on {window.title()!r}")
            angle = QPoint(delta, 0) if horizontal else QPoint(0, delta)
            event = QWheelEvent(pos, QPointF(window.mapToGlobal(pos.toPoint())), QPoint(), angle,
                                Qt.MouseButton.NoButton, r.choice(MODIFIERS), Qt.ScrollPhase.NoScrollPhase,
                                False)
            QApplication.sendEvent(window, event)
        elif kind == "key":
            key = r.choice(KEYS)
            modifiers = r.choice(MODIFIERS)
            text = ""
            if Qt.Key.Key_A.value <= key.value <= Qt.Key.Key_Z.value or key in (Qt.Key.Key_1, Qt.Key.Key_Plus,
                                                                                 Qt.Key.Key_Minus):
                text = chr(key.value).lower()
            elif key == Qt.Key.Key_Space:
                text = " "
            self.log(f"key {key.name} {modifiers.name} to {window.title()!r}")
            for kind_of in (QEvent.Type.KeyPress, QEvent.Type.KeyRelease):
                QApplication.sendEvent(window, QKeyEvent(kind_of, key.value, modifiers, text))
        elif kind == "resize":
            size = (r.randint(320, 1200), r.randint(240, 900))
            self.log(f"resize the page's window to {size}")
            self.window.resize(*size)
            self.scroll.resize(self.window.size())
        else:
            theme = r.choice(THEMES)
            self.log(f"theme {theme}")
            zz.setTheme(getattr(zz.velora.Theme, theme))

    def mouse(self, window, kind, pos, global_pos, button, modifiers) -> None:
        buttons = Qt.MouseButton.NoButton
        if kind in (QEvent.Type.MouseButtonPress, QEvent.Type.MouseButtonDblClick):
            self.pressed.add(button)
        elif kind == QEvent.Type.MouseButtonRelease:
            self.pressed.discard(button)
        for held in self.pressed:
            buttons |= held
        QApplication.sendEvent(window, QMouseEvent(kind, pos, pos, global_pos, button, buttons, modifiers))

    def log(self, text: str) -> None:
        print(f"event {self.count}: {text}", flush=True)


def main(argv: list[str]) -> int:
    page, seed, events = argv[1], int(argv[2]), int(argv[3])
    print(f"page {page} seed {seed} events {events}", flush=True)
    zz.prepareHighDpiApplication()
    app = QApplication(argv[:1])
    sys.excepthook = on_exception
    zz.initializeResources()
    driver = Driver(page, seed, events)
    QTimer.singleShot(0, driver.step)
    app.exec()
    # Popups and dialogs the events left open close with the page, as when a window is closed.
    driver.window.close()
    driver.window.deleteLater()
    app.processEvents()
    if failures:
        print(f"{len(failures)} findings after event {driver.count}", flush=True)
        return 3
    print(f"done: {driver.count} events", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
