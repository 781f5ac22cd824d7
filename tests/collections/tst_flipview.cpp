/*
 * Checks FlipView, a widget that shows one of several pages and slides between them, through its
 * public calls, synthetic key, mouse and wheel events, and rendered pixels. init() turns motion
 * off before a test, so a page change has settled when the call returns; tests that need a slide
 * in progress set the shared MotionPolicy to Full themselves. Switching the policy back to
 * Disabled in the middle of a slide finishes it at once, which some tests use to step through a
 * sequence without waiting. Slots ending in _data supply the rows for the slot of the same name.
 * Expected positions are worked out for the 400 x 300 view that makeFlipView() builds, so a change
 * to that size upsets geometry, button and dot checks alike.
 */
#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "RoundedCornerTestSupport.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "collections/FlipView.h"
#include "collections/FlipView_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::WidgetOwnership;
using velora::collections::FlipView;

namespace {

// A 400 x 300 view with \a count named pages.
std::unique_ptr<FlipView> makeFlipView(int count)
{
    // The view is sized but not shown. Tests of geometry and indices work without a window, and
    // those that need one call show() themselves.
    auto view = std::make_unique<FlipView>();
    view->resize(400, 300);
    // Names follow the order of insertion, so a page can still be recognised after removals have
    // shifted its index. With a count above zero page0 is current on return; with 0 the view is
    // empty and its index is -1.
    for (int i = 0; i < count; ++i) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("page%1").arg(i));
        view->addPage(page);
    }
    return view;
}

