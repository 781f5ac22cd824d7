/*
 * Turns mouse, wheel and keyboard input into the view's current item, selection, scroll position
 * and hover state. A left press records what was pressed and, with reordering on, the drag anchor;
 * moves may then become a reorder drag; the release applies the selection, emits clicked() and
 * clears that record. This shared state lives in the private object, which goes away with the
 * view, so handlers hold a QPointer and stop if a signal's receiver deleted the view. Arrow keys
 * use the laid-out rectangles for up and down, and row order for left and right.
 */
#include "collections/FlowView.h"

#include "collections/FlowViewAccessibility_p.h"
#include "collections/FlowView_p.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <limits>

namespace velora::collections {

// Finds the item up (direction -1) or down (+1) from a row by comparing centres, band by band,
// starting with the band next to the row's own. With no candidate, as in the first or last band,
// the row itself is returned, so the cursor stays put.
QModelIndex FlowViewPrivate::nearestVerticalIndex(int row, int direction) const
{
    ensureLayout();
    if (row < 0 || row >= rowRects.size())
        return {};
    const auto centre = [](const QRect &r) { return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2); };
    const QPoint c = centre(rowRects.at(row));
    const int start = firstLayoutBandIntersectingY(c.y()) + direction;
    if (start < 0)
        return indexForRow(row);

    double best = std::numeric_limits<double>::max();
    int result = row;
    for (int b = start; b >= 0 && b < bands.size(); b += direction) {
        const LayoutBand &band = bands.at(b);
        const int gap = direction < 0 ? std::max(0, c.y() - band.bottom) : std::max(0, band.top - c.y());
        // A band farther away than the best candidate cannot hold a better one: |dy| alone exceeds it.
        if (best < 4.0 * gap)
            break;
        const int end = std::min<int>(band.endRow, rowRects.size());
        for (int candidate = band.firstRow; candidate < end; ++candidate) {
            const QPoint p = centre(rowRects.at(candidate));
            // Skips centres level with or behind the starting one, so that a move up really goes
            // up and a move down goes down.
            if (direction < 0 ? p.y() >= c.y() : p.y() <= c.y())
                continue;
            // Vertical distance weighs four times as much as horizontal. From centre (100, 50), a
            // centre at (110, 122) scores 10 + 288 = 298 and beats (60, 122) with 40 + 288 = 328.
            // A next band with its top at 130 has a gap of 80, and 4 * 80 = 320 exceeds 298, so
            // the search ends there.
            const double score = std::abs(p.x() - c.x()) + 4.0 * std::abs(p.y() - c.y());
            // Adding 1 keeps qFuzzyCompare() away from zero, where its relative comparison does
            // not work. Equal scores go to the lower row.
            const bool tie = qFuzzyCompare(1 + score, 1 + best);
            if ((!tie && score < best) || (tie && candidate < result)) {
                best = score;
                result = candidate;
            }
        }
    }
    return indexForRow(result);
}

// Applies a click to the selection. Control or Meta toggles the item in Multiple and Extended
// mode: with rows 1 and 3 selected, toggling 3 leaves 1. Without them, or in Single mode, the item
// replaces the selection; in None the selection is emptied.
void FlowViewPrivate::applyPointerSelection(const QModelIndex &index, Qt::KeyboardModifiers modifiers)
{
    QItemSelectionModel *selection = q->selectionModel();
    if (!selection || !index.isValid())
        return;
    // Moves the current item without touching the selection, which the mode decides below.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    const velora::collections::SelectionMode mode = chrome.selectionMode();
    const bool toggle = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    if (mode == velora::collections::SelectionMode::None)
        selection->clearSelection();
    else if ((mode == velora::collections::SelectionMode::Multiple || mode == velora::collections::SelectionMode::Extended) && toggle)
        selection->select(index, QItemSelectionModel::Toggle);
    else
        selection->select(index, QItemSelectionModel::ClearAndSelect);
    q->viewport()->update();
}

bool FlowView::viewportHovered() const { return d_ptr->viewportHovered; }
bool FlowView::isViewportHovered() const { return d_ptr->viewportHovered; }

int FlowView::selectedIndex() const { return d_ptr->firstListedSelectedRow(); }

void FlowView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // A current item that became invalid has no row to announce.
    if (current.isValid())
        detail::notifyFlowViewCurrentChanged(this, current.row());
}

void FlowView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    detail::notifyFlowViewSelectionChanged(this, selected, deselected);
}

