"""The last selection signal an application hears carries the final state, also when a slot of the first
signal of a change moves the selection on (as QTabBar does: a nested change is never followed by the
outer change's older value)."""
import gc

import pytest
from PySide6.QtCore import QStringListModel
from PySide6.QtWidgets import QApplication, QWidget


def _tab_view(v, count=5):
    view = v.TabView()
    for i in range(count):
        view.addTab(f"Tab {i}")
    return view


def _pivot(v, count=5):
    pivot = v.Pivot()
    for i in range(count):
        pivot.addItem(f"Page {i}")
    return pivot


def _selector_bar(v, count=5):
    bar = v.SelectorBar()
    for i in range(count):
        bar.addItem(f"Segment {i}")
    return bar


def _stepper(v, count=5):
    stepper = v.Stepper()
    for i in range(count):
        stepper.addItem(f"Step {i}")
    return stepper


def _flip_view(v, count=5):
    flip = v.FlipView()
    for _ in range(count):
        flip._addPageWithOwnership(QWidget(), v.WidgetOwnership.Owned)
    return flip


def _stack_host(v, count=5):
    host = v.StackContentHost()
    for i in range(count):
        host._insertPageWithOwnership(i, QWidget(), v.WidgetOwnership.Owned)
    return host


def _combo_box(v, count=5):
    box = v.ComboBox()
    box.addItems([f"Choice {i}" for i in range(count)])
    return box


def _multi_select(v, count=5):
    box = v.MultiSelectComboBox()
    # The control does not own its model; the wrapper keeps it alive.
    box.options = QStringListModel([f"Option {i}" for i in range(count)])
    box.setModel(box.options)
    return box


def _selected(index):
    return lambda *args: args[index]


