"""windowing.Window, TitleBar and the backdrop types from Python: exposure, keywords, ownership, signals."""
import enum
import gc
import time
import weakref

import pytest
import shiboken6
from PySide6.QtCore import QPoint, Qt
from PySide6.QtGui import QMouseEvent
from PySide6.QtWidgets import QApplication, QLabel, QLineEdit, QWidget


def test_exposure(zz, qapp):
    windowing = zz.velora.windowing
    assert windowing.Window.__mro__[1] is QWidget
    assert windowing.TitleBar.__mro__[1] is QWidget
    assert not hasattr(zz.velora, "Window") and not hasattr(zz.velora, "TitleBar")
    for cls in (windowing.Window, windowing.TitleBar):
        assert not any(base.__name__ in ("VeloraElement", "QMLPlus") for base in cls.__mro__)
        assert not hasattr(cls, "onThemeUpdated")

    assert issubclass(windowing.BackdropEffect, enum.IntEnum)
    assert [(m.name, int(m)) for m in windowing.BackdropEffect] == [("Solid", 0), ("Mica", 1), ("Acrylic", 2)]
    assert int(windowing.BackdropBackend.LinuxCompositor) == 4
    assert int(windowing.BackdropFidelity.Native) == 3
    assert int(windowing.BackdropSurfaceMode.CompositedTransparent) == 2
    # The free queries and the painter stay native.
    assert not hasattr(windowing, "windowBackdropState")
    assert not hasattr(windowing, "WindowBackdropMaterial")


def test_backdrop_values(zz, qapp):
    windowing = zz.velora.windowing
    state = windowing.BackdropState()
    assert state.surfaceMode == windowing.BackdropSurfaceMode.SolidOpaque and state.reason == ""
    other = windowing.BackdropState(state)
    assert other == state and not (other != state)
    other.reason = "changed"
    assert other != state
    assert state.__copy__() == state

    capabilities = windowing.BackdropCapabilities()
    capabilities.alphaSurfaceSupported = True
    capabilities.compositorBlur = True
    assert capabilities.supportsTransparentMaterial(windowing.BackdropEffect.Acrylic)
    assert not capabilities.supportsTransparentMaterial(windowing.BackdropEffect.Mica)


def test_keywords_and_content_survives_collection(zzr):
    windowing = zzr.velora.windowing
    window = windowing.Window(contentWidget=QLabel("x"), backdropEffect=windowing.BackdropEffect.Solid)
    gc.collect()
    content = window.contentWidget()
    assert isinstance(content, QLabel) and content.text() == "x"
    assert content.parentWidget() is window.contentHost()
    assert window.backdropEffect() == windowing.BackdropEffect.Solid
    assert window.backdropState().reason == "solid-requested"

    window.setContentWidget(QLabel("y"))
    gc.collect()
    assert window.contentWidget().text() == "y"
    assert isinstance(window.titleBar(), windowing.TitleBar)
    window.deleteLater()


def test_state_signal_matches_state(zzr):
    windowing = zzr.velora.windowing
    window = windowing.Window()
    received = []
    window.backdropStateChanged.connect(received.append)
    effects = []
    window.backdropEffectChanged.connect(effects.append)
    window.setBackdropEffect(windowing.BackdropEffect.Acrylic)
    assert effects == [windowing.BackdropEffect.Acrylic]
    assert len(received) == 1
    assert isinstance(received[0], windowing.BackdropState)
    assert received[0] == window.backdropState()
    assert received[0].requestedEffect == windowing.BackdropEffect.Acrylic
    assert window.backdropCapabilities().provider == "painted-material"
    window.deleteLater()


def test_deleted_content_reads_as_none(zzr):
    window = zzr.velora.windowing.Window()
    label = QLabel("gone")
    window.setContentWidget(label)
    shiboken6.delete(label)
    assert window.contentWidget() is None
    window.setContentWidget(QLabel("next"))
    assert window.contentWidget().text() == "next"
    window.deleteLater()


@pytest.mark.parametrize("replacement", ["widget", "None"])
@pytest.mark.parametrize("host", ["Window", "TitleBar"])
def test_replaced_content_goes_back_to_python(zzr, host, replacement):
    # The host leaves replaced content without a parent: Python owns it again, so it goes with Python's
    # last reference instead of being owned by nobody.
    owner = getattr(zzr.velora.windowing, host)()

    def replace():
        owner.setContentWidget(QLabel("second") if replacement == "widget" else None)

    content = QLabel("first")
    destroyed = []
    content.destroyed.connect(lambda: destroyed.append(True))
    owner.setContentWidget(content)
    ref = weakref.ref(content)
    del content
    gc.collect()
    assert ref() is not None and not destroyed
    replace()
    gc.collect()
    assert ref() is None and destroyed == [True]
    # Content Python still refers to stays usable, without a parent.
    held = QLabel("held")
    owner.setContentWidget(held)
    replace()
    gc.collect()
    assert held.parentWidget() is None and shiboken6.ownedByPython(held) and held.text() == "held"
    owner.deleteLater()


