"""The combo box and the colour picker from Python: keywords, subclassing, signals and kept references."""
import gc
import time

import pytest
from PySide6.QtCore import QEvent, Qt
from PySide6.QtGui import QColor, QKeyEvent, QStandardItem, QStandardItemModel
from PySide6.QtWidgets import QApplication, QComboBox, QLineEdit, QWidget


def wait_until(predicate, timeout_s=2.0):
    deadline = time.monotonic() + timeout_s
    while not predicate() and time.monotonic() < deadline:
        QApplication.processEvents()
        time.sleep(0.005)
    return predicate()


def test_one_qt_base_each(zz):
    assert zz.velora.ComboBox.__mro__[1] is QComboBox
    assert zz.velora.ColorPicker.__mro__[1] is QWidget
    for cls in (zz.velora.ComboBox, zz.velora.ColorPicker):
        assert not any(t.__name__ in ("VeloraElement", "QMLPlus") for t in cls.__mro__)


def test_combo_box_keywords_and_private_theme_hook(zzr):
    box = zzr.velora.ComboBox(fontRole=zzr.FontRole.Subtitle, popupOffset=12)
    assert box.fontRole() == zzr.FontRole.Subtitle
    assert box.popupOffset() == 12
    assert box.property("contentPaddingH") == 11
    assert not hasattr(box, "onThemeUpdated")


def test_return_in_open_popup_activates_then_text(zzr, window):
    box = zzr.velora.ComboBox(window)
    box.addItems(["Red", "Green", "Blue"])
    box.move(20, 20)
    box.show()
    QApplication.processEvents()
    seen = []
    box.activated.connect(lambda row: seen.append(("activated", row)))
    box.textActivated.connect(lambda text: seen.append(("text", text)))

    box.showPopup()
    listview = window.findChild(zzr.velora.ListView, "ComboBoxPopupListView")
    assert listview is not None
    assert wait_until(lambda: listview.isVisible())
    listview.setCurrentIndex(listview.model().index(1, 0))
    QApplication.sendEvent(listview, QKeyEvent(QEvent.Type.KeyPress, Qt.Key.Key_Return, Qt.KeyboardModifier.NoModifier))
    assert seen == [("activated", 1), ("text", "Green")]
    assert box.currentIndex() == 1


def test_inline_model_survives_collection(zzr):
    box = zzr.velora.ComboBox()

    def fill():
        model = QStandardItemModel()
        for text in ("one", "two", "three"):
            model.appendRow(QStandardItem(text))
        return model

    box.setModel(fill())
    gc.collect()
    assert box.count() == 3
    assert box.itemText(2) == "three"


def test_line_edits_stay_with_the_box(zzr):
    box = zzr.velora.ComboBox()
    box.setEditable(True)
    edit = box.veloraLineEdit()
    assert isinstance(edit, zzr.velora.LineEdit)
    del edit
    gc.collect()
    assert box.veloraLineEdit().isFrameVisible() is False

    box.setLineEdit(QLineEdit())
    gc.collect()
    assert box.lineEdit() is not None
    box.lineEdit().setText("typed")
    assert box.currentText() == "typed"


def test_color_picker_keywords_and_signal(zzr):
    picker = zzr.velora.ColorPicker(alphaEnabled=False)
    assert picker.alphaEnabled() is False
    colours = []
    picker.colorChanged.connect(colours.append)
    picker.setColor(QColor(10, 20, 30))
    picker.setColor(QColor(10, 20, 30))
    assert colours == [QColor(10, 20, 30)]
    assert picker.property("color") == QColor(10, 20, 30)


def test_color_picker_subclass_hears_theme_changes(zzr):
    class Picker(zzr.velora.ColorPicker):
        def __init__(self):
            super().__init__()
            self.calls = 0

        def onThemeUpdated(self):
            self.calls += 1
            super().onThemeUpdated()

    picker = Picker()
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert picker.calls >= 1
    assert picker.color() == QColor(255, 255, 255)


# A screen reader's bridge passes a value change on only for an object with a value: the spectrum's is
# its brightness, and every arrow key step leaves its value text with both numbers.
@pytest.mark.parametrize("key, text, brightness", [
    (Qt.Key.Key_Right, "Saturation 51%, brightness 50%", 50),
    (Qt.Key.Key_Down, "Saturation 50%, brightness 49%", 49),
], ids=["Right", "Down"])
def test_color_picker_spectrum_has_a_value(zzr, key, text, brightness):
    from PySide6.QtGui import QAccessible

    picker = zzr.velora.ColorPicker()
    picker.setSVFromSpectrum(0.5, 0.5)
    spectrum = picker.findChild(QWidget, "ColorPicker.Spectrum")
    gc.collect()
    iface = QAccessible.queryAccessibleInterface(spectrum)
    value = iface.valueInterface()
    assert value is not None
    assert (value.minimumValue(), value.maximumValue(), value.currentValue()) == (0, 100, 50)
    QApplication.sendEvent(spectrum, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))
    assert iface.text(QAccessible.Text.Value) == text
    assert value.currentValue() == brightness
    value.setCurrentValue(80)
    assert round(picker.value(), 2) == 0.8


