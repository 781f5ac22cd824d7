"""CommandBarFlyout from Python: exposure, keywords, subclassing, opening, expansion and kept references."""
import enum
import gc
import weakref

import pytest
from PySide6.QtGui import QAction
from PySide6.QtWidgets import QPushButton


@pytest.fixture
def anchor(window):
    button = QPushButton("Anchor", window)
    button.setGeometry(200, 100, 80, 32)
    button.show()
    return button


def fill(flyout, primaries=3, secondaries=2):
    for i in range(primaries):
        flyout.addPrimaryAction(QAction(f"Command {i}", flyout))
    for i in range(secondaries):
        flyout.addSecondaryAction(QAction(f"Secondary {i}", flyout))


def test_exposure(zz, qapp):
    CommandBarFlyout, Flyout = zz.velora.CommandBarFlyout, zz.velora.Flyout
    assert CommandBarFlyout.__mro__[1] is Flyout
    assert issubclass(CommandBarFlyout.ShowMode, enum.IntEnum)
    assert [(m.name, m.value) for m in CommandBarFlyout.ShowMode] == [("Standard", 0), ("Transient", 1)]
    # The flyout's own placement entry points beside the base's renamed ones.
    for name in ("showAt", "showAtPoint", "setAnchor", "_showAt", "_setAnchor"):
        assert hasattr(CommandBarFlyout, name), name
    assert not hasattr(CommandBarFlyout, "onThemeUpdated")


def test_keywords_subclass_and_signals(zzr, window, anchor):
    CommandBarFlyout = zzr.velora.CommandBarFlyout
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)

    class Tagged(CommandBarFlyout):
        def label(self):
            return f"{self.objectName()} with {len(self.primaryActions())} commands"

    modes, opened, expanded = [], [], []
    flyout = Tagged(window, showMode=CommandBarFlyout.ShowMode.Transient, alwaysExpanded=False,
                    isOpenChanged=opened.append, expandedChanged=expanded.append)
    flyout.showModeChanged.connect(modes.append)
    assert flyout.showMode() == CommandBarFlyout.ShowMode.Transient
    assert flyout.sizeHint().width() == 80

    fill(flyout, primaries=12)
    assert flyout.label() == "VeloraCommandBarFlyout with 12 commands"
    flyout.setShowMode(CommandBarFlyout.ShowMode.Standard)
    assert modes == [CommandBarFlyout.ShowMode.Standard]
    flyout.showAt(anchor)
    assert opened == [True]
    assert flyout.isExpanded() and expanded == [True]

    flyout.setExpanded(False)
    assert expanded == [True, False]
    assert not flyout.property("expanded")


def test_show_at_none_stays_closed(zzr, window):
    flyout = zzr.velora.CommandBarFlyout(window)
    fill(flyout)
    opened = []
    flyout.isOpenChanged.connect(opened.append)
    flyout.showAt(None)
    assert not flyout.isOpen() and opened == []


def test_show_at_keeps_the_anchor_alive(zzr, window):
    flyout = zzr.velora.CommandBarFlyout(window)
    flyout.setAnimationEnabled(False)
    fill(flyout)
    button = QPushButton("Parentless")
    flyout.showAtPoint(button, button.rect().center())  # refused (no window) but the reference is kept
    ref = weakref.ref(button)
    del button
    gc.collect()
    assert ref() is not None


def test_section_references_follow_the_action(zzr, window):
    flyout = zzr.velora.CommandBarFlyout(window)
    triggered = []
    action = QAction("Owned by Python")
    action.triggered.connect(lambda: triggered.append(True))
    ref = weakref.ref(action)
    assert flyout.addPrimaryAction(action)
    assert flyout.addSecondaryAction(action)  # moves between sections, one reference
    assert flyout.secondaryActions() == [action]
    del action
    gc.collect()
    assert ref() is not None
    ref().trigger()
    assert triggered == [True]

    flyout.clearSecondaryActions()
    gc.collect()
    assert ref() is None


@pytest.mark.parametrize("form", ["text", "text, shortcut", "text, callable", "text, shortcut, callable",
                                  "icon, text", "pixmap, text, callable"])
def test_add_action_forms(zzr, window, form):
    from PySide6.QtGui import QIcon, QPixmap

    flyout = zzr.velora.CommandBarFlyout(window)
    calls = []
    pixmap = QPixmap(8, 8)
    args = {
        "text": ("Text",),
        "text, shortcut": ("Text", "Ctrl+K"),
        "text, callable": ("Text", lambda: calls.append(form)),
        "text, shortcut, callable": ("Text", "Ctrl+K", lambda: calls.append(form)),
        "icon, text": (QIcon(pixmap), "Text"),
        "pixmap, text, callable": (pixmap, "Text", lambda: calls.append(form)),
    }[form]
    action = flyout.addAction(*args)
    assert flyout.primaryActions() == [action]
    assert action.parent() is flyout
    # A str after the text is always a shortcut, never a callable.
    assert action.shortcut().toString() == ("Ctrl+K" if "shortcut" in form else "")
    assert action.icon().isNull() == ("icon" not in form and "pixmap" not in form)
    action.trigger()
    assert calls == ([form] if "callable" in form else [])


def test_add_and_insert_existing_actions(zzr, window):
    flyout = zzr.velora.CommandBarFlyout(window)
    secondary = QAction("Secondary")
    assert flyout.addSecondaryAction(secondary)
    assert flyout.addAction(secondary) is None
    assert flyout.secondaryActions() == [secondary] and flyout.primaryActions() == []

    other = QPushButton()
    borrowed = QAction("Borrowed", other)
    ref = weakref.ref(borrowed)
    flyout.insertAction(None, borrowed)
    assert flyout.primaryActions() == [borrowed]
    del borrowed
    gc.collect()
    assert ref() is not None  # kept by the section reference, not by the other widget
    flyout.removeAction(ref())
    assert flyout.primaryActions() == []
