/*
 * Exercises a decorative particle widget from four sides: its property setters and seeding, the
 * gate that starts and stops its animation, its per-frame state, and the pixels it paints. Widgets
 * that are never shown have their time, ripples and hover set by hand, so a picture depends only
 * on the values a test chose. The gate tests instead show real windows and poll until the
 * animation state settles. Theme, motion mode and application state are shared by the whole
 * process, so they are put back around each test function. Many checks read private state, and
 * they therefore pin down cache keys, seeds and revision steps as well as public behaviour.
 */
#include "TestRunner.h"

#include "ParticleBackdropTestSupport.h"

#include "core/MotionPolicy.h"
#include "core/VeloraElement.h"
#include "layout/ParticleBackdrop.h"
#include "layout/ParticleBackdropRenderAccess.h"
#include "layout/ParticleBackdrop_p.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <cmath>
#include <limits>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::layout::ParticleBackdrop;
using velora::layout::ParticleBackdropPrivate;
using velora::layout::ParticleBackdropRenderAccess;
using zuzezuza::test::isFullyTransparent;
using zuzezuza::test::maxChannelDifference;

namespace {

// Gives the tests the private object, so they can read caches and seeds and set state that
// otherwise comes from timers or pointer events.
ParticleBackdropPrivate *priv(ParticleBackdrop *backdrop)
{
    return ParticleBackdropPrivate::get(backdrop);
}

// Synchronous delivery handles the state change before the call returns. With queued delivery, the
// next line of a test could still see the old state.
void setApplicationActive(bool active)
{
    QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        active ? Qt::ApplicationActive : Qt::ApplicationInactive);
}

// Moves the simulated clock straight to the given second without running a tick, so hover stays as
// it is and ripples already in the list are not removed.
void setTime(ParticleBackdrop *backdrop, double seconds)
{
    velora::layout::detail::setParticleBackdropSimulationTime(backdrop, seconds);
}

// Paints the backdrop through the isolated path into an image of its own, with no window or parent
// behind it, so every non-transparent pixel comes from the backdrop.
QImage renderIsolated(ParticleBackdrop *backdrop)
{
    // An image with a zero side would be null and could not be painted on, so each side is raised
    // to at least 1. A 0 by 50 backdrop gives a 1 by 50 image.
    QImage image(backdrop->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without this fill, the transparency and equality checks
    // would read leftover memory.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ParticleBackdropRenderAccess::paintIsolated(backdrop, painter);
    // Painting has to finish before the image is returned, since the painter is still alive at the
    // return statement.
    painter.end();
    return image;
}

// A shown window with a scroll area whose content holds the backdrop at its top.
struct Stage
{
    // Builds the tree before the window is shown, so showing the window also shows the content and
    // the backdrop. A child added to a visible window would need its own show(), as the
    // reparenting tests do.
    Stage()
    {
        window.resize(320, 240);
        scroll = new QScrollArea(&window);
        scroll->setGeometry(0, 0, 320, 240);
        content = new QWidget;
        // The content is far taller than the 240 pixel scroll area, which leaves enough range to
        // scroll the 200 pixel backdrop fully out of view.
        content->resize(300, 900);
        backdrop = new ParticleBackdrop(content);
        backdrop->setGeometry(0, 0, 300, 200);
        // With the pause switched off, the animation does not depend on whether the test window
        // has focus. Tests about the inactive state switch it on again themselves.
        backdrop->setPauseWhenInactive(false);
        scroll->setWidget(content);
        window.show();
    }

    // The window is the only member held by value. The others are its descendants through Qt
    // parents and are deleted with it, so the raw pointers must not be deleted here.
    QWidget window;
    QScrollArea *scroll = nullptr;
    QWidget *content = nullptr;
    ParticleBackdrop *backdrop = nullptr;
};

} // namespace

// Each slot whose name ends in _data supplies the rows for the slot of the same name without the
// suffix, which then runs once per row. init() and cleanup() run around every such run.
class ParticleBackdropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void defaults();
    void settersClampAndNotify_data();
    void settersClampAndNotify();
    void seedingIsDeterministic();

    void animationGate_data();
    void animationGate();
    void gateFollowsReparenting();
    void deletedFromAnimatingChanged();
    void viewportWalkEndsAtTheWindow_data();
    void viewportWalkEndsAtTheWindow();

    void frameTick();
    void ripples();
    void cachesAndRevision();

    void goldenImages_data();
    void goldenImages();
    void equalSettingsPaintEqualImages();
    void drawingEdgeCases();
    void singleParticleVisibility_data();
    void singleParticleVisibility();
    void highContrastPaintsOnlyTheFill();
};

// Puts the three process-wide settings into the state in which a shown backdrop may animate,
// whatever ran before in the same process.
void ParticleBackdropTest::init()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    VeloraElement::setTheme(VeloraElement::Theme::Light);
    setApplicationActive(true);
}

// A failed QVERIFY or QCOMPARE returns from the test function at once and skips any restoring at
// its end. This slot still runs then, so one failure does not spread to later tests.
void ParticleBackdropTest::cleanup()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    VeloraElement::setTheme(VeloraElement::Theme::Light);
    setApplicationActive(true);
}

