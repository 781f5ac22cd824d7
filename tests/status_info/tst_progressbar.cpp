/*
 * Exercises ProgressBar through its public setters, its signals, its rendered pixels and the
 * answers it gives to assistive technology. Data-driven tests feed rows of input to a freshly
 * built bar. Paint tests hide the rail and measure the columns left inked, while animation tests
 * reach into ProgressBarPrivate for the timer and phase. The motion mode and theme are global
 * state shared by the tests, so they are reset before each run, and the mode again afterwards.
 */
#include "TestRunner.h"

#include "../core/ThemeTestSupport.h"
#include "AccessibilityEventRecorder.h"
#include "PaintProbe.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "status_info/ProgressBar.h"
#include "status_info/ProgressBar_p.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cmath>
#include <limits>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::status_info::ProgressBar;
using velora::status_info::ProgressBarPrivate;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

/// The notify signals of \a bar in the order they are emitted.
QStringList *recordSignals(ProgressBar &bar)
{
    // The list lives on the heap because the connected lambdas outlive this function. It is freed
    // when the bar is destroyed, so the returned pointer must not be used after that and the
    // caller must not delete it.
    auto *names = new QStringList;
    QObject::connect(&bar, &QObject::destroyed, [names] { delete names; });
    QObject::connect(&bar, &ProgressBar::minimumChanged, [names](double v) {
        names->append(QStringLiteral("minimum=%1").arg(v));
    });
    QObject::connect(&bar, &ProgressBar::maximumChanged, [names](double v) {
        names->append(QStringLiteral("maximum=%1").arg(v));
    });
    QObject::connect(&bar, &ProgressBar::valueChanged, [names](double v) {
        names->append(QStringLiteral("value=%1").arg(v));
    });
    return names;
}

// Delivers one timer event synchronously, without spinning the event loop, so a test decides
// exactly how many steps the animation takes. The animation must be running, otherwise there is no
// live timer id to put in the event.
void tick(ProgressBar &bar)
{
    QTimerEvent event(ProgressBarPrivate::get(&bar)->timer.timerId());
    QCoreApplication::sendEvent(&bar, &event);
}

} // namespace

class ProgressBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each test function and, for data-driven ones,
    // around each row.
    void init();
    void cleanup();

    void defaults();
    void rangeAndValue_data();
    void rangeAndValue();
    void progressTextRoundsInDouble_data();
    void progressTextRoundsInDouble();
    void settersIgnoreInvalidAndEqualValues();
    void determinateFill_data();
    void determinateFill();
    void timerLife_data();
    void timerLife();
    void tickAdvancesPhaseByRealDivision();
    void stoppedSegmentStaysWhereThePhaseLeftIt();
    void stateColours();
    void motionModeChangeReportsAnimated();
    void accessibilityOrderPerSetter_data();
    void accessibilityOrderPerSetter();
    void accessibleAnswers();
    void applicationDescriptionWins();
};

void ProgressBarTest::initTestCase()
{
    velora::initializeResources();
}

