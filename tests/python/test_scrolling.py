"""ScrollBar, ScrollView and ScrollViewZoomAwareWidget from Python: keywords, enums, subclassing, zoom and
content ownership."""
import gc
import math

import pytest
import shiboken6
from PySide6.QtCore import QEvent, QSize, QSizeF, Qt
from PySide6.QtWidgets import QApplication, QScrollArea, QScrollBar, QWidget

from conftest import run_python


def _flush_deletes():
    QApplication.sendPostedEvents(None, QEvent.Type.DeferredDelete)


def test_scroll_bar_keywords_and_subclass(zz, qapp):
    seen = []

    class Bar(zz.velora.ScrollBar):
        pass

    bar = Bar(Qt.Orientation.Horizontal, thickness=10, thicknessChanged=lambda: seen.append("thickness"))
    assert isinstance(bar, QScrollBar)
    bar.setThickness(10)
    bar.setThickness(12)
    bar.setThickness(10)
    assert bar.orientation() == Qt.Orientation.Horizontal
    assert bar.thickness() == 10
    assert bar.sizeHint().height() == 10
    assert seen == ["thickness", "thickness"]
    bar.setProperty("opacity", 3.0)
    assert bar.opacity() == 1.0
    assert zz.velora.ScrollBar().orientation() == Qt.Orientation.Vertical


def test_scroll_view_enums_and_keywords(zz, qapp):
    view_type = zz.velora.ScrollView
    assert [int(m) for m in view_type.ScrollMode] == [0, 1, 2]
    assert [m.name for m in view_type.ScrollBarVisibility] == ["Disabled", "Auto", "Visible", "Hidden"]
    assert int(view_type.ZoomMode.Enabled) == 1
    changes = []
    view = view_type(
        verticalScrollBarVisibility=view_type.ScrollBarVisibility.Visible,
        zoomMode=view_type.ZoomMode.Enabled,
        scrollChainingEnabled=True,
        maxZoomFactor=4.0,
        zoomFactorChanged=lambda: changes.append(view.zoomFactor()),
    )
    assert isinstance(view, QScrollArea)
    assert view.verticalScrollBarVisibility() == view_type.ScrollBarVisibility.Visible
    assert view.zoomMode() == view_type.ZoomMode.Enabled
    assert view.isScrollChainingEnabled()
    view.zoomTo(9.0)
    assert changes == [4.0]
    assert view.contentOwnership() == zz.velora.WidgetOwnership.Owned


def test_set_widget_is_the_views_and_take_widget_qscrollareas(zz, qapp):
    view_type = zz.velora.ScrollView
    assert "setWidget" in vars(view_type)
    assert "takeWidget" not in vars(view_type)
    assert "_setContentWidgetWithOwnership" in vars(view_type)
    view = view_type()
    widget = QWidget()
    view.setWidget(widget)
    assert view.contentWidget() is widget
    assert view.contentOwnership() == zz.velora.WidgetOwnership.Owned
    # The view keeps what it took; what it lets go of is Python's again.
    kept = QWidget()
    view._setContentWidgetWithOwnership(kept, zz.velora.WidgetOwnership.Borrowed)
    del widget, kept
    gc.collect()
    kept = view.contentWidget()
    view.setWidget(None)
    assert view.contentWidget() is None
    assert shiboken6.isValid(kept) and kept.parent() is None
    taken = QWidget()
    view.setWidget(taken)
    assert view.takeWidget() is taken  # QScrollArea's own, which the view follows
    assert view.contentWidget() is None


def test_zoom_aware_subclass_is_sized_by_its_unscaled_size(zz, qapp):
    calls = []

    class Content(zz.velora.ScrollViewZoomAwareWidget):
        def scrollViewUnscaledSize(self):
            return QSizeF(400, 300)

        def setScrollViewZoomFactor(self, factor):
            calls.append(factor)
            super().setScrollViewZoomFactor(factor)

    view = zz.velora.ScrollView()
    view.resize(200, 200)
    content = Content()
    content.resize(50, 50)
    view.setContentWidget(content)
    assert content.size() == QSize(400, 300)
    spy = []
    view.zoomFactorChanged.connect(lambda: spy.append(view.zoomFactor()))
    view.zoomTo(2.0)
    assert spy == [2.0]
    assert content.size() == QSize(800, 600)
    assert calls[-1] == 2.0


@pytest.mark.parametrize("factor", [0.0, -1.0, math.nan, math.inf])
def test_zoom_aware_widget_ignores_unusable_factors(zz, qapp, factor):
    widget = zz.velora.ScrollViewZoomAwareWidget()
    widget.resize(200, 100)
    widget.setScrollViewZoomFactor(1.5)
    assert widget.size() == QSize(300, 150)
    assert widget.scrollViewUnscaledSize() == QSizeF(200, 100)
    widget.setScrollViewZoomFactor(factor)
    assert widget.size() == QSize(300, 150)
    assert widget.scrollViewUnscaledSize() == QSizeF(200, 100)


def test_zoom_aware_widget_derives_from_its_rounded_size(zz, qapp):
    widget = zz.velora.ScrollViewZoomAwareWidget()
    widget.resize(101, 10)
    widget.setScrollViewZoomFactor(0.3)
    assert widget.width() == 30
    widget.setScrollViewZoomFactor(1.0)
    assert widget.width() == 100


