/*
 * Checks how ScrollView scrolls and holds its content: defaults, the floating vertical bar,
 * clamped and animated offsets, wheel and touch input, and what becomes of a content widget when
 * it is released. A case builds its own view, often through ShownView, acts on it through a setter
 * or an input event, and then compares offsets, animation state and signal counts. Slots ending in
 * _data fill a table, and the slot with the matching name runs once per row. The motion mode is
 * shared by the whole process, so init() and cleanup() set it to Full around each run, and a case
 * that needs immediate movement turns motion off itself.
 */
#include "TestRunner.h"
#include "ScrollingTestSupport.h"

#include "core/MotionPolicy.h"
#include "scrolling/ScrollBar.h"
#include "scrolling/ScrollView.h"

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using velora::MotionPolicy;
using velora::WidgetOwnership;
using velora::scrolling::ScrollBar;
using velora::scrolling::ScrollView;
using namespace zuzezuza::test::scrolling;

namespace {

// A shown 200 x 200 view over content of the given size.
struct ShownView
{
    // The default content is larger than the view on both axes, so both have a range to scroll;
    // cases about content that fits pass a smaller size. The wait for exposure comes last, so that
    // a case starts with a window that is laid out.
    explicit ShownView(QSize contentSize = QSize(400, 3000))
    {
        view.resize(200, 200);
        auto *content = new QWidget;
        content->resize(contentSize);
        view.setContentWidget(content);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
    }

    ScrollView view;
    bool exposed = false;
};

// The distance one notch of 120 is expected to move the view. It is read from the live bar and the
// application setting, so expected targets hold on a platform with other wheel settings: a single
// step of 20 and 3 lines per notch would give 60.
int wheelStep(const ScrollView &view)
{
    return view.verticalScrollBar()->singleStep() * QApplication::wheelScrollLines();
}

// Tells the animations of a view apart by the object they drive, so one for the horizontal bar or
// for the view itself is passed over. Returns null when nothing animates the vertical bar.
QPropertyAnimation *verticalAnimation(ScrollView &view)
{
    // Direct children only, because a nested view inside the content has animations of its own.
    for (QPropertyAnimation *animation : view.findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly))
        if (animation->targetObject() == view.verticalScrollBar())
            return animation;
    return nullptr;
}

} // namespace

// Qt Test finds the private slots through the meta object and treats init(), cleanup() and names
// ending in _data specially. A new case therefore needs its declaration in this section, and a
// data slot must carry the exact name of its case plus _data.
class ScrollViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void defaults();
    void visibleVerticalBarIsTheOverlay();
    void disabledAxisStaysAtItsMinimum();
    void scrollToClampsAndAnimates();
    void wheelNotchesExtendTheRunningTarget();
    void reversedNotchStartsFromTheCurrentValue();
    void wheelAtTheEnd_data();
    void wheelAtTheEnd();
    void nestedViewsPassNotchesOnOnlyWithChaining_data();
    void nestedViewsPassNotchesOnOnlyWithChaining();
    void ownership_data();
    void ownership();
    void sameWidgetAgainOnlyChangesTheOwnership();
    void contentFromTheBaseClassIsOwned();
    void slotMaySetContentAgain();
    void refusesToHoldItselfOrAnAncestor_data();
    void refusesToHoldItselfOrAnAncestor();
    void widgetFromInsideTheOldContentSurvivesIt();
    void themeFillsTheViewport();
    void panScrollsOnlyAViewWithRoom_data();
    void panScrollsOnlyAViewWithRoom();
};

// Runs before each case and before each row of a table, so no run depends on the mode an earlier
// one left.
void ScrollViewTest::init()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

