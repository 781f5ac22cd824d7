"""The toast from Python: keyword properties, enumerations, presentation, managed toasts, a borrowed
action, subclassing."""
import enum
import gc
import textwrap
import weakref

import pytest
import shiboken6
from PySide6.QtCore import QMargins, QSize
from PySide6.QtGui import QAction
from PySide6.QtWidgets import QApplication, QPushButton

from conftest import run_python, until_no_child


def test_enumerations_and_withheld_members(zz):
    toast_cls = zz.velora.Toast
    assert issubclass(toast_cls.Severity, enum.IntEnum)
    assert [(e.name, int(e)) for e in toast_cls.Severity] == [
        ("Informational", 0), ("Success", 1), ("Warning", 2), ("Error", 3)]
    assert [(e.name, int(e)) for e in toast_cls.Placement] == [
        ("TopStart", 0), ("Top", 1), ("TopEnd", 2), ("BottomStart", 3), ("Bottom", 4), ("BottomEnd", 5)]
    assert [(e.name, int(e)) for e in toast_cls.DismissReason] == [
        ("Programmatic", 0), ("TimedOut", 1), ("ActionInvoked", 2), ("Evicted", 3), ("CloseButton", 4)]
    # Presenting goes through its own name.
    assert hasattr(toast_cls, "_present") and not hasattr(toast_cls, "present")
    assert not hasattr(toast_cls, "onThemeUpdated")


def test_managed_toasts_from_the_class(zzr, window):
    T = zzr.velora.Toast
    # What help() names is there, and takes the arguments after the message by keyword.
    for name in ("showToast", "showOrUpdateToast"):
        assert f"{name}()" in T.__doc__
        assert "placement" in getattr(T, name).__doc__
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    button = QPushButton("Save", window)
    saved = T.showToast(button, "Saved", severity=T.Severity.Success, placement=T.Placement.Bottom)
    assert saved.parent() is window and saved.isOpen()
    assert (saved.message(), saved.severity(), saved.placement(), saved.duration()) == (
        "Saved", T.Severity.Success, T.Placement.Bottom, 2200)
    syncing = T.showOrUpdateToast(button, "sync", "Syncing 1", durationMs=60000, margins=QMargins(8, 8, 8, 8))
    again = T.showOrUpdateToast(button, "sync", "Syncing 2", durationMs=60000, margins=QMargins(8, 8, 8, 8))
    assert again is syncing and again.message() == "Syncing 2" and again.placementMargins() == QMargins(8, 8, 8, 8)
    assert T.showToast(None, "Nowhere") is None
    # A misspelt keyword is refused, not ignored.
    with pytest.raises(AttributeError, match="colour"):
        T.showToast(button, "Saved", colour=T.Severity.Error)

    # The window's Python object keeps theirs alive until the toasts have deleted themselves.
    refs = [weakref.ref(saved), weakref.ref(syncing)]
    del saved, syncing, again
    gc.collect()
    assert all(shiboken6.isValid(ref()) for ref in refs)
    for ref in refs:
        ref().dismiss()
    until_no_child(window, T)
    assert [ref() for ref in refs] == [None, None]


def test_keywords_and_present(zzr, window):
    button = QPushButton("Anchor", window)
    toast = zzr.velora.Toast(message="Saved", duration=0, animationEnabled=False,
                             severity=zzr.velora.Toast.Severity.Success)
    assert (toast.message(), toast.duration(), toast.severity()) == ("Saved", 0, zzr.velora.Toast.Severity.Success)
    seen = []
    toast.presented.connect(lambda: seen.append("presented"))
    assert toast._present(button)
    assert seen == ["presented"] and toast.isOpen()
    assert toast.parentWidget() is window
    assert zzr.velora.Toast.openToastsFor(window, zzr.velora.Toast.Placement.Top) == [toast]
    toast.setDuration(-5)
    assert toast.duration() == 0


def test_borrowed_action_reports_action_invoked(zzr, window):
    toast = zzr.velora.Toast(window, message="Deleted", duration=0, animationEnabled=False)
    triggered = []

    def attach():
        action = QAction("Undo")
        action.triggered.connect(lambda: triggered.append(True))
        toast.setAction(action)

    # Python drops its own reference; the toast keeps the action alive.
    attach()
    QApplication.processEvents()
    assert toast.action() is not None and toast.action().text() == "Undo"
    reasons = []
    toast.dismissedWithReason.connect(reasons.append)
    assert toast._present(window)
    toast.findChild(zzr.velora.Button, "veloraToastAction").click()
    assert triggered == [True]
    assert reasons == [zzr.velora.Toast.DismissReason.ActionInvoked]
    assert not toast.isOpen()


def test_subclass_size_hint_reaches_native_geometry(zzr, window):
    class WideToast(zzr.velora.Toast):
        def sizeHint(self):  # noqa: N802 (Qt naming)
            return super().sizeHint() + QSize(40, 0)

    toast = WideToast(message="Wider", duration=0, animationEnabled=False)
    native = zzr.velora.Toast.sizeHint(toast)
    assert toast._present(window)
    assert toast.size() == native + QSize(40, 0)


# How the toast's native object goes while its action's slot is the last thing that refers to it.
TOAST_TEARDOWNS = {
    # Presented without a parent, the toast moved into the window, which deletes it.
    "presented_without_parent_window_deleted": ("v.Toast(**options)", "window.deleteLater()"),
    "presented_with_parent_window_deleted": ("v.Toast(window, **options)", "window.deleteLater()"),
    "with_parent_deleted_later": ("v.Toast(window, **options)", "toast().deleteLater()"),
    # The window stays: the application's exit takes both apart.
    "presented_without_parent_left_to_the_exit": ("v.Toast(**options)", "kept = window"),
}


@pytest.mark.parametrize("make, teardown", TOAST_TEARDOWNS.values(), ids=TOAST_TEARDOWNS)
def test_toast_whose_action_refers_to_it_survives_teardown(make, teardown):
    # The action's slot holds the only reference to the toast, and the toast the only one to the action;
    # the native side then destroys the toast, or the application's exit does.
    code = textwrap.dedent(f"""
        import gc, weakref
        from PySide6.QtCore import QEvent
        from PySide6.QtGui import QAction
        from PySide6.QtWidgets import QApplication, QWidget
        import _zuzezuza
        v = _zuzezuza.velora
        app = QApplication([])
        window = QWidget()
        window.resize(400, 300)
        window.show()
        options = dict(message="Deleted", duration=0, animationEnabled=False)

        def attach():
            toast = {make}
            action = QAction("Undo")
            action.triggered.connect(lambda: toast.dismiss())
            toast.setAction(action)
            assert toast._present(window)
            return weakref.ref(toast), weakref.ref(action)

        toast, action = attach()
        gc.collect()
        assert toast() is not None and action() is not None
        {teardown}
        del window
        for _ in range(3):
            app.sendPostedEvents(None, QEvent.Type.DeferredDelete.value)
            app.processEvents()
        gc.collect()
        print("survived", action() is None, flush=True)
    """)
    result = run_python(code)
    assert result.returncode == 0, result.stderr[-3000:]
    # Once the toast is gone, so is the action it kept (left to the exit, the toast lives on).
    assert result.stdout.split()[-2:] == ["survived", str(teardown != "kept = window")]