// Takes the angle before the pixels, the reverse of the QWheelEvent constructor, because most rows
// need the angle alone. Delivery is synchronous, so the caller can check the view on its next
// line. A notch of an ordinary wheel is 120 angle units.
void sendWheel(FlipView *view, QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase, QPoint pixels = {})
{
    const QPointF pos(200, 150);
    QWheelEvent event(pos, view->mapToGlobal(pos), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
    QCoreApplication::sendEvent(view, &event);
}

bool wheelAccepted(FlipView *view, QPoint angle)
{
    const QPointF pos(200, 150);
    QWheelEvent event(pos, view->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // An event is accepted when constructed. Clearing the flag first makes a true result come from
    // the delivery and not from the constructor.
    event.setAccepted(false);
    QCoreApplication::sendEvent(view, &event);
    return event.isAccepted();
}

// Lists pages in index order. At rest the result holds the current page alone, during a slide the
// leaving page as well.
QList<QWidget *> visiblePages(const FlipView &view)
{
    QList<QWidget *> visible;
    for (int i = 0; i < view.pageCount(); ++i) {
        // isVisibleTo() asks whether the page would show if the view did, so the answer holds for
        // views that were never shown; isVisible() would be false there.
        if (view.pageAt(i) && view.pageAt(i)->isVisibleTo(&view))
            visible.append(view.pageAt(i));
    }
    return visible;
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each data row. The
// class is defined in a .cpp file, so the moc output has to be included at the end for Q_OBJECT to
// link.
class FlipViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    // Runs after a failed check too, since a failing QCOMPARE only returns from the test function.
    // A mode switched halfway through a test therefore does not outlast it.
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void insertion();
    void removal_data();
    void removal();
    void navigationStopsAtTheEnds();
    void ownership_data();
    void ownership();
    void pageDestroyedElsewhere();
    void slideGeometry_data();
    void slideGeometry();
    void insertionDuringSlideKeepsSlidingPage();
    void keys_data();
    void keys();
    void wheel_data();
    void wheel();
    void wheelWithOnePageIsIgnored();
    void gestureFlipsOncePerSwipe_data();
    void gestureFlipsOncePerSwipe();
    void swipeDuringSlideFlipsWhenItEnds();
    void viewDeletedByPendingFlip();
    void navigationButtons_data();
    void navigationButtons();
    void navigationButtonStatesStandOutInHighContrast_data();
    void navigationButtonStatesStandOutInHighContrast();
    void cornersShowWhatLiesBehind_data();
    void cornersShowWhatLiesBehind();
    void pagesKeepToTheOutlineAndGetTheirMaskBack();
    void currentDotStandsApart_data();
    void currentDotStandsApart();
    void dotsStandOutOverAnyPicture_data();
    void dotsStandOutOverAnyPicture();
};

// Shows that the current index follows the page and not the position, which pages are refused, and
// how indices outside the range are treated.
void FlipViewTest::insertion()
{
    // A borrowed page stays the caller's: the view hands it back unparented when it goes, so it is
    // declared before the view and outlives it.
    QWidget borrowed;
    FlipView view;
    QCOMPARE(view.currentIndex(), -1);
    QSignalSpy changed(&view, &FlipView::currentIndexChanged);
    auto *a = new QWidget;
    QVERIFY(view.addPage(a));
    QCOMPARE(view.currentIndex(), 0);
    QVERIFY(view.insertPage(0, &borrowed, WidgetOwnership::Borrowed));
    // The same page stays current, without a signal.
    QCOMPARE(view.currentIndex(), 1);
    QCOMPARE(view.pageAt(1), a);
    // The spy was in place before the first page came, so this covers two silent changes: from -1
    // to 0 when the view gets its first page, and from 0 to 1 when another is put in front of it.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(a->parentWidget(), &view);
    QCOMPARE(view.pageOwnershipAt(0), WidgetOwnership::Borrowed);
    // An index without a page reports Borrowed instead of failing.
    QCOMPARE(view.pageOwnershipAt(9), WidgetOwnership::Borrowed);
    QCOMPARE(view.indexOfPage(a), 1);
    QCOMPARE(view.indexOfPage(nullptr), -1);

    // Gives the view an ancestor, so that adding that ancestor as a page would close a parent
    // cycle. Refused are null, the view itself, an ancestor and a page already held; the count of
    // 2 shows that none of them left an entry behind.
    QWidget outer;
    view.setParent(&outer);
    QVERIFY(!view.addPage(nullptr));
    QVERIFY(!view.addPage(&view));
    QVERIFY(!view.addPage(&outer));
    QVERIFY(!view.addPage(a));
    QCOMPARE(view.pageCount(), 2);
    // outer is declared after view and so destroyed first. Were the view still its child, outer
    // would delete an object that lives on the stack.
    view.setParent(nullptr);

    // Indices are clamped.
    auto *c = new QWidget;
    // With two pages held, 99 is brought down to 2, which appends the page.
    QVERIFY(view.insertPage(99, c));
    QCOMPARE(view.indexOfPage(c), 2);
    QCOMPARE(view.sizeHint(), QSize(400, 270));
    QCOMPARE(view.minimumSizeHint(), QSize(100, 60));
}

void FlipViewTest::removal_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<QString>("expectedPage");
    // Of page0 to page3, page2 is current at index 2. Removing index 0 moves it to index 1, so the
    // number changes and the page does not.
    QTest::newRow("before the current") << 2 << 0 << 1 << "page2";
    // The reverse case: page1 goes, page2 moves into index 1, and the number stays while the page
    // changes.
    QTest::newRow("the current takes the next") << 1 << 1 << 1 << "page2";
    // Nothing follows index 3, so the page before it takes over and the index drops to 2.
    QTest::newRow("the last current falls back") << 3 << 3 << 2 << "page2";
    QTest::newRow("after the current, no change") << 1 << 3 << 1 << "page1";
}

void FlipViewTest::removal()
{
    QFETCH(int, current);
    QFETCH(int, removed);
    QFETCH(int, expectedIndex);
    QFETCH(QString, expectedPage);

    auto view = makeFlipView(4);
    view->setCurrentIndex(current);
    // Created after setCurrentIndex(), so that only signals from the removal are counted.
    QSignalSpy changed(view.get(), &FlipView::currentIndexChanged);
    QVERIFY(view->releasePage(removed));
    // Every removal announces the index, changed or not.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), expectedIndex);
    QCOMPARE(view->currentIndex(), expectedIndex);
    QCOMPARE(view->pageAt(expectedIndex)->objectName(), expectedPage);
    QCOMPARE(visiblePages(*view), QList<QWidget *> { view->pageAt(expectedIndex) });

    // Indices outside the range change nothing: releasePage() answers false and takePage() null.
    QVERIFY(!view->releasePage(7));
    QCOMPARE(view->takePage(-1), nullptr);
    // Emptying from the front makes the current page go sooner or later whichever row is running.
    // The last removal has no page to fall back on and must announce -1.
    while (view->pageCount() > 0)
        view->releasePage(0);
    QCOMPARE(view->currentIndex(), -1);
    QCOMPARE(changed.last().at(0).toInt(), -1);
}

// Stepping past either end does nothing and sends no signal, while setCurrentIndex() clamps to the
// nearest page.
void FlipViewTest::navigationStopsAtTheEnds()
{
    auto view = makeFlipView(3);
    QSignalSpy changed(view.get(), &FlipView::currentIndexChanged);
    view->goPrevious();
    QCOMPARE(changed.count(), 0);
    view->goNext();
    view->goNext();
    view->goNext();
    QCOMPARE(view->currentIndex(), 2);
    // Three steps forward from page 0 of 3 make two changes; the third finds no page and stays
    // silent.
    QCOMPARE(changed.count(), 2);
    view->setCurrentIndex(-5);
    QCOMPARE(view->currentIndex(), 0);
    view->setCurrentIndex(50);
    QCOMPARE(view->currentIndex(), 2);
    // Motion disabled: the slide is over when the signal has been sent.
    QCOMPARE(view->slideOffset(), 0.0);
    QCOMPARE(visiblePages(*view), QList<QWidget *> { view->pageAt(2) });

    // Without pages there is no index to clamp to, so asking for 0 leaves -1 in place.
    FlipView empty;
    empty.setCurrentIndex(0);
    empty.goNext();
    QCOMPARE(empty.currentIndex(), -1);
}

void FlipViewTest::ownership_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    // survives says whether the page outlives its release or the view's destruction;
    // backWithParent says whether it then returns to the parent it had before it was added.
    QTest::addColumn<bool>("survives");
    QTest::addColumn<bool>("backWithParent");
    QTest::newRow("borrowed") << WidgetOwnership::Borrowed << true << false;
    QTest::newRow("reparented") << WidgetOwnership::Reparented << true << true;
    QTest::newRow("owned") << WidgetOwnership::Owned << false << false;
}

