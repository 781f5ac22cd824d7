"""A slot that deletes the control whose signal it serves: the emitting call ends without touching it."""
import gc

import pytest
import shiboken6
from PySide6.QtCore import QEvent
from PySide6.QtGui import QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QWidget


# The content stays referenced here: what happens to a replaced content nobody holds is not this test's
# concern.
_contents = []


def _with_content(bar):
    _contents.append(QWidget(bar))
    bar.setContentWidget(_contents[-1])


def _with_model(box):
    model = QStandardItemModel(box)
    for text in ("One", "Two", "Three"):
        model.appendRow(QStandardItem(text))
    box.setModel(model)


def _brightness(picker):
    from PySide6.QtWidgets import QSlider

    return next(s for s in picker.findChildren(QSlider) if s.accessibleName() == "Brightness")


def _toggle_activation(bar):
    kind = QEvent.Type.WindowDeactivate if bar.isWindowActive() else QEvent.Type.WindowActivate
    QApplication.sendEvent(bar, QEvent(kind))


# (class path, signal, trigger, preparation); the trigger reaches the control through the one-element list
# that holds the last reference, so that the slot can drop it.
CASES = [
    ("InfoBadge", "valueChanged", lambda c: c[0].setValue(7), None),
    ("InfoBadge", "displayModeChanged", lambda c: c[0].setDisplayMode(c[0].InfoBadgeDisplayMode.Value), None),
    ("windowing.TitleBar", "titleBarHeightChanged", lambda c: c[0].setTitleBarHeight(48), None),
    ("windowing.TitleBar", "contentWidgetChanged", lambda c: c[0].setContentWidget(None), _with_content),
    ("windowing.TitleBar", "windowActiveChanged", lambda c: _toggle_activation(c[0]), None),
    ("ComboBox", "chevronChanged", lambda c: c[0].setChevronSize(20), None),
    ("ColorPicker", "colorChanged", lambda c: _brightness(c[0]).setValue(40), None),
    ("MultiSelectComboBox", "isOpenChanged", lambda c: c[0].open(), _with_model),
    ("RatingControl", "maxRatingChanged", lambda c: c[0].setMaxRating(8), None),
]

DELETIONS = {
    "deleteLater": lambda holder: holder[0].deleteLater(),
    "shiboken6.delete": lambda holder: shiboken6.delete(holder[0]),
    "last reference": lambda holder: holder.clear(),
}


def _class(zz, path):
    namespace = zz.velora
    for part in path.split("."):
        namespace = getattr(namespace, part)
    return namespace


@pytest.mark.parametrize("deletion", DELETIONS, ids=list(DELETIONS))
@pytest.mark.parametrize("path, signal, trigger, prepare", CASES, ids=[f"{c[0]}.{c[1]}" for c in CASES])
def test_slot_deleting_the_sender_is_survived(zzr, qapp, path, signal, trigger, prepare, deletion):
    control = _class(zzr, path)()
    if prepare:
        prepare(control)
    control.show()
    QApplication.processEvents()
    holder = [control]
    runs, destroyed = [], []
    control.destroyed.connect(lambda: destroyed.append(True))

    def on_signal(*args):
        runs.append(args)
        if holder:
            DELETIONS[deletion](holder)

    getattr(control, signal).connect(on_signal)
    del control
    trigger(holder)
    QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)
    QApplication.processEvents()
    gc.collect()
    assert runs
    assert destroyed
    assert not holder or not shiboken6.isValid(holder[0])
