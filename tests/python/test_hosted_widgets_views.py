"""More rows of the hosted-widget table: pages, chrome, window and title-bar content, spatial items,
dialog content, info bar actions and combo box editors follow Qt's parent too."""
import pytest
from PySide6.QtWidgets import QLabel, QLineEdit, QPushButton

import _zuzezuza
import test_hosted_widgets as table
from test_hosted_widgets import Host

OWNERSHIPS = ("Owned", "Reparented", "Borrowed")
ALL_MOVES = ("same kind", "layout", "setParent")


def _ownership(v, name):
    return getattr(v.WidgetOwnership, name)


def _stack_page(ownership):
    def make(v, parent):
        host = v.StackContentHost(parent)
        host.setTransitionAnimationEnabled(False)
        host._insertPageWithOwnership(0, QLabel("first"), v.WidgetOwnership.Owned)
        host.setCurrentIndex(0)
        return host

    def add(v, host, widget):
        if not host._insertPageWithOwnership(host.count(), widget, _ownership(v, ownership)):
            return False
        host.setCurrentIndex(host.indexOf(widget))
        return True

    def let_go(v, host):
        assert host.count() == 1
        assert host._replacePageWithOwnership(0, QLabel("next"), v.WidgetOwnership.Owned)
        assert host.takePage(1) is None
        host._releaseAllPagesWithOwnership()

    return Host(make=make, add=add, count=lambda c: c.count(), holds=lambda c, w: c.indexOf(w) >= 0,
                let_go=let_go)


def _chrome(slot, ownership):
    get, take = f"{slot.lower()}ChromeWidget", f"take{slot}ChromeWidget"
    set_, release = f"_set{slot}ChromeWidgetWithOwnership", f"_release{slot}ChromeWidgetWithOwnership"

    def make(v, parent):
        view = v.NavigationView(parent)
        view.setAnimationEnabled(False)
        return view

    def let_go(v, view):
        assert getattr(view, take)() is None
        assert not getattr(view, release)()
        assert getattr(view, set_)(QLabel("next"), v.WidgetOwnership.Owned)
        assert getattr(view, set_)(None, v.WidgetOwnership.Owned)
        view.setPaneOpen(False)
        view.setPaneOpen(True)

    return Host(
        make=make, add=lambda v, c, w: getattr(c, set_)(w, _ownership(v, ownership)),
        count=lambda c: int(getattr(c, get)() is not None), holds=lambda c, w: getattr(c, get)() is w,
        let_go=let_go)


def _content(make, setter, getter, let_go_more=lambda v, c: None, make_widget=lambda v: QLabel("hosted")):
    def add(v, control, widget):
        getattr(control, setter)(widget)
        return getattr(control, getter)() is widget

    def let_go(v, control):
        getattr(control, setter)(QLabel("next"))
        getattr(control, setter)(None)
        let_go_more(v, control)

    return Host(make=make, add=add, count=lambda c: int(getattr(c, getter)() is not None),
                holds=lambda c, w: getattr(c, getter)() is w, let_go=let_go, make_widget=make_widget)


def _window_title_bar():
    def make(v, parent):
        window = v.windowing.Window(parent)
        window.setCustomWindowChromeEnabled(True)
        return window

    def add(v, window, widget):
        window.titleBar().setContentWidget(widget)
        return window.titleBar().contentWidget() is widget

    def let_go(v, window):
        window.titleBar().setContentWidget(QLabel("next"))
        window.titleBar().setContentWidget(None)
        window.titleBar().setSystemReservedLeadingWidth(30)

    return Host(make=make, add=add, count=lambda c: int(c.titleBar().contentWidget() is not None),
                holds=lambda c, w: c.titleBar().contentWidget() is w, let_go=let_go)


def _open_dialog(v, parent):
    dialog = v.ContentDialog(parent, title="Title", primaryButtonText="OK")
    dialog.open()
    return dialog


