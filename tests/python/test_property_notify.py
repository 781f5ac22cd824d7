"""Writable properties announce their changes to Python: each has a notify signal that a change through
the property emits once, and an unchanged value does not. A call through the Qt base class that a
control's own member hides (QLabel.setText on a velora Label) leaves one state."""
import pytest
from PySide6.QtCore import QPoint, QSize
from PySide6.QtWidgets import QApplication, QDialog, QLabel


def _make(zz, name, window):
    if name == "CoachMark":
        return zz.velora.CoachMark(window)
    if name == "Window":
        return zz.velora.windowing.Window()
    return getattr(zz.velora, name)()


# (class, property, a value different from the default)
CHANGES = [
    ("Button", "iconOffset", QPoint(3, 2)),
    ("Button", "iconRotation", 45.0),
    ("Button", "iconScale", 1.5),
    ("Button", "contentOpacity", 0.5),
    ("CheckBox", "checkProgress", 0.5),
    ("ComboBox", "pressProgress", 0.5),
    ("DropDownButton", "pressProgress", 0.5),
    ("RadioButton", "checkProgress", 0.5),
    ("RadioButton", "dotScale", 0.5),
    ("ToggleSwitch", "knobPosition", 0.5),
    ("Slider", "handleSize", 30),
    ("Slider", "trackHeight", 8),
    ("Slider", "hoverRatio", 0.5),
    ("Slider", "pressRatio", 0.5),
    ("FlipView", "slideOffset", 0.5),
    ("TreeView", "horizontalVeloraScrollBarEnabled", False),
    ("CoachMark", "cardSize", QSize(300, 150)),
    ("CoachMark", "fadeOpacity", 0.5),
    ("Dialog", "animationProgress", 0.5),
    ("NavigationView", "layoutTransitionProgress", 0.5),
    ("ScrollBar", "opacity", 0.5),
    ("ScrollView", "widgetResizable", True),
    ("Label", "text", "Changed"),
    ("Window", "contentWidget", None),  # a widget made by the test
]


@pytest.mark.parametrize("name, prop, value", CHANGES, ids=[f"{c}.{p}" for c, p, _ in CHANGES])
def test_writable_property_notifies_once_per_change(zzr, window, name, prop, value):
    control = _make(zzr, name, window)
    if value is None:
        value = QLabel("content")
    meta = control.metaObject()
    index = meta.indexOfProperty(prop)
    assert index >= 0, prop
    notify = meta.property(index).notifySignal()
    assert notify.isValid(), f"{name}.{prop} has no notify signal"
    seen = []
    getattr(control, bytes(notify.name()).decode()).connect(lambda *args: seen.append(args))
    assert control.setProperty(prop, value)
    assert len(seen) == 1, seen
    assert control.setProperty(prop, value)
    assert len(seen) == 1, "an unchanged value was announced"


def test_pips_pager_offsets_notify(zzr):
    pager = zzr.velora.PipsPager()
    pager.setNumberOfPages(8)
    seen = []
    pager.selectedVisualOffsetChanged.connect(seen.append)
    pager.visibleWindowOffsetChanged.connect(seen.append)
    pager.setSelectedVisualOffset(2.0)
    pager.setVisibleWindowOffset(1.0)
    assert seen == [2.0, 1.0]


def test_label_follows_text_set_through_qlabel(zzr, window):
    label = zzr.velora.Label("Own", window)
    label.show()
    seen = []
    label.textChanged.connect(seen.append)
    QLabel.setText(label, "Through the base")
    assert label.text() == "Through the base"
    assert label.property("text") == "Through the base"
    for _ in range(5):
        QApplication.processEvents()
    assert seen == ["Through the base"]


def test_dialog_follows_modality_set_through_qdialog(zzr, window):
    dialog = zzr.velora.Dialog(window)
    QDialog.setModal(dialog, True)
    assert dialog.isModal()
    dialog.setModal(False)
    assert not QDialog.isModal(dialog)


def test_tree_view_follows_selection_mode_set_through_qt(zzr, window):
    from PySide6.QtWidgets import QAbstractItemView

    view = zzr.velora.TreeView(window)
    QAbstractItemView.setSelectionMode(view, QAbstractItemView.SelectionMode.MultiSelection)
    assert zzr.treeViewSelectionMode(view) == zzr.velora.SelectionMode.Multiple


def test_split_button_parts_are_settable_by_subclasses(zzr):
    class Parts(zzr.velora.SplitButton):
        pass

    button = Parts("Save")
    button.setHoverPart(zzr.velora.SplitButton.SplitPart.Secondary)
    button.setPressPart(zzr.velora.SplitButton.SplitPart.Primary)
    assert button.hoverPart() == zzr.velora.SplitButton.SplitPart.Secondary
    assert button.pressPart() == zzr.velora.SplitButton.SplitPart.Primary