void ParticleBackdropTest::defaults()
{
    ParticleBackdrop backdrop;
    QCOMPARE(backdrop.effect(), ParticleBackdrop::FlowingRibbons);
    QCOMPARE(backdrop.particleCount(), 240);
    QCOMPARE(backdrop.maximumFrameRate(), 30);
    // The interval is 1000 / 30 = 33.3 ms rounded up to 34. Rounding down would give slightly more
    // than 30 frames a second and break the maximum.
    QCOMPARE(priv(&backdrop)->frameTimer.interval(), 34);
    QCOMPARE(priv(&backdrop)->frameTimer.timerType(), Qt::PreciseTimer);
    QCOMPARE(backdrop.speed(), 1.0);
    QVERIFY(backdrop.isAnimationEnabled());
    QVERIFY(backdrop.isPauseWhenInactive());
    QVERIFY(!backdrop.isInteractive());
    QVERIFY(!backdrop.isGpuAccelerationEnabled());
    QCOMPARE(backdrop.backgroundMode(), ParticleBackdrop::Transparent);
    QCOMPARE(backdrop.fadeMargins(), QMarginsF());
    QCOMPARE(backdrop.focusPolicy(), Qt::NoFocus);
    // A freshly built backdrop is not shown, so the gate keeps it still although its own animation
    // switch is on.
    QVERIFY(!backdrop.isAnimating());
    // The default 240 particles split evenly over three bands of 80. The field list stays empty
    // because the ribbons do not draw from it.
    for (const auto &band : priv(&backdrop)->ribbonParticles)
        QCOMPARE(int(band.size()), 80);
    QVERIFY(priv(&backdrop)->fieldParticles.empty());
    // Set to 1, then advanced by the first seeding.
    QCOMPARE(ParticleBackdropRenderAccess::revision(&backdrop), quint64(2));
}

// Each row names a property, the value written, the value that must be read back and the number of
// change signals expected. A value out of range is either clamped or refused, and the two differ
// in the signal count when the default is already stored.
void ParticleBackdropTest::settersClampAndNotify_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("emissions");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto row = [](const char *name, const char *property, const QVariant &input, const QVariant &stored,
                         int emissions) {
        QTest::newRow(name) << QByteArray(property) << input << stored << emissions;
    };
    // The enums and margins are wrapped explicitly, so the variant carries the exact type that the
    // property system expects.
    const auto effect = [](ParticleBackdrop::Effect value) { return QVariant::fromValue(value); };
    const auto mode = [](ParticleBackdrop::BackgroundMode value) { return QVariant::fromValue(value); };
    const auto margins = [](double l, double t, double r, double b) {
        return QVariant::fromValue(QMarginsF(l, t, r, b));
    };
    row("count above range", "particleCount", 1000, 960, 1);
    row("count below range", "particleCount", -5, 0, 1);
    row("count unchanged", "particleCount", 240, 240, 0);
    row("speed above range", "speed", 7.0, 4.0, 1);
    // Numbers that are not finite are refused rather than clamped: infinity leaves the speed at
    // its default 1.0 and does not become the maximum 4.0.
    row("speed NaN", "speed", nan, 1.0, 0);
    row("speed infinite", "speed", inf, 1.0, 0);
    row("speed negative", "speed", -1.0, 0.0, 1);
    row("rate 0", "maximumFrameRate", 0, 1, 1);
    row("rate 120", "maximumFrameRate", 120, 60, 1);
    const QVariant ribbons = effect(ParticleBackdrop::FlowingRibbons);
    const QVariant stars = effect(ParticleBackdrop::Starfield);
    // Valid effects are 0 to 2, so 3 is refused and the current effect stays. It is not clamped to
    // the last one.
    row("effect out of range", "effect", effect(ParticleBackdrop::Effect(3)), ribbons, 0);
    row("effect starfield", "effect", stars, stars, 1);
    row("mode out of range", "backgroundMode", mode(ParticleBackdrop::BackgroundMode(2)),
        mode(ParticleBackdrop::Transparent), 0);
    row("mode solid", "backgroundMode", mode(ParticleBackdrop::Solid), mode(ParticleBackdrop::Solid), 1);
    // A negative side is raised to 0 while the other sides are kept. One side that is not finite
    // makes the setter refuse all four, as the next two rows show: the valid 4 and 1 are not
    // stored either.
    row("negative margin", "fadeMargins", margins(-4, 10, 0, 0), margins(0, 10, 0, 0), 1);
    row("infinite margin", "fadeMargins", margins(4, inf, 0, 0), margins(0, 0, 0, 0), 0);
    row("NaN margin", "fadeMargins", margins(nan, 1, 1, 1), margins(0, 0, 0, 0), 0);
    row("interactive", "interactive", true, true, 1);
    row("gpu", "gpuAccelerationEnabled", true, true, 1);
    row("pause unchanged", "pauseWhenInactive", true, true, 0);
}

