"""An application may move or delete a widget a control made for itself, as it may with a QToolBar's
buttons (a focusChanged slot that moves the focused widget into another window, that window deleted
later). The control goes on without it: painting, layout, theme changes, keys, accessibility, property
writes and its own deletion never reach the widget again. The sanitizer build turns any such reach into
a failure; the default build runs the same steps.

The widgets a Qt base class makes and manages itself (the scroll bars in a scroll area's containers, a
table's headers and corner button, a combo box's popup container) are left out: stock Qt does not
survive losing them either. So is a scroll area's viewport, also one the control set itself: the base
keeps a plain pointer to it and deletes the one it replaces (Qt names only its default one). Each
control answers for its own widgets only; a widget that belongs to an inner control (a line edit's clear
button inside a colour picker) is that control's row."""
import gc

import pytest
import shiboken6
from PySide6.QtCore import QEvent, Qt
from PySide6.QtGui import QAccessible, QKeyEvent
from PySide6.QtWidgets import QAbstractScrollArea, QApplication, QPushButton, QVBoxLayout, QWidget

# Every widget class of the module with widgets of its own (test_every_widget_class_is_listed keeps
# the list whole); the windowing ones carry their namespace.
CONTROLS = [
    "Accordion", "AnnotatedScrollBar", "AreaChart", "AutoSuggestBox", "Avatar", "BarChart", "Breadcrumb",
    "Button", "CalendarDatePicker", "CalendarView", "Card", "ChartView", "CheckBox", "CoachMark",
    "ColorPicker", "ComboBox", "CommandBar", "CommandBarFlyout", "CompoundButton", "ContentDialog",
    "DataGrid", "DatePicker", "Dialog", "Divider", "DonutChart", "DrawerView", "DropDownButton",
    "Expander", "Field", "FileDropZone", "FileListView", "FlipView", "FlowView", "Flyout", "FontIcon",
    "GridView", "HorizontalBarChart", "HyperlinkButton", "InfoBadge", "InfoBar", "Label", "LineChart",
    "LineEdit", "ListView", "MultiSelectComboBox", "NavigationView", "NumberBox", "ParticleBackdrop",
    "PasswordBox", "PieChart", "PipsPager", "Pivot", "Popup", "ProgressBar", "ProgressRing",
    "RadioButton", "RatingControl", "RepeatButton", "ScatterChart", "ScrollBar", "ScrollView",
    "ScrollViewZoomAwareWidget", "SelectorBar", "Shimmer", "Slider", "Sparkline", "SpatialView",
    "SplashScreen", "SplitButton", "SplitView", "StackContentHost", "StackView", "Stepper", "TabView",
    "TeachingTip", "TextEdit", "TimePicker", "Timeline", "Toast", "ToggleButton", "ToggleSplitButton",
    "ToggleSwitch", "ToolTip", "TreeView", "VeloraMenu", "VeloraMenuBar", "VeloraWidget",
    "windowing.TitleBar", "windowing.Window",
]

_QT_MANAGED_CONTAINERS = ("qt_scrollarea_hcontainer", "qt_scrollarea_vcontainer")
_QT_MANAGED_CLASSES = ("QHeaderView", "QTableCornerButton", "QComboBoxPrivateContainer")


def _class(zz, name):
    namespace = zz.velora
    if name.startswith("windowing."):
        namespace, name = zz.velora.windowing, name.split(".", 1)[1]
    return getattr(namespace, name)


def _is_library_control(widget, zz):
    """A public class of the module, made by a row of its own (inner helpers are private classes)."""
    name = widget.metaObject().className()
    if not name.startswith("velora::"):
        return False
    short = name.rsplit("::", 1)[-1]
    return hasattr(zz.velora, short) or hasattr(zz.velora.windowing, short)


def _is_scroll_area_viewport(widget):
    parent = widget.parentWidget()
    return isinstance(parent, QAbstractScrollArea) and (
        shiboken6.getCppPointer(parent.viewport())[0] == shiboken6.getCppPointer(widget)[0])


def _own_widgets(control, zz):
    """The widgets the control made for itself, in a stable order."""
    own = []
    for widget in control.findChildren(QWidget):
        if (widget.objectName().startswith("qt_") or widget.metaObject().className() in _QT_MANAGED_CLASSES
                or _is_scroll_area_viewport(widget)):
            continue
        managed_by_qt = False
        owner = None
        parent = widget.parentWidget()
        while parent is not None and parent is not control:
            if parent.objectName() in _QT_MANAGED_CONTAINERS or parent.metaObject().className() in _QT_MANAGED_CLASSES:
                managed_by_qt = True
            if owner is None and _is_library_control(parent, zz):
                owner = parent
            parent = parent.parentWidget()
        if not managed_by_qt and owner is None:
            own.append(widget)
    return own


def _build(zz, name, fill=None):
    window = QWidget()
    window.resize(640, 420)
    layout = QVBoxLayout(window)
    # A menu is built with its title, as QMenu is in most code.
    control = _class(zz, name)(*(("Menu",) if name == "VeloraMenu" else ()))
    if fill is not None:
        fill(zz, control)
    layout.addWidget(control)
    window.show()
    QApplication.processEvents()
    return window, control


def _send_key(key):
    target = QApplication.focusWidget()
    if target is None:
        return
    QApplication.sendEvent(target, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))
    if shiboken6.isValid(target):
        QApplication.sendEvent(target, QKeyEvent(QEvent.Type.KeyRelease, key, Qt.KeyboardModifier.NoModifier))
    QApplication.processEvents()


def _library_properties(control):
    meta = control.metaObject()
    while meta is not None:
        if meta.className().startswith("velora::"):
            for i in range(meta.propertyOffset(), meta.propertyCount()):
                yield meta.property(i)
        meta = meta.superClass()