void ProgressBarTest::init()
{
    zuzezuza::test::resetThemeState();
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void ProgressBarTest::cleanup()
{
    // Runs even when a test returned early on a failed check, so a Reduced or Disabled mode does
    // not leak into whatever runs next.
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void ProgressBarTest::defaults()
{
    ProgressBar bar;
    QCOMPARE(bar.minimum(), 0.0);
    QCOMPARE(bar.maximum(), 100.0);
    QCOMPARE(bar.value(), 0.0);
    QVERIFY(!bar.isIndeterminate());
    QCOMPARE(bar.progressText(), QStringLiteral("0"));
    QVERIFY(!bar.isAnimationRunning());
    QCOMPARE(bar.sizeHint(), QSize(220, 32));
    QCOMPARE(bar.minimumSizeHint(), QSize(16, 32));
    QCOMPARE(bar.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    bar.resize(bar.sizeHint());
    // At the minimum only the rail shows: without it nothing is painted.
    QVERIFY(zuzezuza::test::hasInk(zuzezuza::test::renderAlone(bar)));
    // The value still equals the minimum, so the fill is empty and the rail was the only source of
    // ink.
    bar.setRailVisible(false);
    QVERIFY(!zuzezuza::test::hasInk(zuzezuza::test::renderAlone(bar)));
}

void ProgressBarTest::rangeAndValue_data()
{
    // A small script of space-separated steps: "v80" calls setValue(80), "M-5" calls
    // setMaximum(-5) and "r0:50" calls setRange(0, 50). "vnan" passes NaN, and "inf" is accepted
    // as the lower bound of a range.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("emitted");

    QTest::newRow("value above the range") << "v150" << 0.0 << 100.0 << 100.0 << QStringList { "value=100" };
    // The value first goes to 50 so that the fall back to the minimum shows up as a signal; from
    // the initial 0 it would be silent.
    QTest::newRow("NaN is the minimum") << "v50 vnan" << 0.0 << 100.0 << 0.0
                                        << QStringList { "value=50", "value=0" };
    // A step of 0.0004 is too small to count as a change: the stored value stays exactly 50 and no
    // second signal follows.
    QTest::newRow("below the threshold") << "v50 v50.0004" << 0.0 << 100.0 << 50.0 << QStringList { "value=50" };
    // An empty range is widened by one, giving 10 to 11, and the value 0 is then pulled up to the
    // new minimum. The bounds are announced before the value.
    QTest::newRow("empty range") << "r10:10" << 10.0 << 11.0 << 10.0
                                 << QStringList { "minimum=10", "maximum=11", "value=10" };
    QTest::newRow("maximum below minimum") << "M-5" << 0.0 << 1.0 << 0.0 << QStringList { "maximum=1" };
    // Lowering the maximum to 50 clamps the value from 80. The minimum did not change, so it is
    // not announced.
    QTest::newRow("clamping range, value last") << "v80 r0:50" << 0.0 << 50.0 << 50.0
                                                << QStringList { "value=80", "maximum=50", "value=50" };
    // One infinite bound rejects the whole call, so the valid 5 is not applied either.
    QTest::newRow("infinite bound ignored") << "rinf:5" << 0.0 << 100.0 << 0.0 << QStringList {};
    // Unlike a tiny value step, a tiny range move is stored: the minimum becomes 0.0002 and the
    // value is clamped up to it, yet neither is announced.
    QTest::newRow("tiny range move silent") << "r0.0002:100" << 0.0002 << 100.0 << 0.0002 << QStringList {};
}

void ProgressBarTest::rangeAndValue()
{
    QFETCH(QString, steps);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(QStringList, emitted);

    ProgressBar bar;
    QStringList *names = recordSignals(bar);
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const QString arg = step.mid(1);
        if (step.startsWith(QLatin1Char('v'))) {
            bar.setValue(arg == QLatin1String("nan") ? std::numeric_limits<double>::quiet_NaN() : arg.toDouble());
        } else if (step.startsWith(QLatin1Char('M'))) {
            bar.setMaximum(arg.toDouble());
        } else {
            const QStringList bounds = arg.split(QLatin1Char(':'));
            const double lo = bounds[0] == QLatin1String("inf") ? qInf() : bounds[0].toDouble();
            bar.setRange(lo, bounds[1].toDouble());
        }
    }
    QCOMPARE(bar.minimum(), minimum);
    QCOMPARE(bar.maximum(), maximum);
    QCOMPARE(bar.value(), value);
    // Comparing the whole list catches a wrong order and surplus emissions as well as missing
    // signals.
    QCOMPARE(*names, emitted);
}

void ProgressBarTest::progressTextRoundsInDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("42.6") << 42.6 << "43";
    // Rounding halves to the nearest even number would give 42 here.
    QTest::newRow("half away from zero") << 42.5 << "43";
    QTest::newRow("negative half") << -2.5 << "-3";
    // Rounding -0.4 yields negative zero in floating point, which must not appear as "-0".
    QTest::newRow("no negative zero") << -0.4 << "0";
    // Larger than 2147483647, so rounding through a 32-bit int would overflow.
    QTest::newRow("beyond int") << 3e9 << "3000000000";
}

void ProgressBarTest::progressTextRoundsInDouble()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    ProgressBar bar;
    // Wide enough that neither the negative values nor 3e9 are clamped before they are formatted.
    bar.setRange(-1e10, 1e10);
    bar.setValue(value);
    QCOMPARE(bar.progressText(), text);
}

