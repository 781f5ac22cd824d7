/*
 * Exercises SplitView through its public interface: how lengths are shared out along the axis, who
 * deletes a pane, which signals are sent, what the size hints say and where Tab goes. The
 * anonymous helpers build views with default or given limits and reduce pane geometry to lengths
 * along the current axis, so one set of expectations can serve both orientations. Each test builds
 * its own view, so no state passes between tests. Apart from the Tab order test, which needs an
 * active window, the views are not shown and geometry is read straight after a change, without
 * running an event loop.
 */
#include "TestRunner.h"

#include "collections/SplitView.h"
#include "collections/SplitViewHandle_p.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

using velora::WidgetOwnership;
using velora::collections::SplitView;
using velora::collections::SplitViewPaneOptions;

namespace {

// The default maximum is Qt's widget size limit, so a caller that gives two numbers gets a pane
// with no practical upper bound.
SplitViewPaneOptions paneLimits(int minimum, int preferred, int maximum = 16777215, bool fill = false)
{
    SplitViewPaneOptions result;
    result.minimumSize = minimum;
    result.preferredSize = preferred;
    result.maximumSize = maximum;
    result.fill = fill;
    return result;
}

// The panes are passed without an ownership, so they are Owned and go away with the view. Tests
// with several panes therefore have nothing to clean up unless they take one out.
std::unique_ptr<SplitView> makeView(int panes, const QSize &size, const SplitViewPaneOptions &paneOptions = {})
{
    auto view = std::make_unique<SplitView>();
    view->resize(size);
    for (int i = 0; i < panes; ++i)
        view->addPane(new QWidget, paneOptions);
    return view;
}

// Gives one entry per pane, hidden ones included, so positions in the list match pane indexes. A
// hidden pane has a null rectangle and counts as 0, as in { 160, 0, 432 }.
QList<int> axisLengths(const SplitView &view)
{
    QList<int> lengths;
    for (int i = 0; i < view.paneCount(); ++i) {
        const QRect r = view.paneGeometry(i);
        lengths.append(r.isNull() ? 0 : (view.orientation() == Qt::Horizontal ? r.width() : r.height()));
    }
    return lengths;
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot ending in _data first to
// supply the rows for its namesake. Q_OBJECT in a source file is why the generated moc file has to
// be included at the end.
class SplitViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyView();
    void layout_data();
    void layout();
    void verticalLayoutAndShowingAgain_data();
    void verticalLayoutAndShowingAgain();
    void hugeLengthsDoNotOverflow();
    void insertAndRefuse();
    void takeAndRelease_data();
    void takeAndRelease();
    void paneDestroyedElsewhere();
    void viewDestructionFollowsOwnership();
    void settersNormaliseAndSignal();
    void sizeHints();
    void panesOwnMinimumSizesCount_data();
    void panesOwnMinimumSizesCount();
    void handlesStandBetweenTheirPanesInTabOrder_data();
    void handlesStandBetweenTheirPanesInTabOrder();
};

// With no panes, index 0 is already out of range. The getters must answer with neutral values: -1
// for a size, Borrowed for the ownership, and null for the widget and its rectangle.
void SplitViewTest::emptyView()
{
    SplitView view;
    QCOMPARE(view.sizeHint(), QSize(560, 320));
    QCOMPARE(view.minimumSizeHint(), QSize(160, 96));
    QCOMPARE(view.fillPaneIndex(), -1);
    QCOMPARE(view.handleCount(), 0);
    QCOMPARE(view.focusPolicy(), Qt::NoFocus);
    QCOMPARE(view.paneAt(0), nullptr);
    QCOMPARE(view.paneMinimumSize(0), -1);
    QCOMPARE(view.paneOwnershipAt(0), WidgetOwnership::Borrowed);
    QCOMPARE(view.paneGeometry(0), QRect());
}

// Each row gives lengths and handle positions for three panes with minimum 48 and preferred 160,
// with handles 8 wide. A value of -1 for hiddenPane or fillFlag means that step is left out.
void SplitViewTest::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("hiddenPane");
    QTest::addColumn<int>("fillFlag");
    QTest::addColumn<int>("fillMaximum");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<int>>("handleX");
    QTest::addColumn<int>("fillPane");