// Works through the meta-object instead of calling the setters, so the property declaration, its
// write function and its notify signal are tested together.
void ParticleBackdropTest::settersClampAndNotify()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    QFETCH(int, emissions);

    ParticleBackdrop backdrop;
    const QMetaObject *metaObject = backdrop.metaObject();
    const QMetaProperty meta = metaObject->property(metaObject->indexOfProperty(property));
    QSignalSpy spy(&backdrop, meta.notifySignal());
    // write() reports that the setter was called with a usable type, not that the value was
    // accepted. It is therefore true for refused values too.
    QVERIFY(meta.write(&backdrop, input));
    QCOMPARE(backdrop.property(property), stored);
    QCOMPARE(spy.count(), emissions);
    // The same value again changes nothing.
    QVERIFY(meta.write(&backdrop, input));
    // The comparison has to be made against the clamped value: writing 1000 a second time clamps
    // to the stored 960 and must not emit again.
    QCOMPARE(spy.count(), emissions);
    // The signal carries the value after clamping, so a listener sees 960 and not 1000.
    if (emissions)
        QCOMPARE(spy.first().first(), stored);

    // Both rate rows follow the same rounding up: 1 frame a second gives 1000 ms, and 60 give 16.7
    // ms, which becomes 17.
    if (property == "maximumFrameRate")
        QCOMPARE(priv(&backdrop)->frameTimer.interval(), stored.toInt() == 1 ? 1000 : 17);
    if (property == "interactive")
        QVERIFY(backdrop.testAttribute(Qt::WA_MouseTracking));
    // Only a solid background covers every pixel, so only then may Qt skip clearing what lies
    // behind. The refused mode has 0 emissions and must leave the attribute off.
    if (property == "backgroundMode")
        QCOMPARE(backdrop.testAttribute(Qt::WA_OpaquePaintEvent), emissions == 1);
}

// Particles come from a hash of their index and not from a random generator, so the same settings
// give the same picture on each run. The golden images rely on this, and any change to a seed
// changes them.
void ParticleBackdropTest::seedingIsDeterministic()
{
    // Spells out the hash for input 0: scale a sine and keep the fractional part, which lies from
    // 0 up to but not including 1.
    const double scaled = std::sin(311.7) * 43758.5453;
    QCOMPARE(ParticleBackdropPrivate::hash01(0), scaled - std::floor(scaled));

    ParticleBackdrop backdrop;
    // 241 does not divide by three. The remainder goes to the first band, which gives 81 + 80 +
    // 80.
    backdrop.setParticleCount(241);
    const auto &bands = priv(&backdrop)->ribbonParticles;
    QCOMPARE(int(bands[0].size()), 81);
    QCOMPARE(int(bands[1].size()), 80);
    QCOMPARE(int(bands[2].size()), 80);
    // Only the phase depends on the band.
    QCOMPARE(bands[1][5].lane, bands[2][5].lane);
    QCOMPARE(bands[1][5].radius, bands[0][5].radius);
    QVERIFY(bands[1][5].phase != bands[2][5].phase);
    // Particle 7 of band 2 takes seed 160 * 2 + 7 = 327, and the hash is stretched to a full turn
    // in radians.
    QCOMPARE(bands[2][7].phase, 2 * M_PI * ParticleBackdropPrivate::hash01(160 * 2 + 7));
    for (const auto &band : bands) {
        for (const auto &particle : band) {
            QVERIFY(particle.radius >= 0.6 && particle.radius <= 2.0);
            QVERIFY(particle.alpha >= 0.3 && particle.alpha <= 0.95);
            QVERIFY(particle.lane >= -1 && particle.lane <= 1);
        }
    }

    backdrop.setEffect(ParticleBackdrop::FloatingDots);
    // The reference still names the same member, so this shows that changing the effect empties
    // the ribbon bands before the field list is filled.
    QVERIFY(bands[0].empty());
    const auto &field = priv(&backdrop)->fieldParticles;
    QCOMPARE(int(field.size()), 241);
    // Each attribute of a field particle has its own block of seeds: particle 9 reads 3000 + 9 for
    // x and 6000 + 9 for weight.
    QCOMPARE(field[9].x, ParticleBackdropPrivate::hash01(3009));
    QCOMPARE(field[9].weight, ParticleBackdropPrivate::hash01(6009));

    const auto &dust = priv(&backdrop)->dustMotes;
    // A hash from 0 to 1 gives mote speeds from 2 to 6.
    QCOMPARE(dust[4].speed, 2 + 4 * ParticleBackdropPrivate::hash01(10));
    const auto &circle = priv(&backdrop)->unitCircle;
    // The circle table has 192 steps plus a closing point. That point must equal the first
    // exactly, or a closed outline would show a gap. Entry 48 is a quarter turn, where y is 1.
    QCOMPARE(circle[192], circle[0]);
    QVERIFY(std::abs(circle[48].y() - 1) < 1e-12);
}

// Ways to act on the animation gate. All of them must stop it except InactiveNotPaused, where the
// application goes inactive but the backdrop is told not to care.
enum class Condition {
    SpeedZero,
    Disabled,
    HighContrast,
    MotionReduced,
    MotionDisabled,
    AnimationDisabled,
    Hidden,
    AncestorHidden,
    Minimised,
    ScrolledOut,
    InactivePaused,
    InactiveNotPaused,
    ReparentedIntoHidden,
};

void ParticleBackdropTest::animationGate_data()
{
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<bool>("stops");
    QTest::newRow("speed 0") << Condition::SpeedZero << true;
    QTest::newRow("disabled") << Condition::Disabled << true;
    QTest::newRow("high contrast") << Condition::HighContrast << true;
    QTest::newRow("motion reduced") << Condition::MotionReduced << true;
    QTest::newRow("motion disabled") << Condition::MotionDisabled << true;
    QTest::newRow("own switch off") << Condition::AnimationDisabled << true;
    QTest::newRow("hidden") << Condition::Hidden << true;
    QTest::newRow("ancestor hidden") << Condition::AncestorHidden << true;
    QTest::newRow("minimised") << Condition::Minimised << true;
    QTest::newRow("scrolled out") << Condition::ScrolledOut << true;
    QTest::newRow("inactive, paused") << Condition::InactivePaused << true;
    QTest::newRow("inactive, not paused") << Condition::InactiveNotPaused << false;
    QTest::newRow("reparented into hidden") << Condition::ReparentedIntoHidden << true;
}

