// The zoom half of ScrollView: factor and limits, the anchor that stays in place, sizing the content,
// and the user input that zooms (Ctrl + wheel, pinch, native gestures).

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "scrolling/ScrollView.h"
#include "scrolling/ScrollView_p.h"

#include "core/MotionPolicy.h"
#include "scrolling/ScrollViewZoomAware.h"
#include "scrolling/ScrollingClock_p.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QGesture>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velora::scrolling {

namespace {

// The smallest value either limit can take, so the factor stays clear of zero. anchoredOffset()
// divides by the old factor and relies on that.
constexpr double kZoomLimitFloor = 0.01;
// The factor for one whole wheel notch. Notches are its exponent, so two give 1.21, and one in
// followed by one out returns to the start.
constexpr double kWheelZoomBase = 1.1;
// How long after the last native zoom step, or the end of a gesture that zoomed,
// shouldSuppressScrollWheel() still answers true.
constexpr qint64 kWheelSuppressionMs = 350;

bool finitePositiveSize(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0.0
        && size.height() > 0.0;
}

// Qt reads QWIDGETSIZE_MAX as a minimum size as "no minimum", so a fixed size stops one pixel short of it.
constexpr int kLargestFixedExtent = QWIDGETSIZE_MAX - 1;

// Rounds half away from zero within the sizes a widget can be fixed at.
int widgetExtent(double value)
{
    // The clamp comes before the cast because converting a double outside the int range is
    // undefined. The lower bound keeps tiny content at least one pixel wide.
    return int(std::clamp(std::round(value), 1.0, double(kLargestFixedExtent)));
}

// The scroll offset that keeps the content point under the anchor in place, inside the bar's range.
int anchoredOffset(const QScrollBar *bar, double offset, double anchor, double oldFactor, double newFactor)
{
    // Offset plus anchor is the content point under the anchor. With offset 100, anchor 50 and a
    // zoom from 1.0 to 2.0, point 150 moves to 300, so the new offset is 250.
    const double value = std::round((offset + anchor) / oldFactor * newFactor - anchor);
    // std::clamp() needs its upper bound to be no less than its lower one.
    const double upper = double(std::max(bar->minimum(), bar->maximum()));
    const double clamped = std::clamp(value, double(bar->minimum()), upper);
    return int(clamped);
}

} // namespace

double ScrollViewPrivate::clampedZoomFactor(double factor) const
{
    // Answering the present factor turns a NaN or infinite request into no change. Infinity
    // therefore does not jump to the maximum.
    if (!std::isfinite(factor))
        return zoomFactor;
    // Needs minimum <= maximum, which both limit setters keep by moving the other limit along.
    return std::clamp(factor, minZoomFactor, maxZoomFactor);
}

QPointF ScrollViewPrivate::defaultZoomAnchor() const
{
    const QWidget *area = q->viewport() ? q->viewport() : static_cast<const QWidget *>(q);
    return QPointF(area->width() / 2.0, area->height() / 2.0);
}

QPointF ScrollViewPrivate::effectiveZoomAnchor(const QPointF &anchor) const
{
    // An infinite anchor would scale to no number at all.
    const bool usable
        = std::isfinite(anchor.x()) && std::isfinite(anchor.y()) && anchor.x() >= 0.0 && anchor.y() >= 0.0;
    // Negative coordinates stand for no anchor: pendingZoomAnchor holds (-1, -1) when none is set,
    // and that ends at the viewport centre here.
    return usable ? anchor : defaultZoomAnchor();
}

void ScrollViewPrivate::setZoomFactorAt(double factor, const QPointF &anchor)
{
    const double next = clampedZoomFactor(factor);
    // The comparison is made after clamping, so a request beyond a limit already reached neither
    // resizes the content nor emits a signal.
    if (qFuzzyCompare(next, zoomFactor))
        return;
    const QPointF a = effectiveZoomAnchor(anchor);
    QScrollBar *horizontal = q->horizontalScrollBar();
    QScrollBar *vertical = q->verticalScrollBar();
    // Both offsets are read before the content is resized, because a new bar range can move the
    // bars' values.
    const double h = horizontal->value();
    const double v = vertical->value();
    const double old = std::max(zoomFactor, kZoomLimitFloor);

    // Applying the zoom calls into the content widget, whose code may delete the view. After that,
    // no member may be touched until the guard is checked.
    const QPointer<ScrollView> guard(q);
    // Stored first, since applyZoomToContent() computes the size from this member.
    zoomFactor = next;
    applyZoomToContent();
    if (!guard)
        return;
    // The bars move only after the content has its new size. Against the old range, an offset
    // needed for zooming in could be cut short.
    horizontal->setValue(anchoredOffset(horizontal, h, a.x(), old, next));
    vertical->setValue(anchoredOffset(vertical, v, a.y(), old, next));
    Q_EMIT q->zoomFactorChanged();
}

