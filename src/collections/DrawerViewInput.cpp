/*
 * Turns calls, key presses and mouse drags into movements of the drawer between position 0 and 1.
 * Opening and closing share one path: show the drawer or announce the hiding, move the position by
 * animation or at once, then let finalizeOpened() or finalizeClosed() settle the state and emit
 * the closing signals of the sequence. A drag sets the position directly and on release hands over
 * to open() or close(). Signals are emitted in the middle of these steps and a slot may delete the
 * drawer, so a QPointer guard is checked before members are touched again.
 */
#include "collections/DrawerView.h"

#include "collections/DrawerViewAccessibility_p.h"
#include "collections/DrawerView_p.h"
#include "core/MotionPolicy.h"
#include "core/SurfaceClose_p.h"
#include "dialogs_flyouts/overlay/ModalFocusTrap_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>

namespace velora::collections {

namespace {

// Rounds halves away from zero, so 10.5 becomes 11 and -10.5 becomes -11.
QPoint roundedGlobalPosition(const QSinglePointEvent *event)
{
    const QPointF p = event->globalPosition();
    return { int(std::lround(p.x())), int(std::lround(p.y())) };
}

} // namespace

namespace detail {

bool DrawerViewPrivate::animationRunning() const
{
    return positionAnimation->state() == QAbstractAnimation::Running;
}

void DrawerViewPrivate::beginVisibleTransition()
{
    ensureAttachedToTopLevel();
    updateOverlayGeometry();
    // The focus target has to be recorded before the drawer is shown and takes focus itself. When
    // a closing is reversed the drawer is still visible, so the target from the first opening is
    // kept and aboutToShow() is not repeated.
    if (!q->isVisible()) {
        focusRestoreTarget = overlay::detail::focusOutside(q);
        const QPointer<DrawerView> guard(q);
        Q_EMIT q->aboutToShow();
        if (!guard)
            return;
    }
    q->show();
    updateScrimState();
    raiseOverlayStack();
    if (contentWidget)
        contentWidget->show();
    q->setFocus(Qt::PopupFocusReason);
}

void DrawerViewPrivate::finalizeOpened()
{
    closing = false;
    const QPointer<DrawerView> guard(q);
    q->setPosition(1.0);
    if (!guard)
        return;
    // A last step within the change threshold is not stored; an open drawer rests at exactly 1.
    position = 1.0;
    raiseOverlayStack();
    if (isOpen) {
        Q_EMIT q->opened();
        return;
    }
    // Set before the notification and the signal, since both lead to readers of isOpen().
    isOpen = true;
    notifyDrawerViewAccessibilityOpenChanged(q);
    Q_EMIT q->isOpenChanged(true);
    // A slot of isOpenChanged() may have deleted the drawer or started closing it; opened() would
    // then be out of date.
    if (guard && isOpen && !closing)
        Q_EMIT q->opened();
}

void DrawerViewPrivate::finalizeClosed()
{
    closing = false;
    const QPointer<DrawerView> guard(q);
    q->setPosition(0.0);
    if (!guard)
        return;
    position = 0.0;
    // Read before hide(), because hiding a widget that holds the focus moves the focus elsewhere.
    const bool focusInside = overlay::detail::focusIsWithin(q);
    // Moved to a local and cleared before any signal, so a slot that reopens the drawer can record
    // a new target without this closing overwriting it.
    const QPointer<QWidget> target = focusRestoreTarget;
    focusRestoreTarget = nullptr;
    q->hide();
    destroyScrim();
    if (contentWidget)
        contentWidget->hide();
    if (isOpen) {
        isOpen = false;
        notifyDrawerViewAccessibilityOpenChanged(q);
        Q_EMIT q->isOpenChanged(false);
        // If a slot reopened the drawer, the rest of this closing is dropped: focus stays where
        // the new opening put it and closed() is not emitted.
        if (!guard || isOpen || q->isVisible())
            return;
    }
    if (focusInside)
        overlay::detail::giveFocusBack(target, Qt::PopupFocusReason);
    Q_EMIT q->closed();
}

// Closes without animation and without aboutToHide(), going straight to finalizeClosed(). The
// deactivating flag stops a nested call, for instance from an event sent while the drawer is being
// hidden, from running the same steps again.
void DrawerViewPrivate::deactivateForHiddenHost()
{
    if (deactivating || (!q->isVisible() && !isOpen && !dragging))
        return;
    deactivating = true;
    const QPointer<DrawerView> guard(q);
    stopAnimation();
    cancelDrag();
    closing = false;
    finalizeClosed();
    if (guard)
        deactivating = false;
}

void DrawerViewPrivate::startPositionAnimation(double target, TransitionTarget kind)
{
    // Stored before the start, so a finish that arrives during the start already finds the right
    // kind.
    transitionTarget = kind;
    const VeloraElement::Animation tokens = q->themeAnimation();
    positionAnimation->setEasingCurve(kind == TransitionTarget::Open ? tokens.decelerate : tokens.accelerate);
    // Starting from the current position lets a reversed transition continue where the panel
    // stands: a closing interrupted at 0.4 runs from 0.4 to 1, without a jump.
    positionAnimation->setStartValue(position);
    positionAnimation->setEndValue(target);
    velora::detail::startMotionTransition(
        positionAnimation, tokens.normal, animationEnabled, QAbstractAnimation::KeepWhenStopped);
}

// Leaves the panel where it is. With the target reset to None, handleAnimationFinished() completes
// neither an opening nor a closing.
void DrawerViewPrivate::stopAnimation()
{
    positionAnimation->stop();
    transitionTarget = TransitionTarget::None;
}

void DrawerViewPrivate::handleAnimationFinished()
{
    // Copied first because the finalizers emit signals, and a slot may begin another transition.
    // If a slot of isOpenChanged(true) calls close() with animation on, the target is Close by the
    // time control returns, and the comparison at the end leaves it alone.
    const TransitionTarget t = transitionTarget;
    const QPointer<DrawerView> guard(q);
    ++animationFinishDepth;
    if (t == TransitionTarget::Open)
        finalizeOpened();
    else if (t == TransitionTarget::Close)
        finalizeClosed();
    if (!guard)
        return;
    --animationFinishDepth;
    if (transitionTarget == t)
        transitionTarget = TransitionTarget::None;
}

// Jumps to the end of the pending transition. Stopping an animation before its end emits no
// finished signal, so the finalizer is called here; without a pending target nothing but the stop
// happens.
void DrawerViewPrivate::completeTransitionAtOnce()
{
    const TransitionTarget t = transitionTarget;
    const QPointer<DrawerView> guard(q);
    positionAnimation->stop();
    if (t == TransitionTarget::Open)
        finalizeOpened();
    else if (t == TransitionTarget::Close)
        finalizeClosed();
    if (guard && transitionTarget == t)
        transitionTarget = TransitionTarget::None;
}

bool DrawerViewPrivate::isPointInsidePanel(const QPoint &globalPos) const
{
    if (!q->parentWidget())
        return false;
    const QPoint local = q->mapFromGlobal(globalPos);
    // The part of the panel clipped away by the visible area counts as outside, and so do the
    // cut-off corners tested below. A press there can therefore close the drawer.
    if (!q->rect().contains(local) || (clippedToArea && !visibleArea.contains(local)))
        return false;
    if (outerCornerRadius <= 0)
        return true;
    return outerRoundedPanelPath(QRectF(0, 0, q->width(), q->height())).contains(QPointF(local));
}

bool DrawerViewPrivate::isPointInEdgeDragArea(const QPoint &globalPos) const
{
    QWidget *window = resolveTopLevelWidget();
    if (dragMargin <= 0 || !window)
        return false;
    const QPoint p = window->mapFromGlobal(globalPos);
    const QRect a = availableRect();
    if (!a.contains(p))
        return false;
    // Leaves the window's resize border out of the band. An unset property reads as 0, and
    // dragMargin is known to be positive here, as std::clamp needs a lower bound no greater than
    // the upper one. A border as wide as the margin leaves an empty band.
    const int b = std::clamp(window->property("veloraWindowResizeBorderWidth").toInt(), 0, dragMargin);
    // QRect::right() and bottom() name the last pixel inside, hence the mirrored comparisons. For
    // an area spanning x 0 to 799, a margin of 24 and a border of 4, the left band is 4 to 23 and
    // the right band 776 to 795.
    switch (edge) {
    case DrawerView::DrawerEdge::Left:
        return a.left() + b <= p.x() && p.x() < a.left() + dragMargin;
    case DrawerView::DrawerEdge::Right:
        return a.right() - dragMargin < p.x() && p.x() <= a.right() - b;
    case DrawerView::DrawerEdge::Top:
        return a.top() + b <= p.y() && p.y() < a.top() + dragMargin;
    case DrawerView::DrawerEdge::Bottom:
        return a.bottom() - dragMargin < p.y() && p.y() <= a.bottom() - b;
    }
    return false;
}

int DrawerViewPrivate::dragAxisValue(const QPoint &globalPos) const
{
    const QWidget *window = resolveTopLevelWidget();
    const QPoint p = window ? window->mapFromGlobal(globalPos) : globalPos;
    const bool horizontal = edge == DrawerView::DrawerEdge::Left || edge == DrawerView::DrawerEdge::Right;
    return horizontal ? p.x() : p.y();
}

void DrawerViewPrivate::beginDrag(const QPoint &globalPos, bool fromEdge)
{
    if (!interactive || !q->isEnabled())
        return;
    stopAnimation();
    if (fromEdge) {
        const QPointer<DrawerView> guard(q);
        beginVisibleTransition();
        if (!guard)
            return;
    }
    dragging = true;
    // Taken after the drawer has been shown, together with the press point. Later moves are
    // measured from this pair, so the panel follows the pointer's travel instead of jumping to it.
    dragStartPosition = position;
    dragStartGlobal = globalPos;
}

void DrawerViewPrivate::updateDrag(const QPoint &globalPos)
{
    if (!dragging)
        return;
    q->setPosition(positionForDragDelta(dragAxisValue(globalPos) - dragAxisValue(dragStartGlobal)));
}

// Measures from the start of the drag, so rounding does not add up over many moves. With a length
// of 320, a left drawer dragged from 1 by -80 pixels goes to 0.75; a right drawer gets there with
// +80, because its sign is flipped. A length below 1 would divide by zero and keeps the start
// position.
double DrawerViewPrivate::positionForDragDelta(int delta) const
{
    const int length = effectiveDrawerLength();
    if (length < 1)
        return dragStartPosition;
    const bool forward = edge == DrawerView::DrawerEdge::Left || edge == DrawerView::DrawerEdge::Top;
    const double d = forward ? delta : -delta;
    return normalizedPosition(dragStartPosition + d / length);
}

void DrawerViewPrivate::endDrag()
{
    if (!dragging)
        return;
    const double p = position;
    // The drag ends before open() or close() runs, so slots called from them do not find one in
    // progress. Exactly 0.5 opens.
    cancelDrag();
    if (p >= 0.5)
        q->open();
    else
        q->close();
}

void DrawerViewPrivate::cancelDrag()
{
    dragStartGlobal = QPoint(0, 0);
    dragging = false;
    dragStartPosition = 0.0;
}

bool DrawerViewPrivate::shouldCloseOnOutsidePress() const
{
    if (!q->isEnabled() || closePolicy == DrawerView::NoAutoClose)
        return false;
    return closePolicy.testFlag(DrawerView::CloseOnPressOutside);
}

bool DrawerViewPrivate::shouldCloseOnEscape() const
{
    return closePolicy != DrawerView::NoAutoClose && closePolicy.testFlag(DrawerView::CloseOnEscape);
}

} // namespace detail

void DrawerView::open()
{
    // The opening flag turns away a nested call, such as one from a slot of aboutToShow(). A
    // drawer that is open but dragged partly out passes this test and slides back in.
    if (d_ptr->opening
        || (d_ptr->isOpen && !d_ptr->closing && detail::DrawerViewPrivate::fuzzyEqual(d_ptr->position, 1.0)))
        return;
    d_ptr->opening = true;
    d_ptr->stopAnimation();
    d_ptr->closing = false;
    const QPointer<DrawerView> guard(this);
    d_ptr->beginVisibleTransition();
    if (!guard)
        return;
    if (d_ptr->animationEnabled) {
        d_ptr->startPositionAnimation(1.0, detail::DrawerViewPrivate::TransitionTarget::Open);
        if (guard)
            d_ptr->opening = false;
        return;
    }
    setPosition(1.0);
    if (!guard)
        return;
    d_ptr->finalizeOpened();
    if (guard)
        d_ptr->opening = false;
}

void DrawerView::closeEvent(QCloseEvent *event)
{
    velora::detail::closeThroughOwnClose(this, event);
}

void DrawerView::close()
{
    if ((!isVisible() && !d_ptr->isOpen) || d_ptr->closing)
        return;
    d_ptr->stopAnimation();
    // Set before aboutToHide(), so a slot calling close() again returns at once. A slot calling
    // open() clears the flag, and the check after the signal then abandons this closing.
    d_ptr->closing = true;
    d_ptr->cancelDrag();
    const QPointer<DrawerView> guard(this);
    Q_EMIT aboutToHide();
    if (!guard || !d_ptr->closing)
        return;
    if (d_ptr->animationEnabled) {
        d_ptr->startPositionAnimation(0.0, detail::DrawerViewPrivate::TransitionTarget::Close);
        return;
    }
    setPosition(0.0);
    if (guard)
        d_ptr->finalizeClosed();
}

bool DrawerView::eventFilter(QObject *watched, QEvent *event)
{
    if (!event)
        return false;
    // Handled ahead of the window check below, and once only: later changes of parent leave the
    // host as it is.
    if (watched == this && event->type() == QEvent::ParentChange && !d_ptr->hostAssigned && parentWidget()) {
        // The first parent a parentless drawer is given becomes its host, so that it can stay open.
        d_ptr->hostAssigned = true;
        d_ptr->interactionHost = parentWidget();
        return false;
    }
    if (!d_ptr->eventBelongsToDrawerTopLevel(watched))
        return false;
    // A slot may delete the object the event is on its way to (the drawer itself, for a press on it that
    // opens it): Qt delivers the event unless the filter says it handled it, so the filter has to.
    const QPointer<QObject> receiver(watched);
    // Checked on every event from the drawer's window, so a host found hidden closes the drawer
    // whatever the event was.
    if (d_ptr->eventHidesInteractionHost(watched, event) || !d_ptr->isInteractionHostVisible()) {
        d_ptr->deactivateForHiddenHost();
        return !receiver;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && isVisible() && d_ptr->shouldCloseOnEscape()) {
            close();
            event->accept();
            return true;
        }
        break;
    }
    // Release and move are handled here as well as in the drawer's own handlers, so a drag keeps
    // working when another watched object receives the events.
    case QEvent::MouseButtonRelease:
        if (d_ptr->dragging)
            d_ptr->endDrag();
        break;
    case QEvent::MouseMove:
        if (d_ptr->dragging)
            d_ptr->updateDrag(roundedGlobalPosition(static_cast<QMouseEvent *>(event)));
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || d_ptr->dragging)
            break;
        const QPoint p = roundedGlobalPosition(mouse);
        if (isVisible() && d_ptr->shouldCloseOnOutsidePress() && !d_ptr->isPointInsidePanel(p)) {
            // The press is not consumed: it closes the drawer and still reaches the widget under
            // the pointer, unless that receiver was deleted meanwhile.
            close();
            break;
        }
        if (!isEnabled() || !d_ptr->interactive || d_ptr->animationRunning())
            break;
        // A visible drawer is dragged by its panel, a hidden one by the band at the window edge.
        if (isVisible()) {
            if (d_ptr->isPointInsidePanel(p))
                d_ptr->beginDrag(p, false);
        } else if (d_ptr->isPointInEdgeDragArea(p)) {
            d_ptr->beginDrag(p, true);
        }
        break;
    }
    default:
        break;
    }
    return !receiver;
}

bool DrawerView::focusNextPrevChild(bool next)
{
    // While the trap is active it chooses the next widget, which keeps Tab from leaving the
    // drawer; otherwise Qt's usual focus chain applies.
    if (d_ptr->focusTrap->isActive())
        return d_ptr->focusTrap->moveFocus(next);
    return QWidget::focusNextPrevChild(next);
}

void DrawerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && d_ptr->interactive
        && !d_ptr->animationRunning()) {
        d_ptr->beginDrag(roundedGlobalPosition(event), false);
        // An ignored mouse event would travel on to the parent widget, so the press that starts a
        // drag is accepted.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DrawerView::mouseMoveEvent(QMouseEvent *event)
{
    if (d_ptr->dragging) {
        d_ptr->updateDrag(roundedGlobalPosition(event));
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void DrawerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && d_ptr->dragging) {
        d_ptr->endDrag();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace velora::collections
