/*
 * Exercises the progress ring widget through its public setters, its painted pixels, its
 * accessibility interface and, for geometry and rotation, its private part. The tests build their
 * own ring, change it, then compare properties, the order of signals or a rendered image;
 * functions ending in _data supply the rows for the test of the same name. The motion policy is
 * one shared instance that outlives the rings and helps decide whether a ring's timer runs, so it
 * is put back to Full around each test. Rotation is driven by timer events sent by hand, which
 * keeps the expected angle independent of the clock.
 */
#include "TestRunner.h"

#include "../core/ThemeTestSupport.h"
#include "AccessibilityEventRecorder.h"
#include "PaintProbe.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "status_info/ProgressRing.h"
#include "status_info/ProgressRing_p.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <climits>
#include <cmath>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::status_info::ProgressRing;
using velora::status_info::ProgressRingPrivate;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// Advances the ring by one step without waiting. The event carries the id of the ring's own timer,
// so it has to be running when this is called, and sendEvent handles the event before returning,
// so the new angle can be read at once.
void tick(ProgressRing &ring)
{
    QTimerEvent event(ProgressRingPrivate::get(&ring)->timer.timerId());
    QCoreApplication::sendEvent(&ring, &event);
}

} // namespace

class ProgressRingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // QtTest calls init and cleanup around each test function and around each row of a data table,
    // while initTestCase runs once before them all.
    void init();
    void cleanup();

    void defaultsPaintNothing();
    void setRange_data();
    void setRange();
    void progressRatioOnWideRanges_data();
    void progressRatioOnWideRanges();
    void sizesAndGeometry();
    void timerLife_data();
    void timerLife();
    void tickTurnsOncePerCycle();
    void determinateArc();
    void statusColours();
    void accessibilityOrderPerSetter_data();
    void accessibilityOrderPerSetter();
    void accessibleAnswers();
};

void ProgressRingTest::initTestCase()
{
    velora::initializeResources();
}