// Runs also after a failed comparison, which leaves the slot at once. A case can therefore switch
// motion off without restoring it on each way out.
void ScrollViewTest::cleanup()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void ScrollViewTest::defaults()
{
    ScrollView view;
    QCOMPARE(view.horizontalScrollMode(), ScrollView::ScrollMode::Auto);
    QCOMPARE(view.verticalScrollMode(), ScrollView::ScrollMode::Auto);
    QCOMPARE(view.horizontalScrollBarVisibility(), ScrollView::ScrollBarVisibility::Auto);
    QCOMPARE(view.verticalScrollBarVisibility(), ScrollView::ScrollBarVisibility::Auto);
    QVERIFY(!view.isScrollChainingEnabled());
    QCOMPARE(view.contentWidget(), nullptr);
    // An empty view reports Owned, which is also the value it returns to when content is released,
    // as ownership() checks.
    QCOMPARE(view.contentOwnership(), WidgetOwnership::Owned);
    QCOMPARE(view.zoomMode(), ScrollView::ZoomMode::Disabled);
    QCOMPARE(view.zoomFactor(), 1.0);
    QCOMPARE(view.frameShape(), QFrame::NoFrame);
    QVERIFY(!view.widgetResizable());
    // The casts fail if the view still has the plain bars that a scroll area creates for itself.
    QVERIFY(qobject_cast<ScrollBar *>(view.verticalScrollBar()));
    QVERIFY(qobject_cast<ScrollBar *>(view.horizontalScrollBar()));
    QCOMPARE(view.cornerWidget()->objectName(), QStringLiteral("VeloraScrollViewTransparentCorner"));
    QVERIFY(view.cornerWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Follows the vertical bar through Visible, Hidden and Auto. In Visible mode the native bar is
// switched off by policy and a separate bar floats over the viewport; the native bar still carries
// the range and value, and the two are kept equal.
void ScrollViewTest::visibleVerticalBarIsTheOverlay()
{
    ShownView shown(QSize(150, 150));
    ScrollView &view = shown.view;
    auto *overlay = view.viewport()->findChild<ScrollBar *>(QStringLiteral("veloraScrollViewFloatingVerticalBar"));
    QVERIFY(overlay);
    QSignalSpy spy(&view, &ScrollView::verticalScrollBarVisibilityChanged);
    view.setVerticalScrollBarVisibility(ScrollView::ScrollBarVisibility::Visible);
    // The repeated call sets the value already in force and must stay silent, hence one signal for
    // two calls.
    view.setVerticalScrollBarVisibility(ScrollView::ScrollBarVisibility::Visible);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!overlay->isVisible()); // the content fits

    // Growing the content past the view gives the vertical axis a range, and with it a reason to
    // show the bar. The check polls, so the bar may appear a little later than the resize.
    view.contentWidget()->setFixedSize(150, 900);
    QTRY_VERIFY(overlay->isVisible());
    // The bar is 7 pixels wide, lies against the right edge and covers the full height: in a
    // viewport 200 wide it starts at x = 193.
    QCOMPARE(overlay->geometry(), QRect(view.viewport()->width() - 7, 0, 7, view.viewport()->height()));
    // Equal ranges are what make a value mean the same position in both bars.
    QCOMPARE(overlay->maximum(), view.verticalScrollBar()->maximum());

    // The two bars follow each other.
    overlay->setValue(120);
    QCOMPARE(view.verticalOffset(), 120);
    view.verticalScrollBar()->setValue(40);
    QCOMPARE(overlay->value(), 40);

    // Hidden turns off both bars, whereas Auto gives the axis back to the native bar with its
    // as-needed policy.
    view.setVerticalScrollBarVisibility(ScrollView::ScrollBarVisibility::Hidden);
    QVERIFY(!overlay->isVisible());
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarVisibility(ScrollView::ScrollBarVisibility::Auto);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

void ScrollViewTest::disabledAxisStaysAtItsMinimum()
{
    ShownView shown(QSize(1000, 1000));
    ScrollView &view = shown.view;
    // Moves away from 0 first, so that disabling the axis has an offset to reset.
    view.scrollTo(300, 300);
    QCOMPARE(view.horizontalOffset(), 300);
    QSignalSpy spy(&view, &ScrollView::horizontalScrollModeChanged);
    view.setHorizontalScrollMode(ScrollView::ScrollMode::Disabled);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(view.horizontalOffset(), 0);
    QVERIFY(!view.horizontalScrollBar()->isEnabled());
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The request names both axes, but only the enabled one follows. The content is 1000 wide and
    // high in a 200 view, so 500 lies within the range and a horizontal 0 cannot come from
    // clamping.
    view.scrollTo(500, 500);
    QCOMPARE(view.horizontalOffset(), 0);
    QCOMPARE(view.verticalOffset(), 500);
}

// Covers immediate, animated and relative movement in turn, each step starting from the offset the
// one before it left.
void ScrollViewTest::scrollToClampsAndAnimates()
{
    ShownView shown;
    ScrollView &view = shown.view;
    QSignalSpy positions(&view, &ScrollView::scrollPositionChanged);
    // Far past the end, so the offset must stop at the scrollable height, and the signal must
    // report the clamped value instead of the requested one.
    view.scrollTo(0, 100000);
    QCOMPARE(view.verticalOffset(), view.scrollableHeight());
    QCOMPARE(positions.last(), (QList<QVariant> { 0, view.scrollableHeight() }));

    view.scrollTo(0, 100, true);
    QPropertyAnimation *animation = verticalAnimation(view);
    QVERIFY(animation);
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    // Movement asked for by a call takes 250 ms; wheel notches use a shorter 150 ms, checked in
    // the next case.
    QCOMPARE(animation->duration(), 250);
    QTRY_COMPARE(view.verticalOffset(), 100);

    // The view is already at 100, so an animated request for 100 must not start the animation
    // again.
    view.scrollTo(0, 100, true);
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);

    view.scrollBy(0, 50);
    QCOMPARE(view.verticalOffset(), 150);
    // The offset is 150 here, and 150 plus the largest int does not fit in an int. The sum has to
    // be clamped to the end and must not wrap round to a negative offset.
    view.scrollBy(0, std::numeric_limits<int>::max());
    QCOMPARE(view.verticalOffset(), view.scrollableHeight());
}

// Notches that arrive while the view is still moving add to the target of the running animation.
// If each one started from the current offset, fast turning of the wheel would lose distance.
void ScrollViewTest::wheelNotchesExtendTheRunningTarget()
{
    ShownView shown;
    ScrollView &view = shown.view;
    const int step = wheelStep(view);
    // With a step of 0 the comparisons below would hold without any movement.
    QVERIFY(step > 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(sendWheel(view.viewport(), QPointF(50, 50), QPoint(0, -120)));
    QPropertyAnimation *animation = verticalAnimation(view);
    QCOMPARE(animation->duration(), 150);
    // Three notches add up in the target before the view gets there: with a step of 60 the end
    // value is 180.
    QCOMPARE(animation->endValue().toInt(), 3 * step);
    QTRY_COMPARE(view.verticalOffset(), 3 * step);
}

// A notch against the running direction drops the pending target and counts from where the view is
// now. With a step of 60, a view still at 1000 on its way to 1060 turns towards 940; subtracting
// from the pending target would merely stop it at 1000.
void ScrollViewTest::reversedNotchStartsFromTheCurrentValue()
{
    ShownView shown;
    ScrollView &view = shown.view;
    view.scrollTo(0, 1000);
    const int step = wheelStep(view);
    QVERIFY(sendWheel(view.viewport(), QPointF(50, 50), QPoint(0, -120)));
    QPropertyAnimation *animation = verticalAnimation(view);
    QCOMPARE(animation->endValue().toInt(), 1000 + step);
    QVERIFY(sendWheel(view.viewport(), QPointF(50, 50), QPoint(0, 120)));
    // The start value is read back from the animation because the view may have moved a little
    // between the two notches.
    const int from = animation->startValue().toInt();
    QCOMPARE(animation->endValue().toInt(), from - step);
    // Shows that the reversal began short of the first target, so the second notch did interrupt a
    // movement.
    QVERIFY(from < 1000 + step);
}

// The accepted column is the state in which the wheel event comes back. An accepted event ends at
// this view, and an ignored one is free to go on to the parent.
void ScrollViewTest::wheelAtTheEnd_data()
{
    QTest::addColumn<QSize>("contentSize");
    QTest::addColumn<bool>("chaining");
    QTest::addColumn<bool>("pixels");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("scrollable, chaining off: swallowed") << QSize(100, 3000) << false << false << true;
    QTest::newRow("scrollable, chaining on: passed on") << QSize(100, 3000) << true << false << false;
    QTest::newRow("touchpad, chaining off: swallowed") << QSize(100, 3000) << false << true << true;
    QTest::newRow("touchpad, chaining on: passed on") << QSize(100, 3000) << true << true << false;
    // A view without any range passes the wheel on even with chaining off. Swallowing applies only
    // to a view that can scroll but stands at its end.
    QTest::newRow("content fits: passed on") << QSize(100, 100) << false << false << false;
}

void ScrollViewTest::wheelAtTheEnd()
{
    QFETCH(QSize, contentSize);
    QFETCH(bool, chaining);
    QFETCH(bool, pixels);
    QFETCH(bool, accepted);
    ShownView shown(contentSize);
    ScrollView &view = shown.view;
    view.setScrollChainingEnabled(chaining);
    // Puts the view at its end, so that a further turn downwards has nowhere to go. For content
    // that fits, the end is 0.
    view.scrollTo(0, 100000);
    const int before = view.verticalOffset();
    // The touchpad rows carry a pixel delta, a scroll phase and an empty angle delta, while the
    // others send one classic notch. Both kinds of input have to follow the same rule.
    const bool result = pixels
        ? sendWheel(view.viewport(), QPointF(50, 50), QPoint(), {}, QPoint(0, -30), Qt::ScrollUpdate)
        : sendWheel(view.viewport(), QPointF(50, 50), QPoint(0, -120));
    QCOMPARE(result, accepted);
    // Whether swallowed or passed on, the event must not move this view.
    QCOMPARE(view.verticalOffset(), before);
}

void ScrollViewTest::nestedViewsPassNotchesOnOnlyWithChaining_data()
{
    QTest::addColumn<bool>("chaining");
    QTest::addColumn<bool>("innerScrollable");
    QTest::addColumn<bool>("outerScrolls");
    QTest::newRow("chaining off swallows") << false << true << false;
    QTest::newRow("chaining on passes on") << true << true << true;
    QTest::newRow("no range passes on") << false << false << true;
}

// Checks what wheelAtTheEnd() sees on a single view with a real outer view, which scrolls only if
// the inner one lets the notch through.
void ScrollViewTest::nestedViewsPassNotchesOnOnlyWithChaining()
{
    QFETCH(bool, chaining);
    QFETCH(bool, innerScrollable);
    QFETCH(bool, outerScrolls);
    // Without motion a notch takes effect at once, so the outer offset can be read straight after
    // the event.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);

    ScrollView outer;
    outer.resize(300, 300);
    auto *page = new QWidget;
    page->setFixedSize(280, 2000);
    // The inner view sits inside the page that the outer view scrolls, which makes the outer view
    // an ancestor that an ignored wheel event climbs to.
    auto *inner = new ScrollView(page);
    inner->setGeometry(10, 10, 200, 200);
    auto *innerContent = new QWidget;
    innerContent->resize(180, innerScrollable ? 1000 : 100);
    inner->setContentWidget(innerContent);
    inner->setScrollChainingEnabled(chaining);
    outer.setContentWidget(page);
    outer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outer));
    // Brings the inner view to its end; with content of height 100 in a view of 200 this changes
    // nothing.
    inner->scrollTo(0, 100000);

    // The inner view covers (10, 10) to (210, 210) of the page, so the point (50, 50) is over it.
    deliverWheel(&outer, QPoint(50, 50), QPoint(0, -120));
    QCOMPARE(outer.verticalOffset() > 0, outerScrolls);
}

