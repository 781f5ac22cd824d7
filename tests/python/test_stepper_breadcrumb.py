"""Stepper and Breadcrumb from Python: values, enumerations, keywords, signals and subclassing."""
import copy
import gc
import warnings

import pytest


def test_exposure(zz, qapp):
    v = zz.velora
    assert v.Stepper.State.Error == 2
    assert v.Breadcrumb.OverflowMode.None_ == 0
    assert v.Breadcrumb.BreadcrumbSize.Large == 1
    # The item setters of the breadcrumb are reached through module functions instead.
    assert not hasattr(v.Breadcrumb, "setItems")
    assert hasattr(v.Breadcrumb, "items")
    assert not hasattr(v, "navigation")


@pytest.mark.parametrize("method", [
    "Stepper.setItemState",
    "Stepper.insertItem",
    "Breadcrumb.setOverflowMode",
    "Breadcrumb.setBreadcrumbSize",
    "Breadcrumb.appendItem",
])
def test_signature_names_resolve(zz, qapp, method):
    from shibokensupport.signature import get_signature

    cls, name = method.split(".")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        text = str(get_signature(getattr(getattr(zz.velora, cls), name)))
    assert "_zuzezuza.velora." in text


def test_stepper_items_are_values_that_compare_with_text(zzr, qapp):
    v = zzr.velora
    stepper = v.Stepper()
    assert stepper.addItem("Account") == 0
    assert stepper.itemAt(0) == "Account"
    assert stepper.itemAt(0) != "Payment"
    item = v.StepperItem("Payment", "Card details")
    item.state = v.Stepper.State.Completed
    assert stepper.insertItem(1, item)
    # Python owns its copies: changing one changes nothing in the stepper.
    item.text = "Changed"
    assert stepper.itemAt(1).text == "Payment"
    assert stepper.itemAt(1).state == v.Stepper.State.Completed
    duplicate = copy.copy(stepper.itemAt(1))
    assert duplicate == stepper.itemAt(1)
    assert [i.text for i in stepper.items()] == ["Account", "Payment"]


def test_stepper_refuses_a_state_above_error(zzr, qapp):
    v = zzr.velora
    stepper = v.Stepper()
    stepper.addItem("One")
    spy = []
    stepper.itemsChanged.connect(lambda: spy.append("items"))
    item = v.StepperItem("Two")
    item.state = v.Stepper.State(3)
    assert stepper.insertItem(1, item) is False
    assert stepper.addItem(item) == -1
    assert stepper.setItem(0, item) is False
    assert stepper.itemCount() == 1
    assert spy == []


def test_step_request_answered_from_python(zzr, qapp):
    v = zzr.velora
    stepper = v.Stepper()
    for text in ("Account", "Payment", "Confirm"):
        stepper.addItem(text)
    requested = []

    def answer(index):
        requested.append(index)
        stepper.setCurrentIndex(index)

    stepper.stepRequested.connect(answer)
    stepper.resize(600, 104)
    stepper.show()
    qapp.processEvents()
    button = [b for b in stepper.findChildren(v.Button) if b.objectName() == "stepperStep"][2]
    button.click()
    assert requested == [2]
    assert stepper.currentIndex() == 2
    stepper.close()


def test_stepper_subclass_hooks_theme(zzr, qapp):
    v = zzr.velora
    calls = []

    class Themed(v.Stepper):
        def onThemeUpdated(self):
            calls.append("theme")
            super().onThemeUpdated()

    stepper = Themed()
    stepper.addItem("One")
    zzr.setTheme(v.Theme.Dark)
    assert calls


def test_breadcrumb_overflow_reports_hidden_items(zzr, qapp):
    v = zzr.velora
    crumb = v.Breadcrumb(overflowMode=v.Breadcrumb.OverflowMode.Beginning)
    assert crumb.overflowMode() == v.Breadcrumb.OverflowMode.Beginning
    for text in ("Home", "Documents", "Projects", "Quarterly reports", "Drafts", "Final version"):
        crumb.appendItem(text)
    crumb.resize(300, 20)
    hidden = list(crumb.hiddenItemIndexes())
    assert hidden and hidden == list(range(len(hidden)))
    assert crumb.visibleItemCount() == crumb.itemCount() - len(hidden)
    # Without collapsing the items shrink, each down to its first characters: fewer of them go into the
    # "more" cell, and none once the row holds them all that far.
    crumb.setOverflowMode(v.Breadcrumb.OverflowMode.None_)
    shrunk = list(crumb.hiddenItemIndexes())
    assert shrunk == list(range(len(shrunk))) and len(shrunk) < len(hidden)
    crumb.resize(600, 20)
    assert list(crumb.hiddenItemIndexes()) == []


