"""AnnotatedScrollBar, AnnotatedScrollBarLabel and PipsPager from Python: keywords, value types, enums,
subclassing and the scroll view connection."""
import copy

from PySide6.QtWidgets import QApplication, QWidget


def test_labels_round_trip_as_values(zz, qapp):
    label_type = zz.velora.AnnotatedScrollBarLabel
    bar = zz.velora.AnnotatedScrollBar(maximum=100)
    labels = [label_type("A", 0), label_type("M", 50, "Middle"), label_type("Z", 100)]
    changes = []
    bar.labelsChanged.connect(lambda: changes.append(True))
    bar.setLabels(labels)
    assert bar.labels() == labels
    assert bar.labels()[1].detailText == "Middle"
    bar.setLabels(list(labels))
    assert changes == [True]
    twin = copy.copy(labels[1])
    assert twin == labels[1]
    twin.offset = 51
    assert twin != labels[1]
    assert labels[1].offset == 50
    assert bar.maximum() == 100


def test_connected_scroll_view_moves_the_bar_without_requests(zz, qapp):
    view = zz.velora.ScrollView()
    content = QWidget()
    content.setFixedSize(200, 3000)
    view.setContentWidget(content)
    view.resize(300, 400)
    view.show()
    QApplication.processEvents()

    class Bar(zz.velora.AnnotatedScrollBar):
        pass

    bar = Bar()
    requests, values = [], []
    bar.scrollRequested.connect(requests.append)
    bar.valueChanged.connect(values.append)
    bar.connectToScrollView(view)
    assert bar.connectedScrollView() is view
    view.scrollTo(0, 640, False)
    QApplication.processEvents()
    assert bar.value() == 640
    assert values and values[-1] == 640
    assert requests == []
    bar.requestScrollTo(900)
    QApplication.processEvents()
    assert requests == [900]
    assert view.verticalOffset() == 900
    view.close()


def test_pips_pager_keywords_signal_and_subclass(zz, qapp):
    pager_type = zz.velora.PipsPager
    assert [m.name for m in pager_type.PipsPagerButtonVisibility] == ["Collapsed", "Visible", "VisibleOnPointerOver"]
    pager = pager_type(numberOfPages=10, maxVisiblePips=5,
                       nextButtonVisibility=pager_type.PipsPagerButtonVisibility.Visible)
    assert pager.numberOfPages() == 10
    assert pager.nextButtonVisibility() == pager_type.PipsPagerButtonVisibility.Visible
    seen = []
    pager.selectedIndexChanged.connect(lambda old, new: seen.append((old, new)))
    pager.setSelectedPageIndex(7)
    assert seen == [(0, 7)]
    assert pager.firstVisiblePage() == 5
    assert pager.accessibleDescription() == "8 / 10"

    class Pager(pager_type):
        def sizeHint(self):
            return super().sizeHint() * 2

    sub = Pager(numberOfPages=3)
    assert sub.sizeHint().width() == 2 * 3 * 12
    assert isinstance(sub, QWidget)
