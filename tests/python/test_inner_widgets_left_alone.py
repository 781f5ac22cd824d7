"""A widget a control made for itself and that another window took is that window's: the control no
longer places, shows, hides or deletes it, nor puts new content into a container it lost, and a
part that paints for its control paints nothing once the control is gone."""
import gc

import pytest
import shiboken6
from PySide6.QtCore import QEvent, QRect, Qt
from PySide6.QtGui import QKeyEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QLabel, QVBoxLayout, QWidget


def _build(zz, name):
    window = QWidget()
    window.resize(640, 420)
    layout = QVBoxLayout(window)
    control = getattr(zz.velora, name)()
    layout.addWidget(control)
    window.show()
    QApplication.processEvents()
    return window, control


def _named(object_name):
    return lambda control: control.findChild(QWidget, object_name)


def _direct_child_of_class(class_name):
    """A part without a name, found by its class among the control's direct children."""
    def find(control):
        for widget in control.findChildren(QWidget, options=Qt.FindChildOption.FindDirectChildrenOnly):
            if widget.metaObject().className() == class_name and not widget.objectName():
                return widget
        return None
    return find


def _with_header(zz, control):
    control.setHeaderText("Header")


def _with_rows(zz, control):
    model = QStandardItemModel(control)
    for row in range(40):
        model.appendRow(QStandardItem(f"Row {row}"))
    control.setModel(model)


def _with_panes(zz, control):
    for text in ("One", "Two", "Three"):
        control._addPaneWithOwnership(QLabel(text, control), zz.velora.WidgetOwnership.Owned)


def _nothing(zz, control):
    pass


_SPLIT_HANDLE = "velora::collections::detail::SplitViewHandle"

# The control, how to find the part, and what the control needs to show that part at all.
PARTS = [
    ("Expander", _named("veloraExpanderHeader"), _nothing),
    ("Expander", _named("veloraExpanderDivider"), _nothing),
    ("Expander", _named("veloraExpanderClip"), _nothing),
    ("Field", _named("veloraFieldStatusIcon"), _nothing),
    ("FlipView", _direct_child_of_class("velora::collections::FlipViewOverlay"), _nothing),
    ("FlowView", _named("veloraFlowViewHeader"), _with_header),
    ("GridView", _named("veloraGridViewHeader"), _with_header),
    ("TreeView", _named("veloraTreeViewHeader"), _with_header),
    ("ListView", _named("veloraListViewScrollBar"), _with_rows),
    ("DataGrid", _direct_child_of_class("QWidget"), _nothing),
    ("ScrollView", _named("veloraScrollViewFloatingVerticalBar"), _nothing),
    ("SplitView", _direct_child_of_class(_SPLIT_HANDLE), _with_panes),
]


@pytest.mark.parametrize("name, find, prepare", PARTS,
                         ids=[f"{row[0]}-{index}" for index, row in enumerate(PARTS)])
def test_control_stops_placing_a_part_another_window_took(zzr, name, find, prepare):
    window, control = _build(zzr, name)
    prepare(zzr, control)
    QApplication.processEvents()
    part = find(control)
    assert part is not None
    elsewhere = QWidget()
    elsewhere.resize(300, 300)
    part.setParent(elsewhere)
    part.setGeometry(QRect(7, 9, 61, 23))
    part.show()
    elsewhere.show()
    QApplication.processEvents()
    placed = part.geometry()  # within the part's own size limits

    control.resize(control.width() + 37, control.height() + 23)
    QApplication.processEvents()
    zzr.setTheme(zzr.velora.Theme.Dark)
    QApplication.processEvents()
    control.grab()

    assert part.parentWidget() is elsewhere
    assert part.geometry() == placed
    assert not part.isHidden()
    shiboken6.delete(window)
    QApplication.processEvents()
    assert shiboken6.isValid(part)
    shiboken6.delete(elsewhere)
    gc.collect()


@pytest.mark.parametrize("how", ["deleted", "moved"])
@pytest.mark.parametrize("name, container, setter", [
    ("Expander", "veloraExpanderClip", "setContentWidget"),
    ("Field", "veloraFieldEditorHost", "setEditor"),
])
def test_control_without_its_content_container_takes_no_content(zzr, name, container, setter, how):
    window, control = _build(zzr, name)
    content = QLabel("First")
    assert getattr(control, setter)(content)
    box = control.findChild(QWidget, container)
    elsewhere = QWidget()
    box.setParent(elsewhere)
    if how == "deleted":
        shiboken6.delete(elsewhere)
    QApplication.processEvents()

    later = QLabel("Later")
    assert not getattr(control, setter)(later)
    assert later.parentWidget() is None
    control.resize(control.width() + 20, control.height())
    QApplication.processEvents()
    control.grab()
    shiboken6.delete(window)
    QApplication.processEvents()
    if how == "moved":
        # The content went with the container; the control's end does not pull it out again.
        assert shiboken6.isValid(content)
        assert content.parentWidget() is box
        shiboken6.delete(elsewhere)
    gc.collect()


@pytest.mark.parametrize("name, find", [
    ("FlipView", _direct_child_of_class("velora::collections::FlipViewOverlay")),
    ("DataGrid", _direct_child_of_class("QWidget")),
    ("ScrollView", _direct_child_of_class("QWidget")),  # the keyboard focus frame
])
def test_overlay_in_another_window_outlives_its_control(zzr, name, find):
    window, control = _build(zzr, name)
    overlay = find(control)
    elsewhere = QWidget()
    elsewhere.resize(200, 200)
    elsewhere.setFocusPolicy(Qt.FocusPolicy.StrongFocus)
    overlay.setParent(elsewhere)
    overlay.setGeometry(0, 0, 200, 200)
    overlay.show()
    elsewhere.show()
    QApplication.processEvents()
    shiboken6.delete(window)
    QApplication.processEvents()
    assert shiboken6.isValid(overlay)
    # Focused from the keyboard, the other window is where a focus frame would draw.
    elsewhere.activateWindow()
    elsewhere.setFocus(Qt.FocusReason.TabFocusReason)
    QApplication.processEvents()
    elsewhere.grab()
    shiboken6.delete(elsewhere)
    gc.collect()


def test_split_view_handle_another_window_took_stays_there(zzr):
    window, view = _build(zzr, "SplitView")
    _with_panes(zzr, view)
    QApplication.processEvents()
    handles = [widget for widget in view.findChildren(QWidget, options=Qt.FindChildOption.FindDirectChildrenOnly)
               if widget.metaObject().className() == _SPLIT_HANDLE]
    assert len(handles) == 2
    taken = handles[-1]
    elsewhere = QWidget()
    taken.setParent(elsewhere)
    elsewhere.show()
    QApplication.processEvents()

    # One strip fewer: the view lets go of the last handle, which is no longer its own.
    view.removePaneAt(2)
    QApplication.processEvents()
    assert shiboken6.isValid(taken)
    assert taken.parentWidget() is elsewhere
    shiboken6.delete(window)
    QApplication.processEvents()

    # Keys and paint reach a handle whose view is gone.
    elsewhere.activateWindow()
    taken.setFocus(Qt.FocusReason.TabFocusReason)
    QApplication.processEvents()
    for key in (Qt.Key.Key_Right, Qt.Key.Key_End):
        QApplication.sendEvent(taken, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))
    elsewhere.grab()
    assert shiboken6.isValid(taken)
    shiboken6.delete(elsewhere)
    gc.collect()