void ProgressRingTest::init()
{
    // Theme and motion policy are shared by all widgets in the process, so both start from a known
    // state here; a row that left Reduced behind would otherwise stop the timers of the next test.
    zuzezuza::test::resetThemeState();
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

// Runs even when a failed check has made a test return early, so a mode set by a timerLife row
// cannot leak into later tests.
void ProgressRingTest::cleanup()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

// A new ring is indeterminate with animation allowed, yet being inactive is enough to keep both
// the timer and the arc away after show().
void ProgressRingTest::defaultsPaintNothing()
{
    ProgressRing ring;
    QVERIFY(!ring.isActive());
    QVERIFY(ring.isIndeterminate());
    QVERIFY(ring.isAnimationEnabled());
    QCOMPARE(ring.ringSize(), ProgressRing::Medium);
    QCOMPARE(ring.status(), ProgressRing::Running);
    QCOMPARE(ring.strokeWidth(), 3.0);
    QVERIFY(!ring.backgroundVisible());
    QCOMPARE(ring.sizeHint(), QSize(32, 32));
    ring.resize(ring.sizeHint());
    ring.show();
    QVERIFY(!ring.isAnimationRunning());
    QVERIFY(!zuzezuza::test::hasInk(zuzezuza::test::renderAlone(ring)));
    // The track circle shows also while inactive.
    ring.setBackgroundVisible(true);
    QVERIFY(ring.isBackgroundVisible());
    QVERIFY(zuzezuza::test::hasInk(zuzezuza::test::renderAlone(ring)));
}

void ProgressRingTest::setRange_data()
{
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // An empty or inverted range keeps the requested minimum and puts the maximum one above it: 7
    // and 3 become 7 and 8.
    QTest::newRow("empty") << 5 << 5 << 5 << 6;
    QTest::newRow("inverted") << 7 << 3 << 7 << 8;
    // INT_MAX has no successor, so here the requested maximum is kept and the minimum goes one
    // below it: 0 gives -1 and 0. When the maximum is INT_MIN, that step would overflow too, and
    // the topmost valid pair is expected instead.
    QTest::newRow("largest minimum") << INT_MAX << 0 << -1 << 0;
    QTest::newRow("largest minimum, smallest maximum") << INT_MAX << INT_MIN << INT_MAX - 1 << INT_MAX;
    QTest::newRow("smallest minimum kept") << INT_MIN << INT_MIN << INT_MIN << INT_MIN + 1;
    QTest::newRow("full int range") << INT_MIN << INT_MAX << INT_MIN << INT_MAX;
}

void ProgressRingTest::setRange()
{
    QFETCH(int, lo);
    QFETCH(int, hi);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    ProgressRing ring;
    // 50 lies outside several of the ranges, so setRange also has to pull the value in; for 7 to 8
    // it cannot stay. The full int range leaves it alone, which covers the case without a value
    // signal.
    ring.setValue(50);
    QStringList order;
    connect(&ring, &ProgressRing::minimumChanged, this, [&] { order << QStringLiteral("minimum"); });
    connect(&ring, &ProgressRing::maximumChanged, this, [&] { order << QStringLiteral("maximum"); });
    connect(&ring, &ProgressRing::valueChanged, this, [&] { order << QStringLiteral("value"); });
    ring.setRange(lo, hi);
    QCOMPARE(ring.minimum(), minimum);
    QCOMPARE(ring.maximum(), maximum);
    QVERIFY(ring.value() >= minimum && ring.value() <= maximum);
    QVERIFY(ring.progressRatio() >= 0.0 && ring.progressRatio() <= 1.0);
    // The signals come in the order minimum, maximum, value, each only for a change.
    QStringList expected;
    // 0, 100 and 50 are what the ring held before the call, so a bound or value that ends up
    // unchanged must be missing from the list. In the row "largest minimum" the new bounds -1 and
    // 0 both differ, so both signals are expected.
    if (minimum != 0)
        expected << QStringLiteral("minimum");
    if (maximum != 100)
        expected << QStringLiteral("maximum");
    if (ring.value() != 50)
        expected << QStringLiteral("value");
    QCOMPARE(order, expected);
}

void ProgressRingTest::progressRatioOnWideRanges_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("ratio");
    // The span is 4000000000, more than an int can hold, so the ratio has to be computed in a
    // wider type: 2000000000 / 4000000000 = 0.5. Subtracting in int would overflow.
    QTest::newRow("middle of -2e9 .. 2e9") << -2000000000 << 2000000000 << 0 << 0.5;
    QTest::newRow("top of -2e9 .. 2e9") << -2000000000 << 2000000000 << 2000000000 << 1.0;
    QTest::newRow("whole int range") << INT_MIN << INT_MAX << INT_MAX << 1.0;
    QTest::newRow("quarter") << 0 << 100 << 25 << 0.25;
}

void ProgressRingTest::progressRatioOnWideRanges()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(double, ratio);
    ProgressRing ring;
    ring.setRange(minimum, maximum);
    ring.setValue(value);
    QCOMPARE(ring.progressRatio(), ratio);
}

void ProgressRingTest::sizesAndGeometry()
{
    ProgressRing ring;
    QSignalSpy sizeSpy(&ring, &ProgressRing::ringSizeChanged);
    ring.setRingSize(ProgressRing::Small);
    QCOMPARE(ring.sizeHint(), QSize(16, 16));
    ring.setRingSize(ProgressRing::Large);
    QCOMPARE(ring.minimumSizeHint(), QSize(64, 64));
    ring.setRingSize(ProgressRing::Large);
    // Small and Large count once each; setting Large a second time changes nothing and stays
    // silent.
    QCOMPARE(sizeSpy.count(), 2);
    // Any other value is kept and measures as Medium.
    ring.setRingSize(ProgressRing::ProgressRingSize(9));
    QCOMPARE(int(ring.ringSize()), 9);
    QCOMPARE(sizeSpy.count(), 3);
    QCOMPARE(ring.sizeHint(), QSize(32, 32));
    QCOMPARE(ring.minimumSizeHint(), QSize(32, 32));

    ring.resize(20, 40);
    // In a 20 by 40 widget the ring takes the shorter side and is centred, so its square starts at
    // y = 10. Half the 3 px stroke is then taken off each edge, giving 1.5, 11.5 and a side of 17,
    // so that the outer half of the stroke still lies inside the widget.
    QCOMPARE(ProgressRingPrivate::get(&ring)->ringRect(3.0), QRectF(1.5, 11.5, 17, 17));

    QSignalSpy strokeSpy(&ring, &ProgressRing::strokeWidthChanged);
    // Zero and negative widths are refused, and 3.0005 is too close to the current 3.0 to count as
    // a change.
    ring.setStrokeWidth(0.0);
    ring.setStrokeWidth(-1.0);
    ring.setStrokeWidth(3.0005);
    QCOMPARE(strokeSpy.count(), 0);
    // A stroke wider than the ring is limited to side - 1: the arc still fits the widget.
    ring.setStrokeWidth(50.0);
    ring.resize(32, 32);
    ring.setBackgroundVisible(true);
    // The ring has not been activated, so the ink found here belongs to the track circle, drawn
    // with a stroke that is limited to 31 in this 32 px widget.
    const QImage image = zuzezuza::test::renderAlone(ring);
    QVERIFY(zuzezuza::test::hasInk(image));
}

