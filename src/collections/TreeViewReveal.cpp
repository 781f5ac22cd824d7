/*
 * Animates the opening and closing of one tree row's subtree by running a progress value between 0
 * (hidden) and 1 (fully shown). toggleExpanded() reverses a running reveal, settles another row's
 * reveal or starts a collapse; the start methods measure the subtree, record the state and hand
 * the animation to startMotionTransition(). During a closing motion the row stays expanded in the
 * base view until finalizeDeferredCollapse() collapses it. The view has one set of reveal fields,
 * so another row's reveal must be settled before a new one begins. chevronRotation() and indexAt()
 * read the same progress.
 */
#include "collections/TreeView.h"

#include "collections/TreeView_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QVariantAnimation>

#include <cmath>

namespace velora::collections {

namespace {

// Milliseconds for a full run between 0 and 1; a reveal that starts part-way gets the matching
// share.
constexpr int kRevealDuration = 150;

} // namespace

bool TreeViewPrivate::revealRunning() const
{
    return revealAnimation && revealAnimation->state() == QAbstractAnimation::Running;
}

double TreeViewPrivate::revealProgress() const
{
    // Without an animation the subtree counts as fully shown. NaN needs its own test because
    // std::clamp would pass it through.
    const double value = revealAnimation ? revealAnimation->currentValue().toDouble() : 1.0;
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

double TreeViewPrivate::computeSubtreeHeight(const QModelIndex &index) const
{
    if (!index.isValid() || !q->isExpanded(index))
        return 0.0;
    // The visible descendants are one contiguous run of rows after the index: its height is the
    // distance from the index's bottom to the bottom of the last visible descendant. This keeps the
    // start of a reveal independent of the subtree's size.
    QModelIndex last;
    // Follows the last unhidden child down the expanded levels: if C is the last child and its own
    // last child is D, last moves from C to D.
    for (QModelIndex parent = index; parent.isValid() && q->isExpanded(parent);) {
        QModelIndex child;
        for (int row = q->model()->rowCount(parent) - 1; row >= 0; --row) {
            if (!q->isRowHidden(row, parent)) {
                child = q->model()->index(row, 0, parent);
                break;
            }
        }
        if (!child.isValid())
            break;
        last = child;
        parent = child;
    }
    if (!last.isValid())
        return 0.0;
    // The qualified calls read the base view's layout and bypass any override. Bottoms at 29 and
    // 119 give a height of 90.
    const QRect top = q->QTreeView::visualRect(index);
    const QRect bottom = q->QTreeView::visualRect(last);
    if (top.isValid() && bottom.isValid())
        return std::max(0, bottom.bottom() - top.bottom());

    // Without a laid-out rectangle, add the rows up one by one.
    double height = 0.0;
    for (QModelIndex row = q->indexBelow(index); row.isValid() && isDescendantOf(row, index); row = q->indexBelow(row)) {
        const QRect rect = q->QTreeView::visualRect(row);
        // The first usable height counts: the laid-out rectangle, the index's hint, the hint for
        // its row number, then the font height.
        if (rect.isValid()) {
            height += rect.height();
        } else if (const int hint = q->sizeHintForIndex(row).height(); hint > 0) {
            height += hint;
        } else if (const int rowHint = q->sizeHintForRow(row.row()); rowHint >= 1) {
            height += rowHint;
        } else {
            height += std::max(0, QFontMetrics(q->font()).height());
        }
    }
    return height;
}

void TreeViewPrivate::startExpandReveal(const QModelIndex &index)
{
    if (!revealAnimation || !index.isValid())
        return;
    if (!q->isVisible()) {
        clearExpandRevealState();
        return;
    }
    // Read before stop() and before the fields change, so a row that is closing reopens from what
    // is on screen instead of jumping to 0.
    const double start = (revealIndex == index && revealRunning()) ? revealProgress() : 0.0;
    revealAnimation->stop();
    revealExpanding = true;
    collapsePending = false;
    revealIndex = index;
    revealSubtreeHeight = computeSubtreeHeight(index);
    if (revealSubtreeHeight <= 0) {
        clearExpandRevealState();
        return;
    }
    revealAnimation->setStartValue(start);
    revealAnimation->setEndValue(1.0);
    // The remaining distance sets the time: from 0.4, 0.6 * 150 gives 90 ms. The floor of 1 keeps
    // a start near 1.0 from rounding to zero.
    const int duration = std::max(1, int(std::lround((1.0 - start) * kRevealDuration)));
    velora::detail::startMotionTransition(
        revealAnimation, duration, expandAnimationEnabled, QAbstractAnimation::KeepWhenStopped);
    q->viewport()->update();
}

void TreeViewPrivate::startCollapseReveal(const QModelIndex &index)
{
    // With no animation to wait for, the collapse cannot be deferred and happens now.
    if (!revealAnimation) {
        if (index.isValid())
            q->setExpanded(index, false);
        return;
    }
    if (!index.isValid())
        return;
    double start = 1.0;
    // Turning back an opening row keeps its measured height and current progress. Otherwise the
    // motion starts from fully open with a fresh measurement.
    if (revealIndex == index && revealRunning()) {
        start = revealProgress();
        revealAnimation->stop();
    } else {
        revealAnimation->stop();
        revealSubtreeHeight = computeSubtreeHeight(index);
    }
    revealExpanding = false;
    collapsePending = true;
    revealIndex = index;
    if (revealSubtreeHeight > 0) {
        revealAnimation->setStartValue(start);
        revealAnimation->setEndValue(0.0);
        const int duration = std::max(1, int(std::lround(start * kRevealDuration)));
        // A policy that finishes the motion at once collapses the row before this returns.
        velora::detail::startMotionTransition(
            revealAnimation, duration, expandAnimationEnabled, QAbstractAnimation::KeepWhenStopped);
        q->viewport()->update();
    } else {
        // The state is reset before setExpanded(), so that handleCollapsed() finds no reveal to
        // end for this collapse.
        collapsePending = false;
        clearExpandRevealState();
        q->setExpanded(index, false);
    }
}

void TreeViewPrivate::completeActiveExpandReveal()
{
    if (!revealRunning() || !revealIndex.isValid())
        return;
    // An opening row is already expanded in the base view, so dropping the state completes it. A
    // closing row still needs its real collapse, and a motion stopped before its end emits no
    // finished() to trigger one.
    if (revealExpanding && !collapsePending) {
        const QRect rect = q->QTreeView::visualRect(revealIndex);
        revealAnimation->stop();
        clearExpandRevealState();
        q->viewport()->update(rect);
    } else {
        revealAnimation->stop();
        finalizeDeferredCollapse();
    }
}

void TreeViewPrivate::finalizeDeferredCollapse()
{
    // Copied because revealIndex is cleared before the collapse. With the fields reset first, a
    // handleCollapsed() call caused by setExpanded() does not lead back here.
    const QPersistentModelIndex index = revealIndex;
    collapsePending = false;
    revealIndex = QModelIndex();
    revealExpanding = true;
    revealSubtreeHeight = 0.0;
    if (index.isValid())
        q->setExpanded(index, false);
    q->viewport()->update();
}

// Leaves the row's expanded state alone: a pending collapse is forgotten and the row stays open.
void TreeViewPrivate::clearExpandRevealState()
{
    if (revealAnimation)
        revealAnimation->stop();
    revealIndex = QModelIndex();
    revealExpanding = true;
    revealSubtreeHeight = 0.0;
    collapsePending = false;
    if (QWidget *viewport = q->viewport())
        viewport->update();
}

void TreeViewPrivate::handleCollapsed(const QModelIndex &index)
{
    if (revealIndex.isValid() && (revealIndex == index || isDescendantOf(revealIndex, index))) {
        if (!collapsePending) {
            clearExpandRevealState();
        } else {
            // Collapsed by other means (keyboard, an ancestor) while a collapse waits for its motion:
            // the rows after it would stay shifted over a collapsed row, so end the motion now.
            revealAnimation->stop();
            finalizeDeferredCollapse();
        }
    }
    // Returns right after clearing, because the signals sent by it may have deleted the view.
    if (motionCurrentIndex.isValid() && isDescendantOf(motionCurrentIndex, index)) {
        clearIndicatorMotionState();
        return;
    }
    if (motionTargetIndex.isValid() && isDescendantOf(motionTargetIndex, index)) {
        clearIndicatorMotionState();
        return;
    }
    if (motionPreviousIndex.isValid() && isDescendantOf(motionPreviousIndex, index)) {
        // The starting row alone is gone, so the indicator jumps to its settled state. The &&
        // chain stops at the first false, which keeps a deleted view untouched.
        indicatorAnimation->stop();
        motionPreviousIndex = QModelIndex();
        if (setIndicatorMotionDirection(IndicatorVerticalDirection::None)
            && setIndicatorHierarchyTransition(IndicatorHierarchyTransition::None)
            && setIndicatorMotionProgress(1.0))
            q->viewport()->update();
    }
}

void TreeView::toggleExpanded(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (d_ptr->revealIndex == index && d_ptr->revealRunning()) {
        if (d_ptr->revealExpanding) {
            d_ptr->startCollapseReveal(index);
        } else {
            // A closing row is still expanded in the base view, so restarting the opening motion
            // is enough.
            d_ptr->collapsePending = false;
            d_ptr->startExpandReveal(index);
        }
        return;
    }
    if (d_ptr->revealRunning())
        d_ptr->completeActiveExpandReveal();
    if (!isExpanded(index)) {
        setExpanded(index, true);
        return;
    }
    if (d_ptr->expandAnimationEnabled && isVisible() && d_ptr->computeSubtreeHeight(index) > 0)
        d_ptr->startCollapseReveal(index);
    else
        setExpanded(index, false);
}

void TreeView::expandAll()
{
    // Stays off during the base call, so a reveal started from within it is not asked to animate.
    d_ptr->expandAnimationEnabled = false;
    d_ptr->clearExpandRevealState();
    QTreeView::expandAll();
    d_ptr->expandAnimationEnabled = true;
}

void TreeView::collapseAll()
{
    d_ptr->expandAnimationEnabled = false;
    d_ptr->clearExpandRevealState();
    QTreeView::collapseAll();
    d_ptr->expandAnimationEnabled = true;
}

double TreeView::chevronRotation(const QModelIndex &index) const
{
    // The result is a fraction, not an angle. Progress is asked first because a closing row still
    // reports isExpanded().
    if (index.isValid() && d_ptr->revealIndex == index && d_ptr->revealRunning())
        return d_ptr->revealProgress();
    return isExpanded(index) ? 1.0 : 0.0;
}

QModelIndex TreeView::indexAt(const QPoint &point) const
{
    if (d_ptr->revealIndex.isValid() && d_ptr->revealRunning() && d_ptr->revealSubtreeHeight > 0) {
        const QRect rect = QTreeView::visualRect(d_ptr->revealIndex);
        if (rect.isValid()) {
            const double p = d_ptr->revealProgress();
            // Rows below the subtree appear higher by its hidden part, so the point is moved down
            // by that much. With bottom 29, height 90 and progress 0.5, y = 75 becomes 120, the
            // first row after the subtree.
            const double hidden = (1.0 - p) * d_ptr->revealSubtreeHeight;
            if (point.y() >= rect.bottom() + 1 + d_ptr->revealSubtreeHeight * p && hidden > 0)
                return QTreeView::indexAt(QPoint(point.x(), int(std::lround(point.y() + hidden))));
        }
    }
    return QTreeView::indexAt(point);
}

} // namespace velora::collections
