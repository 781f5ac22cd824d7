/*
 * Holds the settings, simulated clock and visibility logic of an animated background widget and
 * passes the drawing to paint(). Setters, theme updates and visibility events that can affect
 * motion lead to updateAnimationState(), which starts or stops a single frame timer. Each timeout
 * runs tick(), which advances the simulated time, eases the hover strength, drops expired ripples
 * and then calls the claiming renderer or requests a repaint. Particle seeds come from a hash of
 * their indices, so equal settings give equal particles. Setters emit their own signal last,
 * because a connected slot may delete the widget.
 */
#include "layout/ParticleBackdrop.h"

#include "core/MotionPolicy.h"
#include "layout/ParticleBackdrop_p.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velora::layout {

namespace {

// Rounds up so that the timer does not exceed the requested rate: 30 frames per second give 33.3,
// hence 34 ms, and 60 give 17 ms. The rate must be at least 1, which setMaximumFrameRate() ensures
// by clamping.
int frameInterval(int framesPerSecond)
{
    return int(std::ceil(1000.0 / framesPerSecond));
}

// These events can change the answer of isInViewport(), whether they reach the backdrop or one of
// its ancestors. EnabledChange is not among them; event() tests for it separately.
bool isVisibilityEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::WindowStateChange:
        return true;
    default:
        return false;
    }
}

} // namespace

ParticleBackdropPrivate::ParticleBackdropPrivate(ParticleBackdrop *q)
    : backdrop(q)
{
    frameTimer.setTimerType(Qt::PreciseTimer);
    frameTimer.setInterval(frameInterval(maximumFrameRate));
    reseedParticles();
    buildFixedTables();
    // The backdrop is the context object of these connections, so Qt drops them together with the
    // widget.
    QObject::connect(&frameTimer, &QTimer::timeout, backdrop, [this] { tick(); });
    QObject::connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, backdrop,
        [this] { updateAnimationState(); });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, backdrop,
            [this] { updateAnimationState(); });
    }
}

double ParticleBackdropPrivate::hash01(int n)
{
    const double v = std::sin(127.1 * n + 311.7) * 43758.5453;
    return v - std::floor(v);
}

void ParticleBackdropPrivate::reseedParticles()
{
    const int n = particleCount;
    if (effect == ParticleBackdrop::FlowingRibbons) {
        fieldParticles.clear();
        for (int band = 0; band < 3; ++band) {
            std::vector<Particle> &particles = ribbonParticles[band];
            particles.clear();
            // The first n % 3 bands take one extra particle each, so the counts add up to n: 200
            // particles split into 67, 67 and 66.
            const int count = n / 3 + (band < n % 3 ? 1 : 0);
            particles.reserve(count);
            for (int k = 0; k < count; ++k) {
                // The four values span 0..2 pi, -1..1, 0.6..2 and 0.3..0.95. Only the first
                // depends on the band, so the k-th particles of all bands share the other three
                // but sit at different places along their ribbons.
                particles.push_back({ 2 * std::numbers::pi * hash01(160 * band + k),
                    2 * (hash01(91 + k) - 0.5), 0.6 + 1.4 * hash01(11 + k), 0.3 + 0.65 * hash01(16 + k) });
            }
        }
    } else {
        for (std::vector<Particle> &particles : ribbonParticles)
            particles.clear();
        fieldParticles.clear();
        fieldParticles.reserve(n);
        for (int k = 0; k < n; ++k) {
            // The offsets lie 1000 apart while k stays below the limit of 960 particles, so no two
            // values are built from the same hash input.
            fieldParticles.push_back(
                { hash01(k + 3000), hash01(k + 4000), hash01(k + 5000), hash01(k + 6000) });
        }
    }
    ++revision;
}

