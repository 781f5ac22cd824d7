"""A widget a control made for itself and the application took into another window is that window's
now: the control no longer places it, shows or hides it, or writes its text, whatever the control is
asked to do next; what it hands out no longer names it; and the control goes on with the parts it
still has. test_inner_widgets_taken.py proves the control survives the same moves."""
import gc

import pytest
import shiboken6
from PySide6.QtCore import QSize
from PySide6.QtGui import QAccessible
from PySide6.QtWidgets import QApplication, QLabel, QAbstractButton, QVBoxLayout, QWidget

import _zuzezuza

v = _zuzezuza.velora


def _named(name):
    return lambda control: control.findChild(QWidget, name)


def _first_label(control):
    return control.findChildren(v.Label)[0]


def _coach_mark(host):
    mark = v.CoachMark(host)
    mark.open()
    return mark


def _content_dialog(host):
    dialog = v.ContentDialog(host)
    dialog.setTitle("Title")
    dialog.setPrimaryButtonText("Save")
    return dialog


def _info_bar(host):
    bar = v.InfoBar(host)
    bar.setTitle("Title")
    bar.setMessage("Message")
    bar.setIsClosable(True)
    return bar


def _avatar(host):
    avatar = v.Avatar(host)
    avatar.setPresence(v.Avatar.Available)
    return avatar


def _resize(control):
    control.resize(control.width() + 37, control.height() + 23)


# control, the widget taken, what then asks the control to lay out and fill its parts again
ROWS = {
    "CoachMark content": (_coach_mark, _named("CoachMarkContent"),
                          lambda mark: (mark.setCardSize(QSize(300, 150)), _resize(mark))),
    "TeachingTip content host": (v.TeachingTip, lambda tip: tip.contentHost(),
                                 lambda tip: (tip.setCardSize(QSize(300, 150)), tip.setTailVisible(False))),
    "ContentDialog title": (_content_dialog, _first_label,
                            lambda dialog: (dialog.setTitle("Another title"), _resize(dialog))),
    "ContentDialog primary button": (_content_dialog, lambda d: d.findChildren(v.Button)[0],
                                     lambda dialog: (dialog.setPrimaryButtonText("Keep"),
                                                     dialog.setDefaultButton(1), _resize(dialog))),
    "InfoBar title": (_info_bar, _named("InfoBarTitleLabel"),
                      lambda bar: (bar.setTitle("Another title"), bar.setIsOpen(False), bar.setIsOpen(True),
                                   _resize(bar))),
    "InfoBar close button": (_info_bar, _named("InfoBarCloseButton"),
                             lambda bar: (bar.setIsClosable(False), bar.setIsClosable(True), _resize(bar))),
    "SplashScreen status text": (v.SplashScreen, _named("splashStatusText"),
                                 lambda splash: (splash.setText("Loading"), _resize(splash))),
    "SplashScreen progress ring": (v.SplashScreen, _named("splashProgressRing"),
                                   lambda splash: (splash.setPresentation(v.SplashScreen.Simple),
                                                   _resize(splash))),
    "Toast message": (v.Toast, _named("veloraToastMessage"),
                      lambda toast: (toast.setTitle("Title"), toast.setMessage("Another message"))),
    "Toast close button": (v.Toast, _named("veloraToastClose"),
                           lambda toast: (toast.setClosable(True), toast.setMessage("Another message"))),
    "Avatar presence badge": (_avatar, _named("veloraAvatarPresenceBadge"),
                              lambda avatar: (avatar.setPresence(v.Avatar.Busy),
                                              avatar.setAvatarSize(v.Avatar.Large))),
    "ToolTip label": (v.ToolTip, lambda tip: tip.findChild(QLabel),
                      lambda tip: (tip.setText("Another tip"), tip.setMargins(tip.margins()))),
}


def _state(widget):
    text = widget.text() if isinstance(widget, (QLabel, QAbstractButton)) else None
    return widget.geometry(), widget.isHidden(), text


@pytest.fixture
def host(zzr, window):
    return window


@pytest.fixture
def elsewhere(qapp):
    window = QWidget()
    window.resize(300, 200)
    yield window
    if shiboken6.isValid(window):
        shiboken6.delete(window)


@pytest.mark.parametrize("row", ROWS)
def test_taken_widget_is_left_as_its_new_window_has_it(host, elsewhere, row):
    make, find, ask = ROWS[row]
    control = make(host)
    control.show()
    QApplication.processEvents()
    taken = find(control)
    QVBoxLayout(elsewhere).addWidget(taken)
    elsewhere.show()
    QApplication.processEvents()
    before = _state(taken)

    ask(control)
    _zuzezuza.setTheme(v.Theme.Dark)
    QApplication.processEvents()
    control.grab()

    assert _state(taken) == before
    shiboken6.delete(control)
    QApplication.processEvents()
    assert shiboken6.isValid(taken)
    assert taken.window() is elsewhere


