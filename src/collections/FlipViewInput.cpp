/*
 * Turns hover, mouse, key and wheel input into calls to goPrevious() and goNext(). The mouse
 * handlers keep hover and press flags in FlipViewPrivate and refresh the overlay after changing
 * them. A button counts as active only while the view is hovered and has at least two pages. Wheel
 * input takes one of two paths, gestures with scroll phases or plain wheel steps, and both share
 * wheelTimer and wheelLocked so that one movement flips at most once.
 */
#include "collections/FlipView.h"

#include "collections/FlipView_p.h"
#include "core/SaturatedArithmetic_p.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

#include <cmath>

namespace velora::collections {

namespace {

// A flip needs this much accumulated wheel or gesture delta; one standard wheel step (120) is enough.
constexpr int kFlipThreshold = 50;
// Wheel events closer together than this belong to one burst, which flips at most once.
constexpr qint64 kWheelBurstGapMs = 120;

// Deltas may reach int's ends: both axes are summed, and each delta added to a running sum, in 64 bits,
// the sum kept at int's end once past it.
int accumulated(int sum, qint64 delta)
{
    return velora::detail::saturatedInt(sum + delta);
}
bool belowFlipThreshold(int sum)
{
    // Widened before std::abs because the absolute value of int's minimum does not fit an int. The
    // comparison is strict: 49 stays below the threshold, 50 flips.
    return std::abs(qint64(sum)) < kFlipThreshold;
}

QPoint roundedPosition(const QSinglePointEvent *event)
{
    const QPointF p = event->position();
    return { int(std::lround(p.x())), int(std::lround(p.y())) };
}

} // namespace

namespace detail {

bool FlipViewPrivate::buttonsActive() const
{
    return showNavigationButtons && hovered && pages.size() >= 2;
}

bool FlipViewPrivate::previousButtonActive() const
{
    // There is no wrap-around: on the first page only the next button can be active, on the last
    // only the previous one.
    return buttonsActive() && currentIndex > 0;
}

bool FlipViewPrivate::nextButtonActive() const
{
    return buttonsActive() && currentIndex < pages.size() - 1;
}

QRect FlipViewPrivate::previousButtonRect() const
{
    return flipViewPreviousButtonRect(q->rect(), orientation, q->layoutDirection());
}

QRect FlipViewPrivate::nextButtonRect() const
{
    return flipViewNextButtonRect(q->rect(), orientation, q->layoutDirection());
}

} // namespace detail

void FlipView::enterEvent(QEnterEvent *event)
{
    d_ptr->hovered = true;
    update();
    d_ptr->updateOverlay();
    QWidget::enterEvent(event);
}

void FlipView::leaveEvent(QEvent *event)
{
    d_ptr->hovered = false;
    d_ptr->prevHovered = false;
    d_ptr->nextHovered = false;
    // With the press flags cleared, a release that arrives after the pointer has left flips
    // nothing.
    d_ptr->prevPressed = false;
    d_ptr->nextPressed = false;
    setCursor(Qt::ArrowCursor);
    update();
    d_ptr->updateOverlay();
    QWidget::leaveEvent(event);
}

void FlipView::mouseMoveEvent(QMouseEvent *event)
{
    if (d_ptr->buttonsActive()) {
        const QPoint p = roundedPosition(event);
        const bool prev = d_ptr->previousButtonActive() && d_ptr->previousButtonRect().contains(p);
        const bool next = d_ptr->nextButtonActive() && d_ptr->nextButtonRect().contains(p);
        // The pointer moves far more often than it crosses a button's edge, so cursor and repaint
        // are touched only when a flag changes.
        if (prev != d_ptr->prevHovered || next != d_ptr->nextHovered) {
            d_ptr->prevHovered = prev;
            d_ptr->nextHovered = next;
            setCursor(prev || next ? Qt::PointingHandCursor : Qt::ArrowCursor);
            update();
            d_ptr->updateOverlay();
        }
    } else if (d_ptr->prevHovered || d_ptr->nextHovered) {
        // The buttons can become inactive under a resting pointer, for example when pages are
        // removed; the hover flags and hand cursor must not outlive them.
        d_ptr->prevHovered = false;
        d_ptr->nextHovered = false;
        setCursor(Qt::ArrowCursor);
        update();
        d_ptr->updateOverlay();
    }
    QWidget::mouseMoveEvent(event);
}

void FlipView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = roundedPosition(event);
        if (d_ptr->previousButtonActive() && d_ptr->previousButtonRect().contains(p)) {
            // The press only arms the button; the flip waits for the release, so dragging off the
            // button cancels it.
            d_ptr->prevPressed = true;
            d_ptr->updateOverlay();
            event->accept();
            return;
        }
        if (d_ptr->nextButtonActive() && d_ptr->nextButtonRect().contains(p)) {
            d_ptr->nextPressed = true;
            d_ptr->updateOverlay();
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void FlipView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && (d_ptr->prevPressed || d_ptr->nextPressed)) {
        const QPoint p = roundedPosition(event);
        // The view may be deleted during the flip. The guard is then null, and neither update()
        // nor d_ptr may be touched.
        const QPointer<FlipView> guard(this);
        if (d_ptr->prevPressed) {
            d_ptr->prevPressed = false;
            if (d_ptr->previousButtonRect().contains(p))
                goPrevious();
        } else {
            d_ptr->nextPressed = false;
            if (d_ptr->nextButtonRect().contains(p))
                goNext();
        }
        if (guard) {
            update();
            d_ptr->updateOverlay();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FlipView::keyPressEvent(QKeyEvent *event)
{
    const bool horizontal = d_ptr->orientation == Qt::Horizontal;
    // Right to left the next page lies to the left, where its button is.
    const bool mirrored = horizontal && isRightToLeft();
    // Left to right, Left goes back and Right forward; mirrored they swap. A vertical view uses Up
    // and Down whatever the layout direction.
    const int back = !horizontal ? Qt::Key_Up : mirrored ? Qt::Key_Right : Qt::Key_Left;
    const int forward = !horizontal ? Qt::Key_Down : mirrored ? Qt::Key_Left : Qt::Key_Right;
    if (event->key() == back) {
        goPrevious();
        return;
    }
    if (event->key() == forward) {
        goNext();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FlipView::wheelEvent(QWheelEvent *event)
{
    if (d_ptr->pages.size() < 2) {
        // With nothing to flip, the base class ignores the event, so a parent can scroll instead.
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    const bool horizontal = d_ptr->orientation == Qt::Horizontal;
    // Right to left the next page lies to the left: a turn or a swipe towards it goes forward.
    const qint64 sideways = horizontal && isRightToLeft() ? -1 : 1;
    const QPoint angle = event->angleDelta();

    switch (event->phase()) {
    case Qt::ScrollBegin:
        d_ptr->gestureDelta = 0;
        d_ptr->gestureFlipped = false;
        d_ptr->pendingFlip = 0;
        d_ptr->wheelDelta = 0;
        d_ptr->wheelLocked = false;
        return;
    case Qt::ScrollUpdate: {
        if (d_ptr->gestureFlipped)
            return;
        const QPoint pixels = event->pixelDelta();
        // Pixel deltas win when the device supplies them. A horizontal view also adds the vertical
        // angle, so an ordinary wheel flips it; only the sideways part is mirrored.
        const qint64 delta = !pixels.isNull() ? (horizontal ? sideways * pixels.x() : pixels.y())
                                              : (horizontal ? sideways * angle.x() + angle.y() : angle.y());
        d_ptr->gestureDelta = accumulated(d_ptr->gestureDelta, delta);
        if (belowFlipThreshold(d_ptr->gestureDelta))
            return;
        d_ptr->gestureFlipped = true;
        // Locks the plain wheel path too, so a step without a phase within 120 ms of this flip is
        // swallowed.
        d_ptr->wheelLocked = true;
        d_ptr->wheelTimer.restart();
        const bool forward = d_ptr->gestureDelta <= 0;
        // During a slide only the direction is stored, 1 for forward and -1 for back, so flips do
        // not pile up.
        if (d_ptr->slideRunning())
            d_ptr->pendingFlip = forward ? 1 : -1;
        else if (forward)
            goNext();
        else
            goPrevious();
        return;
    }
    case Qt::ScrollEnd:
    case Qt::ScrollMomentum:
        d_ptr->wheelTimer.restart();
        return;
    case Qt::NoScrollPhase:
        break;
    }

    const qint64 delta = horizontal ? sideways * angle.x() + angle.y() : angle.y();
    const bool running = d_ptr->slideRunning();
    bool newBurst = true;
    if (d_ptr->wheelTimer.isValid()) {
        // restart() returns the time since the previous event, so the gap is measured between
        // neighbours: steps 80 ms apart stay one burst however long it lasts.
        const qint64 elapsed = d_ptr->wheelTimer.restart();
        if (elapsed <= kWheelBurstGapMs) {
            if (d_ptr->wheelLocked)
                return;
            newBurst = false;
        }
    } else {
        d_ptr->wheelTimer.start();
    }
    if (newBurst) {
        d_ptr->wheelLocked = false;
        d_ptr->wheelDelta = 0;
    }
    d_ptr->wheelDelta = accumulated(d_ptr->wheelDelta, delta);
    if (belowFlipThreshold(d_ptr->wheelDelta))
        return;
    // Locked even when a slide is running, so the rest of this burst cannot flip once the slide
    // ends. A step of -120 flips forward, and a second one 80 ms later is dropped.
    d_ptr->wheelLocked = true;
    if (running)
        return;
    if (d_ptr->wheelDelta <= 0)
        goNext();
    else
        goPrevious();
}

} // namespace velora::collections
