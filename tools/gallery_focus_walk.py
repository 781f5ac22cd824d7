"""Walks the gallery's pages by keyboard and measures every focus stop.

    tools/dev sh -c 'QT_QPA_PLATFORM=offscreen PYTHONPATH=build/default/python \\
        python3 tools/gallery_focus_walk.py [--page NAME]... [--theme THEME]... [--motion MODE] [--verbose]'

Each page is placed in a window between a button before it and a button after it. The walk starts on
the first button and presses Tab until the focus reaches the second one, then Shift+Tab until it is back
on the first. At every stop it compares the window before and after the focus arrived, within the
stop's own rectangle (grown a little, for indicators drawn around a control): a stop passes when enough
of the pixels that changed did so at a contrast of 3:1 or more against what they replaced. The walk back
must meet the same stops in exactly the reverse order.

A field in which Tab types a tab character is left by Ctrl+Tab (and Ctrl+Shift+Tab), as a user would.
The exit status is 0 when every page passes, 1 otherwise; the findings go to standard output.
"""
from __future__ import annotations

import argparse
import importlib.util
import math
import os
import pathlib
import sys
import time
from dataclasses import dataclass, field

from PySide6.QtCore import QEvent, QRect, Qt, QThread
from PySide6.QtGui import QImage, QKeyEvent
from PySide6.QtWidgets import QAbstractScrollArea, QApplication, QPlainTextEdit, QPushButton, QTextEdit, \
    QVBoxLayout, QWidget

GALLERY = pathlib.Path(__file__).resolve().parents[1] / "examples" / "gallery.py"

# Indicators may be drawn this far outside a control.
OUTSET = 4
# Fewer changed pixels than this at 3:1 are read as noise (a caret, an anti-aliased corner), not as an
# indicator; a 2 px ring round the smallest control has many more.
MIN_CONTRAST_PIXELS = 24
MIN_CONTRAST = 3.0
MAX_STOPS = 400


def load_gallery():
    found = importlib.util.spec_from_file_location("gallery", GALLERY)
    gallery = importlib.util.module_from_spec(found)
    found.loader.exec_module(gallery)
    return gallery


# --- Contrast ------------------------------------------------------------------------------------------

_LUMINANCE: dict[int, float] = {}