void FlowView::setSelectedIndex(int index)
{
    const QModelIndex target = d_ptr->indexForRow(index);
    // Going through setCurrentIndex() lets the base class select by its own mode. Clearing the
    // selection, for example with -1, leaves the current item as it was.
    if (target.isValid())
        setCurrentIndex(target);
    else
        clearSelection();
}

QList<int> FlowView::selectedRows() const { return d_ptr->selectedRows(); }

QModelIndex FlowView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int n = d_ptr->modelRowCount();
    if (n <= 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current item, moves count from row 0.
    const int c = current.isValid() ? std::clamp(current.row(), 0, n - 1) : 0;
    // The arrows go by what the user sees: right to left the flow runs from the right.
    if (isRightToLeft() && (cursorAction == MoveLeft || cursorAction == MoveRight))
        cursorAction = cursorAction == MoveLeft ? MoveRight : MoveLeft;
    switch (cursorAction) {
    case MoveUp:
        return d_ptr->nearestVerticalIndex(c, -1);
    case MoveDown:
        return d_ptr->nearestVerticalIndex(c, +1);
    case MoveLeft:
    case MovePrevious:
        // Stops at row 0 instead of wrapping round to the end, as the opposite move stops at the
        // last row.
        return d_ptr->indexForRow(std::max(0, c - 1));
    case MoveRight:
    case MoveNext:
        return d_ptr->indexForRow(std::min(n - 1, c + 1));
    case MoveHome:
        return d_ptr->indexForRow(0);
    case MoveEnd:
        return d_ptr->indexForRow(n - 1);
    case MovePageUp:
        scrollTo(d_ptr->indexForRow(c), PositionAtBottom);
        return d_ptr->indexForRow(std::max(0, c - 1));
    case MovePageDown:
        scrollTo(d_ptr->indexForRow(c), PositionAtTop);
        return d_ptr->indexForRow(std::min(n - 1, c + 1));
    }
    return {};
}

void FlowView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.row() >= d_ptr->modelRowCount())
        return;
    // Must come before the rectangles and the bar are read; if the layout is still dirty or does
    // not reach the row afterwards, there is no position to scroll to.
    d_ptr->syncVeloraScrollBar();
    const int row = index.row();
    if (d_ptr->layoutDirty || row >= d_ptr->rowRects.size())
        return;
    QScrollBar *bar = QAbstractScrollArea::verticalScrollBar();
    if (!bar)
        return;
    const QRect rect = d_ptr->rowRects.at(row);
    const int top = rect.top();
    const int bottom = rect.bottom();
    const int v = bar->value();
    const int h = viewport()->height();
    int target = v;
    switch (hint) {
    case EnsureVisible:
        // Scrolls no farther than needed. In a viewport 300 high at value 0, an item from 280 to
        // 343 gives 343 - 300 + 1 = 44, which puts its last pixel on the last visible line; the +
        // 1 is there because bottom is inclusive.
        if (v > top)
            target = top;
        else if (bottom < v + h)
            target = v;
        else
            target = bottom - h + 1;
        break;
    case PositionAtTop:
        target = top;
        break;
    case PositionAtBottom:
        target = bottom - h + 1;
        break;
    case PositionAtCenter:
        target = (top + bottom) / 2 - h / 2;
        break;
    }
    // Targets near the ends can fall outside the bar's range: placing the first row at the bottom
    // edge gives a negative value, which becomes the minimum.
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
}

void FlowView::mousePressEvent(QMouseEvent *event)
{
    // Cleared before any early return, so that nothing from an earlier press can turn into a click
    // or a drag later.
    d_ptr->selectOnRelease = false;
    d_ptr->pressed.clear();
    d_ptr->dragAnchorRow = -1;
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractItemView::mousePressEvent(event);
        return;
    }
    // The base handler is not called for the left button, so focus and the pressed() signal are
    // taken care of here; selection waits for the release.
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    event->accept();
    if (!index.isValid())
        return;
    const int row = index.row();
    d_ptr->pressed.press(index);
    const QPointer<FlowView> guard(this);
    Q_EMIT pressed(index);
    if (!guard)
        return;
    if (d_ptr->canReorderItems) {
        d_ptr->dragAnchorRow = row;
        d_ptr->pressPos = pos;
        const velora::collections::SelectionMode mode = d_ptr->chrome.selectionMode();
        const QItemSelectionModel *selection = selectionModel();
        // The whole selection may be dragged: leave it as it is until the release shows it was a click.
        if ((mode == velora::collections::SelectionMode::Multiple || mode == velora::collections::SelectionMode::Extended) && selection
            && selection->isSelected(d_ptr->indexForRow(row)))
            d_ptr->selectOnRelease = true;
        // Comes after the anchor and press position are recorded.
        d_ptr->reorderPress(pos, row);
    }
}

