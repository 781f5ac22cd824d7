#include "scrolling/OverscrollController.h"
#include "scrolling/ScrollingClock_p.h"

#include "core/MotionPolicy.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velora::scrolling {

namespace {

constexpr double kZeroTolerance = 1e-12;
constexpr int kBounceMs = 250;
constexpr int kWheelReleaseMs = 16;
constexpr int kTouchpadReleaseMs = 120;
constexpr qint64 kClusterGapMs = 120;
constexpr double kPullLimit = 100.0;

int signOf(double value)
{
    return value > 0.0 ? 1 : (value < 0.0 ? -1 : 0);
}

bool isZero(double value)
{
    return std::abs(value) <= kZeroTolerance;
}

} // namespace

class OverscrollControllerPrivate
{
public:
    using Hooks = OverscrollController::Hooks;

    OverscrollControllerPrivate(OverscrollController *owner, QWidget *viewport, double wheelScale, Hooks hooks)
        : q(owner)
        , viewport(viewport)
        , wheelScale(wheelScale)
        , hooks(std::move(hooks))
    { }

    bool horizontal() const { return hooks.horizontal && hooks.horizontal(); }
    void notifyChanged()
    {
        if (hooks.changed)
            hooks.changed();
    }
    void resetCluster()
    {
        clusterTime.reset();
        clusterDirection = 0;
    }
    void resetBoundaryBounce()
    {
        boundaryBounceDirection = 0;
        boundaryBounceActive = false;
    }
    QScrollBar *scrollableBar() const
    {
        QScrollBar *bar = hooks.scrollBar ? hooks.scrollBar() : nullptr;
        return bar && bar->maximum() > bar->minimum() ? bar : nullptr;
    }
    static bool atEdge(const QScrollBar *bar, double delta)
    {
        return (bar->value() <= bar->minimum() && delta > 0.0)
            || (bar->value() >= bar->maximum() && delta < 0.0);
    }
    double axisComponent(QPointF point) const
    {
        if (horizontal())
            return std::abs(point.x()) > std::abs(point.y()) ? point.x() : point.y();
        return point.y();
    }

    void startBounceBack();
    void touchpadPath(QWheelEvent *event, double delta, bool ending, bool unphasedPixels);
    void wheelPath(QWheelEvent *event, double delta);

    OverscrollController *const q;
    QPointer<QWidget> viewport;
    double wheelScale;
    Hooks hooks;
    QVariantAnimation *bounceAnimation = nullptr;
    QTimer *releaseTimer = nullptr;
    double offset = 0.0;
    std::optional<qint64> clusterTime;
    int clusterDirection = 0;
    int boundaryBounceDirection = 0;
    bool boundaryBounceActive = false;
    bool overscrollEnabled = true;
    bool scrollChainingEnabled = false;
};

void OverscrollControllerPrivate::startBounceBack()
{
    releaseTimer->stop();
    if (isZero(offset)) {
        resetBoundaryBounce();
        return;
    }
    resetCluster();
    bounceAnimation->stop();
    bounceAnimation->setStartValue(offset);
    bounceAnimation->setEndValue(0.0);
    velora::detail::startMotionTransition(
        bounceAnimation, kBounceMs, true, QAbstractAnimation::KeepWhenStopped);
}

void OverscrollControllerPrivate::touchpadPath(
    QWheelEvent *event, double delta, bool ending, bool unphasedPixels)
{
    if (isZero(offset)) {
        QScrollBar *bar = scrollableBar();
        if (!bar) {
            notifyChanged();
            event->ignore();
            return;
        }
        if (!atEdge(bar, delta)) {
            if (hooks.scrollBy)
                hooks.scrollBy(delta);
            event->accept();
            notifyChanged();
            return;
        }
        if (scrollChainingEnabled) {
            notifyChanged();
            event->ignore();
            return;
        }
        if (ending || !overscrollEnabled) {
            event->accept();
            return;
        }
        offset = delta * 0.5;
        releaseTimer->start(kTouchpadReleaseMs);
        notifyChanged();
        event->accept();
        return;
    }

    if (bounceAnimation->state() == QAbstractAnimation::Running) {
        if (unphasedPixels) {
            event->accept();
            return;
        }
        bounceAnimation->stop();
    }
    releaseTimer->stop();
    if (ending) {
        startBounceBack();
        event->accept();
        return;
    }
    const double previous = offset;
    const double slack = 1.0 - std::min(std::abs(previous) / kPullLimit, 1.0);
    const double resistance = std::max(0.05, slack * slack);
    const double next = std::clamp(previous + delta * resistance * 0.5, -kPullLimit, kPullLimit);
    if ((previous > 0.0 && next <= 0.0) || (previous < 0.0 && next >= 0.0)) {
        offset = 0.0;
    } else {
        offset = next;
        if (std::abs(next) > kZeroTolerance)
            releaseTimer->start(kTouchpadReleaseMs);
    }
    notifyChanged();
    event->accept();
}