    // The handles take 16 of 600, leaving 584. Two panes keep 160 each and the last gets the
    // remaining 264. The second handle starts at 160 + 8 + 160 = 328.
    QTest::newRow("600, last fills") << 600 << -1 << -1 << 16777215 << QList<int> { 160, 160, 264 }
                                     << QList<int> { 160, 328 } << 2;
    // Only 284 is left for panes. The fill pane drops to its minimum of 48 first, then the pane
    // nearest to it gives way: 284 - 160 - 48 = 76.
    QTest::newRow("300, middle shrinks") << 300 << -1 << -1 << 16777215 << QList<int> { 160, 76, 48 }
                                         << QList<int> { 160, 244 } << 2;
    // Three minimums and two handles need 160, more than the 100 available. Panes stay at 48 and
    // run past the edge rather than shrink further.
    QTest::newRow("100, minimums overflow") << 100 << -1 << -1 << 16777215 << QList<int> { 48, 48, 48 }
                                            << QList<int> { 48, 104 } << 2;
    // A hidden pane takes its handle with it, so one handle remains and the last pane gets 600 - 8
    // - 160 = 432.
    QTest::newRow("hidden middle") << 600 << 1 << -1 << 16777215 << QList<int> { 160, 0, 432 }
                                   << QList<int> { 160 } << 2;
    QTest::newRow("first flagged") << 600 << -1 << 0 << 16777215 << QList<int> { 264, 160, 160 }
                                   << QList<int> { 264, 432 } << 0;
    // The fill flag counts only while its pane is visible. With pane 0 hidden, the role falls back
    // to the last visible pane, index 2.
    QTest::newRow("flagged pane hidden") << 600 << 0 << 0 << 16777215 << QList<int> { 0, 160, 432 }
                                         << QList<int> { 160 } << 2;
    // The fill pane stops at 100 and the others do not grow to make up for it: 160 + 100 + 160 +
    // 16 = 436, so 164 pixels stay empty at the end.
    QTest::newRow("fill at its maximum") << 600 << -1 << 1 << 100 << QList<int> { 160, 100, 160 }
                                         << QList<int> { 160, 268 } << 1;
}

void SplitViewTest::layout()
{
    QFETCH(int, width);
    QFETCH(int, hiddenPane);
    QFETCH(int, fillFlag);
    QFETCH(int, fillMaximum);
    QFETCH(QList<int>, lengths);
    QFETCH(QList<int>, handleX);
    QFETCH(int, fillPane);

    auto view = makeView(3, QSize(width, 200));
    if (fillFlag >= 0) {
        view->setPaneFill(fillFlag, true);
        view->setPaneMaximumSize(fillFlag, fillMaximum);
    }
    // Hiding the widget itself is enough. The view has to notice the change, as no SplitView
    // method is called here.
    if (hiddenPane >= 0)
        view->paneAt(hiddenPane)->hide();

    QCOMPARE(axisLengths(*view), lengths);
    QCOMPARE(view->handleCount(), handleX.size());
    // Handles span the full 200 across the axis and are numbered by visible gap, not by pane
    // index.
    for (int i = 0; i < handleX.size(); ++i)
        QCOMPARE(view->handleGeometry(i), QRect(handleX.at(i), 0, 8, 200));
    QCOMPARE(view->fillPaneIndex(), fillPane);
    if (hiddenPane >= 0)
        QCOMPARE(view->paneGeometry(hiddenPane), QRect());
    // Working lengths are never written back.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(view->panePreferredSize(i), i == fillFlag ? std::min(160, fillMaximum) : 160);
}

void SplitViewTest::verticalLayoutAndShowingAgain_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::newRow("vertical") << Qt::Vertical;
    // Every value other than horizontal is kept as given and counts as vertical.
    QTest::newRow("both bits") << Qt::Orientation(3);
    QTest::newRow("no bit") << Qt::Orientation(0);
}