// Runs each ownership mode through the ways a page can leave: by release, with the view's
// destruction, and by being taken.
void FlipViewTest::ownership()
{
    QFETCH(WidgetOwnership, ownership);
    QFETCH(bool, survives);
    QFETCH(bool, backWithParent);
    QWidget origin;

    for (const bool byDestruction : { false, true }) {
        // The page already there takes index 0, so the page under test lands at index 1, the one
        // released below.
        auto view = makeFlipView(1);
        // QPointer turns null when the page is deleted, which is how the Owned row is told from
        // the others without touching freed memory.
        QPointer<QWidget> page = new QWidget(&origin);
        QVERIFY(view->addPage(page, ownership));
        if (byDestruction)
            view.reset();
        else
            QVERIFY(view->releasePage(1));
        QCOMPARE(bool(page), survives);
        if (page)
            QCOMPARE(page->parentWidget(), backWithParent ? &origin : nullptr);
        // Deletes nothing for Owned, where the pointer is already null. In the other modes the
        // page is still alive and has to go before the next round.
        delete page;
    }

    // Taking always hands the page over undeleted, hidden and without a parent.
    auto view = makeFlipView(1);
    QPointer<QWidget> page = new QWidget(&origin);
    view->insertPage(0, page, ownership);
    QCOMPARE(view->takePage(0), page.data());
    // Taking overrides the mode: a Reparented page does not return to origin, and an Owned page is
    // not deleted. The caller has to delete it in every mode.
    QVERIFY(page && !page->parentWidget() && page->isHidden());
    QCOMPARE(view->pageCount(), 1);
    delete page;
}

// A page deleted behind the view's back must leave no dangling entry, and the indices must close
// up as after a normal removal.
void FlipViewTest::pageDestroyedElsewhere()
{
    auto view = makeFlipView(3);
    view->setCurrentIndex(2);
    QSignalSpy changed(view.get(), &FlipView::currentIndexChanged);
    // page2 is current at index 2. Deleting page0 leaves two pages, moves page2 to index 1 and
    // sends one signal.
    delete view->pageAt(0);
    QCOMPARE(view->pageCount(), 2);
    QCOMPARE(view->currentIndex(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(view->pageAt(1)->objectName(), QStringLiteral("page2"));
}

void FlipViewTest::slideGeometry_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QRect>("current");
    // The page being left, which shares the view with the current one until the slide ends.
    QTest::addColumn<QRect>("previous");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // Half-way through a slide of a 400 x 300 view.
    QTest::newRow("forward") << Qt::Horizontal << 0 << 1 << QRect(200, 0, 400, 300)
                             << QRect(-200, 0, 400, 300) << Qt::LeftToRight;
    // Going back the offset is -0.5, so the arriving page stands at -0.5 * 400 = -200 and the
    // leaving one a full width further right, at 200. Forward the signs are swapped.
    QTest::newRow("back") << Qt::Horizontal << 1 << 0 << QRect(-200, 0, 400, 300) << QRect(200, 0, 400, 300)
                          << Qt::LeftToRight;
    // Right to left the next page lies to the left and enters from there.
    QTest::newRow("forward, right to left")
        << Qt::Horizontal << 0 << 1 << QRect(-200, 0, 400, 300) << QRect(200, 0, 400, 300) << Qt::RightToLeft;
    QTest::newRow("back, right to left")
        << Qt::Horizontal << 1 << 0 << QRect(200, 0, 400, 300) << QRect(-200, 0, 400, 300) << Qt::RightToLeft;
    // Here the height counts: 0.5 * 300 = 150 for the arriving page and 150 - 300 = -150 for the
    // leaving one. The layout direction has no say in a vertical slide.
    QTest::newRow("down") << Qt::Vertical << 0 << 1 << QRect(0, 150, 400, 300) << QRect(0, -150, 400, 300)
                          << Qt::LeftToRight;
    QTest::newRow("down, right to left")
        << Qt::Vertical << 0 << 1 << QRect(0, 150, 400, 300) << QRect(0, -150, 400, 300) << Qt::RightToLeft;
    // Any value other than horizontal is kept as given and slides up and down.
    QTest::newRow("other orientation") << Qt::Orientation(3) << 0 << 1 << QRect(0, 150, 400, 300)
                                       << QRect(0, -150, 400, 300) << Qt::LeftToRight;
}

void FlipViewTest::slideGeometry()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QRect, current);
    QFETCH(QRect, previous);
    QFETCH(Qt::LayoutDirection, direction);

    // With motion on, setCurrentIndex() starts a slide and leaves it running, so there is
    // something to hold half-way.
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    auto view = makeFlipView(3);
    view->setLayoutDirection(direction);
    view->setOrientation(orientation);
    QCOMPARE(view->orientation(), orientation);
    view->setCurrentIndex(from);
    // Finish the first slide at once, then hold the second one half-way.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    view->setCurrentIndex(to);
    // The offset is the signed share of a page still to travel: positive going forward, negative
    // going back, and 0 at rest.
    view->setSlideOffset(from < to ? 0.5 : -0.5);
    QCOMPARE(view->pageAt(to)->geometry(), current);
    QCOMPARE(view->pageAt(from)->geometry(), previous);
    QCOMPARE(visiblePages(*view).size(), 2);
    // Lets the event loop run until the slide has finished by itself. The page that was left must
    // be hidden by then and the current one fill the view.
    QTRY_COMPARE(visiblePages(*view), QList<QWidget *> { view->pageAt(to) });
    QCOMPARE(view->pageAt(to)->geometry(), QRect(0, 0, 400, 300));
}