// Starts from a running backdrop, applies one condition, then lifts it. The animation has to come
// back by itself, so the test covers the notification for both directions and not just the final
// state.
void ParticleBackdropTest::animationGate()
{
    QFETCH(Condition, condition);
    QFETCH(bool, stops);

    Stage stage;
    ParticleBackdrop *backdrop = stage.backdrop;
    if (condition == Condition::InactivePaused)
        backdrop->setPauseWhenInactive(true);
    // Whatever was emitted while starting up must not be counted, so the spy is created only once
    // the animation runs.
    QTRY_VERIFY(backdrop->isAnimating());
    QSignalSpy spy(backdrop, &ParticleBackdrop::animatingChanged);
    // This widget is never shown, so a backdrop inside it stays invisible even after its own
    // show().
    QWidget elsewhere;

    const auto apply = [&](bool on) {
        switch (condition) {
        case Condition::SpeedZero:
            backdrop->setSpeed(on ? 0 : 1);
            break;
        case Condition::Disabled:
            backdrop->setEnabled(!on);
            break;
        case Condition::HighContrast:
            // The theme returns to Dark and not to the starting Light, which shows that leaving
            // high contrast is enough. cleanup() restores Light.
            VeloraElement::setTheme(on ? VeloraElement::Theme::HighContrast : VeloraElement::Theme::Dark);
            break;
        case Condition::MotionReduced:
            MotionPolicy::instance().setMode(on ? MotionPolicy::Reduced : MotionPolicy::Full);
            break;
        case Condition::MotionDisabled:
            MotionPolicy::instance().setMode(on ? MotionPolicy::Disabled : MotionPolicy::Full);
            break;
        case Condition::AnimationDisabled:
            backdrop->setAnimationEnabled(!on);
            break;
        case Condition::Hidden:
            backdrop->setVisible(!on);
            break;
        case Condition::AncestorHidden:
            stage.content->setVisible(!on);
            break;
        case Condition::Minimised:
            if (on)
                stage.window.showMinimized();
            else
                stage.window.showNormal();
            break;
        case Condition::ScrolledOut:
            // The backdrop covers content rows 0 to 200, so scrolling to 400 leaves it wholly
            // above the visible part.
            stage.scroll->verticalScrollBar()->setValue(on ? 400 : 0);
            break;
        case Condition::InactivePaused:
        case Condition::InactiveNotPaused:
            setApplicationActive(!on);
            break;
        case Condition::ReparentedIntoHidden:
            backdrop->setParent(on ? &elsewhere : stage.content);
            // setParent() hides a widget, so it must be shown again in both directions. Without
            // this call the hiding alone would stop the animation, and the hidden ancestor would
            // not be tested.
            backdrop->show();
            break;
        }
    };

    apply(true);
    if (stops) {
        QTRY_VERIFY(!backdrop->isAnimating());
    } else {
        // A state that must not change cannot be polled for, because the check would pass at once.
        // The wait gives a wrong stop time to happen.
        QTest::qWait(50);
        QVERIFY(backdrop->isAnimating());
    }
    apply(false);
    QTRY_VERIFY(backdrop->isAnimating());
    // One signal for the stop and one for the restart. A higher count would mean that the gate
    // flickered or reported an unchanged state.
    QCOMPARE(spy.count(), stops ? 2 : 0);
    if (stops) {
        QCOMPARE(spy.at(0).first().toBool(), false);
        QCOMPARE(spy.at(1).first().toBool(), true);
    }
}

// Checks that the backdrop watches its current chain of parents: after a move to another window it
// must react to the new ancestors and let go of the old ones.
void ParticleBackdropTest::gateFollowsReparenting()
{
    Stage stage;
    QTRY_VERIFY(stage.backdrop->isAnimating());

    QWidget other;
    other.resize(200, 200);
    auto *holder = new QWidget(&other);
    holder->setGeometry(0, 0, 200, 200);
    other.show();
    stage.backdrop->setParent(holder);
    stage.backdrop->show();
    QTRY_VERIFY(stage.backdrop->isAnimating());
    const auto &watched = priv(stage.backdrop)->watchedAncestors;
    QTRY_VERIFY(std::ranges::find(watched, holder) != watched.end());
    QVERIFY(std::ranges::find(watched, stage.content) == watched.end());

    // Moving the new ancestor away is seen only through the re-hooked filter.
    holder->move(400, 0);
    // The holder now starts at x = 400 in a window 200 wide, so the backdrop is out of view
    // although neither its own geometry nor its visibility changed.
    QTRY_VERIFY(!stage.backdrop->isAnimating());
    holder->move(0, 0);
    QTRY_VERIFY(stage.backdrop->isAnimating());
}

