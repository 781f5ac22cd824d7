/*
 * Tests the animated change between the outgoing and the incoming item of a StackView: geometry,
 * opacity, duration, early ending and what is left behind. Several tests set a duration of 10000
 * ms so that the transition is still running while animationOf and opacityOf inspect it, then end
 * it within one call by switching the view's animation off. QSignalSpy or Recorder has to be
 * attached before the call whose signals it checks. MotionPolicy is one shared instance, so a mode
 * set in one test lasts until cleanup() restores it.
 */
#include "TestRunner.h"

#include "StackViewTestSupport.h"
#include "collections/StackView_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QParallelAnimationGroup>
#include <QtCore/QPropertyAnimation>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsBlurEffect>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QStackedWidget>

using namespace stackviewtest;
using velora::MotionPolicy;

class StackViewTransitionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void scaledRect_data();
    void scaledRect();
    void startGeometry_data();
    void startGeometry();
    void slideQuarterRoundsHalvesAway_data();
    void slideQuarterRoundsHalvesAway();
    void completesInsideTheCall_data();
    void completesInsideTheCall();
    void reducedMotionCapsDurations();
    void endingEarly_data();
    void endingEarly();
    void ownGraphicsEffectIsReplaced();
    void deletedTargetLeavesTransitionRunning();
    void destroyedMidTransition();
    void endLeavesOnlyTheTopShown_data();
    void endLeavesOnlyTheTopShown();
};

namespace {

// Finds the animation that moves a widget, by way of the view's child group and the target of each
// animation. Opacity animations target the effect object instead, so they do not match. Returns
// null without a group or a match.
QPropertyAnimation *animationOf(StackView *view, QObject *target)
{
    auto *group = view->findChild<QParallelAnimationGroup *>();
    if (!group)
        return nullptr;
    for (int i = 0; i < group->animationCount(); ++i) {
        auto *animation = qobject_cast<QPropertyAnimation *>(group->animationAt(i));
        if (animation && animation->targetObject() == target)
            return animation;
    }
    return nullptr;
}

// -1.0 lies outside the range of an opacity, so a widget without the effect cannot pass for a
// transparent one.
double opacityOf(QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : -1.0;
}

} // namespace

// QtTest calls this after every test function and data row, even a failed one. Otherwise Disabled
// or Reduced would alter the transitions of later tests.
void StackViewTransitionTest::cleanup()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void StackViewTransitionTest::scaledRect_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QRect>("expected");
    // 800 * 0.94 = 752 and 600 * 0.94 = 564; half of the lost 48 and 36 is the offset that keeps
    // the rectangle centred.
    QTest::newRow("shrink") << QRect(0, 0, 800, 600) << 0.94 << QRect(24, 18, 752, 564);
    // Offsets are rounded down: (600 - 627) / 2 = -13.5 gives -14, and in the next row (50 - 13) /
    // 2 = 18.5 gives 18.
    QTest::newRow("grow") << QRect(0, 0, 800, 600) << 1.045 << QRect(-18, -14, 836, 627);
    QTest::newRow("half rounds up") << QRect(0, 0, 50, 10) << 0.25
                                    << QRect(18, 3, 13, 3); // 12.5 -> 13, 2.5 -> 3
    QTest::newRow("offset") << QRect(10, 20, 100, 100) << 1.0 << QRect(10, 20, 100, 100);
}

void StackViewTransitionTest::scaledRect()
{
    QFETCH(QRect, rect);
    QFETCH(double, factor);
    QFETCH(QRect, expected);
    QCOMPARE(velora::collections::detail::scaledTransitionRect(rect, factor), expected);
}

