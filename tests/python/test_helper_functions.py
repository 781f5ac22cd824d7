"""Module functions that reach what the classes do not offer as methods: the item views' own selection
modes and overlay scroll bars, list sections, scroll-bar detail labels, toasts, the inspector and the
shimmer's custom elements as JSON."""
import gc
import json
import weakref

import pytest
import shiboken6
from PySide6.QtCore import QEvent, QMargins, QPoint, QPointF, QRectF, Qt, QStringListModel
from PySide6.QtGui import QAction, QMouseEvent
from PySide6.QtWidgets import QAbstractItemView, QApplication, QListView, QPushButton, QVBoxLayout, QWidget

from conftest import until_no_child


def settle():
    for _ in range(3):
        QApplication.processEvents()


# Every view class with its function prefix and whether it has a horizontal overlay bar.
VIEWS = [
    ("ListView", "listView", True),
    ("TreeView", "treeView", True),
    ("GridView", "gridView", False),
    ("FlowView", "flowView", False),
    ("DataGrid", "dataGrid", True),
]

QT_MODES = {
    "None_": QAbstractItemView.SelectionMode.NoSelection,
    "Single": QAbstractItemView.SelectionMode.SingleSelection,
    "Multiple": QAbstractItemView.SelectionMode.MultiSelection,
    "Extended": QAbstractItemView.SelectionMode.ExtendedSelection,
}


def view_functions():
    """Every item-view function name with the arguments that follow the view."""
    names = []
    for _, prefix, horizontal in VIEWS:
        upper = prefix[0].upper() + prefix[1:]
        names += [(f"{prefix}SelectionMode", ()), (f"set{upper}SelectionMode", ("Single",)),
                  (f"{prefix}VerticalVeloraScrollBar", ())]
        if horizontal:
            names.append((f"{prefix}HorizontalVeloraScrollBar", ()))
    return names


@pytest.mark.parametrize("name, rest", view_functions(), ids=[n for n, _ in view_functions()])
def test_view_functions_refuse_none_and_keywords(zz, qapp, name, rest):
    function = getattr(zz, name)
    args = [getattr(zz.velora.SelectionMode, value) for value in rest]
    with pytest.raises(TypeError, match=name):
        function(None, *args)
    with pytest.raises(TypeError):
        function(view=None, *args)


@pytest.mark.parametrize("cls, prefix, _", VIEWS)
@pytest.mark.parametrize("mode", list(QT_MODES))
def test_selection_mode_is_the_views_own(zzr, window, cls, prefix, _, mode):
    view = getattr(zzr.velora, cls)(window)
    upper = prefix[0].upper() + prefix[1:]
    getter, setter = getattr(zzr, f"{prefix}SelectionMode"), getattr(zzr, f"set{upper}SelectionMode")
    member = getattr(zzr.velora.SelectionMode, mode)
    initial = getter(view)
    changes = []
    view.selectionModeChanged.connect(lambda: changes.append(getter(view)))

    setter(view, member)
    assert getter(view) == member
    # PySide6's selectionMode() is the Qt base's, which the view keeps in step.
    assert view.selectionMode() == QT_MODES[mode]
    setter(view, member)
    assert changes == ([] if member == initial else [member])


@pytest.mark.parametrize(
    "view, mode",
    [
        ("plain QListView", "Single"),
        ("ListView for a tree function", "Single"),
        ("ListView", 2),
        ("ListView", QAbstractItemView.SelectionMode.MultiSelection),
        ("ListView", "outside the members"),
    ],
)
def test_wrong_views_and_modes_raise(zzr, window, view, mode):
    function = zzr.setListViewSelectionMode
    if view == "plain QListView":
        target = QListView(window)
    else:
        target = zzr.velora.ListView(window)
        if view == "ListView for a tree function":
            function = zzr.setTreeViewSelectionMode
    if mode == "Single":
        mode = zzr.velora.SelectionMode.Single
    elif mode == "outside the members":
        mode = zzr.velora.SelectionMode(7)
    with pytest.raises(TypeError):
        function(target, mode)


@pytest.mark.parametrize("cls", ["Timeline", "FileListView"])
def test_list_functions_take_list_view_subclasses(zzr, window, cls):
    view = getattr(zzr.velora, cls)(window)
    zzr.setListViewSelectionMode(view, zzr.velora.SelectionMode.Multiple)
    assert zzr.listViewSelectionMode(view) == zzr.velora.SelectionMode.Multiple
    assert zzr.listViewVerticalVeloraScrollBar(view) is not None


