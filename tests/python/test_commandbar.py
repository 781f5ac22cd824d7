"""The command bar from Python: keywords, overflow signals, the popup's open state, subclassing and
the life of the actions it is handed (for the command bar flyout too)."""
import gc
import weakref

import pytest
import shiboken6
from PySide6.QtCore import SLOT, QKeyCombination, QObject, QSize, Qt, Slot
from PySide6.QtGui import QAction, QKeySequence
from PySide6.QtWidgets import QApplication, QHBoxLayout, QWidget


def settle():
    for _ in range(3):
        QApplication.processEvents()


@pytest.fixture
def bar_window(zzr, window):
    """A bar in the shown window with five parented commands; the window keeps the actions alive."""
    bar = zzr.velora.CommandBar(window, labelPosition=zzr.velora.CommandBar.LabelPosition.Collapsed)
    bar.setGeometry(0, 0, 600, 48)
    actions = [QAction(f"Command {i}", window) for i in range(5)]
    for action in actions:
        bar.addPrimaryAction(action)
    bar.show()
    settle()
    return bar, actions


def test_class_and_hidden_theme_hook(zz, qapp):
    assert zz.velora.CommandBar.__mro__[1] is QWidget
    assert not hasattr(zz.velora.CommandBar, "onThemeUpdated")
    assert int(zz.velora.CommandBar.LabelPosition.Collapsed) == 0
    assert int(zz.velora.CommandBar.LabelPosition.Right) == 1


@pytest.mark.parametrize("position", ["Collapsed", "Right"])
def test_label_position_by_keyword(zzr, window, position):
    value = getattr(zzr.velora.CommandBar.LabelPosition, position)
    bar = zzr.velora.CommandBar(window, labelPosition=value, backgroundVisible=False)
    assert bar.labelPosition() == value
    assert bar.backgroundVisible() is False


def test_narrow_resize_overflows(bar_window):
    bar, actions = bar_window
    seen = []
    bar.overflowedPrimaryActionsChanged.connect(lambda: seen.append(list(bar.overflowedPrimaryActions())))
    bar.resize(300, 48)
    settle()
    assert len(seen) == 1
    overflowed = bar.overflowedPrimaryActions()
    assert seen[0] == overflowed
    # Equal priorities: the commands leave from the trailing end.
    assert 0 < len(overflowed) < len(actions)
    assert overflowed == actions[-len(overflowed):]
    assert bar.isPrimaryActionOverflowed(actions[-1])
    assert not bar.isPrimaryActionOverflowed(actions[0])


def test_set_overflow_open_emits(bar_window):
    bar, actions = bar_window
    bar.resize(300, 48)
    settle()
    states = []
    bar.overflowOpenChanged.connect(states.append)
    bar.setOverflowOpen(True)
    assert states == [True]
    assert bar.isOverflowOpen()
    assert bar.setProperty("overflowOpen", False)
    assert states == [True, False]


def test_subclass_size_hint_reaches_layouts(zzr, window):
    class TallBar(zzr.velora.CommandBar):
        def sizeHint(self):
            base = super().sizeHint()
            return QSize(base.width() + 100, base.height())

    # A native layout asks the bar for its size hint and must reach the Python override.
    container = QWidget(window)
    layout = QHBoxLayout(container)
    layout.setContentsMargins(0, 0, 0, 0)
    bar = TallBar(container)
    bar.addPrimaryAction(QAction("Only", window))
    layout.addWidget(bar)
    plain = zzr.velora.CommandBar(window)
    plain.addPrimaryAction(QAction("Only", window))
    settle()
    assert plain.sizeHint().width() > 0
    assert container.sizeHint() == QSize(plain.sizeHint().width() + 100, 48)


def run_step(bar, actions, step):
    """Runs one action method of the bar or flyout over actions named by letter (None for none)."""
    op, *names = step
    args = [actions[n] if n else None for n in names]
    {
        "primary": lambda a: bar.addPrimaryAction(a),
        "secondary": lambda a: bar.addSecondaryAction(a),
        "insertPrimary": lambda before, a: bar.insertPrimaryAction(before, a),
        "insertSecondary": lambda before, a: bar.insertSecondaryAction(before, a),
        "insert": lambda before, a: bar.insertAction(before, a),
        "add": lambda a: bar.addAction(a),
        "remove": lambda a: bar.removeAction(a),
        "removeCommand": lambda a: bar.removeCommandAction(a),
        "clearPrimary": lambda: bar.clearPrimaryActions(),
        "clearSecondary": lambda: bar.clearSecondaryActions(),
    }[op](*args)


