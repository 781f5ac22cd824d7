"""NavigationView and StackContentHost from Python: exposure, keywords, pages, chrome ownership, subclassing."""
import gc
import warnings

import pytest
import shiboken6
from PySide6.QtWidgets import QLabel, QWidget


def test_exposure(zz, qapp):
    v = zz.velora
    host_methods = ("_insertPageWithOwnership", "_replacePageWithOwnership", "_releasePageWithOwnership",
                    "_releaseAllPagesWithOwnership", "takePage", "clearPages", "setCurrentIndex")
    for name in host_methods:
        assert hasattr(v.StackContentHost, name)
    for withheld in ("insertPage", "replacePage", "releasePage", "releaseAllPages"):
        assert not hasattr(v.StackContentHost, withheld)
    for slot in ("Header", "Main", "Footer"):
        assert hasattr(v.NavigationView, f"_set{slot}ChromeWidgetWithOwnership")
        assert hasattr(v.NavigationView, f"_release{slot}ChromeWidgetWithOwnership")
        assert hasattr(v.NavigationView, f"take{slot}ChromeWidget")
        assert not hasattr(v.NavigationView, f"set{slot}ChromeWidget")
        assert not hasattr(v.NavigationView, f"release{slot}ChromeWidget")
    assert not hasattr(v, "navigation")


@pytest.mark.parametrize("method", [
    "NavigationView._setMainChromeWidgetWithOwnership",
    "NavigationView.setDisplayMode",
    "StackContentHost._insertPageWithOwnership",
    "StackContentHost.setTransitionEffect",
])
def test_signature_names_resolve(zz, qapp, method):
    from shibokensupport.signature import get_signature

    cls, name = method.split(".")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        text = str(get_signature(getattr(getattr(zz.velora, cls), name)))
    assert "_zuzezuza.velora." in text


def test_keywords_and_modes(zzr, qapp):
    v = zzr.velora
    changes = []
    view = v.NavigationView(displayMode=v.NavigationView.DisplayMode.Top, expandedPaneWidth=280,
                            paneOpenChanged=changes.append)
    assert view.displayMode() == v.NavigationView.DisplayMode.Top
    assert view.expandedPaneWidth() == 280
    view.resize(1200, 800)
    assert view.effectiveDisplayMode() == v.NavigationView.DisplayMode.Top
    assert view.topBarGeometry().height() == 48
    view.setDisplayMode(v.NavigationView.DisplayMode.Left)
    assert view.paneGeometry().width() == 280
    view.setPaneOpen(False)
    assert changes == [False]
    view.setTopBarHeight(10)
    assert view.topBarHeight() == 40


def test_pages_and_current_index(zzr, qapp):
    v = zzr.velora
    zzr.setMotionMode(v.MotionMode.Disabled)
    view = v.NavigationView()
    host = view.contentHost()
    indexes = []
    host.currentIndexChanged.connect(indexes.append)
    Ownership = v.WidgetOwnership
    # Pages made without a parent stay alive while the host holds them.
    assert host._insertPageWithOwnership(0, QLabel("one"), Ownership.Owned)
    assert host._insertPageWithOwnership(1, QLabel("two"), Ownership.Borrowed)
    assert host._insertPageWithOwnership(2, None, Ownership.Owned)  # a blank page
    assert not host._insertPageWithOwnership(9, QLabel("late"), Ownership.Owned)
    gc.collect()
    assert host.count() == 3 and host.currentIndex() == -1
    host.setCurrentIndex(1)
    host.setCurrentIndex(0, -1, False)
    assert indexes == [1, 0]
    assert host.pageWidget(1).text() == "two"
    assert host.pageWidget(2) is None
    first = host.pageWidget(0)
    assert host._replacePageWithOwnership(0, QLabel("three"), Ownership.Owned)
    assert not shiboken6.isValid(first)  # the old Owned page was deleted
    taken = host.takePage(1)
    assert taken.text() == "two" and taken.parentWidget() is None
    host._releaseAllPagesWithOwnership()
    assert host.count() == 0 and indexes[-1] == -1


def test_taken_chrome_widget_outlives_view(zzr, qapp):
    v = zzr.velora
    view = v.NavigationView()
    assert view._setHeaderChromeWidgetWithOwnership(QLabel("header"), v.WidgetOwnership.Owned)
    assert view._setMainChromeWidgetWithOwnership(QLabel("main"), v.WidgetOwnership.Borrowed)
    gc.collect()
    assert view.headerChromeWidget().text() == "header"
    assert not view._setFooterChromeWidgetWithOwnership(view.headerChromeWidget(), v.WidgetOwnership.Owned)
    header = view.takeHeaderChromeWidget()
    assert view.headerChromeWidget() is None
    assert view._releaseMainChromeWidgetWithOwnership()
    assert not view._releaseFooterChromeWidgetWithOwnership()
    shiboken6.delete(view)
    gc.collect()
    assert shiboken6.isValid(header) and header.text() == "header"
    assert header.property("veloraNavPaneFloating") is False


def test_subclass_theme_hook(zzr, qapp):
    calls = []

    class Frame(zzr.velora.NavigationView):
        def onThemeUpdated(self):
            calls.append(self.effectiveDisplayMode())
            super().onThemeUpdated()

    class Host(zzr.velora.StackContentHost):
        def onThemeUpdated(self):
            calls.append("host")
            super().onThemeUpdated()

    frame = Frame()
    host = Host()
    calls.clear()
    zzr.setTheme(zzr.velora.Theme.Dark)
    assert "host" in calls and len(calls) == 2
    assert frame.contentHost() is not None and host.count() == 0


def test_content_host_another_window_took_is_no_longer_the_views(zzr, qapp):
    view = zzr.velora.NavigationView()
    page = QLabel("page")
    view.contentHost()._insertPageWithOwnership(0, page, zzr.velora.WidgetOwnership.Owned)
    view.show()
    host = view.contentHost()
    elsewhere = QWidget()
    host.setParent(elsewhere)
    assert view.contentHost() is None
    view.resize(900, 500)
    view.grab()
    shiboken6.delete(view)
    assert shiboken6.isValid(host) and shiboken6.isValid(page) and host.count() == 1
    shiboken6.delete(elsewhere)