// Checks the same arithmetic as the horizontal 600 case with the axes swapped, then that hiding
// and showing a pane restores its former place.
void SplitViewTest::verticalLayoutAndShowingAgain()
{
    QFETCH(Qt::Orientation, orientation);
    auto view = makeView(3, QSize(200, 600));
    QSignalSpy changed(view.get(), &SplitView::orientationChanged);
    view->setOrientation(orientation);
    QCOMPARE(view->orientation(), orientation);
    QCOMPARE(changed.size(), 1);
    // The last pane starts after two panes and two handles, 160 + 8 + 160 + 8 = 336, and fills the
    // remaining 264.
    QCOMPARE(view->paneGeometry(2), QRect(0, 336, 200, 264));
    QCOMPARE(view->handleGeometry(0), QRect(0, 160, 200, 8));

    view->paneAt(1)->hide();
    QCOMPARE(view->handleCount(), 1);
    // Showing the pane brings back its handle and its full 160, since the preferred length was
    // kept while it was hidden.
    view->paneAt(1)->show();
    QCOMPARE(view->handleCount(), 2);
    QCOMPARE(view->paneGeometry(1), QRect(0, 168, 200, 160));
}

void SplitViewTest::hugeLengthsDoNotOverflow()
{
    // A new pane keeps Qt's "no limit" maximum that its options carry.
    auto fresh = makeView(1, QSize(600, 100));
    QCOMPARE(fresh->paneMaximumSize(0), SplitViewPaneOptions().maximumSize);
    QCOMPARE(fresh->paneMaximumSize(0), 16777215);

    // Pane lengths are stored as given, up to INT_MAX; their sums are 64-bit and each pane is laid
    // out within the widget size limit.
    auto view = makeView(3, QSize(600, 100), paneLimits(0, INT_MAX, INT_MAX));
    QCOMPARE(view->paneMaximumSize(0), INT_MAX);
    QCOMPARE(view->panePreferredSize(0), INT_MAX);
    // Three times INT_MAX plus the handles does not fit in an int, so the sum is limited to the
    // widget maximum when it is turned into a hint.
    QCOMPARE(view->sizeHint().width(), 16777215);
    // The handle width alone stops at what a screen shows.
    constexpr int kExtent = 16384;
    view->setHandleWidth(INT_MAX);
    QCOMPARE(view->handleWidth(), kExtent);
    for (int i = 0; i < 3; ++i) {
        const QRect r = view->paneGeometry(i);
        QVERIFY2(r.left() >= 0 && r.width() >= 0 && r.width() <= 16777215, qPrintable(QString::number(i)));
    }
    // Two handles of 16384 already exceed the width of 600, so nothing is left for panes whose
    // minimum is 0. The first handle therefore starts at 0 and the second directly after it.
    QCOMPARE(view->handleGeometry(0), QRect(0, 0, kExtent, 100));
    QCOMPARE(view->handleGeometry(1), QRect(kExtent, 0, kExtent, 100));
    // The first handle's range is summed in 64 bits and clamped, not wrapped negative.
    view->setHandleWidth(8);
    view->setPanePreferredSize(0, INT_MAX - 1);
    QCOMPARE(view->panePreferredSize(0), INT_MAX - 1);
    // A minimum of INT_MAX on the neighbour is the hard case for the first handle's range, because
    // any further addition to it would exceed an int.
    view->setPaneMinimumSize(1, INT_MAX);
    QCOMPARE(view->paneMinimumSize(1), INT_MAX);
    QCOMPARE(view->paneMaximumSize(1), INT_MAX);
    QVERIFY(view->paneGeometry(0).width() <= 16777215);
    QVERIFY(view->paneGeometry(0).width() >= 0);
    // The accessible children list the three panes first, so index 3 is the first handle. Its
    // value interface exposes the range that is checked below.
    QAccessibleInterface *handle = QAccessible::queryAccessibleInterface(view.get())->child(3);
    QVERIFY(handle && handle->valueInterface());
    const int minimum = handle->valueInterface()->minimumValue().toInt();
    const int maximum = handle->valueInterface()->maximumValue().toInt();
    QVERIFY2(minimum >= 0 && minimum <= 16777215, qPrintable(QString::number(minimum)));
    QVERIFY2(maximum >= 0 && maximum <= 16777215, qPrintable(QString::number(maximum)));
}