# (steps, primary texts, secondary texts) afterwards; exactly the listed actions stay alive.
SEQUENCES = {
    "two primaries": ([("primary", "A"), ("primary", "B")], "AB", ""),
    "primary then secondary": ([("primary", "A"), ("secondary", "B")], "A", "B"),
    "insert then primary": ([("insert", None, "A"), ("primary", "B")], "AB", ""),
    "moved between sections": ([("primary", "A"), ("primary", "B"), ("secondary", "A")], "B", "A"),
    "inserted before another": ([("primary", "A"), ("insertPrimary", "A", "B"), ("insertSecondary", None, "C")],
                                "BA", "C"),
    "removed command": ([("primary", "A"), ("primary", "B"), ("removeCommand", "A")], "B", ""),
    "removed action": ([("add", "A"), ("add", "B"), ("secondary", "C"), ("remove", "B")], "A", "C"),
    "refused insert keeps its place": ([("secondary", "A"), ("insertPrimary", "C", "A"), ("add", "A")], "", "A"),
    "primary section cleared": ([("primary", "A"), ("secondary", "B"), ("primary", "C"), ("clearPrimary",)],
                                "", "B"),
    "secondary section cleared": ([("primary", "A"), ("secondary", "B"), ("clearSecondary",)], "A", ""),
}


@pytest.mark.parametrize("sequence", SEQUENCES)
@pytest.mark.parametrize("cls", ["CommandBar", "CommandBarFlyout"])
def test_python_actions_live_while_listed(zzr, window, cls, sequence):
    steps, primary, secondary = SEQUENCES[sequence]
    bar = getattr(zzr.velora, cls)(window)
    triggered = []
    actions = {}
    for name in "ABC":
        actions[name] = QAction(name)
        actions[name].triggered.connect(lambda checked=False, name=name: triggered.append(name))
    for step in steps:
        run_step(bar, actions, step)
    refs = {name: weakref.ref(action) for name, action in actions.items()}
    del actions
    gc.collect()

    assert "".join(a.text() for a in bar.primaryActions()) == primary
    assert "".join(a.text() for a in bar.secondaryActions()) == secondary
    assert {name for name, ref in refs.items() if ref() is not None} == set(primary + secondary)
    # The kept action is the Python object itself, with its connected slot.
    for action in bar.primaryActions() + bar.secondaryActions():
        action.trigger()
    assert sorted(triggered) == sorted(primary + secondary)
    if cls == "CommandBar":
        bar.setGeometry(0, 0, 120, 48)
        bar.show()
        settle()
        bar.setOverflowOpen(True)
        settle()


@pytest.mark.parametrize("cls", ["CommandBar", "CommandBarFlyout"])
def test_removed_action_goes_with_its_last_reference(zzr, window, cls):
    bar = getattr(zzr.velora, cls)(window)
    action = QAction("Owned by Python")
    ref = weakref.ref(action)
    assert bar.addPrimaryAction(action)
    del action
    gc.collect()
    assert ref() is not None
    assert bar.removeCommandAction(ref())
    gc.collect()
    assert ref() is None


@pytest.mark.parametrize("section", ["Primary", "Secondary"])
@pytest.mark.parametrize("cls", ["CommandBar", "CommandBarFlyout"])
def test_action_deleted_with_its_owner_leaves_no_reference(zzr, window, cls, section):
    # The bar drops a dead action natively; its Python object, and the callable connected to it, must
    # not stay with the bar until Python next changes the bar.
    bar = getattr(zzr.velora, cls)(window)
    owner = QObject()
    action = QAction("Deleted with its owner", owner)
    action.triggered.connect(lambda: None)
    assert getattr(bar, f"add{section}Action")(action)
    ref = weakref.ref(action)
    del action
    gc.collect()
    assert ref() is not None
    shiboken6.delete(owner)
    gc.collect()
    assert ref() is None
    assert bar.primaryActions() == [] and bar.secondaryActions() == []


def test_deleted_actions_leave_the_bar_working(zzr, window):
    # Deleting actions the bar shows, then adding more (which may reuse their memory) and showing the
    # overflow, must not reach a destroyed action.
    bar = zzr.velora.CommandBar(window)
    bar.setGeometry(0, 0, 160, 48)
    bar.show()
    for round_ in range(4):
        actions = [QAction(f"Command {round_}.{i}") for i in range(4)]
        for action in actions:
            bar.addPrimaryAction(action)
        bar.addSecondaryAction(QAction(f"Secondary {round_}"))
        settle()
        for action in actions[1:]:
            shiboken6.delete(action)
        bar.resize(100 + 40 * round_, 48)
        bar.setOverflowOpen(True)
        settle()
        bar.setOverflowOpen(False)
    assert len(bar.primaryActions()) == 4
    assert all(shiboken6.isValid(a) for a in bar.primaryActions() + bar.secondaryActions())