// Inserting shifts indices under a running slide, so the leaving page has to be followed as a
// page: its old index 0 now belongs to the inserted one.
void FlipViewTest::insertionDuringSlideKeepsSlidingPage()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    auto view = makeFlipView(3);
    QWidget *leaving = view->pageAt(0);
    QWidget *entering = view->pageAt(1);
    view->setCurrentIndex(1);
    auto *inserted = new QWidget;
    // The order becomes inserted, leaving, entering, page2; the entering page is current at index
    // 2 instead of 1.
    view->insertPage(0, inserted);
    QCOMPARE(view->pageAt(view->currentIndex()), entering);
    view->setSlideOffset(0.5);
    QVERIFY(leaving->isVisibleTo(view.get()));
    QVERIFY(!inserted->isVisibleTo(view.get()));
    QCOMPARE(leaving->geometry(), QRect(-200, 0, 400, 300));
    // A removal ends the slide at once.
    view->releasePage(3);
    QCOMPARE(view->slideOffset(), 0.0);
    QCOMPARE(visiblePages(*view), QList<QWidget *> { entering });
}

void FlipViewTest::keys_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    constexpr Qt::LayoutDirection ltr = Qt::LeftToRight;
    constexpr Qt::LayoutDirection rtl = Qt::RightToLeft;
    // From page 1 of 3.
    QTest::newRow("right") << Qt::Horizontal << int(Qt::Key_Right) << 2 << ltr;
    QTest::newRow("left") << Qt::Horizontal << int(Qt::Key_Left) << 0 << ltr;
    // Right to left the next page and its button lie to the left.
    QTest::newRow("left, right to left") << Qt::Horizontal << int(Qt::Key_Left) << 2 << rtl;
    QTest::newRow("right, right to left") << Qt::Horizontal << int(Qt::Key_Right) << 0 << rtl;
    // A key across the view's axis must leave the page alone, so the expected index is the
    // starting one.
    QTest::newRow("down ignored horizontally") << Qt::Horizontal << int(Qt::Key_Down) << 1 << ltr;
    QTest::newRow("down") << Qt::Vertical << int(Qt::Key_Down) << 2 << ltr;
    QTest::newRow("up") << Qt::Vertical << int(Qt::Key_Up) << 0 << ltr;
    QTest::newRow("down, right to left") << Qt::Vertical << int(Qt::Key_Down) << 2 << rtl;
    QTest::newRow("right ignored vertically") << Qt::Vertical << int(Qt::Key_Right) << 1 << ltr;
    QTest::newRow("left ignored vertically, right to left") << Qt::Vertical << int(Qt::Key_Left) << 1 << rtl;
    // Neither 0 nor 3 is a named orientation. Both act as vertical: up and down flip, left and
    // right do not.
    QTest::newRow("down, other orientation") << Qt::Orientation(0) << int(Qt::Key_Down) << 2 << ltr;
    QTest::newRow("right ignored, other orientation") << Qt::Orientation(3) << int(Qt::Key_Right) << 1 << ltr;
}

void FlipViewTest::keys()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(Qt::LayoutDirection, direction);
    auto view = makeFlipView(3);
    view->setLayoutDirection(direction);
    view->setOrientation(orientation);
    view->setCurrentIndex(1);
    // Shift is held for every row, so the rows also show that it does not keep an arrow key from
    // flipping.
    QTest::keyClick(view.get(), Qt::Key(key), Qt::ShiftModifier);
    QCOMPARE(view->currentIndex(), expected);
}

