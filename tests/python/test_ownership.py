"""Widgets handed to a container from Python: kept while held, given back when released or taken."""
import gc
import os
import textwrap
import weakref
from dataclasses import dataclass
from typing import Callable

import pytest
import shiboken6
from PySide6.QtCore import QItemSelectionModel, QPoint, QStringListModel, Qt
from PySide6.QtGui import QAction
from PySide6.QtWidgets import QLabel, QMenu, QPushButton, QStyledItemDelegate, QWidget

from conftest import flush, run_python


@dataclass
class Container:
    """How to make a container, hand it a widget, find the widget again and let go of it."""
    make: Callable  # (velora, parent) -> container, ready to accept the widget at index 0
    add: Callable  # (velora, container, widget, ownership) -> truthy on success
    held: Callable  # (container) -> the widget at the place it was handed to
    shown: Callable  # (container, widget) -> whether it is on screen as the container shows it
    take: Callable  # (container) -> the widget handed back
    release: Callable  # (velora, container) -> lets go of the widget by its ownership


def _stack(v, parent):
    return v.StackView(parent, transitionType=v.StackView.StackViewTransitionType.Immediate)


def _stack_with_base(v, parent):
    view = _stack(v, parent)
    base = QLabel("base", view)
    assert view._pushItemWithOwnership(base, v.WidgetOwnership.Owned)
    return view


def _expander(v, parent):
    return v.Expander(parent, animationEnabled=False, expanded=True)


def _stack_release(v, view):
    # Replacing the only item lets it go by its ownership.
    assert view._replaceCurrentWithOwnership(QLabel("next", view), v.WidgetOwnership.Owned)


def _visible(container, widget):
    return widget.isVisible()


SPLIT = dict(make=lambda v, p: v.SplitView(p), held=lambda c: c.paneAt(0), shown=_visible,
             take=lambda c: c.takePaneAt(0), release=lambda v, c: c._releasePaneAtWithOwnership(0))
STACK = dict(held=lambda c: c.itemAt(0), shown=_visible, take=None, release=_stack_release)
FLIP = dict(make=lambda v, p: v.FlipView(p), held=lambda c: c.pageAt(0), shown=_visible,
            take=lambda c: c.takePage(0), release=lambda v, c: c._releasePageWithOwnership(0))
ACCORDION = dict(make=lambda v, p: v.Accordion(p), held=lambda c: c.itemAt(0), shown=_visible,
                 take=lambda c: c.takeItem(0), release=lambda v, c: c.removeItem(0))
CONTENT = dict(held=lambda c: c.contentWidget(), take=lambda c: c.takeContentWidget())


def _chrome(part):
    # The navigation view's three chrome slots share one shape; the header is shown only in some modes.
    return dict(make=lambda v, p: v.NavigationView(p),
                add=lambda v, c, w, o: getattr(c, f"_set{part}ChromeWidgetWithOwnership")(w, o),
                held=lambda c: getattr(c, f"{part.lower()}ChromeWidget")(),
                shown=lambda c, w: w.parentWidget() is not None and not w.isHidden(),
                take=lambda c: getattr(c, f"take{part}ChromeWidget")(),
                release=lambda v, c: getattr(c, f"_release{part}ChromeWidgetWithOwnership")())


def _host_with_base(v, parent):
    host = v.StackContentHost(parent)
    assert host._insertPageWithOwnership(0, QLabel("base", host), v.WidgetOwnership.Owned)
    return host


def _host_shows(host, page):
    # The host shows no page until one is made current.
    host.setCurrentIndex(host.indexOf(page))
    return page.isVisible()


HOST = dict(held=lambda c: c.pageWidget(0), shown=_host_shows, take=lambda c: c.takePage(0),
            release=lambda v, c: c._releasePageWithOwnership(0))

