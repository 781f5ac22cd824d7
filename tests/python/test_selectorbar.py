"""SelectorBar and SelectorBarItem from Python: values, the overflow enumeration, signals and subclassing."""
import copy
import gc
import warnings

import pytest
from PySide6.QtCore import QEvent, QPointF, Qt
from PySide6.QtGui import QMouseEvent
from PySide6.QtWidgets import QApplication


def _click(widget, pos):
    point = QPointF(pos)
    for kind, buttons in ((QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton),
                          (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        event = QMouseEvent(kind, point, widget.mapToGlobal(point), Qt.MouseButton.LeftButton, buttons,
                            Qt.KeyboardModifier.NoModifier)
        QApplication.sendEvent(widget, event)


def test_exposure_and_item_values(zzr, qapp):
    v = zzr.velora
    B = v.SelectorBar
    assert [(m.name, int(m)) for m in B.OverflowBehavior] == [("ScrollButtons", 0), ("MoreButton", 1)]
    assert not hasattr(v, "navigation")
    item = v.SelectorBarItem("Files", "\ue8b7", False, True, {"id": 4}, "All files")
    assert (item.text, item.iconGlyph, item.enabled, item.visible, item.selected) == (
        "Files", "\ue8b7", False, True, False)
    assert item.data == {"id": 4} and item.accessibleName == "All files"
    bar = B()
    assert bar.addItem("Mail") == 0
    item.selected = True  # ignored by the bar
    assert bar.insertItem(1, item)
    assert not bar.insertItem(5, "late")
    items = bar.items()
    assert [i.text for i in items] == ["Mail", "Files"]
    assert [i.selected for i in items] == [True, False]
    # Python owns its copies: changing one changes nothing in the bar.
    items[0].text = "changed"
    duplicate = copy.copy(bar.itemAt(0))
    duplicate.text = "again"
    assert bar.itemAt(0).text == "Mail"
    default = bar.itemAt(9)
    assert default.text == "" and default.enabled and default.visible and default.data is None


@pytest.mark.parametrize("method", ["setOverflowBehavior", "insertItem", "itemAt", "setItemFontRole"])
def test_signature_names_resolve(zz, qapp, method):
    from shibokensupport.signature import get_signature

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        text = str(get_signature(getattr(zz.velora.SelectorBar, method)))
    assert "_zuzezuza." in text


def test_more_button_reports_hidden_items(zzr, qapp):
    v = zzr.velora
    B = v.SelectorBar
    bar = B(overflowBehavior=B.OverflowBehavior.MoreButton)
    assert bar.overflowBehavior() == B.OverflowBehavior.MoreButton
    for text in ("Recent", "Shared with me", "Favourites", "Archive", "Recycle bin"):
        bar.addItem(text)
    bar.resize(260, 44)
    bar.show()
    qapp.processEvents()
    hidden = list(bar.hiddenItemIndexes())
    assert hidden and hidden == list(range(5 - len(hidden), 5))
    assert list(bar.visibleItemIndexes()) == list(range(5 - len(hidden)))
    reported = []
    bar.overflowActivated.connect(reported.append)
    _click(bar, bar.overflowGeometry().center())
    assert [list(r) for r in reported] == [hidden]
    bar.close()


def test_selection_signals_carry_the_selected_item(zzr, qapp):
    v = zzr.velora
    zzr.setMotionMode(v.MotionMode.Disabled)
    bar = v.SelectorBar()
    for text in ("Day", "Week", "Month"):
        bar.addItem(text)
    bar.setItemData(2, [1, 2])
    bar.resize(400, 44)
    bar.show()
    qapp.processEvents()
    log = []
    bar.itemActivated.connect(lambda i, item: log.append(("activated", i, item.selected)))
    bar.selectedIndexChanged.connect(lambda i: log.append(("selected", i)))
    bar.currentChanged.connect(lambda i: log.append(("current", i)))
    bar.selectionChanged.connect(lambda i, item: log.append(("selection", i, item)))
    _click(bar, bar.itemGeometry(2).center())
    assert log[:3] == [("activated", 2, False), ("selected", 2), ("current", 2)]
    index, item = log[3][1:]
    assert index == 2 and isinstance(item, v.SelectorBarItem)
    assert item.selected and item.text == "Month" and item.data == [1, 2]
    bar.close()
    del bar
    gc.collect()
    assert item.text == "Month"  # the copy outlives the bar


def test_overflow_behavior_outside_the_enumeration_is_stored(zzr, qapp):
    B = zzr.velora.SelectorBar
    bar = B()
    changes = []
    bar.overflowBehaviorChanged.connect(changes.append)
    bar.setOverflowBehavior(B.OverflowBehavior(7))
    assert int(bar.overflowBehavior()) == 7 and [int(c) for c in changes] == [7]
    for text in ("One", "Two", "Three", "Four"):
        bar.addItem(text)
    bar.resize(150, 44)
    # Laid out as scroll buttons, and painted without reading past the two members.
    assert not bar.overflowBackGeometry().isNull() and bar.overflowGeometry().isNull()
    assert not bar.grab().isNull()


def test_subclass_hooks_theme_and_paint(zzr, qapp):
    v = zzr.velora
    calls = []

    class Bar(v.SelectorBar):
        def onThemeUpdated(self):
            calls.append("theme")
            super().onThemeUpdated()

        def paintEvent(self, event):
            calls.append("paint")
            super().paintEvent(event)

    bar = Bar()
    bar.addItem(v.SelectorBarItem("Home"))
    zzr.setTheme(v.Theme.Dark)
    assert "theme" in calls
    bar.grab()
    assert "paint" in calls
    assert bar.selectedItem().text == "Home"


def test_slot_deleting_the_bar_from_item_activated(zzr, qapp):
    import shiboken6

    v = zzr.velora
    bar = v.SelectorBar()
    for text in ("A", "B"):
        bar.addItem(text)
    bar.resize(300, 44)
    bar.show()
    qapp.processEvents()
    bar.itemActivated.connect(lambda i, item: shiboken6.delete(bar))
    _click(bar, bar.itemGeometry(1).center())
    assert not shiboken6.isValid(bar)
