"""The stack view from Python: exposure, ownership methods, life-cycle signals, subclassing."""
import enum

import pytest
from PySide6.QtCore import QEvent, QSize
from PySide6.QtWidgets import QApplication, QStackedWidget, QVBoxLayout, QWidget


def named(name, parent=None):
    widget = QWidget(parent)
    widget.setObjectName(name)
    return widget


def test_exposure(zz, qapp):
    StackView = zz.velora.StackView
    assert StackView.__mro__[1] is QStackedWidget
    assert not any(t.__name__ in ("VeloraElement", "QMLPlus") for t in StackView.__mro__)
    for enumeration in (StackView.StackViewItemStatus, StackView.StackViewTransitionOperation,
                        StackView.StackViewTransitionType):
        assert issubclass(enumeration, enum.IntEnum)
    assert StackView.StackViewItemStatus.Deactivating == 3
    assert StackView.StackViewTransitionOperation.None_ == 4
    assert StackView.StackViewTransitionType.Immediate == 2
    # Widgets cross only with an explicit ownership.
    for withheld in ("push", "replace", "setInitialItem"):
        assert not hasattr(StackView, withheld), withheld
    for method in ("_pushItemWithOwnership", "_pushItemsWithOwnership", "_replaceAtWithOwnership",
                   "_replaceCurrentWithOwnership", "_setInitialItemWithOwnership", "pop", "popToItem",
                   "popToRoot", "clear", "goBack"):
        assert callable(getattr(StackView, method)), method


def test_signature_names_resolve(zz, qapp):
    import warnings

    from shibokensupport.signature import get_signature

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        text = str(get_signature(zz.velora.StackView))
        defaults = str(get_signature(zz.velora.StackView._pushItemsWithOwnership))
    assert "transitionType: Optional[_zuzezuza.velora.StackView.StackViewTransitionType]" in text
    assert "WidgetOwnership.Owned" in defaults


def test_keywords_and_recorded_life_cycle(zzr, window):
    v = zzr.velora
    Status = v.StackView.StackViewItemStatus
    Op = v.StackView.StackViewTransitionOperation
    view = v.StackView(window, transitionType=v.StackView.StackViewTransitionType.Immediate,
                       transitionDuration=120)
    assert view.transitionType() == v.StackView.StackViewTransitionType.Immediate
    assert view.transitionDuration() == 120

    lines = []
    view.itemStatusChanged.connect(lambda item, status: lines.append((item.objectName(), Status(status).name)))
    view.transitionFinished.connect(
        lambda op, old, new: lines.append(("finished", Op(op).name, old.objectName(), new.objectName())))

    holder = QWidget(window)
    pages = [named(name, holder) for name in "ABC"]
    assert view._pushItemWithOwnership(pages[0], v.WidgetOwnership.Borrowed)
    assert view._pushItemsWithOwnership(pages[1:], v.WidgetOwnership.Borrowed)
    assert view.depth() == 3 and view.currentItem() is pages[2]
    lines.clear()

    assert view.pop()
    assert lines == [("C", "Deactivating"), ("B", "Activating"), ("B", "Active"), ("C", "Inactive"),
                     ("finished", "Pop", "C", "B")]
    assert pages[2].parent() is None  # borrowed: handed back without a parent
    assert view.itemStatus(pages[1]) == Status.Active
    assert not view._pushItemWithOwnership(pages[1], v.WidgetOwnership.Borrowed)  # already an item

    assert view._replaceCurrentWithOwnership(pages[2], v.WidgetOwnership.Borrowed)
    assert view.currentItem() is pages[2]
    assert view._setInitialItemWithOwnership(pages[1], v.WidgetOwnership.Borrowed)
    assert view.depth() == 1 and view.initialItem() is pages[1]
    # The list and index forms default to Owned.
    owned = named("D")
    assert view._replaceAtWithOwnership(0, owned)
    assert view.initialItem() is owned


def test_subclass_overrides_size_hint(zzr, window):
    class Sized(zzr.velora.StackView):
        def sizeHint(self):  # noqa: N802 (Qt naming)
            return QSize(640, 320)

    host = QWidget(window)
    layout = QVBoxLayout(host)
    layout.setContentsMargins(0, 0, 0, 0)
    view = Sized()
    layout.addWidget(view)
    # Native layout code reaches the Python override.
    assert host.sizeHint() == QSize(640, 320)
    view.setTransitionType(zzr.velora.StackView.StackViewTransitionType.Immediate)
    assert view._pushItemWithOwnership(QWidget(view), zzr.velora.WidgetOwnership.Owned)
    assert view.busy() is False


def test_popped_owned_page_is_deleted_after_the_event_loop(zzr, window):
    from PySide6.QtCore import QObject

    v = zzr.velora
    view = v.StackView(window, transitionType=v.StackView.StackViewTransitionType.Immediate)
    first, second = QWidget(), QWidget()
    destroyed = []
    second.destroyed.connect(lambda: destroyed.append(True))
    assert view._pushItemWithOwnership(first, v.WidgetOwnership.Owned)
    assert view._pushItemWithOwnership(second, v.WidgetOwnership.Owned)
    assert view.pop()
    assert not destroyed  # deferred
    QApplication.processEvents()
    QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete.value)
    assert destroyed
    assert isinstance(first, QObject) and view.currentItem() is first


@pytest.mark.parametrize("deep", [False, True])
def test_items_a_slot_sends_away_during_pop_belong_to_python(zzr, window, deep):
    # The call from Python pops the top; a slot of its transitionFinished goes back once more through the
    # keyboard, which never passes through the binding. Both items left the stack, unparented (Borrowed):
    # both are Python's, and gone once Python drops them, however deep the stack below them.
    import gc
    import weakref

    from PySide6.QtCore import Qt
    from PySide6.QtGui import QKeyEvent

    v = zzr.velora
    view = v.StackView(window, transitionType=v.StackView.StackViewTransitionType.Immediate)
    below = [QWidget() for _ in range(2000 if deep else 1)]
    assert view._pushItemsWithOwnership(below, v.WidgetOwnership.Borrowed)
    middle, top = named("middle"), named("top")
    assert view._pushItemWithOwnership(middle, v.WidgetOwnership.Borrowed)
    assert view._pushItemWithOwnership(top, v.WidgetOwnership.Borrowed)

    def back_once(*_):
        view.transitionFinished.disconnect(back_once)
        QApplication.sendEvent(view, QKeyEvent(QEvent.Type.KeyPress, Qt.Key.Key_Backspace,
                                               Qt.KeyboardModifier.NoModifier))

    view.transitionFinished.connect(back_once)
    assert view.pop()
    assert view.depth() == len(below) and view.currentItem() is below[-1]
    assert middle.parentWidget() is None and top.parentWidget() is None
    refs = [weakref.ref(middle), weakref.ref(top)]
    del middle, top
    gc.collect()
    assert [ref() for ref in refs] == [None, None]
    # The items that stayed are still the view's.
    assert all(item.parentWidget() is view for item in below)