@pytest.mark.parametrize("cls, prefix, horizontal", VIEWS)
def test_scroll_bars_are_the_views_and_die_with_it(zzr, window, cls, prefix, horizontal):
    view = getattr(zzr.velora, cls)(window)
    getters = [getattr(zzr, f"{prefix}VerticalVeloraScrollBar")]
    if horizontal:
        getters.append(getattr(zzr, f"{prefix}HorizontalVeloraScrollBar"))
    bars = [getter(view) for getter in getters]
    assert all(isinstance(bar, zzr.velora.ScrollBar) for bar in bars)
    assert [getter(view) for getter in getters] == bars
    if cls == "DataGrid":
        assert [bar.objectName() for bar in bars] == ["veloraDataGridVerticalScrollBar",
                                                        "veloraDataGridHorizontalScrollBar"]
    assert bars[0].orientation() == Qt.Orientation.Vertical

    shiboken6.delete(view)
    for bar in bars:
        assert not shiboken6.isValid(bar)
        with pytest.raises(RuntimeError):
            bar.value()


# The control functions with None as the control: (name, the other arguments, result).
MARGINS = QMargins(16, 16, 16, 16)
NONE_TABLE = [
    ("listViewSectionEnabled", (), False),
    ("setListViewSectionEnabled", (True,), None),
    ("setListViewSectionKeys", (["A"],), None),
    ("clearListViewSectionKeyFunction", (), None),
    ("setBreadcrumbTextItems", (["Home"],), None),
    ("setBreadcrumbMetadataItems", ([],), None),
    ("setAnnotatedScrollBarDetailLabelText", (40, "text"), None),
    ("clearAnnotatedScrollBarDetailLabelProvider", (), None),
    ("annotatedScrollBarHasDetailLabelProvider", (), False),
    ("setShimmerElementsJsonForBinding", ("[]",), False),
    ("shimmerElementsForBinding", (), []),
    ("clearShimmerElementsForBinding", (), None),
]


@pytest.mark.parametrize("name, rest, result", NONE_TABLE, ids=[row[0] for row in NONE_TABLE])
def test_control_functions_take_none_quietly(zz, qapp, name, rest, result):
    assert getattr(zz, name)(None, *rest) == result


@pytest.mark.parametrize("which", ["host", "anchor"])
def test_toast_functions_take_none_without_raising_but_say_why(zzr, window, which):
    from PySide6.QtCore import qInstallMessageHandler

    severity, placement = zzr.velora.Toast.Severity.Success, zzr.velora.Toast.Placement.Top
    host, anchor = (None, window) if which == "host" else (window, None)
    said = []
    previous = qInstallMessageHandler(lambda mode, context, text: said.append((context.category, text)))
    try:
        assert zzr.showToastForBinding(host, anchor, "Saved", severity, 1000, placement, MARGINS) is None
        assert zzr.showOrUpdateToastForBinding(host, anchor, "key", "Saved", severity, 1000, placement,
                                               MARGINS) is None
    finally:
        qInstallMessageHandler(previous)
    assert said == [("zuzezuza.layout", f"{name}: no toast shown: the {which} is None")
                    for name in ("showToastForBinding", "showOrUpdateToastForBinding")]


def test_inspector_refuses_none(zz, qapp):
    with pytest.raises(TypeError, match="inspectWidgetForBinding"):
        zz.inspectWidgetForBinding(None, 44, 44, 4, True, True, True, True, True, True, True)


def row_heights(view, rows):
    return [view.visualRect(view.model().index(row, 0)).height() for row in range(rows)]


