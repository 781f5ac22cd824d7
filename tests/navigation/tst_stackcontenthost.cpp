/*
 * Checks how StackContentHost keeps one page in view: the slides between pages, the index
 * bookkeeping as pages come and go, who owns a page afterwards, slots that delete the host in
 * mid-call, theme catch-up and painting of the content surface. Slide tests choose a first page
 * while motion is disabled, then switch the shared MotionPolicy to Full so that the next change
 * starts a slide they can inspect. Signal spies are attached after the setup, so their counts
 * cover just the step under test. Table-driven tests pair a _data slot, which lists inputs and
 * expected results, with the slot that fetches them by column name.
 */
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "core/VeloraElement.h"
#include "navigation/StackContentHost.h"
#include "windowing/BackdropState.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

using velora::MotionPolicy;
using velora::WidgetOwnership;
using velora::navigation::StackContentHost;

namespace {

// Counts its theme callbacks, so a test can tell a page that was updated once from one that was
// skipped or updated twice.
class ThemedPage : public QWidget, public velora::VeloraElement
{
public:
    using QWidget::QWidget;
    void onThemeUpdated() override { ++themeUpdates; }
    int themeUpdates = 0;
};

// A host with @p pages plain pages, shown at 1000 × 600 when @p shown.
struct HostFixture
{
    // Pages go in with the default ownership, which is Owned, so the host deletes those it still
    // holds. No page is current afterwards: each test makes its own first choice.
    explicit HostFixture(int pages, bool shown = true)
    {
        host.resize(1000, 600);
        for (int i = 0; i < pages; ++i) {
            auto *page = new QWidget;
            page->setObjectName(QString::number(i));
            widgets.append(page);
            host.insertPage(i, page);
        }
        if (shown) {
            host.show();
            QVERIFY(QTest::qWaitForWindowExposed(&host));
        }
    }
    StackContentHost host;
    // Keeps the order of creation, not the host's order, so after an insert, move or removal
    // widgets[i] need not be page i. The QPointer entries turn null when a page is destroyed,
    // which lets tests check for deletion.
    QList<QPointer<QWidget>> widgets;
};

} // namespace

class StackContentHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. With motion disabled a page change completes inside
    // setCurrentIndex, so setup leaves no slide running; a test that wants one switches to Full
    // afterwards.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    // The policy is a single shared instance, so the mode is put back here even when a test fails
    // halfway and returns early.
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void firstPageShowsAtOnce()
    {
        HostFixture f(1);
        QSignalSpy index(&f.host, &StackContentHost::currentIndexChanged);
        QSignalSpy busy(&f.host, &StackContentHost::busyChanged);
        // Even with full motion the first page must not slide, as there is no outgoing page: one
        // index signal, no busy signal, and the final geometry straight away.
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        f.host.setCurrentIndex(0);
        QCOMPARE(index.count(), 1);
        QCOMPARE(index.at(0).at(0).toInt(), 0);
        QCOMPARE(busy.count(), 0);
        QVERIFY(f.widgets[0]->isVisible());
        QCOMPARE(f.widgets[0]->geometry(), QRect(0, 0, 1000, 600));
    }

    // The start offset is 28% of the host's width or height: 0.28 × 1000 = 280 and 0.28 × 600 =
    // 168. A direction of zero or more starts on the side the effect names and a negative one on
    // the opposite side. Only the sign counts: direction 3 still gives 168.
    void slideStartOffset_data()
    {
        QTest::addColumn<StackContentHost::TransitionEffect>("effect");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("start");
        QTest::newRow("left, forward")
            << StackContentHost::TransitionEffect::SlideFromLeft << 0 << QSize(1000, 600) << QPoint(-280, 0);
        QTest::newRow("left, back") << StackContentHost::TransitionEffect::SlideFromLeft << -1
                                    << QSize(1000, 600) << QPoint(280, 0);
        QTest::newRow("bottom, forward")
            << StackContentHost::TransitionEffect::SlideFromBottom << 3 << QSize(1000, 600) << QPoint(0, 168);
        QTest::newRow("bottom, back") << StackContentHost::TransitionEffect::SlideFromBottom << -2
                                      << QSize(1000, 600) << QPoint(0, -168);
        // 0.28 × 1 would round to 0, yet the expected start is -1: the offset is at least one
        // pixel, so even the narrowest host has a real slide.
        QTest::newRow("one pixel wide")
            << StackContentHost::TransitionEffect::SlideFromLeft << 0 << QSize(1, 600) << QPoint(-1, 0);
        // 0.28 × 25 = 7: halves and fractions round to the nearest whole pixel.
        QTest::newRow("rounded") << StackContentHost::TransitionEffect::SlideFromLeft << 0 << QSize(25, 600)
                                 << QPoint(-7, 0);
    }

    void slideStartOffset()
    {
        QFETCH(StackContentHost::TransitionEffect, effect);
        QFETCH(int, direction);
        QFETCH(QSize, size);
        QFETCH(QPoint, start);
        HostFixture f(2);
        // resize() is bounded by the minimum size, so the minimum is set to one pixel first for
        // the row that asks for a width of 1.
        f.host.setMinimumSize(1, 1);
        f.host.resize(size);
        // Shown with motion still disabled, so page 0 is in place and the only slide is the one to
        // page 1.
        f.host.setCurrentIndex(0);
        f.host.setTransitionEffect(effect);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        QSignalSpy busy(&f.host, &StackContentHost::busyChanged);
        f.host.setCurrentIndex(1, direction);
        QVERIFY(f.host.busy());
        QCOMPARE(busy.count(), 1);
        // Read before the event loop runs again, so the page is still at its starting point. The
        // outgoing page is already hidden by then: only the incoming page moves.
        QCOMPARE(f.widgets[1]->pos(), start);
        QVERIFY(f.widgets[1]->isVisible());
        QVERIFY(!f.widgets[0]->isVisible());
        QTRY_VERIFY(!f.host.busy());
        QCOMPARE(busy.count(), 2);
        QCOMPARE(f.widgets[1]->geometry(), QRect(QPoint(0, 0), size));
    }

    // Starting a change during a slide first ends the running slide, then announces the new index,
    // then starts the next slide. Slots on busyChanged can therefore rely on strictly alternating
    // values, with no second "true" before a "false".
    void secondChangeSnapsRunningSlide()
    {
        HostFixture f(3);
        f.host.setCurrentIndex(0);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        f.host.setCurrentIndex(1);
        QVERIFY(f.host.busy());
        // The connections are made once the first slide is running, so the list holds only what
        // the second change emits. The bool is formatted as 0 or 1.
        QList<QString> order;
        connect(&f.host, &StackContentHost::busyChanged, this,
            [&](bool busy) { order << QStringLiteral("busy %1").arg(busy); });
        connect(&f.host, &StackContentHost::currentIndexChanged, this,
            [&](int index) { order << QStringLiteral("index %1").arg(index); });
        f.host.setCurrentIndex(2);
        QCOMPARE(order, (QList<QString> { "busy 0", "index 2", "busy 1" }));
        QTRY_VERIFY(!f.host.busy());
        QVERIFY(f.widgets[2]->isVisible());
        QVERIFY(!f.widgets[1]->isVisible());
    }

    // However the change is animated, the end state has to be the same: the new page fills the
    // host and the old one is hidden.
    void motionModesReachOneEnd_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("full") << int(MotionPolicy::Full);
        QTest::newRow("reduced") << int(MotionPolicy::Reduced);
        QTest::newRow("disabled") << int(MotionPolicy::Disabled);
    }

    void motionModesReachOneEnd()
    {
        QFETCH(int, mode);
        HostFixture f(2);
        f.host.setCurrentIndex(0);
        MotionPolicy::instance().setMode(MotionPolicy::Mode(mode));
        f.host.setCurrentIndex(1);
        // Only Disabled promises to be finished on return. For the other modes the test just waits
        // for the end, so it doesn't depend on how long a slide takes.
        if (mode == MotionPolicy::Disabled)
            QVERIFY(!f.host.busy()); // finished before setCurrentIndex returned
        QTRY_VERIFY(!f.host.busy());
        QCOMPARE(f.widgets[1]->geometry(), QRect(0, 0, 1000, 600));
        QVERIFY(f.widgets[1]->isVisible());
        QVERIFY(!f.widgets[0]->isVisible());
    }

    void switchingAnimationOffFinishesSlide()
    {
        HostFixture f(2);
        f.host.setCurrentIndex(0);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        f.host.setCurrentIndex(1);
        QVERIFY(f.host.busy());
        // Turning the animation off must complete the slide inside the call: the page is at its
        // final position without the event loop having run.
        f.host.setTransitionAnimationEnabled(false);
        QVERIFY(!f.host.busy());
        QCOMPARE(f.widgets[1]->pos(), QPoint(0, 0));
    }

    void insertingKeepsShownPage()
    {
        HostFixture f(3);
        f.host.setCurrentIndex(2);
        QSignalSpy index(&f.host, &StackContentHost::currentIndexChanged);
        auto *front = new QWidget;
        QVERIFY(f.host.insertPage(0, front));
        // The shown page stays the same and only its number shifts from 2 to 3, so no signal is
        // sent.
        QCOMPARE(f.host.currentIndex(), 3);
        QCOMPARE(index.count(), 0);
        QVERIFY(f.widgets[2]->isVisible());
        QVERIFY(!front->isVisible());
        // Removal differs from insertion here: the same page stays in view while its number drops
        // from 3 to 2, but this shift is announced.
        QVERIFY(f.host.releasePage(0));
        QCOMPARE(f.host.currentIndex(), 2);
        QCOMPARE(index.count(), 1);
        QCOMPARE(index.at(0).at(0).toInt(), 2);
    }

    // Inserting never selects by itself, not even the first page. The index stays at -1 until
    // setCurrentIndex is called.
    void insertIntoEmptyHostShowsNothing()
    {
        StackContentHost host;
        host.resize(200, 100);
        host.show();
        auto *page = new QWidget;
        QVERIFY(host.insertPage(0, page));
        QCOMPARE(host.currentIndex(), -1);
        QVERIFY(!page->isVisible());
    }

    // When the current page goes, the page that moves into its index takes over, or the new last
    // page if there is none. With three pages, removing current page 2 gives 1. Removing page 1
    // while it is current keeps 1, so no signal is sent although another page is now in view.
    // Removing an earlier page lowers the index by one.
    void removalIndexRules_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("signals");
        QTest::newRow("current last") << 3 << 2 << 2 << 1 << 1;
        QTest::newRow("current middle") << 3 << 1 << 1 << 1 << 0;
        QTest::newRow("before current") << 3 << 2 << 0 << 1 << 1;
        QTest::newRow("after current") << 3 << 0 << 2 << 0 << 0;
        QTest::newRow("only page") << 1 << 0 << 0 << -1 << 1;
        QTest::newRow("none current, last page") << 1 << -1 << 0 << -1 << 0;
    }

    void removalIndexRules()
    {
        QFETCH(int, pages);
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(int, expected);
        QFETCH(int, signals);
        // The index rules must not depend on how a page leaves, so each row runs three times on a
        // new fixture: taken by the caller, released by the host, or deleted from outside.
        for (int way = 0; way < 3; ++way) {
            HostFixture f(pages);
            f.host.setCurrentIndex(current);
            QSignalSpy index(&f.host, &StackContentHost::currentIndexChanged);
            QPointer<QWidget> gone = f.widgets[removed];
            if (way == 0) {
                // A taken page comes back hidden and without a parent, so from here on the caller
                // has to delete it.
                QWidget *taken = f.host.takePage(removed);
                QCOMPARE(taken, gone.data());
                QVERIFY(!taken->parent());
                QVERIFY(!taken->isVisible());
                delete taken;
            } else if (way == 1) {
                // Releasing an Owned page deletes it at once: the pointer is checked without
                // returning to the event loop, so a deferred deletion would fail here.
                QVERIFY(f.host.releasePage(removed));
                QVERIFY(!gone); // Owned
            } else {
                delete gone.data(); // destroyed while hosted
            }
            QCOMPARE(f.host.count(), pages - 1);
            QCOMPARE(f.host.currentIndex(), expected);
            QCOMPARE(index.count(), signals);
            // Exactly the expected page may be visible. With an expected index of -1 no remaining
            // page may be.
            for (int i = 0; i < f.host.count(); ++i)
                QCOMPARE(f.host.pageWidget(i)->isVisible(), i == expected);
        }
    }

    void removalDuringSlideEndsIt()
    {
        HostFixture f(3);
        f.host.setCurrentIndex(0);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        f.host.setCurrentIndex(1);
        QSignalSpy busy(&f.host, &StackContentHost::busyChanged);
        // The page at index 2 moves to index 1 and becomes current, so the index value is
        // unchanged. It must appear in place rather than inherit the slide of the deleted page.
        delete f.widgets[1].data(); // the incoming page goes during its own slide
        QVERIFY(!f.host.busy());
        QCOMPARE(busy.count(), 1);
        QCOMPARE(f.host.currentIndex(), 1);
        QVERIFY(f.widgets[2]->isVisible());
        // Gives any animation left over from the deleted page time to run. If one still drove the
        // geometry, the check below would see the page displaced.
        QTest::qWait(350);
        QCOMPARE(f.widgets[2]->geometry(), QRect(0, 0, 1000, 600));
    }

    // Operations that remove or replace a page taking part in the slide end it; those that only
    // renumber pages let it run on. Taking the outgoing page counts as the first kind although
    // that page is already hidden. The index follows the incoming page: from 1 to 2 after an
    // insert at the front, and to 0 after the move or after taking page 0.
    void operationsMidSlide_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("stillSliding");
        QTest::addColumn<int>("current");
        QTest::newRow("replace incoming") << "replace" << false << 1;
        QTest::newRow("take outgoing") << "take" << false << 0;
        QTest::newRow("clear") << "clear" << false << -1;
        QTest::newRow("insert before") << "insert" << true << 2;
        QTest::newRow("move incoming") << "move" << true << 0;
    }

    void operationsMidSlide()
    {
        QFETCH(QString, operation);
        QFETCH(bool, stillSliding);
        QFETCH(int, current);
        HostFixture f(2);
        f.host.setCurrentIndex(0);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        f.host.setCurrentIndex(1);
        QVERIFY(f.host.busy());
        QSignalSpy busy(&f.host, &StackContentHost::busyChanged);
        // With an ownership argument, replacePage releases the old page according to its own
        // ownership. The form without that argument hands the old page back to the caller instead.
        if (operation == "replace")
            QVERIFY(f.host.replacePage(1, new QWidget, WidgetOwnership::Owned));
        else if (operation == "take")
            delete f.host.takePage(0);
        else if (operation == "clear")
            f.host.releaseAllPages();
        else if (operation == "insert")
            QVERIFY(f.host.insertPage(0, new QWidget));
        else
            QVERIFY(f.host.movePage(1, 0));
        QCOMPARE(f.host.busy(), stillSliding);
        // The spy starts after the slide did, so a slide that was cut short shows up as the single
        // change to false, and one still running as no change.
        QCOMPARE(busy.count(), stillSliding ? 0 : 1);
        QCOMPARE(f.host.currentIndex(), current);
        QTRY_VERIFY(!f.host.busy());
        // After "clear" the index is -1 and there is no page to look at.
        if (current >= 0) {
            QWidget *shown = f.host.pageWidget(current);
            QVERIFY(shown->isVisible());
            QCOMPARE(shown->geometry(), QRect(0, 0, 1000, 600));
            for (int i = 0; i < f.host.count(); ++i)
                QCOMPARE(f.host.pageWidget(i)->isVisible(), i == current);
        }
    }

    void invalidIndexes()
    {
        HostFixture f(2);
        f.host.setCurrentIndex(1);
        // With two pages, insertion accepts 0 to 2, since 2 appends, while the other operations
        // accept 0 and 1. A refused widget stays the caller's, so these are parented to the host
        // to be destroyed with it.
        QVERIFY(!f.host.insertPage(3, new QWidget(&f.host)));
        QVERIFY(!f.host.insertPage(-1, nullptr));
        QCOMPARE(f.host.takePage(2), nullptr);
        QCOMPARE(f.host.takePage(-1), nullptr);
        QVERIFY(!f.host.releasePage(5));
        QCOMPARE(f.host.replacePage(2, new QWidget(&f.host)), nullptr);
        QVERIFY(!f.host.movePage(0, 2));
        // Moving a page onto its own index is reported as false, just like an invalid index.
        QVERIFY(!f.host.movePage(1, 1));
        QCOMPARE(f.host.pageWidget(-1), nullptr);
        // Borrowed is the answer for an index without a page, so this value alone doesn't prove
        // that a page exists.
        QCOMPARE(f.host.pageOwnershipAt(7), WidgetOwnership::Borrowed);
        QCOMPARE(f.host.indexOf(nullptr), -1);
        QSignalSpy index(&f.host, &StackContentHost::currentIndexChanged);
        // An index out of range isn't ignored: it selects nothing, hides the current page and is
        // announced once as a change to -1.
        f.host.setCurrentIndex(9);
        QCOMPARE(f.host.currentIndex(), -1);
        QCOMPARE(index.count(), 1);
        QVERIFY(!f.widgets[0]->isVisible() && !f.widgets[1]->isVisible());
    }

    void refusedAdmissions()
    {
        QWidget outer;
        auto *host = new StackContentHost(&outer);
        auto *page = new QWidget;
        QVERIFY(host->insertPage(0, page));
        // Hosting a page makes it a child of the host, so the host itself and its ancestors are
        // refused: either would make a widget its own ancestor. A page already hosted is refused
        // too, even as a replacement for itself.
        QVERIFY(!host->insertPage(1, host));
        QVERIFY(!host->insertPage(1, &outer));
        QVERIFY(!host->insertPage(1, page));
        QVERIFY(!host->replacePage(0, page, WidgetOwnership::Owned));
        QCOMPARE(host->count(), 1);
    }

    void blankPages()
    {
        HostFixture f(1);
        // A null page is accepted and takes up an index. The host shows a widget of its own for
        // it, but pageWidget and takePage still report null, so a null result doesn't always mean
        // an invalid index.
        QVERIFY(f.host.insertPage(f.host.count(), nullptr));
        QCOMPARE(f.host.count(), 2);
        QCOMPARE(f.host.pageWidget(1), nullptr);
        QCOMPARE(f.host.pageOwnershipAt(1), WidgetOwnership::Owned);
        QPointer<QWidget> blank = f.host.findChild<QWidget *>("StackContentHostBlankPage");
        QVERIFY(blank);
        f.host.setCurrentIndex(1);
        QVERIFY(blank->isVisible());
        QCOMPARE(f.host.takePage(1), nullptr);
        // The host's own widget must go away with its page, as the caller never gets a pointer to
        // delete. The check polls, so deletion may happen in the event loop.
        QTRY_VERIFY(!blank);
        QCOMPARE(f.host.count(), 1);
    }

    // Owned pages are deleted. Reparented pages return to the parent they had before insertion, or
    // to none if that parent has been destroyed meanwhile. Borrowed pages end without a parent
    // even when the former one is alive.
    void ownershipOnRelease_data()
    {
        QTest::addColumn<WidgetOwnership>("ownership");
        QTest::addColumn<bool>("parentAlive");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("owned") << WidgetOwnership::Owned << true << "deleted";
        QTest::newRow("reparented") << WidgetOwnership::Reparented << true << "former parent";
        QTest::newRow("reparented, parent gone") << WidgetOwnership::Reparented << false << "no parent";
        QTest::newRow("borrowed") << WidgetOwnership::Borrowed << true << "no parent";
    }

    void ownershipOnRelease()
    {
        QFETCH(WidgetOwnership, ownership);
        QFETCH(bool, parentAlive);
        QFETCH(QString, outcome);
        // The ways out: release of one page, release of all, replacement, destruction of the host.
        for (int way = 0; way < 4; ++way) {
            auto former = std::make_unique<QWidget>();
            QPointer<QWidget> page = new QWidget(former.get());
            auto host = std::make_unique<StackContentHost>();
            host->resize(100, 100);
            host->show();
            QVERIFY(host->insertPage(0, page, ownership));
            QCOMPARE(host->pageOwnershipAt(0), ownership);
            host->setCurrentIndex(0);
            QCOMPARE(page->parentWidget(), host.get());
            // Destroying the former parent doesn't take the page along, because the page is the
            // host's child by now. The host must notice the loss rather than hand the page back to
            // a dead parent.
            if (!parentAlive)
                former.reset();
            if (way == 0)
                QVERIFY(host->releasePage(0));
            else if (way == 1)
                host->releaseAllPages();
            else if (way == 2)
                QVERIFY(host->replacePage(0, new QWidget, WidgetOwnership::Owned));
            else
                host.reset();
            if (outcome == "deleted") {
                QVERIFY(!page);
                continue;
            }
            QVERIFY(page);
            QCOMPARE(page->parentWidget(), outcome == "former parent" ? former.get() : nullptr);
            if (way != 3)
                QVERIFY(page->isHidden());
            // The page has survived the host, so the test deletes it. This happens before former
            // goes out of scope, which would delete a page that had returned to it.
            delete page.data();
        }
    }

    void detachingLeavesPagesToCaller()
    {
        HostFixture f(3);
        f.host.setCurrentIndex(1);
        auto *fresh = new QWidget;
        // Without an ownership argument the old page is returned to the caller, hidden and
        // parentless, although it was Owned. The new page takes over the index and shows at once,
        // because the replaced page was current.
        QWidget *old = f.host.replacePage(1, fresh);
        QCOMPARE(old, f.widgets[1].data());
        QVERIFY(!old->parent());
        QVERIFY(old->isHidden());
        QCOMPARE(f.host.pageOwnershipAt(1), WidgetOwnership::Owned);
        QVERIFY(fresh->isVisible());
        QCOMPARE(fresh->geometry(), QRect(0, 0, 1000, 600));
        delete old;

        QSignalSpy index(&f.host, &StackContentHost::currentIndexChanged);
        QPointer<QWidget> first = f.widgets[0];
        // clearPages detaches every page whatever its ownership, whereas releaseAllPages applies
        // the ownership rules and deletes Owned pages. After this call the test must delete the
        // pages itself.
        f.host.clearPages();
        QCOMPARE(f.host.count(), 0);
        QCOMPARE(index.count(), 1);
        QCOMPARE(index.at(0).at(0).toInt(), -1);
        QVERIFY(first);
        QVERIFY(!first->parent());
        QVERIFY(!fresh->parent()); // detached too, though the host took it Owned
        delete first.data();
        delete f.widgets[2].data();
        delete fresh;
    }

    // Page 2 of five is current. Moving 3 to 1 gives the order 0 3 1 2 4, which puts it at index
    // 3; moving 0 to 3 gives 1 2 3 0 4, which puts it at 1. The target is the index the page has
    // after the move.
    void movingFollowsCurrentPage_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("expected");
        QTest::newRow("current moves") << 2 << 0 << 0;
        QTest::newRow("from after to before") << 3 << 1 << 3;
        QTest::newRow("from before to after") << 0 << 3 << 1;
        QTest::newRow("both after") << 3 << 4 << 2;
    }

    void movingFollowsCurrentPage()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, expected);
        HostFixture f(5);
        f.host.setCurrentIndex(2);
        QSignalSpy index(&f.host, &StackContentHost::currentIndexChanged);
        QWidget *moved = f.host.pageWidget(from);
        QVERIFY(f.host.movePage(from, to));
        QCOMPARE(f.host.pageWidget(to), moved);
        QCOMPARE(f.host.currentIndex(), expected);
        // As with insertion, the new number of the current page isn't signalled, since the page in
        // view hasn't changed. Code that stores the index has to read it again after a move.
        QCOMPARE(index.count(), 0);
        QCOMPARE(f.host.indexOf(f.widgets[2]), expected);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f.host.pageWidget(i)->isVisible(), i == expected);
    }

    void signalBeforePageShows()
    {
        HostFixture f(2);
        f.host.setCurrentIndex(0);
        // Starts as true so that the test also fails if the slot is never called.
        bool visibleInSlot = true;
        connect(&f.host, &StackContentHost::currentIndexChanged, this,
            [&] { visibleInSlot = f.widgets[1]->isVisible(); });
        f.host.setCurrentIndex(1);
        QVERIFY(!visibleInSlot);
        QVERIFY(f.widgets[1]->isVisible());
    }

    // Each row names the signal whose slot deletes the host and the operation that emits it. The
    // host is then destroyed while its own method is still running, so after emitting it must not
    // touch its members unless it knows it is still alive.
    void slotsDeletingTheHost_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("operation");
        QTest::newRow("index, change") << "index"
                                       << "change";
        QTest::newRow("index, take") << "index"
                                     << "take";
        QTest::newRow("index, clear") << "index"
                                      << "clear";
        QTest::newRow("busy, change") << "busy"
                                      << "change";
        QTest::newRow("busy, release") << "busy"
                                       << "release";
        QTest::newRow("busy, page deleted") << "busy"
                                            << "delete";
    }

    void slotsDeletingTheHost()
    {
        QFETCH(QString, signal);
        QFETCH(QString, operation);
        auto *host = new StackContentHost;
        host->resize(300, 200);
        host->show();
        QPointer<QWidget> a = new QWidget;
        QPointer<QWidget> b = new QWidget;
        QPointer<QWidget> c = new QWidget;
        // Borrowed, so that the pages outlive the host and can be checked afterwards.
        host->insertPage(0, a, WidgetOwnership::Borrowed);
        host->insertPage(1, b, WidgetOwnership::Borrowed);
        host->insertPage(2, c, WidgetOwnership::Borrowed);
        host->setCurrentIndex(1);
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        if (signal == "busy")
            host->setCurrentIndex(2); // a slide runs; the operation ends it
        QPointer<StackContentHost> guard(host);
        // Goes through the guard because the slot may be called more than once; a second call
        // would delete a null pointer, which does nothing.
        auto kill = [&] { delete guard.data(); };
        if (signal == "index")
            connect(host, &StackContentHost::currentIndexChanged, this, kill);
        else
            connect(host, &StackContentHost::busyChanged, this, kill);
        if (operation == "change")
            host->setCurrentIndex(0);
        else if (operation == "take")
            delete host->takePage(0);
        else if (operation == "clear")
            host->clearPages();
        else if (operation == "release")
            host->releasePage(2);
        else
            delete c.data();
        QVERIFY(!guard);
        // A page left with a parent would still be tied to the destroyed host. Pages the operation
        // itself deleted are null here, and deleting null below is harmless.
        for (QWidget *page : { a.data(), b.data(), c.data() }) {
            if (page)
                QVERIFY(!page->parent());
        }
        delete a.data();
        delete b.data();
        delete c.data();
    }

    void hiddenPagesCatchUpWithTheme()
    {
        HostFixture f(0);
        auto *shown = new ThemedPage;
        auto *hidden = new ThemedPage;
        auto *nested = new ThemedPage(hidden);
        f.host.insertPage(0, shown);
        f.host.insertPage(1, hidden);
        f.host.setCurrentIndex(0);
        const int before = hidden->themeUpdates + nested->themeUpdates;
        // Switches to the opposite of the current theme, so this is a real change whatever theme
        // was set before.
        velora::VeloraElement::setThemeDeferred(
            velora::VeloraElement::currentTheme() == velora::VeloraElement::Theme::Dark
                ? velora::VeloraElement::Theme::Light
                : velora::VeloraElement::Theme::Dark);
        // Counted after the theme change, so the differences below are due to showing the page
        // alone. The nested widget is counted separately because the catch-up has to reach
        // descendants, not just the page.
        const int hiddenBefore = hidden->themeUpdates;
        const int nestedBefore = nested->themeUpdates;
        f.host.setCurrentIndex(1);
        QCOMPARE(hidden->themeUpdates, hiddenBefore + 1);
        QCOMPARE(nested->themeUpdates, nestedBefore + 1);
        // The page records the theme generation it was last updated for. A match with the current
        // generation is what tells an up-to-date page from one that still needs an update.
        QCOMPARE(
            hidden->property("veloraThemedGeneration").toInt(), velora::VeloraElement::themeGeneration());
        // Shown again without a theme change: no second catch-up.
        f.host.setCurrentIndex(0);
        f.host.setCurrentIndex(1);
        QCOMPARE(hidden->themeUpdates, hiddenBefore + 1);
        Q_UNUSED(before);
        // The theme is shared by the whole process, so it is left at Light for the tests that
        // follow.
        velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
    }

    // A negative or NaN radius is stored as 0, so painting code never has to deal with either.
    void contentSurfaceRadius_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("stored");
        QTest::newRow("negative") << -4.0 << 0.0;
        QTest::newRow("nan") << std::nan("") << 0.0;
        QTest::newRow("positive") << 6.5 << 6.5;
    }

    void contentSurfaceRadius()
    {
        QFETCH(double, radius);
        QFETCH(double, stored);
        StackContentHost host;
        host.setContentSurface(Qt::red, radius, QColor());
        QCOMPARE(host.topLeftRadius(), stored);
        QCOMPARE(host.contentFill(), QColor(Qt::red));
    }

    void surfaceBorderIsCrisp_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("1") << qreal(1.0);
        QTest::newRow("1.25") << qreal(1.25);
        QTest::newRow("2") << qreal(2.0);
    }

    void surfaceBorderIsCrisp()
    {
        QFETCH(qreal, dpr);
        StackContentHost host;
        host.resize(80, 60);
        host.setContentSurface(Qt::white, 8, Qt::black);
        // The image is sized in device pixels, 100 × 75 at a ratio of 1.25, while the host still
        // paints in its logical 80 × 60.
        QImage image(QSize(qRound(80 * dpr), qRound(60 * dpr)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        // Empty render flags leave out the window background and child widgets, so the image shows
        // only what the host's own painting does.
        host.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const int w = image.width();
        const int h = image.height();
        // A whole number of solid device pixels of border on the straight edges, white right inside:
        // no blurred half-covered rows at fractional scales.
        const int n = std::max(1, qRound(dpr));
        const int midX = w / 2;
        const int midY = h / 2;
        for (int i = 0; i < n; ++i) {
            QCOMPARE(image.pixelColor(midX, h - 1 - i), QColor(Qt::black));
            QCOMPARE(image.pixelColor(w - 1 - i, midY), QColor(Qt::black));
            QCOMPARE(image.pixelColor(i, midY), QColor(Qt::black));
            QCOMPARE(image.pixelColor(midX, i), QColor(Qt::black));
        }
        QCOMPARE(image.pixelColor(midX, h - 1 - n), QColor(Qt::white));
        QCOMPARE(image.pixelColor(w - 1 - n, midY), QColor(Qt::white));
        QCOMPARE(image.pixelColor(n, midY), QColor(Qt::white));
        // Only the top-left corner is rounded.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(w - 1, 2 * n).rgb(), QColor(Qt::black).rgb());
        QCOMPARE(image.pixelColor(2 * n, h - 1).rgb(), QColor(Qt::black).rgb());
    }

    void transparentFillInClearingWindowPaintsNothing()
    {
        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.resize(100, 100);
        velora::windowing::BackdropState state;
        state.surfaceMode = velora::windowing::BackdropSurfaceMode::CompositedTransparent;
        velora::windowing::publishWindowBackdropState(&window, state);
        auto *host = new StackContentHost(&window);
        host->setGeometry(0, 0, 100, 100);
        host->setContentSurface(QColor(0, 0, 0, 0), 4, QColor());
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        // Red tells the two outcomes apart: it survives if the host paints nothing and becomes
        // transparent if the host clears.
        image.fill(Qt::red);
        host->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(image.pixelColor(50, 50), QColor(Qt::red));

        // The same host as a window of its own clears.
        StackContentHost alone;
        alone.setAttribute(Qt::WA_TranslucentBackground);
        alone.resize(100, 100);
        velora::windowing::publishWindowBackdropState(&alone, state);
        alone.setContentSurface(QColor(0, 0, 0, 0), 4, QColor());
        image.fill(Qt::red);
        alone.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // A host that is itself the window has no parent to clear the area for it, so it must
        // erase the old pixels. Painting a transparent colour over them in the normal way would
        // leave them red.
        QCOMPARE(image.pixelColor(50, 50).alpha(), 0);
    }
};

ZUZEZUZA_TEST(StackContentHostTest);

#include "tst_stackcontenthost.moc"