CONTAINERS = {
    "SplitView._addPaneWithOwnership": Container(
        add=lambda v, c, w, o: c._addPaneWithOwnership(w, o) == 0, **SPLIT),
    "SplitView._insertPaneWithOwnership": Container(
        add=lambda v, c, w, o: c._insertPaneWithOwnership(0, w, o) == 0, **SPLIT),
    "StackView._pushItemWithOwnership": Container(
        make=_stack, add=lambda v, c, w, o: c._pushItemWithOwnership(w, o), **STACK),
    "StackView._pushItemsWithOwnership": Container(
        make=_stack, add=lambda v, c, w, o: c._pushItemsWithOwnership([w], o), **STACK),
    "StackView._replaceAtWithOwnership": Container(
        make=_stack_with_base, add=lambda v, c, w, o: c._replaceAtWithOwnership(0, w, o), **STACK),
    "StackView._replaceCurrentWithOwnership": Container(
        make=_stack_with_base, add=lambda v, c, w, o: c._replaceCurrentWithOwnership(w, o), **STACK),
    "StackView._setInitialItemWithOwnership": Container(
        make=_stack_with_base, add=lambda v, c, w, o: c._setInitialItemWithOwnership(w, o), **STACK),
    "FlipView._addPageWithOwnership": Container(
        add=lambda v, c, w, o: c._addPageWithOwnership(w, o), **FLIP),
    "FlipView._insertPageWithOwnership": Container(
        add=lambda v, c, w, o: c._insertPageWithOwnership(0, w, o), **FLIP),
    "Accordion._addItemWithOwnership": Container(
        add=lambda v, c, w, o: c._addItemWithOwnership(w, o), **ACCORDION),
    "Accordion._insertItemWithOwnership": Container(
        add=lambda v, c, w, o: c._insertItemWithOwnership(0, w, o), **ACCORDION),
    "DrawerView._setContentWidgetWithOwnership": Container(
        make=lambda v, p: v.DrawerView(p), add=lambda v, c, w, o: c._setContentWidgetWithOwnership(w, o),
        # The content shows when the drawer opens; until then it waits, not hidden, in the drawer.
        shown=lambda c, w: not w.isHidden() and w.parentWidget() is not None,
        release=lambda v, c: c._setContentWidgetWithOwnership(None, v.WidgetOwnership.Borrowed), **CONTENT),
    "Expander._setContentWidgetWithOwnership": Container(
        make=_expander, add=lambda v, c, w, o: c._setContentWidgetWithOwnership(w, o), shown=_visible,
        release=lambda v, c: c.setContentWidget(None), **CONTENT),
    "ScrollView._setContentWidgetWithOwnership": Container(
        make=lambda v, p: v.ScrollView(p), add=lambda v, c, w, o: c._setContentWidgetWithOwnership(w, o),
        shown=_visible, release=lambda v, c: c.setContentWidget(None), **CONTENT),
    # The list takes its header and footer as Qt children, whatever the ownership argument says here.
    "ListView.setHeader": Container(
        make=lambda v, p: v.ListView(p), add=lambda v, c, w, o: c.setHeader(w) or c.header() is w,
        held=lambda c: c.header(), shown=_visible, take=None, release=None),
    "ListView.setFooter": Container(
        make=lambda v, p: v.ListView(p), add=lambda v, c, w, o: c.setFooter(w) or c.footer() is w,
        held=lambda c: c.footer(), shown=_visible, take=None, release=None),
    "NavigationView._setMainChromeWidgetWithOwnership": Container(**_chrome("Main")),
    "NavigationView._setHeaderChromeWidgetWithOwnership": Container(**_chrome("Header")),
    "NavigationView._setFooterChromeWidgetWithOwnership": Container(**_chrome("Footer")),
    "StackContentHost._insertPageWithOwnership": Container(
        make=lambda v, p: v.StackContentHost(p), add=lambda v, c, w, o: c._insertPageWithOwnership(0, w, o),
        **HOST),
    "StackContentHost._replacePageWithOwnership": Container(
        make=_host_with_base, add=lambda v, c, w, o: c._replacePageWithOwnership(0, w, o), **HOST),
    "Field._setEditorWithOwnership": Container(
        make=lambda v, p: v.Field(p), add=lambda v, c, w, o: c._setEditorWithOwnership(w, o),
        held=lambda c: c.editor(), shown=_visible, take=lambda c: c.takeEditor(),
        release=lambda v, c: c.releaseEditor()),
}