def _text_of_advance(metrics, advance):
    """A text whose advance in metrics is exactly advance, measured as a whole (kerning included)."""
    glyphs = "0ilnoaemw."
    for a in glyphs:
        for b in glyphs:
            for n in range(1, 40):
                head = a * n
                if metrics.horizontalAdvance(head) > advance:
                    break
                for m in range(40):
                    width = metrics.horizontalAdvance(head + b * m)
                    if width == advance:
                        return head + b * m
                    if width > advance:
                        break
    return None


# Without an overflow every item shrinks by the same factor (truncated) while each keeps its first three
# characters and an ellipsis; one that would not keeps that much, and where the row cannot hold every item
# that far, the earliest collapse (their cells are null) instead of standing blank.
@pytest.mark.parametrize("naturals, width, cells", [
    ((47, 83, 121), 250, ((0, 40), (56, 72), (144, 105))),
    ((47, 83, 121), 200, ((0, 37), (53, 53), (122, 77))),
    ((60, 80, 100), 150, ((0, 0), (32, 45), (93, 56))),
    ((47, 83, 121), 120, ((0, 0), (0, 0), (32, 88))),
])
def test_breadcrumb_without_overflow_shrinks_down_to_first_characters(zzr, qapp, naturals, width, cells):
    from PySide6.QtGui import QFontMetrics

    v = zzr.velora
    crumb = v.Breadcrumb(overflowMode=v.Breadcrumb.OverflowMode.None_)
    metrics = QFontMetrics(crumb.font())
    for natural in naturals:
        text = _text_of_advance(metrics, natural - 8)  # 4 px of padding on each side
        assert text is not None
        crumb.appendItem(text)
    crumb.resize(width, 20)
    placed = [crumb.itemGeometry(i) for i in range(len(naturals))]
    assert [(rect.x(), rect.width()) for rect in placed] == list(cells)


def _click(widget, pos):
    from PySide6.QtCore import QEvent, QPointF, Qt
    from PySide6.QtGui import QMouseEvent
    from PySide6.QtWidgets import QApplication

    point = QPointF(pos)
    for kind, buttons in ((QEvent.Type.MouseButtonPress, Qt.MouseButton.LeftButton),
                          (QEvent.Type.MouseButtonRelease, Qt.MouseButton.NoButton)):
        event = QMouseEvent(kind, point, widget.mapToGlobal(point), Qt.MouseButton.LeftButton, buttons,
                            Qt.KeyboardModifier.NoModifier)
        QApplication.sendEvent(widget, event)


def test_item_activated_carries_a_copy(zzr, qapp):
    v = zzr.velora
    crumb = v.Breadcrumb(autoTruncateOnItemClick=True)
    crumb.appendItem(v.BreadcrumbItem("Home", {"id": 1}))
    crumb.appendItem("Music")
    crumb.appendItem("Albums")
    crumb.resize(400, 20)
    crumb.show()
    qapp.processEvents()
    activated = []
    crumb.itemActivated.connect(lambda index, item: activated.append((index, item)))
    _click(crumb, crumb.itemGeometry(0).center())
    assert len(activated) == 1
    index, item = activated[0]
    assert index == 0
    assert isinstance(item, v.BreadcrumbItem)
    assert item.text == "Home"
    assert item.data == {"id": 1}
    # The copy outlives the truncation that followed and the control itself.
    assert crumb.itemCount() == 1
    crumb.close()
    del crumb
    gc.collect()
    assert item.text == "Home"


@pytest.mark.parametrize("removal", ["removeItem", "clearItems"])
def test_a_step_another_window_took_is_not_deleted_with_its_item(zzr, qapp, removal):
    import shiboken6
    from PySide6.QtWidgets import QApplication, QWidget

    stepper = zzr.velora.Stepper()
    for text in ("Account", "Payment", "Review"):
        stepper.addItem(text)
    stepper.show()
    QApplication.processEvents()
    steps = [w for w in stepper.findChildren(QWidget) if w.objectName() == "stepperStep"]
    elsewhere = QWidget()
    steps[1].setParent(elsewhere)
    if removal == "removeItem":
        assert stepper.removeItem(1)
    else:
        stepper.clearItems()
    assert stepper.itemCount() == (2 if removal == "removeItem" else 0)
    shiboken6.delete(stepper)
    assert shiboken6.isValid(steps[1]) and steps[1].parent() is elsewhere
    shiboken6.delete(elsewhere)
