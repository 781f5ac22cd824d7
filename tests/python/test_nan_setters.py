"""Setters that clamp a real value take NaN as their lower bound, as Qt's own setters do: it is never
stored, and the control paints as it does at that bound."""
import gc
import math

import pytest

# (control, setter, getter, the value NaN stands for)
CLAMPED = [
    ("Button", "setContentOpacity", "contentOpacity", 0.0),
    ("DropDownButton", "setPressProgress", "pressProgress", 0.0),
]


@pytest.mark.parametrize("control, setter, getter, bound", CLAMPED, ids=[f"{c}.{s}" for c, s, _, _ in CLAMPED])
def test_nan_reads_back_and_paints_as_the_lower_bound(zzr, control, setter, getter, bound):
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    widget = getattr(zzr.velora, control)("Open")
    widget.resize(160, 32)
    gc.collect()
    getattr(widget, setter)(0.5)
    getattr(widget, setter)(bound)
    at_bound = widget.grab().toImage()
    getattr(widget, setter)(0.5)
    getattr(widget, setter)(math.nan)
    assert getattr(widget, getter)() == bound
    assert widget.grab().toImage() == at_bound