OWNERSHIPS = ["Owned", "Reparented", "Borrowed"]


def parentless_widget(v, name):
    # Accordions hold expanders; everything else takes any widget.
    if name.startswith("Accordion"):
        return v.Expander(headerText="item")
    return QLabel("item")


def hand_over(v, window, name, ownership):
    """Makes the container in the shown window and hands it a parentless widget; keeps a weak reference."""
    container = CONTAINERS[name]
    view = container.make(v, window)
    view.setGeometry(0, 0, 400, 300)
    view.show()
    widget = parentless_widget(v, name)
    member = v.WidgetOwnership(ownership) if isinstance(ownership, int) else getattr(v.WidgetOwnership, ownership)
    assert container.add(v, view, widget, member)
    ref = weakref.ref(widget)
    return container, view, ref


@pytest.mark.parametrize("ownership", OWNERSHIPS)
@pytest.mark.parametrize("name", CONTAINERS)
def test_handed_widget_stays_while_held(zzr, window, name, ownership):
    container, view, ref = hand_over(zzr.velora, window, name, ownership)
    flush()
    held = container.held(view)
    assert held is not None and held is ref()
    assert shiboken6.isValid(held)
    assert container.shown(view, held)


@pytest.mark.parametrize("name", [name for name, c in CONTAINERS.items() if c.take])
def test_taken_widget_belongs_to_python(zzr, window, name):
    container, view, ref = hand_over(zzr.velora, window, name, "Owned")
    flush()
    taken = container.take(view)
    assert taken is ref() and taken.parent() is None
    del taken
    flush()
    assert ref() is None


RELEASING = [name for name, c in CONTAINERS.items() if c.release]


@pytest.mark.parametrize("ownership", ["Owned", "Borrowed"])
@pytest.mark.parametrize("name", RELEASING)
def test_released_widget_is_gone_once_python_drops_it(zzr, window, name, ownership):
    # Owned: the container deletes it. Borrowed: it is left without a parent and belongs to Python,
    # which holds no reference any more.
    container, view, ref = hand_over(zzr.velora, window, name, ownership)
    flush()
    destroyed = []
    ref().destroyed.connect(lambda: destroyed.append(True))
    container.release(zzr.velora, view)
    flush()
    assert ref() is None
    assert destroyed == [True]


@pytest.mark.parametrize("name", RELEASING)
def test_reparented_widget_goes_back_to_its_python_parent(zzr, window, name):
    v = zzr.velora
    container = CONTAINERS[name]
    view = container.make(v, window)
    home = QWidget(window)
    widget = v.Expander(home) if name.startswith("Accordion") else QLabel("item", home)
    ref = weakref.ref(widget)
    assert container.add(v, view, widget, v.WidgetOwnership.Reparented)
    del widget
    container.release(v, view)
    flush()
    # Back under its first parent, it lives as that parent's Python child.
    assert ref() is not None and ref().parent() is home


def test_widget_leaving_the_stack_follows_its_ownership(zzr, window):
    v = zzr.velora
    view = _stack(v, window)
    refs = {}
    for ownership in ("Owned", "Borrowed", "Owned"):
        widget = QLabel(ownership)
        refs.setdefault(ownership, []).append(weakref.ref(widget))
        assert view._pushItemWithOwnership(widget, getattr(v.WidgetOwnership, ownership))
    del widget
    flush()
    assert view.depth() == 3 and all(ref() is not None for rs in refs.values() for ref in rs)
    assert view.pop() and view.pop()
    flush()
    # The popped owned item is deleted, the borrowed one is Python's and unreferenced.
    assert refs["Owned"][1]() is None and refs["Borrowed"][0]() is None
    assert refs["Owned"][0]() is view.currentItem()
    assert view.clear()
    flush()
    assert refs["Owned"][0]() is None