// Requires that a setter touches nothing of the backdrop once animatingChanged has been emitted,
// unless it first checks that the object still exists.
void ParticleBackdropTest::deletedFromAnimatingChanged()
{
    // A slot may delete the backdrop from inside any setter that can stop the animation.
    for (int route = 0; route < 4; ++route) {
        Stage stage;
        QPointer<ParticleBackdrop> backdrop = stage.backdrop;
        QTRY_VERIFY(backdrop->isAnimating());
        int otherSignals = 0;
        const auto count = [&otherSignals] { ++otherSignals; };
        connect(backdrop, &ParticleBackdrop::animatingChanged, backdrop,
            [&backdrop] { delete backdrop.data(); });
        // The counters use the window as their context, which outlives the backdrop. A count of 0
        // at the end means that the animation signal comes before the property's own signal, and
        // that the latter is dropped after the deletion.
        connect(backdrop, &ParticleBackdrop::speedChanged, &stage.window, count);
        connect(backdrop, &ParticleBackdrop::animationEnabledChanged, &stage.window, count);
        connect(backdrop, &ParticleBackdrop::pauseWhenInactiveChanged, &stage.window, count);
        switch (route) {
        case 0:
            backdrop->setSpeed(0);
            break;
        case 1:
            backdrop->setAnimationEnabled(false);
            break;
        case 2:
            // With the pause still off, going inactive does not stop the animation. The stop, and
            // with it the deletion, therefore happens inside setPauseWhenInactive().
            setApplicationActive(false);
            backdrop->setPauseWhenInactive(true);
            break;
        case 3:
            VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
            break;
        }
        QVERIFY2(backdrop.isNull(), qPrintable(QString::number(route)));
        QCOMPARE(otherSignals, 0);
        // The next round needs a running animation, and routes 2 and 3 leave a state that would
        // prevent it.
        setApplicationActive(true);
        VeloraElement::setTheme(VeloraElement::Theme::Light);
    }
}

void ParticleBackdropTest::viewportWalkEndsAtTheWindow_data()
{
    QTest::addColumn<Qt::WindowType>("type");
    QTest::addColumn<QPoint>("backdropPosition");
    QTest::addColumn<bool>("inView");
    // The secondary window lies far outside its parent window's rectangle.
    QTest::newRow("dialog") << Qt::Dialog << QPoint(10, 10) << true;
    QTest::newRow("tool window") << Qt::Tool << QPoint(10, 10) << true;
    QTest::newRow("clipped by its own window") << Qt::Dialog << QPoint(500, 10) << false;
}

// The visible area is found by clipping against ancestors, and this has to end at the backdrop's
// own window. Clipping a dialog placed at 600, 420 against its 200 by 150 parent window would
// wrongly leave nothing.
void ParticleBackdropTest::viewportWalkEndsAtTheWindow()
{
    QFETCH(Qt::WindowType, type);
    QFETCH(QPoint, backdropPosition);
    QFETCH(bool, inView);

    QWidget main;
    main.setGeometry(0, 0, 200, 150);
    main.show();
    QWidget secondary(&main, type);
    secondary.setGeometry(600, 420, 240, 160);
    auto *backdrop = new ParticleBackdrop(&secondary);
    backdrop->setPauseWhenInactive(false);
    // In the last row the backdrop starts at x = 500 in a window 240 wide, so its own window alone
    // puts it out of view.
    backdrop->setGeometry(QRect(backdropPosition, QSize(120, 80)));
    secondary.show();
    QCOMPARE(ParticleBackdropRenderAccess::isInViewport(backdrop), inView);
    QTRY_COMPARE(backdrop->isAnimating(), inView);
    // When no animation is expected, the poll above passes at once. The short wait catches one
    // that starts late.
    QTest::qWait(20);
    QCOMPARE(backdrop->isAnimating(), inView);
}

// Calls tick() by hand on a backdrop that is not shown, so no timer interferes and each step can
// be checked alone.
void ParticleBackdropTest::frameTick()
{
    ParticleBackdrop backdrop;
    backdrop.setSpeed(2);
    ParticleBackdropPrivate *d = priv(&backdrop);
    d->pointerInside = true;
    d->frameClock.start();
    // A stalled frame counts as at most 0.1 s.
    QTRY_VERIFY(d->frameClock.elapsed() > 150);
    const quint64 revision = d->revision;
    d->tick();
    // The capped 0.1 s is multiplied by the speed 2 and gives 0.2. Without the cap, the wait of
    // more than 150 ms would give over 0.3 and the picture would jump after a stall.
    QCOMPARE(d->simulationTime, 0.2);
    QCOMPARE(d->hoverAmount, 0.6);
    QCOMPARE(d->revision, revision + 1);
    // tick() restarts the clock. Otherwise the next frame would count the same 150 ms again.
    QVERIFY(d->frameClock.elapsed() < 100);

    // Leaving clears the pointer; hover eases back out on later frames.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&backdrop, &leave);
    QVERIFY(!d->pointerInside);
    d->tick();
    QVERIFY(d->hoverAmount < 0.6);
}