void FlipViewTest::wheel_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QList<QPoint>>("angles");
    QTest::addColumn<int>("expected");
    // From page 1 of 4; the events of one row follow each other at once.
    QTest::newRow("a notch towards the user") << Qt::Horizontal << QList<QPoint> { { 0, -120 } } << 2;
    QTest::newRow("a notch away") << Qt::Horizontal << QList<QPoint> { { 0, 120 } } << 0;
    // The first notch flips and the rest of the burst is dropped, so a quick turn cannot run
    // through several pages.
    QTest::newRow("a fast spin flips once")
        << Qt::Horizontal << QList<QPoint> { { 0, -120 }, { 0, -120 }, { 0, -120 } } << 2;
    // Two steps of 30 make 60 and flip, while the single 30 in the next row does not. The view
    // must keep the remainder between events for this to pass.
    QTest::newRow("small steps add up") << Qt::Horizontal << QList<QPoint> { { 0, -30 }, { 0, -30 } } << 2;
    QTest::newRow("too little") << Qt::Horizontal << QList<QPoint> { { 0, -30 } } << 1;
    QTest::newRow("horizontal wheel") << Qt::Horizontal << QList<QPoint> { { -120, 0 } } << 2;
    QTest::newRow("horizontal wheel the other way") << Qt::Horizontal << QList<QPoint> { { 120, 0 } } << 0;
    // Only a horizontal view listens to both wheel axes; a vertical one takes the y angle alone.
    QTest::newRow("vertical view ignores sideways") << Qt::Vertical << QList<QPoint> { { -120, 0 } } << 1;
    QTest::newRow("vertical view") << Qt::Vertical << QList<QPoint> { { 0, -120 } } << 2;
}

void FlipViewTest::wheel()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QList<QPoint>, angles);
    QFETCH(int, expected);
    // The rows are written for left to right and replayed right to left, on a fresh view so that
    // no wheel remainder carries over.
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        auto view = makeFlipView(4);
        view->setLayoutDirection(direction);
        view->setOrientation(orientation);
        view->setCurrentIndex(1);
        QSignalSpy changed(view.get(), &FlipView::currentIndexChanged);
        // Right to left the next page lies to the left: a sideways turn towards it goes forward, and
        // the wheel's own turn still goes forward towards the user.
        const bool mirrored = direction == Qt::RightToLeft && orientation == Qt::Horizontal;
        for (const QPoint &angle : angles)
            sendWheel(view.get(), mirrored ? QPoint(-angle.x(), angle.y()) : angle);
        QCOMPARE(view->currentIndex(), expected);
        // Page 1 is the starting page, so expecting it means no flip and no signal. In the other
        // rows exactly one signal shows that the view did not pass through a further page.
        QCOMPARE(changed.count(), expected == 1 ? 0 : 1);
    }
}

// With a single page there is nothing to flip to, so the event stays unaccepted and can go on to a
// parent. With two pages even 10 units, too little to flip, are accepted, since they count towards
// the next flip.
void FlipViewTest::wheelWithOnePageIsIgnored()
{
    auto one = makeFlipView(1);
    QVERIFY(!wheelAccepted(one.get(), QPoint(0, -120)));
    auto two = makeFlipView(2);
    QVERIFY(wheelAccepted(two.get(), QPoint(0, -10)));
}

void FlipViewTest::gestureFlipsOncePerSwipe_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    // The next page lies to the left: the swipe that shows it goes the other way.
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void FlipViewTest::gestureFlipsOncePerSwipe()
{
    QFETCH(Qt::LayoutDirection, direction);
    // A forward swipe drags the page towards the side it leaves by: negative x left to right,
    // positive x right to left.
    const int forward = direction == Qt::RightToLeft ? 1 : -1;
    auto view = makeFlipView(4);
    view->setLayoutDirection(direction);
    sendWheel(view.get(), {}, Qt::ScrollBegin);
    // Adds up to 120 pixels, twice the 60 that are enough for a flip further down, and still moves
    // by one page, because a gesture flips once at most.
    for (int i = 0; i < 6; ++i)
        sendWheel(view.get(), {}, Qt::ScrollUpdate, QPoint(20 * forward, 0));
    sendWheel(view.get(), {}, Qt::ScrollEnd);
    QCOMPARE(view->currentIndex(), 1);
    // The next gesture flips again; pixel deltas win over angle deltas.
    sendWheel(view.get(), {}, Qt::ScrollBegin);
    // The angle of 500 alone would go back. Reaching page 2 proves that the pixel delta was used.
    sendWheel(view.get(), QPoint(0, 500), Qt::ScrollUpdate, QPoint(60 * forward, 0));
    QCOMPARE(view->currentIndex(), 2);
    // No ScrollEnd was sent for the previous gesture; a new ScrollBegin alone must allow the next
    // flip.
    sendWheel(view.get(), {}, Qt::ScrollBegin);
    sendWheel(view.get(), {}, Qt::ScrollUpdate, QPoint(-70 * forward, 0));
    QCOMPARE(view->currentIndex(), 1);
}

// Tells apart two kinds of input that arrive during a slide: a swipe is remembered and carried out
// afterwards, a plain wheel turn is dropped.
void FlipViewTest::swipeDuringSlideFlipsWhenItEnds()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    auto view = makeFlipView(4);
    view->goNext();
    QVERIFY(view->slideOffset() > 0.0);
    sendWheel(view.get(), {}, Qt::ScrollBegin);
    sendWheel(view.get(), {}, Qt::ScrollUpdate, QPoint(-60, 0));
    // The swipe is long enough to flip, but the slide to page 1 is still running, so the index
    // must not move yet.
    QCOMPARE(view->currentIndex(), 1);
    QTRY_COMPARE(view->currentIndex(), 2);
    QTRY_COMPARE(view->slideOffset(), 0.0);
    // Checked again once the second slide is over, to show that the remembered swipe was spent by
    // one flip.
    QCOMPARE(view->currentIndex(), 2);

    // A wheel burst during a slide is swallowed, not deferred.
    view->goPrevious();
    // This turn would lead forward to page 2. After the slide the view must still be on page 1,
    // where goPrevious() took it.
    sendWheel(view.get(), QPoint(0, -120));
    QTRY_COMPARE(view->slideOffset(), 0.0);
    QCOMPARE(view->currentIndex(), 1);
}