# The getters that hand out a control's own widget, and the control they belong to.
GETTERS = {
    "CoachMark.contentHost": (_coach_mark, "contentHost"),
    "TeachingTip.contentHost": (v.TeachingTip, "contentHost"),
    "Avatar.presenceBadge": (_avatar, "presenceBadge"),
}


@pytest.mark.parametrize("how", ["moved", "deleted"])
@pytest.mark.parametrize("getter", GETTERS)
def test_getter_names_no_widget_the_control_lost(host, elsewhere, getter, how):
    make, name = GETTERS[getter]
    control = make(host)
    taken = getattr(control, name)()
    taken.setParent(elsewhere)
    if how == "deleted":
        shiboken6.delete(elsewhere)
        gc.collect()
    QApplication.processEvents()

    assert getattr(control, name)() is None
    control.grab()


# A text the control shows in a widget of its own, and the getter, setter and signal of that text.
TEXTS = {
    "ContentDialog title": (_content_dialog, _first_label, "title", "setTitle", "titleChanged"),
    "ContentDialog primary button": (_content_dialog, lambda d: d.findChildren(v.Button)[0],
                                     "primaryButtonText", "setPrimaryButtonText", "primaryButtonTextChanged"),
    "SplashScreen status text": (v.SplashScreen, _named("splashStatusText"), "text", "setText", "textChanged"),
    "ToolTip label": (v.ToolTip, lambda tip: tip.findChild(QLabel), "text", "setText", None),
}


@pytest.mark.parametrize("how", ["moved", "deleted"])
@pytest.mark.parametrize("row", TEXTS)
def test_text_outlives_the_widget_that_showed_it(host, elsewhere, row, how):
    make, find, getter, setter, signal = TEXTS[row]
    control = make(host)
    getattr(control, setter)("Before")
    taken = find(control)
    taken.setParent(elsewhere)
    if how == "deleted":
        shiboken6.delete(elsewhere)
        gc.collect()
    QApplication.processEvents()
    assert getattr(control, getter)() == "Before"

    heard = []
    if signal:
        getattr(control, signal).connect(heard.append)
    getattr(control, setter)("After")
    assert getattr(control, getter)() == "After"
    assert heard == (["After"] if signal else [])
    if how == "moved":
        assert taken.text() == "Before"
    control.grab()


def _delete_elsewhere(widget):
    # Deleted the way an application's other window would delete it.
    window = QWidget()
    widget.setParent(window)
    shiboken6.delete(window)
    gc.collect()


def test_content_dialog_goes_on_with_the_buttons_it_still_has(host):
    dialog = _content_dialog(host)
    dialog.setCloseButtonText("Cancel")
    dialog.setAnimationEnabled(False)
    content = QLabel("content")
    dialog._setContent(content)
    dialog.resize(420, 300)
    dialog.open()
    QApplication.processEvents()
    buttons = {button.text(): button for button in dialog.findChildren(v.Button)}
    content_bottom = content.geometry().bottom()

    _delete_elsewhere(buttons["Cancel"])
    dialog.setTitle("")
    dialog.setSecondaryButtonText("Later")
    QApplication.processEvents()
    assert dialog.closeButtonText() == "Cancel"
    dialog.setCloseButtonText("Cancel again")
    assert dialog.closeButtonText() == "Cancel again"
    assert content.geometry().bottom() == content_bottom

    finished = []
    dialog.finished.connect(finished.append)
    buttons["Save"].click()
    QApplication.processEvents()
    assert finished == [1]


def test_content_dialog_content_keeps_its_room_without_the_button_bar(host):
    dialog = _content_dialog(host)
    content = QLabel("content")
    dialog._setContent(content)
    dialog.resize(420, 300)
    dialog.show()
    QApplication.processEvents()
    content_geometry = content.geometry()
    bar = dialog.findChildren(v.Button)[0].parentWidget()

    _delete_elsewhere(bar)
    dialog.setTitle("")
    dialog.setTitle("Title")
    dialog.setButtonBarHeight(68)
    dialog.layout().activate()
    QApplication.processEvents()

    assert content.geometry() == content_geometry
    assert dialog.primaryButtonText() == "Save"
    dialog.grab()


def test_info_bar_close_button_taken_elsewhere_no_longer_closes_the_bar(host, elsewhere):
    bar = _info_bar(host)
    bar.show()
    QApplication.processEvents()
    close = bar.findChild(QWidget, "InfoBarCloseButton")
    close.setParent(elsewhere)

    close.click()
    QApplication.processEvents()

    assert bar.isOpen()


def test_info_bar_dismisses_without_its_close_button(host):
    bar = _info_bar(host)
    bar.show()
    QApplication.processEvents()
    _delete_elsewhere(bar.findChild(QWidget, "InfoBarCloseButton"))
    QApplication.processEvents()
    closed = []
    bar.closed.connect(lambda: closed.append(True))

    actions = QAccessible.queryAccessibleInterface(bar).actionInterface()
    assert "dismiss" in actions.actionNames()
    actions.doAction("dismiss")

    assert not bar.isOpen()
    assert closed == [True]
