"""Constructor keywords: properties whose setter Python knows under another name take their keyword, and
the errors for a wrong argument or keyword say what was expected."""
import gc
import inspect

import pytest
from PySide6 import QtWidgets


@pytest.mark.parametrize(
    "cls, keyword, getter",
    [
        ("TeachingTip", "target", "target"),
        ("CoachMark", "target", "target"),
        ("InfoBar", "actionWidget", "actionWidget"),
        ("DrawerView", "contentWidget", "contentWidget"),
        ("StackView", "initialItem", "currentItem"),
    ],
)
def test_keyword_of_a_property_with_an_underscore_setter(zzr, cls, keyword, getter):
    host = QtWidgets.QWidget()
    widget = QtWidgets.QPushButton("content", host) if keyword == "target" else QtWidgets.QPushButton("content")
    control = getattr(zzr.velora, cls)(host, **{keyword: widget})
    assert getattr(control, getter)() is widget
    # A widget handed over by keyword is kept as it is by the underscore operation: alive after Python
    # drops its own reference.
    del widget
    gc.collect()
    assert getattr(control, getter)().text() == "content"
    host.deleteLater()


def test_routed_keyword_reaches_a_python_subclass(zzr):
    class Tip(zzr.velora.TeachingTip):
        def __init__(self, **keywords):
            super().__init__(**keywords)
            self.built = True

    host = QtWidgets.QWidget()
    button = QtWidgets.QPushButton(host)
    tip = Tip(parent=host, target=button, tailVisible=False)
    assert tip.built and tip.target() is button and not tip.isTailVisible()
    host.deleteLater()


def test_stack_view_hands_a_keyword_item_over_with_its_default_ownership(zzr):
    item = QtWidgets.QLabel("first")
    view = zzr.velora.StackView(defaultItemOwnership=zzr.velora.WidgetOwnership.Borrowed, initialItem=item)
    assert view.currentItem() is item
    view.deleteLater()
    QtWidgets.QApplication.processEvents()
    # Borrowed: the view's end does not take the item with it.
    assert item.text() == "first"


@pytest.mark.parametrize("cls", ["RepeatButton", "ToggleButton"])
def test_parent_only_constructor_takes_keywords(zzr, cls):
    parent = QtWidgets.QWidget()
    button = getattr(zzr.velora, cls)(parent, accessibleName="named")
    assert button.parent() is parent and button.accessibleName() == "named"
    parent.deleteLater()


def _message(call):
    with pytest.raises((TypeError, AttributeError, ValueError)) as caught:
        call()
    return str(caught.value)


@pytest.mark.parametrize(
    "make, expected",
    [
        (lambda v: v.Button(42), ["_zuzezuza.velora.Button.__init__(int)", "text: str", "parent:",
                                  "veloraStyle:"]),
        (lambda v: v.Button(stlye=v.Button.ButtonStyle.Accent), ["'stlye'", "did you mean 'veloraStyle'?"]),
        (lambda v: v.ProgressRing(vlaue=3), ["did you mean 'value'?"]),
        (lambda v: v.Expander(parnet=None), ["did you mean 'parent'?"]),
        (lambda v: v.Accordion(count=2), ["'count' is a read-only property of Accordion"]),
        (lambda v: v.ToggleSwitch(qwertyuiop=1), ["'qwertyuiop' is not a Qt property or a signal of ToggleSwitch"]),
    ],
    ids=["wrong type", "misspelt keyword", "transposed letters", "misspelt parent", "read-only", "no match"],
)
def test_argument_errors_name_what_was_expected(zzr, make, expected):
    text = _message(lambda: make(zzr.velora))
    for part in expected:
        assert part in text, text
    assert "did you mean" not in text or text.count("did you mean") == 1


def test_a_wrong_type_for_a_module_function_names_its_parameters(zzr):
    text = _message(lambda: zzr.themeUsesDarkAppearance(1))
    assert "_zuzezuza.themeUsesDarkAppearance" in text and "theme: _zuzezuza.velora.Theme" in text


def test_read_only_properties_are_no_constructor_keywords(zzr):
    from shibokensupport.signature import get_signature

    parameters = get_signature(zzr.velora.Accordion).parameters
    assert "count" not in parameters
    keyword_only = [p for p in parameters.values() if p.kind is inspect.Parameter.KEYWORD_ONLY]
    assert keyword_only, parameters