// A slot may delete the view while the view is still sending its signal. Whatever runs after the
// signal must then not touch the view again.
void FlipViewTest::viewDeletedByPendingFlip()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    // Ownership is given up here because the slot below deletes the view; a unique_ptr would
    // delete it a second time.
    auto *view = makeFlipView(3).release();
    QPointer<FlipView> guard(view);
    view->goNext();
    sendWheel(view, {}, Qt::ScrollBegin);
    sendWheel(view, {}, Qt::ScrollUpdate, QPoint(-60, 0));
    // Connected after goNext(), whose signal for index 1 has gone out already. The deferred flip
    // from 1 to 2 is the one that triggers the deletion.
    connect(view, &FlipView::currentIndexChanged, view, [view](int index) {
        if (index == 2)
            delete view;
    });
    // The deferred flip runs from the end of the slide and deletes the view there.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QVERIFY(!guard);
    // Runs deletions queued with deleteLater() now, inside this test, and not in a later one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FlipViewTest::navigationButtons_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("expected");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // Buttons of a 400 x 300 view: previous x 2..17, next x 381..396, y 135..162; right to left
    // previous x 382..397 and next x 3..18.
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        const bool rtl = direction == Qt::RightToLeft;
        const char *suffix = rtl ? ", right to left" : "";
        // Points near the middle of each button: x 388 in 381..396 and 9 in 2..17, or, mirrored,
        // 11 in 3..18 and 390 in 382..397.
        const QPoint next(rtl ? 11 : 388, 150);
        const QPoint previous(rtl ? 390 : 9, 150);
        QTest::addRow("next%s", suffix) << 1 << next << next << 2 << direction;
        QTest::addRow("previous%s", suffix) << 1 << previous << previous << 0 << direction;
        // Pressed on the button but let go beside it, which cancels the click. The release point
        // stays inside the view.
        QTest::addRow("released outside%s", suffix)
            << 1 << next << QPoint(rtl ? 100 : 300, 150) << 1 << direction;
        QTest::addRow("no previous on the first page%s", suffix)
            << 0 << previous << previous << 0 << direction;
        QTest::addRow("between the buttons%s", suffix)
            << 1 << QPoint(200, 150) << QPoint(200, 150) << 1 << direction;
    }
}

void FlipViewTest::navigationButtons()
{
    QFETCH(int, start);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(int, expected);
    QFETCH(Qt::LayoutDirection, direction);

    auto view = makeFlipView(3);
    view->setLayoutDirection(direction);
    view->setCurrentIndex(start);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // The enter event is sent by hand, since the test cannot count on where the real pointer is
    // and the buttons show only while it is over the view.
    QEnterEvent enter(QPointF(200, 150), QPointF(200, 150), view->mapToGlobal(QPointF(200, 150)));
    QCoreApplication::sendEvent(view.get(), &enter);
    QTest::mousePress(view.get(), Qt::LeftButton, {}, press);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, release);
    QCOMPARE(view->currentIndex(), expected);

    // Hidden buttons take no press.
    view->setShowNavigationButtons(false);
    // Back to a page with neighbours on both sides, as the row may have ended on the first or last
    // one. A working button would now be able to flip.
    view->setCurrentIndex(1);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(direction == Qt::RightToLeft ? 11 : 388, 150));
    QCOMPARE(view->currentIndex(), 1);
}

void FlipViewTest::navigationButtonStatesStandOutInHighContrast_data()
{
    zuzezuza::test::addScaleAndTextRows({ QStringLiteral("hovered"), QStringLiteral("pressed") });
}

