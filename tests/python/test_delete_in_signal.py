"""A slot that deletes the control whose signal it serves: the emitting call ends without touching it."""
import enum
import gc
import os

import pytest
import shiboken6
from PySide6.QtCore import QEvent, QLocale, QMargins, QPoint, QPointF, QSize, QStringListModel, Qt
from PySide6.QtGui import QAction, QColor, QKeyEvent, QMouseEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QLabel, QPushButton, QWidget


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


def _list_moved_down(view):
    # The selection went down from row 0 to row 3 without motion: the indicator reports Down until cleared.
    view.setModel(QStringListModel([f"Row {row}" for row in range(8)], view))
    view.setSelectedIndicatorAnimationEnabled(False)
    view.resize(240, 400)
    view.show()
    # The first layout settles the indicator without a direction; the selection moves after it.
    QApplication.processEvents()
    view.doItemsLayout()
    view.setSelectedIndex(0)
    view.setSelectedIndex(3)


def _tree_moved_down(view):
    model = QStandardItemModel(view)
    for row in range(8):
        model.appendRow(QStandardItem(f"Row {row}"))
    view.setModel(model)
    view.setIndicatorMotionAnimationEnabled(False)
    view.resize(240, 400)
    view.show()
    view.doItemsLayout()
    view.setSelectedItem(model.index(0, 0))
    view.setSelectedItem(model.index(3, 0))


def _with_suggestions(box):
    box.setSuggestions(["One", "Two", "Three"])


def _with_text(box):
    box.setText("ap")


def _set_text(text):
    def trigger(holder):
        holder[0].setText(text)

    # Qt's line edit reads itself after its textChanged returns into setText(): deleted there, a stock
    # QLineEdit crashes alike. Only the sanitizer build, which keeps freed memory aside and checks the
    # library's own reads, tells whether the box itself touched what the slot deleted.
    trigger.inside_qt_text_change = True
    return trigger


def _suggesting(box):
    # The list open on its first row, as after the user walked into it.
    _with_suggestions(box)
    _key(box, Qt.Key.Key_Down)


def _key(widget, key):
    QApplication.sendEvent(widget, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))


def _wide(view):
    view.resize(1200, 600)


def _crowded_bar(bar):
    # Narrower than its commands: each change to the primary section changes what overflows.
    bar.resize(300, 48)
    for index in range(8):
        bar.addPrimaryAction(QAction(f"Command {index}", bar))


def _stacked(view):
    view.setTransitionType(type(view).StackViewTransitionType.Immediate)
    for index in range(3):
        _contents.append(QLabel(f"Page {index}"))
        view._pushItemWithOwnership(_contents[-1], _owned())


def _owned():
    import _zuzezuza

    return _zuzezuza.velora.WidgetOwnership.Owned


def _kept(widget):
    _contents.append(widget)
    return widget


def _chart_model():
    import _zuzezuza

    return _kept(_zuzezuza.velora.ChartModel())


