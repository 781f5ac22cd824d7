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
    d->hovered = true;
    update();
    d->updateOverlay();
    QWidget::enterEvent(event);
}

void FlipView::leaveEvent(QEvent *event)
{
    d->hovered = false;
    d->prevHovered = false;
    d->nextHovered = false;
    d->prevPressed = false;
    d->nextPressed = false;
    setCursor(Qt::ArrowCursor);
    update();
    d->updateOverlay();
    QWidget::leaveEvent(event);
}

void FlipView::mouseMoveEvent(QMouseEvent *event)
{
    if (d->buttonsActive()) {
        const QPoint p = roundedPosition(event);
        const bool prev = d->previousButtonActive() && d->previousButtonRect().contains(p);
        const bool next = d->nextButtonActive() && d->nextButtonRect().contains(p);
        if (prev != d->prevHovered || next != d->nextHovered) {
            d->prevHovered = prev;
            d->nextHovered = next;
            setCursor(prev || next ? Qt::PointingHandCursor : Qt::ArrowCursor);
            update();
            d->updateOverlay();
        }
    } else if (d->prevHovered || d->nextHovered) {
        d->prevHovered = false;
        d->nextHovered = false;
        setCursor(Qt::ArrowCursor);
        update();
        d->updateOverlay();
    }
    QWidget::mouseMoveEvent(event);
}

void FlipView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = roundedPosition(event);
        if (d->previousButtonActive() && d->previousButtonRect().contains(p)) {
            d->prevPressed = true;
            d->updateOverlay();
            event->accept();
            return;
        }
        if (d->nextButtonActive() && d->nextButtonRect().contains(p)) {
            d->nextPressed = true;
            d->updateOverlay();
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void FlipView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && (d->prevPressed || d->nextPressed)) {
        const QPoint p = roundedPosition(event);
        const QPointer<FlipView> guard(this);
        if (d->prevPressed) {
            d->prevPressed = false;
            if (d->previousButtonRect().contains(p))
                goPrevious();
        } else {
            d->nextPressed = false;
            if (d->nextButtonRect().contains(p))
                goNext();
        }
        if (guard) {
            update();
            d->updateOverlay();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FlipView::keyPressEvent(QKeyEvent *event)
{
    const bool horizontal = d->orientation == Qt::Horizontal;
    // Right to left the next page lies to the left, where its button is.
    const bool mirrored = horizontal && isRightToLeft();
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
    if (d->pages.size() < 2) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    const bool horizontal = d->orientation == Qt::Horizontal;
    // Right to left the next page lies to the left: a turn or a swipe towards it goes forward.
    const qint64 sideways = horizontal && isRightToLeft() ? -1 : 1;
    const QPoint angle = event->angleDelta();

    switch (event->phase()) {
    case Qt::ScrollBegin:
        d->gestureDelta = 0;
        d->gestureFlipped = false;
        d->pendingFlip = 0;
        d->wheelDelta = 0;
        d->wheelLocked = false;
        return;
    case Qt::ScrollUpdate: {
        if (d->gestureFlipped)
            return;
        const QPoint pixels = event->pixelDelta();
        const qint64 delta = !pixels.isNull() ? (horizontal ? sideways * pixels.x() : pixels.y())
                                              : (horizontal ? sideways * angle.x() + angle.y() : angle.y());
        d->gestureDelta = accumulated(d->gestureDelta, delta);
        if (belowFlipThreshold(d->gestureDelta))
            return;
        d->gestureFlipped = true;
        d->wheelLocked = true;
        d->wheelTimer.restart();
        const bool forward = d->gestureDelta <= 0;
        if (d->slideRunning())
            d->pendingFlip = forward ? 1 : -1;
        else if (forward)
            goNext();
        else
            goPrevious();
        return;
    }
    case Qt::ScrollEnd:
    case Qt::ScrollMomentum:
        d->wheelTimer.restart();
        return;
    case Qt::NoScrollPhase:
        break;
    }

    const qint64 delta = horizontal ? sideways * angle.x() + angle.y() : angle.y();
    const bool running = d->slideRunning();
    bool newBurst = true;
    if (d->wheelTimer.isValid()) {
        const qint64 elapsed = d->wheelTimer.restart();
        if (elapsed <= kWheelBurstGapMs) {
            if (d->wheelLocked)
                return;
            newBurst = false;
        }
    } else {
        d->wheelTimer.start();
    }
    if (newBurst) {
        d->wheelLocked = false;
        d->wheelDelta = 0;
    }
    d->wheelDelta = accumulated(d->wheelDelta, delta);
    if (belowFlipThreshold(d->wheelDelta))
        return;
    d->wheelLocked = true;
    if (running)
        return;
    if (d->wheelDelta <= 0)
        goNext();
    else
        goPrevious();
}

} // namespace velora::collections