void FlowView::mouseMoveEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    const int row = d_ptr->rowAt(event->position().toPoint());
    // Repaints when the row under the pointer changes, not on every move.
    if (row != d_ptr->hoverRow) {
        d_ptr->hoverRow = row;
        viewport()->update();
    }
    // A move that reorderMove() takes does not reach the base class, which would otherwise treat
    // it as the start of its own drag selection.
    if (d_ptr->canReorderItems && d_ptr->dragAnchorRow >= 0 && (event->buttons() & Qt::LeftButton)
        && d_ptr->reorderMove(event))
        return;
    QAbstractItemView::mouseMoveEvent(event);
}

void FlowView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    const bool left = event->button() == Qt::LeftButton;
    // A release taken by the reorder drag ends here: no selection is applied and clicked() is not
    // emitted.
    if (left && d_ptr->dragActive && d_ptr->reorderRelease(event))
        return;

    const QPointer<FlowView> guard(this);
    const int row = d_ptr->rowAt(event->position().toPoint());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Worked out before any signal is emitted. With rows 2, 3 and 4 selected, a press on 3 keeps
    // all three ready to drag; releasing there without a drag or modifier leaves only 3 selected.
    const bool deferred
        = d_ptr->selectOnRelease && d_ptr->canReorderItems && d_ptr->dragAnchorRow >= 0 && model();
    // Only the item pressed is clicked: not one that took its place while the button was down.
    if (left && row >= 0 && d_ptr->pressed.clicks(d_ptr->indexForRow(row))) {
        if (deferred)
            d_ptr->applyPointerSelection(d_ptr->indexForRow(d_ptr->dragAnchorRow), modifiers);
        else if (selectionModel())
            d_ptr->applyPointerSelection(d_ptr->indexForRow(row), modifiers);
        if (!guard)
            return;
        event->accept();
        // Emitted after the selection is applied, so receivers see the new state.
        Q_EMIT clicked(d_ptr->indexForRow(row));
        if (!guard)
            return;
    } else if (deferred) {
        // The button came up away from the pressed item without a completed drag: the postponed
        // selection still goes to the anchor row, but there is no clicked().
        d_ptr->applyPointerSelection(d_ptr->indexForRow(d_ptr->dragAnchorRow), modifiers);
        if (!guard)
            return;
    } else if (left) {
        event->accept();
    } else {
        QAbstractItemView::mouseReleaseEvent(event);
        if (!guard)
            return;
    }
    // The base move handling enters its drag-selecting state and may start auto-scrolling while the left
    // button is held; only its own release, which this one replaces, would end them.
    if (left) {
        QAbstractItemView::setState(NoState);
        stopAutoScroll();
    }
    // Reset last, because the branches above still need the anchor row and the pressed item.
    d_ptr->dragAnchorRow = -1;
    d_ptr->dragRows.clear();
    d_ptr->selectOnRelease = false;
    d_ptr->pressed.clear();
}

void FlowView::wheelEvent(QWheelEvent *event)
{
    if (!isEnabled()) {
        // An ignored wheel event goes on to the parent widget, so a disabled view does not block
        // scrolling around it.
        event->ignore();
        return;
    }
    d_ptr->chrome.handleWheel(event);
}

void FlowView::enterEvent(QEnterEvent *event)
{
    const QPointer<FlowView> guard(this);
    // The signal is emitted only if setViewportHovered() returns true, and the base class is
    // called only if the view outlived it.
    if (d_ptr->setViewportHovered(true))
        Q_EMIT viewportHoveredChanged();
    if (guard)
        QAbstractItemView::enterEvent(event);
}

void FlowView::leaveEvent(QEvent *event)
{
    const QPointer<FlowView> guard(this);
    if (d_ptr->setViewportHovered(false))
        Q_EMIT viewportHoveredChanged();
    if (!guard)
        return;
    // No row is hovered once the pointer is gone; the repaint removes any highlight still drawn
    // for it.
    d_ptr->hoverRow = -1;
    viewport()->update();
    QAbstractItemView::leaveEvent(event);
}

} // namespace velora::collections
