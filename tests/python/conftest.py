import gc
import os
import subprocess
import sys

import pytest

# Widgets need a display; tests run headless unless the caller chose a platform.
if not os.environ.get("QT_QPA_PLATFORM"):
    os.environ["QT_QPA_PLATFORM"] = "offscreen"

# The module is always imported after PySide6, as applications do.
from PySide6 import QtCore, QtWidgets  # noqa: F401


@pytest.fixture(scope="session")
def qapp():
    app = QtWidgets.QApplication.instance() or QtWidgets.QApplication([])
    yield app


@pytest.fixture(scope="session")
def zz():
    import _zuzezuza

    return _zuzezuza


@pytest.fixture
def zzr(zz, qapp):
    """The module with its fonts registered, the Light theme and full motion, restored afterwards."""
    zz.initializeResources()
    zz.setTheme(zz.velora.Theme.Light)
    yield zz
    zz.setMotionMode(zz.velora.MotionMode.Full)
    zz.setTheme(zz.velora.Theme.Light)


@pytest.fixture
def window(qapp):
    """A shown 800 x 600 top-level widget, deleted afterwards."""
    widget = QtWidgets.QWidget()
    widget.resize(800, 600)
    widget.show()
    QtWidgets.QApplication.processEvents()
    yield widget
    widget.close()
    widget.deleteLater()
    QtWidgets.QApplication.processEvents()


@pytest.fixture
def warnings_seen(qapp):
    """The library's and Qt's warnings while the test runs, as (category, message) pairs."""
    from PySide6.QtCore import QtMsgType, qInstallMessageHandler

    seen = []

    def handler(kind, context, message):
        if kind in (QtMsgType.QtWarningMsg, QtMsgType.QtCriticalMsg):
            seen.append((context.category, message))

    previous = qInstallMessageHandler(handler)
    yield seen
    qInstallMessageHandler(previous)


def flush():
    """Runs the event loop and pending deferred deletes, then the collector."""
    for _ in range(2):
        QtWidgets.QApplication.processEvents()
        QtWidgets.QApplication.sendPostedEvents(None, QtCore.QEvent.Type.DeferredDelete.value)
    gc.collect()


def until_no_child(parent, cls, rounds: int = 50) -> None:
    """Runs the event loop, pending deferred deletes and the collector until parent has no child of
    cls left, or rounds times."""
    for _ in range(rounds):
        QtWidgets.QApplication.processEvents()
        QtWidgets.QApplication.sendPostedEvents(None, QtCore.QEvent.Type.DeferredDelete.value)
        gc.collect()
        if not parent.findChildren(cls):
            return


def run_python(code: str) -> subprocess.CompletedProcess:
    """Runs code in a fresh interpreter with the same module path, for import-time behaviour."""
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, timeout=120)