// Covers index clamping, option normalising and the widgets a view must refuse. The view is a
// child of host so that host can serve as an ancestor that must not become a pane.
void SplitViewTest::insertAndRefuse()
{
    // The borrowed pane outlives the view and is deleted last.
    std::unique_ptr<QWidget> borrowed(new QWidget);
    QWidget host;
    auto *view = new SplitView(&host);
    QSignalSpy added(view, &SplitView::paneAdded);
    QSignalSpy count(view, &SplitView::paneCountChanged);
    QSignalSpy fill(view, &SplitView::fillPaneIndexChanged);

    auto *a = new QWidget;
    auto *b = new QWidget;
    QWidget *c = borrowed.get();
    // Hidden explicitly so that the later isHidden check proves that inserting a pane shows it.
    a->hide();
    // Indexes out of range are clamped: -3 becomes 0, and 99 becomes the end, which is 1 at that
    // point. Inserting c at 1 then pushes b to 2.
    QCOMPARE(view->insertPane(-3, a), 0);
    QCOMPARE(view->insertPane(99, b), 1);
    QCOMPARE(view->insertPane(1, c, WidgetOwnership::Borrowed, paneLimits(-5, 10, 3)), 1);
    QCOMPARE(view->indexOf(c), 1);
    QVERIFY(!a->isHidden());
    QCOMPARE(a->parentWidget(), view);
    QCOMPARE(view->paneOwnershipAt(1), WidgetOwnership::Borrowed);
    // Normalised options: minimum 0, maximum 3, preferred 3.
    QCOMPARE(view->paneMinimumSize(1), 0);
    QCOMPARE(view->paneMaximumSize(1), 3);
    QCOMPARE(view->panePreferredSize(1), 3);

    // A pane already in the view, a null pointer, the view itself and its own parent are all
    // refused with -1. The counts below stay at 3, so refusals send no signals.
    QCOMPARE(view->insertPane(0, a), -1);
    QCOMPARE(view->addPane(nullptr), -1);
    QCOMPARE(view->addPane(view), -1);
    QCOMPARE(view->addPane(&host), -1);
    QCOMPARE(view->paneCount(), 3);
    QCOMPARE(added.count(), 3);
    QCOMPARE(count.count(), 3);
    // The last visible pane fills by default, so its index moves with every insertion: -1 to 0,
    // then 1, then 2. The last step comes from c pushing b along.
    QCOMPARE(fill.count(), 3);
    QCOMPARE(added.at(2).at(0).toInt(), 1);
}

// Taking hands the pane to the caller whatever its ownership, while releasing follows the
// ownership. Only a released Reparented pane returns to the parent it had before it was added.
void SplitViewTest::takeAndRelease_data()
{
    QTest::addColumn<bool>("take");
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::addColumn<bool>("survives");
    QTest::addColumn<bool>("backToHost");

    QTest::newRow("take owned") << true << WidgetOwnership::Owned << true << false;
    QTest::newRow("take reparented") << true << WidgetOwnership::Reparented << true << false;
    QTest::newRow("release owned") << false << WidgetOwnership::Owned << false << false;
    QTest::newRow("release reparented") << false << WidgetOwnership::Reparented << true << true;
    QTest::newRow("release borrowed") << false << WidgetOwnership::Borrowed << true << false;
}