def _holds(set_, get):
    """A setter without a result: whether the receiver holds the widget afterwards."""
    return lambda v, r, w: (set_(r, w), get(r) is w)[1]


def _owned(v):
    return v.WidgetOwnership.Owned


# Receivers that refuse their own ancestor: (make inside a parent, hand a widget -> whether it was taken).
REFUSING_THEIR_ANCESTOR = {
    "SplitView": (lambda v, p: v.SplitView(p), lambda v, r, w: r._addPaneWithOwnership(w, _owned(v)) >= 0),
    "ContentDialog": (lambda v, p: v.ContentDialog(p),
                      _holds(lambda r, w: r._setContent(w), lambda r: r.content())),
    "Field": (lambda v, p: v.Field(p), lambda v, r, w: r._setEditorWithOwnership(w, _owned(v))),
    "Expander": (_expander, lambda v, r, w: r._setContentWidgetWithOwnership(w, _owned(v))),
    "Accordion": (lambda v, p: v.Accordion(p), lambda v, r, w: r._addItemWithOwnership(w, _owned(v))),
    "InfoBar": (lambda v, p: v.InfoBar(p),
                _holds(lambda r, w: r._setActionWidget(w), lambda r: r.actionWidget())),
    "ListView.setHeader": (lambda v, p: v.ListView(p),
                           _holds(lambda r, w: r.setHeader(w), lambda r: r.header())),
    "ListView.setFooter": (lambda v, p: v.ListView(p),
                           _holds(lambda r, w: r.setFooter(w), lambda r: r.footer())),
    "AnchorLayout": (lambda v, p: v.AnchorLayout(p), lambda v, r, w: r.addWidget(w, v.AnchorSpec())),
    "FlipView": (lambda v, p: v.FlipView(p), lambda v, r, w: r._addPageWithOwnership(w, _owned(v))),
    "DrawerView": (lambda v, p: v.DrawerView(p),
                   lambda v, r, w: r._setContentWidgetWithOwnership(w, _owned(v))),
    "StackView": (_stack, lambda v, r, w: r._pushItemWithOwnership(w, _owned(v))),
    "NavigationView": (lambda v, p: v.NavigationView(p),
                       lambda v, r, w: r._setMainChromeWidgetWithOwnership(w, _owned(v))),
    "StackContentHost": (lambda v, p: v.StackContentHost(p),
                         lambda v, r, w: r._insertPageWithOwnership(0, w, _owned(v))),
    "ScrollView": (lambda v, p: v.ScrollView(p),
                   lambda v, r, w: r._setContentWidgetWithOwnership(w, _owned(v))),
    "SpatialView": (lambda v, p: v.SpatialView(p),
                    lambda v, r, w: r._addWidgetWithOwnership(w, _owned(v)) is not None),
    "TitleBar": (lambda v, p: v.windowing.TitleBar(p),
                 _holds(lambda r, w: r.setContentWidget(w), lambda r: r.contentWidget())),
    "Window": (lambda v, p: v.windowing.Window(p),
               _holds(lambda r, w: r.setContentWidget(w), lambda r: r.contentWidget())),
}