void ParticleBackdropPrivate::buildFixedTables()
{
    for (int k = 0; k < int(dustMotes.size()); ++k)
        dustMotes[k] = { hash01(k), hash01(k + 99), 2 + 4 * hash01(k + 6) };
    for (int k = 0; k < int(unitCircle.size()); ++k) {
        const double angle = 2 * std::numbers::pi * k / 192;
        unitCircle[k] = QPointF(std::cos(angle), std::sin(angle));
    }
    // Copying the first point closes the circle exactly. drawPulses() reads entry k + 1 for its
    // last segment, k = 191, and so needs this entry.
    unitCircle[192] = unitCircle[0];
}

bool ParticleBackdropPrivate::isInViewport() const
{
    if (!backdrop->isVisible() || backdrop->window()->isMinimized())
        return false;
    // The window's rectangle is the last clip: a dialog or tool window lies over its parent window,
    // not inside it.
    QRect visible = backdrop->rect();
    const QWidget *widget = backdrop;
    while (!widget->isWindow()) {
        const QWidget *parent = widget->parentWidget();
        if (!parent)
            break;
        // pos() is relative to the parent, so the translation moves the rectangle into the
        // parent's coordinates before clipping. A backdrop at x = 250 in a parent 200 pixels wide
        // leaves nothing and counts as unseen, even though isVisible() is true.
        visible = visible.translated(widget->pos()) & parent->rect();
        if (visible.isEmpty())
            return false;
        widget = parent;
    }
    return !visible.isEmpty();
}