_BELOW_THE_SQUARE = ["Brightness", "Alpha", "Hex", "Red", "Green", "Blue", "Alpha value"]


# Tab used to climb from the hex field up to the square, and two stops were both named "Alpha".
@pytest.mark.parametrize("direction, stops", [
    (Qt.LayoutDirection.LeftToRight, ["Saturation and brightness", "Hue"] + _BELOW_THE_SQUARE),
    (Qt.LayoutDirection.RightToLeft, ["Hue", "Saturation and brightness"] + _BELOW_THE_SQUARE),
])
def test_color_picker_tab_follows_the_layout(zzr, window, direction, stops):
    from PySide6.QtGui import QAccessible
    from PySide6.QtWidgets import QPushButton, QVBoxLayout

    column = QVBoxLayout(window)
    before, after = QPushButton("Before"), QPushButton("After")
    picker = zzr.velora.ColorPicker()
    for widget in (before, picker, after):
        column.addWidget(widget)
    window.setLayoutDirection(direction)
    window.activateWindow()
    assert wait_until(lambda: after.isVisible() and QApplication.activeWindow() is window)

    def walk(start, key, end):
        names = []
        start.setFocus()
        assert QApplication.focusWidget() is start
        for _ in range(len(stops) + 1):
            QApplication.sendEvent(QApplication.focusWidget(),
                                   QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))
            focus = QApplication.focusWidget()
            if focus is None or not picker.isAncestorOf(focus):
                break
            names.append(QAccessible.queryAccessibleInterface(focus).text(QAccessible.Text.Name))
        assert QApplication.focusWidget() is end
        return names

    assert walk(before, Qt.Key.Key_Tab, after) == stops
    assert walk(after, Qt.Key.Key_Backtab, before) == stops[::-1]


def _send_press(widget, at):
    from PySide6.QtCore import QPointF
    from PySide6.QtGui import QMouseEvent

    position = QPointF(at)
    QApplication.sendEvent(widget, QMouseEvent(QEvent.Type.MouseButtonPress, position, widget.mapToGlobal(position),
                                               Qt.MouseButton.LeftButton, Qt.MouseButton.LeftButton,
                                               Qt.KeyboardModifier.NoModifier))


# The square and the strip set the colour from a press; the slot that hears it may delete the picker,
# and the pane with it, before the press is handled to its end.
@pytest.mark.parametrize("part", ["ColorPicker.Spectrum", "ColorPicker.HueBar"])
def test_color_picker_deleted_by_the_slot_of_a_pane_press(zzr, window, part):
    import shiboken6
    from PySide6.QtCore import QPoint

    picker = zzr.velora.ColorPicker(window)
    picker.setColor(QColor("red"))
    picker.resize(360, 460)
    picker.show()
    QApplication.processEvents()
    pane = picker.findChild(QWidget, part)
    picker.colorChanged.connect(lambda color: shiboken6.delete(picker))
    _send_press(pane, QPoint(12, pane.height() // 2))
    assert not shiboken6.isValid(picker)
    QApplication.processEvents()


# A pane the application moved into another window outlives the picker it came from: it paints, takes
# keys and presses, and changes nothing.
@pytest.mark.parametrize("part", ["ColorPicker.Spectrum", "ColorPicker.HueBar", "ColorPicker.PreviewPane"])
def test_color_picker_pane_taken_elsewhere_outlives_the_picker(zzr, window, part):
    import shiboken6
    from PySide6.QtCore import QPoint

    picker = zzr.velora.ColorPicker(window)
    picker.resize(360, 460)
    picker.show()
    QApplication.processEvents()
    pane = picker.findChild(QWidget, part)
    elsewhere = QWidget()
    elsewhere.resize(240, 240)
    pane.setParent(elsewhere)
    pane.move(0, 0)
    pane.show()
    elsewhere.show()
    QApplication.processEvents()
    shiboken6.delete(picker)
    gc.collect()
    QApplication.processEvents()

    elsewhere.grab()
    for key in (Qt.Key.Key_Right, Qt.Key.Key_Up):
        QApplication.sendEvent(pane, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier))
    _send_press(pane, QPoint(5, 5))
    elsewhere.grab()
    assert shiboken6.isValid(pane)
    shiboken6.delete(elsewhere)

def test_signatures_list_the_properties_as_keywords(zz):
    from shibokensupport.signature import get_signature

    box = str(get_signature(zz.velora.ComboBox))
    assert "*, fontRole: Optional[_zuzezuza.Typography.FontRole] = None" in box
    assert "popupOffset: Optional[int] = None" in box
    picker = str(get_signature(zz.velora.ColorPicker))
    assert "color: Optional[PySide6.QtGui.QColor] = None, alphaEnabled: Optional[bool] = None" in picker
