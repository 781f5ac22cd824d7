/*
 * Feeds synthetic wheel events to an OverscrollController and checks the offset it shows, the
 * scrolls it asks for and whether it accepts the event. The controller reaches a real scroll bar
 * through hooks that also count its calls, so a test can tell a scroll from a bounce, a swallowed
 * event or one left to the parent. A fake clock decides which notches belong together, while
 * timers and animations run in real time; tests that wait therefore spin the event loop and move
 * the clock by hand.
 */
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollingClock_p.h"

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

#include <memory>

using velora::MotionPolicy;
using velora::scrolling::OverscrollController;

namespace {

// A bar of 0..1000 lent to a controller with a wheel scale of 40, recording what the controller asks.
struct Fixture
{
    // The hooks capture this, so the fixture must stay where it was built. The controller is
    // created in the body, once the members its hooks refer to exist, and is destroyed before the
    // bar and the viewport, which are declared ahead of it.
    explicit Fixture(bool horizontalAxis = false, int maximum = 1000)
        : horizontal(horizontalAxis)
    {
        bar.setRange(0, maximum);
        OverscrollController::Hooks hooks;
        hooks.scrollBar = [this] { return &bar; };
        // A positive delta moves towards the start of the range: at 500 a delta of 40 leaves 460.
        // The bar clamps to its range, so the result is false when it was already at that end. The
        // delta is recorded even then, and int() drops any fraction before the bar moves.
        hooks.scrollBy = [this](double delta) {
            scrolls.append(delta);
            const int before = bar.value();
            bar.setValue(bar.value() - int(delta));
            return bar.value() != before;
        };
        hooks.changed = [this] { ++changes; };
        hooks.defaultWheel = [this](QWheelEvent *event) {
            ++defaultWheels;
            event->accept();
        };
        hooks.horizontal = [this] { return horizontal; };
        controller = std::make_unique<OverscrollController>(&viewport, 40.0, std::move(hooks));
    }

    // Sends one event and returns whether it was accepted. Angle comes first here because mouse
    // rows need nothing else, while the QWheelEvent constructor takes pixels before angle.
    bool wheel(QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        QWheelEvent event(
            QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        // Qt creates the event already accepted. Clearing the flag makes the returned value show
        // what the controller did with it.
        event.setAccepted(false);
        controller->handleWheel(&event);
        return event.isAccepted();
    }

    QWidget viewport;
    QScrollBar bar;
    bool horizontal;
    std::unique_ptr<OverscrollController> controller;
    QList<double> scrolls;
    int changes = 0;
    int defaultWheels = 0;
};

// The state a wheelInput row begins in: untouched, pulled to 5 by a touchpad, or bounced to 20 by
// a wheel notch.
enum class Start { Rest, Pulled, Held };

// The time in milliseconds that the scrolling clock reports during these tests. It stands still
// unless a test adds to it.
qint64 fakeNow = 1000;

} // namespace

// A QTest column needs a metatype for its values. The macro specialises a template of Qt's, so it
// stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Start)

class OverscrollControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void defaults();
    void wheelInput_data();
    void wheelInput();
    void pullIsLimitedOncePulled();
    void missingHooksDegrade();
    void heldBounceSpringsBackAndBouncesAgain();
    void clusterGapDecidesWhetherAHeldBounceSwallows_data();
    void clusterGapDecidesWhetherAHeldBounceSwallows();
    void touchpadPullReleasesAfterTheFingersStop();
    void turningOverscrollOffOrChainingOnDropsTheOffset();
};

void OverscrollControllerTest::initTestCase()
{
    // The lambda reads the variable at each call, so later changes to fakeNow reach the controller
    // without installing the clock again.
    velora::scrolling::detail::setScrollingClock([] { return fakeNow; });
}