void OverscrollControllerPrivate::wheelPath(QWheelEvent *event, double delta)
{
    const qint64 now = detail::scrollingClockNow();
    const int direction = signOf(delta);
    if (!clusterTime) {
        resetCluster();
        clusterTime = now;
        if (direction != 0)
            clusterDirection = direction;
    } else if (now - *clusterTime > kClusterGapMs) {
        resetCluster();
        resetBoundaryBounce();
        clusterTime = now;
        if (direction != 0)
            clusterDirection = direction;
    } else if (clusterDirection == 0) {
        clusterTime = now;
        if (direction != 0)
            clusterDirection = direction;
    } else if (direction != 0 && direction != clusterDirection) {
        resetCluster();
        resetBoundaryBounce();
        clusterTime = now;
        clusterDirection = direction;
    } else {
        clusterTime = now;
    }

    if (!isZero(offset)) {
        if ((offset > 0.0 && delta > 0.0) || (offset < 0.0 && delta < 0.0)) {
            notifyChanged();
            event->accept();
            return;
        }
        bounceAnimation->stop();
        releaseTimer->stop();
        offset = 0.0;
        resetBoundaryBounce();
        notifyChanged();
    }

    QScrollBar *bar = scrollableBar();
    if (!bar) {
        notifyChanged();
        event->ignore();
        return;
    }
    if (!atEdge(bar, delta)) {
        const bool moved = hooks.scrollBy && hooks.scrollBy(delta);
        if (moved) {
            resetCluster();
            resetBoundaryBounce();
        }
        notifyChanged();
        event->accept();
        return;
    }
    if (scrollChainingEnabled) {
        resetBoundaryBounce();
        notifyChanged();
        event->ignore();
        return;
    }
    if (!overscrollEnabled || !isZero(offset)) {
        notifyChanged();
        event->accept();
        return;
    }
    if (boundaryBounceDirection == direction
        && (boundaryBounceActive || bounceAnimation->state() == QAbstractAnimation::Running)) {
        notifyChanged();
        event->accept();
        return;
    }
    boundaryBounceDirection = direction;
    boundaryBounceActive = true;
    offset = direction * std::clamp(std::abs(delta) * 0.5, 12.0, 48.0);
    notifyChanged();
    if (!releaseTimer->isActive())
        releaseTimer->start(kWheelReleaseMs);
    notifyChanged();
    event->accept();
}

OverscrollController::OverscrollController(QWidget *viewport, double wheelScale, Hooks hooks, QObject *parent)
    : QObject(parent)
    , d_ptr(std::make_unique<OverscrollControllerPrivate>(this, viewport, wheelScale, std::move(hooks)))
{
    d_ptr->bounceAnimation = new QVariantAnimation(this);
    d_ptr->bounceAnimation->setDuration(kBounceMs);
    d_ptr->bounceAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(d_ptr->bounceAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        d_ptr->offset = value.toDouble();
        d_ptr->notifyChanged();
    });
    connect(d_ptr->bounceAnimation, &QAbstractAnimation::finished, this, [this] {
        d_ptr->resetCluster();
        d_ptr->resetBoundaryBounce();
    });
    d_ptr->releaseTimer = new QTimer(this);
    d_ptr->releaseTimer->setSingleShot(true);
    d_ptr->releaseTimer->setInterval(kWheelReleaseMs);
    connect(d_ptr->releaseTimer, &QTimer::timeout, this, [this] {
        d_ptr->boundaryBounceActive = false;
        d_ptr->startBounceBack();
    });
}

OverscrollController::~OverscrollController() = default;

double OverscrollController::offset() const
{
    return d_ptr->offset;
}

bool OverscrollController::isOverscrollEnabled() const
{
    return d_ptr->overscrollEnabled;
}

void OverscrollController::setOverscrollEnabled(bool enabled)
{
    if (d_ptr->overscrollEnabled == enabled)
        return;
    d_ptr->overscrollEnabled = enabled;
    if (!enabled)
        cancel();
}

bool OverscrollController::isScrollChainingEnabled() const
{
    return d_ptr->scrollChainingEnabled;
}

void OverscrollController::setScrollChainingEnabled(bool enabled)
{
    if (d_ptr->scrollChainingEnabled == enabled)
        return;
    d_ptr->scrollChainingEnabled = enabled;
    if (enabled)
        cancel();
}

void OverscrollController::cancel()
{
    d_ptr->releaseTimer->stop();
    d_ptr->bounceAnimation->stop();
    d_ptr->resetCluster();
    d_ptr->resetBoundaryBounce();
    if (!isZero(d_ptr->offset)) {
        d_ptr->offset = 0.0;
        d_ptr->notifyChanged();
    }
}

void OverscrollController::handleWheel(QWheelEvent *event)
{
    if (!event)
        return;
    const Qt::ScrollPhase phase = event->phase();
    const bool ending = phase == Qt::ScrollEnd || phase == Qt::ScrollMomentum;

    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull()) {
        d_ptr->touchpadPath(event, d_ptr->axisComponent(pixels), ending, phase == Qt::NoScrollPhase);
        return;
    }
    const double angle = d_ptr->axisComponent(event->angleDelta());
    if (angle == 0.0) {
        if (!isZero(d_ptr->offset) && ending) {
            d_ptr->startBounceBack();
            event->accept();
        } else if (d_ptr->hooks.defaultWheel) {
            d_ptr->hooks.defaultWheel(event);
        } else {
            event->ignore();
        }
        return;
    }
    const double delta = angle / 120.0 * d_ptr->wheelScale;
    if (phase == Qt::NoScrollPhase)
        d_ptr->wheelPath(event, delta);
    else
        d_ptr->touchpadPath(event, delta, ending, false);
}

} // namespace velora::scrolling