void SplitViewTest::takeAndRelease()
{
    QFETCH(bool, take);
    QFETCH(WidgetOwnership, ownership);
    QFETCH(bool, survives);
    QFETCH(bool, backToHost);

    QWidget host;
    SplitView view;
    view.resize(600, 100);
    view.addPane(new QWidget);
    // The pane starts under host so that a return to its former parent can be told apart from
    // having no parent. QPointer lets the test ask whether the pane is still alive after a
    // release.
    QPointer<QWidget> pane = new QWidget(&host);
    view.addPane(pane, ownership);
    QSignalSpy removed(&view, &SplitView::paneRemoved);
    QSignalSpy count(&view, &SplitView::paneCountChanged);

    if (take) {
        QWidget *taken = view.takePaneAt(1);
        QCOMPARE(taken, pane.data());
    } else {
        QVERIFY(view.releasePaneAt(1));
    }
    QCOMPARE(view.paneCount(), 1);
    QCOMPARE(view.handleCount(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toInt(), 1);
    QCOMPARE(count.count(), 1);
    // This is read without an event loop turn, so an Owned pane must be deleted within
    // releasePaneAt itself and not by a deferred deletion.
    QCOMPARE(!pane.isNull(), survives);
    if (pane) {
        QVERIFY(pane->isHidden());
        QCOMPARE(pane->parentWidget(), backToHost ? &host : nullptr);
        // No longer filtered: hiding it relays nothing.
        QSignalSpy fill(&view, &SplitView::fillPaneIndexChanged);
        pane->show();
        pane->hide();
        QCOMPARE(fill.count(), 0);
        // A pane without a parent now belongs to the test. One that went back is deleted by host,
        // so it must not be deleted here.
        if (!backToHost)
            delete pane.data();
    }
    // Indexes outside the view are refused by result, false or null, on both the high and the low
    // side.
    QVERIFY(!view.releasePaneAt(5));
    QCOMPARE(view.takePaneAt(-1), nullptr);
}

void SplitViewTest::paneDestroyedElsewhere()
{
    auto view = makeView(3, QSize(600, 100));
    QSignalSpy removed(view.get(), &SplitView::paneRemoved);
    QSignalSpy count(view.get(), &SplitView::paneCountChanged);
    QSignalSpy fill(view.get(), &SplitView::fillPaneIndexChanged);
    // Deletes the pane behind the view's back. The view must drop its record and report the change
    // just as for an ordinary removal.
    delete view->paneAt(1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toInt(), 1);
    // The signal carries null in place of the pane, because the widget is already being destroyed
    // and receivers must not use it.
    QCOMPARE(removed.at(0).at(1).value<QWidget *>(), nullptr);
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.at(0).at(0).toInt(), 2);
    // The last pane fills before and after, but its index drops from 2 to 1, which counts as a
    // change.
    QCOMPARE(fill.count(), 1);
    QCOMPARE(view->handleCount(), 1);
}

void SplitViewTest::viewDestructionFollowsOwnership()
{
    QWidget host;
    QPointer<QWidget> owned = new QWidget;
    QPointer<QWidget> borrowed = new QWidget;
    QPointer<QWidget> reparented = new QWidget(&host);
    {
        SplitView view;
        view.addPane(owned);
        view.addPane(borrowed, WidgetOwnership::Borrowed);
        view.addPane(reparented, WidgetOwnership::Reparented);
    }
    QVERIFY(owned.isNull());
    QVERIFY(borrowed);
    QCOMPARE(borrowed->parentWidget(), nullptr);
    QVERIFY(reparented);
    QCOMPARE(reparented->parentWidget(), &host);
    // Neither the view nor a parent owns the Borrowed pane any more, so the test has to delete it.
    delete borrowed.data();
}