// Runs before each test function and each data row, so neither the clock nor the motion mode set
// by wheelInput carries over into the next one.
void OverscrollControllerTest::init()
{
    fakeNow = 1000;
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void OverscrollControllerTest::cleanupTestCase()
{
    // The clock is process-wide state; replacing the lambda keeps fakeNow from being read after
    // this class is done.
    velora::scrolling::detail::setScrollingClock({});
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void OverscrollControllerTest::defaults()
{
    Fixture f;
    QCOMPARE(f.controller->offset(), 0.0);
    QVERIFY(f.controller->isOverscrollEnabled());
    QVERIFY(!f.controller->isScrollChainingEnabled());
}

// The numbers follow from the wheel scale of 40. A notch of 120 scrolls by 40 and bounces by half
// of that, 20. A quarter notch would bounce by 5 and is raised to 12; a flick of 600 would bounce
// by 100 and is cut to 48. Touchpad pixels are not scaled: they scroll one to one and pull by
// half.
void OverscrollControllerTest::wheelInput_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("chaining");
    QTest::addColumn<bool>("overscroll");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QList<double>>("scrolls");
    QTest::addColumn<int>("defaultWheels");

    const QPoint none;
    const int noPhase = Qt::NoScrollPhase;
    const int update = Qt::ScrollUpdate;
    using L = QList<double>;
    // Mouse wheel.
    QTest::newRow("notch in range scrolls")
        << Start::Rest << 500 << false << true << false << QPoint(0, 120) << none << noPhase
        << true << 0.0 << L { 40 } << 0;
    QTest::newRow("top, chaining on: parent scrolls")
        << Start::Rest << 0 << true << true << false << QPoint(0, 120) << none << noPhase
        << false << 0.0 << L {} << 0;
    QTest::newRow("top: bounce of 20")
        << Start::Rest << 0 << false << true << false << QPoint(0, 120) << none << noPhase
        << true << 20.0 << L {} << 0;
    QTest::newRow("bottom: bounce of -20")
        << Start::Rest << 1000 << false << true << false << QPoint(0, -120) << none << noPhase
        << true << -20.0 << L {} << 0;
    QTest::newRow("quarter notch: at least 12")
        << Start::Rest << 0 << false << true << false << QPoint(0, 30) << none << noPhase
        << true << 12.0 << L {} << 0;
    QTest::newRow("flick: at most 48")
        << Start::Rest << 0 << false << true << false << QPoint(0, 600) << none << noPhase
        << true << 48.0 << L {} << 0;
    // With chaining off the event is still accepted although nothing moves, so the parent does not
    // scroll in its place.
    QTest::newRow("top, overscroll off: swallowed")
        << Start::Rest << 0 << false << false << false << QPoint(0, 120) << none << noPhase
        << true << 0.0 << L {} << 0;
    QTest::newRow("held, further out: swallowed")
        << Start::Held << 0 << false << true << false << QPoint(0, 120) << none << noPhase
        << true << 20.0 << L {} << 0;
    QTest::newRow("held, back in: drops offset and scrolls")
        << Start::Held << 0 << false << true << false << QPoint(0, -120) << none << noPhase
        << true << 0.0 << L { -40 } << 0;
    // A wheel movement purely across a vertical controller goes to the default handler. A
    // horizontal controller does take a vertical wheel, as the next row shows, and uses x when
    // that is the larger part.
    QTest::newRow("vertical controller, horizontal wheel")
        << Start::Rest << 500 << false << true << false << QPoint(120, 0) << none << noPhase
        << true << 0.0 << L {} << 1;
    QTest::newRow("horizontal controller, vertical wheel")
        << Start::Rest << 500 << false << true << true << QPoint(0, 120) << none << noPhase
        << true << 0.0 << L { 40 } << 0;
    QTest::newRow("horizontal controller, larger x")
        << Start::Rest << 500 << false << true << true << QPoint(-120, 60) << none << noPhase
        << true << 0.0 << L { -40 } << 0;
    // Touchpad.
    QTest::newRow("pixels in range scroll unscaled")
        << Start::Rest << 500 << false << true << false << none << QPoint(0, -10) << update
        << true << 0.0 << L { -10 } << 0;
    QTest::newRow("pixels off the axis scroll by 0")
        << Start::Rest << 500 << false << true << false << none << QPoint(10, 0) << noPhase
        << true << 0.0 << L { 0 } << 0;
    QTest::newRow("pixels at the top pull by half")
        << Start::Rest << 0 << false << true << false << none << QPoint(0, 10) << update
        << true << 5.0 << L {} << 0;
    QTest::newRow("pixels at the top, chaining on")
        << Start::Rest << 0 << true << true << false << none << QPoint(0, 10) << update
        << false << 0.0 << L {} << 0;
    QTest::newRow("phased angle delta pulls")
        << Start::Rest << 0 << false << true << false << QPoint(0, 120) << none << update
        << true << 20.0 << L {} << 0;
    QTest::newRow("momentum at the edge, no offset")
        << Start::Rest << 0 << false << true << false << none << QPoint(0, 10) << int(Qt::ScrollMomentum)
        << true << 0.0 << L {} << 0;
    // Resistance grows with the offset, here against a limit of 100: at 5 the factor is 1 - 5 /
    // 100 = 0.95, applied squared. Ten pixels then add 10 * 0.9025 * 0.5 = 4.5125, giving 9.5125.
    QTest::newRow("pulled further, with resistance")
        << Start::Pulled << 0 << false << true << false << none << QPoint(0, 10) << update
        << true << 5.0 + 10 * 0.95 * 0.95 * 0.5 << L {} << 0;
    // A pull of -20 from an offset of 5 would end below 0. It stops at 0, and the remainder is not
    // turned into a scroll.
    QTest::newRow("pull crossing back leaves exactly 0")
        << Start::Pulled << 0 << false << true << false << none << QPoint(0, -20) << update
        << true << 0.0 << L {} << 0;
    QTest::newRow("scroll end springs back")
        << Start::Pulled << 0 << false << true << false << none << QPoint(0, 1) << int(Qt::ScrollEnd)
        << true << 0.0 << L {} << 0;
    // The bounce of 20 is taken as the starting offset of the pull: the factor is 0.8, so 10
    // pixels add 3.2 and the result is 23.2.
    QTest::newRow("held, then touchpad pulls on")
        << Start::Held << 0 << false << true << false << none << QPoint(0, 10) << update
        << true << 20.0 + 10 * 0.8 * 0.8 * 0.5 << L {} << 0;
}

void OverscrollControllerTest::wheelInput()
{
    QFETCH(Start, start);
    QFETCH(int, value);
    QFETCH(bool, chaining);
    QFETCH(bool, overscroll);
    QFETCH(bool, horizontal);
    QFETCH(QPoint, angle);
    QFETCH(QPoint, pixels);
    QFETCH(int, phase);
    QFETCH(bool, accepted);
    QFETCH(double, offset);
    QFETCH(QList<double>, scrolls);
    QFETCH(int, defaultWheels);

    // Spring-backs jump to 0 at once, so a "scroll end" row reads its result directly.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    Fixture f(horizontal);
    f.bar.setValue(value);
    // The starting states are reached with real events rather than set directly, so the
    // controller's inner state matches the offset. The pull sends 10 pixels, halved to 5.
    if (start == Start::Pulled) {
        QVERIFY(f.wheel({}, QPoint(0, 10), Qt::ScrollUpdate));
        QCOMPARE(f.controller->offset(), 5.0);
    } else if (start == Start::Held) {
        QVERIFY(f.wheel(QPoint(0, 120)));
        QCOMPARE(f.controller->offset(), 20.0);
    }
    // The switches follow the starting state, because a pull or bounce needs chaining off and
    // overscroll on to come about.
    f.controller->setScrollChainingEnabled(chaining);
    f.controller->setOverscrollEnabled(overscroll);

    // Read after the setters, so that just the event under test can raise the count.
    const int changesBefore = f.changes;
    QCOMPARE(f.wheel(angle, pixels, Qt::ScrollPhase(phase)), accepted);
    // An absolute tolerance, since the relative one of QCOMPARE shrinks to nothing when the
    // expected value is 0.
    QVERIFY(qAbs(f.controller->offset() - offset) < 1e-9);
    QCOMPARE(f.scrolls, scrolls);
    QCOMPARE(f.defaultWheels, defaultWheels);
    // The row left to the default handler and the momentum row make no demand on the change count.
    if (defaultWheels == 0 && phase != Qt::ScrollMomentum)
        QVERIFY(f.changes > changesBefore);
}

void OverscrollControllerTest::pullIsLimitedOncePulled()
{
    Fixture f;
    QVERIFY(f.wheel({}, QPoint(0, 600), Qt::ScrollUpdate));
    QCOMPARE(f.controller->offset(), 300.0); // the first pull has no limit
    QVERIFY(f.wheel({}, QPoint(0, 10), Qt::ScrollUpdate));
    // The limit takes hold with the second pull, which brings 300 down to 100 although it points
    // outwards.
    QCOMPARE(f.controller->offset(), 100.0);
    for (int i = 0; i < 5; ++i)
        f.wheel({}, QPoint(0, -1), Qt::ScrollUpdate);
    // Near the limit each pixel moves at least the resistance floor, halved.
    QVERIFY(qAbs(f.controller->offset() - (100.0 - 5 * 0.025)) < 1e-9);
}

// The controller has to work with no viewport and no hook but changed. Without a bar there is
// nothing to scroll or bounce against, so the events stay unaccepted and the parent can have them.
// The null event must simply be survived.
void OverscrollControllerTest::missingHooksDegrade()
{
    int changes = 0;
    OverscrollController::Hooks hooks;
    hooks.changed = [&changes] { ++changes; };
    OverscrollController controller(nullptr, 40.0, std::move(hooks));
    QWheelEvent notch(
        QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    controller.handleWheel(&notch);
    QVERIFY(!notch.isAccepted());
    QCOMPARE(changes, 1);
    QWheelEvent sideways(
        QPointF(), QPointF(), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    controller.handleWheel(&sideways);
    QVERIFY(!sideways.isAccepted());
    controller.handleWheel(nullptr);

    // An empty range behaves like no bar.
    Fixture f(false, 0);
    QVERIFY(!f.wheel(QPoint(0, 120)));
    QCOMPARE(f.controller->offset(), 0.0);
}

void OverscrollControllerTest::heldBounceSpringsBackAndBouncesAgain()
{
    Fixture f;
    QVERIFY(f.wheel(QPoint(0, 120)));
    QCOMPARE(f.controller->offset(), 20.0);
    // Ten milliseconds keep the notches in one cluster, so the second neither adds to the offset
    // nor restarts the bounce.
    fakeNow += 10;
    QVERIFY(f.wheel(QPoint(0, 120))); // swallowed while held
    QCOMPARE(f.controller->offset(), 20.0);

    // 16 ms later the offset springs back over 250 ms, passing values in between.
    QTRY_VERIFY(f.controller->offset() > 0.0 && f.controller->offset() < 20.0);
    fakeNow += 10;
    QVERIFY(f.wheel(QPoint(0, 120))); // swallowed while springing back
    QVERIFY(f.controller->offset() < 20.0);
    QTRY_COMPARE(f.controller->offset(), 0.0);

    // The third later notch is still in the same cluster, 30 ms after the first. It bounces again
    // because the spring-back has finished, which ends the hold.
    fakeNow += 10;
    QVERIFY(f.wheel(QPoint(0, 120)));
    QCOMPARE(f.controller->offset(), 20.0);
    QVERIFY(f.scrolls.isEmpty());
}

// The limit of 120 ms belongs to the cluster: a gap of exactly 120 is swallowed, 121 begins a new
// one. A reversal begins a new one whatever the gap.
void OverscrollControllerTest::clusterGapDecidesWhetherAHeldBounceSwallows_data()
{
    QTest::addColumn<int>("gap");
    QTest::addColumn<bool>("reverseFirst");
    QTest::addColumn<double>("offset");
    QTest::newRow("same cluster") << 120 << false << 0.0;
    QTest::newRow("gap over 120 ms") << 121 << false << 20.0;
    QTest::newRow("direction change") << 10 << true << 20.0;
}

void OverscrollControllerTest::clusterGapDecidesWhetherAHeldBounceSwallows()
{
    QFETCH(int, gap);
    QFETCH(bool, reverseFirst);
    QFETCH(double, offset);
    Fixture f;
    QVERIFY(f.wheel(QPoint(0, 120)));
    QCOMPARE(f.controller->offset(), 20.0);
    // A touchpad pull back across the edge zeroes the offset at once and stops the release, so the
    // bounce stays marked as held with nothing shown.
    QVERIFY(f.wheel({}, QPoint(0, -100), Qt::ScrollUpdate));
    QCOMPARE(f.controller->offset(), 0.0);
    if (reverseFirst) {
        // At the top a reverse notch scrolls down; bring the bar back without touching the controller.
        fakeNow += gap;
        QVERIFY(f.wheel(QPoint(0, -120)));
        f.bar.setValue(0);
    }
    fakeNow += gap;
    QVERIFY(f.wheel(QPoint(0, 120)));
    QCOMPARE(f.controller->offset(), offset);
}

void OverscrollControllerTest::touchpadPullReleasesAfterTheFingersStop()
{
    Fixture f;
    QVERIFY(f.wheel({}, QPoint(0, -10), Qt::ScrollUpdate));
    // Moves the bar straight to the end behind the controller's back, so the next event of the
    // same gesture meets the edge and pulls instead of scrolling.
    f.bar.setValue(1000);
    QVERIFY(f.wheel({}, QPoint(0, -10), Qt::ScrollUpdate));
    QCOMPARE(f.controller->offset(), -5.0);
    // No scroll end was sent, so the release has to come from the controller's own timer.
    QTRY_COMPARE(f.controller->offset(), 0.0);
}

void OverscrollControllerTest::turningOverscrollOffOrChainingOnDropsTheOffset()
{
    for (const bool viaChaining : { false, true }) {
        Fixture f;
        QVERIFY(f.wheel({}, QPoint(0, 10), Qt::ScrollUpdate));
        QCOMPARE(f.controller->offset(), 5.0);
        const int changes = f.changes;
        if (viaChaining)
            f.controller->setScrollChainingEnabled(true);
        else
            f.controller->setOverscrollEnabled(false);
        QCOMPARE(f.controller->offset(), 0.0);
        // Exactly one more change is expected, so dropping the offset and flipping the switch must
        // not notify separately.
        QCOMPARE(f.changes, changes + 1);
    }
}

ZUZEZUZA_TEST(OverscrollControllerTest);

#include "tst_overscrollcontroller.moc"