def _channel(value: int) -> float:
    c = value / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb: int) -> float:
    cached = _LUMINANCE.get(rgb)
    if cached is None:
        r, g, b = (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF
        cached = 0.2126 * _channel(r) + 0.7152 * _channel(g) + 0.0722 * _channel(b)
        _LUMINANCE[rgb] = cached
    return cached


def contrast(a: int, b: int) -> float:
    la, lb = luminance(a), luminance(b)
    if la < lb:
        la, lb = lb, la
    return (la + 0.05) / (lb + 0.05)


@dataclass
class Change:
    changed: int = 0
    strong: int = 0
    best: float = 1.0
    ratio: float = 1.0

    @property
    def visible(self) -> bool:
        # An indicator is a line: its pixels grow with the ratio, not with its square.
        return self.strong >= MIN_CONTRAST_PIXELS * self.ratio


def measure(before: QImage, after: QImage, area: QRect, excluded: QRect | None, ratio: float = 1.0) -> Change:
    """The pixels of @p area that differ between the two images of one size (Format_RGB32), leaving
    out @p excluded; how many did so at 3:1 or more. Rectangles are in device pixels, @p ratio of them to
    a logical pixel."""
    result = Change(ratio=ratio)
    area = area.intersected(before.rect())
    if area.isEmpty():
        return result
    # Only the area is copied out of the images, row by row of it.
    first = before.copy(area)
    second = after.copy(area)
    first_bits = first.constBits().tobytes()
    second_bits = second.constBits().tobytes()
    stride = first.bytesPerLine()
    width = 4 * area.width()
    for row in range(area.height()):
        row_before = first_bits[row * stride:row * stride + width]
        row_after = second_bits[row * stride:row * stride + width]
        if row_before == row_after:
            continue
        y = area.top() + row
        for i in range(0, width, 4):
            if row_before[i:i + 4] == row_after[i:i + 4]:
                continue
            x = area.left() + i // 4
            if excluded is not None and excluded.contains(x, y):
                continue
            result.changed += 1
            old = int.from_bytes(row_before[i:i + 3], "little")
            new = int.from_bytes(row_after[i:i + 3], "little")
            ratio = contrast(old, new)
            result.best = max(result.best, ratio)
            if ratio >= MIN_CONTRAST:
                result.strong += 1
    return result


# --- The walk ------------------------------------------------------------------------------------------

def describe(widget: QWidget | None) -> str:
    if widget is None:
        return "nothing"
    parts = [type(widget).__name__]
    if widget.objectName():
        parts.append(f"#{widget.objectName()}")
    name = widget.accessibleName()
    text = ""
    if not name and hasattr(widget, "text"):
        try:
            text = widget.text()
        except TypeError:
            text = ""
    if not name and not text and isinstance(widget, (QTextEdit, QPlainTextEdit)):
        text = widget.toPlainText()
    if not name and not text:
        # A control's part: name it after the control around it.
        for ancestor in (widget.parentWidget(), widget.parentWidget() and widget.parentWidget().parentWidget()):
            if ancestor is not None and ancestor.accessibleName():
                name = f"in {ancestor.accessibleName()}"
                break
    label = name or text
    if label:
        parts.append(repr(label.splitlines()[0][:40]))
    return " ".join(parts)


def _types_tab(widget: QWidget) -> bool:
    """Whether Tab types a tab character in @p widget (the keyboard then leaves it by Ctrl+Tab)."""
    if isinstance(widget, (QTextEdit, QPlainTextEdit)):
        return not widget.isReadOnly() and not widget.tabChangesFocus()
    return False


def _controlled_area(widget: QWidget) -> QWidget:
    """The control whose focus @p widget holds: the outermost ancestor that hands its focus to it."""
    control = widget
    parent = widget.parentWidget()
    while parent is not None and not parent.isWindow():
        proxy = parent.focusProxy()
        while proxy is not None and proxy.focusProxy() is not None:
            proxy = proxy.focusProxy()
        if proxy is not widget and proxy is not control:
            break
        control = parent
        parent = parent.parentWidget()
    return control


def _area_in(window: QWidget, widget: QWidget) -> QRect:
    rects = []
    for w in {widget, _controlled_area(widget)}:
        if w.window() is not window:
            continue
        top_left = w.mapTo(window, w.rect().topLeft())
        rects.append(QRect(top_left, w.size()))
    if not rects:
        return QRect()
    area = rects[0]
    for rect in rects[1:]:
        area = area.united(rect)
    return area.adjusted(-OUTSET, -OUTSET, OUTSET, OUTSET).intersected(window.rect())


def _device_rect(rect: QRect, ratio: float) -> QRect:
    if rect.isEmpty():
        return rect
    left, top = math.floor(rect.left() * ratio), math.floor(rect.top() * ratio)
    right, bottom = math.ceil((rect.right() + 1) * ratio), math.ceil((rect.bottom() + 1) * ratio)
    return QRect(left, top, right - left, bottom - top)


@dataclass
class Stop:
    widget: QWidget
    name: str
    change: Change
    keys: str = "Tab"


@dataclass
class Problem:
    message: str
    # The object names of the stop it is about and of the widgets around it, nearest first.
    within: tuple[str, ...] = ()

    def __str__(self) -> str:
        return self.message


def _problem(message: str, widget: QWidget | None = None) -> Problem:
    names = []
    while widget is not None:
        names.append(widget.objectName())
        widget = widget.parentWidget()
    return Problem(message, tuple(names))


@dataclass
class PageWalk:
    page: str
    theme: str
    forward: list[Stop] = field(default_factory=list)
    backward: list[Stop] = field(default_factory=list)
    problems: list[Problem] = field(default_factory=list)

    @property
    def ok(self) -> bool:
        return not self.problems


class Walker:
    def __init__(self, gallery, motion: str = "Full", shots: str | None = None) -> None:
        self.gallery = gallery
        self.builders = dict(gallery.PAGES)
        self.motion = motion
        self.shots = shots
        # A steady caret: a blink between two grabs would read as a change.
        QApplication.setCursorFlashTime(0)

    # Settling: what the focused control shows stops changing (an animation ends) or keeps changing (a
    # spinner). Only the control is compared, which is cheap; the whole window is grabbed once at the end.
    @staticmethod
    def settle(window: QWidget, rounds: int = 25) -> QImage:
        def focus_area() -> QRect:
            focus = QApplication.focusWidget()
            return _area_in(window, focus) if focus is not None else window.rect()

        QApplication.processEvents()
        area = focus_area()
        shown = window.grab(area).toImage()
        for _ in range(rounds):
            QThread.msleep(10)
            QApplication.processEvents()
            again_area = focus_area()
            again = window.grab(again_area).toImage()
            if again_area == area and again == shown:
                break
            area, shown = again_area, again
        return window.grab().toImage().convertToFormat(QImage.Format.Format_RGB32)

    @staticmethod
    def _press(target: QWidget, key: Qt.Key, modifiers: Qt.KeyboardModifier) -> None:
        for kind in (QEvent.Type.KeyPress, QEvent.Type.KeyRelease):
            if target is None:
                return
            QApplication.sendEvent(target, QKeyEvent(kind, key, modifiers))
            target = QApplication.focusWidget()

    def _step(self, forward: bool) -> str:
        focus = QApplication.focusWidget()
        ctrl = _types_tab(focus) if focus is not None else False
        modifiers = Qt.KeyboardModifier.NoModifier
        if ctrl:
            modifiers |= Qt.KeyboardModifier.ControlModifier
        if forward:
            self._press(focus, Qt.Key.Key_Tab, modifiers)
        else:
            self._press(focus, Qt.Key.Key_Backtab, modifiers | Qt.KeyboardModifier.ShiftModifier)
        name = ("Ctrl+" if ctrl else "") + ("Tab" if forward else "Shift+Tab")
        return name

    @staticmethod
    def _dismiss_transients(window: QWidget) -> None:
        """Closes what a page opened for its screenshot (a popup, a flyout, a dialog), so that the walk
        starts on the page as a user finds it."""
        for _ in range(8):
            popup = QApplication.activePopupWidget()
            if popup is None:
                break
            popup.close()
            QApplication.processEvents()
        for widget in QApplication.topLevelWidgets():
            if widget is not window and widget.isVisible() and widget.windowType() != Qt.WindowType.Desktop:
                widget.close()
        # The library's popups live inside the window; an open one keeps Tab among its own stops.
        import _zuzezuza as zz

        for popup in window.findChildren(zz.velora.Popup):
            if popup.isOpen():
                popup.setAnimationEnabled(False)
                popup.close()
        QApplication.processEvents()

    def walk(self, page: str, theme: str) -> PageWalk:
        import _zuzezuza as zz

        result = PageWalk(page, theme)
        zz.setMotionMode(getattr(zz.velora.MotionMode, self.motion))
        window = QWidget()
        window.setWindowTitle(f"{page} ({theme})")
        layout = QVBoxLayout(window)
        before = QPushButton("Before the page")
        before.setObjectName("walkBefore")
        after = QPushButton("After the page")
        after.setObjectName("walkAfter")
        content = self.gallery.build_page(self.builders[page], theme)
        layout.addWidget(before)
        layout.addWidget(content, 1)
        layout.addWidget(after)
        window.setPalette(content.palette())
        window.setAutoFillBackground(True)
        window.adjustSize()
        size = layout.sizeHint()
        window.resize(max(size.width(), 640), max(size.height(), 200))
        window.show()
        window.activateWindow()
        for _ in range(50):
            QApplication.processEvents()
            if window.isActiveWindow():
                break
        QApplication.processEvents()
        self._dismiss_transients(window)
        before.setFocus(Qt.FocusReason.OtherFocusReason)
        image = self.settle(window)
        try:
            self._walk_one_way(window, before, after, image, True, result)
            image = self.settle(window)
            self._walk_one_way(window, after, before, image, False, result)
            forward = [stop.widget for stop in result.forward]
            backward = [stop.widget for stop in result.backward]
            if result.forward and result.backward and forward[-1] is after and backward[-1] is before:
                expected = [before] + forward[:-1]
                if list(reversed(expected)) != backward:
                    result.problems.append(_problem(
                        "Shift+Tab is not the reverse of Tab:\n      Tab:       "
                        + " > ".join(describe(w) for w in [before] + forward)
                        + "\n      Shift+Tab: " + " > ".join(describe(w) for w in [after] + backward)))
        finally:
            window.close()
            window.deleteLater()
            for widget in QApplication.topLevelWidgets():
                if widget.isVisible():
                    widget.close()
            QApplication.processEvents()
            zz.setMotionMode(zz.velora.MotionMode.Full)
        return result

    def _walk_one_way(self, window, start, goal, image, forward, result) -> None:
        stops = result.forward if forward else result.backward
        previous = start
        seen: dict[int, int] = {}
        for _ in range(MAX_STOPS):
            keys = self._step(forward)
            # A control may hand the focus on a turn of the event loop later.
            after_image = self.settle(window)
            focus = QApplication.focusWidget()
            if focus is None:
                result.problems.append(_problem(f"{keys} from {describe(previous)} left the focus nowhere"))
                return
            if focus is previous:
                result.problems.append(_problem(f"{keys} does not leave {describe(previous)}", previous))
                return
            if focus.window() is not window:
                result.problems.append(_problem(
                    f"{keys} from {describe(previous)} went to another window: {describe(focus)}", focus))
                return
            ratio = after_image.devicePixelRatio()
            area = _device_rect(_area_in(window, focus), ratio)
            previous_area = _device_rect(_area_in(window, previous), ratio)
            excluded = None if previous_area.contains(area) else previous_area
            change = measure(image, after_image, area, excluded, ratio)
            stops.append(Stop(focus, describe(focus), change, keys))
            if self.shots and forward:
                stem = f"{result.page}-{result.theme}-{len(stops):02d}".replace(" ", "_")
                image.copy(area).save(os.path.join(self.shots, f"{stem}-before.png"))
                after_image.copy(area).save(os.path.join(self.shots, f"{stem}-after.png"))
            if focus is goal:
                return
            if not change.visible:
                result.problems.append(_problem(
                    f"{keys}: {describe(focus)} shows no focus change at 3:1 ({change.changed} pixels changed, "
                    f"{change.strong} at 3:1, best {change.best:.2f}:1)", focus))
            key = id(focus)
            seen[key] = seen.get(key, 0) + 1
            if seen[key] > 2:
                result.problems.append(_problem(f"{keys} goes round in a circle at {describe(focus)}", focus))
                return
            image = after_image
            previous = focus
        result.problems.append(_problem(f"{keys} did not reach {describe(goal)} in {MAX_STOPS} stops"))


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", action="append", help="only this page (may repeat)")
    parser.add_argument("--theme", action="append", choices=("Light", "Dark", "HighContrast"),
                        help="only this theme (may repeat); default Light and HighContrast")
    parser.add_argument("--motion", default="Full", choices=("Full", "Reduced", "Disabled"))
    parser.add_argument("--verbose", action="store_true", help="list every stop with its measurement")
    parser.add_argument("--shots", metavar="DIR", help="save every stop reached by Tab, before and after")
    args = parser.parse_args(argv[1:])

    import _zuzezuza as zz

    zz.prepareHighDpiApplication()
    app = QApplication(argv[:1])
    zz.initializeResources()
    gallery = load_gallery()
    names = [name for name, _ in gallery.PAGES]
    pages = args.page or names
    unknown = [name for name in pages if name not in names]
    if unknown:
        print(f"gallery_focus_walk: no page named {', '.join(unknown)}", file=sys.stderr)
        return 2
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    walker = Walker(gallery, args.motion, args.shots)
    failed = 0
    started = time.process_time()
    for name in pages:
        for theme in args.theme or ("Light", "HighContrast"):
            result = walker.walk(name, theme)
            status = "ok" if result.ok else "FAIL"
            print(f"{name} [{theme}]: {status}, {len(result.forward)} stops forward, {len(result.backward)} back")
            if args.verbose:
                for direction, stops in (("Tab", result.forward), ("Shift+Tab", result.backward)):
                    for stop in stops:
                        c = stop.change
                        print(f"    {direction:9} {stop.keys:16} {stop.name}: {c.changed} changed, {c.strong} at 3:1,"
                              f" best {c.best:.2f}:1")
            for problem in result.problems:
                print(f"    - {problem}")
            failed += not result.ok
    print(f"gallery_focus_walk: {failed} page walks failed; {time.process_time() - started:.1f} s of CPU")
    del app
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