void SplitViewTest::settersNormaliseAndSignal()
{
    auto view = makeView(3, QSize(600, 100));
    QSignalSpy config(view.get(), &SplitView::paneConfigurationChanged);
    QSignalSpy size(view.get(), &SplitView::paneSizeChanged);
    QSignalSpy fill(view.get(), &SplitView::fillPaneIndexChanged);

    // The minimum wins over a lower maximum: -5 is raised to 48, and the preferred 160 is then cut
    // to 48. This counts as a configuration change only, with no paneSizeChanged.
    view->setPaneMaximumSize(0, -5);
    QCOMPARE(view->paneMaximumSize(0), 48);
    QCOMPARE(view->panePreferredSize(0), 48);
    QCOMPARE(config.count(), 1);
    QCOMPARE(size.count(), 0);

    view->setPanePreferredSize(1, 200);
    QCOMPARE(size.count(), 1);
    QCOMPARE(size.at(0), (QVariantList { 1, 200 }));
    // Setting the same length again sends no second paneSizeChanged. The two calls together add
    // two configuration signals, so listeners to that signal cannot assume one per actual change.
    view->setPanePreferredSize(1, 200);
    QCOMPARE(size.count(), 1);
    QCOMPARE(config.count(), 3);

    view->setFillPaneIndex(0);
    QCOMPARE(view->fillPaneIndex(), 0);
    QCOMPARE(fill.count(), 1);
    // An index with no pane clears the flag instead of being ignored. The fill role then falls
    // back to the last pane, which is reported as a change from 0 to 2.
    view->setFillPaneIndex(7);
    QVERIFY(!view->isPaneFill(0));
    QCOMPARE(view->fillPaneIndex(), 2);
    QCOMPARE(fill.count(), 2);

    view->setPaneFill(view->paneAt(1), true);
    QCOMPARE(view->fillPaneIndex(), 1);
    QCOMPARE(fill.count(), 3);

    QSignalSpy thickness(view.get(), &SplitView::handleVisualThicknessChanged);
    view->setHandleVisualThickness(6);
    QCOMPARE(view->handleVisualThickness(), 6);
    // The width has a floor of 1, and the visual thickness may not exceed the width, so it falls
    // from 6 to 1 as well.
    view->setHandleWidth(-3);
    QCOMPARE(view->handleWidth(), 1);
    QCOMPARE(view->handleVisualThickness(), 1);
    QCOMPARE(thickness.count(), 1); // lowered silently with the width
    // Zero is raised to 1, which is already the current value, so no signal follows.
    view->setHandleVisualThickness(0);
    QCOMPARE(view->handleVisualThickness(), 1);
    QCOMPARE(thickness.count(), 1);
}

void SplitViewTest::sizeHints()
{
    auto view = makeView(3, QSize(600, 100));
    // Along the axis the hint is the sum of the visible panes and handles, here 496. Across it,
    // the default hint supplies 320.
    QCOMPARE(view->sizeHint(), QSize(3 * 160 + 2 * 8, 320));
    QCOMPARE(view->minimumSizeHint(), QSize(3 * 48 + 2 * 8, 96));
    view->paneAt(0)->hide();
    QCOMPARE(view->sizeHint(), QSize(2 * 160 + 8, 320));
    view->setOrientation(Qt::Vertical);
    QCOMPARE(view->sizeHint(), QSize(560, 2 * 160 + 8));
    view->paneAt(1)->hide();
    view->paneAt(2)->hide();
    // With panes present but all hidden, the length is 0. This differs from a view without panes,
    // which reports its default hint in both directions.
    QCOMPARE(view->sizeHint(), QSize(560, 0));

    QSignalSpy hint(view.get(), &SplitView::defaultSizeHintChanged);
    view->setDefaultSizeHint(QSize(0, -4));
    QCOMPARE(view->defaultSizeHint(), QSize(1, 1));
    // The earlier call was already normalised to 1 by 1, so this one changes nothing and the count
    // stays at 1.
    view->setDefaultSizeHint(QSize(1, 1));
    QCOMPARE(hint.count(), 1);
}

void SplitViewTest::panesOwnMinimumSizesCount_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("firstRecordMinimum");
    QTest::addColumn<int>("firstLength");
    // The panes' widgets keep 400 and 200 px along the axis, and the first 200 px across.
    QTest::newRow("horizontal") << Qt::Horizontal << 48 << 400;
    QTest::newRow("vertical") << Qt::Vertical << 48 << 400;
    QTest::newRow("pane minimum above the widget's") << Qt::Horizontal << 450 << 450;
}