def test_section_keys_are_copied_and_cleared(zzr, window):
    view = zzr.velora.ListView(window)
    view.resize(300, 400)
    model = QStringListModel([f"Row {i}" for i in range(5)])
    view.setModel(model)
    plain = row_heights(view, 5)
    zzr.setListViewSectionEnabled(view, True)
    assert zzr.listViewSectionEnabled(view)

    keys = ["A", "A", "B"]
    zzr.setListViewSectionKeys(view, keys)
    settle()
    # A row that begins a section carries a header band above it: rows 0, 2 and 3 (3 and 4 have no key).
    starts = [row for row, (h, p) in enumerate(zip(row_heights(view, 5), plain)) if h > p]
    assert starts == [0, 2, 3]

    keys.append("C")
    keys[1] = "Z"
    view.doItemsLayout()
    settle()
    assert [row for row, (h, p) in enumerate(zip(row_heights(view, 5), plain)) if h > p] == starts

    zzr.clearListViewSectionKeyFunction(view)
    view.doItemsLayout()
    settle()
    assert row_heights(view, 5) == plain
    assert zzr.listViewSectionEnabled(view)


def send_mouse_move(widget, point):
    event = QMouseEvent(QEvent.Type.MouseMove, QPointF(point), QPointF(widget.mapToGlobal(point)),
                        Qt.MouseButton.NoButton, Qt.MouseButton.NoButton, Qt.KeyboardModifier.NoModifier)
    QApplication.sendEvent(widget, event)
    settle()


def test_detail_label_for_one_offset(zzr, window):
    bar = zzr.velora.AnnotatedScrollBar(window)
    # With the default padding and indicator the track starts at 18.5; this height gives it 200 px.
    bar.setGeometry(0, 0, 97, 237)
    bar.setRange(0, 100)
    bar.setLabels([zzr.velora.AnnotatedScrollBarLabel("A", 0), zzr.velora.AnnotatedScrollBarLabel("M", 40),
                   zzr.velora.AnnotatedScrollBarLabel("Z", 80)])
    bar.show()
    settle()

    def detail_at(offset):
        send_mouse_move(bar, QPoint(20, 0))
        send_mouse_move(bar, QPoint(20, round(18.5 + 2 * offset)))
        return bar.detailLabelText() if bar.isDetailLabelVisible() else None

    zzr.setAnnotatedScrollBarDetailLabelText(bar, 40, "forty")
    zzr.setAnnotatedScrollBarDetailLabelText(bar, 80, "eighty")
    assert zzr.annotatedScrollBarHasDetailLabelProvider(bar)
    assert detail_at(80) == "eighty"
    assert detail_at(40) is None

    zzr.clearAnnotatedScrollBarDetailLabelProvider(bar)
    assert not zzr.annotatedScrollBarHasDetailLabelProvider(bar)
    assert detail_at(40) == "M"


def test_toast_needs_the_anchors_window_as_host(zzr, window):
    severity, placement = zzr.velora.Toast.Severity.Informational, zzr.velora.Toast.Placement.Top
    panel = QWidget(window)
    button = QPushButton("Save", panel)
    other = QWidget()
    try:
        for host in (other, panel):
            assert zzr.showToastForBinding(host, button, "Saved", severity, 1000, placement, MARGINS) is None
        assert not window.findChildren(zzr.velora.Toast)

        toast = zzr.showToastForBinding(window, button, "Saved", severity, 1000, placement, MARGINS)
        assert isinstance(toast, zzr.velora.Toast) and toast.parent() is window
        updated = zzr.showOrUpdateToastForBinding(window, button, "sync", "Syncing 1", severity, 5000, placement,
                                                  MARGINS)
        again = zzr.showOrUpdateToastForBinding(window, button, "sync", "Syncing 2", severity, 5000, placement,
                                                MARGINS)
        assert again is updated and again is not toast
        assert again.message() == "Syncing 2"
        # The host's Python object keeps the toast's alive.
        del toast, updated, again
        gc.collect()
        assert all(shiboken6.isValid(t) for t in window.findChildren(zzr.velora.Toast))
    finally:
        other.deleteLater()


def test_expired_toasts_leave_their_host(zzr, window):
    # A managed toast deletes itself once dismissed; its Python object must not stay with the host for as
    # long as the host lives.
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    severity, placement = zzr.velora.Toast.Severity.Informational, zzr.velora.Toast.Placement.Top
    button = QPushButton("Save", window)
    refs = []
    for message in ("one", "two"):
        toast = zzr.showToastForBinding(window, button, message, severity, 60000, placement, MARGINS)
        refs.append(weakref.ref(toast))
    for _ in range(2):
        toast = zzr.showOrUpdateToastForBinding(window, button, "sync", "Syncing", severity, 60000, placement,
                                                MARGINS)
    refs.append(weakref.ref(toast))
    del toast
    gc.collect()
    assert all(ref() is not None for ref in refs)
    for ref in refs:
        ref().dismiss()
    until_no_child(window, zzr.velora.Toast)
    assert not window.findChildren(zzr.velora.Toast)
    assert [ref() for ref in refs] == [None, None, None]


