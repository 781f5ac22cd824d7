"""A widget a control hosts follows Qt's parent: moved elsewhere or deleted, the control lets go of it."""
import weakref
from dataclasses import dataclass
from typing import Callable

import pytest
import shiboken6
from PySide6.QtWidgets import QLabel, QVBoxLayout, QWidget

from conftest import flush


@dataclass
class Host:
    """How to make a control, hand it a widget, ask what it holds and make it reach for the widget again."""
    make: Callable  # (velora, parent) -> control
    add: Callable  # (velora, control, widget) -> truthy when taken
    count: Callable  # (control) -> how many hosted widgets it counts
    holds: Callable  # (control, widget) -> whether it reports the widget as its own
    let_go: Callable  # (velora, control) -> its take, replace and clear calls; nothing may come back
    make_widget: Callable = lambda v: QLabel("hosted")


def _scroll_content(ownership):
    def let_go(v, view):
        assert view.takeContentWidget() is None
        view.setContentWidget(QLabel("next"))
        view.setContentWidget(None)

    return Host(
        make=lambda v, p: v.ScrollView(p),
        add=lambda v, c, w: c._setContentWidgetWithOwnership(w, getattr(v.WidgetOwnership, ownership)),
        count=lambda c: int(c.contentWidget() is not None),
        holds=lambda c, w: c.contentWidget() is w,
        let_go=let_go)


OWNERSHIPS = ("Owned", "Reparented", "Borrowed")


def _ownership(v, name):
    return getattr(v.WidgetOwnership, name)


def _with_one(make, add_first):
    """A control that already holds one widget of its own besides the moved one."""
    def build(v, parent):
        control = make(v, parent)
        add_first(v, control, QLabel("first"))
        return control
    return build


def _split(ownership):
    def let_go(v, view):
        assert view.paneCount() == 1
        assert view._releasePaneAtWithOwnership(0)
        assert view.takePaneAt(0) is None

    return Host(
        make=_with_one(lambda v, p: v.SplitView(p), lambda v, c, w: c._addPaneWithOwnership(w, v.WidgetOwnership.Owned)),
        add=lambda v, c, w: c._addPaneWithOwnership(w, _ownership(v, ownership)) >= 0,
        count=lambda c: c.paneCount(), holds=lambda c, w: c.indexOf(w) >= 0, let_go=let_go)


def _flip(ownership):
    def add(v, view, widget):
        if not view._addPageWithOwnership(widget, _ownership(v, ownership)):
            return False
        view.setCurrentIndex(view.indexOfPage(widget))
        return True

    def let_go(v, view):
        assert view.pageCount() == 1
        assert view._releasePageWithOwnership(0)
        assert view.takePage(0) is None

    return Host(
        make=_with_one(lambda v, p: v.FlipView(p), lambda v, c, w: c._addPageWithOwnership(w, v.WidgetOwnership.Owned)), add=add,
        count=lambda c: c.pageCount(), holds=lambda c, w: c.indexOfPage(w) >= 0, let_go=let_go)


def _drawer(ownership):
    def make(v, parent):
        drawer = v.DrawerView(parent, animationEnabled=False)
        drawer.setIsOpen(True)
        return drawer

    def let_go(v, drawer):
        assert drawer.takeContentWidget() is None
        assert drawer._setContentWidgetWithOwnership(QLabel("next"), v.WidgetOwnership.Owned)
        assert drawer._setContentWidgetWithOwnership(None, v.WidgetOwnership.Borrowed)

    return Host(
        make=make, add=lambda v, c, w: c._setContentWidgetWithOwnership(w, _ownership(v, ownership)),
        count=lambda c: int(c.contentWidget() is not None), holds=lambda c, w: c.contentWidget() is w,
        let_go=let_go)


def _edge(view_name, part):
    setter, getter, text = f"set{part}", part.lower(), f"set{part}Text"

    def add(v, view, widget):
        getattr(view, setter)(widget)
        return getattr(view, getter)() is widget

    def let_go(v, view):
        getattr(view, setter)(QLabel("next"))
        getattr(view, setter)(None)
        getattr(view, text)("text")
        getattr(view, text)("")

    return Host(
        make=lambda v, p: getattr(v, view_name)(p), add=add,
        count=lambda c: int(getattr(c, getter)() is not None),
        holds=lambda c, w: getattr(c, getter)() is w, let_go=let_go)


def _stack(ownership):
    def make(v, parent):
        view = v.StackView(parent, transitionType=v.StackView.StackViewTransitionType.Immediate)
        assert view._pushItemWithOwnership(QLabel("base"), v.WidgetOwnership.Owned)
        return view

    def let_go(v, view):
        assert view._replaceCurrentWithOwnership(QLabel("next"), v.WidgetOwnership.Owned)
        assert view.clear()

    return Host(
        make=make, add=lambda v, c, w: c._pushItemWithOwnership(w, _ownership(v, ownership)),
        count=lambda c: c.depth(), holds=lambda c, w: c.contains(w), let_go=let_go)