// A pane's effective minimum is the larger of its stored one and the widget's own minimum size.
// Ignoring the latter would let Qt keep the widget larger than its slot, so it would overlap the
// handle and the next pane.
void SplitViewTest::panesOwnMinimumSizesCount()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, firstRecordMinimum);
    QFETCH(int, firstLength);
    const bool horizontal = orientation == Qt::Horizontal;
    const auto makePanes = [&](int length) {
        auto view = std::make_unique<SplitView>();
        view->setOrientation(orientation);
        view->resize(horizontal ? QSize(length, 300) : QSize(300, length));
        // Takes sizes relative to the split axis and swaps them for a vertical view, so both
        // orientations share the same numbers.
        const auto pane = [&](int along, int across) {
            auto *widget = new QWidget;
            widget->setMinimumSize(horizontal ? QSize(along, across) : QSize(across, along));
            return widget;
        };
        // The preferred 160 lies below both minimums in every row, so the first pane's length is
        // decided by the larger minimum alone.
        view->addPane(pane(400, 200), paneLimits(firstRecordMinimum, 160));
        view->addPane(pane(200, 0));
        return view;
    };

    const int axis = firstLength + 8 + 200;
    // The first length is the exact minimum, for example 400 + 8 + 200 = 608. The second adds 100,
    // which must all go to the last pane, giving 400 and 300.
    for (int length : { axis, axis + 100 }) {
        const std::unique_ptr<SplitView> view = makePanes(length);
        QCOMPARE(view->minimumSizeHint(), horizontal ? QSize(axis, 200) : QSize(200, axis));
        // The widget's minimum affects the layout but is not copied into the pane's setting, which
        // still reads 48 when 400 is applied.
        QCOMPARE(view->paneMinimumSize(0), firstRecordMinimum);
        QCOMPARE(axisLengths(*view), (QList<int> { firstLength, length - firstLength - 8 }));
        // What the widgets were given is what they show: side by side, the handle between them.
        const QRect first = view->paneAt(0)->geometry();
        const QRect second = view->paneAt(1)->geometry();
        QCOMPARE(first, view->paneGeometry(0));
        QCOMPARE(second, view->paneGeometry(1));
        QCOMPARE(horizontal ? second.left() : second.top(), firstLength + 8);
        QVERIFY(!first.intersects(second));
        // Preferred lengths alone would give 160 + 8 + 160 = 328, less than the required 608, so
        // the hint must take the widgets' minimums into account too.
        QVERIFY(view->sizeHint().width() >= view->minimumSizeHint().width());
        QVERIFY(view->sizeHint().height() >= view->minimumSizeHint().height());
    }
}

using PaneSteps = std::function<void(SplitView &, const QList<QWidget *> &)>;

// Each row carries a function that arranges the panes and the focus stops expected afterwards.
// Handles are renumbered from 0 after a removal, so the names follow the final arrangement.
void SplitViewTest::handlesStandBetweenTheirPanesInTabOrder_data()
{
    QTest::addColumn<PaneSteps>("steps");
    QTest::addColumn<QStringList>("stops");
    // Panes a (two fields), b and c, then what happens to them; the Tab stops between a field before
    // the view and one made after the panes.
    QTest::newRow("added") << PaneSteps([](SplitView &view, const QList<QWidget *> &p) {
        for (QWidget *pane : p)
            view.addPane(pane);
    }) << QStringList { "a", "a2", "handle 0", "b", "handle 1", "c" };
    QTest::newRow("inserted in front and in the middle")
        << PaneSteps([](SplitView &view, const QList<QWidget *> &p) {
        // The panes are added as c, then a in front, then b between them. The Tab order must
        // follow their position, not the order in which they were added.
        view.addPane(p.at(2));
        view.insertPane(0, p.at(0));
        view.insertPane(1, p.at(1));
    }) << QStringList { "a", "a2", "handle 0", "b", "handle 1", "c" };
    QTest::newRow("first removed") << PaneSteps([](SplitView &view, const QList<QWidget *> &p) {
        for (QWidget *pane : p)
            view.addPane(pane);
        // Taking passes the pane to the caller, so it is deleted here. Its handle goes too, and
        // the one left between b and c becomes handle 0.
        delete view.takePaneAt(0);
    }) << QStringList { "b", "handle 0", "c" };
    QTest::newRow("middle released") << PaneSteps([](SplitView &view, const QList<QWidget *> &p) {
        for (QWidget *pane : p)
            view.addPane(pane);
        view.releasePaneAt(1);
    }) << QStringList { "a", "a2", "handle 0", "c" };
    QTest::newRow("first moved to the end") << PaneSteps([](SplitView &view, const QList<QWidget *> &p) {
        for (QWidget *pane : p)
            view.addPane(pane);
        // The argument is evaluated before insertPane runs, so the view then holds only b and c,
        // and index 2 means the end.
        view.insertPane(2, view.takePaneAt(0));
    }) << QStringList { "b", "handle 0", "c", "handle 1", "a", "a2" };
}

