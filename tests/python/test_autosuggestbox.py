"""AutoSuggestBox from Python: keywords and enums, a slot that suggests while typing, chosen rows and queries."""
import pytest
from PySide6.QtCore import QCoreApplication, QDeadlineTimer, QEvent, Qt
from PySide6.QtGui import QKeyEvent
from PySide6.QtWidgets import QApplication, QWidget

FRUIT = ["apple", "apricot", "avocado", "banana"]


def _wait_for(condition, ms=2000):
    deadline = QDeadlineTimer(ms)
    while not condition() and not deadline.hasExpired():
        QCoreApplication.processEvents()
    return condition()


def _press(widget, key, text=""):
    QApplication.sendEvent(widget, QKeyEvent(QEvent.Type.KeyPress, key, Qt.KeyboardModifier.NoModifier, text))


def _type(widget, text):
    for character in text:
        _press(widget, Qt.Key.Key_unknown, character)


@pytest.fixture
def focused(zzr):
    """A shown, active window with a focused box whose slot suggests the fruit starting with the text."""
    A = zzr.velora.AutoSuggestBox
    window = QWidget()
    window.resize(400, 400)
    box = A(window, header="Fruit")
    box.setGeometry(10, 10, 240, box.height())
    log = []

    def suggest(text, reason):
        log.append((text, reason))
        if reason == A.TextChangeReason.UserInput:
            box.setSuggestions([f for f in FRUIT if text and f.startswith(text)])

    box.textChangedWithReason.connect(suggest)
    window.show()
    window.activateWindow()
    assert _wait_for(window.isActiveWindow)
    box.setFocus()
    assert _wait_for(box.hasFocus)
    yield box, log
    window.close()
    window.deleteLater()
    QCoreApplication.processEvents()


def test_keywords_enums_and_base(zzr):
    A = zzr.velora.AutoSuggestBox
    assert A.__mro__[1] is zzr.velora.LineEdit
    assert [(m.name, int(m)) for m in A.TextChangeReason] == [
        ("UserInput", 0), ("ProgrammaticChange", 1), ("SuggestionChosen", 2)]
    assert [(m.name, int(m)) for m in A.QueryButtonPlacement] == [("Right", 0), ("Left", 1)]
    box = A(header="Search", queryButtonPlacement=A.QueryButtonPlacement.Left, suggestionItemHeight=0,
            placeholderText="Type a city")
    assert box.header() == "Search" and box.height() == 24 + 32
    assert box.queryButtonPlacement() == A.QueryButtonPlacement.Left
    assert box.suggestionItemHeight() == 1
    assert box.suggestionFontRole() == zzr.FontRole.Body
    assert not box.isSuggestionListOpen()
    with pytest.raises(TypeError):
        box.setQueryButtonPlacement(1)


def test_slot_suggestions_open_the_list_while_typing(focused, zzr):
    box, log = focused
    R = zzr.velora.AutoSuggestBox.TextChangeReason
    opened = []
    box.suggestionListOpenChanged.connect(opened.append)
    _type(box, "ap")
    assert box.isSuggestionListOpen() and opened == [True]
    assert box.suggestions() == ["apple", "apricot"]
    assert log == [("a", R.UserInput), ("ap", R.UserInput)]
    box.setText("banana")
    assert log[-1] == ("banana", R.ProgrammaticChange)


def test_query_submitted_without_and_with_a_row(focused):
    box, _ = focused
    chosen, submitted = [], []
    box.suggestionChosen.connect(chosen.append)
    box.querySubmitted.connect(lambda text, row: submitted.append((text, row)))
    _type(box, "ban")
    box.clearSuggestions()
    _press(box, Qt.Key.Key_Return)
    assert submitted == [("ban", None)]

    box.clear()
    _type(box, "av")
    _press(box, Qt.Key.Key_Down)
    _press(box, Qt.Key.Key_Enter)
    assert chosen == ["avocado", "avocado"] and all(type(c) is str for c in chosen)
    assert submitted[-1] == ("avocado", "avocado")
    assert not box.isSuggestionListOpen()


def test_subclass_sees_keys_first(zzr):
    A = zzr.velora.AutoSuggestBox

    class NoF4(A):
        def keyPressEvent(self, event):
            if event.key() == Qt.Key.Key_F4:
                event.accept()
                return
            super().keyPressEvent(event)

        def onThemeUpdated(self):
            raise AssertionError("private natively")

    box = NoF4(suggestions=["one", "two"])
    assert box.suggestions() == ["one", "two"]
    _press(box, Qt.Key.Key_F4)
    assert not box.isSuggestionListOpen()
    zzr.setTheme(zzr.velora.Theme.HighContrast)
    assert not box.grab().isNull()