def test_huge_unscaled_size_is_bounded(zz, qapp):
    class Huge(zz.velora.ScrollViewZoomAwareWidget):
        def scrollViewUnscaledSize(self):
            return QSizeF(math.inf, 1e300)

    widget = Huge()
    widget.setScrollViewZoomFactor(2.0)
    limit = 16777215
    assert widget.width() <= limit and widget.height() <= limit


def test_borrowed_content_outlives_the_view(zz, qapp):
    view = zz.velora.ScrollView()
    content = QWidget()
    assert view._setContentWidgetWithOwnership(content, zz.velora.WidgetOwnership.Borrowed)
    assert view.contentOwnership() == zz.velora.WidgetOwnership.Borrowed
    assert content.parent() is view.viewport()
    view.deleteLater()
    del view
    _flush_deletes()
    gc.collect()
    assert shiboken6.isValid(content)
    assert content.parent() is None
    assert content.isHidden()


def test_owned_content_goes_with_the_view_and_is_kept_alive_meanwhile(zz, qapp):
    view = zz.velora.ScrollView()
    view.setContentWidget(QWidget())  # no Python reference kept by the caller
    gc.collect()
    content = view.contentWidget()
    assert content is not None and shiboken6.isValid(content)
    view.deleteLater()
    del view
    _flush_deletes()
    assert not shiboken6.isValid(content)


def test_taken_content_belongs_to_python(zz, qapp):
    view = zz.velora.ScrollView()
    view._setContentWidgetWithOwnership(QWidget(), zz.velora.WidgetOwnership.Owned)
    taken = view.takeContentWidget()
    assert taken is not None
    assert view.contentWidget() is None
    assert view.takeContentWidget() is None
    view.deleteLater()
    del view
    _flush_deletes()
    assert shiboken6.isValid(taken)
    assert taken.parent() is None


SETTERS = {
    "setWidget": lambda view, widget: view.setWidget(widget),
    "setContentWidget": lambda view, widget: view.setContentWidget(widget),
    "Owned": lambda view, widget: view._setContentWidgetWithOwnership(widget, _ownership("Owned")),
    "Borrowed": lambda view, widget: view._setContentWidgetWithOwnership(widget, _ownership("Borrowed")),
    "Reparented": lambda view, widget: view._setContentWidgetWithOwnership(widget, _ownership("Reparented")),
}


def _ownership(name):
    import _zuzezuza

    return getattr(_zuzezuza.velora.WidgetOwnership, name)


@pytest.mark.parametrize("setter", SETTERS)
def test_refuses_to_hold_itself(zz, qapp, setter):
    # The view lives in a window of its own over the main one; every widget on the way up is refused,
    # each of which would otherwise close a loop of parents that Qt walks forever.
    main = QWidget()
    window = QWidget(main, Qt.WindowType.Window)
    holder = QWidget(window)
    view = zz.velora.ScrollView(holder)
    content = QWidget()
    view.setContentWidget(content)
    for refused in (view, view.viewport(), holder, window, main):
        SETTERS[setter](view, refused)
        assert view.contentWidget() is content
    assert (view.parent(), holder.parent(), window.parent(), main.parent()) == (holder, window, main, None)
    del content
    gc.collect()
    assert shiboken6.isValid(view.contentWidget())
    shiboken6.delete(main)


def test_scroll_view_subclass_hooks_the_theme(zz, qapp):
    class Themed(zz.velora.ScrollView):
        def __init__(self):
            super().__init__()
            self.updates = 0

        def onThemeUpdated(self):
            self.updates += 1
            super().onThemeUpdated()

    view = Themed()
    zz.setTheme(zz.velora.Theme.Dark)
    zz.setTheme(zz.velora.Theme.Light)
    assert view.updates >= 2
    positions = []
    view.scrollPositionChanged.connect(lambda x, y: positions.append((x, y)))
    content = QWidget()
    content.resize(500, 2000)
    view.resize(100, 100)
    view.setContentWidget(content)
    view.scrollTo(0, 40)
    assert positions[-1] == (0, 40)


def test_signatures_resolve_without_warnings():
    # A wrong call makes the run time read the keyword signatures, which name enumerations by C++ name.
    result = run_python(
        "from PySide6 import QtWidgets\nimport _zuzezuza as zz\n"
        "app = QtWidgets.QApplication([])\n"
        "view = zz.velora.ScrollView()\n"
        "try:\n    view.setVerticalScrollMode(6)\nexcept TypeError:\n    print('ok')\n"
        "try:\n    view._setContentWidgetWithOwnership(1, 2)\nexcept TypeError:\n    print('ok')"
    )
    assert result.returncode == 0, result.stderr
    assert "UNRECOGNIZED" not in result.stderr
    assert result.stdout.split() == ["ok", "ok"]


@pytest.mark.parametrize("how", ["keyword", "setter", "property"])
def test_resizable_after_the_content_sizes_it_to_the_viewport(zz, qapp, how):
    content = QWidget()
    content.resize(202, 83)
    if how == "keyword":
        view = zz.velora.ScrollView(contentWidget=content, widgetResizable=True)
    else:
        view = zz.velora.ScrollView(contentWidget=content)
        if how == "setter":
            view.setWidgetResizable(True)
        else:
            assert view.setProperty("widgetResizable", True)
    assert view.widgetResizable()
    view.resize(800, 300)
    view.show()
    QApplication.processEvents()
    assert content.size() == view.viewport().size()
    assert content.width() > 700
    view.setWidgetResizable(False)
    assert content.size() == QSize(202, 83)
    view.deleteLater()
    _flush_deletes()
