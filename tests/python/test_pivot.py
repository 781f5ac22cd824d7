"""Pivot and PivotItem from Python: keywords, the item value type, signals, subclassing and re-entrant slots."""
import copy
import gc
import warnings

import pytest
import shiboken6
from PySide6.QtCore import QEvent, QPointF, Qt
from PySide6.QtGui import QKeyEvent, QMouseEvent
from PySide6.QtWidgets import QApplication


def _click(widget, pos):
    point = QPointF(pos)
    for kind, buttons in ((QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton),
                          (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        event = QMouseEvent(kind, point, widget.mapToGlobal(point), Qt.MouseButton.LeftButton, buttons,
                            Qt.KeyboardModifier.NoModifier)
        QApplication.sendEvent(widget, event)


def _shown_pivot(v, headers, width=400, **keywords):
    pivot = v.Pivot(**keywords)
    for header in headers:
        pivot.addItem(header)
    pivot.resize(width, 44)
    pivot.show()
    QApplication.processEvents()
    return pivot


def test_keywords_items_and_enumeration(zzr, qapp):
    v = zzr.velora
    P = v.Pivot
    assert [m.name for m in P.OverflowBehavior] == ["ScrollButtons", "MoreButton"]
    pivot = P(overflowBehavior=P.OverflowBehavior.MoreButton, itemFontRole=zzr.FontRole.BodyStrong)
    assert pivot.overflowBehavior() == P.OverflowBehavior.MoreButton
    assert pivot.itemFontRole() == zzr.FontRole.BodyStrong
    assert pivot.addItem("Mail") == 0
    item = v.PivotItem("Chat", "\ue700", False, {"room": 7}, "Chat page")
    assert pivot.addItem(item) == 1
    assert pivot.insertItem(0, v.PivotItem("First"))
    assert not pivot.insertItem(9, "late")
    items = pivot.items()
    assert [i.header for i in items] == ["First", "Mail", "Chat"]
    assert items[2].iconGlyph == "\ue700" and not items[2].enabled and items[2].data == {"room": 7}
    assert items[2].accessibleName == "Chat page"
    assert pivot.selectedIndex() == 1  # the first enabled item added was selected and moved along
    assert not pivot.setItemEnabled(2, False)
    assert not pivot.setItemHeader(5, "x")


def test_items_are_copies(zzr, qapp):
    v = zzr.velora
    pivot = v.Pivot()
    pivot.addItem(v.PivotItem("Report"))
    item = pivot.itemAt(0)
    item.header = "changed"
    item.enabled = False
    assert pivot.itemAt(0).header == "Report" and pivot.itemAt(0).enabled
    duplicate = copy.copy(item)
    duplicate.header = "again"
    assert item.header == "changed"
    default = pivot.itemAt(5)
    assert default.header == "" and default.enabled and default.data is None


@pytest.mark.parametrize("method", ["Pivot.setOverflowBehavior", "Pivot.insertItem", "Pivot.itemAt"])
def test_signature_names_resolve(zz, qapp, method):
    from shibokensupport.signature import get_signature

    cls, name = method.split(".")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        text = str(get_signature(getattr(getattr(zz.velora, cls), name)))
    assert "_zuzezuza.velora." in text


def test_behaviour_outside_the_members_is_refused_and_the_layout_kept(zzr, qapp):
    P = zzr.velora.Pivot
    pivot = _shown_pivot(zzr.velora, [f"Header {n}" for n in range(8)], width=200,
                         overflowBehavior=P.OverflowBehavior.MoreButton)
    changes = []
    pivot.overflowBehaviorChanged.connect(changes.append)
    pivot.setOverflowBehavior(P.OverflowBehavior(7))
    assert pivot.overflowBehavior() == P.OverflowBehavior.MoreButton
    assert changes == []
    assert pivot.overflowGeometry().isValid() and not pivot.overflowForwardGeometry().isValid()
    assert not pivot.grab().isNull()


def test_click_signal_order_and_overflow(zzr, qapp):
    v = zzr.velora
    pivot = _shown_pivot(v, ["One", "Two", "Three", "Four", "Five"], width=200,
                         overflowBehavior=v.Pivot.OverflowBehavior.MoreButton)
    log = []
    pivot.itemActivated.connect(lambda i, item: log.append(f"activated({i}, {item.header})"))
    pivot.selectedIndexChanged.connect(lambda i: log.append(f"selected({i})"))
    pivot.currentChanged.connect(lambda i: log.append(f"current({i})"))
    pivot.overflowActivated.connect(lambda hidden: log.append(f"overflow({list(hidden)})"))
    _click(pivot, pivot.itemHeaderGeometry(1).center())
    assert log == ["activated(1, Two)", "selected(1)", "current(1)"]
    log.clear()
    _click(pivot, pivot.overflowGeometry().center())
    assert log == [f"overflow({pivot.hiddenItemIndexes()})"]
    assert pivot.hiddenItemIndexes()


def test_subclass_sees_its_own_events(zzr, qapp):
    v = zzr.velora

    class CountingPivot(v.Pivot):
        def __init__(self):
            super().__init__()
            self.keys = []

        def keyPressEvent(self, event):
            self.keys.append(event.key())
            super().keyPressEvent(event)

    pivot = CountingPivot()
    for header in ("a", "b", "c"):
        pivot.addItem(header)
    QApplication.sendEvent(pivot, QKeyEvent(QEvent.Type.KeyPress, Qt.Key.Key_Tab, Qt.KeyboardModifier.ControlModifier))
    assert pivot.keys == [Qt.Key.Key_Tab]
    assert pivot.selectedIndex() == 1
    assert isinstance(pivot, v.Pivot)


def test_slot_deleting_the_pivot_from_item_activated(zzr, qapp):
    v = zzr.velora
    pivot = _shown_pivot(v, ["One", "Two"])
    selected = []
    pivot.selectedIndexChanged.connect(selected.append)
    pivot.itemActivated.connect(lambda index, item: shiboken6.delete(pivot))
    _click(pivot, pivot.itemHeaderGeometry(1).center())
    assert not shiboken6.isValid(pivot)
    assert selected == []
    del pivot
    gc.collect()