// Covers the life of a ripple: how many are kept, which clicks add one, when it expires and when a
// request is refused.
void ParticleBackdropTest::ripples()
{
    ParticleBackdrop backdrop;
    backdrop.resize(200, 100);
    backdrop.setInteractive(true);
    ParticleBackdropPrivate *d = priv(&backdrop);

    for (int i = 0; i < 4; ++i) {
        setTime(&backdrop, 0.1 * i);
        QTest::mouseClick(&backdrop, Qt::LeftButton, {}, QPoint(10 + i, 20));
    }
    // At most three ripples are kept and the oldest makes room. Of the clicks at x = 10, 11, 12
    // and 13 the first is gone, so the front is 11.
    QCOMPARE(int(d->ripples.size()), 3);
    QCOMPARE(d->ripples.front().x, 11.0);
    // This is what 0.1 * 3 gives in double arithmetic: the start is the simulated time at the
    // click.
    QCOMPARE(d->ripples.back().startTime, 0.30000000000000004);
    QTest::mouseClick(&backdrop, Qt::RightButton, {}, QPoint(50, 50));
    // The last ripple is still the one at x = 13, so the right button added none.
    QCOMPARE(d->ripples.back().x, 13.0);

    // A ripple goes on the first frame on which its age exceeds 1.6.
    d->ripples.clear();
    setTime(&backdrop, 1.0);
    backdrop.triggerRipple(QPointF(5, 5));
    setTime(&backdrop, 2.59);
    // Starting the clock just before the tick keeps the added time near zero. The ripple is 1.59 s
    // old here and would pass 1.6 after another 0.01 s.
    d->frameClock.start();
    d->tick();
    QCOMPARE(int(d->ripples.size()), 1);
    setTime(&backdrop, 2.61);
    d->tick();
    QVERIFY(d->ripples.empty());

    // Refused where the backdrop may not animate; not interactive is fine.
    backdrop.setInteractive(false);
    // An accepted ripple raises the revision and a refused one leaves it alone. The revision is
    // read inside the helper because the setters between the calls may raise it too.
    const auto tryRipple = [&](const QPointF &at = QPointF(1, 1)) {
        const quint64 revision = d->revision;
        backdrop.triggerRipple(at);
        return d->revision != revision;
    };
    QVERIFY(!tryRipple(QPointF(qQNaN(), 1)));
    QVERIFY(!tryRipple(QPointF(1, qInf())));
    backdrop.setSpeed(0);
    QVERIFY(!tryRipple());
    backdrop.setSpeed(1);
    backdrop.setEnabled(false);
    QVERIFY(!tryRipple());
    backdrop.setEnabled(true);
    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    QVERIFY(!tryRipple());
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
    QVERIFY(!tryRipple());
    VeloraElement::setTheme(VeloraElement::Theme::Light);
    // The backdrop is still not shown, yet the ripple is accepted. The refusal depends on speed,
    // enabled state, motion mode and theme, but not on visibility.
    QVERIFY(tryRipple());
    QCOMPARE(int(d->ripples.size()), 1);
    // A click while not interactive sends none.
    QTest::mouseClick(&backdrop, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(int(d->ripples.size()), 1);
}

// Follows which changes drop the cached pictures and by how much each raises the revision, which
// tells whether the picture may have changed.
void ParticleBackdropTest::cachesAndRevision()
{
    ParticleBackdrop backdrop;
    backdrop.resize(120, 80);
    backdrop.setFadeMargins(QMarginsF(10, 0, 20, 0));
    ParticleBackdropPrivate *d = priv(&backdrop);

    backdrop.grab();
    QCOMPARE(d->cachePixelSize, QSize(120, 80));
    QVERIFY(!d->cacheIsolated);
    QVERIFY(!d->fadeLayer.isNull());
    // The masks are stored in the order left, top, right, and a margin of 0 gets none. The right
    // one is a strip 20 wide and 1 high, since the fade varies only across it.
    QVERIFY(!d->fadeMasks[0].isNull());
    QVERIFY(d->fadeMasks[1].isNull());
    QCOMPARE(d->fadeMasks[2].size(), QSize(20, 1));

    // Isolation is part of the key; isolated painting needs no layer.
    renderIsolated(&backdrop);
    QVERIFY(d->cacheIsolated);
    QVERIFY(d->fadeLayer.isNull());

    // Reseeding keeps the caches, invalidating ones drop them; each raises the revision.
    quint64 revision = ParticleBackdropRenderAccess::revision(&backdrop);
    backdrop.setParticleCount(30);
    QCOMPARE(ParticleBackdropRenderAccess::revision(&backdrop), revision + 1);
    QCOMPARE(d->cachePixelSize, QSize(120, 80));
    revision = ParticleBackdropRenderAccess::revision(&backdrop);
    backdrop.setBackgroundMode(ParticleBackdrop::Solid);
    QCOMPARE(ParticleBackdropRenderAccess::revision(&backdrop), revision + 1);
    // An invalid size matches no real widget, so the next paint has to rebuild the caches.
    QCOMPARE(d->cachePixelSize, QSize(-1, -1));
    QVERIFY(d->fadeMasks[0].isNull());
    revision = ParticleBackdropRenderAccess::revision(&backdrop);
    backdrop.setEffect(ParticleBackdrop::FloatingDots);
    // A new effect both reseeds the particles and invalidates the caches, and each of these raises
    // the revision by one.
    QCOMPARE(ParticleBackdropRenderAccess::revision(&backdrop), revision + 2);
    backdrop.grab();
    QVERIFY(!d->backgroundCache.isNull());
    // The margins set at the start are still there, but a solid background is not faded and so
    // needs no layer.
    QVERIFY(d->fadeLayer.isNull());
    QCOMPARE(d->dotSprites[2].size(), QSize(32, 32));

    // A hidden, stopped backdrop keeps its revision until something changes the picture.
    revision = ParticleBackdropRenderAccess::revision(&backdrop);
    // Speed and frame rate affect later frames but not the current picture, and painting by itself
    // is no change either.
    backdrop.setSpeed(2);
    backdrop.setMaximumFrameRate(12);
    backdrop.grab();
    QCOMPARE(ParticleBackdropRenderAccess::revision(&backdrop), revision);
    backdrop.onThemeUpdated();
    QCOMPARE(ParticleBackdropRenderAccess::revision(&backdrop), revision + 1);
}

namespace {

// A fixed scene: simulated time 2.5, a ripple from 2.0 and the pointer resting in the widget.
void stageScene(
    ParticleBackdrop &backdrop, ParticleBackdrop::Effect effect, ParticleBackdrop::BackgroundMode mode)
{
    backdrop.resize(160, 100);
    backdrop.setEffect(effect);
    backdrop.setBackgroundMode(mode);
    if (mode == ParticleBackdrop::Transparent)
        backdrop.setFadeMargins(QMarginsF(24, 10, 24, 10));
    setTime(&backdrop, 2.0);
    backdrop.triggerRipple(QPointF(60, 50));
    setTime(&backdrop, 2.5);
    priv(&backdrop)->pointerPosition = QPointF(110, 40);
    // Hover is set directly to its full value, because no tick runs here to ease it in.
    priv(&backdrop)->hoverAmount = 1.0;
}

// The directory macro must be a string literal, since it is joined with the slash at compile time.
QString goldenPath(const QString &name)
{
    return QStringLiteral(ZUZEZUZA_LAYOUT_TEST_DATA "/") + name;
}

} // namespace

void ParticleBackdropTest::goldenImages_data()
{
    QTest::addColumn<ParticleBackdrop::Effect>("effect");
    QTest::addColumn<ParticleBackdrop::BackgroundMode>("mode");
    QTest::addColumn<QString>("file");
    QTest::newRow("ribbons solid") << ParticleBackdrop::FlowingRibbons << ParticleBackdrop::Solid
                                   << QStringLiteral("particlebackdrop-ribbons-solid.png");
    QTest::newRow("ribbons faded") << ParticleBackdrop::FlowingRibbons << ParticleBackdrop::Transparent
                                   << QStringLiteral("particlebackdrop-ribbons-faded.png");
    QTest::newRow("dots solid") << ParticleBackdrop::FloatingDots << ParticleBackdrop::Solid
                                << QStringLiteral("particlebackdrop-dots-solid.png");
    QTest::newRow("dots faded") << ParticleBackdrop::FloatingDots << ParticleBackdrop::Transparent
                                << QStringLiteral("particlebackdrop-dots-faded.png");
    QTest::newRow("stars solid") << ParticleBackdrop::Starfield << ParticleBackdrop::Solid
                                 << QStringLiteral("particlebackdrop-stars-solid.png");
    QTest::newRow("stars faded") << ParticleBackdrop::Starfield << ParticleBackdrop::Transparent
                                 << QStringLiteral("particlebackdrop-stars-faded.png");
}

// Compares each effect and background with a stored picture. With the environment variable set, it
// writes the picture instead and passes without comparing.
void ParticleBackdropTest::goldenImages()
{
    QFETCH(ParticleBackdrop::Effect, effect);
    QFETCH(ParticleBackdrop::BackgroundMode, mode);
    QFETCH(QString, file);

    ParticleBackdrop backdrop;
    stageScene(backdrop, effect, mode);
    const QImage image = renderIsolated(&backdrop);
    // This comes before the update branch, so a blank picture cannot be stored as the new
    // reference.
    QVERIFY(!isFullyTransparent(image));
    if (qEnvironmentVariableIsSet("ZUZEZUZA_UPDATE_GOLDENS")) {
        QVERIFY(image.save(goldenPath(file)));
        return;
    }
    const QImage golden(goldenPath(file));
    QVERIFY2(!golden.isNull(), qPrintable(goldenPath(file)));
    const int difference = maxChannelDifference(image, golden);
    // Up to 4 levels of difference in a channel are accepted, which leaves room for small rounding
    // differences in rasterising. A negative result fails as well.
    QVERIFY2(difference >= 0 && difference <= 4, qPrintable(QStringLiteral("difference %1").arg(difference)));
}

void ParticleBackdropTest::equalSettingsPaintEqualImages()
{
    for (const auto effect : { ParticleBackdrop::FlowingRibbons, ParticleBackdrop::FloatingDots,
             ParticleBackdrop::Starfield }) {
        ParticleBackdrop first;
        ParticleBackdrop second;
        stageScene(first, effect, ParticleBackdrop::Solid);
        stageScene(second, effect, ParticleBackdrop::Solid);
        // No tolerance here: two separate backdrops in the same process must agree in every pixel,
        // so nothing in the drawing may depend on the instance.
        QCOMPARE(renderIsolated(&first), renderIsolated(&second));
        // A later time is a different picture.
        setTime(&second, 4.0);
        QVERIFY(renderIsolated(&first) != renderIsolated(&second));
    }
}

void ParticleBackdropTest::drawingEdgeCases()
{
    // An empty backdrop draws nothing, not even its ripple rings.
    ParticleBackdrop empty;
    empty.resize(0, 50);
    setTime(&empty, 1.0);
    empty.triggerRipple(QPointF(0, 0));
    setTime(&empty, 1.2);
    // Uses a 20 by 20 target of its own, so anything drawn outside the empty backdrop's area would
    // show too.
    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        ParticleBackdropRenderAccess::paintIsolated(&empty, painter);
    }
    QVERIFY(isFullyTransparent(target));

    // Without hover the pointer position does not matter.
    ParticleBackdrop backdrop;
    backdrop.resize(160, 100);
    setTime(&backdrop, 1.0);
    priv(&backdrop)->pointerPosition = QPointF(10, 10);
    const QImage here = renderIsolated(&backdrop);
    priv(&backdrop)->pointerPosition = QPointF(120, 60);
    // The pointer moved but hover is 0, so the position has no weight. The same position does
    // change the picture once hover is 1.
    QCOMPARE(renderIsolated(&backdrop), here);
    priv(&backdrop)->hoverAmount = 1.0;
    QVERIFY(renderIsolated(&backdrop) != here);
    priv(&backdrop)->hoverAmount = 0;

    // With no particles the ribbons keep dust, strokes and comets; dots and stars draw only rings.
    backdrop.setParticleCount(0);
    QVERIFY(!isFullyTransparent(renderIsolated(&backdrop)));
    for (const auto effect : { ParticleBackdrop::FloatingDots, ParticleBackdrop::Starfield }) {
        backdrop.setEffect(effect);
        // Going back to 1.0 in each round keeps the second effect from starting with the 0.1 s old
        // ring of the first.
        setTime(&backdrop, 1.0);
        QVERIFY(isFullyTransparent(renderIsolated(&backdrop)));
        backdrop.triggerRipple(QPointF(80, 50));
        setTime(&backdrop, 1.1);
        QVERIFY(!isFullyTransparent(renderIsolated(&backdrop)));
    }
}

