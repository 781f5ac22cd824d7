#include "TestRunner.h"

#include "collections/ItemViewScrollChrome_p.h"
#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollBar.h"
#include "scrolling/ScrollingClock_p.h"

#include <QtCore/QStringListModel>
#include <QtGui/QStandardItemModel>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <memory>

using velora::collections::SelectionMode;
using velora::collections::detail::ItemViewScrollChrome;
using velora::scrolling::OverscrollController;

namespace {

QStringList rows(int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QStringLiteral("Row %1").arg(i);
    return result;
}

// A plain list with the chrome installed the way the grid and flow views install it.
class ChromedList : public QListView
{
public:
    explicit ChromedList(bool withController, QWidget *header = nullptr)
        : chrome(this)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        ItemViewScrollChrome::Options options;
        options.verticalBarName = QStringLiteral("testBar");
        options.topWidget = header;
        options.baseWheel = [this](QWheelEvent *event) {
            ++baseWheels;
            QListView::wheelEvent(event);
        };
        if (withController) {
            OverscrollController::Hooks hooks;
            hooks.scrollBar = [this]() -> QScrollBar * { return QAbstractScrollArea::verticalScrollBar(); };
            hooks.scrollBy = [this](double delta) {
                QScrollBar *bar = QAbstractScrollArea::verticalScrollBar();
                const int before = bar->value();
                bar->setValue(before - qRound(delta));
                return bar->value() != before;
            };
            hooks.changed = [this] { viewport()->update(); };
            hooks.defaultWheel = [this](QWheelEvent *event) { QListView::wheelEvent(event); };
            options.overscrollHooks = std::move(hooks);
        }
        chrome.install(std::move(options));
        chrome.sync();
    }

    using QListView::setViewportMargins;

    int verticalOffset() const override { return chrome.adjustedVerticalOffset(QListView::verticalOffset()); }
    void wheelEvent(QWheelEvent *event) override { chrome.handleWheel(event); }
    void resizeEvent(QResizeEvent *event) override
    {
        QListView::resizeEvent(event);
        chrome.sync();
    }

    ItemViewScrollChrome chrome;
    int baseWheels = 0;
};

bool wheel(QAbstractScrollArea *view, QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPointF pos(10, 10);
    QWheelEvent event(pos, view->viewport()->mapToGlobal(pos), pixels, angle, Qt::NoButton, Qt::NoModifier, phase,
        false);
    event.setAccepted(false);
    QApplication::sendEvent(view->viewport(), &event);
    return event.isAccepted();
}

} // namespace

class ItemViewScrollChromeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { velora::scrolling::detail::setScrollingClock([] { return qint64(1000); }); }
    void cleanup() { velora::scrolling::detail::setScrollingClock({}); }

    void barFollowsRangeAndHidesWithout()
    {
        QStringListModel model(rows(2));
        ChromedList view(true);
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *bar = view.chrome.verticalBar();
        QCOMPARE(bar->objectName(), QStringLiteral("testBar"));
        QCOMPARE(bar->parentWidget(), &view);
        QVERIFY(!bar->isVisible());
        QScrollBar *native = view.QAbstractScrollArea::verticalScrollBar();
        QVERIFY(native->testAttribute(Qt::WA_DontShowOnScreen));

        model.setStringList(rows(200));
        QTRY_VERIFY(native->maximum() > native->minimum());
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), native->maximum());
        QCOMPARE(bar->pageStep(), native->pageStep());
        const int t = bar->thickness();
        QCOMPARE(bar->geometry(), QRect(200 - t, 2, t, 200 - 2 - 3));
        QVERIFY(!native->isVisible());

        model.setStringList(rows(1));
        QTRY_VERIFY(!bar->isVisible());
    }

    // Thumb drag and keyboard scrolling each move the other side once, without a loop.
    void valuesMirrorWithoutLoop()
    {
        QStringListModel model(rows(300));
        ChromedList view(true);
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar *native = view.QAbstractScrollArea::verticalScrollBar();
        auto *bar = view.chrome.verticalBar();
        QSignalSpy nativeSpy(native, &QScrollBar::valueChanged);
        QSignalSpy overlaySpy(bar, &QScrollBar::valueChanged);

        bar->setValue(120);
        QCOMPARE(native->value(), 120);
        QCOMPARE(nativeSpy.count(), 1);
        QCOMPARE(overlaySpy.count(), 1);

        view.setCurrentIndex(model.index(0, 0));
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(native->value(), native->maximum());
        QCOMPARE(bar->value(), native->maximum());
        QCOMPARE(nativeSpy.count(), overlaySpy.count());
    }

    void barStartsBelowTheTopWidget_data()
    {
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<int>("headerHeight");
        QTest::addColumn<QRect>("expected");
        // bottom() of a header of height h is h - 1; the bar starts 2 px below it.
        QTest::newRow("header 30") << 200 << 30 << QRect(0, 31, 0, 200 - 31 - 3);
        QTest::newRow("no room") << 10 << 9 << QRect(0, 10, 0, 0);
    }

    void barStartsBelowTheTopWidget()
    {
        QFETCH(int, viewHeight);
        QFETCH(int, headerHeight);
        QFETCH(QRect, expected);
        QStringListModel model(rows(300));
        auto *header = new QLabel(QStringLiteral("Header"));
        ChromedList view(true, header);
        header->setParent(&view);
        header->setGeometry(0, 0, 200, headerHeight);
        view.setViewportMargins(0, headerHeight, 0, 0);
        view.setModel(&model);
        view.resize(200, viewHeight);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.chrome.sync();
        auto *bar = view.chrome.verticalBar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->y(), expected.y());
        QCOMPARE(bar->height(), expected.height());
        QVERIFY(bar->height() >= 0);

        header->hide();
        view.chrome.sync();
        QCOMPARE(bar->y(), 2);
    }

    void selectionModeMapsAndReportsOnce_data()
    {
        QTest::addColumn<SelectionMode>("mode");
        QTest::addColumn<int>("qtMode");
        QTest::newRow("none") << SelectionMode::None << int(QAbstractItemView::NoSelection);
        QTest::newRow("multiple") << SelectionMode::Multiple << int(QAbstractItemView::MultiSelection);
        QTest::newRow("extended") << SelectionMode::Extended << int(QAbstractItemView::ExtendedSelection);
    }

    void selectionModeMapsAndReportsOnce()
    {
        QFETCH(SelectionMode, mode);
        QFETCH(int, qtMode);
        ChromedList view(false);
        QCOMPARE(view.chrome.selectionMode(), SelectionMode::Single);
        QVERIFY(!view.chrome.setSelectionMode(SelectionMode::Single));
        QVERIFY(view.chrome.setSelectionMode(mode));
        QVERIFY(!view.chrome.setSelectionMode(mode));
        QCOMPARE(int(view.QAbstractItemView::selectionMode()), qtMode);
        QVERIFY(view.chrome.setSelectionMode(SelectionMode::Single));
        QCOMPARE(view.QAbstractItemView::selectionMode(), QAbstractItemView::SingleSelection);
    }

    // A pull past the start shifts the offset, and turning chaining on snaps it back.
    void overscrollOffsetAndChainingCancel()
    {
        QStringListModel model(rows(300));
        ChromedList view(true);
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.chrome.adjustedVerticalOffset(50), 50);
        QVERIFY(view.chrome.isOverscrollEnabled());
        QVERIFY(!view.chrome.isScrollChainingEnabled());

        QVERIFY(wheel(&view, {}, QPoint(0, 30), Qt::ScrollUpdate));
        const double offset = view.chrome.overscroll()->offset();
        QVERIFY(offset > 0);
        QCOMPARE(view.chrome.adjustedVerticalOffset(0), -qRound(offset));

        QVERIFY(view.chrome.setScrollChainingEnabled(true));
        QVERIFY(!view.chrome.setScrollChainingEnabled(true));
        QCOMPARE(view.chrome.overscroll()->offset(), 0.0);
        QCOMPARE(view.chrome.adjustedVerticalOffset(0), 0);

        // With chaining on, a wheel past the start goes to the parent.
        QVERIFY(!wheel(&view, QPoint(0, 120)));
        QCOMPARE(view.QAbstractScrollArea::verticalScrollBar()->value(), 0);

        QVERIFY(view.chrome.setOverscrollEnabled(false));
        QVERIFY(!view.chrome.setOverscrollEnabled(false));
    }

    // Without a controller the view keeps its own chaining flag and base wheel handling.
    void ownChainingWithoutController()
    {
        QStringListModel model(rows(300));
        ChromedList view(false);
        view.setModel(&model);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.chrome.overscroll());
        QVERIFY(!view.chrome.isOverscrollEnabled());
        QVERIFY(!view.chrome.setOverscrollEnabled(true));
        QCOMPARE(view.chrome.adjustedVerticalOffset(17), 17);

        QVERIFY(view.chrome.setScrollChainingEnabled(true));
        QVERIFY(view.chrome.isScrollChainingEnabled());
        QVERIFY(!wheel(&view, QPoint(0, 120)));
        QCOMPARE(view.baseWheels, 0);

        QVERIFY(wheel(&view, QPoint(0, -120)));
        QCOMPARE(view.baseWheels, 1);
        QScrollBar *native = view.QAbstractScrollArea::verticalScrollBar();
        QVERIFY(native->value() > 0);
        QCOMPARE(view.chrome.verticalBar()->value(), native->value());

        native->setValue(native->maximum());
        QVERIFY(!wheel(&view, QPoint(0, -120)));
        QCOMPARE(view.baseWheels, 1);
    }

    // The column-header placement: both bars inset by 2 px, the vertical one below the viewport top.
    void insetPlacementWithTwoBars()
    {
        QStandardItemModel model(200, 30);
        QTableView view;
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setModel(&model);
        ItemViewScrollChrome chrome(&view);
        ItemViewScrollChrome::Options options;
        options.verticalBarName = QStringLiteral("v");
        options.horizontalBarName = QStringLiteral("h");
        options.placement = ItemViewScrollChrome::Placement::Inset;
        chrome.install(std::move(options));
        view.resize(300, 240);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        chrome.sync();
        auto *v = chrome.verticalBar();
        auto *h = chrome.horizontalBar();
        QVERIFY(v && h && v->isVisible() && h->isVisible());
        const int t = v->thickness();
        const int top = view.viewport()->y() + 2;
        QCOMPARE(v->geometry(), QRect(300 - t - 2, top, t, 240 - top - 3));
        const int left = view.viewport()->x() + 2;
        QCOMPARE(h->geometry(), QRect(left, 240 - h->thickness() - 2, 300 - left - 2, h->thickness()));
        h->setValue(h->maximum());
        QCOMPARE(view.QAbstractScrollArea::horizontalScrollBar()->value(), h->maximum());
    }
};

ZUZEZUZA_TEST(ItemViewScrollChromeTest);

#include "tst_itemviewscrollchrome.moc"