// Crosses three ownerships with three ways to release the content. Only Owned content is deleted
// and only Reparented content goes back to its former parent, and neither happens on take, which
// hands the widget to the caller whatever the ownership.
void ScrollViewTest::ownership_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::addColumn<QString>("release");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("backWithParent");

    for (const QString &release : { QStringLiteral("replace"), QStringLiteral("take"), QStringLiteral("destroy") }) {
        const bool take = release == QLatin1String("take");
        QTest::addRow("owned, %s", qPrintable(release)) << WidgetOwnership::Owned << release << !take << false;
        QTest::addRow("reparented, %s", qPrintable(release)) << WidgetOwnership::Reparented << release << false << !take;
        QTest::addRow("borrowed, %s", qPrintable(release)) << WidgetOwnership::Borrowed << release << false << false;
    }
}

void ScrollViewTest::ownership()
{
    QFETCH(WidgetOwnership, ownership);
    QFETCH(QString, release);
    QFETCH(bool, deleted);
    QFETCH(bool, backWithParent);

    // Gives the widget a parent before the view gets it, so that a return to that parent can be
    // told from having none.
    QWidget home;
    // QPointer becomes null when the widget is deleted, which lets the case ask about deletion
    // without touching freed memory.
    QPointer<QWidget> widget = new QWidget(&home);
    widget->resize(300, 300);
    // Held by pointer so that the destroy rows can end the view in the middle of the case.
    auto view = std::make_unique<ScrollView>();
    QSignalSpy contentSpy(view.get(), &ScrollView::contentWidgetChanged);
    QSignalSpy ownershipSpy(view.get(), &ScrollView::contentOwnershipChanged);
    QVERIFY(view->setContentWidget(widget, ownership));
    QCOMPARE(view->contentWidget(), widget.data());
    QCOMPARE(view->contentOwnership(), ownership);
    QCOMPARE(widget->parentWidget(), view->viewport());
    QCOMPARE(contentSpy.count(), 1);
    // An empty view already reports Owned, so taking owned content changes nothing there and sends
    // no signal.
    QCOMPARE(ownershipSpy.count(), ownership == WidgetOwnership::Owned ? 0 : 1);
    view->show();

    QWidget *taken = nullptr;
    if (release == QLatin1String("replace"))
        view->setContentWidget(nullptr);
    else if (release == QLatin1String("take"))
        taken = view->takeContentWidget();
    else
        view.reset();

    QCOMPARE(widget.isNull(), deleted);
    // In the destroy rows there is no view left to ask.
    if (view) {
        QCOMPARE(view->contentWidget(), nullptr);
        QCOMPARE(view->contentOwnership(), WidgetOwnership::Owned);
        // One signal came from setting the content and one from releasing it, the second carrying
        // null.
        QCOMPARE(contentSpy.count(), 2);
        QCOMPARE(contentSpy.last().first().value<QWidget *>(), nullptr);
        // Owned rows have no ownership signal recorded, and last() on an empty list is not
        // allowed.
        if (ownership != WidgetOwnership::Owned)
            QCOMPARE(ownershipSpy.last().first().value<WidgetOwnership>(), WidgetOwnership::Owned);
    }
    if (release == QLatin1String("take"))
        QCOMPARE(taken, widget.data());
    if (!deleted) {
        QCOMPARE(widget->parentWidget(), backWithParent ? &home : nullptr);
        // A widget without a parent is a window of its own, so releasing it visible would make it
        // pop up on the screen.
        QVERIFY(widget->isHidden());
        // Without a parent nothing else deletes the widget. One that went back to home is deleted
        // with it.
        if (!backWithParent)
            delete widget.data();
    }
}

