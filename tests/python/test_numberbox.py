"""NumberBox from Python: keywords, the placement enum, committing typed expressions and subclassed keys."""
import math

import pytest
from PySide6.QtCore import QEvent, QSize, Qt
from PySide6.QtGui import QKeyEvent
from PySide6.QtWidgets import QApplication


def _press(widget, key, text=""):
    event = QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier, text)
    QApplication.sendEvent(widget, event)
    return event


def _type(widget, text):
    for character in text:
        _press(widget, Qt.Key.Key_unknown, character)


def test_base_and_enum(zzr):
    N = zzr.velora.NumberBox
    assert N.__mro__[1] is zzr.velora.LineEdit
    assert [int(m) for m in N.SpinButtonPlacementMode] == [0, 1, 2]
    assert [m.name for m in N.SpinButtonPlacementMode] == ["Hidden", "Compact", "Inline"]
    box = N(spinButtonPlacementMode=N.SpinButtonPlacementMode.Inline, spinButtonSize=QSize(20, 12),
            header="Amount", displayPrecision=2, formatStep=0.25, smallChange=0.5, largeChange=2.0)
    assert box.spinButtonPlacementMode() == N.SpinButtonPlacementMode.Inline
    assert box.spinButtonSize() == QSize(20, 12)
    assert box.header() == "Amount" and box.height() == 60
    assert (box.displayPrecision(), box.formatStep(), box.smallChange(), box.largeChange()) == (2, 0.25, 0.5, 2.0)
    assert math.isnan(box.value())
    with pytest.raises(TypeError):
        box.setSpinButtonPlacementMode(2)


def test_typed_expression_commits_on_return(zzr):
    seen = []
    box = zzr.velora.NumberBox(minimum=0, maximum=10, acceptsExpression=True, valueChanged=seen.append)
    _type(box, "2*(3+4)")
    assert seen == []
    _press(box, Qt.Key.Key_Return)
    assert seen == [10.0]
    assert box.text() == "10"


def test_clearing_a_value_commits_nan(zzr):
    box = zzr.velora.NumberBox()
    box.setValue(4.5)
    seen = []
    box.valueChanged.connect(seen.append)
    box.clear()
    box.commitInput()
    assert len(seen) == 1 and math.isnan(seen[0])
    assert math.isnan(box.value())


def test_subclass_swallowing_up_stops_stepping(zzr):
    class NoUp(zzr.velora.NumberBox):
        def keyPressEvent(self, event):
            if event.key() == Qt.Key.Key_Up:
                event.accept()
                return
            super().keyPressEvent(event)

        def onThemeUpdated(self):
            raise AssertionError("private natively")

    box = NoUp(value=3.0)
    _press(box, Qt.Key.Key_Up)
    assert box.value() == 3.0
    _press(box, Qt.Key.Key_Down)
    assert box.value() == 2.0
    _type(box, "5")
    assert box.text() == "25"
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert not box.grab().isNull()