def _with_series(view):
    view.addSeries(_chart_model())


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
    ("ListView", "selectedIndicatorMotionDirectionChanged", lambda c: c[0].setModel(None), _list_moved_down),
    ("TreeView", "indicatorMotionDirectionChanged", lambda c: c[0].setModel(None), _tree_moved_down),
    ("NavigationView", "effectiveDisplayModeChanged",
     lambda c: c[0].setDisplayMode(type(c[0]).DisplayMode.Top), _wide),
    ("CommandBar", "overflowedPrimaryActionsChanged", lambda c: c[0].addPrimaryAction(_kept(QAction("New"))),
     _crowded_bar),
    ("CommandBar", "overflowedPrimaryActionsChanged",
     lambda c: c[0].insertPrimaryAction(c[0].primaryActions()[0], _kept(QAction("New"))), _crowded_bar),
    ("CommandBar", "overflowedPrimaryActionsChanged", lambda c: c[0].removeAction(c[0].primaryActions()[0]),
     _crowded_bar),
    ("CommandBar", "overflowedPrimaryActionsChanged", lambda c: c[0].addAction("New"), _crowded_bar),
    ("StackView", "itemPopped", lambda c: c[0].pop(), _stacked),
    ("StackView", "itemPopped", lambda c: c[0].popToRoot(), _stacked),
    ("StackView", "itemPopped", lambda c: c[0].clear(), _stacked),
    ("StackView", "itemReplaced",
     lambda c: c[0]._replaceCurrentWithOwnership(_kept(QLabel("New")), _owned()), _stacked),
    ("StackView", "depthChanged", lambda c: c[0]._setInitialItemWithOwnership(_kept(QLabel("New")), _owned()),
     _stacked),
    ("ListView", "headerChanged", lambda c: c[0].setHeader(_kept(QLabel("Header"))), None),
    ("ListView", "footerChanged", lambda c: c[0].setFooter(_kept(QLabel("Footer"))), None),
    ("InfoBar", "actionWidgetChanged", lambda c: c[0]._setActionWidget(_kept(QLabel("Action"))), None),
    ("ChartView", "modelChanged", lambda c: c[0].addSeries(_chart_model()), None),
    ("ChartView", "modelChanged", lambda c: c[0].setModel(_chart_model()), None),
    ("ChartView", "modelChanged", lambda c: c[0].clearSeries(), _with_series),
    ("ScrollView", "contentWidgetChanged", lambda c: c[0].setWidget(_kept(QLabel("New"))), None),
    ("ScrollView", "contentWidgetChanged", lambda c: c[0].setContentWidget(_kept(QLabel("New"))), None),
    # The box's own emissions. Inside a typed key Qt's line edit goes on after the text change, as with a
    # stock QLineEdit; after setText() it does not.
    ("AutoSuggestBox", "suggestionListOpenChanged", lambda c: _key(c[0], Qt.Key.Key_Down), _with_suggestions),
    ("AutoSuggestBox", "suggestionChosen", lambda c: _key(c[0], Qt.Key.Key_Down), _suggesting),
    ("AutoSuggestBox", "textChangedWithReason", lambda c: _key(c[0], Qt.Key.Key_Return), _suggesting),
    ("AutoSuggestBox", "querySubmitted", lambda c: _key(c[0], Qt.Key.Key_Return), _suggesting),
    ("AutoSuggestBox", "suggestionListOpenChanged", lambda c: _key(c[0], Qt.Key.Key_Escape), _suggesting),
    ("AutoSuggestBox", "suggestionListOpenChanged", lambda c: c[0].clearSuggestions(), _suggesting),
    # The margins left free for the buttons change with the text and with every button setting; the
    # box goes on with its own work after that signal.
    ("AutoSuggestBox", "contentMarginsChanged", _set_text("ap"), None),
    ("AutoSuggestBox", "contentMarginsChanged", _set_text(""), _with_text),
    ("AutoSuggestBox", "contentMarginsChanged", lambda c: c[0].setQueryIconVisible(False), None),
    ("AutoSuggestBox", "contentMarginsChanged",
     lambda c: c[0].setQueryButtonPlacement(type(c[0]).QueryButtonPlacement.Left), None),
    ("AutoSuggestBox", "contentMarginsChanged", lambda c: c[0].setQueryButtonSize(30), None),
    ("AutoSuggestBox", "contentMarginsChanged", lambda c: c[0].setClearButtonSize(30), _with_text),
    ("AutoSuggestBox", "contentMarginsChanged", lambda c: c[0].setInputHeight(20), None),
    ("AutoSuggestBox", "contentMarginsChanged", lambda c: c[0].setEnabled(False), _with_text),
    ("CalendarView", "firstDayOfWeekChanged", lambda c: c[0].setLocale(QLocale(QLocale.Language.German,
                                                                                QLocale.Country.Germany)),
     lambda view: view.setLocale(QLocale(QLocale.Language.English, QLocale.Country.UnitedStates))),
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
    if getattr(trigger, "inside_qt_text_change", False) and not os.environ.get("ZUZEZUZA_SANITIZED"):
        pytest.skip("Qt's own line edit goes on after textChanged; only a sanitizer build checks the box")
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


# A notify signal relayed from inside Qt's own emission: Qt goes on with the edit after the relay, so a
# stock QLineEdit deleted in its textChanged crashes the same way.
RELAYED_FROM_QT = {"PasswordBox.password"}


def _control_classes():
    import _zuzezuza

    namespace = _zuzezuza.velora
    found = {name: getattr(namespace, name) for name in dir(namespace) if not name.startswith("_")}
    return sorted(name for name, kind in found.items() if isinstance(kind, type) and issubclass(kind, QWidget))


def _changed(value):
    """A value of the same kind that differs from @p value, or None when there is no obvious one."""
    if isinstance(value, bool):
        return not value
    if isinstance(value, enum.Enum):
        return next((member for member in type(value) if member != value), None)
    if isinstance(value, int):
        return value + 3
    if isinstance(value, float):
        return value + 0.5
    if isinstance(value, str):
        return value + "x"
    if isinstance(value, QSize):
        return QSize(value.width() + 5, value.height() + 5)
    if isinstance(value, QPoint):
        return QPoint(value.x() + 2, value.y() + 2)
    if isinstance(value, QMargins):
        return QMargins(value.left() + 1, value.top() + 1, value.right() + 1, value.bottom() + 1)
    if isinstance(value, QColor):
        return QColor("#336699")
    return None


