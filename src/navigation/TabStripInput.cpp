/*
 * Turns mouse, wheel and key events into hover, press, drag and scroll state on the private
 * object, and into signals that ask the owner to select, close, add or move a tab; neither the
 * items nor the selection change here. Hit testing brings the layout up to date, then names the
 * part under a point. A drag is armed by a press on a tab, starts once the pointer has moved far
 * enough, picks a drop target on each further move, and ends on release with a move request.
 * Neighbours slide by offsets laid over the records, which keep their laid-out places throughout.
 */
#include "navigation/TabStrip.h"

#include "basicinput/Button.h"
#include "core/MotionPolicy.h"
#include "core/SaturatedArithmetic_p.h"
#include "navigation/NavigationSelectionAccessibility_p.h"
#include "navigation/TabStrip_p.h"
#include "navigation/TabView.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

namespace velora::navigation {

using namespace detail::tabmetrics;

namespace {

// The view presents the strip's parts to assistive technology; a strip on its own has no such owner.
TabView *accessibleOwner(TabStrip *strip)
{
    return qobject_cast<TabView *>(strip->parentWidget());
}

// Where a drag's pointer counts, rounded, inside the strip's @p area: the dragged tab stops at the
// strip's edge wherever the pointer goes, and a position that is no number counts as the top-left.
QPoint dragPointInside(const QPointF &position, const QRect &area)
{
    // NaN and an empty range are sorted out first, because std::clamp needs ordered bounds.
    // Clamping before rounding keeps infinite or huge values within int. In a range of 0 to 299,
    // -12.4 gives 0, 150.6 gives 151 and infinity gives 299.
    const auto inside = [](double value, int low, int high) {
        return std::isnan(value) || high < low
            ? low
            : int(std::lround(std::clamp(value, double(low), double(high))));
    };
    return QPoint(
        inside(position.x(), area.left(), area.right()), inside(position.y(), area.top(), area.bottom()));
}

} // namespace

// The order of the tests matters: a close button lies inside its tab's rectangle, so the close
// buttons are tried before the tabs. A hidden close button is passed over, and a point on it then
// counts as the tab itself. A point on no part gives a default hit.
TabStripPrivate::Hit TabStripPrivate::hitTest(const QPoint &position)
{
    q->ensureLayout();
    for (const TabRecord &record : std::as_const(records)) {
        if (record.closeVisible && record.closeRect.contains(position))
            return { HitRecord::CloseButton, record.index };
    }
    if (addRect.contains(position))
        return { HitRecord::AddButton, -1 };
    if (backRect.contains(position))
        return { HitRecord::OverflowBack, -1 };
    if (forwardRect.contains(position))
        return { HitRecord::OverflowForward, -1 };
    for (const TabRecord &record : std::as_const(records)) {
        if (record.tabRect.contains(position))
            return { HitRecord::Tab, record.index };
    }
    return {};
}

TabStrip::HitRecord TabStrip::hitTest(const QPoint &position)
{
    return TabStripPrivate::toHitRecord(d_ptr->hitTest(position));
}

bool TabStripPrivate::isInteractiveHit(const Hit &hit)
{
    if (!q->isEnabled())
        return false;
    switch (hit.kind) {
    case HitRecord::Tab:
        return isSelectableIndex(hit.index);
    case HitRecord::CloseButton: {
        // The index alone does not settle it: the tab may be scrolled out of the run and have no
        // record, or its close button may be hidden at the moment.
        const TabRecord *record = findRecord(hit.index);
        return isCloseableIndex(hit.index) && record && record->closeVisible;
    }
    case HitRecord::AddButton:
        return addButtonVisible && addRect.isValid();
    case HitRecord::OverflowBack:
        // An overflow button keeps its rectangle at the end of the range but does nothing there,
        // so it counts as interactive only while there is something left to scroll to on its side.
        return backRect.isValid() && scrollValue > scrollMinimum();
    case HitRecord::OverflowForward:
        return forwardRect.isValid() && scrollValue < scrollMaximum();
    default:
        return false;
    }
}

void TabStripPrivate::activateHit(const Hit &hit)
{
    if (!isInteractiveHit(hit))
        return;
    switch (hit.kind) {
    case HitRecord::Tab:
        selectFromUser(hit.index);
        break;
    case HitRecord::CloseButton:
        emitCloseRequested(hit.index);
        break;
    case HitRecord::AddButton:
        Q_EMIT q->addTabRequested();
        break;
    case HitRecord::OverflowBack:
        q->scrollOverflow(-1);
        break;
    case HitRecord::OverflowForward:
        q->scrollOverflow(1);
        break;
    default:
        break;
    }
}

// The focus moves first and the signal goes last, so nothing here touches the strip once the slots
// have run. The selection stays as it is until the receiver of the request changes it.
void TabStripPrivate::selectFromUser(int index)
{
    setFocusedItem(index);
    Q_EMIT q->selectedIndexRequested(index);
}

void TabStripPrivate::emitCloseRequested(int index)
{
    if (isCloseableIndex(index))
        Q_EMIT q->tabCloseRequested(index);
}

void TabStripPrivate::changeHoveredHit(const Hit &hit)
{
    // A tab and its close button count as one tab for the expansion, so moving between the two
    // does not collapse it. Other parts, and no part, map to -1.
    auto tabIndexOf = [](const Hit &part) {
        return part.kind == HitRecord::Tab || part.kind == HitRecord::CloseButton ? part.index : -1;
    };
    const int oldIndex = tabIndexOf(hoveredHit);
    const int newIndex = tabIndexOf(hit);
    // The progress without a stored value follows the hover: it is read before the hover changes.
    const double oldProgress = q->compactExpansionProgress(oldIndex);
    const double newProgress = q->compactExpansionProgress(newIndex);
    hoveredHit = hit;
    // The targets are read after the hover has changed, the progress before it. Each animation
    // thus runs from where the tab stood to where the new hover puts it.
    if (widthMode == WidthMode::Compact) {
        q->animateCompactExpansion(oldIndex, oldProgress, compactExpansionTarget(oldIndex) ? 1.0 : 0.0);
        q->animateCompactExpansion(newIndex, newProgress, compactExpansionTarget(newIndex) ? 1.0 : 0.0);
    }
    q->invalidateLayout();
}

void TabStripPrivate::pressed(const Hit &hit, const QPoint &position)
{
    focusedHit = hit;
    pressPosition = position;
    dragPointer = position;
    // Just the body of a tab arms a drag; a press on its close button or on another part leaves
    // -1. The drop target starts at the tab's own index, which means no neighbour is displaced
    // yet.
    draggedIndex = hit.kind == HitRecord::Tab ? hit.index : -1;
    dropTarget = draggedIndex;
    // Keeps the distance from the tab's left edge to the pointer: a press at x 130 on a tab
    // starting at 100 stores 30, and the drag later places the left edge 30 pixels left of the
    // pointer.
    if (const TabRecord *record = findRecord(draggedIndex))
        grabOffset = position.x() - record->tabRect.left();
}

void TabStripPrivate::focusChanged()
{
    q->invalidateLayout();
}

QWidget *TabStripPrivate::accessibleControl() const
{
    return accessibleOwner(q);
}

// Resets the drag but not draggedIndex, which the release handler resets itself. Whether anything
// was set has to be worked out before the fields are wiped, since it decides if the header widgets
// and the strip need refreshing.
void TabStripPrivate::clearDragState()
{
    const bool hadState = dragActive || dropTarget != -1 || grabOffset != 0 || !dragPointer.isNull()
        || !dragOffsets.isEmpty() || dragAnimation;
    if (dragAnimation) {
        dragAnimation->stop();
        dragAnimation->deleteLater();
        dragAnimation = nullptr;
    }
    dragActive = false;
    dragPointer = QPoint();
    dropTarget = -1;
    grabOffset = 0;
    dragOffsets.clear();
    if (hadState) {
        updateHeaderWidgets();
        q->update();
    }
}

// Finds the index the dragged tab would have after the move, that is, with itself already taken
// out of the row. With three tabs of 100 pixels starting at 0 and tab 0 dragged, x 180 is past the
// middle of tab 1 (149) but before that of tab 2 (249), so the result is 2 - 1 = 1.
int TabStripPrivate::dropTargetIndexForPosition(const QPoint &position)
{
    q->ensureLayout();
    if (records.isEmpty())
        return -1;
    const int dragged = isValidIndex(draggedIndex) ? draggedIndex : -1;
    const int count = int(items.size());
    const bool rtl = rightToLeft();
    int lastSeen = -1;
    for (const TabRecord &record : std::as_const(records)) {
        if (record.index == dragged)
            continue;
        lastSeen = record.index;
        // The middle comes from the laid-out rectangle, not the displaced one. If it followed the
        // sliding neighbours, their movement could change the target again under a pointer that
        // stands still.
        const int mid = (record.tabRect.left() + record.tabRect.right()) / 2;
        if (rtl ? position.x() > mid : position.x() < mid) {
            const int target = dragged >= 0 && dragged < record.index ? record.index - 1 : record.index;
            return std::clamp(target, 0, count - 1);
        }
    }
    // No other tab is in the run, so the dragged one stays where it is; without a valid dragged
    // tab this is -1.
    if (lastSeen < 0)
        return dragged;
    // The pointer is past the middle of the last tab. When that tab comes before the dragged one,
    // the place after it is one higher; otherwise taking the dragged tab out already moves it down
    // by one.
    return std::min(lastSeen + (lastSeen < dragged ? 1 : 0), count - 1);
}

double TabStripPrivate::targetDragOffsetForRecord(const TabRecord &record, int target) const
{
    if (!dragActive || record.index == draggedIndex || !isValidIndex(draggedIndex) || !isValidIndex(target))
        return 0.0;
    const TabRecord *dragged = findRecord(draggedIndex);
    const int g = visiblePosition(target);
    const int h = visiblePosition(draggedIndex);
    const int o = visiblePosition(record.index);
    if (!dragged || g < 0 || h < 0 || o < 0 || g == h)
        return 0.0;
    // The tabs between the old and the new place move by the dragged tab's width towards the place
    // it left. With a 120 pixel tab dragged from position 0 to 2, left to right, the tabs at 1 and
    // 2 get -120; dragged from 2 to 0, those at 0 and 1 get +120. Right-to-left rows flip the
    // sign.
    const double width = dragged->tabRect.width();
    const double sign = rightToLeft() ? -1.0 : 1.0;
    if (h < o && o <= g)
        return -sign * width;
    if (g <= o && o < h)
        return sign * width;
    return 0.0;
}

int TabStripPrivate::dragOffsetForRecord(const TabRecord &record) const
{
    if (!dragActive || !isValidIndex(draggedIndex) || !isValidIndex(dropTarget))
        return 0;
    if (record.index == draggedIndex) {
        // The dragged tab follows the pointer but never leaves the contents.
        const QRect contents = q->contentsRect();
        int left = dragPointer.x() - grabOffset;
        // The right edge is applied before the left one, so a tab wider than the contents ends up
        // aligned left. QRect::right() is inclusive, hence the width less one: contents from 0 to
        // 299 let a 100 pixel tab start at 200 at most.
        left = std::min(left, contents.right() - (record.tabRect.width() - 1));
        left = std::max(left, contents.left());
        return left - record.tabRect.left();
    }
    // The animation's current value wins over the resting offset, so painting and header widgets
    // follow the slide instead of jumping to its end.
    const auto animated = dragOffsets.constFind(record.index);
    if (animated != dragOffsets.constEnd())
        return int(std::lround(*animated));
    return int(std::lround(targetDragOffsetForRecord(record, dropTarget)));
}

TabStrip::TabRecord TabStripPrivate::visualRecordForRecord(const TabRecord &record) const
{
    const int offset = dragOffsetForRecord(record);
    if (offset == 0)
        return record;
    // Works on a copy. The laid-out records must stay unmoved, because hit testing and the drop
    // target are computed from them during the drag.
    TabRecord moved = record;
    for (QRect *rect : { &moved.tabRect, &moved.iconRect, &moved.textRect, &moved.closeRect }) {
        if (!rect->isNull())
            rect->translate(offset, 0);
    }
    return moved;
}

QHash<int, double> TabStripPrivate::dragOffsetMapForTarget(int target) const
{
    QHash<int, double> offsets;
    if (!dragActive)
        return offsets;
    for (const TabRecord &record : std::as_const(records)) {
        if (record.index != draggedIndex)
            offsets.insert(record.index, targetDragOffsetForRecord(record, target));
    }
    return offsets;
}

void TabStripPrivate::setDragTargetIndex(int target)
{
    if (!isValidIndex(target))
        target = draggedIndex;
    if (target == dropTarget)
        return;
    // The start has to be gathered while dropTarget still holds the old target. Tabs in mid-slide
    // begin from their current offset and the others from their resting place for the old target,
    // so a quick change of direction causes no jump.
    QHash<int, double> start = dragOffsets;
    for (const TabRecord &record : std::as_const(records)) {
        if (record.index != draggedIndex && !start.contains(record.index))
            start.insert(record.index, targetDragOffsetForRecord(record, dropTarget));
    }
    dropTarget = target;
    if (!dragActive) {
        dragOffsets.clear();
        return;
    }
    animateDragOffsets(start, dragOffsetMapForTarget(target));
}

void TabStripPrivate::animateDragOffsets(const QHash<int, double> &start, const QHash<int, double> &end)
{
    if (dragAnimation) {
        dragAnimation->stop();
        dragAnimation->deleteLater();
        dragAnimation = nullptr;
    }
    bool unchanged = true;
    for (auto it = end.cbegin(); it != end.cend(); ++it) {
        // qFuzzyCompare is of no use against zero, and many offsets are exactly zero, so both
        // sides are shifted by one.
        if (!qFuzzyCompare(it.value() + 1.0, start.value(it.key(), 0.0) + 1.0)) {
            unchanged = false;
            break;
        }
    }
    if (unchanged) {
        dragOffsets = end;
        updateHeaderWidgets();
        q->update();
        return;
    }
    const VeloraElement::Animation timing = q->themeAnimation();
    const int duration = std::max(timing.fast, 90);
    auto *animation = new QVariantAnimation(q);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    animation->setEasingCurve(timing.decelerate);
    QObject::connect(
        animation, &QVariantAnimation::valueChanged, q, [this, start, end](const QVariant &value) {
            // The lambda holds its own copies of both maps, so later changes to dragOffsets do not
            // disturb the slide. A tab going from 0 to -120 stands at -60 when t is 0.5.
            const double t = std::clamp(value.toDouble(), 0.0, 1.0);
            QHash<int, double> offsets;
            for (auto it = end.cbegin(); it != end.cend(); ++it) {
                const double from = start.value(it.key(), 0.0);
                offsets.insert(it.key(), from + (it.value() - from) * t);
            }
            // Tabs with a start but no end value slide back to zero: an offset of 120 is down to
            // 30 at t 0.75.
            for (auto it = start.cbegin(); it != start.cend(); ++it) {
                if (!end.contains(it.key()))
                    offsets.insert(it.key(), it.value() * (1.0 - t));
            }
            dragOffsets = offsets;
            updateHeaderWidgets();
            q->update();
        });
    QObject::connect(animation, &QVariantAnimation::finished, q, [this, end, animation] {
        // By now another animation may have taken this one's place, so the pointer is cleared only
        // if it still refers to this one.
        if (dragAnimation == animation)
            dragAnimation = nullptr;
        dragOffsets = end;
        animation->deleteLater();
        updateHeaderWidgets();
        q->update();
    });
    // Stored before the start, so that a finish signalled during the start finds the pointer and
    // clears it. The finished handler deletes the animation, which is why it is kept when it
    // stops.
    dragAnimation = animation;
    velora::detail::startMotionTransition(animation, duration, true, QAbstractAnimation::KeepWhenStopped);
}

QRect TabStripPrivate::insertionIndicatorRect() const
{
    if (!dragActive || !isValidIndex(draggedIndex) || !isValidIndex(dropTarget) || draggedIndex == dropTarget)
        return QRect();
    const TabRecord *target = findRecord(dropTarget);
    const int h = visiblePosition(draggedIndex);
    const int g = visiblePosition(dropTarget);
    if (!target || h < 0 || g < 0 || h == g)
        return QRect();
    constexpr int Height = std::max(12, TabHeight - 10);
    const QRect laidOut = target->tabRect;
    // This rectangle includes the running slide, so a mark tied to it travels with the tab.
    const QRect displaced = visualRecordForRecord(*target).tabRect;
    const int top = laidOut.top() + (laidOut.height() - Height) / 2;
    int left = 0;
    // The mark sits at the edge where the gap opens. Moving towards the start, the target tab
    // shifts away and leaves the gap at its laid-out edge; moving towards the end, the gap follows
    // its displaced edge. With 100 pixel tabs and position 0 dragged to 2, the target slides from
    // 200 to 100 and the mark starts at 199. Right-to-left rows use the opposite edges.
    if (!rightToLeft())
        left = h > g ? laidOut.left() - 1 : displaced.right();
    else
        left = h > g ? laidOut.right() : displaced.left() - 1;
    return QRect(left, top, 2, Height);
}

void TabStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A new press ends whatever drag the last one left behind.
    d_ptr->clearDragState();
    if (!d_ptr->mousePress(event))
        QWidget::mousePressEvent(event);
}

void TabStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!d_ptr->mouseMove(event)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint position = dragPointInside(event->position(), rect());
    if (d_ptr->reorderEnabled && d_ptr->draggedIndex >= 0 && (event->buttons() & Qt::LeftButton)) {
        if (!d_ptr->dragActive) {
            // Small movements during a click must not start a drag. The length is the sum of both
            // axes: with a start distance of 10, a move of 6 across and 3 down is not enough.
            if ((position - d_ptr->pressPosition).manhattanLength() < QApplication::startDragDistance())
                return;
            // The flag must be set before the map is built, as the map stays empty outside a drag.
            // The target is still the dragged tab itself, so the offsets begin at zero.
            d_ptr->dragActive = true;
            d_ptr->dragOffsets = d_ptr->dragOffsetMapForTarget(d_ptr->dropTarget);
        }
        d_ptr->dragPointer = position;
        d_ptr->setDragTargetIndex(d_ptr->dropTargetIndexForPosition(position));
        // Needed on each move: setDragTargetIndex returns early while the target stays the same,
        // yet the dragged tab still follows the pointer.
        d_ptr->updateHeaderWidgets();
        update();
    }
}

void TabStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (!d_ptr->dragActive) {
        d_ptr->clearDragState();
        d_ptr->draggedIndex = -1;
        // A click acts on release over the part it pressed; a slot may delete the strip.
        if (!d_ptr->mouseRelease(event)) {
            update();
            QWidget::mouseReleaseEvent(event);
        }
        return;
    }

    const int dragged = d_ptr->draggedIndex;
    const int target = d_ptr->isValidIndex(d_ptr->dropTarget)
        ? d_ptr->dropTarget
        : d_ptr->dropTargetIndexForPosition(dragPointInside(event->position(), rect()));
    d_ptr->clearPressedHit();
    event->accept();
    if (d_ptr->reorderEnabled && d_ptr->isValidIndex(dragged) && d_ptr->isValidIndex(target)
        && dragged != target) {
        // A slot may delete the strip, and no member may be touched after that. Until the slots
        // return the drag state still stands; the cleanup follows once the strip is known to be
        // alive.
        const QPointer<TabStrip> guard(this);
        Q_EMIT tabMoveRequested(dragged, target);
        if (!guard)
            return;
    }
    d_ptr->clearDragState();
    d_ptr->draggedIndex = -1;
}

