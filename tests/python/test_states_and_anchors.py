"""Property binding, state groups and the anchor layout from Python."""
import copy

import pytest
from PySide6.QtCore import QMargins, QObject
from PySide6.QtWidgets import QLabel, QLineEdit, QPushButton, QSlider, QWidget


@pytest.fixture
def v(zz, qapp):
    return zz.velora


def test_one_way_binding_copies_at_once_and_follows(zz, v):
    source, target = QLineEdit("first"), QLineEdit()
    assert zz.bindProperties(source, "text", target, "text", v.BindingMode.OneWay) is True
    assert target.text() == "first"
    source.setText("second")
    assert target.text() == "second"
    target.setText("local")
    assert source.text() == "second"


def test_two_way_binding_links_back(zz, v):
    left, right = QSlider(), QSlider()
    right.setValue(40)
    assert zz.bindProperties(left, "value", right, "value", v.BindingMode.TwoWay) is True
    assert right.value() == left.value()
    right.setValue(70)
    assert left.value() == 70


@pytest.mark.parametrize(
    "case",
    ["none-source", "empty-name", "undeclared", "dynamic", "no-notify", "read-only", "two-way-read-only-source"],
)
def test_binding_refusals(zz, v, case):
    edit, label = QLineEdit(), QLabel()
    edit.setProperty("dynamicName", "x")
    calls = {
        "none-source": (None, "text", edit, "text", v.BindingMode.OneWay),
        "empty-name": (edit, "", label, "text", v.BindingMode.OneWay),
        "undeclared": (edit, "colour", label, "text", v.BindingMode.OneWay),
        "dynamic": (edit, "dynamicName", label, "text", v.BindingMode.OneWay),
        "no-notify": (label, "text", edit, "text", v.BindingMode.OneWay),  # QLabel.text has no notify
        "read-only": (edit, "text", edit, "acceptableInput", v.BindingMode.OneWay),
        "two-way-read-only-source": (edit, "acceptableInput", QPushButton(), "checked", v.BindingMode.TwoWay),
    }
    assert zz.bindProperties(*calls[case]) is False


def test_binding_mode_must_be_the_enum(zz, v):
    with pytest.raises(TypeError):
        zz.bindProperties(QLineEdit(), "text", QLineEdit(), "text", 0)


def test_state_group_switches_and_restores(v):
    button = QPushButton("rest")
    group = v.StateGroup()
    assert group._addStateChange("hover", button, "text", "a") is True
    assert group._addStateChange("hover", button, "text", "b") is True
    assert group._addStateChange("hover", button, "enabled", False) is True
    group._setState("hover")
    assert (button.text(), button.isEnabled(), group.state()) == ("b", False, "hover")
    group._setState("unknown")
    assert group.state() == "hover"
    group._setState("")
    assert (button.text(), button.isEnabled(), group.state()) == ("rest", True, "")


def test_change_to_the_current_state_waits_for_re_entry(v):
    button = QPushButton("rest")
    group = v.StateGroup()
    group._addStateChange("hover", button, "text", "one")
    group._setState("hover")
    group._addStateChange("hover", button, "text", "two")
    group._setState("hover")
    assert button.text() == "one"
    group._setState("")
    group._setState("hover")
    assert button.text() == "two"


@pytest.mark.parametrize("prop,accepted", [("text", True), ("dyn", True), ("missing", False), ("flat", True)])
def test_state_change_property_rules(v, prop, accepted):
    button = QPushButton()
    button.setProperty("dyn", 1)
    group = v.StateGroup()
    assert group._addStateChange("s", button, prop, 1) is accepted
    assert group._hasState("s") is accepted


def test_read_only_property_and_empty_arguments_are_refused(v):
    edit = QLineEdit()
    group = v.StateGroup()
    assert group._addStateChange("s", edit, "acceptableInput", True) is False
    assert group._addStateChange("", edit, "text", "x") is False
    assert group._addStateChange("s", None, "text", "x") is False
    assert group._hasState("s") is False


def test_clearing_defines_an_empty_state(v):
    group = v.StateGroup()
    group._clearStateDefinition("never")
    assert group._hasState("never") is True
    group._clearStateDefinition("")
    assert group._hasState("") is False


def test_state_group_is_a_qobject_child(v):
    parent = QObject()
    group = v.StateGroup(parent)
    assert group.parent() is parent
    assert isinstance(group, QObject)


def place(v, host, spec, widget=None):
    layout = v.AnchorLayout(host)
    widget = widget or QPushButton("x")
    assert layout.addWidget(widget, spec) is True
    host.resize(300, 200)
    host.show()
    layout_impl = host.layout()
    layout_impl.activate()
    return layout, widget


def test_anchor_replaces_slot_and_offsets(v):
    host, other = QWidget(), QWidget()
    spec = v.AnchorSpec()
    spec.setAnchor(v.AnchorEdge.Left, other, v.AnchorEdge.Left, 12)
    spec.setAnchor(v.AnchorEdge.Left, host, v.AnchorEdge.Left, 7)
    spec.setAnchor(v.AnchorEdge.Top, host, v.AnchorEdge.Top, 5)
    spec.setAnchor(v.AnchorEdge.None_, host, v.AnchorEdge.Top, 99)  # ignored
    _, widget = place(v, host, spec)
    assert (widget.x(), widget.y()) == (7, 5)


def test_fill_and_independent_copies(v):
    host = QWidget()
    spec = v.AnchorSpec()
    spec.setFill(QMargins(10, 10, 10, 10))
    other = copy.copy(spec)
    other.setFill()
    _, widget = place(v, host, spec)
    assert widget.geometry().getRect() == (10, 10, 280, 180)


def test_add_widget_refusals(v):
    spec = v.AnchorSpec()
    host = QWidget()
    with pytest.raises(TypeError):
        v.AnchorLayout(host).addWidget(None, spec)
    # A facade without a host has nowhere to put the widget.
    assert v.AnchorLayout().addWidget(QPushButton(), spec) is False


def test_added_widget_lives_with_the_facade(v):
    host = QWidget()
    layout = v.AnchorLayout(host)
    layout.addWidget(QPushButton("kept"), v.AnchorSpec())
    import gc

    gc.collect()
    assert [w.text() for w in host.findChildren(QPushButton)] == ["kept"]