void ProgressBarTest::settersIgnoreInvalidAndEqualValues()
{
    ProgressBar bar;
    QSignalSpy width(&bar, &ProgressBar::barWidthChanged);
    QSignalSpy thickness(&bar, &ProgressBar::trackThicknessChanged);
    bar.setBarWidth(0);
    bar.setBarWidth(-3);
    // Equal to the default width, so it counts as no change. The 3.0005 below likewise differs
    // from the default thickness of 3 by too little to count.
    bar.setBarWidth(220);
    bar.setTrackThickness(0.0);
    bar.setTrackThickness(qInf());
    bar.setTrackThickness(std::numeric_limits<double>::quiet_NaN());
    bar.setTrackThickness(3.0005);
    QCOMPARE(width.count(), 0);
    QCOMPARE(thickness.count(), 0);
    bar.setBarWidth(300);
    QCOMPARE(bar.sizeHint(), QSize(300, 32));
    bar.setTrackThickness(4.0);
    // Exactly one emission each, from the accepted 300 and 4.0.
    QCOMPARE(width.count(), 1);
    QCOMPARE(thickness.count(), 1);
}

void ProgressBarTest::determinateFill_data()
{
    QTest::addColumn<int>("widgetWidth");
    QTest::addColumn<double>("value");
    // Both columns are inclusive pixel positions of the painted fill.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // The track is 3 px high around y = 16 on the default 32 px band.
    QTest::newRow("any progress shows a dot of the track's width") << 220 << 0.5 << 0 << 2;
    QTest::newRow("half") << 220 << 50.0 << 0 << 109;
    // The band keeps its 220 px and is centred: it starts at (500 - 220) / 2 = 140 and ends at 140
    // + 220 - 1 = 359.
    QTest::newRow("band centred in a wide bar") << 500 << 100.0 << 140 << 359;
    QTest::newRow("narrow bar uses its own width") << 100 << 100.0 << 0 << 99;
}

void ProgressBarTest::determinateFill()
{
    QFETCH(int, widgetWidth);
    QFETCH(double, value);
    QFETCH(int, first);
    QFETCH(int, last);
    ProgressBar bar;
    bar.setRailVisible(false);
    bar.resize(widgetWidth, 32);
    bar.setValue(value);
    const QImage image = zuzezuza::test::renderAlone(bar);
    QCOMPARE(zuzezuza::test::inkSpan(image, 16), std::make_pair(first, last));
    // Row 10 lies above the 3 px track, so ink there would mean the fill is too tall.
    QCOMPARE(zuzezuza::test::inkInRow(image, 10), 0);
}

void ProgressBarTest::timerLife_data()
{
    QTest::addColumn<bool>("indeterminate");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("running");

    // The only row that runs; each row after it changes a single condition and expects the timer
    // to stay off.
    QTest::newRow("shown indeterminate") << true << true << true << false << false << int(MotionPolicy::Full) << true;
    QTest::newRow("hidden") << true << false << true << false << false << int(MotionPolicy::Full) << false;
    QTest::newRow("disabled") << true << true << false << false << false << int(MotionPolicy::Full) << false;
    QTest::newRow("paused") << true << true << true << true << false << int(MotionPolicy::Full) << false;
    QTest::newRow("error") << true << true << true << false << true << int(MotionPolicy::Full) << false;
    QTest::newRow("determinate") << false << true << true << false << false << int(MotionPolicy::Full) << false;
    QTest::newRow("motion reduced") << true << true << true << false << false << int(MotionPolicy::Reduced)
                                    << false;
    QTest::newRow("motion disabled") << true << true << true << false << false << int(MotionPolicy::Disabled)
                                     << false;
}

void ProgressBarTest::timerLife()
{
    QFETCH(bool, indeterminate);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    QFETCH(bool, paused);
    QFETCH(bool, error);
    QFETCH(int, mode);
    QFETCH(bool, running);

    MotionPolicy::instance().setMode(MotionPolicy::Mode(mode));
    ProgressBar bar;
    bar.setIsIndeterminate(indeterminate);
    QVERIFY(!bar.isAnimationRunning()); // never before it is shown
    bar.setEnabled(enabled);
    bar.setShowPaused(paused);
    bar.setShowError(error);
    // Visibility comes last, so the setters above act on a bar that is not yet shown and showing
    // it has to evaluate all the conditions together.
    bar.setVisible(shown);
    QCOMPARE(bar.isAnimationRunning(), running);

    // Back to the running state from any of these, the timer follows.
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    bar.setIsIndeterminate(true);
    bar.setEnabled(true);
    bar.setShowPaused(false);
    bar.setShowError(false);
    bar.show();
    QVERIFY(bar.isAnimationRunning());
    bar.hide();
    QVERIFY(!bar.isAnimationRunning());
}