def test_inspector_report_as_a_dict(zzr, window):
    form = QWidget(window)
    layout = QVBoxLayout(form)
    layout.setContentsMargins(5, 5, 5, 5)
    tiny = QPushButton("x", form)
    tiny.setFixedSize(20, 20)
    layout.addWidget(tiny)
    form.show()
    settle()

    report = zzr.inspectWidgetForBinding(form, 44, 44, 4, True, True, True, True, True, True, True)
    assert set(report) >= {"schema_version", "tool", "root", "summary", "findings"}
    codes = {finding["code"] for finding in report["findings"]}
    assert isinstance(report["findings"], list) and codes
    assert report["root"]["width"] == form.width()
    # Sizes and grid below 1 are raised to 1: the 20 px button passes, and a grid of 1 fits every margin.
    relaxed = zzr.inspectWidgetForBinding(form, 0, -5, 0, False, False, True, False, False, False, True)
    assert relaxed["findings"] == []
    with pytest.raises(TypeError):
        zzr.inspectWidgetForBinding(form, 44, 44, 4, True, True, True, True, True, True)


def _off_grid_paths(zz, root):
    report = zz.inspectWidgetForBinding(root, 1, 1, 4, False, False, False, False, False, False, True)
    return [finding["path"] for finding in report["findings"] if finding["code"] == "layout.off-grid"]


def _off_grid_when_shown(zz, name, control):
    control.resize(480, 360)
    control.show()
    settle()
    found = [f"{name}: {path}" for path in _off_grid_paths(zz, control)]
    control.close()
    control.deleteLater()
    return found


def test_inspector_finds_only_the_application_layouts_off_the_grid(zzr, window):
    # Every layout the library makes keeps its margins and spacing on the 4 px grid, so an application
    # that inspects its window is told of its own layouts only, including what it left at Qt's defaults.
    v = zzr.velora
    offenders = []
    for module in (v, v.windowing):
        for name in sorted(dir(module)):
            kind = getattr(module, name)
            if not (isinstance(kind, type) and issubclass(kind, QWidget)):
                continue
            try:
                control = kind()
            except TypeError:
                continue  # a class that needs arguments of its own
            offenders += _off_grid_when_shown(zzr, name, control)
    chrome = v.windowing.Window()
    chrome.setCustomWindowChromeEnabled(True)
    offenders += _off_grid_when_shown(zzr, "custom chrome", chrome)
    assert offenders == []

    # The library's controls in their richer states, beside a form whose layout keeps Qt's defaults.
    window.setObjectName("app")
    form = QWidget(window, objectName="form")
    layout = QVBoxLayout(form)
    layout.addWidget(v.Expander(headerText="Advanced"))
    layout.addWidget(v.ColorPicker())
    form.setGeometry(0, 0, 800, 600)
    form.show()
    toast = v.Toast(window, title="Saved", message="The report is saved.", duration=0, closable=True,
                    animationEnabled=False)
    toast.setAction(QAction("Undo", toast))
    assert toast._present(window)
    dialog = v.ContentDialog(window, title="Delete?", primaryButtonText="Delete", secondaryButtonText="Keep",
                             closeButtonText="Cancel", animationEnabled=False)
    dialog.setButtonBarHeight(70)
    dialog.open()
    tip = v.ToolTip.attach(form, "A form")
    tip.show()
    settle()
    assert _off_grid_paths(zzr, window) == ["app/form"]
    assert (layout.spacing(), layout.contentsMargins().left()) == (6, 9)
    dialog.done(0)
    tip.hide()