void TabStrip::leaveEvent(QEvent *event)
{
    // A drag outlives the pointer leaving the strip.
    d_ptr->setHoveredHit({});
    if (!d_ptr->dragActive)
        d_ptr->clearPressedHit();
    QWidget::leaveEvent(event);
}

void TabStrip::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    d_ptr->focusIn(event);
}

void TabStrip::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    d_ptr->focusOut();
}

void TabStrip::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    // Each shortcut accepts the event before its signal goes out and returns right after it. A
    // shortcut that has no effect, such as closing a tab that is not closeable, is still consumed
    // and does not reach the parent.
    if (d_ptr->acceleratorsEnabled) {
        if (event->modifiers() & Qt::ControlModifier) {
            if (key == Qt::Key_T) {
                event->accept();
                Q_EMIT addTabRequested();
                return;
            }
            if (key == Qt::Key_W) {
                event->accept();
                d_ptr->emitCloseRequested(d_ptr->selectedIndex);
                return;
            }
            if (key >= Qt::Key_1 && key <= Qt::Key_8) {
                event->accept();
                // Ctrl+1 to Ctrl+8 stand for indexes 0 to 7, while Ctrl+9 asks for the last
                // selectable tab however many there are.
                const int index = key - Qt::Key_1;
                if (d_ptr->isSelectableIndex(index))
                    Q_EMIT selectedIndexRequested(index);
                return;
            }
            if (key == Qt::Key_9) {
                event->accept();
                Q_EMIT selectedIndexRequested(d_ptr->lastSelectableIndex());
                return;
            }
        }
        if (key == Qt::Key_Delete) {
            event->accept();
            d_ptr->emitCloseRequested(d_ptr->selectedIndex);
            return;
        }
    }
    // The arrows, Home and End move the focus ring only; the focused tab is selected through the view
    // when it is activated.
    if (!d_ptr->keyPress(event))
        QWidget::keyPressEvent(event);
}

