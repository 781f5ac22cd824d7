"""TabView and TabViewItem from Python: keywords, the item value type, signal order and re-entrant slots."""
import copy
import importlib.util
import pathlib
import time
import warnings

import pytest
import shiboken6
from PySide6.QtCore import QEvent, Qt
from PySide6.QtGui import QKeyEvent
from PySide6.QtWidgets import QApplication, QVBoxLayout, QWidget

GALLERY = pathlib.Path(__file__).resolve().parents[2] / "examples" / "gallery.py"


def test_keywords_items_and_enumerations(zzr, qapp):
    v = zzr.velora
    T = v.TabView
    assert [m.name for m in T.TabWidthMode] == ["Equal", "SizeToContent", "Compact"]
    assert [m.name for m in T.CloseButtonOverlayMode] == ["Auto", "OnHover", "Always"]
    view = T(tabWidthMode=T.TabWidthMode.SizeToContent, tabReorderEnabled=True)
    assert view.tabWidthMode() == T.TabWidthMode.SizeToContent
    assert view.tabReorderEnabled()
    assert view.addTab("Plain") == 0
    item = v.TabViewItem("Icon", "\ue700", False, True, {"path": "/tmp/a"}, "Icon tab")
    assert view.addTab(item) == 1
    assert view.insertTab(0, v.TabViewItem("First"))
    assert not view.insertTab(9, "late")
    tabs = view.tabs()
    assert [t.text for t in tabs] == ["First", "Plain", "Icon"]
    assert tabs[2].iconGlyph == "\ue700" and not tabs[2].closable and tabs[2].data == {"path": "/tmp/a"}
    assert tabs[2].accessibleName == "Icon tab"
    assert view.selectedIndex() == 1  # the first tab added was selected and moved along


def test_items_are_copies(zzr, qapp):
    v = zzr.velora
    view = v.TabView()
    view.addTab(v.TabViewItem("Report"))
    item = view.tabAt(0)
    item.text = "changed"
    item.enabled = False
    assert view.tabAt(0).text == "Report" and view.tabAt(0).enabled
    duplicate = copy.copy(item)
    duplicate.text = "again"
    assert item.text == "changed"
    default = view.tabAt(5)
    assert default.text == "" and default.closable and default.enabled and default.data is None


def test_enumeration_outside_its_members_is_kept(zzr, qapp):
    # The view keeps the value; its tabs are laid out by the first member instead.
    T = zzr.velora.TabView
    view = T(tabWidthMode=T.TabWidthMode.Compact)
    changes = []
    view.tabWidthModeChanged.connect(changes.append)
    view.setTabWidthMode(T.TabWidthMode(9))
    view.setCloseButtonOverlayMode(T.CloseButtonOverlayMode(9))
    assert int(view.tabWidthMode()) == 9
    assert int(view.closeButtonOverlayMode()) == 9
    assert [int(mode) for mode in changes] == [9]
    equal = T(tabWidthMode=T.TabWidthMode.Equal)
    for tabs in (view, equal):
        tabs.addTab("Short")
        tabs.addTab("A much longer title")
        tabs.resize(600, 200)
    assert [view.tabGeometry(i) for i in range(2)] == [equal.tabGeometry(i) for i in range(2)]


@pytest.mark.parametrize("count, selected", [(4, 0), (32, 31)], ids=["four tabs", "32 tabs, last selected"])
def test_overflow_shows_whole_tabs_only(zzr, qapp, count, selected):
    # 919 px with the add button leaves 799 between back and forward: three whole 220-px tabs. The
    # selected tab is scrolled into the run at its full width, never shown narrowed after the others.
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    view = zzr.velora.TabView(tabWidthMode=zzr.velora.TabView.TabWidthMode.SizeToContent)
    for i in range(count):
        view.addTab(f"Quarterly report {i} " + "D" * 60)
    view.resize(919, 200)
    view.show()
    view.setSelectedIndex(selected)
    shown = view.visibleTabIndexes()
    assert len(shown) == 3 and selected in shown
    assert [view.tabGeometry(i).width() for i in shown] == [220, 220, 220]
    assert view.overflowBackGeometry().isValid() and view.overflowForwardGeometry().isValid()
    assert view.tabGeometry(shown[-1]).right() < view.overflowForwardGeometry().left()


def _log(view):
    log = []
    view.tabCloseRequested.connect(lambda i: log.append(f"close({i})"))
    view.selectedIndexChanged.connect(lambda i: log.append(f"selected({i})"))
    view.currentChanged.connect(lambda i: log.append(f"current({i})"))
    view.tabsChanged.connect(lambda: log.append("tabs"))
    return log