@pytest.mark.parametrize("name", REFUSING_THEIR_ANCESTOR)
def test_refused_widget_is_not_kept(zzr, window, name):
    # The receiver lives in a window of its own over the main one. Each of its ancestors is refused, the
    # main window too: taken, it would close a loop of parents that Qt walks forever. Kept as the
    # receiver's Python child, a refused ancestor would form a cycle that outlives Python's references.
    make, hand = REFUSING_THEIR_ANCESTOR[name]
    v = zzr.velora
    # The accordion holds expanders only: its ancestors are expanders, so that they can be handed to it.
    plain = (lambda parent=None: v.Expander(parent)) if name == "Accordion" else QWidget
    main = plain()
    child_window = plain(main)
    child_window.setWindowFlag(Qt.WindowType.Window)
    holder = plain(child_window)
    receiver = make(v, holder)
    # Some receivers move to the window that shows their parent: their ancestors are what they are.
    ancestors = [receiver.parent()]
    while ancestors[-1].parentWidget() is not None:
        ancestors.append(ancestors[-1].parentWidget())
    assert ancestors[-2:] == [child_window, main]
    for ancestor in ancestors:
        assert not hand(v, receiver, ancestor)
    assert holder.parent() is child_window and child_window.parent() is main and child_window.isWindow()
    refs = [weakref.ref(widget) for widget in (main, child_window, holder)]
    del main, child_window, holder, receiver, ancestor, ancestors
    flush()
    assert all(ref() is None for ref in refs)


# The header and footer take no ownership argument that reaches the list. The stack view releases
# any other ownership value as Borrowed; the other containers refuse it.
TAKING_OWNERSHIP = [name for name in CONTAINERS if not name.startswith("ListView.")]
REFUSING_OTHER_OWNERSHIP = [name for name in TAKING_OWNERSHIP if not name.startswith("StackView.")]
STACK_TAKING_OWNERSHIP = [name for name in TAKING_OWNERSHIP if name.startswith("StackView.")]


@pytest.mark.parametrize("name", STACK_TAKING_OWNERSHIP)
def test_stack_view_takes_an_ownership_outside_its_members(zzr, window, name):
    # Held while it is an item; once let go it is unparented, Python's own, and gone when Python drops it.
    container, view, ref = hand_over(zzr.velora, window, name, 3)
    flush()
    assert container.held(view) is ref() and container.shown(view, ref())
    container.release(zzr.velora, view)
    flush()
    assert ref() is None


@pytest.mark.parametrize("name", REFUSING_OTHER_OWNERSHIP)
def test_ownership_outside_its_members_is_refused(zzr, window, name):
    # PySide6 builds pseudo-members of any integer; an ownership that names nothing must not decide
    # the widget's fate: the call is refused and the widget stays Python's own.
    v = zzr.velora
    container = CONTAINERS[name]
    view = container.make(v, window)
    before = container.held(view)
    widget = parentless_widget(v, name)
    assert not container.add(v, view, widget, v.WidgetOwnership(3))
    assert container.held(view) is before
    assert widget.parentWidget() is None
    ref = weakref.ref(widget)
    del widget
    flush()
    assert ref() is None



def _referring(make, hand, get, thing):
    """A receiver made in the window, a Python-owned object handed to it, and the getter that returns it."""
    def setup(v, window):
        receiver, handed = make(v, window), thing(v)
        hand(receiver, handed)
        return handed, lambda: get(receiver)
    return setup


# Getters that hand out an object their receiver refers to but does not own natively.
REFERRING_GETTERS = {
    "Flyout.anchor": _referring(lambda v, w: v.Flyout(w), lambda r, o: r._setAnchor(o), lambda r: r.anchor(),
                                lambda v: QPushButton("anchor")),
    "TeachingTip.target": _referring(lambda v, w: v.TeachingTip(w), lambda r, o: r._setTarget(o),
                                     lambda r: r.target(), lambda v: QPushButton("target")),
    "Popup.themeOverrideSource": _referring(lambda v, w: v.Popup(w), lambda r, o: r._setThemeSource(o),
                                            lambda r: r.themeOverrideSource(), lambda v: QWidget()),
    "Toast.action": _referring(lambda v, w: v.Toast(w), lambda r, o: r.setAction(o), lambda r: r.action(),
                               lambda v: QAction("Undo")),
    "MultiSelectComboBox.model": _referring(lambda v, w: v.MultiSelectComboBox(w), lambda r, o: r.setModel(o),
                                            lambda r: r.model(), lambda v: QStringListModel(["a", "b"])),
    "ChartView.model": _referring(lambda v, w: v.LineChart(w), lambda r, o: r.addSeries(o), lambda r: r.model(),
                                  lambda v: v.ChartModel()),
}