void TabStrip::wheelEvent(QWheelEvent *event)
{
    // With nothing to scroll the event goes on to the parent. The remainder is dropped too, so
    // that it cannot add to a scroll once the tabs overflow again.
    if (!isEnabled() || d_ptr->scrollMinimum() == d_ptr->scrollMaximum()) {
        d_ptr->wheelAccumulator = 0;
        QWidget::wheelEvent(event);
        return;
    }
    // Deltas may reach int's ends: compared and summed in 64 bits.
    qint64 delta = 0;
    int unit = 0;
    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull()) {
        // The axis with the larger movement counts, the vertical one on a tie. Pixel deltas are
        // preferred where the device reports them; a step takes 80 pixels or 120 angle units.
        delta = std::abs(qint64(pixels.x())) > std::abs(qint64(pixels.y())) ? pixels.x() : pixels.y();
        unit = 80;
    } else {
        const QPoint angle = event->angleDelta();
        delta = std::abs(qint64(angle.y())) < std::abs(qint64(angle.x())) ? angle.x() : angle.y();
        unit = 120;
        if (delta == 0) {
            QWidget::wheelEvent(event);
            return;
        }
    }
    d_ptr->wheelAccumulator = velora::detail::saturatedInt(d_ptr->wheelAccumulator + delta);
    // The division drops the fraction and the remainder is kept for the next event, so fine
    // movements add up: angle deltas of 50, 50 and 50 make 150, which is one step with 30 left
    // over.
    const int steps = d_ptr->wheelAccumulator / unit;
    if (steps != 0) {
        d_ptr->wheelAccumulator -= steps * unit;
        // A positive delta moves towards the first tab, hence the subtraction. The result is
        // clamped in 64 bits before it is narrowed to int.
        const qint64 value = d_ptr->scrollBar->value() - qint64(d_ptr->scrollBar->singleStep()) * steps;
        d_ptr->scrollBar->setValue(
            int(std::clamp<qint64>(value, d_ptr->scrollBar->minimum(), d_ptr->scrollBar->maximum())));
    }
    // Accepted even when no whole step has come together, so a parent does not scroll on the same
    // gesture.
    event->accept();
}