// All conditions must hold at once. triggerRipple() repeats the speed, enabled, theme and policy
// tests but leaves out the viewport and application state, so a change to the shared ones belongs
// in both places.
bool ParticleBackdropPrivate::shouldAnimate() const
{
    if (!(speed > 0) || !backdrop->isEnabled())
        return false;
    if (backdrop->effectiveTheme() == VeloraElement::Theme::HighContrast)
        return false;
    if (!MotionPolicy::instance().shouldAnimate(animationEnabled, MotionPolicy::Continuous))
        return false;
    if (!isInViewport())
        return false;
    return !pauseWhenInactive || QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// The timer itself is the record of the current state. Comparing it with the wanted state makes
// repeated calls harmless: animatingChanged is emitted only on a real switch.
void ParticleBackdropPrivate::updateAnimationState()
{
    const bool run = shouldAnimate();
    if (run && !frameTimer.isActive()) {
        // Starting the clock afresh keeps the length of the pause out of the first frame's time
        // step.
        frameClock.start();
        frameTimer.start();
        Q_EMIT backdrop->animatingChanged(true);
    } else if (!run && frameTimer.isActive()) {
        frameTimer.stop();
        Q_EMIT backdrop->animatingChanged(false);
    }
    // A slot may have deleted the backdrop: nothing may follow the emissions.
}

// Collapses a burst of events, such as a window resize passing through many ancestors, into one
// check that runs once control is back in the event loop.
void ParticleBackdropPrivate::scheduleVisibility()
{
    if (visibilityCheckScheduled)
        return;
    visibilityCheckScheduled = true;
    QTimer::singleShot(0, backdrop, [this] {
        // Cleared first, so that events raised during the check can schedule another one.
        // updateAnimationState() comes last because a slot may delete the backdrop.
        visibilityCheckScheduled = false;
        // Re-hooking follows reparenting anywhere up the chain.
        unwatchAncestors();
        watchAncestors();
        updateAnimationState();
    });
}

// Moving or hiding an ancestor can change what is seen of the backdrop without moving the backdrop
// itself, so each one up the parent chain reports its events to eventFilter().
void ParticleBackdropPrivate::watchAncestors()
{
    for (QObject *ancestor = backdrop->parent(); ancestor; ancestor = ancestor->parent()) {
        ancestor->installEventFilter(backdrop);
        watchedAncestors.emplace_back(ancestor);
    }
}

void ParticleBackdropPrivate::unwatchAncestors()
{
    // The list holds QPointers because an ancestor can be destroyed between two checks; its entry
    // is then null and is skipped.
    for (const QPointer<QObject> &ancestor : watchedAncestors) {
        if (ancestor)
            ancestor->removeEventFilter(backdrop);
    }
    watchedAncestors.clear();
}

void ParticleBackdropPrivate::tick()
{
    // After a stall the simulation advances by at most kMaxFrameDelta seconds, so the picture
    // falls behind instead of jumping.
    const double dt = std::min(frameClock.nsecsElapsed() / 1e9, kMaxFrameDelta);
    frameClock.restart();
    simulationTime += speed * dt;
    // Closes a share of the remaining gap in real time, independent of speed. At 34 ms the share
    // is 0.204, so the strength goes from 0 to 0.204 and then to about 0.366. The limit of 1
    // prevents overshooting on a long step.
    hoverAmount += std::min(6 * dt, 1.0) * ((pointerInside ? 1.0 : 0.0) - hoverAmount);
    const double now = simulationTime;
    // Ages are in simulated seconds, so ripples neither move nor expire while the animation is
    // paused.
    std::erase_if(ripples, [now](const Ripple &ripple) { return now - ripple.startTime > kRippleLifetime; });
    ++revision;
    if (isClaimed() && claimCallback) {
        // A copy, so that the callback may release the claim (or delete its owner) while it runs.
        const std::function<void()> callback = claimCallback;
        callback();
        // paintEvent() draws nothing during a claim, so a repaint request would have no use here.
        return;
    }
    backdrop->update();
}

bool ParticleBackdropPrivate::isClaimed() const
{
    return !claimOwner.isNull();
}

// Once the owner is cleared, isClaimed() is false and the requested repaint goes through the
// widget's own painting again, with freshly built caches.
void ParticleBackdropPrivate::endClaim()
{
    QObject::disconnect(claimConnection);
    claimConnection = {};
    claimOwner.clear();
    claimCallback = nullptr;
    invalidateCaches();
    backdrop->update();
}

// Moves only the clock: ripples, hover strength and the timer stay as they are, and a running
// timer continues from the new time.
void detail::setParticleBackdropSimulationTime(ParticleBackdrop *backdrop, double seconds)
{
    if (!backdrop || !std::isfinite(seconds) || seconds < 0)
        return;
    ParticleBackdropPrivate *d = ParticleBackdropPrivate::get(backdrop);
    d->simulationTime = seconds;
    ++d->revision;
    backdrop->update();
}

ParticleBackdrop::ParticleBackdrop(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ParticleBackdropPrivate>(this))
{
    setFocusPolicy(Qt::NoFocus);
    // The timer is not started here. The Show event reaches event(), which starts it if
    // shouldAnimate() agrees.
    d_ptr->watchAncestors();
}

ParticleBackdrop::~ParticleBackdrop()
{
    // Stopped directly, so no animatingChanged is emitted from a dying widget. The claim is
    // likewise cleared by hand, as endClaim() would also request a repaint.
    d_ptr->frameTimer.stop();
    QObject::disconnect(d_ptr->claimConnection);
    d_ptr->claimOwner.clear();
    d_ptr->claimCallback = nullptr;
}

ParticleBackdrop::Effect ParticleBackdrop::effect() const
{
    return d_ptr->effect;
}

void ParticleBackdrop::setEffect(Effect effect)
{
    if (effect < FlowingRibbons || effect > Starfield || effect == d_ptr->effect)
        return;
    d_ptr->effect = effect;
    d_ptr->pointerInside = false;
    d_ptr->simulationTime = 0;
    d_ptr->hoverAmount = 0;
    // Ripples store their start in simulated time, which has just gone back to 0, so old ones
    // would no longer have a meaningful age.
    d_ptr->ripples.clear();
    d_ptr->frameClock.restart();
    d_ptr->reseedParticles();
    // ensureCache() does not compare the effect, and dot sprites are built only for FloatingDots,
    // so the switch must force a rebuild.
    d_ptr->invalidateCaches();
    update();
    Q_EMIT effectChanged(effect);
}

bool ParticleBackdrop::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void ParticleBackdrop::setAnimationEnabled(bool enabled)
{
    if (enabled == d_ptr->animationEnabled)
        return;
    d_ptr->animationEnabled = enabled;
    // updateAnimationState() may emit animatingChanged, and a slot may delete this object. The
    // guard then turns null and the second signal is skipped.
    const QPointer<ParticleBackdrop> guard(this);
    d_ptr->updateAnimationState();
    if (guard)
        Q_EMIT animationEnabledChanged(enabled);
}

bool ParticleBackdrop::isAnimating() const
{
    return d_ptr->frameTimer.isActive();
}

bool ParticleBackdrop::isGpuAccelerationEnabled() const
{
    return d_ptr->gpuAccelerationEnabled;
}

void ParticleBackdrop::setGpuAccelerationEnabled(bool enabled)
{
    if (enabled == d_ptr->gpuAccelerationEnabled)
        return;
    d_ptr->gpuAccelerationEnabled = enabled;
    update();
    Q_EMIT gpuAccelerationEnabledChanged(enabled);
}

double ParticleBackdrop::speed() const
{
    return d_ptr->speed;
}

void ParticleBackdrop::setSpeed(double speed)
{
    // Must come before the clamp, which would let NaN through and turn infinity into 4.
    if (!std::isfinite(speed))
        return;
    speed = std::clamp(speed, 0.0, 4.0);
    if (speed == d_ptr->speed)
        return;
    d_ptr->speed = speed;
    const QPointer<ParticleBackdrop> guard(this);
    d_ptr->updateAnimationState();
    if (guard)
        Q_EMIT speedChanged(speed);
}

int ParticleBackdrop::particleCount() const
{
    return d_ptr->particleCount;
}

void ParticleBackdrop::setParticleCount(int count)
{
    count = std::clamp(count, 0, ParticleBackdropPrivate::kMaxParticles);
    if (count == d_ptr->particleCount)
        return;
    d_ptr->particleCount = count;
    // Seeds depend only on band and index, so a higher count adds particles without moving the
    // existing ones.
    d_ptr->reseedParticles();
    update();
    Q_EMIT particleCountChanged(count);
}

int ParticleBackdrop::maximumFrameRate() const
{
    return d_ptr->maximumFrameRate;
}

void ParticleBackdrop::setMaximumFrameRate(int framesPerSecond)
{
    framesPerSecond = std::clamp(framesPerSecond, 1, 60);
    if (framesPerSecond == d_ptr->maximumFrameRate)
        return;
    d_ptr->maximumFrameRate = framesPerSecond;
    // Setting the interval of a running timer restarts it, and the clock restarts with it so that
    // both measure from the same moment.
    d_ptr->frameTimer.setInterval(frameInterval(framesPerSecond));
    d_ptr->frameClock.restart();
    Q_EMIT maximumFrameRateChanged(framesPerSecond);
}

bool ParticleBackdrop::isInteractive() const
{
    return d_ptr->interactive;
}

void ParticleBackdrop::setInteractive(bool interactive)
{
    if (interactive == d_ptr->interactive)
        return;
    d_ptr->interactive = interactive;
    setAttribute(Qt::WA_MouseTracking, interactive);
    // Only the target changes: tick() lets the swirl fade out, and ripples already under way run
    // to their end.
    if (!interactive)
        d_ptr->pointerInside = false;
    Q_EMIT interactiveChanged(interactive);
}

bool ParticleBackdrop::isPauseWhenInactive() const
{
    return d_ptr->pauseWhenInactive;
}

void ParticleBackdrop::setPauseWhenInactive(bool pause)
{
    if (pause == d_ptr->pauseWhenInactive)
        return;
    d_ptr->pauseWhenInactive = pause;
    const QPointer<ParticleBackdrop> guard(this);
    d_ptr->updateAnimationState();
    if (guard)
        Q_EMIT pauseWhenInactiveChanged(pause);
}

ParticleBackdrop::BackgroundMode ParticleBackdrop::backgroundMode() const
{
    return d_ptr->backgroundMode;
}

void ParticleBackdrop::setBackgroundMode(BackgroundMode mode)
{
    if (mode < Transparent || mode > Solid || mode == d_ptr->backgroundMode)
        return;
    d_ptr->backgroundMode = mode;
    // Tells Qt that the widget covers all its pixels, so nothing beneath has to be painted first.
    // That holds only for Solid.
    setAttribute(Qt::WA_OpaquePaintEvent, mode == Solid);
    d_ptr->invalidateCaches();
    update();
    Q_EMIT backgroundModeChanged(mode);
}

QMarginsF ParticleBackdrop::fadeMargins() const
{
    return d_ptr->fadeMargins;
}

void ParticleBackdrop::setFadeMargins(const QMarginsF &margins)
{
    const std::array sides { margins.left(), margins.top(), margins.right(), margins.bottom() };
    if (!std::ranges::all_of(sides, [](double side) { return std::isfinite(side); }))
        return;
    const QMarginsF clamped(std::max(margins.left(), 0.0), std::max(margins.top(), 0.0),
        std::max(margins.right(), 0.0), std::max(margins.bottom(), 0.0));
    if (qFuzzyCompare(clamped, d_ptr->fadeMargins))
        return;
    // The margins are baked into the fade masks but are not part of what ensureCache() compares.
    d_ptr->invalidateCaches();
    d_ptr->fadeMargins = clamped;
    update();
    Q_EMIT fadeMarginsChanged(clamped);
}

void ParticleBackdrop::triggerRipple(const QPointF &position)
{
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()))
        return;
    // A ripple ages only with the simulated clock, so one added while motion is ruled out would
    // stay frozen in place.
    if (!(d_ptr->speed > 0) || !isEnabled() || effectiveTheme() == Theme::HighContrast)
        return;
    if (!MotionPolicy::instance().shouldAnimate(d_ptr->animationEnabled, MotionPolicy::Continuous))
        return;
    // Ripples are appended in order of time, so the first is the oldest.
    if (int(d_ptr->ripples.size()) >= ParticleBackdropPrivate::kMaxRipples)
        d_ptr->ripples.erase(d_ptr->ripples.begin());
    d_ptr->ripples.push_back({ position.x(), position.y(), d_ptr->simulationTime });
    ++d_ptr->revision;
    update();
}

