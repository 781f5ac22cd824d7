"""Accessible interfaces called as an assistive client may call them: offsets and values at the ends of int
answer as the nearest ordinary argument does (under the sanitizer build an overflow aborts the run)."""
import gc

import pytest
from PySide6.QtGui import QAccessible
from PySide6.QtWidgets import QLabel

INT_MIN = -2147483648
INT_MAX = 2147483647


def _line_edit(zz):
    return zz.velora.LineEdit(), None


def _password_box(zz):
    return zz.velora.PasswordBox(), None


def _color_picker_field(zz):
    picker = zz.velora.ColorPicker()
    # The first field of the picker's inputs; the picker is returned too, to keep the field alive.
    return picker.findChildren(zz.velora.LineEdit)[0], picker


FIELDS = {"LineEdit": _line_edit, "PasswordBox": _password_box, "ColorPicker field": _color_picker_field}


# (call on the text interface, selection start and end, where the cursor ends)
SELECTIONS = [
    (lambda text: text.addSelection(INT_MIN, INT_MAX), 0, 5, 5),
    (lambda text: text.setSelection(0, INT_MAX, INT_MIN), 0, 5, 0),
    (lambda text: text.setSelection(0, INT_MIN, 3), 0, 3, 3),
    (lambda text: text.setSelection(0, 4, INT_MIN), 0, 4, 0),
]


@pytest.mark.parametrize("call, start, end, cursor", SELECTIONS,
                         ids=["add all", "set backwards", "from before the start", "back past the start"])
@pytest.mark.parametrize("field", FIELDS)
def test_text_field_selection_beyond_the_text_stops_at_its_ends(zzr, field, call, start, end, cursor):
    edit, owner = FIELDS[field](zzr)
    edit.setText("hello")
    gc.collect()
    text = QAccessible.queryAccessibleInterface(edit).textInterface()
    call(text)
    assert (edit.selectionStart(), edit.selectionEnd(), edit.cursorPosition()) == (start, end, cursor)
    assert text.selectionCount() == 1


def test_flip_view_value_below_the_first_page_shows_the_first(zzr):
    v = zzr.velora
    zzr.setMotionMode(v.MotionMode.Disabled)
    view = v.FlipView()
    for i in range(3):
        view._addPageWithOwnership(QLabel(f"page {i}"), v.WidgetOwnership.Owned)
    view.setCurrentIndex(2)
    gc.collect()
    value = QAccessible.queryAccessibleInterface(view).valueInterface()
    value.setCurrentValue(INT_MIN)
    assert view.currentIndex() == 0 and value.currentValue() == 1
    value.setCurrentValue(INT_MAX)
    assert view.currentIndex() == 2 and value.currentValue() == 3