@pytest.mark.parametrize("name", REFERRING_GETTERS)
def test_getter_leaves_ownership_alone(zzr, window, name):
    # Made the receiver's Python child, an object Python owns would never be freed.
    handed, get = REFERRING_GETTERS[name](zzr.velora, window)
    assert shiboken6.ownedByPython(handed)
    assert get() is handed
    assert shiboken6.ownedByPython(handed)


# Receivers that keep a reference to what they are handed, handed the widget they belong to: the
# reference and the Python parent make a cycle that only the collector takes apart.
REFERRING_TO_THEIR_OWNER = {
    "ToolTip.setThemeSource": (lambda v, o: v.ToolTip(o), lambda r, o: r.setThemeSource(o)),
    "CommandBarFlyout.setAnchor": (lambda v, o: v.CommandBarFlyout(o), lambda r, o: r.setAnchor(o)),
    "CommandBarFlyout.showAt": (lambda v, o: v.CommandBarFlyout(o), lambda r, o: r.showAt(o)),
    "CommandBarFlyout.showAtPoint": (lambda v, o: v.CommandBarFlyout(o),
                                     lambda r, o: r.showAtPoint(o, QPoint(4, 4))),
}


@pytest.mark.parametrize("name", REFERRING_TO_THEIR_OWNER)
def test_receiver_referring_to_its_owner_is_collected(zzr, name):
    make, hand = REFERRING_TO_THEIR_OWNER[name]
    owner = QWidget()
    receiver = make(zzr.velora, owner)
    hand(receiver, owner)
    refs = [weakref.ref(owner), weakref.ref(receiver)]
    del owner, receiver
    gc.collect()
    assert [ref() for ref in refs] == [None, None]


def test_getter_keeps_what_the_receiver_owns(zzr, window):
    # The tip's content host is its own child: its Python object lives with the tip's.
    tip = zzr.velora.TeachingTip(window)
    host = tip.contentHost()
    host.note = "kept"
    del host
    gc.collect()
    assert tip.contentHost().note == "kept"



@dataclass
class Keeping:
    """A receiver that keeps what Python hands it, and what it keeps."""
    make: Callable  # (velora, parent) -> the receiver
    handed: Callable  # (velora, receiver) -> a new parentless object of the kind it keeps
    hand: Callable  # (receiver, object)
    signal: str  # a signal of the object, connected to a callable that refers to the receiver
    replaces: bool = True  # another call lets go of what the previous one kept


def _with_model(receiver):
    receiver.setModel(QStringListModel(["a", "b"]))
    return receiver


def _keeping_model(make):
    return Keeping(make, lambda v, r: QStringListModel(["a", "b"]), lambda r, o: r.setModel(o), "modelReset")


def _keeping_selection(make):
    # Made with the model alone, Qt would make it the model's child behind Python's back.
    return Keeping(lambda v, p: _with_model(make(v, p)), lambda v, r: QItemSelectionModel(r.model(), None),
                   lambda r, o: r.setSelectionModel(o), "selectionChanged")


def _keeping_menu(make):
    return Keeping(make, lambda v, r: QMenu(), lambda r, o: r.setMenu(o), "aboutToShow")