void ProgressRingTest::timerLife_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("indeterminate");
    QTest::addColumn<bool>("animationEnabled");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("running");
    // The first row meets all the conditions for running. Each later row breaks exactly one of
    // them, which shows that any single one is enough to keep the timer off.
    const int full = MotionPolicy::Full;
    QTest::newRow("active") << true << true << true << int(ProgressRing::Running) << true << full << true;
    QTest::newRow("inactive") << false << true << true << int(ProgressRing::Running) << true << full << false;
    QTest::newRow("determinate") << true << false << true << int(ProgressRing::Running) << true << full << false;
    QTest::newRow("animation off") << true << true << false << int(ProgressRing::Running) << true << full << false;
    QTest::newRow("paused") << true << true << true << int(ProgressRing::Paused) << true << full << false;
    QTest::newRow("error") << true << true << true << int(ProgressRing::Error) << true << full << false;
    QTest::newRow("disabled") << true << true << true << int(ProgressRing::Running) << false << full << false;
    QTest::newRow("reduced") << true << true << true << int(ProgressRing::Running) << true
                             << int(MotionPolicy::Reduced) << false;
    QTest::newRow("motion off") << true << true << true << int(ProgressRing::Running) << true
                                << int(MotionPolicy::Disabled) << false;
}

void ProgressRingTest::timerLife()
{
    QFETCH(bool, active);
    QFETCH(bool, indeterminate);
    QFETCH(bool, animationEnabled);
    QFETCH(int, status);
    QFETCH(bool, enabled);
    QFETCH(int, mode);
    QFETCH(bool, running);

    MotionPolicy::instance().setMode(MotionPolicy::Mode(mode));
    ProgressRing ring;
    ring.setIsActive(active);
    ring.setIsIndeterminate(indeterminate);
    ring.setAnimationEnabled(animationEnabled);
    ring.setStatus(ProgressRing::ProgressRingStatus(status));
    ring.setEnabled(enabled);
    // Whatever the row sets, a ring that has not been shown does not run.
    QVERIFY(!ring.isAnimationRunning());
    ring.show();
    QCOMPARE(ring.isAnimationRunning(), running);

    AccessibilityEventRecorder recorder;
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    // From here all conditions are met again while the ring stays visible. The timer has to start
    // from the setters and the mode change alone, without another show(), and hide() has to stop
    // it.
    ring.setIsActive(true);
    ring.setIsIndeterminate(true);
    ring.setAnimationEnabled(true);
    ring.setStatus(ProgressRing::Running);
    ring.setEnabled(true);
    QVERIFY(ring.isAnimationRunning());
    ring.hide();
    QVERIFY(!ring.isAnimationRunning());
}