class Receiver(QObject):
    def __init__(self):
        super().__init__()
        self.hits = 0

    @Slot()
    def hit(self):
        self.hits += 1


# addAction forms that create an action: arguments (built from an icon, a receiver and a callable), the
# shortcut the action gets, and whether the receiver or the callable is connected.
ADD_FORMS = {
    "text": (lambda i, r, c: ("Text",), "", None),
    "text, shortcut as str": (lambda i, r, c: ("Text", "Ctrl+K"), "Ctrl+K", None),
    "text, shortcut as key combination": (
        lambda i, r, c: ("Text", QKeyCombination(Qt.KeyboardModifier.ControlModifier, Qt.Key.Key_K)), "Ctrl+K", None),
    "text, standard key": (lambda i, r, c: ("Text", QKeySequence.StandardKey.Copy), "Ctrl+C", None),
    "text, shortcut as int": (lambda i, r, c: ("Text", int(Qt.Key.Key_F5)), "F5", None),
    "text, callable": (lambda i, r, c: ("Text", c), "", "callable"),
    "text, shortcut, callable": (lambda i, r, c: ("Text", "Ctrl+K", c), "Ctrl+K", "callable"),
    "icon, text": (lambda i, r, c: (i, "Text"), "", None),
    "icon, text, shortcut": (lambda i, r, c: (i, "Text", "Ctrl+K"), "Ctrl+K", None),
    "icon, text, callable": (lambda i, r, c: (i, "Text", c), "", "callable"),
    "icon, text, shortcut, callable": (lambda i, r, c: (i, "Text", "Ctrl+K", c), "Ctrl+K", "callable"),
    "text, receiver, member": (lambda i, r, c: ("Text", r, SLOT("hit()")), "", "receiver"),
    "text, shortcut, receiver, member": (lambda i, r, c: ("Text", "Ctrl+K", r, SLOT("hit()")), "Ctrl+K", "receiver"),
    "icon, text, receiver, member": (lambda i, r, c: (i, "Text", r, SLOT("hit()")), "", "receiver"),
    "icon, text, shortcut, receiver, member": (
        lambda i, r, c: (i, "Text", "Ctrl+K", r, SLOT("hit()")), "Ctrl+K", "receiver"),
}


@pytest.mark.parametrize("form", ADD_FORMS)
@pytest.mark.parametrize("cls", ["CommandBar", "CommandBarFlyout"])
def test_add_action_forms(zzr, window, cls, form):
    from PySide6.QtGui import QIcon, QPixmap

    make_args, shortcut, connected = ADD_FORMS[form]
    bar = getattr(zzr.velora, cls)(window)
    calls = []
    receiver = Receiver()
    icon = QIcon(QPixmap(8, 8))
    action = bar.addAction(*make_args(icon, receiver, lambda: calls.append(form)))
    assert bar.primaryActions() == [action]
    assert action.parent() is bar
    assert action.text() == "Text"
    assert action.icon().isNull() == (not form.startswith("icon"))
    assert action.shortcut().toString() == shortcut
    ref = weakref.ref(action)
    del action
    gc.collect()
    ref().trigger()
    assert calls == ([form] if connected == "callable" else [])
    assert receiver.hits == (1 if connected == "receiver" else 0)


@pytest.mark.parametrize("cls", ["CommandBar", "CommandBarFlyout"])
def test_add_action_connection_type_by_keyword(zzr, window, cls):
    bar = getattr(zzr.velora, cls)(window)
    receiver = Receiver()
    action = bar.addAction("Later", receiver, SLOT("hit()"), type=Qt.ConnectionType.QueuedConnection)
    action.trigger()
    assert receiver.hits == 0
    QApplication.processEvents()
    assert receiver.hits == 1


@pytest.mark.parametrize("cls", ["CommandBar", "CommandBarFlyout"])
def test_failing_connection_raises_after_the_action_was_added(zzr, window, cls):
    bar = getattr(zzr.velora, cls)(window)
    with pytest.raises(Exception):
        bar.addAction("Broken", object())
    assert [a.text() for a in bar.primaryActions()] == ["Broken"]


def _press(widget, key):
    from PySide6.QtCore import QEvent
    from PySide6.QtGui import QKeyEvent

    QApplication.sendEvent(widget, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))
    settle()