// Setting the current content again must not release and reinstall it; only the ownership may
// change, and it is signalled only when it differs. The widget ends as Owned, so the view deletes
// it.
void ScrollViewTest::sameWidgetAgainOnlyChangesTheOwnership()
{
    ScrollView view;
    auto *widget = new QWidget;
    view.setContentWidget(widget, WidgetOwnership::Borrowed);
    QSignalSpy contentSpy(&view, &ScrollView::contentWidgetChanged);
    QSignalSpy ownershipSpy(&view, &ScrollView::contentOwnershipChanged);
    QVERIFY(view.setContentWidget(widget, WidgetOwnership::Owned));
    QCOMPARE(contentSpy.count(), 0);
    QCOMPARE(ownershipSpy.count(), 1);
    QCOMPARE(view.contentOwnership(), WidgetOwnership::Owned);
    QVERIFY(view.setContentWidget(widget, WidgetOwnership::Owned));
    QCOMPARE(ownershipSpy.count(), 1);

    // Nothing to own without content.
    ScrollView empty;
    QSignalSpy emptySpy(&empty, &ScrollView::contentOwnershipChanged);
    // Null content is a valid request and succeeds, but the ownership given with it is dropped.
    QVERIFY(empty.setContentWidget(nullptr, WidgetOwnership::Borrowed));
    QCOMPARE(empty.contentOwnership(), WidgetOwnership::Owned);
    QCOMPARE(emptySpy.count(), 0);
}