void ProgressBarTest::tickAdvancesPhaseByRealDivision()
{
    ProgressBar bar;
    bar.setIsIndeterminate(true);
    bar.show();
    QVERIFY(bar.isAnimationRunning());
    ProgressBarPrivate *d = ProgressBarPrivate::get(&bar);
    QCOMPARE(d->cycleMs, 1000.0);
    tick(bar);
    tick(bar);
    // Each tick adds 0.016 of a 1000 ms cycle, so two give 0.032. Integer division would have left
    // the phase at 0.
    QVERIFY(std::abs(d->phase - 0.032) < 1e-12);
    // The segment moved right with the phase, clipped to the band on the left.
    bar.setRailVisible(false);
    bar.resize(220, 32);
    d->phase = 0.5;
    const auto span = zuzezuza::test::inkSpan(zuzezuza::test::renderAlone(bar), 16);
    // Left edge -96.8 + 316.8 / 2 = 61.6: half way through the cycle the segment is centred.
    QCOMPARE(span, std::make_pair(61, 158));
    // Lets the event loop run until a real timer event moves the phase, since the ticks above were
    // sent by hand.
    QTRY_VERIFY(d->phase != 0.5);
}

// Stopping through the motion mode leaves the segment at its phase, unlike pausing, which centres
// it. At phase 0 its right edge is -96.8 + 96.8 = 0, the left border of the band.
void ProgressBarTest::stoppedSegmentStaysWhereThePhaseLeftIt()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    ProgressBar bar;
    bar.setRailVisible(false);
    bar.resize(220, 32);
    bar.setIsIndeterminate(true);
    bar.show();
    QVERIFY(!bar.isAnimationRunning());
    // Phase 0 puts the segment just left of the band, clipped away.
    QVERIFY(!zuzezuza::test::hasInk(zuzezuza::test::renderAlone(bar)));
}

// The states are stacked and not undone, which checks their precedence: error overrides paused,
// and disabled overrides both.
void ProgressBarTest::stateColours()
{
    ProgressBar bar;
    bar.setRailVisible(false);
    bar.resize(220, 32);
    bar.setIsIndeterminate(true);
    bar.show();
    QVERIFY(bar.isAnimationRunning());
    const VeloraElement::Colors colors = bar.themeColors();

    bar.setShowPaused(true);
    QVERIFY(!bar.isAnimationRunning());
    QImage image = zuzezuza::test::renderAlone(bar);
    // Stopped, the 96.8 px segment stands centred: 61.6 .. 158.4.
    QCOMPARE(zuzezuza::test::inkSpan(image, 16), std::make_pair(61, 158));
    QVERIFY(zuzezuza::test::closeColor(image.pixelColor(110, 16), colors.systemCaution));

    bar.setShowError(true);
    image = zuzezuza::test::renderAlone(bar);
    QVERIFY(zuzezuza::test::closeColor(image.pixelColor(110, 16), colors.systemCritical));

    bar.setEnabled(false);
    image = zuzezuza::test::renderAlone(bar);
    QVERIFY(zuzezuza::test::closeColor(image.pixelColor(110, 16), colors.accentDisabled, 6));
}

void ProgressBarTest::motionModeChangeReportsAnimated()
{
    ProgressBar bar;
    bar.setIsIndeterminate(true);
    bar.show();
    // Created after show(), so the events caused by showing the bar are not recorded.
    AccessibilityEventRecorder recorder;
    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    QVERIFY(!bar.isAnimationRunning());
    auto change = recorder.firstStateChange(&bar);
    QCOMPARE(change.type, QAccessible::StateChanged);
    QVERIFY(change.changed.animated);
    // The bar is still indeterminate and so still busy; only the movement stopped. Pausing, in
    // contrast, clears both flags.
    QVERIFY(!change.changed.busy);

    // Reduced to Disabled starts and stops nothing: no event.
    recorder.clear();
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    QCOMPARE(recorder.eventsFor(&bar, { QAccessible::StateChanged }).size(), 0);

    MotionPolicy::instance().setMode(MotionPolicy::Full);
    QVERIFY(bar.isAnimationRunning());
    QCOMPARE(recorder.eventsFor(&bar, { QAccessible::StateChanged }).size(), 1);
}