def _open_info_bar(v, parent):
    return v.InfoBar(parent, title="Title", message="Message", isOpen=True)


def _toggle_info_bar(v, bar):
    bar.setIsOpen(False)
    bar.setIsOpen(True)
    bar.setSingleLine(not bar.singleLine())


def _spatial(spatial, ownership):
    def make(v, parent):
        # The spatial presentation needs full motion.
        _zuzezuza.setMotionMode(v.MotionMode.Full)
        view = v.SpatialView(parent)
        view.setSpatialEnabled(spatial)
        return view

    def add(v, view, widget):
        return view.isSpatialEnabled() == spatial and view._addWidgetWithOwnership(
            widget, _ownership(v, ownership)) is not None

    def let_go(v, view):
        assert view.itemCount() == 0
        view.setSpatialEnabled(not spatial)
        view.setSpatialEnabled(spatial)
        view.releaseItem(view._addWidgetWithOwnership(QLabel("next"), v.WidgetOwnership.Owned))

    return Host(make=make, add=add, count=lambda c: c.itemCount(),
                holds=lambda c, w: any(item.widget() is w for item in c.items()), let_go=let_go)


def _combo_editor():
    def make(v, parent):
        box = v.ComboBox(parent)
        box.addItems(["One", "Two"])
        return box

    def add(v, box, widget):
        box.setLineEdit(widget)
        return box.lineEdit() is widget

    def let_go(v, box):
        assert not box.isEditable()
        box.setEditable(True)
        box.setLineEdit(QLineEdit())
        box.setEditable(False)

    return Host(make=make, add=add, count=lambda c: int(c.lineEdit() is not None),
                holds=lambda c, w: c.lineEdit() is w, let_go=let_go, make_widget=lambda v: QLineEdit())


# Each row with the moves it takes: a spatial view refuses a widget that another one shows in a surface.
HOSTS = {
    **{f"StackContentHost page, {o}": (_stack_page(o), ALL_MOVES) for o in OWNERSHIPS},
    **{f"NavigationView {slot.lower()} chrome, {o}": (_chrome(slot, o), ALL_MOVES)
       for slot, o in zip(("Header", "Main", "Footer"), OWNERSHIPS)},
    "TitleBar content": (_content(lambda v, p: v.windowing.TitleBar(p), "setContentWidget", "contentWidget"), ALL_MOVES),
    "Window content": (_content(lambda v, p: v.windowing.Window(p), "setContentWidget", "contentWidget"), ALL_MOVES),
    "Window title bar content": (_window_title_bar(), ALL_MOVES),
    "ContentDialog content": (_content(_open_dialog, "_setContent", "content"), ALL_MOVES),
    "InfoBar action widget": (
        _content(_open_info_bar, "_setActionWidget", "actionWidget", _toggle_info_bar,
                 lambda v: QPushButton("Action")), ALL_MOVES),
    **{f"SpatialView flat, {o}": (_spatial(False, o), ALL_MOVES) for o in OWNERSHIPS},
    **{f"SpatialView spatial, {o}": (_spatial(True, o), ("layout", "setParent")) for o in OWNERSHIPS},
    "ComboBox line edit": (_combo_editor(), ALL_MOVES),
}


@pytest.mark.parametrize("name, move", [(name, move) for name, (_, moves) in HOSTS.items() for move in moves])
def test_moved_widget_stays_where_it_went(zzr, window, monkeypatch, name, move):
    monkeypatch.setitem(table.HOSTS, name, HOSTS[name][0])
    table.test_moved_widget_stays_where_it_went(zzr, window, name, move)


@pytest.mark.parametrize("name", HOSTS)
def test_deleted_widget_is_let_go(zzr, monkeypatch, name):
    monkeypatch.setitem(table.HOSTS, name, HOSTS[name][0])
    table.test_deleted_widget_is_let_go(zzr, name)
