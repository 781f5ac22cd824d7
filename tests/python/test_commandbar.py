"""The command bar from Python: keywords, overflow signals, the popup's open state and subclassing."""
import pytest
from PySide6.QtCore import QSize
from PySide6.QtGui import QAction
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