void StackViewTransitionTest::startGeometry_data()
{
    QTest::addColumn<Type>("type");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("pop");
    QTest::addColumn<QRect>("incomingStart");
    QTest::addColumn<double>("incomingOpacity");
    // A QVariant because a slide animates the position and ends in a QPoint, while a scale
    // animates the rectangle and ends in a QRect.
    QTest::addColumn<QVariant>("outgoingEnd");

    const auto S = Type::SlideFade;
    // The new item enters from a full width away, while the old one leaves by only a quarter: 800
    // / 4 = 200.
    QTest::newRow("slide push") << S << Qt::Horizontal << false << QRect(800, 0, 800, 600) << 0.0
                                << QVariant(QPoint(-200, 0));
    // The push reversed: A returns from the quarter position, already at opacity 0.85, and B
    // leaves by the full width.
    QTest::newRow("slide pop") << S << Qt::Horizontal << true << QRect(-200, 0, 800, 600) << 0.85
                               << QVariant(QPoint(800, 0));
    QTest::newRow("slide push vertical")
        << S << Qt::Vertical << false << QRect(0, 600, 800, 600) << 0.0 << QVariant(QPoint(0, -150));
    QTest::newRow("slide pop vertical")
        << S << Qt::Vertical << true << QRect(0, -150, 800, 600) << 0.85 << QVariant(QPoint(0, 600));
    // Any other orientation slides nowhere: only the opacities change.
    QTest::newRow("slide push, other orientation")
        << S << Qt::Orientation(3) << false << QRect(0, 0, 800, 600) << 0.0 << QVariant(QPoint(0, 0));
    QTest::newRow("slide pop, other orientation")
        << S << Qt::Orientation(0) << true << QRect(0, 0, 800, 600) << 0.85 << QVariant(QPoint(0, 0));
    // Any other type slides.
    QTest::newRow("other type slides") << Type(9) << Qt::Horizontal << false << QRect(800, 0, 800, 600) << 0.0
                                       << QVariant(QPoint(-200, 0));
    // The rectangles are those of scaledRect_data(): the incoming item starts at factor 0.94 and
    // the outgoing one ends at 1.045. A pop swaps them.
    QTest::newRow("scale push") << Type::ScaleFade << Qt::Horizontal << false << QRect(24, 18, 752, 564)
                                << 0.0 << QVariant(QRect(-18, -14, 836, 627));
    QTest::newRow("scale pop") << Type::ScaleFade << Qt::Horizontal << true << QRect(-18, -14, 836, 627)
                               << 0.0 << QVariant(QRect(24, 18, 752, 564));
}

void StackViewTransitionTest::startGeometry()
{
    QFETCH(Type, type);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, pop);
    QFETCH(QRect, incomingStart);
    QFETCH(double, incomingOpacity);
    QFETCH(QVariant, outgoingEnd);

    StackFixture f;
    f.build(pop ? QStringList { "A", "B" } : QStringList { "A" });
    f.view->setTransitionType(type);
    f.view->setOrientation(orientation);
    QCOMPARE(f.view->transitionType(), type);
    QCOMPARE(f.view->orientation(), orientation);
    f.view->setTransitionDuration(10000); // held still while it is inspected
    QWidget *from = f.page(pop ? "B" : "A");
    QWidget *to = f.page(pop ? "A" : "B");
    QVERIFY(pop ? f.view->pop() : f.view->push(f.page("B")));

    QVERIFY(f.view->busy());
    // No event loop has run since the call, so the incoming item still stands where the transition
    // starts.
    QCOMPARE(to->geometry(), incomingStart);
    QCOMPARE(opacityOf(to), incomingOpacity);
    QCOMPARE(opacityOf(from), 1.0);
    QVERIFY(from->isVisible() && to->isVisible());
    // Qt stacks sibling widgets in the order of children(), the last one on top.
    const QObjectList siblings = f.view->children();
    QVERIFY(siblings.indexOf(to) > siblings.indexOf(from)); // the incoming item lies above
    QPropertyAnimation *outgoing = animationOf(f.view, from);
    QPropertyAnimation *incoming = animationOf(f.view, to);
    QVERIFY(outgoing && incoming);
    QCOMPARE(outgoing->endValue(), outgoingEnd);
    const QVariant incomingEnd = incoming->endValue();
    QVERIFY(incomingEnd == QVariant(QPoint(0, 0)) || incomingEnd == QVariant(QRect(0, 0, 800, 600)));
    QCOMPARE(outgoing->easingCurve(), QEasingCurve(QEasingCurve::OutCubic));
    QCOMPARE(outgoing->duration(), 10000);

    // Switching the view's animation off ends it now, at rest, without the view's effects.
    QSignalSpy finished(f.view.data(), &StackView::transitionFinished);
    // The signal is expected within this call, which is why the spy exists already and no wait
    // follows.
    f.view->setTransitionAnimationEnabled(false);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!f.view->busy());
    QCOMPARE(to->geometry(), QRect(0, 0, 800, 600));
    QVERIFY(!to->graphicsEffect());
    QVERIFY(!from->graphicsEffect());
    QVERIFY(from->isHidden());
    QCOMPARE(f.view->itemStatus(to), Status::Active);
}