// The high-contrast theme gives a navigation button the same black and the same white glyph at rest,
// under the pointer and pressed: each state must show a line across the button at 3:1 against the
// button at rest.
void FlipViewTest::navigationButtonStatesStandOutInHighContrast()
{
    QFETCH(QString, state);
    QFETCH(double, scale);
    QFETCH(double, textScale);
    const zuzezuza::test::ThemeScope theme(int(VeloraElement::Theme::HighContrast));
    const zuzezuza::test::TextScaleScope text(textScale);
    auto view = makeFlipView(3);
    view->setCurrentIndex(1);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Asks the view's own layout helper for the rectangle, so the test follows the button at every
    // text scale instead of relying on fixed numbers.
    const QRect button = velora::collections::detail::flipViewNextButtonRect(
        view->rect(), Qt::Horizontal, view->layoutDirection());
    // Builds mouse events by hand to set the changed and the held buttons separately: a move has
    // neither, a press has the left one in both, a release only as the changed one.
    const auto mouse = [&view](QEvent::Type type, QPointF at, Qt::MouseButton which, Qt::MouseButtons held) {
        QMouseEvent event(type, at, view->mapToGlobal(at), which, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    };
    // The buttons show while the pointer is over the view.
    const QPointF between(200, 150);
    QEnterEvent enter(between, between, view->mapToGlobal(between));
    QCoreApplication::sendEvent(view.get(), &enter);
    // Puts the pointer over the view but on neither button, so that the reference image shows them
    // visible and at rest.
    mouse(QEvent::MouseMove, between, Qt::NoButton, Qt::NoButton);
    const QColor page = view->themeColorsRef().bgCanvas;
    const QImage rest = zuzezuza::test::renderOnPage(*view, page, scale);
    // The pointer moves onto the button in the pressed case too, as it would before a real press.
    mouse(QEvent::MouseMove, QPointF(button.center()), Qt::NoButton, Qt::NoButton);
    const bool pressed = state == QLatin1String("pressed");
    if (pressed)
        mouse(QEvent::MouseButtonPress, QPointF(button.center()), Qt::LeftButton, Qt::LeftButton);
    const QImage marked = zuzezuza::test::renderOnPage(*view, page, scale);
    if (pressed)
        mouse(QEvent::MouseButtonRelease, between, Qt::LeftButton, Qt::NoButton);
    // The release fell between the buttons, so no flip may follow. The picture under test was
    // taken before it, while the button was still down.
    QCOMPARE(view->currentIndex(), 1);
    const QRect pixels = zuzezuza::test::devicePixels(rest, QRectF(button));
    const int run = zuzezuza::test::longestRunChangedAtContrast(rest, marked, pixels);
    // The changed run has to reach half the button's width: on a button 16 device pixels wide, at
    // least 8 pixels in a row.
    QVERIFY2(run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
}

// Outside its rounded outline the view and its square pages show what lies behind it, whatever paints
// that; a view that is a window of its own shows the canvas there.
void FlipViewTest::cornersShowWhatLiesBehind_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<int>("theme");
    QTest::addColumn<double>("scale");
    using Theme = velora::VeloraElement::Theme;
    const std::pair<const char *, Theme> themes[]
        = { { "light", Theme::Light }, { "dark", Theme::Dark }, { "high contrast", Theme::HighContrast } };
    // Combines each kind of container with three themes and two scales, six rows a kind.
    for (const QString &container : cornertest::containerKinds()) {
        for (const auto &[name, theme] : themes) {
            for (const double scale : { 1.0, 1.5 })
                QTest::addRow("in %s, %s at %g", qPrintable(container), name, scale)
                    << container << int(theme) << scale;
        }
    }
}

void FlipViewTest::cornersShowWhatLiesBehind()
{
    QFETCH(QString, container);
    QFETCH(int, theme);
    QFETCH(double, scale);
    const zuzezuza::test::ThemeScope themeScope(theme);
    cornertest::Surroundings around(container);
    auto *view = new FlipView(around.host);
    // Owns the view only when there is no host. With a host the parent deletes it, and a second
    // owner would delete it twice.
    std::unique_ptr<FlipView> ownWindow(around.host ? nullptr : view);
    // A page that fills all of itself, as a picture does.
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(250, 200, 40));
    page->setPalette(palette);
    view->addPage(page);
    QWidget *top = around.top ? around.top.get() : view;
    if (around.host) {
        // Odd positions and sizes put the edges between device pixels at scale 1.5: x 21 falls at
        // 31.5 and width 151 becomes 226.5. The 150 x 100 window gives a whole 225 x 150.
        view->setGeometry(21, 17, 151, 101);
        top->resize(240, 160);
    } else {
        // A window is whole device pixels wide and high.
        view->resize(150, 100);
    }
    top->show();
    QVERIFY(QTest::qWaitForWindowExposed(top));
    // Makes sure that the page really paints around the middle. Without it the corners could match
    // merely because nothing was drawn.
    QCOMPARE(view->grab().toImage().pixelColor(75, 50), QColor(250, 200, 40));
    const QString mismatch
        = cornertest::cornersMismatch(*top, *view, *view, scale, view->themeColors().bgCanvas);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// A page shows within the rounded outline only, also a page with a mask of its own, which it has again
// once it leaves the view.
void FlipViewTest::pagesKeepToTheOutlineAndGetTheirMaskBack()
{
    QWidget window;
    auto *view = new FlipView(&window);
    view->setGeometry(10, 10, 200, 120);
    auto *page = new QWidget;
    // The page's own mask has a hole of 20 x 20 from (90, 50), away from the outline, so the two
    // can be tested apart.
    const QRegion own = QRegion(0, 0, 200, 120) - QRegion(90, 50, 20, 20);
    page->setMask(own);
    QVERIFY(view->addPage(page, velora::WidgetOwnership::Borrowed));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // While the page is in the view its mask is the part common to the rounded outline and its own
    // mask.
    const QRegion shown = page->mask();
    for (const QPoint &corner : { QPoint(0, 0), QPoint(199, 0), QPoint(0, 119), QPoint(199, 119) })
        QVERIFY2(!shown.contains(corner), qPrintable(QDebug::toString(corner)));
    // Close to the top edge but far from the corners, so the outline must not cut it. The next
    // point lies in the page's own hole, which has to stay open.
    QVERIFY(shown.contains(QPoint(100, 5)));
    QVERIFY(!shown.contains(QPoint(100, 60)));

    QCOMPARE(view->takePage(0), page);
    // Exact equality: the page gets its earlier mask back, not the clipped one.
    QCOMPARE(page->mask(), own);
    // A borrowed page that has been taken out has no parent left to delete it.
    delete page;
}

void FlipViewTest::currentDotStandsApart_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// The current page's dot differs from every other dot by 3:1 at least, at its centre or beside it: by
// colour where the theme's inks allow, by size where they do not (a high-contrast theme draws the
// current and the other dots in one ink).
void FlipViewTest::currentDotStandsApart()
{
    const zuzezuza::test::ThemeScaleRow row;
    const auto view = makeFlipView(4);
    view->setCurrentIndex(1);
    const QImage image = zuzezuza::test::renderOnPage(*view, view->themeColors().bgCanvas, row.scale);

    // In a 400 x 300 view the four dots are 6 px wide, 14 px apart, centred at y 284 from x 178.
    const auto dotCentre = [](int i) { return QPointF(178 + 14 * i, 284); };
    for (const int other : { 0, 2, 3 }) {
        // Two equal colours have a ratio of 1, the lowest there is, so the search for the largest
        // starts there.
        double best = 1.0;
        // The centre catches a difference in colour. A plain dot has a radius of 3 px, so the
        // points 4 px out lie beyond it, and only a larger current dot puts ink there.
        for (const QPointF offset : { QPointF(0, 0), QPointF(4, 0), QPointF(0, 4) }) {
            const QColor current = zuzezuza::test::pixelAt(image, dotCentre(1) + offset);
            const QColor another = zuzezuza::test::pixelAt(image, dotCentre(other) + offset);
            best = std::max(best, zuzezuza::test::contrastRatio(current, another));
        }
        QVERIFY2(best >= 3.0,
            qPrintable(QStringLiteral("dot %1 is only %2:1 from the current one").arg(other).arg(best)));
    }
}

void FlipViewTest::dotsStandOutOverAnyPicture_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// Every dot stands 3:1 from what lies just around it, whatever picture the pages show: a mid tone, the
// lesser dots' own ink, white and black.
void FlipViewTest::dotsStandOutOverAnyPicture()
{
    const zuzezuza::test::ThemeScaleRow row;
    // Starts empty because the pages are added below, each with its own picture.
    const auto view = makeFlipView(0);
    const VeloraElement::Colors colours = view->themeColors();
    // The lesser ink is blended over the solid background first, and rgb() then gives an opaque
    // colour that a rendered pixel can be compared with exactly.
    const QColor pictures[] = { QColor(0x80, 0x80, 0x80),
        QColor(zuzezuza::test::over(colours.textTertiary, colours.bgSolid).rgb()), QColor(Qt::white),
        QColor(Qt::black) };
    // Pages go in in the order of the array, so page i shows pictures[i]; the loop below relies on
    // that.
    for (const QColor &picture : pictures) {
        auto *page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, picture);
        page->setPalette(palette);
        view->addPage(page);
    }
    // Makes each page current in turn, so each of the four dots is seen over each picture both as
    // the current and as a lesser one.
    for (int current = 0; current < view->pageCount(); ++current) {
        view->setCurrentIndex(current);
        const QColor picture = pictures[current];
        const QImage image = zuzezuza::test::renderOnPage(*view, colours.bgCanvas, row.scale);
        // The middle of the view must show the picture, or the dots would be measured against
        // something else.
        QCOMPARE(zuzezuza::test::pixelAt(image, QPointF(200, 150)), picture);
        // In a 400 x 300 view the four dots are centred at y 284 from x 178, 14 px apart; 6.5 px from a
        // centre lies beyond the current dot too, grown or not.
        for (int dot = 0; dot < view->pageCount(); ++dot) {
            const QPointF centre(178 + 14 * dot, 284);
            const QColor ink = zuzezuza::test::pixelAt(image, centre);
            // Black on white gives 21, the highest ratio possible, so the search for the smallest
            // starts there.
            double weakest = 21.0;
            // Looks to all four sides and keeps the worst, as a dot that stands out on one side
            // only would not pass.
            for (const QPointF offset :
                { QPointF(-6.5, 0), QPointF(6.5, 0), QPointF(0, -6.5), QPointF(0, 6.5) })
                weakest = std::min(weakest,
                    zuzezuza::test::contrastRatio(ink, zuzezuza::test::pixelAt(image, centre + offset)));
            QVERIFY2(weakest >= 3.0,
                qPrintable(QStringLiteral("dot %1 over %2 (page %3 current): %4:1 against its surroundings")
                               .arg(dot)
                               .arg(picture.name())
                               .arg(current)
                               .arg(weakest)));
        }
    }
}

ZUZEZUZA_TEST(FlipViewTest);

#include "tst_flipview.moc"
