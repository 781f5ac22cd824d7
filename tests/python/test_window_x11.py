"""A custom-chrome Acrylic Window on X11 beside the compositor stand-in of the windowing tests.

CTest runs this file a second time on the windowing suite's Xvfb, with the stand-in's path; the plain
offscreen run skips it."""
import os
import subprocess
import time

import pytest
from PySide6.QtCore import QRect
from PySide6.QtWidgets import QApplication

STATE = os.environ.get("ZUZEZUZA_XVFB_STATE")
STANDIN = os.environ.get("ZUZEZUZA_COMPOSITOR_STANDIN")
ON_X11 = bool(STATE and STANDIN) and os.environ.get("QT_QPA_PLATFORM") == "xcb"
pytestmark = pytest.mark.skipif(not ON_X11, reason="needs the Xvfb fixture and the compositor stand-in")

if ON_X11:
    with open(STATE + ".display") as display:
        os.environ["DISPLAY"] = ":" + display.read().strip()


def wait_until(condition, seconds: float) -> bool:
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        QApplication.processEvents()
        if condition():
            return True
        time.sleep(0.01)
    return condition()


@pytest.fixture
def compositor():
    process = subprocess.Popen([STANDIN, "serve", "--blur"], stdout=subprocess.PIPE, text=True)
    try:
        assert process.stdout.readline().strip() == "ready"
        yield process
    finally:
        process.kill()
        process.wait()


def test_blur_then_painted_fallback(zzr, compositor):
    windowing = zzr.velora.windowing

    class AcrylicWindow(windowing.Window):
        def __init__(self) -> None:
            super().__init__(backdropEffect=windowing.BackdropEffect.Acrylic)
            self.states = []
            self.backdropStateChanged.connect(self.states.append)

    window = AcrylicWindow()
    window.setCustomWindowChromeEnabled(True)
    window.resize(800, 600)
    window.show()
    assert wait_until(lambda: window.backdropState().reason == "kwin-x11-blur-active", 5)
    state = window.backdropState()
    assert state.surfaceMode == windowing.BackdropSurfaceMode.CompositedTransparent and state.platformApplied
    width, height = window.width(), window.height()
    assert window.property("veloraOverlaySurfaceRect") == QRect(16, 16, width - 32, height - 32)

    window.states.clear()
    compositor.kill()
    compositor.wait()
    assert wait_until(lambda: any(s.surfaceMode == windowing.BackdropSurfaceMode.PaintedOpaque
                                  for s in window.states), 4)
    assert window.states[-1].backend == windowing.BackdropBackend.PaintedMaterial
    assert window.states[-1].reason == "painted-material-fallback"
    window.close()
    window.deleteLater()
    QApplication.processEvents()