void ScrollViewPrivate::captureContentBaseSize()
{
    if (!content) {
        // The negative size marks that there is no base, and applyZoomToContent() then leaves
        // without sizing anything.
        contentBaseSize = QSizeF(-1.0, -1.0);
        return;
    }
    if (zoomAwareContent) {
        // A size that is not finite (a Python override may answer anything) counts as none.
        const QSizeF unscaled = zoomAwareContent->scrollViewUnscaledSize();
        if (finitePositiveSize(unscaled)) {
            contentBaseSize = QSizeF(std::max(unscaled.width(), 1.0), std::max(unscaled.height(), 1.0));
            return;
        }
        // The content's own code has just run and may have removed the content, so it is checked
        // again before use.
        if (!content)
            return;
    }
    // One missing extent discards both: a size of 300 x 0 with a hint of 200 x 100 gives 200 x
    // 100. Whatever is still missing after the last hint becomes 1.
    QSize size = content->size();
    if (size.width() <= 0 || size.height() <= 0)
        size = content->sizeHint();
    if (size.width() <= 0 || size.height() <= 0)
        size = content->minimumSizeHint();
    contentBaseSize = QSizeF(std::max(size.width(), 1), std::max(size.height(), 1));
}

void ScrollViewPrivate::applyZoomToContent()
{
    if (q->widgetResizable()) {
        // The exchange makes this a one-time restoration. Later zoom changes with widgetResizable
        // on return here and leave the size limits alone.
        if (!std::exchange(contentSizeFixed, false) || !content)
            return;
        content->setMinimumSize(contentMinimumSize);
        content->setMaximumSize(contentMaximumSize);
        // Sent directly rather than posted, so the view handles the restored limits before this
        // method returns.
        QEvent layoutRequest(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(q, &layoutRequest);
        return;
    }
    if (!content || contentBaseSize.width() <= 0.0 || contentBaseSize.height() <= 0.0)
        return;
    // Computed from the base size, not the current size, so rounding errors do not add up over
    // many steps. A base width of 400 at factor 1.5 gives 600.
    const int width = widgetExtent(contentBaseSize.width() * zoomFactor);
    const int height = widgetExtent(contentBaseSize.height() * zoomFactor);
    QPointer<QWidget> widget = content;
    if (zoomAwareContent)
        zoomAwareContent->setScrollViewZoomFactor(zoomFactor);
    // Being told the factor may make the content delete or replace itself. Only the widget the
    // sizes were computed for may be fixed at them.
    if (!widget || widget != content)
        return;
    widget->setFixedSize(width, height);
    // Records that there is a fixed size to lift if widgetResizable is turned on later.
    contentSizeFixed = true;
    widget->update();
    // A hidden area learns of its content's new size only when shown; the new offsets need the range now.
    QEvent layoutRequest(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(q, &layoutRequest);
}

void ScrollViewPrivate::stopZoomAnimation()
{
    zoomAnimation->stop();
    // Clearing the anchor makes a later setZoomFactor() zoom about the viewport centre instead of
    // the stopped animation's point.
    pendingZoomAnchor = QPointF(-1.0, -1.0);
}

QPointF ScrollViewPrivate::mapEventPositionToViewport(QObject *source, const QPointF &position) const
{
    QWidget *viewport = q->viewport();
    // Without a widget to map from, the position is taken as viewport coordinates already.
    if (!viewport || !source || !source->isWidgetType() || source == viewport)
        return position;
    const auto *widget = static_cast<QWidget *>(source);
    return QPointF(viewport->mapFromGlobal(widget->mapToGlobal(position.toPoint())));
}

bool ScrollViewPrivate::handleZoomWheel(QWheelEvent *event, QObject *source)
{
    if (zoomMode != ZoomMode::Enabled || !(event->modifiers() & Qt::ControlModifier))
        return false;
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    if (pixels.isNull() && angle.isNull())
        return false;
    // Pixel deltas win over angle deltas when both are present. Only vertical movement zooms; a
    // purely horizontal one returns false below.
    const double delta = !pixels.isNull() ? pixels.y() : angle.y();
    // Pixels and angle units share the same divisor, so a delta of 60 is half a notch and zooms by
    // about 1.049.
    const double notches = delta / 120.0;
    if (std::abs(notches) <= 1e-12)
        return false;
    const QPointF anchor = mapEventPositionToViewport(source, event->position());
    // A running animation would overwrite the wheel's factor with its next step.
    stopZoomAnimation();
    setZoomFactorAt(zoomFactor * std::pow(kWheelZoomBase, notches), anchor);
    // Accepted even when the factor is already at a limit and nothing changed.
    event->accept();
    return true;
}

bool ScrollViewPrivate::handlePinchGesture(QEvent *event, QObject *source)
{
    Q_UNUSED(source);
    if (zoomMode != ZoomMode::Enabled)
        return false;
    auto *gestureEvent = static_cast<QGestureEvent *>(event);
    auto *pinch = static_cast<QPinchGesture *>(gestureEvent->gesture(Qt::PinchGesture));
    if (!pinch)
        return false;
    // While a native gesture zooms, and shortly after, a pinch is consumed without effect, so that
    // the two do not both multiply the factor.
    if (shouldSuppressScrollWheel()) {
        gestureEvent->accept(pinch);
        return true;
    }
    const Qt::GestureState state = pinch->state();
    if (state == Qt::GestureStarted)
        stopZoomAnimation();
    if (state != Qt::GestureFinished && state != Qt::GestureCanceled
        && (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)) {
        // Qt's recogniser reports in scaleFactor() the step since the previous event (finger distance
        // over the previous distance), not a running total: dividing it by the previous step would
        // zoom by the last step over the first and even out while the fingers still spread.
        const double last = pinch->lastScaleFactor();
        const double scale = pinch->scaleFactor();
        // Each step multiplies the present factor: steps of 1.05 and 1.10 take 2.0 to 2.1 and then
        // 2.31. An unusable scale counts as 1.0, which changes nothing.
        const double step = last > 0.0 && scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
        // The recogniser reports the centre in global coordinates.
        const QPointF anchor = q->viewport() ? QPointF(q->viewport()->mapFromGlobal(pinch->centerPoint()))
                                             : pinch->centerPoint();
        setZoomFactorAt(zoomFactor * step, anchor);
    }
    gestureEvent->accept(pinch);
    return true;
}

bool ScrollViewPrivate::handleNativeGesture(QEvent *event, QObject *source)
{
    if (zoomMode != ZoomMode::Enabled)
        return false;
    auto *gesture = static_cast<QNativeGestureEvent *>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        stopZoomAnimation();
        nativeGestureActive = true;
        nativeGestureZoomed = false;
        break;
    case Qt::EndNativeGesture:
        // Only a gesture that zoomed starts the quiet period again at its end.
        if (nativeGestureZoomed)
            zoomSuppressionStart = detail::scrollingClockNow();
        nativeGestureActive = false;
        nativeGestureZoomed = false;
        break;
    case Qt::ZoomNativeGesture: {
        const QPointF anchor = mapEventPositionToViewport(source, gesture->position());
        zoomSuppressionStart = detail::scrollingClockNow();
        // Set here as well, so suppression works even if no begin event came first.
        nativeGestureActive = true;
        nativeGestureZoomed = true;
        const double value = gesture->value();
        // The value is a relative change: 0.1 zooms by 1.1. One event is held between a quarter
        // and four times, so -0.9 gives 0.25 rather than 0.1.
        const double step = std::isfinite(value) ? std::clamp(1.0 + value, 0.25, 4.0) : 1.0;
        setZoomFactorAt(zoomFactor * step, anchor);
        break;
    }
    case Qt::SmartZoomNativeGesture:
        // A positive value zooms to 2.0, or to the maximum if that is lower; any other value goes
        // back to 1.0. During suppression the gesture is still accepted but does nothing.
        if (!shouldSuppressScrollWheel())
            q->zoomTo(gesture->value() > 0.0 ? std::min(maxZoomFactor, 2.0) : 1.0, true);
        break;
    default:
        return false;
    }
    gesture->accept();
    return true;
}

bool ScrollViewPrivate::shouldSuppressScrollWheel() const
{
    if (zoomMode != ZoomMode::Enabled)
        return false;
    if (nativeGestureActive && nativeGestureZoomed)
        return true;
    // With no zoom recorded yet, the empty optional gives false. The window is half open: 349 ms
    // still suppresses, 350 ms does not.
    return zoomSuppressionStart && detail::scrollingClockNow() - *zoomSuppressionStart < kWheelSuppressionMs;
}

bool ScrollViewPrivate::isZoomEvent(const QEvent *event) const
{
    return event->type() == QEvent::NativeGesture || event->type() == QEvent::Gesture;
}

bool ScrollViewPrivate::handleZoomEvent(QEvent *event, QObject *source)
{
    // Every type other than NativeGesture is cast to a QGestureEvent, so callers must check
    // isZoomEvent() first.
    return event->type() == QEvent::NativeGesture ? handleNativeGesture(event, source)
                                                  : handlePinchGesture(event, source);
}

ScrollView::ZoomMode ScrollView::zoomMode() const
{
    return d_ptr->zoomMode;
}

void ScrollView::setZoomMode(ZoomMode mode)
{
    if (!velora::detail::acceptEnumValue(mode, velora::logging::layoutCategory()))
        return;
    if (d_ptr->zoomMode == mode)
        return;
    d_ptr->zoomMode = mode;
    // Follows the assignment because the grab depends on the mode now in force.
    d_ptr->updatePinchGrab();
    Q_EMIT zoomModeChanged();
}

double ScrollView::zoomFactor() const
{
    return d_ptr->zoomFactor;
}

void ScrollView::setZoomFactor(double factor)
{
    d_ptr->setZoomFactorAt(factor, d_ptr->effectiveZoomAnchor(d_ptr->pendingZoomAnchor));
}

double ScrollView::minZoomFactor() const
{
    return d_ptr->minZoomFactor;
}

void ScrollView::setMinZoomFactor(double factor)
{
    // A NaN limit would slip through max() and poison the factor; an infinite one bounds nothing.
    if (!std::isfinite(factor))
        return;
    const double limit = std::max(factor, kZoomLimitFloor);
    if (qFuzzyCompare(limit, d_ptr->minZoomFactor))
        return;
    const QPointer<ScrollView> guard(this);
    // Both limits are stored before any signal goes out, so slots see them in order. Raising the
    // minimum to 12 with a maximum of 10 makes both 12.
    d_ptr->minZoomFactor = limit;
    if (limit > d_ptr->maxZoomFactor) {
        d_ptr->maxZoomFactor = limit;
        Q_EMIT maxZoomFactorChanged();
        if (!guard)
            return;
    }
    Q_EMIT minZoomFactorChanged();
    // Passing the present factor through the setter pulls it into the new range; if it already
    // fits, nothing happens.
    if (guard)
        setZoomFactor(d_ptr->zoomFactor);
}

double ScrollView::maxZoomFactor() const
{
    return d_ptr->maxZoomFactor;
}

void ScrollView::setMaxZoomFactor(double factor)
{
    if (!std::isfinite(factor))
        return;
    const double limit = std::max(factor, kZoomLimitFloor);
    if (qFuzzyCompare(limit, d_ptr->maxZoomFactor))
        return;
    const QPointer<ScrollView> guard(this);
    d_ptr->maxZoomFactor = limit;
    // Mirrors setMinZoomFactor(): a maximum of 0.05 under a minimum of 0.1 lowers the minimum to
    // 0.05 too.
    if (limit < d_ptr->minZoomFactor) {
        d_ptr->minZoomFactor = limit;
        Q_EMIT minZoomFactorChanged();
        if (!guard)
            return;
    }
    Q_EMIT maxZoomFactorChanged();
    if (guard)
        setZoomFactor(d_ptr->zoomFactor);
}

void ScrollView::zoomTo(double factor, bool animated)
{
    if (!animated) {
        d_ptr->stopZoomAnimation();
        d_ptr->setZoomFactorAt(factor, d_ptr->defaultZoomAnchor());
        return;
    }
    // Clamped up front, so the animation ends at a reachable factor instead of running on against
    // a limit.
    const double target = d_ptr->clampedZoomFactor(factor);
    if (qFuzzyCompare(target, d_ptr->zoomFactor))
        return;
    d_ptr->pendingZoomAnchor = d_ptr->defaultZoomAnchor();
    // Stopped directly, because stopZoomAnimation() would also erase the anchor just stored.
    d_ptr->zoomAnimation->stop();
    const Animation motion = themeAnimation();
    d_ptr->zoomAnimation->setEasingCurve(motion.decelerate);
    // Starting from the present factor lets a new target take over midway without a jump.
    d_ptr->zoomAnimation->setStartValue(d_ptr->zoomFactor);
    d_ptr->zoomAnimation->setEndValue(target);
    // The same animation object is used for every zoom, so it must outlive each run.
    velora::detail::startMotionTransition(
        d_ptr->zoomAnimation, motion.normal, true, QAbstractAnimation::KeepWhenStopped);
}

void ScrollView::zoomBy(double factorMultiplier, bool animated)
{
    // Written as a negation so that NaN is turned away too.
    if (!(factorMultiplier > 0.0))
        return;
    // Multiplies the present factor, not a running animation's target: at 1.5 on the way to 2.0,
    // doubling aims for 3.0.
    zoomTo(factorMultiplier * d_ptr->zoomFactor, animated);
}

void ScrollView::resetZoom(bool animated)
{
    // The limits still apply, so with a minimum of 2.0 this ends at 2.0.
    zoomTo(1.0, animated);
}

} // namespace velora::scrolling