def _write_properties(control):
    """Each writable property of the library's classes once changed and put back: the setters reach
    the widgets the control shows its state in."""
    for prop in _library_properties(control):
        if not prop.isWritable():
            continue
        name = prop.name()
        try:
            value = control.property(name)
        except RuntimeError:
            continue  # a type the module does not expose (the item views' selection mode)
        if isinstance(value, bool):
            changed = not value
        elif isinstance(value, str):
            changed = "Changed text"
        elif isinstance(value, int) and not prop.isEnumType():
            changed = value + 1
        elif isinstance(value, float):
            changed = value + 0.5
        else:
            continue
        control.setProperty(name, changed)
        QApplication.processEvents()
        control.grab()
        control.setProperty(name, value)
        QApplication.processEvents()


def _use(zz, window, control):
    control.resize(520, 320)
    QApplication.processEvents()
    control.grab()
    zz.setTheme(zz.velora.Theme.Dark)
    QApplication.processEvents()
    control.grab()
    zz.setTheme(zz.velora.Theme.Light)
    QApplication.processEvents()
    control.setFocus(Qt.FocusReason.TabFocusReason)
    for key in (Qt.Key.Key_Tab, Qt.Key.Key_Down, Qt.Key.Key_Right, Qt.Key.Key_Space, Qt.Key.Key_Escape,
                Qt.Key.Key_Backtab):
        _send_key(key)
    window.focusNextPrevChild(True)
    window.focusNextPrevChild(False)
    interface = QAccessible.queryAccessibleInterface(control)
    if interface is not None and interface.isValid():
        for i in range(interface.childCount()):
            child = interface.child(i)
            if child is not None and child.isValid():
                child.text(QAccessible.Text.Name)
                child.state()
    _write_properties(control)
    control.setEnabled(False)
    QApplication.processEvents()
    control.setEnabled(True)
    control.hide()
    control.show()
    QApplication.processEvents()
    control.grab()


def _take_each_widget(zz, name, how, fill=None):
    window, control = _build(zz, name, fill)
    count = len(_own_widgets(control, zz))
    shiboken6.delete(window)
    QApplication.processEvents()
    for index in range(count):
        window, control = _build(zz, name, fill)
        taken = _own_widgets(control, zz)[index]
        what = f"{taken.metaObject().className()} '{taken.objectName()}'"
        print(f"taking {index}: {what}", flush=True)
        if how == "deleted where it is":
            # By Qt's own deletion: the wrappers of its children are not Python's to tear down.
            taken.deleteLater()
            QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
            QApplication.processEvents()
            _use(zz, window, control)
            shiboken6.delete(window)
            gc.collect()
            QApplication.processEvents()
            continue
        elsewhere = QWidget()
        elsewhere.resize(200, 200)
        taken.setParent(elsewhere)
        elsewhere.show()
        QApplication.processEvents()
        if how == "deleted":
            shiboken6.delete(elsewhere)
            QApplication.processEvents()
        _use(zz, window, control)
        shiboken6.delete(window)
        QApplication.processEvents()
        if how == "moved":
            assert shiboken6.isValid(taken), f"{name} deleted its {what} that another window holds"
            shiboken6.delete(elsewhere)
        gc.collect()
        QApplication.processEvents()


@pytest.mark.parametrize("how", ["deleted", "moved"])
@pytest.mark.parametrize("name", CONTROLS)
def test_control_survives_its_own_widget_taken(zzr, name, how):
    _take_each_widget(zzr, name, how)


def _steps(zz, stepper):
    stepper.addItem("Account")
    stepper.addItem(zz.velora.StepperItem("Payment", "Card details"))
    stepper.addItem("Review")
    stepper.setCurrentIndex(1)


def _tabs(zz, view):
    for title in ("Inbox", "Drafts", "Sent"):
        view.addTab(title)
    view.setSelectedIndex(1)


def _hosted_flat(zz, view):
    view.setSpatialEnabled(False)
    view._addWidgetWithOwnership(QPushButton("Flat"), zz.velora.WidgetOwnership.Owned)


def _hosted_on_surfaces(zz, view):
    view.setSpatialEnabled(True)
    view._addWidgetWithOwnership(QPushButton("On a surface"), zz.velora.WidgetOwnership.Owned)


# Controls whose widgets for their items exist only once they have some, and a view whose parts hold
# the hosted widgets otherwise in its other presentation. A part may also be deleted where it is, while
# the control still holds it.
FILLED = {
    "Stepper": _steps,
    "TabView": _tabs,
    "SpatialView flat": _hosted_flat,
    "SpatialView on surfaces": _hosted_on_surfaces,
}
FILLED_CASES = [(row, how) for row in FILLED for how in ("deleted", "moved", "deleted where it is")] + [
    ("NavigationView", "deleted where it is"),
    ("windowing.Window", "deleted where it is"),
]


@pytest.mark.parametrize("row, how", FILLED_CASES)
def test_filled_control_survives_its_own_widget_taken(zzr, row, how):
    _take_each_widget(zzr, row.split(" ", 1)[0], how, FILLED.get(row))


def test_every_widget_class_is_listed(zz):
    classes = set()
    for prefix, namespace in (("", zz.velora), ("windowing.", zz.velora.windowing)):
        for attribute in dir(namespace):
            value = getattr(namespace, attribute)
            # A leading underscore marks a class the module exposes for its own Python code only.
            if isinstance(value, type) and issubclass(value, QWidget) and not attribute.startswith("_"):
                classes.add(prefix + attribute)
    assert sorted(classes) == sorted(CONTROLS)
