"""SplitView from Python: the pane options value type, ownership methods, the saved record, signals."""
import copy
import gc

import pytest
from PySide6.QtCore import QByteArray, QSize, Qt
from PySide6.QtWidgets import QApplication, QLabel, QLineEdit, QVBoxLayout, QWidget


def test_exposure(zz, qapp):
    v = zz.velora
    assert v.SplitView.__mro__[1] is QWidget
    for renamed in ("_addPaneWithOwnership", "_insertPaneWithOwnership", "_releasePaneAtWithOwnership"):
        assert hasattr(v.SplitView, renamed)
    for withheld in ("addPane", "insertPane", "releasePaneAt", "releasePane"):
        assert not hasattr(v.SplitView, withheld)
    for kept in ("takePaneAt", "removePaneAt", "removePane", "saveState", "restoreState"):
        assert hasattr(v.SplitView, kept)


def test_pane_options_value_type(zz, qapp):
    assert hasattr(zz.velora.SplitViewPaneOptions, "__copy__")
    options = zz.velora.SplitViewPaneOptions()
    assert (options.minimumSize, options.preferredSize, options.maximumSize, options.fill) == (48, 160, 16777215, False)
    options.preferredSize = 220
    options.fill = True
    twin = copy.copy(options)
    twin.preferredSize = 10
    assert options.preferredSize == 220 and twin.preferredSize == 10 and twin.fill


def test_three_panes_with_options(zz, qapp):
    v = zz.velora
    view = v.SplitView(orientation=Qt.Orientation.Horizontal, handleWidth=6)
    view.resize(600, 200)
    options = v.SplitViewPaneOptions()
    options.minimumSize = 100
    options.preferredSize = 200
    options.fill = True
    panes = [QLabel("a", view), QLabel("b", view), QLabel("c", view)]
    assert view._addPaneWithOwnership(panes[0], v.WidgetOwnership.Owned) == 0
    assert view._addPaneWithOwnership(panes[2], v.WidgetOwnership.Borrowed, options) == 1
    assert view._insertPaneWithOwnership(1, panes[1], v.WidgetOwnership.Owned) == 1
    assert view.paneCount() == 3 and view.handleCount() == 2
    assert view.fillPaneIndex() == 2
    assert view.paneMinimumSize(2) == 100
    assert view.paneGeometry(2).width() == 600 - 160 - 160 - 2 * 6
    assert view.paneOwnershipAt(2) == v.WidgetOwnership.Borrowed
    assert view._releasePaneAtWithOwnership(2)
    assert panes[2].parentWidget() is None
    assert not view._releasePaneAtWithOwnership(9)


def test_saved_record_restores_onto_fresh_view(zz, qapp):
    v = zz.velora

    def make():
        view = v.SplitView()
        view.resize(600, 200)
        for _ in range(3):
            view._addPaneWithOwnership(QWidget(view), v.WidgetOwnership.Owned)
        return view

    source = make()
    source.setPanePreferredSize(0, 250)
    source.setOrientation(Qt.Orientation.Vertical)
    state = source.saveState()
    assert isinstance(state, QByteArray) and state.size() == 30
    assert bytes(state)[:4] == b"SPV1"

    target = make()
    seen = []
    target.orientationChanged.connect(seen.append)
    assert target.restoreState(state)
    assert target.orientation() == Qt.Orientation.Vertical
    assert target.panePreferredSize(0) == 250
    assert seen == [Qt.Orientation.Vertical]
    assert not target.restoreState(QByteArray(b"SPV1"))
    assert target.saveState() == state


def test_pane_size_changed_after_set_preferred(zz, qapp):
    v = zz.velora
    view = v.SplitView()
    view.resize(600, 200)
    view._addPaneWithOwnership(QWidget(view), v.WidgetOwnership.Owned)
    view._addPaneWithOwnership(QWidget(view), v.WidgetOwnership.Owned)
    sizes = []
    view.paneSizeChanged.connect(lambda index, size: sizes.append((index, size)))
    view.setPanePreferredSize(0, 10)
    view.setPanePreferredSize(0, 10)
    assert sizes == [(0, 48)]