KEEPING = {
    "Toast.setAction": Keeping(lambda v, p: v.Toast(p), lambda v, r: QAction("Undo"), lambda r, o: r.setAction(o),
                               "triggered"),
    "DropDownButton.setMenu": _keeping_menu(lambda v, p: v.DropDownButton(p)),
    "SplitButton.setMenu": _keeping_menu(lambda v, p: v.SplitButton(parent=p)),
    "ComboBox.setModel": _keeping_model(lambda v, p: v.ComboBox(p)),
    "MultiSelectComboBox.setModel": _keeping_model(lambda v, p: v.MultiSelectComboBox(p)),
    "MultiSelectComboBox.setSelectionModel": _keeping_selection(lambda v, p: v.MultiSelectComboBox(p)),
    "ListView.setModel": _keeping_model(lambda v, p: v.ListView(p)),
    "ListView.setSelectionModel": _keeping_selection(lambda v, p: v.ListView(p)),
    "TreeView.setModel": _keeping_model(lambda v, p: v.TreeView(p)),
    "TreeView.setSelectionModel": _keeping_selection(lambda v, p: v.TreeView(p)),
    "GridView.setModel": _keeping_model(lambda v, p: v.GridView(p)),
    "FlowView.setModel": _keeping_model(lambda v, p: v.FlowView(p)),
    "FlowView.setItemDelegate": Keeping(lambda v, p: v.FlowView(p), lambda v, r: QStyledItemDelegate(),
                                        lambda r, o: r.setItemDelegate(o), "closeEditor"),
    "FileListView.setModel": _keeping_model(lambda v, p: v.FileListView(p)),
    "Timeline.setModel": _keeping_model(lambda v, p: v.Timeline(p)),
    "DataGrid.setModel": _keeping_model(lambda v, p: v.DataGrid(p)),
    "DataGrid.setSelectionModel": _keeping_selection(lambda v, p: v.DataGrid(p)),
    "ToolTip.setThemeSource": Keeping(lambda v, p: v.ToolTip(p), lambda v, r: QWidget(),
                                      lambda r, o: r.setThemeSource(o), "windowTitleChanged"),
    "CommandBarFlyout.setAnchor": Keeping(lambda v, p: v.CommandBarFlyout(p), lambda v, r: QPushButton("anchor"),
                                          lambda r, o: r.setAnchor(o), "clicked"),
    "ChartView.addSeries": Keeping(lambda v, p: v.LineChart(p), lambda v, r: v.ChartModel(),
                                   lambda r, o: r.addSeries(o), "dataChanged", replaces=False),
}


def _hand_referring(v, keeping, receiver):
    """Hands the receiver a new object whose signal runs a callable that refers to the receiver."""
    handed = keeping.handed(v, receiver)
    getattr(handed, keeping.signal).connect(lambda *args: receiver.objectName())
    keeping.hand(receiver, handed)
    return weakref.ref(handed)


@pytest.mark.parametrize("name", KEEPING)
def test_kept_object_lives_as_long_as_its_receiver(zzr, window, name):
    # What is kept refers back to the receiver: once the receiver is gone, both must go.
    keeping = KEEPING[name]
    receiver = keeping.make(zzr.velora, window)
    refs = [_hand_referring(zzr.velora, keeping, receiver)]
    flush()
    assert refs[0]() is not None
    refs.append(_hand_referring(zzr.velora, keeping, receiver))
    flush()
    assert (refs[0]() is None) is keeping.replaces and refs[1]() is not None
    receiver_ref = weakref.ref(receiver)
    receiver.deleteLater()
    del receiver
    flush()
    assert [ref() for ref in refs] == [None, None] and receiver_ref() is None


@pytest.mark.parametrize("name", KEEPING)
def test_receiver_held_only_through_what_it_keeps_survives_the_exit(name):
    # Python owns each receiver; the only reference to it is in a callable connected to what it keeps,
    # which only the receiver refers to. The application's exit then destroys every receiver Python owns,
    # in no particular order: several of them make sure that some go before what they keep.
    code = textwrap.dedent(f"""
        import gc, sys
        sys.path.insert(0, {os.path.dirname(os.path.abspath(__file__))!r})
        from PySide6.QtWidgets import QApplication
        import _zuzezuza
        app = QApplication([])
        from test_ownership import KEEPING, _hand_referring
        keeping = KEEPING[{name!r}]

        for _ in range(16):
            _hand_referring(_zuzezuza.velora, keeping, keeping.make(_zuzezuza.velora, None))
        gc.collect()
        print("built", flush=True)
    """)
    result = run_python(code)
    assert result.returncode == 0 and result.stdout.split() == ["built"], result.stderr[-3000:]
