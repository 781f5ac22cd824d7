// Hit testing, pointer, keyboard and focus input of the selector bar.

#include "navigation/SelectorBar.h"

#include "core/LogicalItemAccessibleAdapter_p.h"
#include "navigation/NavigationSelectionAccessibility_p.h"
#include "navigation/SelectorBar_p.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

#include <cmath>

namespace velora::navigation {

using accessibility::detail::notifyLogicalItemAccessibilityFocus;

namespace {

// Halves round away from zero, so that a press and a release on the same spot hit the same part.
QPoint snapped(const QPointF &position)
{
    return QPoint(int(std::round(position.x())), int(std::round(position.y())));
}

} // namespace

SelectorBar::Private::HitRecord SelectorBar::Private::hitTest(const QPoint &point)
{
    ensureLayout();
    if (overflowBackRect.contains(point))
        return { HitRecord::Back, -1 };
    if (overflowForwardRect.contains(point))
        return { HitRecord::Forward, -1 };
    if (overflowMoreRect.contains(point))
        return { HitRecord::More, -1 };
    for (const ItemRecord &record : std::as_const(records)) {
        if (record.rect.contains(point))
            return { HitRecord::Item, record.index };
    }
    return {};
}

bool SelectorBar::Private::isInteractiveHit(const HitRecord &hit)
{
    if (!q->isEnabled())
        return false;
    ensureLayout();
    switch (hit.kind) {
    case HitRecord::Item:
        return isSelectableIndex(hit.index);
    case HitRecord::Back:
        return !overflowBackRect.isNull() && backButtonEnabled();
    case HitRecord::Forward:
        return !overflowForwardRect.isNull() && forwardButtonEnabled();
    case HitRecord::More:
        return !overflowMoreRect.isNull() && !hiddenIndexes.isEmpty();
    default:
        return false;
    }
}

void SelectorBar::Private::setHoveredHit(const HitRecord &hit)
{
    const HitRecord hovered = isInteractiveHit(hit) ? hit : HitRecord {};
    if (hovered == hoveredHit)
        return;
    hoveredHit = hovered;
    q->update();
}

void SelectorBar::Private::clearPressedHit()
{
    if (pressedHit == HitRecord {})
        return;
    pressedHit = {};
    q->update();
}

void SelectorBar::Private::activateHit(const HitRecord &hit)
{
    if (!isInteractiveHit(hit))
        return;
    switch (hit.kind) {
    case HitRecord::Item:
        activateItem(hit.index);
        break;
    case HitRecord::Back:
        scrollOverflow(-1);
        break;
    case HitRecord::Forward:
        scrollOverflow(+1);
        break;
    case HitRecord::More:
        Q_EMIT q->overflowActivated(hiddenIndexes);
        break;
    default:
        break;
    }
}

void SelectorBar::Private::focusItem(int index)
{
    if (!isSelectableIndex(index))
        return;
    if (index == focusedIndex) {
        ensureLayout();
        if (shownIndexes.contains(index))
            return;
    }
    focusedIndex = index;
    ensureIndexVisible(index);
    if (q->hasFocus())
        notifyLogicalItemAccessibilityFocus(q, index);
    q->update();
}

void SelectorBar::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const Private::HitRecord hit = d->hitTest(snapped(event->position()));
    if (!d->isInteractiveHit(hit)) {
        QWidget::mousePressEvent(event);
        return;
    }
    d->pressedHit = hit;
    if (hit.kind == Private::HitRecord::Item)
        d->focusItem(hit.index);
    update();
    event->accept();
}

void SelectorBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    d->setHoveredHit(d->hitTest(snapped(event->position())));
    event->accept();
}

void SelectorBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Private::HitRecord pressed = d->pressedHit;
    d->clearPressedHit();
    const Private::HitRecord hit = d->hitTest(snapped(event->position()));
    if (pressed == hit && d->isInteractiveHit(hit)) {
        event->accept();
        // The activation may delete the bar; nothing is touched afterwards.
        d->activateHit(hit);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SelectorBar::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
}

void SelectorBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // A press dragged out of the bar activates nothing, even when it comes back.
    d->setHoveredHit({});
    d->clearPressedHit();
}

void SelectorBar::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int from = d->focusedIndex >= 0 ? d->focusedIndex : d->selectedIndex;
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!d->isSelectableIndex(d->focusedIndex)) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        // The activation may delete the bar; nothing is touched afterwards.
        d->activateItem(d->focusedIndex);
        return;
    case Qt::Key_Home:
        d->focusItem(d->firstSelectableIndex());
        break;
    case Qt::Key_End:
        d->focusItem(d->lastSelectableIndex());
        break;
    case Qt::Key_Left:
        d->focusItem(d->nextSelectableIndex(from, -forward));
        break;
    case Qt::Key_Right:
        d->focusItem(d->nextSelectableIndex(from, forward));
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SelectorBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!d->isSelectableIndex(d->focusedIndex))
        d->focusItem(d->selectedIndex != -1 ? d->selectedIndex : d->firstSelectableIndex());
    // After Qt's focus event for the bar itself, so that the segment is what a screen reader reads.
    detail::notifyFocusedPartLater(this);
    update();
}

void SelectorBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    d->clearPressedHit();
    update();
}

} // namespace velora::navigation