void StackViewTransitionTest::slideQuarterRoundsHalvesAway_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("quarter");
    // 801 / 4 = 200.25 gives 200 and 802 / 4 = 200.5 gives 201. The target is negative, so
    // rounding -200.5 upwards to -200 would fail the second row.
    QTest::newRow("801") << 801 << 200;
    QTest::newRow("802") << 802 << 201;
}

void StackViewTransitionTest::slideQuarterRoundsHalvesAway()
{
    QFETCH(int, width);
    QFETCH(int, quarter);
    StackFixture f;
    f.window->resize(width, 600);
    f.view->resize(width, 600);
    f.build({ "A" });
    f.view->setTransitionDuration(10000);
    QVERIFY(f.view->push(f.page("B")));
    QCOMPARE(animationOf(f.view, f.page("A"))->endValue(), QVariant(QPoint(-quarter, 0)));
    QVERIFY(f.view->pop() == false); // still running
}

void StackViewTransitionTest::completesInsideTheCall_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("immediate type") << "immediate";
    QTest::newRow("duration 0") << "duration";
    QTest::newRow("animation off") << "off";
    QTest::newRow("motion disabled") << "disabled";
}

void StackViewTransitionTest::completesInsideTheCall()
{
    QFETCH(QString, condition);
    StackFixture f;
    f.build({ "A" });
    // Each condition alone is enough. An unknown name would end in the motion policy branch.
    if (condition == u"immediate")
        f.view->setTransitionType(Type::Immediate);
    else if (condition == u"duration")
        f.view->setTransitionDuration(0);
    else if (condition == u"off")
        f.view->setTransitionAnimationEnabled(false);
    else
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QSignalSpy finished(f.view.data(), &StackView::transitionFinished);
    QVERIFY(f.view->push(f.page("B")));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!f.view->busy());
    QVERIFY(f.page("A")->isHidden());
    QVERIFY(!f.page("A")->graphicsEffect() && !f.page("B")->graphicsEffect());
    QCOMPARE(f.page("B")->geometry(), QRect(0, 0, 800, 600));
}

void StackViewTransitionTest::reducedMotionCapsDurations()
{
    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    StackFixture f;
    f.build({ "A" });
    // Reduced mode cuts these 400 ms to 50 in each animation of the group.
    f.view->setTransitionDuration(400);
    QVERIFY(f.view->push(f.page("B")));
    auto *group = f.view->findChild<QParallelAnimationGroup *>();
    QVERIFY(group);
    // Two for each of the two items: one for its movement and one for its opacity.
    QCOMPARE(group->animationCount(), 4);
    for (int i = 0; i < group->animationCount(); ++i)
        QCOMPARE(group->animationAt(i)->duration(), 50);
    QTRY_VERIFY(!f.view->busy());
}

void StackViewTransitionTest::endingEarly_data()
{
    QTest::addColumn<bool>("byMotionPolicy");
    QTest::newRow("motion policy disabled") << true;
    QTest::newRow("view animation off") << false;
}