// Walks the real focus chain with key presses in both directions, so it also catches links that
// are right forwards and wrong backwards.
void SplitViewTest::handlesStandBetweenTheirPanesInTabOrder()
{
    QFETCH(PaneSteps, steps);
    QFETCH(QStringList, stops);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit;
    before->setObjectName(QStringLiteral("before"));
    layout->addWidget(before);
    auto *view = new SplitView;
    layout->addWidget(view);
    window.resize(700, 300);

    QList<QWidget *> panes;
    for (const QString &name : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
        auto *pane = new QWidget;
        auto *fields = new QVBoxLayout(pane);
        // Compound fields too: a spin box, and a focusable frame that hands its focus to the field inside.
        QList<QWidget *> made;
        if (name == QLatin1String("a")) {
            made = { new QLineEdit, new QLineEdit };
        } else if (name == QLatin1String("b")) {
            made = { new QSpinBox };
        } else {
            auto *frame = new QWidget;
            frame->setFocusPolicy(Qt::StrongFocus);
            auto *inner = new QLineEdit(frame);
            frame->setFocusProxy(inner);
            made = { frame };
        }
        for (qsizetype i = 0; i < made.size(); ++i) {
            made.at(i)->setObjectName(i == 0 ? name : name + QLatin1Char('2'));
            fields->addWidget(made.at(i));
        }
        panes.append(pane);
    }
    // The panes arrive with their fields already built, so the view has to fit whole groups of
    // focus stops between its handles.
    steps(*view, panes);
    // Made last, it comes last in the window's Tab order.
    auto *after = new QLineEdit;
    after->setObjectName(QStringLiteral("after"));
    layout->addWidget(after);
    window.show();
    // Key presses move focus only in an active window, so the walk must not begin earlier.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const auto stopName = [] {
        QWidget *focus = QApplication::focusWidget();
        if (auto *handle = qobject_cast<velora::collections::detail::SplitViewHandle *>(focus))
            return QStringLiteral("handle %1").arg(handle->index());
        // Focus may rest on an unnamed inner widget, such as the field inside c's frame. Climbing
        // to the nearest named ancestor reports the compound field by its own name.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        return focus ? focus->objectName() : QString();
    };
    before->setFocus(Qt::OtherFocusReason);
    QStringList forward;
    // One press more than there are stops, to land on the field after the view. With six stops
    // that makes seven presses, and the target is looked up anew each time because focus has
    // moved.
    for (qsizetype i = 0; i <= stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward.append(stopName());
    }
    QCOMPARE(forward, stops + QStringList { QStringLiteral("after") });
    QStringList backward;
    for (qsizetype i = 0; i <= stops.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // The walk starts from the field after the view and runs in reverse. Prepending puts the
        // names back in forward order, so the same list of stops serves for both comparisons.
        backward.prepend(stopName());
    }
    QCOMPARE(backward, QStringList { QStringLiteral("before") } + stops);
}

ZUZEZUZA_TEST(SplitViewTest);

#include "tst_splitview.moc"