void ScrollViewTest::contentFromTheBaseClassIsOwned()
{
    QPointer<QWidget> widget = new QWidget;
    {
        // The view lives in an inner scope, so its destructor has run by the time the deletion is
        // checked.
        ScrollView view;
        QSignalSpy contentSpy(&view, &ScrollView::contentWidgetChanged);
        // QScrollArea::setWidget() is not virtual, so a call through the base class does not reach
        // an override in ScrollView. The view has to notice such content by itself and report it.
        static_cast<QScrollArea &>(view).setWidget(widget);
        QCOMPARE(view.contentWidget(), widget.data());
        QCOMPARE(view.contentOwnership(), WidgetOwnership::Owned);
        QCOMPARE(contentSpy.count(), 1);
    }
    QVERIFY(widget.isNull());
}

// A slot on contentWidgetChanged replaces the content while the outer setContentWidget() is still
// running. The inner call wins, and the outer one must go by the state it finds on return and not
// by its own arguments.
void ScrollViewTest::slotMaySetContentAgain()
{
    ScrollView view;
    QPointer<QWidget> first = new QWidget;
    QPointer<QWidget> second = new QWidget;
    QList<QWidget *> reported;
    QList<WidgetOwnership> ownerships;
    connect(&view, &ScrollView::contentWidgetChanged, &view, [&](QWidget *widget) {
        reported.append(widget);
        // Acts only on the first widget, which ends the recursion when the second one is reported.
        if (widget == first)
            view.setContentWidget(second, WidgetOwnership::Owned);
    });
    connect(&view, &ScrollView::contentOwnershipChanged, &view,
        [&](WidgetOwnership ownership) { ownerships.append(ownership); });

    QVERIFY(view.setContentWidget(first, WidgetOwnership::Borrowed));
    QCOMPARE(view.contentWidget(), second.data());
    QCOMPARE(view.contentOwnership(), WidgetOwnership::Owned);
    QCOMPARE(reported, (QList<QWidget *> { first, second }));
    // The inner call reported its own change back to Owned; the outer one does not report a stale Borrowed.
    QCOMPARE(ownerships, (QList<WidgetOwnership> { WidgetOwnership::Owned }));
    // The first widget was borrowed when the inner call replaced it, so it outlives the view's use
    // of it, has no parent, and is the test's to delete.
    QVERIFY(!first.isNull());
    QCOMPARE(first->parentWidget(), nullptr);
    delete first.data();
}