void StackViewTransitionTest::endingEarly()
{
    QFETCH(bool, byMotionPolicy);
    StackFixture f;
    f.build({ "A", "B" });
    f.view->setTransitionDuration(10000);
    Recorder recorder(f.view);
    QVERIFY(f.view->pop());
    recorder.reset();
    if (byMotionPolicy)
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    else
        f.view->setTransitionAnimationEnabled(false);
    QCOMPARE(recorder.finished, 1);
    // The order matters: both items have their final status and busy has fallen before
    // transitionFinished is sent as the last signal.
    QCOMPARE(recorder.lines,
        QStringList({ "itemStatusChanged(A,Active)", "itemStatusChanged(B,Inactive)", "busyChanged(false)",
            "transitionFinished(Pop,B,A)" }));
    QCOMPARE(f.page("A")->geometry(), QRect(0, 0, 800, 600));
    // Switching animation back on affects only later transitions.
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    f.view->setTransitionAnimationEnabled(true);
    f.view->setTransitionDuration(40);
    QVERIFY(f.view->push(f.page("C")));
    QVERIFY(f.view->busy());
    QTRY_VERIFY(!f.view->busy());
    // One from the pop ended early and one from this push; a late second signal for the pop would
    // make it 3.
    QCOMPARE(recorder.finished, 2);
}

void StackViewTransitionTest::ownGraphicsEffectIsReplaced()
{
    StackFixture f;
    f.build({ "A" });
    // QWidget owns its graphics effect and deletes it when another is set, so this pointer turns
    // null as soon as push() puts the view's effect on A.
    QPointer<QGraphicsBlurEffect> blur = new QGraphicsBlurEffect;
    f.page("A")->setGraphicsEffect(blur);
    QVERIFY(f.view->push(f.page("B")));
    QVERIFY(!blur);
    QTRY_VERIFY(!f.view->busy());
    QVERIFY(!f.page("A")->graphicsEffect());
    QVERIFY(!f.page("B")->graphicsEffect());

    // An effect set by someone else during the transition is left alone.
    QVERIFY(f.view->pop());
    auto *other = new QGraphicsBlurEffect;
    // Deletes the view's effect on A in mid-transition. At the end the view must clear only an
    // effect of its own, not whatever it finds.
    f.page("A")->setGraphicsEffect(other);
    QTRY_VERIFY(!f.view->busy());
    QCOMPARE(f.page("A")->graphicsEffect(), other);
}

void StackViewTransitionTest::deletedTargetLeavesTransitionRunning()
{
    StackFixture f;
    f.build({ "A" });
    f.view->setTransitionDuration(10000);
    Recorder recorder(f.view);
    QVERIFY(f.view->push(f.page("B")));
    recorder.reset();
    // The stack shrinks to A at once, but the transition goes on and the view stays busy until it
    // is ended below.
    delete f.page("B");
    QVERIFY(f.view->busy());
    QCOMPARE(f.view->depth(), 1);
    QCOMPARE(f.view->currentItem(), f.page("A"));
    f.view->setTransitionAnimationEnabled(false);
    QCOMPARE(recorder.lines.last(), QStringLiteral("transitionFinished(Push,A,null)"));
    // A began as the outgoing item, which normally ends hidden. It is the top now, so it has to be
    // shown and Active.
    QVERIFY(f.page("A")->isVisible());
    QCOMPARE(f.view->itemStatus(f.page("A")), Status::Active);
    QVERIFY(!f.page("A")->graphicsEffect());
}