// One particle or one ring per row, placed so that a single rule decides whether any pixel is
// painted.
void ParticleBackdropTest::singleParticleVisibility_data()
{
    QTest::addColumn<ParticleBackdrop::Effect>("effect");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("phase");
    QTest::addColumn<double>("rippleAge"); // negative: no ripple
    QTest::addColumn<double>("rippleX");
    QTest::addColumn<bool>("visible");
    // At time 0 a star at phase 0.5 is half-way towards the viewer, at 0.95 far beyond the right edge.
    QTest::newRow("star inside") << ParticleBackdrop::Starfield << 1.0 << 0.5 << -1.0 << 0.0 << true;
    QTest::newRow("star beyond the edge")
        << ParticleBackdrop::Starfield << 1.0 << 0.95 << -1.0 << 0.0 << false;
    // A dot centred on the left edge fades to nothing; one 4 px inside shows.
    QTest::newRow("dot on the edge") << ParticleBackdrop::FloatingDots << 0.0 << 0.0 << -1.0 << 0.0 << false;
    // The two dot rows differ only in phase, so at time 0 the phase of 0.25 is what carries the
    // dot inside.
    QTest::newRow("dot inside") << ParticleBackdrop::FloatingDots << 0.0 << 0.25 << -1.0 << 0.0 << true;
    // A ring grows by 280 px a second and is spent at 1.6 s; the centres put each ring across the widget.
    QTest::newRow("ring at 0.1 s") << ParticleBackdrop::Starfield << 1.0 << 0.95 << 0.1 << 80.0 << true;
    QTest::newRow("ring at 1.2 s") << ParticleBackdrop::Starfield << 1.0 << 0.95 << 1.2 << -300.0 << true;
    // The radius is 280 * 1.6 = 448 around x = -400, which would cross the widget at x = 48. It is
    // therefore its age and not its position that hides it. At 1.2 s the ring reaches 336 - 300 =
    // 36 and shows.
    QTest::newRow("ring at 1.6 s") << ParticleBackdrop::Starfield << 1.0 << 0.95 << 1.6 << -400.0 << false;
}