void ProgressRingTest::tickTurnsOncePerCycle()
{
    ProgressRing ring;
    ring.setIsActive(true);
    ring.show();
    QVERIFY(ring.isAnimationRunning());
    ProgressRingPrivate *d = ProgressRingPrivate::get(&ring);
    QCOMPARE(d->cycleMs, 1000.0);
    // Ten ticks make 57.6 degrees, so one tick turns the arc by 5.76: a 16 ms step of a 1000 ms
    // cycle, 360 * 16 / 1000. The steps are added up as doubles, hence the small tolerance in the
    // check.
    for (int i = 0; i < 10; ++i)
        tick(ring);
    QVERIFY(std::abs(d->angle - 57.6) < 1e-9);
    ring.setStatus(ProgressRing::Paused);
    QVERIFY(!ring.isAnimationRunning());
    QVERIFY(std::abs(d->angle - 57.6) < 1e-9); // paused keeps the arc where it is
    // Unlike pausing, which freezes the arc, switching the animation off returns the angle to its
    // start.
    ring.setAnimationEnabled(false);
    QCOMPARE(d->angle, 0.0);
    QTRY_COMPARE(ring.isAnimationRunning(), false);
}

void ProgressRingTest::determinateArc()
{
    ProgressRing ring;
    ring.setRingSize(ProgressRing::Large);
    ring.resize(64, 64);
    ring.setIsActive(true);
    ring.setIsIndeterminate(false);
    ring.setValue(0);
    // An active determinate ring at its minimum has an arc of zero length, so not even a dot from
    // the line's ends may show.
    QVERIFY(!zuzezuza::test::hasInk(zuzezuza::test::renderAlone(ring)));

    // 25 of 0..100: a quarter from 12 to 3 o'clock, clockwise.
    ring.setValue(25);
    const QImage image = zuzezuza::test::renderAlone(ring);
    // The four probes lie 22 px across and 22 px up or down from the centre at (32, 32), about 31
    // px away on the diagonal. With a 3 px stroke the circle has radius 30.5, so each probe falls
    // on the stroke if the arc reaches that quadrant.
    auto inkAt = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 0; };
    QVERIFY(inkAt(32 + 22, 32 - 22)); // upper right, on the circle at 45 degrees
    QVERIFY(!inkAt(32 - 22, 32 - 22)); // upper left
    QVERIFY(!inkAt(32 + 22, 32 + 22)); // lower right
    QVERIFY(!inkAt(32 - 22, 32 + 22)); // lower left
}

void ProgressRingTest::statusColours()
{
    ProgressRing ring;
    ring.resize(32, 32);
    ring.setIsActive(true);
    ring.setIsIndeterminate(false);
    // A full value closes the circle, so the sampled point at 12 o'clock is covered for certain.
    ring.setValue(100);
    // With a 6 px stroke in a 32 px widget the centre line runs 3 px inside the edge, which is why
    // row 3 is sampled: full colour, away from the antialiased borders.
    ring.setStrokeWidth(6.0);
    const VeloraElement::Colors colors = ring.themeColors();
    // The top of the ring at 12 o'clock lies on the stroke's centre line.
    auto topColor = [&] { return zuzezuza::test::renderAlone(ring).pixelColor(16, 3); };
    QVERIFY(zuzezuza::test::closeColor(topColor(), colors.accentDefault));
    ring.setStatus(ProgressRing::Paused);
    QVERIFY(zuzezuza::test::closeColor(topColor(), colors.systemCaution));
    ring.setStatus(ProgressRing::Error);
    QVERIFY(zuzezuza::test::closeColor(topColor(), colors.systemCritical));
    // The status is still Error here, so this also shows that the disabled colour wins over the
    // status colour.
    ring.setEnabled(false);
    QVERIFY(zuzezuza::test::closeColor(topColor(), colors.accentDisabled, 6));
}

void ProgressRingTest::accessibilityOrderPerSetter_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QList<QAccessible::Event>>("events");
    // The busyFlag column tells whether the state change must name busy beside animated. It is
    // read for rows that begin with StateChanged, so its value does not matter for the "value"
    // row.
    QTest::addColumn<bool>("busyFlag");
    using E = QList<QAccessible::Event>;
    QTest::newRow("active") << "active" << E { QAccessible::StateChanged, QAccessible::DescriptionChanged } << true;
    QTest::newRow("animation") << "animation" << E { QAccessible::StateChanged } << false;
    // Leaving the indeterminate mode also replaces the value text, "In progress" by a number, so
    // this row expects a ValueChanged between the other two events.
    QTest::newRow("indeterminate") << "indeterminate"
                                   << E { QAccessible::StateChanged, QAccessible::ValueChanged,
                                          QAccessible::DescriptionChanged }
                                   << true;
    QTest::newRow("status") << "status" << E { QAccessible::StateChanged, QAccessible::DescriptionChanged } << true;
    QTest::newRow("value") << "value" << E { QAccessible::ValueChanged } << false;
}