def _open_expander(v, parent=None):
    expander = v.Expander(parent, animationEnabled=False)
    expander.setExpanded(True)
    return expander


def _expander(ownership):
    def let_go(v, expander):
        assert expander.takeContentWidget() is None
        assert expander._setContentWidgetWithOwnership(QLabel("next"), v.WidgetOwnership.Owned)
        assert expander.setContentWidget(None)

    return Host(
        make=_open_expander, add=lambda v, c, w: c._setContentWidgetWithOwnership(w, _ownership(v, ownership)),
        count=lambda c: int(c.contentWidget() is not None), holds=lambda c, w: c.contentWidget() is w,
        let_go=let_go)


def _accordion(ownership):
    def make(v, parent):
        accordion = v.Accordion(parent)
        assert accordion._addItemWithOwnership(_open_expander(v), v.WidgetOwnership.Owned)
        return accordion

    def let_go(v, accordion):
        assert accordion.count() == 1
        assert accordion.removeItem(0)
        assert accordion.takeItem(0) is None

    return Host(
        make=make, add=lambda v, c, w: c._addItemWithOwnership(w, _ownership(v, ownership)),
        count=lambda c: c.count(), holds=lambda c, w: c.indexOf(w) >= 0, let_go=let_go,
        make_widget=_open_expander)


def _field(ownership):
    def make(v, parent):
        return v.Field(parent, labelText="Name")

    def let_go(v, field):
        assert field.takeEditor() is None
        field.releaseEditor()
        assert field._setEditorWithOwnership(QLabel("next"), v.WidgetOwnership.Owned)
        field.releaseEditor()

    return Host(
        make=make, add=lambda v, c, w: c._setEditorWithOwnership(w, _ownership(v, ownership)),
        count=lambda c: int(c.editor() is not None), holds=lambda c, w: c.editor() is w, let_go=let_go)


HOSTS = {
    **{f"Expander content, {o}": _expander(o) for o in OWNERSHIPS},
    **{f"Accordion item, {o}": _accordion(o) for o in OWNERSHIPS},
    **{f"Field editor, {o}": _field(o) for o in OWNERSHIPS},
    **{f"ScrollView content, {o}": _scroll_content(o) for o in OWNERSHIPS},
    **{f"SplitView pane, {o}": _split(o) for o in OWNERSHIPS},
    **{f"FlipView page, {o}": _flip(o) for o in OWNERSHIPS},
    **{f"DrawerView content, {o}": _drawer(o) for o in OWNERSHIPS},
    **{f"{view} {part.lower()}": _edge(view, part) for view in ("ListView", "FileListView")
       for part in ("Header", "Footer")},
    **{f"StackView item, {o}": _stack(o) for o in OWNERSHIPS},
}


def _move(v, host, widget, move, window):
    """Moves the widget as the row says; answers the control or widget that has it now."""
    if move == "same kind":
        other = host.make(v, window)
        other.setGeometry(410, 0, 380, 400)
        other.show()
        assert host.add(v, other, widget)
        return other
    other = QWidget(window)
    other.setGeometry(410, 0, 380, 400)
    if move == "layout":
        QVBoxLayout(other).addWidget(widget)
    else:
        widget.setParent(other)
        widget.show()
    other.show()
    return other


@pytest.mark.parametrize("move", ["same kind", "layout", "setParent"])
@pytest.mark.parametrize("name", HOSTS)
def test_moved_widget_stays_where_it_went(zzr, window, name, move):
    v = zzr.velora
    host = HOSTS[name]
    # The other control's own slides would move the widget as they run.
    zzr.setMotionMode(v.MotionMode.Disabled)
    # The control is Python's own, so that dropping it deletes it.
    control = host.make(v, None)
    control.resize(400, 400)
    control.show()
    before = host.count(control)
    widget = host.make_widget(v)
    assert host.add(v, control, widget)
    ref = weakref.ref(widget)
    other = _move(v, host, widget, move, window)
    placed = widget.parentWidget()
    del widget
    flush()
    assert ref() is not None and host.count(control) == before and not host.holds(control, ref())

    control.resize(330, 280)
    flush()
    geometry = ref().geometry()
    host.let_go(v, control)
    flush()
    assert ref() is not None and ref().parentWidget() is placed and ref().geometry() == geometry

    del control
    flush()
    assert ref() is not None and shiboken6.isValid(ref())
    assert ref().parentWidget() is placed
    if move == "same kind":
        assert host.holds(other, ref())


@pytest.mark.parametrize("name", HOSTS)
def test_deleted_widget_is_let_go(zzr, name):
    v = zzr.velora
    host = HOSTS[name]
    control = host.make(v, None)
    control.show()
    before = host.count(control)
    widget = host.make_widget(v)
    assert host.add(v, control, widget)
    flush()
    shiboken6.delete(widget)
    del widget
    flush()
    assert host.count(control) == before
    host.let_go(v, control)
    del control
    flush()