# Each case: how to build the control; the selection signals with the argument that carries the index,
# and how the control reports that index itself; the change under test; the first signal that change
# emits (hook), whose slot makes another selection once it hears hook_value (1 unless given; None for any
# value); the final state expected (2 unless given). Every later signal of the outer change is at risk of
# carrying the older value.
CASES = {
    "tab view, selectedIndex": dict(
        make=_tab_view, state=lambda c: c.selectedIndex(),
        signals={"selectedIndexChanged": _selected(0), "currentChanged": _selected(0)},
        change=lambda c: c.setSelectedIndex(1), hook="selectedIndexChanged",
        select=lambda c: c.setSelectedIndex(2)),
    "tab view, insertion before the selection": dict(
        make=lambda v: _tab_view(v, 4), state=lambda c: c.selectedIndex(),
        signals={"selectedIndexChanged": _selected(0), "currentChanged": _selected(0)},
        change=lambda c: c.insertTab(0, "New"), hook="selectedIndexChanged",
        select=lambda c: c.setSelectedIndex(2)),
    "tab view, move": dict(
        make=_tab_view, state=lambda c: c.selectedIndex(),
        signals={"selectedIndexChanged": _selected(0), "currentChanged": _selected(0)},
        change=lambda c: c.moveTab(0, 1), hook="tabMoved",
        select=lambda c: c.setSelectedIndex(2), hook_value=None),
    "pivot, selectedIndex": dict(
        make=_pivot, state=lambda c: c.selectedIndex(),
        signals={"selectedIndexChanged": _selected(0), "currentChanged": _selected(0)},
        change=lambda c: c.setSelectedIndex(1), hook="selectedIndexChanged",
        select=lambda c: c.setSelectedIndex(2)),
    "pivot, removal before the selection": dict(
        make=_pivot, state=lambda c: c.selectedIndex(),
        signals={"selectedIndexChanged": _selected(0), "currentChanged": _selected(0)},
        change=lambda c: (c.setSelectedIndex(2), c.removeItem(0)), hook="selectedIndexChanged",
        select=lambda c: c.setSelectedIndex(3), hook_value=1, expected=3),
    "selector bar, selectedIndex": dict(
        make=_selector_bar, state=lambda c: c.selectedIndex(),
        signals={"selectedIndexChanged": _selected(0), "currentChanged": _selected(0),
                 "selectionChanged": _selected(0)},
        change=lambda c: c.setSelectedIndex(1), hook="selectedIndexChanged",
        select=lambda c: c.setSelectedIndex(2)),
    "selector bar, disabling the selection": dict(
        make=_selector_bar, state=lambda c: c.selectedIndex(),
        signals={"selectedIndexChanged": _selected(0), "currentChanged": _selected(0),
                 "selectionChanged": _selected(0)},
        change=lambda c: c.setItemEnabled(0, False), hook="selectedIndexChanged",
        select=lambda c: c.setSelectedIndex(2)),
    "stepper, currentIndex": dict(
        make=_stepper, state=lambda c: c.currentIndex(),
        signals={"currentIndexChanged": _selected(0)},
        change=lambda c: c.setCurrentIndex(1), hook="currentIndexChanged",
        select=lambda c: c.setCurrentIndex(2)),
    "stepper, insertion before the current step": dict(
        make=_stepper, state=lambda c: c.currentIndex(),
        signals={"currentIndexChanged": _selected(0)},
        change=lambda c: (c.setCurrentIndex(0), c.insertItem(0, "New")), hook="itemCountChanged",
        select=lambda c: c.setCurrentIndex(2), hook_value=None),
    "flip view, currentIndex": dict(
        make=_flip_view, state=lambda c: c.currentIndex(),
        signals={"currentIndexChanged": _selected(0)},
        change=lambda c: c.setCurrentIndex(1), hook="currentIndexChanged",
        select=lambda c: c.setCurrentIndex(2)),
    "stack content host, currentIndex": dict(
        make=_stack_host, state=lambda c: c.currentIndex(),
        signals={"currentIndexChanged": _selected(0)},
        change=lambda c: c.setCurrentIndex(1), hook="currentIndexChanged",
        select=lambda c: c.setCurrentIndex(2)),
    "pips pager, selectedPageIndex": dict(
        make=lambda v: v.PipsPager(numberOfPages=5), state=lambda c: c.selectedPageIndex(),
        signals={"selectedPageIndexChanged": _selected(0), "selectedIndexChanged": _selected(1)},
        change=lambda c: c.setSelectedPageIndex(1), hook="selectedPageIndexChanged",
        select=lambda c: c.setSelectedPageIndex(2)),
    "pips pager, fewer pages": dict(
        make=lambda v: v.PipsPager(numberOfPages=5, selectedPageIndex=4),
        state=lambda c: c.selectedPageIndex(),
        signals={"selectedPageIndexChanged": _selected(0), "selectedIndexChanged": _selected(1)},
        change=lambda c: c.setNumberOfPages(2), hook="numberOfPagesChanged",
        select=lambda c: c.setSelectedPageIndex(0), hook_value=2, expected=0),
    "combo box, currentIndex": dict(
        make=_combo_box, state=lambda c: c.currentIndex(),
        signals={"currentIndexChanged": _selected(0)},
        change=lambda c: c.setCurrentIndex(1), hook="currentIndexChanged",
        select=lambda c: c.setCurrentIndex(2)),
    "multi-select combo box, selectedCount": dict(
        make=_multi_select, state=lambda c: c.selectedCount(),
        signals={"selectedCountChanged": _selected(0)},
        change=lambda c: c.setSelectedRows([1]), hook="selectionChanged",
        select=lambda c: c.setSelectedRows([1, 2]), hook_value=None, expected=2),
}


@pytest.mark.parametrize("name", list(CASES))
def test_last_selection_signal_carries_the_final_state(zzr, qapp, name):
    case = CASES[name]
    control = case["make"](zzr.velora)
    control.resize(480, 120)
    control.show()
    QApplication.processEvents()

    heard = {signal: [] for signal in case["signals"]}
    for signal, value_of in case["signals"].items():
        getattr(control, signal).connect(
            lambda *args, s=signal, f=value_of: heard[s].append(f(*args)))

    trigger = case.get("hook_value", 1)
    moved_on = []

    def move_on(*args):
        # Once: the first signal of the change, then another selection from inside its slot.
        if moved_on or (trigger is not None and args and args[0] != trigger):
            return
        moved_on.append(args)
        case["select"](control)

    getattr(control, case["hook"]).connect(move_on)
    case["change"](control)

    assert moved_on, "the slot never ran"
    final = case["state"](control)
    assert final == case.get("expected", 2)
    for signal, values in heard.items():
        assert values, f"{signal} was never emitted"
        assert values[-1] == final, f"{signal} heard {values}, the control holds {final}"

    control.close()
    del control
    gc.collect()
