"""FlipView from Python: exposure, ownership methods, navigation signals, subclassing."""
import gc

import shiboken6
from PySide6.QtCore import QSize, Qt
from PySide6.QtWidgets import QLabel, QVBoxLayout, QWidget


def test_exposure(zz, qapp):
    FlipView = zz.velora.FlipView
    assert FlipView.__mro__[1] is QWidget
    for renamed in ("_addPageWithOwnership", "_insertPageWithOwnership", "_releasePageWithOwnership"):
        assert hasattr(FlipView, renamed)
    for withheld in ("addPage", "insertPage", "releasePage"):
        assert not hasattr(FlipView, withheld)
    for kept in ("takePage", "removePage", "pageAt", "goNext", "goPrevious"):
        assert hasattr(FlipView, kept)
    assert not hasattr(zz.velora, "FlipViewOverlay")


def test_signature_names_resolve(zz, qapp):
    import warnings

    from shibokensupport.signature import get_signature

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        text = str(get_signature(zz.velora.FlipView._insertPageWithOwnership))
    assert "ownership: _zuzezuza.velora.WidgetOwnership" in text


def test_three_pages_and_go_next(zzr, qapp):
    v = zzr.velora
    zzr.setMotionMode(v.MotionMode.Disabled)
    indices = []
    view = v.FlipView(orientation=Qt.Orientation.Vertical, currentIndexChanged=indices.append)
    pages = [QLabel(f"page {i}", view) for i in range(3)]
    assert view._addPageWithOwnership(pages[0], v.WidgetOwnership.Owned)
    assert view._addPageWithOwnership(pages[2], v.WidgetOwnership.Borrowed)
    assert view._insertPageWithOwnership(1, pages[1], v.WidgetOwnership.Reparented)
    assert not view._addPageWithOwnership(pages[1], v.WidgetOwnership.Owned)
    assert view.pageCount() == 3 and view.currentIndex() == 0 and indices == []
    view.goNext()
    view.goNext()
    view.goNext()
    assert indices == [1, 2]
    assert view.pageAt(2).text() == "page 2"
    assert view._releasePageWithOwnership(0)
    assert not shiboken6.isValid(pages[0])
    assert indices == [1, 2, 1]
    assert not view._releasePageWithOwnership(5)


def test_taken_page_belongs_to_python(zz, qapp):
    v = zz.velora
    view = v.FlipView()
    # The view keeps a page made without a parent alive while it holds it.
    view._addPageWithOwnership(QLabel("kept"), v.WidgetOwnership.Owned)
    gc.collect()
    assert view.pageCount() == 1
    page = view.takePage(0)
    assert page.parentWidget() is None and view.pageCount() == 0
    shiboken6.delete(view)
    gc.collect()
    assert shiboken6.isValid(page) and page.text() == "kept"


def test_subclass_size_hint(zz, qapp):
    class Banner(zz.velora.FlipView):
        def sizeHint(self):
            return QSize(800, 120)

    view = Banner(showPageIndicator=False)
    assert not view.showPageIndicator()
    # A native layout reaches the override.
    box = QWidget()
    layout = QVBoxLayout(box)
    layout.setContentsMargins(0, 0, 0, 0)
    layout.addWidget(view)
    assert layout.sizeHint() == QSize(800, 120)