def test_inspector_report_keeps_json_types(zzr, window):
    """Every kind of finding the flawed form gives: whole numbers stay int, arrays lists, objects dicts."""
    from PySide6.QtGui import QAction
    from PySide6.QtWidgets import QLabel, QScrollArea, QToolButton

    form = QWidget(window)
    form.resize(400, 300)
    layout = QVBoxLayout(form)
    layout.setContentsMargins(5, 6, 7, 9)
    layout.setSpacing(3)
    clipped = QLabel("A caption far too long to fit into its narrow label", form)
    clipped.setFixedWidth(40)
    layout.addWidget(clipped)
    tiny = QPushButton("", form)
    tiny.setFixedSize(20, 20)
    layout.addWidget(tiny)
    shared = QAction("Share \u00e9\u4e2d\U0001f600", form)
    for _ in range(2):
        tool = QToolButton(form)
        tool.setDefaultAction(shared)
        layout.addWidget(tool)
    outer = QScrollArea(form)
    holder = QWidget()
    holder.setMinimumSize(900, 900)
    inner = QScrollArea(holder)
    inner.setGeometry(0, 0, 200, 200)
    inner.setWidget(QWidget())
    inner.widget().setMinimumSize(800, 800)
    outer.setWidget(holder)
    layout.addWidget(outer)
    form.show()
    settle()

    report = zzr.inspectWidgetForBinding(form, 24, 24, 4, True, True, True, True, True, True, True)
    # Plain JSON all the way down: dicts with str keys, lists, str, int; nothing a float or a wrapper.
    assert json.loads(json.dumps(report)) == report

    def kinds(value):
        if isinstance(value, dict):
            assert all(isinstance(key, str) for key in value)
            return set().union(*(kinds(item) for item in value.values())) if value else set()
        if isinstance(value, list):
            return {"list"}.union(*(kinds(item) for item in value))
        return {type(value).__name__}

    assert kinds(report) <= {"list", "str", "int"}
    assert report["schema_version"] == 1 and report["tool"] == "ZuzezuZa Inspector"
    assert report["root"] == {"class": "QWidget", "object_name": "", "width": form.width(),
                              "height": form.height()}
    by_code = {}
    for finding in report["findings"]:
        by_code.setdefault(finding["code"], []).append(finding)
        assert set(finding) >= {"code", "category", "severity", "path", "rect", "message"}
        assert set(finding["rect"]) == {"x", "y", "width", "height"}
    assert report["summary"]["findings"] == len(report["findings"])
    assert sum(report["summary"]["by_severity"].values()) == len(report["findings"])
    duplicate = by_code["action.duplicate-entry"][0]["details"]
    assert duplicate["action"] == "Share \u00e9\u4e2d\U0001f600"
    assert duplicate["entry_count"] == 2 and len(duplicate["entries"]) == 2
    assert all(isinstance(entry, str) for entry in duplicate["entries"])
    assert by_code["input.small-hit-area"][0]["details"] == {"minimum_width": 24, "minimum_height": 24}
    assert by_code["layout.off-grid"][0]["details"]["grid"] == 4
    nested = by_code["scroll.nested-boundary"][0]["details"]
    assert nested["axes"] and set(nested["axes"]) <= {"horizontal", "vertical"}


def test_inspector_findings_are_separate_dicts_in_report_order(zzr, window):
    """Findings of one code are built from one template: each must still carry its own path and rectangle,
    own every dict it holds, and list its keys in the report's order (sorted, as the JSON holds them)."""
    form = QWidget(window)
    form.setObjectName("form")
    form.resize(300, 200)
    names = ["plain", "caf\u00e9", "Knopf \u4e2d\U0001f600"]
    buttons = []
    for index, name in enumerate(names):
        button = QPushButton("", form)
        button.setObjectName(name)
        button.setGeometry(10 + 40 * index, 5 + index, 20, 18)
        buttons.append(button)
    form.show()
    settle()

    report = zzr.inspectWidgetForBinding(form, 24, 24, 4, False, True, True, False, False, False, False)

    containers = []

    def walk(value):
        if isinstance(value, dict):
            containers.append(value)
            assert list(value) == sorted(value)
            for item in value.values():
                walk(item)
        elif isinstance(value, list):
            containers.append(value)
            for item in value:
                walk(item)

    walk(report)
    assert len({id(container) for container in containers}) == len(containers)

    expected = []
    for button in buttons:
        rect = {"x": button.x(), "y": button.y(), "width": 20, "height": 18}
        expected.append({"category": "accessibility", "code": "accessibility.missing-name", "details": {},
                         "message": "Interactive widget has no accessible name.",
                         "path": "form/" + button.objectName(), "rect": rect, "severity": "warning"})
        expected.append({"category": "input", "code": "input.small-hit-area",
                         "details": {"minimum_height": 24, "minimum_width": 24},
                         "message": "Interactive widget is smaller than the configured hit area.",
                         "path": "form/" + button.objectName(), "rect": rect, "severity": "warning"})
    expected.sort(key=lambda finding: (finding["path"], finding["code"]))
    assert report["findings"] == expected

    # A second report of the same tree is built afresh, equal and separate.
    again = zzr.inspectWidgetForBinding(form, 24, 24, 4, False, True, True, False, False, False, False)
    report["findings"][0]["rect"]["x"] = -1
    report["findings"][0]["details"]["extra"] = True
    assert again["findings"] == expected
    assert report["findings"][1:] == expected[1:]