void StackViewTransitionTest::destroyedMidTransition()
{
    StackFixture f;
    // Immediate pushes finish inside the call, so the push of C finds no transition running.
    f.view->setTransitionType(Type::Immediate);
    f.view->push(f.page("A"), WidgetOwnership::Reparented);
    f.view->push(f.page("B"), WidgetOwnership::Owned);
    f.view->setTransitionType(Type::ScaleFade);
    f.view->setTransitionDuration(10000);
    QVERIFY(f.view->push(f.page("C"), WidgetOwnership::Borrowed));
    QVERIFY(f.page("B")->graphicsEffect() && f.page("C")->graphicsEffect());

    Recorder recorder(f.view);
    // The ownership decides what becomes of each item: the Owned B is deleted, the Reparented A
    // returns to its holder, and the Borrowed C is left without a parent.
    delete f.view.data();
    QVERIFY(recorder.lines.isEmpty());
    QVERIFY(!f.page("B"));
    QCOMPARE(f.page("A")->parentWidget(), f.holder);
    QCOMPARE(f.page("C")->parentWidget(), nullptr);
    // Survivors keep no half-faded effect of the view.
    QVERIFY(!f.page("C")->graphicsEffect());
    QVERIFY(!f.page("A")->graphicsEffect());
    // Lets the event loop run briefly, so that a timer or posted event left over from the
    // transition would act within this test.
    QTest::qWait(20);
}

void StackViewTransitionTest::endLeavesOnlyTheTopShown_data()
{
    QTest::addColumn<bool>("pop");
    QTest::addColumn<QString>("meanwhile");
    for (const bool pop : { false, true }) {
        const char *operation = pop ? "pop" : "push";
        // These texts select the branch in the test. "nothing" has none, and a name misspelt in
        // either place would also run as if nothing had happened.
        for (const char *meanwhile : { "nothing", "base shows a lower page", "view resized",
                 "hidden view resized", "lower item deleted" })
            QTest::addRow("%s, %s", operation, meanwhile) << pop << QString::fromLatin1(meanwhile);
    }
}

// Whatever happened to the items while a transition ran, its end leaves every item on the view's
// rectangle, the top shown and Active, and every other item hidden and Inactive.
void StackViewTransitionTest::endLeavesOnlyTheTopShown()
{
    QFETCH(bool, pop);
    QFETCH(QString, meanwhile);
    StackFixture f;
    // Both cases pass between C and D, so A and B lie below the transition and are not among its
    // two items.
    f.build(pop ? QStringList { "A", "B", "C", "D" } : QStringList { "A", "B", "C" });
    f.view->setTransitionDuration(10000);
    QVERIFY(pop ? f.view->pop() : f.view->push(f.page("D")));
    QVERIFY(f.view->busy());
    // Halfway, both items lie away from the view's rectangle.
    auto *group = f.view->findChild<QParallelAnimationGroup *>();
    QVERIFY(group);
    group->setCurrentTime(group->duration() / 2);

    if (meanwhile == QLatin1String("base shows a lower page")) {
        // Refused as a reordering while the transition runs, but the base shows the page all the same.
        static_cast<QStackedWidget *>(f.view.data())->setCurrentWidget(f.page("A"));
        QVERIFY(f.page("A")->isVisible());
    } else if (meanwhile == QLatin1String("view resized")) {
        f.view->resize(700, 500);
    } else if (meanwhile == QLatin1String("hidden view resized")) {
        // Qt holds back the resize event of an invisible widget until it is shown, so the items
        // must reach the new size without that event.
        f.window->hide();
        f.view->resize(700, 500);
    } else if (meanwhile == QLatin1String("lower item deleted")) {
        delete f.page("B");
    }
    f.view->setTransitionAnimationEnabled(false);
    QVERIFY(!f.view->busy());

    // A pop with B deleted, for example: four items less D and B leaves 2.
    QCOMPARE(f.view->depth(), (pop ? 3 : 4) - (meanwhile == QLatin1String("lower item deleted") ? 1 : 0));
    const QRect rect(QPoint(0, 0), f.view->size());
    for (int i = 0; i < f.view->depth(); ++i) {
        QWidget *item = f.view->itemAt(i);
        const bool top = i == f.view->depth() - 1;
        QCOMPARE(item->geometry(), rect);
        // isHidden() reads the widget's own flag. isVisible() would be false even for the top in
        // the row that hides the window.
        QCOMPARE(item->isHidden(), !top);
        QCOMPARE(f.view->itemStatus(item), top ? Status::Active : Status::Inactive);
    }
}

ZUZEZUZA_TEST(StackViewTransitionTest);

#include "tst_stackviewtransition.moc"