void ProgressRingTest::accessibilityOrderPerSetter()
{
    QFETCH(QString, setter);
    QFETCH(QList<QAccessible::Event>, events);
    QFETCH(bool, busyFlag);
    const QList<QAccessible::Event> ours { QAccessible::StateChanged, QAccessible::ValueChanged,
        QAccessible::DescriptionChanged };

    ProgressRing ring;
    AccessibilityEventRecorder recorder;
    QList<QAccessible::Event> atSignal;
    bool signalled = false;
    // Copies the accessibility events recorded up to the moment the property signal arrives.
    auto snapshot = [&] {
        signalled = true;
        atSignal = recorder.eventsFor(&ring, ours);
    };
    connect(&ring, &ProgressRing::isActiveChanged, this, snapshot);
    connect(&ring, &ProgressRing::animationEnabledChanged, this, snapshot);
    connect(&ring, &ProgressRing::isIndeterminateChanged, this, snapshot);
    connect(&ring, &ProgressRing::statusChanged, this, snapshot);
    connect(&ring, &ProgressRing::valueChanged, this, snapshot);
    if (setter == QLatin1String("active"))
        ring.setIsActive(true);
    else if (setter == QLatin1String("animation"))
        ring.setAnimationEnabled(false);
    else if (setter == QLatin1String("indeterminate"))
        ring.setIsIndeterminate(false);
    else if (setter == QLatin1String("status"))
        ring.setStatus(ProgressRing::Error);
    else
        ring.setValue(30);
    QVERIFY(signalled);
    // The two comparisons together fix the order: the complete list is already there when the
    // property signal fires, and nothing is added after it. A slot that reacts to the signal thus
    // finds assistive tools already notified.
    QCOMPARE(atSignal, events);
    QCOMPARE(recorder.eventsFor(&ring, ours), events);
    if (events.first() == QAccessible::StateChanged) {
        const auto change = recorder.firstStateChange(&ring);
        QVERIFY(change.changed.animated);
        QCOMPARE(bool(change.changed.busy), busyFlag);
    }
}

void ProgressRingTest::accessibleAnswers()
{
    ProgressRing ring;
    ring.show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&ring);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ProgressBar);
    // Inactivity decides the description, whereas the value text follows the indeterminate mode
    // and says "In progress" even while nothing is shown.
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Inactive"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("In progress"));
    QVERIFY(!iface->state().busy);

    // The same interface is queried again after each setter, so its answers have to be worked out
    // from the ring's current state rather than kept from its creation.
    ring.setIsActive(true);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("In progress"));
    QVERIFY(iface->state().busy);
    QVERIFY(iface->state().animated);
    ring.setStatus(ProgressRing::Error);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Error"));
    QVERIFY(!iface->state().busy);
    ring.setStatus(ProgressRing::Paused);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Paused"));

    ring.setStatus(ProgressRing::Running);
    ring.setIsIndeterminate(false);
    ring.setValue(42);
    QAccessibleValueInterface *value = iface->valueInterface();
    QCOMPARE(value->currentValue(), QVariant(42));
    QCOMPARE(value->maximumValue(), QVariant(100));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("42"));
    // A running determinate ring is described by its number, so the description stays empty.
    QCOMPARE(iface->text(QAccessible::Description), QString());
    // The value interface is for reading: an assistive client that tries to set 7 leaves 42 in
    // place.
    value->setCurrentValue(7);
    QCOMPARE(ring.value(), 42);

    // A description set by the application takes precedence over the one derived from status and
    // activity.
    ring.setAccessibleDescription(QStringLiteral("Sync"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Sync"));
}

// Q_OBJECT is used in a source file here, so the moc output has to be included after the class it
// describes.
ZUZEZUZA_TEST(ProgressRingTest);
#include "tst_progressring.moc"