void ParticleBackdropTest::singleParticleVisibility()
{
    QFETCH(ParticleBackdrop::Effect, effect);
    QFETCH(double, x);
    QFETCH(double, phase);
    QFETCH(double, rippleAge);
    QFETCH(double, rippleX);
    QFETCH(bool, visible);

    ParticleBackdrop backdrop;
    backdrop.resize(160, 100);
    backdrop.setEffect(effect);
    backdrop.setParticleCount(1);
    // This has to follow the setters, since changing the effect or the count reseeds the list and
    // would overwrite the particle.
    priv(&backdrop)->fieldParticles.front() = { x, 0.5, phase, 0.0 };
    if (rippleAge >= 0) {
        setTime(&backdrop, 1.0);
        backdrop.triggerRipple(QPointF(rippleX, 50));
        // No tick runs, so a spent ripple is still in the list. The painting itself has to leave
        // it out.
        setTime(&backdrop, 1.0 + rippleAge);
        // The star itself has moved on; only the ring may show.
        priv(&backdrop)->fieldParticles.clear();
    }
    QCOMPARE(!isFullyTransparent(renderIsolated(&backdrop)), visible);
}

// High contrast drops every decoration: a transparent backdrop paints nothing at all, and a solid
// one paints one flat colour.
void ParticleBackdropTest::highContrastPaintsOnlyTheFill()
{
    VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
    ParticleBackdrop backdrop;
    backdrop.resize(60, 40);
    setTime(&backdrop, 3.0);
    QVERIFY(isFullyTransparent(renderIsolated(&backdrop)));
    backdrop.setBackgroundMode(ParticleBackdrop::Solid);
    const QImage image = renderIsolated(&backdrop);
    const QRgb fill = backdrop.themeColors().bgSolid.rgba();
    // The image started out transparent, so comparing every pixel shows both that the fill reaches
    // all edges and that no particle lies on top.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), fill);
    }
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition.
ZUZEZUZA_TEST(ParticleBackdropTest);
#include "tst_particlebackdrop.moc"
