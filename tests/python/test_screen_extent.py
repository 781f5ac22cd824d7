"""Huge sizes, lengths and counts stop at what a screen can show: no setter makes a control hang or run out
of memory."""
import pytest
from PySide6.QtCore import QMargins, QSize

HUGE = 2**31 - 1
EXTENT = 16384
COUNT = 1024

# (class path, setter, getter, huge value, stored value)
CASES = [
    ("RatingControl", "setMaxRating", "maxRating", HUGE, COUNT),
    ("TextEdit", "setLineHeight", "lineHeight", HUGE, EXTENT),
    ("TextEdit", "setMinVisibleLines", "minVisibleLines", HUGE, COUNT),
    ("windowing.TitleBar", "setTitleBarHeight", "titleBarHeight", HUGE, EXTENT),
    ("windowing.TitleBar", "setSystemReservedLeadingWidth", "systemReservedLeadingWidth", HUGE, EXTENT),
    ("ComboBox", "setContentPaddingH", "contentPaddingH", -HUGE, -EXTENT),
    ("PipsPager", "setMaxVisiblePips", "maxVisiblePips", HUGE, COUNT),
    ("AnnotatedScrollBar", "setCaretSize", "caretSize", QSize(HUGE, HUGE), QSize(EXTENT, EXTENT)),
    ("LineEdit", "setContentMargins", "contentMargins", QMargins(HUGE, 0, 0, -HUGE),
     QMargins(EXTENT, 0, 0, -EXTENT)),
    ("InfoBadge", "setBeaconDiameter", "beaconDiameter", HUGE, EXTENT),
    ("InfoBar", "setPreferredWidth", "preferredWidth", HUGE, EXTENT),
    ("ProgressBar", "setBarWidth", "barWidth", HUGE, EXTENT),
    ("SplashScreen", "setIconSize", "iconSize", QSize(HUGE, 1), QSize(EXTENT, 1)),
    ("TeachingTip", "setPlacementMargin", "placementMargin", HUGE, EXTENT),
    ("FontIcon", "setIconSize", "iconSize", HUGE, EXTENT),
    ("NumberBox", "setDisplayPrecision", "displayPrecision", HUGE, COUNT),
    ("DrawerView", "setOuterCornerRadius", "outerCornerRadius", HUGE, EXTENT),
    ("DrawerView", "setDragMargin", "dragMargin", HUGE, EXTENT),
    ("FlowView", "setDefaultItemSize", "defaultItemSize", QSize(HUGE, 0), QSize(EXTENT, 64)),
    ("FlowView", "setContentMargins", "contentMargins", QMargins(HUGE, -HUGE, 0, 8), QMargins(EXTENT, 0, 0, 8)),
    ("FlowView", "setVerticalSpacing", "verticalSpacing", HUGE, EXTENT),
    ("GridView", "setHorizontalSpacing", "horizontalSpacing", -HUGE, -EXTENT),
    ("GridView", "setMaxColumns", "maxColumns", HUGE, COUNT),
    ("SplitView", "setDefaultMinimumSizeHint", "defaultMinimumSizeHint", QSize(HUGE, -HUGE), QSize(EXTENT, 1)),
    ("SplitView", "setHandleWidth", "handleWidth", HUGE, EXTENT),
    ("TreeView", "setSelectionIndicatorHeight", "selectionIndicatorHeight", 1e300, float(EXTENT)),
    ("TreeView", "setSelectionIndicatorInset", "selectionIndicatorInset", float(HUGE), float(EXTENT)),
    ("NavigationView", "setExpandedModeThresholdWidth", "expandedModeThresholdWidth", HUGE, EXTENT),
    ("NavigationView", "setCompactPaneWidth", "compactPaneWidth", HUGE, 320),
    ("NavigationView", "setTopBarHeight", "topBarHeight", HUGE, EXTENT),
]


def _class(zz, path):
    namespace = zz.velora
    for part in path.split("."):
        namespace = getattr(namespace, part)
    return namespace


@pytest.mark.parametrize("path, setter, getter, huge, stored", CASES, ids=[f"{c[0]}.{c[1]}" for c in CASES])
def test_huge_values_stop_at_the_screen_bound(zzr, qapp, path, setter, getter, huge, stored):
    control = _class(zzr, path)()
    getattr(control, setter)(huge)
    assert getattr(control, getter)() == stored
    # It still lays out and paints, at the bound.
    control.resize(control.sizeHint().boundedTo(QSize(640, 480)).expandedTo(QSize(1, 1)))
    assert not control.grab().isNull()


def test_text_edit_stops_growing_at_the_screen_bound(zzr, qapp):
    edit = zzr.velora.TextEdit(lineHeight=HUGE, minVisibleLines=HUGE)
    assert (edit.lineHeight(), edit.minVisibleLines(), edit.maxVisibleLines()) == (EXTENT, COUNT, COUNT)
    assert edit.height() <= EXTENT


def test_rating_with_a_huge_maximum_takes_a_huge_value(zzr, qapp):
    rating = zzr.velora.RatingControl(maxRating=HUGE)
    rating.setValue(float(HUGE))
    assert rating.value() == COUNT
    rating.resize(rating.sizeHint())
    assert not rating.grab().isNull()


def test_split_view_pane_lengths_keep_the_no_limit_value(zzr, qapp):
    # Pane lengths are summed in 64 bits, so they are not cut to the screen bound: a new pane keeps the
    # options' "no limit" maximum, and a huge length reads back as given and still lays out.
    from PySide6.QtWidgets import QWidget

    v = zzr.velora
    view = v.SplitView()
    view._addPaneWithOwnership(QWidget(view), v.WidgetOwnership.Owned)
    assert view.paneMaximumSize(0) == v.SplitViewPaneOptions().maximumSize == 16777215
    options = v.SplitViewPaneOptions()
    options.preferredSize = HUGE
    options.maximumSize = HUGE
    view._addPaneWithOwnership(QWidget(view), v.WidgetOwnership.Owned, options)
    assert (view.panePreferredSize(1), view.paneMaximumSize(1)) == (HUGE, HUGE)
    view.setPaneMinimumSize(1, HUGE)
    assert view.paneMinimumSize(1) == HUGE
    view.resize(640, 200)
    assert 0 <= view.paneGeometry(1).width() <= 16777215
    assert not view.grab().isNull()