def test_inspector_findings_of_one_code_keep_their_own_details(zzr, window):
    """Details repeat from finding to finding of one code, and each finding must still carry its own:
    margins that change and change back, and nested scroll areas whose equal details hold lists, which
    must not be shared."""
    from PySide6.QtWidgets import QScrollArea

    form = QWidget(window)
    form.setObjectName("form")
    form.resize(600, 400)
    margins = {"a": 5, "b": 7, "c": 5, "d": 5}
    for index, (name, margin) in enumerate(margins.items()):
        panel = QWidget(form)
        panel.setObjectName(name)
        panel.setGeometry(10 + 60 * index, 10, 50, 50)
        layout = QVBoxLayout(panel)
        layout.setContentsMargins(margin, margin, margin, margin)
        layout.setSpacing(4)
    outer = QScrollArea(form)
    outer.setObjectName("outer")
    outer.setGeometry(10, 100, 300, 200)
    holder = QWidget()
    holder.setMinimumSize(200, 900)
    for index in range(2):
        inner = QScrollArea(holder)
        inner.setObjectName(f"inner{index}")
        inner.setGeometry(10 + 90 * index, 10, 80, 120)
        inner.setWidget(QWidget())
        inner.widget().setMinimumSize(40, 800)
    outer.setWidget(holder)
    form.show()
    settle()

    report = zzr.inspectWidgetForBinding(form, 24, 24, 4, False, False, False, False, False, True, True)
    off_grid = {f["path"]: f["details"] for f in report["findings"] if f["code"] == "layout.off-grid"}
    assert off_grid == {f"form/{name}": {"grid": 4, "left": margin, "top": margin, "right": margin,
                                         "bottom": margin, "spacing": 4}
                        for name, margin in margins.items() if margin % 4}
    nested = [f["details"] for f in report["findings"] if f["code"] == "scroll.nested-boundary"]
    assert [d["axes"] for d in nested] == [["vertical"], ["vertical"]]
    assert nested[0] == nested[1] and nested[0]["axes"] is not nested[1]["axes"]
    nested[0]["axes"].append("horizontal")
    assert nested[1]["axes"] == ["vertical"]


def test_inspector_paths_count_python_classes_of_one_name_together(zzr, window):
    """Two Python classes named alike have two meta-objects with one class name: paths index siblings
    by that name, so they count as one class."""

    def tile_class():
        class Tile(QWidget):
            pass

        return Tile

    first, second = tile_class(), tile_class()
    form = QWidget(window)
    form.setObjectName("form")
    form.resize(300, 100)
    for index, kind in enumerate([first, QWidget, second, first, second]):
        child = kind(form)
        child.setGeometry(10 + 50 * index, 10, 40, 40)
        child.setProperty("veloraSemanticAction", "open")
    form.show()
    settle()

    report = zzr.inspectWidgetForBinding(form, 24, 24, 4, False, False, False, False, True, False, False)
    [finding] = report["findings"]
    assert finding["details"]["entries"] == ["form/Tile[0]", "form/QWidget[0]", "form/Tile[1]", "form/Tile[2]",
                                             "form/Tile[3]"]


def elements(shimmer):
    return [(e["shape"], e["rect"], e["radius"]) for e in shimmer]