// The number selects the way in: 0 is the call without an ownership, -1 the base class setter, and
// other values are cast back to WidgetOwnership. This works only as long as no tested ownership
// has the value 0 or -1.
void ScrollViewTest::refusesToHoldItselfOrAnAncestor_data()
{
    QTest::addColumn<int>("setter");
    QTest::newRow("setContentWidget(widget)") << 0;
    QTest::newRow("setContentWidget(widget, Owned)") << int(WidgetOwnership::Owned);
    QTest::newRow("setContentWidget(widget, Borrowed)") << int(WidgetOwnership::Borrowed);
    QTest::newRow("setContentWidget(widget, Reparented)") << int(WidgetOwnership::Reparented);
    QTest::newRow("setWidget(widget)") << -1;
}

void ScrollViewTest::refusesToHoldItselfOrAnAncestor()
{
    QFETCH(int, setter);
    // The view lives in a window of its own over the main one: isAncestorOf() stops at that window, but
    // the main window made content would close a loop of parents all the same.
    QWidget main;
    auto *window = new QWidget(&main, Qt::Window);
    auto *holder = new QWidget(window);
    auto *view = new ScrollView(holder);
    auto *content = new QWidget;
    view->setContentWidget(content, WidgetOwnership::Borrowed);
    QSignalSpy spy(view, &ScrollView::contentWidgetChanged);
    // Brings the ways in to one bool. setWidget() returns nothing, so its success is read from the
    // content afterwards.
    const auto set = [&](QWidget *widget) {
        switch (setter) {
        case -1:
            view->setWidget(widget);
            return view->contentWidget() == widget;
        case 0:
            return view->setContentWidget(widget);
        default:
            return view->setContentWidget(widget, WidgetOwnership(setter));
        }
    };
    for (QWidget *widget : { static_cast<QWidget *>(view), view->viewport(), holder, window, &main }) {
        // Announces the warning before the call that causes it. It covers one message with exactly
        // this text, and the case fails if the message does not come, so it is needed on each
        // round.
        QTest::ignoreMessage(QtWarningMsg,
            "ScrollView: refused a content widget that is the view itself, its viewport or one of its "
            "ancestors");
        QVERIFY(!set(widget));
        // A refusal must come before the old content is let go, leaving widget, ownership and
        // parents as they were.
        QCOMPARE(view->contentWidget(), content);
        QCOMPARE(view->contentOwnership(), WidgetOwnership::Borrowed);
    }
    QCOMPARE(spy.count(), 0);
    QCOMPARE(window->parentWidget(), &main);
    QCOMPARE(holder->parentWidget(), window);
    QCOMPARE(view->parentWidget(), holder);
    // Any other widget is still taken.
    const QPointer<QWidget> other = new QWidget;
    QVERIFY(set(other));
    QCOMPARE(spy.count(), 1);
    delete view;
    delete content;
    delete other.data();
}

