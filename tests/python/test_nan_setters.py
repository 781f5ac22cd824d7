"""Setters that clamp a real value take NaN as their lower bound, as Qt's own setters do: it is never
stored, and the control paints as it does at that bound. Every animated ratio of the module reads a finite
value in its range after NaN or an infinity, and the control still paints."""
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


# Every animated ratio of the library, as a property animation or a script may set it through the property
# system: (class declaring it, property, lower end, upper end). An infinity reads as the end it points to,
# except where the ratio wraps (the shimmer's sweep) or a non-finite value is ignored (a spatial item's).
# A popup's progress keeps a finite value as given; only NaN and the infinities are brought into its range.
RATIOS = [
    ("Button", "contentOpacity", 0.0, 1.0),
    ("CheckBox", "checkProgress", 0.0, 1.0),
    ("CoachMark", "fadeOpacity", 0.0, 1.0),
    ("ComboBox", "pressProgress", 0.0, 1.0),
    ("Dialog", "animationProgress", 0.0, 1.0),
    ("DrawerView", "position", 0.0, 1.0),
    ("DropDownButton", "pressProgress", 0.0, 1.0),
    ("FlipView", "slideOffset", -1.0, 1.0),
    ("InfoBadge", "badgeOpacity", 0.0, 1.0),
    ("NavigationView", "layoutTransitionProgress", 0.0, 1.0),
    ("PipsPager", "selectedVisualOffset", 0.0, 4.0),  # five pips by default
    ("PipsPager", "visibleWindowOffset", 0.0, 0.0),  # five pages, all in the window
    ("Popup", "popupProgress", 0.0, 1.0),
    ("RadioButton", "checkProgress", 0.0, 1.0),
    ("RadioButton", "dotScale", 0.0, 2.0),
    ("ScrollBar", "opacity", 0.0, 1.0),
    ("Shimmer", "shimmerProgress", 0.0, 1.0),  # wraps
    ("Slider", "hoverRatio", 0.0, 1.0),
    ("Slider", "pressRatio", 0.0, 1.0),
    ("SpatialItem", "surfaceIntensity", 0.0, 1.0),  # ignores non-finite values
    ("SpatialItem", "hoverLift", 0.0, 16.0),  # ignores non-finite values
    ("Toast", "toastProgress", 0.0, 1.0),
    ("ToggleSwitch", "knobPosition", 0.0, 1.0),
]

UNBOUNDED_INFINITIES = {"Shimmer.shimmerProgress", "SpatialItem.surfaceIntensity", "SpatialItem.hoverLift"}

# The module's other real-valued properties: values and limits for which NaN or an infinity means something
# (a number box's empty value, Qt's "no limit"), lengths, factors and angles that no animation drives
# between two ends.
OTHER_REALS = {
    "Button.iconRotation", "Button.iconScale", "FontIcon.rotation", "Divider.thickness", "ParticleBackdrop.speed",
    "NumberBox.value", "NumberBox.minimum", "NumberBox.maximum", "NumberBox.smallChange", "NumberBox.largeChange",
    "NumberBox.formatStep", "ProgressBar.value", "ProgressBar.minimum", "ProgressBar.maximum",
    "ProgressBar.trackThickness", "ProgressRing.strokeWidth", "RatingControl.value", "RatingControl.placeholderValue",
    "ScrollView.zoomFactor", "ScrollView.minZoomFactor", "ScrollView.maxZoomFactor", "SpatialItem.scale",
    "SpatialView.cameraDistance", "SpatialView.zoom", "ToggleSwitch.visualScale",
}


def _real_properties(zz):
    """The writable real-valued properties of the module's classes, as "Class.property" of the declaring class."""
    import inspect

    from PySide6.QtCore import QObject

    found = set()
    for cls in vars(zz.velora).values():
        if not (inspect.isclass(cls) and issubclass(cls, QObject)):
            continue
        meta = cls.staticMetaObject
        while meta is not None and not meta.className().startswith("velora::"):
            meta = meta.superClass()
        while meta is not None and meta.className().startswith("velora::"):
            for index in range(meta.propertyOffset(), meta.propertyCount()):
                prop = meta.property(index)
                if prop.typeName() in ("double", "float") and prop.isWritable():
                    found.add(f"{meta.className().rsplit('::', 1)[-1]}.{prop.name()}")
            meta = meta.superClass()
    return found


def test_every_real_property_is_a_listed_ratio_or_not_one(zz, qapp):
    ratios = {f"{control}.{prop}" for control, prop, _, _ in RATIOS}
    assert _real_properties(zz) - ratios - OTHER_REALS == set()


def _holder(zz, control):
    """A fresh object of the class and the widget that paints it."""
    from PySide6.QtWidgets import QLabel

    if control == "SpatialItem":
        view = zz.velora.SpatialView()
        view.resize(200, 160)
        return view._addWidgetWithOwnership(QLabel("Card")), view
    widget = getattr(zz.velora, control)()
    widget.resize(200, 160)
    return widget, widget


@pytest.mark.parametrize("control, prop, lower, upper", RATIOS, ids=[f"{c}.{p}" for c, p, _, _ in RATIOS])
def test_ratio_given_nan_or_an_infinity_reads_finite_and_in_range(zzr, warnings_seen, control, prop, lower, upper):
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    target, painted = _holder(zzr, control)
    middle = (lower + upper) / 2
    for value in (math.inf, -math.inf, math.nan):
        target.setProperty(prop, middle)
        target.setProperty(prop, value)
        read = target.property(prop)
        assert math.isfinite(read) and lower <= read <= upper, (value, read)
        painted.grab()
    if f"{control}.{prop}" not in UNBOUNDED_INFINITIES:
        # +inf and then -inf: an infinity must not pass for the other one as "no change".
        target.setProperty(prop, math.inf)
        assert target.property(prop) == upper
        target.setProperty(prop, -math.inf)
        assert target.property(prop) == lower
        painted.grab()
    painted.deleteLater()
    gc.collect()
    assert not [message for _, message in warnings_seen if "NaN" in message or "nan" in message]