# One entry's members and the element they give: (shape, rect, radius).
MEMBERS = [
    ({}, (1, QRectF(), -1.0)),
    ({"shape": 7}, (3, QRectF(), -1.0)),
    ({"shape": -2}, (0, QRectF(), -1.0)),
    ({"shape": 2.0}, (2, QRectF(), -1.0)),
    ({"shape": 2.5}, (1, QRectF(), -1.0)),
    ({"shape": 3000000000}, (1, QRectF(), -1.0)),
    ({"shape": "2"}, (1, QRectF(), -1.0)),
    ({"shape": True}, (1, QRectF(), -1.0)),
    ({"x": "5", "radius": None}, (1, QRectF(), -1.0)),
    ({"x": 4, "y": 8, "width": 120, "height": 16, "shape": 3}, (3, QRectF(4, 8, 120, 16), -1.0)),
    ({"x": 1.5, "y": -2, "width": -10, "height": 1e300, "radius": 2.5, "other": 1},
     (1, QRectF(1.5, -2, -10, 1e300), 2.5)),
]


@pytest.mark.parametrize("members, element", MEMBERS, ids=[json.dumps(m) for m, _ in MEMBERS])
def test_shimmer_members_take_defaults(zzr, window, members, element):
    shimmer = zzr.velora.Shimmer(window)
    assert zzr.setShimmerElementsJsonForBinding(shimmer, json.dumps([members]))
    assert elements(zzr.shimmerElementsForBinding(shimmer)) == [element]
    assert shimmer.shimmerTemplate() == zzr.velora.Shimmer.ShimmerTemplate.Custom


@pytest.mark.parametrize("text", ['[{"x": 1}, 2, {"y": 3}]', '{"x": 1}', "[{", "", "null", '"text"'])
def test_refused_shimmer_json_leaves_the_elements(zzr, window, text):
    shimmer = zzr.velora.Shimmer(window)
    before = [{"shape": 2, "x": 1, "y": 2, "width": 30, "height": 40, "radius": 3}]
    assert zzr.setShimmerElementsJsonForBinding(shimmer, json.dumps(before))
    changes = []
    shimmer.elementsChanged.connect(lambda: changes.append(True))
    assert not zzr.setShimmerElementsJsonForBinding(shimmer, text)
    assert elements(zzr.shimmerElementsForBinding(shimmer)) == [(2, QRectF(1, 2, 30, 40), 3.0)]
    assert changes == []


def test_shimmer_read_back_and_clear(zzr, window):
    shimmer = zzr.velora.Shimmer(window)
    shimmer.setShimmerTemplate(zzr.velora.Shimmer.ShimmerTemplate.TextBlock)
    assert zzr.shimmerElementsForBinding(shimmer) == []
    assert zzr.setShimmerElementsJsonForBinding(shimmer, "[]")
    assert shimmer.shimmerTemplate() == zzr.velora.Shimmer.ShimmerTemplate.Custom
    zzr.clearShimmerElementsForBinding(shimmer)
    assert shimmer.shimmerTemplate() == zzr.velora.Shimmer.ShimmerTemplate.Custom

    entries = [{"x": i * 10, "y": 0, "width": 8, "height": 8, "shape": i % 4} for i in range(5)]
    assert zzr.setShimmerElementsJsonForBinding(shimmer, json.dumps(entries))
    read = zzr.shimmerElementsForBinding(shimmer)
    assert [set(e) for e in read] == [{"shape", "rect", "radius"}] * 5
    assert elements(read) == [(e["shape"], QRectF(e["x"], e["y"], 8, 8), -1.0) for e in entries]
    # Choosing a template keeps the custom list, which is what the read-back shows.
    shimmer.setShimmerTemplate(zzr.velora.Shimmer.ShimmerTemplate.ImageCard)
    assert elements(zzr.shimmerElementsForBinding(shimmer)) == elements(read)
    zzr.clearShimmerElementsForBinding(shimmer)
    assert zzr.shimmerElementsForBinding(shimmer) == []


def test_breadcrumb_items_from_python(zzr, window):
    crumb = zzr.velora.Breadcrumb(window)
    texts = ["Home", "Documents", "Reports"]
    zzr.setBreadcrumbTextItems(crumb, texts)
    texts.append("late")
    assert [item.text for item in crumb.items()] == ["Home", "Documents", "Reports"]

    item = zzr.velora.BreadcrumbItem("Music")
    zzr.setBreadcrumbMetadataItems(crumb, [zzr.velora.BreadcrumbItem("Library"), item])
    assert [i.text for i in crumb.items()] == ["Library", "Music"]
    zzr.setBreadcrumbTextItems(crumb, [])
    assert crumb.items() == []