def test_close_request_answered_with_close_tab(zzr, qapp):
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    view = zzr.velora.TabView()
    for title in ("a", "b", "c"):
        view.addTab(title)
    view.setSelectedIndex(1)
    log = _log(view)
    view.tabCloseRequested.connect(view.closeTab)
    QApplication.sendEvent(view, QKeyEvent(QEvent.Type.KeyPress, Qt.Key.Key_W, Qt.KeyboardModifier.ControlModifier))
    assert log == ["close(1)", "selected(1)", "current(1)", "tabs"]
    assert [t.text for t in view.tabs()] == ["a", "c"]


@pytest.mark.parametrize("operation", ["select", "remove", "move"])
def test_current_changed_slot_deletes_the_view(zzr, qapp, operation):
    view = zzr.velora.TabView()
    for title in ("a", "b", "c"):
        view.addTab(title)
    after = []
    view.currentChanged.connect(lambda i: shiboken6.delete(view))
    view.tabsChanged.connect(lambda: after.append("tabs"))
    if operation == "select":
        view.setSelectedIndex(2)
    elif operation == "remove":
        assert view.removeTab(0)
    else:
        assert view.moveTab(0, 2)
    assert not shiboken6.isValid(view)
    assert after == ([] if operation != "move" else ["tabs"])  # a move announces the tabs first


def test_subclass_and_signatures(zzr, qapp):
    from shibokensupport.signature import get_signature

    class Documents(zzr.velora.TabView):
        def __init__(self):
            super().__init__()
            self.requests = 0
            self.addTabRequested.connect(self.on_add)

        def on_add(self):
            self.requests += 1
            self.addTab(f"Untitled {self.requests}")

    view = Documents()
    view.addTabRequested.emit()
    assert view.tabAt(0).text == "Untitled 1"
    for method in ("setTabWidthMode", "setCloseButtonOverlayMode", "insertTab", "tabs"):
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            text = str(get_signature(getattr(zzr.velora.TabView, method)))
        assert "_zuzezuza.velora." in text or method == "tabs"


def test_a_title_another_window_took_is_not_deleted_with_its_tab(zzr, qapp):
    from PySide6.QtWidgets import QWidget

    view = zzr.velora.TabView()
    for title in ("Inbox", "Drafts", "Sent"):
        view.addTab(title)
    view.resize(600, 40)
    view.show()
    QApplication.processEvents()
    (title,) = [label for label in view.findChildren(zzr.velora.Label) if label.text() == "Sent"]
    elsewhere = QWidget()
    title.setParent(elsewhere)
    assert view.removeTab(2)
    view.grab()
    QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    assert shiboken6.isValid(title) and title.text() == "Sent" and title.parent() is elsewhere
    shiboken6.delete(view)
    shiboken6.delete(elsewhere)


@pytest.fixture(scope="module")
def gallery(qapp, zz):
    found = importlib.util.spec_from_file_location("gallery", GALLERY)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


# The gallery's tabbed pages, a page host under the view: Ctrl+Tab and its kin switch tabs from an
# editor in a page, as a stock tab widget does for its pages' editors; an editor outside keeps them.
@pytest.mark.parametrize("where, key, shift, selected", [
    ("page", Qt.Key.Key_Tab, False, 1),
    ("page", Qt.Key.Key_Backtab, True, 2),
    ("page", Qt.Key.Key_PageDown, False, 1),
    ("outside", Qt.Key.Key_Tab, False, 0),
], ids=["Ctrl+Tab in a page", "Ctrl+Shift+Tab in a page", "Ctrl+Page Down in a page", "Ctrl+Tab outside"])
def test_tab_keys_switch_tabs_from_a_page_of_the_recipe(zzr, gallery, where, key, shift, selected):
    v = zzr.velora
    zzr.setMotionMode(v.MotionMode.Disabled)
    pages = [v.TextEdit() for _ in range(3)]
    frame = gallery.tabbed_pages([("ic_velora_document_16_regular", f"Draft {i}", page)
                                  for i, page in enumerate(pages)])
    window = QWidget()
    column = QVBoxLayout(window)
    column.addWidget(frame)
    outside = v.TextEdit()
    column.addWidget(outside)
    window.resize(600, 500)
    window.show()
    window.activateWindow()
    deadline = time.monotonic() + 5
    while not window.isActiveWindow() and time.monotonic() < deadline:
        QApplication.processEvents()
    view, host = frame.findChild(v.TabView), frame.findChild(v.StackContentHost)
    assert view.pageHost() is host
    assert "Ctrl+Tab" in v.TabView.pageHost.__doc__

    editor = pages[0] if where == "page" else outside
    editor.setFocus()
    QApplication.processEvents()
    modifiers = Qt.KeyboardModifier.ControlModifier
    if shift:
        modifiers |= Qt.KeyboardModifier.ShiftModifier
    QApplication.sendEvent(QApplication.focusWidget(), QKeyEvent(QEvent.Type.KeyPress, key, modifiers))
    QApplication.processEvents()
    assert view.selectedIndex() == selected
    assert host.currentIndex() == selected
    window.deleteLater()
    QApplication.processEvents()