// The new content is a grandchild of the old, owned content. It has to leave the old page before
// that page is deleted, or it would be destroyed along with its ancestors.
void ScrollViewTest::widgetFromInsideTheOldContentSurvivesIt()
{
    ScrollView view;
    QPointer<QWidget> page = new QWidget;
    QPointer<QWidget> inner = new QWidget(new QWidget(page));
    view.setContentWidget(page, WidgetOwnership::Owned);
    QVERIFY(view.setContentWidget(inner, WidgetOwnership::Reparented));
    QVERIFY(page.isNull());
    QVERIFY(!inner.isNull());
    QCOMPARE(view.contentWidget(), inner.data());
    QCOMPARE(inner->parentWidget(), view.viewport());
    // Its old parent went with the page, so releasing it leaves it without a parent.
    QCOMPARE(view.takeContentWidget(), inner.data());
    QCOMPARE(inner->parentWidget(), nullptr);
    delete inner.data();
}

// The view is not shown, so its palette must follow a theme change without any painting. Base is
// checked after one switch and Window after the other. The theme is set by a static call, and the
// last step leaves Light for the cases that follow.
void ScrollViewTest::themeFillsTheViewport()
{
    ScrollView view;
    QVERIFY(view.viewport()->autoFillBackground());
    QCOMPARE(view.viewport()->palette().color(QPalette::Window), view.themeColorsRef().bgCanvas);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    QCOMPARE(view.viewport()->palette().color(QPalette::Base), view.themeColorsRef().bgCanvas);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
    QCOMPARE(view.viewport()->palette().color(QPalette::Window), view.themeColorsRef().bgCanvas);
}


// The inner view is 150 high: content of 60 fits and leaves nothing to scroll, while content of
// 600 leaves ample room.
void ScrollViewTest::panScrollsOnlyAViewWithRoom_data()
{
    QTest::addColumn<int>("innerContentHeight");
    QTest::addColumn<bool>("innerScrolls");
    QTest::addColumn<bool>("shownAgain");
    QTest::newRow("inner view with nothing to scroll passes the pan on") << 60 << false << false;
    QTest::newRow("inner view with room keeps it") << 600 << true << false;
    // A hidden view lets go of the pan: shown again, it takes it back.
    QTest::newRow("inner view with room, hidden and shown again") << 600 << true << true;
}

// Two fingers drag upwards over a view nested in the content of a taller view: the innermost view that
// can scroll pans, and a view with nothing to scroll neither pans nor keeps the pan from its outer view.
void ScrollViewTest::panScrollsOnlyAViewWithRoom()
{
    QFETCH(int, innerContentHeight);
    QFETCH(bool, innerScrolls);
    QFETCH(bool, shownAgain);
    ScrollView outer;
    outer.resize(200, 200);
    auto *page = new QWidget;
    page->resize(200, 1000);
    outer.setContentWidget(page);
    auto *inner = new ScrollView(page);
    inner->setGeometry(0, 0, 180, 150);
    auto *innerContent = new QWidget;
    innerContent->resize(160, innerContentHeight);
    inner->setContentWidget(innerContent);
    outer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outer));
    if (shownAgain) {
        outer.hide();
        outer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outer));
    }

    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    // Content point (80, 50) is inside the inner content even when that is only 60 high, so the
    // fingers start over the same widgets in each row.
    const QPoint start = innerContent->mapTo(&outer, QPoint(80, 50));
    QTest::touchEvent(&outer, device.get()).press(0, start, &outer).press(1, start + QPoint(30, 0), &outer);
    // Six steps of 8 pixels carry both fingers 48 pixels up at a constant distance of 30, which
    // makes the movement a pan and not a pinch.
    for (int step = 1; step <= 6; ++step) {
        const QPoint at = start - QPoint(0, 8 * step);
        QTest::touchEvent(&outer, device.get()).move(0, at, &outer).move(1, at + QPoint(30, 0), &outer);
    }
    const QPoint end = start - QPoint(0, 48);
    QTest::touchEvent(&outer, device.get()).release(0, end, &outer).release(1, end + QPoint(30, 0), &outer);
    QCoreApplication::processEvents();

    // Exactly one of the two views moves, so the pan is neither lost nor applied twice.
    QCOMPARE(inner->verticalScrollBar()->value() > 0, innerScrolls);
    QCOMPARE(outer.verticalScrollBar()->value() > 0, !innerScrolls);
}

ZUZEZUZA_TEST(ScrollViewTest);

#include "tst_scrollview.moc"