void ProgressBarTest::accessibilityOrderPerSetter_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QList<QAccessible::Event>>("events");
    using E = QList<QAccessible::Event>;
    QTest::newRow("indeterminate")
        << "indeterminate" << E { QAccessible::StateChanged, QAccessible::ValueChanged, QAccessible::DescriptionChanged };
    QTest::newRow("paused") << "paused" << E { QAccessible::StateChanged, QAccessible::DescriptionChanged };
    QTest::newRow("error") << "error" << E { QAccessible::StateChanged, QAccessible::DescriptionChanged };
    QTest::newRow("value") << "value" << E { QAccessible::ValueChanged };
    // The value 0 and minimum 0 stay as they are, so maximumChanged is the signal that takes the
    // snapshot, and a ValueChanged event is still expected.
    QTest::newRow("range") << "range" << E { QAccessible::ValueChanged };
}

void ProgressBarTest::accessibilityOrderPerSetter()
{
    QFETCH(QString, setter);
    QFETCH(QList<QAccessible::Event>, events);
    const QList<QAccessible::Event> ours { QAccessible::StateChanged, QAccessible::ValueChanged,
        QAccessible::DescriptionChanged };

    ProgressBar bar;
    AccessibilityEventRecorder recorder;
    QList<QAccessible::Event> atSignal;
    bool signalled = false;
    // Copies the events recorded up to the moment the signal arrives, which lets the test tell
    // notifications sent before it from those sent after.
    auto snapshot = [&] {
        signalled = true;
        atSignal = recorder.eventsFor(&bar, ours);
    };
    connect(&bar, &ProgressBar::isIndeterminateChanged, this, snapshot);
    connect(&bar, &ProgressBar::showPausedChanged, this, snapshot);
    connect(&bar, &ProgressBar::showErrorChanged, this, snapshot);
    connect(&bar, &ProgressBar::valueChanged, this, snapshot);
    connect(&bar, &ProgressBar::maximumChanged, this, snapshot);
    if (setter == QLatin1String("indeterminate"))
        bar.setIsIndeterminate(true);
    else if (setter == QLatin1String("paused"))
        bar.setShowPaused(true);
    else if (setter == QLatin1String("error"))
        bar.setShowError(true);
    else if (setter == QLatin1String("value"))
        bar.setValue(12);
    else
        bar.setRange(0, 50);
    QVERIFY(signalled);
    // Every notification goes out before the signal.
    QCOMPARE(atSignal, events);
    // The same list once the setter has returned shows that nothing more was sent after the
    // signal.
    QCOMPARE(recorder.eventsFor(&bar, ours), events);
}

void ProgressBarTest::accessibleAnswers()
{
    ProgressBar bar;
    bar.setIsIndeterminate(true);
    bar.show();
    // The interface belongs to QAccessible's cache, so the test does not delete it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bar);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    // An indeterminate bar has no number to report, so the variant is invalid instead of holding
    // 0.
    QVERIFY(!value->currentValue().isValid());
    QVERIFY(!value->minimumStepSize().isValid());
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("In progress"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("In progress"));
    QVERIFY(iface->state().busy);
    QVERIFY(iface->state().animated);
    QVERIFY(iface->state().readOnly);
    QVERIFY(!iface->state().editable);

    bar.setShowPaused(true);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Paused"));
    QVERIFY(!iface->state().busy);
    QVERIFY(!iface->state().animated);
    // Paused is still set here, so the error text takes precedence over it.
    bar.setShowError(true);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Error"));

    bar.setIsIndeterminate(false);
    bar.setShowError(false);
    bar.setShowPaused(false);
    bar.setValue(42.6);
    // The value interface reports the exact number, while the text below is rounded to 43.
    QCOMPARE(value->currentValue().toDouble(), 42.6);
    QCOMPARE(value->minimumValue().toDouble(), 0.0);
    QCOMPARE(value->maximumValue().toDouble(), 100.0);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("43"));
    QCOMPARE(iface->text(QAccessible::Description), QString());
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    // Matches the readOnly state: a write from an accessibility client leaves the bar at 42.6.
    value->setCurrentValue(10.0);
    QCOMPARE(bar.value(), 42.6);
}

// A description set by the application replaces the built-in state texts, even "Error" on an
// indeterminate bar.
void ProgressBarTest::applicationDescriptionWins()
{
    ProgressBar bar;
    bar.setAccessibleDescription(QStringLiteral("Upload"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Upload"));
    bar.setIsIndeterminate(true);
    bar.setShowError(true);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Upload"));
}

// The class uses Q_OBJECT inside a source file, so the moc include must come at the end, after the
// full class declaration.
ZUZEZUZA_TEST(ProgressBarTest);
#include "tst_progressbar.moc"