void ParticleBackdrop::onThemeUpdated()
{
    // Theme broadcasts can reach a backdrop that is still being built or torn down.
    if (!d_ptr)
        return;
    d_ptr->invalidateCaches();
    const QPointer<ParticleBackdrop> guard(this);
    d_ptr->updateAnimationState();
    if (guard)
        update();
}

bool ParticleBackdrop::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool result = QWidget::event(event);
    if (isVisibilityEvent(type) || type == QEvent::EnabledChange) {
        d_ptr->scheduleVisibility();
        // Reacts at once, while the scheduled check also renews the ancestor hooks. Only a local
        // value is used afterwards, so a slot may delete the backdrop here.
        d_ptr->updateAnimationState();
    }
    return result;
}

bool ParticleBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    // A filter sees the event before the ancestor has handled it, so the check is put off until
    // the new state is in place.
    if (isVisibilityEvent(event->type()))
        d_ptr->scheduleVisibility();
    return QWidget::eventFilter(watched, event);
}

void ParticleBackdrop::mousePressEvent(QMouseEvent *event)
{
    if (d_ptr->interactive && event->button() == Qt::LeftButton)
        triggerRipple(QPointF(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

void ParticleBackdrop::mouseMoveEvent(QMouseEvent *event)
{
    if (d_ptr->interactive) {
        d_ptr->pointerInside = true;
        d_ptr->pointerPosition = QPointF(event->position().toPoint());
    }
    QWidget::mouseMoveEvent(event);
}

void ParticleBackdrop::leaveEvent(QEvent *event)
{
    // The last pointer position is kept, so the swirl fades out where the pointer left instead of
    // jumping.
    d_ptr->pointerInside = false;
    QWidget::leaveEvent(event);
}

void ParticleBackdrop::paintEvent(QPaintEvent *)
{
    if (d_ptr->isClaimed())
        return;
    QPainter painter(this);
    // Not isolated: the target may already hold what lies beneath the widget, so a transparent
    // fade has to go through a separate layer.
    d_ptr->paint(painter, false);
}

} // namespace velora::layout