@pytest.mark.parametrize("name", _control_classes())
def test_every_announced_property_survives_a_deleting_slot(zzr, qapp, name):
    cls = getattr(zzr.velora, name)
    meta = cls.staticMetaObject
    own = []
    for index in range(QWidget.staticMetaObject.propertyCount(), meta.propertyCount()):
        declaring = meta
        while declaring.propertyOffset() > index:
            declaring = declaring.superClass()
        prop = meta.property(index)
        if (declaring.className().startswith("velora::") and prop.isWritable() and prop.hasNotifySignal()
                and f"{name}.{prop.name()}" not in RELAYED_FROM_QT):
            own.append((prop.name(), bytes(prop.notifySignal().name()).decode()))
    for prop, signal in own:
        try:
            control = cls()
        except TypeError:
            pytest.skip("no default constructor")
        control.resize(300, 200)
        control.show()
        QApplication.processEvents()
        try:
            value = _changed(control.property(prop))
        except RuntimeError:  # a type Python reaches only through the module's functions
            value = None
        if value is None:
            shiboken6.delete(control)
            continue
        holder = [control]
        getattr(control, signal).connect(lambda *args: shiboken6.delete(holder.pop()) if holder else None)
        del control
        holder[0].setProperty(prop, value)
        QApplication.processEvents()
        gc.collect()
        if holder:
            shiboken6.delete(holder.pop())


def _popup_signals(name):
    return [(name, signal) for signal in ("closing", "closed", "isOpenChanged")]


def _open_suggestions(box):
    _with_suggestions(box)
    box.setFocus()
    _key(box, Qt.Key.Key_Down)


def _open_overflow(bar):
    _crowded_bar(bar)
    bar.setOverflowOpen(True)


def _open_multi_select(box):
    _with_model(box)
    box.open()


# Surfaces that close on a press outside them: (class path, how it opens at the anchor, its open state).
LIGHT_DISMISSED = {
    "Popup": (lambda c, anchor: c.open(), lambda c: c.isOpen()),
    "Flyout": (lambda c, anchor: c._showAt(anchor), lambda c: c.isOpen()),
    "TeachingTip": (lambda c, anchor: (c.setLightDismissEnabled(True), c._showAt(anchor)),
                    lambda c: c.isOpen()),
    "CommandBarFlyout": (lambda c, anchor: (c.addAction("Command"), c.showAt(anchor)), lambda c: c.isOpen()),
    "MultiSelectComboBox": (lambda c, anchor: _open_multi_select(c), lambda c: c.isOpen()),
    "CalendarDatePicker": (lambda c, anchor: c.setCalendarOpen(True), lambda c: c.isCalendarOpen()),
    "DatePicker": (lambda c, anchor: c.openPicker(), lambda c: c.isDropDownOpen()),
    "TimePicker": (lambda c, anchor: c.openPicker(), lambda c: c.isDropDownOpen()),
    "CommandBar": (lambda c, anchor: _open_overflow(c), lambda c: c.isOverflowOpen()),
    "AutoSuggestBox": (lambda c, anchor: _open_suggestions(c), lambda c: c.isSuggestionListOpen()),
}
LIGHT_DISMISS_SIGNALS = [
    *_popup_signals("Popup"), *_popup_signals("Flyout"), *_popup_signals("TeachingTip"),
    *_popup_signals("CommandBarFlyout"),
    ("MultiSelectComboBox", "isOpenChanged"), ("CalendarDatePicker", "calendarOpenChanged"),
    ("DatePicker", "dropDownOpenChanged"), ("TimePicker", "dropDownOpenChanged"),
    ("CommandBar", "overflowOpenChanged"), ("AutoSuggestBox", "suggestionListOpenChanged"),
]


@pytest.mark.parametrize("path, signal", LIGHT_DISMISS_SIGNALS,
                         ids=[f"{path}.{signal}" for path, signal in LIGHT_DISMISS_SIGNALS])
def test_slot_deleting_the_widget_a_light_dismiss_press_was_for(zzr, window, path, signal):
    # The press closes the surface on its way to another widget, which a slot on the close deletes:
    # Qt must not deliver the press to it afterwards.
    zzr.setMotionMode(zzr.velora.MotionMode.Disabled)
    open_at, is_open = LIGHT_DISMISSED[path]
    anchor = QPushButton("Anchor", window)
    anchor.setGeometry(20, 20, 120, 32)
    anchor.show()
    control = _class(zzr, path)(window)
    control.setGeometry(20, 60, 300, 40)
    if not isinstance(control, zzr.velora.Popup):
        control.show()
    QApplication.processEvents()
    other = QPushButton("Elsewhere", window)
    other.setGeometry(660, 540, 100, 32)
    other.show()
    holder = [other]
    # An open state's change to true is the opening, which is not this test's concern.
    getattr(control, signal).connect(
        lambda *args: shiboken6.delete(holder.pop()) if holder and args[:1] != (True,) else None)
    open_at(control, anchor)
    QApplication.processEvents()
    assert is_open(control) and holder
    centre = QPointF(other.rect().center())
    press = QMouseEvent(QEvent.Type.MouseButtonPress, centre, centre,
                        QPointF(other.mapToGlobal(centre.toPoint())), Qt.MouseButton.LeftButton,
                        Qt.MouseButton.LeftButton, Qt.KeyboardModifier.NoModifier)
    del other
    QApplication.sendEvent(holder[0], press)
    QApplication.processEvents()
    gc.collect()
    assert not holder and not is_open(control)
    shiboken6.delete(control)