def test_title_bar_content_dropped_by_python_lives_until_the_bar_lets_it_go(zzr):
    # Python holds nothing of the old content but the bar's reference: the bar must still find it
    # whole while it lets it go, and it is freed only afterwards.
    bar = zzr.velora.windowing.TitleBar()
    content = QLabel("first")
    destroyed = []
    content.destroyed.connect(lambda: destroyed.append(True))
    bar.setContentWidget(content)
    del content
    gc.collect()
    seen = []
    bar.contentWidgetChanged.connect(lambda widget: seen.append((widget, list(destroyed))))
    bar.setContentWidget(None)
    assert seen == [(None, [])]
    gc.collect()
    assert destroyed == [True]
    bar.deleteLater()


def test_title_bar_subclass_keeps_drag(zzr, window):
    windowing = zzr.velora.windowing

    class TitleBar(windowing.TitleBar):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, **kwargs)
            self.presses = 0

        def mousePressEvent(self, event):  # noqa: N802 (Qt naming)
            self.presses += 1
            super().mousePressEvent(event)

    bar = TitleBar(window, titleBarHeight=40, systemReservedTrailingWidth=100)
    row = QWidget()
    QLineEdit(row).setGeometry(0, 0, 120, 30)
    bar.setContentWidget(row)
    bar.resize(600, 40)
    bar.show()
    QApplication.processEvents()
    assert bar.titleBarHeight() == 40 and bar.systemReservedTrailingWidth() == 100
    assert bar.contentWidget() is row

    started = []
    bar.dragStarted.connect(started.append)
    press = QMouseEvent(QMouseEvent.Type.MouseButtonPress, QPoint(540, 20).toPointF(),
                        bar.mapToGlobal(QPoint(540, 20)).toPointF(), Qt.MouseButton.LeftButton,
                        Qt.MouseButton.LeftButton, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(bar, press)
    assert bar.presses == 1
    assert started == []  # the trailing reserved area is no caption

    editor = QPoint(20, 10)
    press = QMouseEvent(QMouseEvent.Type.MouseButtonPress, editor.toPointF(), bar.mapToGlobal(editor).toPointF(),
                        Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(bar, press)
    assert started == []  # the line edit is interactive

    free = QPoint(300, 20)
    press = QMouseEvent(QMouseEvent.Type.MouseButtonPress, free.toPointF(), bar.mapToGlobal(free).toPointF(),
                        Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(bar, press)
    assert bar.presses == 3
    assert started == [bar.mapToGlobal(free)]


def wait_for(predicate, timeout_s=5.0):
    deadline = time.monotonic() + timeout_s
    while not predicate() and time.monotonic() < deadline:
        QApplication.processEvents()
        time.sleep(0.005)
    return predicate()


def _caption_texts(window):
    from PySide6.QtGui import QAccessible

    texts = []
    for name in ("veloraWindowMinimizeButton", "veloraWindowMaximizeButton", "veloraWindowCloseButton"):
        button = window.findChild(QWidget, name)
        accessible = QAccessible.queryAccessibleInterface(button).text(QAccessible.Text.Name)
        texts.append((accessible, button.toolTip()))
    return texts


# The caption buttons reached a screen reader without names until the application named them.
def test_caption_buttons_are_named_until_the_application_names_them(zzr):
    window = zzr.velora.windowing.Window()
    window.setCustomWindowChromeEnabled(True)
    assert _caption_texts(window) == [("Minimize", "Minimize"), ("Maximize", "Maximize"), ("Close", "Close")]
    window.setCaptionButtonAccessibleNames("Shrink", "Grow", "Quit", "Unmaximize")
    window.setCaptionButtonToolTips("Min", "Max", "Exit")
    assert _caption_texts(window) == [("Shrink", "Min"), ("Grow", "Max"), ("Quit", "Exit")]
    window.deleteLater()


def test_maximized_window_names_its_restore_button(zzr):
    window = zzr.velora.windowing.Window()
    window.setCustomWindowChromeEnabled(True)
    window.show()
    window.toggleMaximizeRestore()
    assert wait_for(window.isMaximized)
    assert _caption_texts(window)[1] == ("Restore", "Restore")
    window.toggleMaximizeRestore()
    assert wait_for(lambda: not window.isMaximized())
    assert _caption_texts(window)[1] == ("Maximize", "Maximize")
    window.close()
    window.deleteLater()


@pytest.mark.parametrize("part", ["veloraWindowContentHost", "veloraWindowFrameHost"])
def test_content_leaves_with_a_host_another_window_took(zz, qapp, warnings_seen, part):
    window = zz.velora.windowing.Window()
    content = QLabel("page")
    window.setContentWidget(content)
    window.show()
    QApplication.processEvents()
    taken = window.findChild(QWidget, part)
    elsewhere = QWidget()
    taken.setParent(elsewhere)
    assert window.contentHost() is None and window.contentWidget() is None
    if part == "veloraWindowFrameHost":
        assert window.titleBar() is None
    window.setContentWidget(QLabel("next"))
    assert window.contentWidget() is None
    assert any("content host" in message for _, message in warnings_seen)
    shiboken6.delete(window)
    assert shiboken6.isValid(content) and elsewhere.isAncestorOf(content)
    shiboken6.delete(elsewhere)