# Laid out narrow before its window gave it room, a bar with secondary commands took Tab on its More
# button; a right-to-left bar did so at any width, the More button being its leftmost target.
@pytest.mark.parametrize("direction", [Qt.LayoutDirection.LeftToRight, Qt.LayoutDirection.RightToLeft])
@pytest.mark.parametrize("key", [Qt.Key.Key_Tab, Qt.Key.Key_Backtab])
def test_tab_enters_the_bar_at_its_first_command(zzr, qapp, direction, key):
    from PySide6.QtWidgets import QPushButton, QVBoxLayout

    page = QWidget()
    column = QVBoxLayout(page)
    # Created in page order, as the tab chain follows creation; the bar is built inside its page.
    before = QPushButton("Before", page)
    bar = zzr.velora.CommandBar(page)
    after = QPushButton("After", page)
    for widget in (before, bar, after):
        column.addWidget(widget)
    commands = [QAction(text, page) for text in ("Add", "Edit", "Delete")]
    for action in commands:
        bar.addPrimaryAction(action)
    bar.addSecondaryAction(QAction("Settings", page))
    page.setLayoutDirection(direction)
    page.resize(600, 160)
    page.show()
    page.activateWindow()
    settle()
    assert bar.width() > 300 and not bar.overflowedPrimaryActions()

    start, far = (before, after) if key == Qt.Key.Key_Tab else (after, before)
    start.setFocus()
    _press(start, key)
    focus = QApplication.focusWidget()
    assert isinstance(focus, QWidget) and bar.isAncestorOf(focus)
    assert focus.text() == "Add"
    _press(focus, key)
    assert QApplication.focusWidget() is far
    page.close()
    page.deleteLater()
    settle()


# A navigation view leaves the pages it never showed at 100 x 30; a render of such a page (a snapshot
# of the window, say) still lays it out, and its bar comes out narrower than its More button. Nobody
# sees that bar: it has nothing to say until its page shows, at the size the view then gives it.
def test_bar_on_a_page_never_shown_says_nothing_about_its_width(zzr, warnings_seen):
    from PySide6.QtWidgets import QLabel, QVBoxLayout

    v = zzr.velora
    view = v.NavigationView()
    host = view.contentHost()
    page = QWidget()
    column = QVBoxLayout(page)
    column.setContentsMargins(31, 0, 31, 0)
    bar = v.CommandBar(page)
    column.addWidget(bar)
    for text in ("Add", "Edit"):
        bar.addPrimaryAction(QAction(text, page))
    bar.addSecondaryAction(QAction("Settings", page))
    assert host._insertPageWithOwnership(0, QLabel("Home"), v.WidgetOwnership.Owned)
    assert host._insertPageWithOwnership(1, page, v.WidgetOwnership.Owned)
    host.setCurrentIndex(0, 0, False)
    view.resize(900, 600)
    view.show()
    settle()

    page.grab()
    settle()
    assert not bar.isVisible() and bar.contentsRect().width() < 40
    assert warnings_seen == []

    host.setCurrentIndex(1, 0, False)
    settle()
    assert bar.isVisible() and bar.contentsRect().width() >= 40
    assert warnings_seen == []
    view.close()
    view.deleteLater()
    settle()


# A focus slot of the application takes one of the bar's own widgets into another window, which then
# goes with it. The bar's keys, layout and deletion must not reach the widget again: it builds the
# command's button or its More button anew.
@pytest.mark.parametrize("name", ["VeloraCommandBar.PrimaryPresenter", "VeloraCommandBar.MoreButton"])
def test_bar_survives_its_buttons_taken_into_another_window(zzr, qapp, name):
    from PySide6.QtWidgets import QVBoxLayout

    page = QWidget()
    page.resize(600, 100)
    bar = zzr.velora.CommandBar(page)
    bar.setGeometry(0, 0, 600, 48)
    for text in ("Add", "Edit", "Delete"):
        bar.addPrimaryAction(QAction(text, page))
    bar.addSecondaryAction(QAction("Settings", page))
    page.show()
    page.activateWindow()
    settle()
    other = QWidget()
    column = QVBoxLayout(other)

    def steal(old, now):
        if now is not None and now.objectName() == name and now.parent() is bar:
            column.addWidget(now)

    qapp.focusChanged.connect(steal)
    bar.setFocus(Qt.FocusReason.TabFocusReason)
    _press(QApplication.focusWidget(), Qt.Key.Key_End)
    qapp.focusChanged.disconnect(steal)
    assert other.findChild(QWidget, name) is not None
    shiboken6.delete(other)
    del other, column
    gc.collect()

    bar.setFocus(Qt.FocusReason.TabFocusReason)
    for key in (Qt.Key.Key_Right, Qt.Key.Key_Right, Qt.Key.Key_Home, Qt.Key.Key_End):
        _press(QApplication.focusWidget(), key)
    bar.resize(560, 48)
    settle()
    assert len(bar.findChildren(QWidget, "VeloraCommandBar.PrimaryPresenter")) == 3
    assert bar.findChild(QWidget, "VeloraCommandBar.MoreButton").isVisible()
    shiboken6.delete(bar)
    gc.collect()
    page.close()
    page.deleteLater()
    settle()