def test_taken_pane_outlives_the_view(zz, qapp):
    v = zz.velora
    view = v.SplitView()
    view._addPaneWithOwnership(QWidget(view), v.WidgetOwnership.Owned)
    taken = view.takePaneAt(0)
    assert taken is not None and taken.parentWidget() is None and taken.isHidden()
    taken.setObjectName("kept")
    del view
    gc.collect()
    assert taken.objectName() == "kept"


def test_subclass_hooks_and_signals(zz, qapp):
    class Tracking(zz.velora.SplitView):
        def __init__(self, **keywords):
            super().__init__(**keywords)
            self.themed = 0

        def onThemeUpdated(self):
            self.themed += 1
            super().onThemeUpdated()

        def sizeHint(self):
            return QSize(321, 123)

    view = Tracking(defaultSizeHint=QSize(10, 10))
    counts = []
    view.paneCountChanged.connect(counts.append)
    view._addPaneWithOwnership(QWidget(view), zz.velora.WidgetOwnership.Owned)
    assert counts == [1]
    assert view.defaultSizeHint() == QSize(10, 10)
    assert view.sizeHint() == QSize(321, 123)
    zz.setTheme(zz.velora.Theme.Dark)
    zz.setTheme(zz.velora.Theme.Light)
    assert view.themed >= 2


@pytest.mark.parametrize("orientation", [Qt.Orientation.Horizontal, Qt.Orientation.Vertical],
                         ids=["horizontal", "vertical"])
def test_panes_own_minimum_sizes_count(zz, qapp, orientation):
    v = zz.velora
    horizontal = orientation == Qt.Orientation.Horizontal
    view = v.SplitView(orientation=orientation)
    view.resize(QSize(608, 300) if horizontal else QSize(300, 608))
    for along in (400, 200):
        pane = QWidget()
        if horizontal:
            pane.setMinimumWidth(along)
        else:
            pane.setMinimumHeight(along)
        view._addPaneWithOwnership(pane, v.WidgetOwnership.Owned)
    gc.collect()
    assert view.minimumSizeHint() == (QSize(608, 96) if horizontal else QSize(160, 608))
    first, second = (view.paneAt(i).geometry() for i in range(2))
    start = second.left() if horizontal else second.top()
    end = first.right() if horizontal else first.bottom()
    assert end == 399 and start == 408, (first, second)


@pytest.mark.parametrize("steps,stops", [
    ("add a b c", ["a", "handle", "b", "handle", "c"]),
    ("add c; insert a at 0; insert b at 1", ["a", "handle", "b", "handle", "c"]),
    ("add a b c; move a to the end", ["b", "handle", "c", "handle", "a"]),
])
def test_handles_stand_between_their_panes_in_tab_order(zz, qapp, window, steps, stops):
    v = zz.velora
    layout = QVBoxLayout(window)
    before = QLineEdit(objectName="before")
    layout.addWidget(before)
    view = v.SplitView()
    layout.addWidget(view)
    panes = {name: QLineEdit(objectName=name) for name in "abc"}
    for step in steps.split("; "):
        words = step.split()
        if words[0] == "add":
            for name in words[1:]:
                view._addPaneWithOwnership(panes[name], v.WidgetOwnership.Owned)
        elif words[0] == "insert":
            view._insertPaneWithOwnership(int(words[3]), panes[words[1]], v.WidgetOwnership.Owned)
        else:
            end = view.paneCount() - 1
            taken = view.takePaneAt(view.indexOf(panes[words[1]]))
            view._insertPaneWithOwnership(end, taken, v.WidgetOwnership.Owned)
    after = QLineEdit(objectName="after")
    layout.addWidget(after)
    gc.collect()
    QApplication.processEvents()

    def walk(start, forward):
        names, widget = [], start
        for _ in range(len(stops) + 1):
            widget = widget.nextInFocusChain() if forward else widget.previousInFocusChain()
            while widget.focusPolicy() == Qt.FocusPolicy.NoFocus:
                widget = widget.nextInFocusChain() if forward else widget.previousInFocusChain()
            names.append(widget.objectName() or "handle")
        return names

    assert walk(before, True) == stops + ["after"]
    assert walk(after, False) == list(reversed(stops)) + ["before"]