// The close buttons are widgets of their own, so their mouse events arrive here and not in the
// strip's handlers. The filter mirrors press and hover into the strip's state and leaves the event
// itself to the base class.
bool TabStrip::eventFilter(QObject *watched, QEvent *event)
{
    for (const TabStripPrivate::HeaderWidgets &widgets : std::as_const(d_ptr->headerWidgets)) {
        if (static_cast<QObject *>(widgets.closeButton.data()) != watched)
            continue;
        // Copied out of the list entry, so the calls below may lead to changes in the header
        // widgets without this hit going stale.
        const TabStripPrivate::Hit hit { HitRecord::CloseButton, widgets.tabIndex };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            d_ptr->pressedHit = hit;
            update();
            break;
        case QEvent::MouseButtonRelease:
            if (d_ptr->pressedHit == hit)
                d_ptr->clearPressedHit();
            break;
        case QEvent::MouseMove:
        case QEvent::Enter:
            d_ptr->setHoveredHit(hit);
            break;
        case QEvent::Leave:
            // The hover is cleared only while it still belongs to this button; a part that was
            // entered in the meantime keeps it.
            if (d_ptr->hoveredHit == hit)
                d_ptr->setHoveredHit({});
            break;
        default:
            break;
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TabStrip::handleForwardedMouseEvent(QMouseEvent *event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePressEvent(event);
        break;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(event);
        break;
    case QEvent::MouseMove:
        mouseMoveEvent(event);
        break;
    default:
        return false;
    }
    // Only the event is read once the handler has run, since a slot may have deleted the strip.
    // Types other than press, release and move were turned down above.
    return event->isAccepted();
}

bool TabStrip::handleForwardedKeyEvent(QKeyEvent *event)
{
    if (!event)
        return false;
    // Key events start out accepted, so the flag is lowered first; the return value then tells
    // whether the handler took the event.
    event->ignore();
    keyPressEvent(event);
    return event->isAccepted();
}

bool TabStrip::handleForwardedWheelEvent(QWheelEvent *event)
{
    if (!event)
        return false;
    event->ignore();
    wheelEvent(event);
    return event->isAccepted();
}

} // namespace velora::navigation
