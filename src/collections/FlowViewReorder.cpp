#include "collections/FlowView.h"

#include "collections/FlowViewReorder_p.h"
#include "collections/FlowView_p.h"
#include "collections/ItemViewDragImage_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtCore/QItemSelectionModel>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velora::collections {

namespace detail {

QList<QRect> flowDropIndicatorRects(const QList<QSize> &sizes, const QSize &dragged, FlowBandCursor cursor)
{
    QList<QRect> indicators;
    if (dragged.isEmpty())
        return indicators;
    indicators.reserve(sizes.size() + 1);
    const int gapShift = cursor.horizontalSpacing < 6 ? 2 : cursor.horizontalSpacing / 2;
    const int height = std::max(1, dragged.height() - 4);
    QRect previous;
    for (qsizetype i = 0; i <= sizes.size(); ++i) {
        if (i > 0) {
            const QSize &size = sizes.at(i - 1);
            if (cursor.opensBand(size.width()))
                cursor.nextBand();
            previous = cursor.place(size);
        }
        // The block lands where the cursor stands, or opens the next band below everything placed so
        // far in this one.
        QPoint slot(cursor.x, cursor.bandTop);
        if (cursor.opensBand(dragged.width()))
            slot = QPoint(cursor.left, cursor.bandTop + cursor.bandHeight + cursor.verticalSpacing);
        QRect indicator(slot.x(), slot.y() + 2, 2, height);
        // Right after an item of the same band the line sits in the gap, not on the next item's edge.
        if (i > 0 && previous.top() <= slot.y() + dragged.height() - 1 && previous.bottom() >= slot.y()
            && previous.right() < slot.x())
            indicator.translate(-gapShift, 0);
        indicators.append(indicator);
    }
    return indicators;
}

double flowDropIndicatorDistance(const QRect &indicator, const QPoint &point)
{
    if (!indicator.isValid())
        return std::numeric_limits<double>::infinity();
    const int dy = point.y() - std::clamp(point.y(), indicator.top(), indicator.bottom());
    return std::hypot(double(point.x() - indicator.left()), double(dy));
}

int flowNearestDropIndicator(const QList<QRect> &indicators, const QPoint &point)
{
    if (indicators.isEmpty())
        return 0;
    // Tops and bottoms never decrease along the list: start at the first indicator reaching the point's
    // height and walk outwards while the vertical distance alone could still beat the best one, so a
    // drag over a long flow looks at a few bands instead of every slot.
    const auto first = std::lower_bound(indicators.cbegin(), indicators.cend(), point.y(),
        [](const QRect &r, int y) { return r.bottom() < y; });
    const int start = int(first - indicators.cbegin());
    double best = std::numeric_limits<double>::infinity();
    int bestSlot = 0;
    const auto consider = [&](int slot) {
        const double d = flowDropIndicatorDistance(indicators.at(slot), point);
        if (d < best || (d == best && slot < bestSlot)) {
            best = d;
            bestSlot = slot;
        }
    };
    for (int slot = start; slot < indicators.size() && indicators.at(slot).top() - point.y() <= best; ++slot)
        consider(slot);
    for (int slot = start - 1; slot >= 0 && point.y() - indicators.at(slot).bottom() <= best; --slot)
        consider(slot);
    return bestSlot;
}

double flowDropHysteresis(const QSize &defaultItemSize)
{
    const int side = std::min(defaultItemSize.width(), defaultItemSize.height());
    if (side <= 1)
        return 4.0;
    return std::clamp(0.06 * side, 4.0, 12.0);
}

} // namespace detail

namespace {

bool differs(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) >= 0.01 || std::abs(a.y() - b.y()) >= 0.01;
}

/// Rounded up past the rounding the paint pass applies to offsets.
int verticalReach(const QPointF &offset) { return int(std::ceil(std::abs(offset.y()))) + 1; }

} // namespace

bool FlowView::canReorderItems() const { return d_ptr->canReorderItems; }

void FlowView::setCanReorderItems(bool enabled)
{
    if (d_ptr->canReorderItems == enabled)
        return;
    d_ptr->canReorderItems = enabled;
    if (!enabled)
        d_ptr->endReorder();
    Q_EMIT canReorderItemsChanged();
}

void FlowViewPrivate::reorderPress(const QPoint &pos, int row)
{
    Q_UNUSED(pos);
    Q_UNUSED(row);
    pressRootValid = q->rootIndex().isValid();
}

bool FlowViewPrivate::reorderMove(QMouseEvent *event)
{
    const QPoint pos = dragPoint(event->position());
    if (!dragActive) {
        if ((pos - pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Selecting the anchor notifies the application, which may end the drag or delete the view.
        const QPointer<FlowView> guard(q);
        startDrag(event->modifiers());
        if (!guard)
            return true;
        if (!dragActive)
            return false;
    }
    dragPos = pos;
    const int slot = stabilizedDropIndicatorIndex(pos);
    if (slot != dropSlot) {
        dropSlot = slot;
        updateDragDisplacement();
    }
    q->viewport()->update();
    event->accept();
    return true;
}

void FlowViewPrivate::startDrag(Qt::KeyboardModifiers modifiers)
{
    // Moves below the drag distance went to the base handling, which may have begun drag-selecting and
    // auto-scrolling; the reorder drag owns the pointer from here.
    q->QAbstractItemView::setState(QAbstractItemView::NoState);
    q->stopAutoScroll();
    dragActive = true;
    dragRows.clear();
    if (!selectOnRelease) {
        const QPointer<FlowView> guard(q);
        applyPointerSelection(indexForRow(dragAnchorRow), modifiers);
        if (!guard || !dragActive || dragAnchorRow < 0)
            return;
    } else if (const QItemSelectionModel *selection = q->selectionModel()) {
        const QModelIndex root = q->rootIndex();
        const int count = modelRowCount();
        for (const QModelIndex &index : selection->selectedIndexes()) {
            // Only rows the view shows can be carried.
            if (index.parent() == root && index.row() < count)
                dragRows.append(index.row());
        }
    }
    if (!dragRows.contains(dragAnchorRow))
        dragRows.append(dragAnchorRow);
    std::sort(dragRows.begin(), dragRows.end());
    dragRows.erase(std::unique(dragRows.begin(), dragRows.end()), dragRows.end());
    dropSlot = -1;
    clearDragAnimations();
    rebuildDropIndicatorRects();
    dragPixmap = renderDragPixmap();
}

bool FlowViewPrivate::reorderRelease(QMouseEvent *event)
{
    if (!commitDrop())
        return true;
    dragActive = false;
    dragAnchorRow = -1;
    dragRows.clear();
    selectOnRelease = false;
    pressed.clear();
    resetDragReorderFeedback();
    invalidateFlowLayout(0);
    q->QAbstractItemView::setState(QAbstractItemView::NoState);
    q->stopAutoScroll();
    event->accept();
    return true;
}

bool FlowViewPrivate::commitDrop()
{
    const QList<int> rows = dragRows;
    const int target = moveStandardItemRows(rows, dropSlot, committing);
    if (target < 0)
        return target != ViewDestroyed;
    const QPointer<FlowView> guard(q);
    Q_EMIT q->itemReordered(rows.constFirst(), target);
    return !guard.isNull();
}

void FlowViewPrivate::reorderRowsChanged(const QModelIndex &parent)
{
    if (committing || (!dragActive && dragAnchorRow < 0 && !selectOnRelease))
        return;
    // Press and drag hold row numbers of the rows shown; a change in their numbering ends both. When an
    // ancestor of the chosen root goes, Qt's root turns invalid and the view shows another level.
    if (parent == q->rootIndex() || (pressRootValid && !q->rootIndex().isValid()))
        endReorder();
}

void FlowViewPrivate::reorderLayoutChanged(const QList<QPersistentModelIndex> &parents)
{
    const QModelIndex root = q->rootIndex();
    // A level above the root may have rebuilt the levels below it along with its own children.
    const auto holdsRoot = [&root](const QPersistentModelIndex &parent) {
        for (QModelIndex level = root; level.isValid(); level = level.parent()) {
            if (parent == level)
                return true;
        }
        return !parent.isValid();
    };
    const bool shown = parents.isEmpty() || std::any_of(parents.cbegin(), parents.cend(), holdsRoot);
    // Another parent still goes through the usual rule, which also notices the root gone.
    reorderRowsChanged(shown ? root : QModelIndex(parents.constFirst()));
}

void FlowViewPrivate::endReorder()
{
    dragActive = false;
    dragAnchorRow = -1;
    dragRows.clear();
    selectOnRelease = false;
    resetDragReorderFeedback();
    if (QWidget *viewport = q->viewport())
        viewport->update();
}

void FlowViewPrivate::clearDragAnimations()
{
    if (displacementAnimation) {
        // Stopping at the end would still report finished() to the handler below.
        displacementAnimation->disconnect(q);
        displacementAnimation->stop();
        displacementAnimation->deleteLater();
        displacementAnimation = nullptr;
    }
    displacementOffsets.clear();
    displacementStarts.clear();
    displacementTargets.clear();
    displacementReach = 0;
}

void FlowViewPrivate::resetDragReorderFeedback()
{
    dropSlot = -1;
    dropIndicatorRects.clear();
    dragPixmap = QPixmap();
    clearDragAnimations();
}

QList<int> FlowViewPrivate::remainingRows() const
{
    QList<int> remaining;
    const int count = modelRowCount();
    remaining.reserve(std::max(0, count - int(dragRows.size())));
    for (int row = 0; row < count; ++row) {
        if (!isDraggedRow(row))
            remaining.append(row);
    }
    return remaining;
}

QSize FlowViewPrivate::currentItemSize(int row) const
{
    if (row >= 0 && row < rowRects.size())
        return rowRects.at(row).size();
    return itemSizeForIndex(indexForRow(row));
}

void FlowViewPrivate::rebuildDropIndicatorRects() const
{
    ensureLayout();
    dropIndicatorRects.clear();
    if (!q->model() || dragRows.isEmpty())
        return;
    const int first = dragRows.constFirst();
    if (first < 0 || first >= rowRects.size() || rowRects.at(first).isEmpty())
        return;
    const QList<int> remaining = remainingRows();
    QList<QSize> sizes;
    sizes.reserve(remaining.size());
    for (int row : remaining)
        sizes.append(currentItemSize(row));
    dropIndicatorRects = detail::flowDropIndicatorRects(sizes, rowRects.at(first).size(), bandCursor());
}

int FlowViewPrivate::dropIndicatorIndex(const QPoint &viewportPos) const
{
    if (dropIndicatorRects.isEmpty())
        rebuildDropIndicatorRects();
    return detail::flowNearestDropIndicator(dropIndicatorRects, viewportToContent(viewportPos));
}

QRect FlowViewPrivate::dropIndicatorRectForSlot(int slot) const
{
    if (dropIndicatorRects.isEmpty())
        rebuildDropIndicatorRects();
    return slot >= 0 && slot < dropIndicatorRects.size() ? dropIndicatorRects.at(slot) : QRect();
}

double FlowViewPrivate::dropIndicatorDistance(const QPoint &viewportPos, int slot) const
{
    return detail::flowDropIndicatorDistance(dropIndicatorRectForSlot(slot), viewportToContent(viewportPos));
}

double FlowViewPrivate::dropTargetHysteresis() const { return detail::flowDropHysteresis(defaultItemSize); }

int FlowViewPrivate::stabilizedDropIndicatorIndex(const QPoint &viewportPos) const
{
    const int next = dropIndicatorIndex(viewportPos);
    if (!q->model() || dropSlot < 0 || next == dropSlot || std::abs(next - dropSlot) != 1)
        return next;
    const int last = std::max(0, modelRowCount() - int(dragRows.size()));
    if (next > last || dropSlot > last)
        return next;
    // A neighbouring slot has to be clearly nearer, or a pointer resting near the midpoint flickers.
    const double stay = dropIndicatorDistance(viewportPos, dropSlot);
    const double move = dropIndicatorDistance(viewportPos, next);
    return stay > move + dropTargetHysteresis() ? next : dropSlot;
}

void FlowViewPrivate::computeLayoutForRows(
    const QList<int> &rows, QHash<int, QRect> *rects, QSize *contentSize) const
{
    detail::FlowBandCursor cursor = bandCursor();
    rects->clear();
    rects->reserve(rows.size());
    for (int row : rows) {
        const QSize size = currentItemSize(row);
        if (cursor.opensBand(size.width()))
            cursor.nextBand();
        rects->insert(row, cursor.place(size));
    }
    const QMargins &m = contentMargins;
    const QSize viewport = q->viewport()->size();
    const int height
        = rows.isEmpty() ? m.top() + m.bottom() : cursor.bandTop + cursor.bandHeight + m.bottom();
    *contentSize = QSize(
        std::max(cursor.widestRight + m.right(), viewport.width()), std::max(height, viewport.height()));
}

void FlowViewPrivate::followRelayout()
{
    // Offsets are relative to the layout they were computed on and mean nothing in another one. A
    // relayout moves every item at once anyway, so the previewed places are taken without a slide.
    if (dragActive && dropSlot >= 0 && !layoutDirty && displacementGeneration != layoutGeneration)
        updateDragDisplacement(false);
}

void FlowViewPrivate::updateDragDisplacement(bool animate)
{
    ensureLayout();
    if (!layoutDirty)
        displacementGeneration = layoutGeneration;
    if (dragRows.isEmpty() || dropSlot < 0 || !q->model()) {
        clearDragAnimations();
        q->viewport()->update();
        return;
    }
    const QList<int> remaining = remainingRows();
    QList<int> proposed = remaining;
    const qsizetype at = std::clamp<qsizetype>(dropSlot, 0, remaining.size());
    proposed.insert(at, dragRows.size(), 0);
    std::copy(dragRows.cbegin(), dragRows.cend(), proposed.begin() + at);
    QHash<int, QRect> proposedRects;
    QSize proposedSize;
    computeLayoutForRows(proposed, &proposedRects, &proposedSize);

    QHash<int, QPointF> targets;
    for (int row : remaining) {
        const QPoint from = row < rowRects.size() ? rowRects.at(row).topLeft() : QPoint();
        const QPointF offset = proposedRects.value(row).topLeft() - from;
        // A row that no longer moves still slides back from wherever it was shown.
        if (differs(offset, QPointF()) || displacementOffsets.contains(row))
            targets.insert(row, offset);
    }

    if (displacementAnimation) {
        displacementAnimation->disconnect(q);
        displacementAnimation->stop();
        displacementAnimation->deleteLater();
        displacementAnimation = nullptr;
    }
    displacementStarts.clear();
    displacementTargets = targets;
    bool changed = false;
    displacementReach = 0;
    for (auto it = displacementTargets.cbegin(); it != displacementTargets.cend(); ++it) {
        const QPointF start = displacementOffsets.value(it.key());
        displacementStarts.insert(it.key(), start);
        changed = changed || differs(start, it.value());
        displacementReach = std::max({ displacementReach, verticalReach(start), verticalReach(it.value()) });
    }
    if (!changed || !animate) {
        displacementOffsets = displacementTargets;
        q->viewport()->update();
        return;
    }

    const VeloraElement::Animation tokens = q->themeAnimation();
    auto *animation = new QVariantAnimation(q);
    animation->setObjectName(QStringLiteral("_q_veloraFlowDragDisplacementAnimation"));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(tokens.fast);
    animation->setEasingCurve(tokens.decelerate);
    displacementAnimation = animation;
    QObject::connect(animation, &QVariantAnimation::valueChanged, q, [this](const QVariant &value) {
        const qreal t = value.toReal();
        for (auto it = displacementTargets.cbegin(); it != displacementTargets.cend(); ++it) {
            const QPointF start = displacementStarts.value(it.key());
            const QPointF offset = start + (it.value() - start) * t;
            displacementOffsets.insert(it.key(), offset);
            // A theme's easing may overshoot the ends.
            displacementReach = std::max(displacementReach, verticalReach(offset));
        }
        q->viewport()->update();
    });
    QObject::connect(animation, &QVariantAnimation::finished, q, [this, animation] {
        if (displacementAnimation != animation)
            return;
        displacementOffsets = displacementTargets;
        displacementAnimation = nullptr;
        animation->deleteLater();
        q->viewport()->update();
    });
    // Restarting from the current offsets keeps quick slot changes from jumping; the motion policy may
    // shorten the slide or finish it before this returns.
    velora::detail::startMotionTransition(animation, tokens.fast, true, QAbstractAnimation::KeepWhenStopped);
}

QPixmap FlowViewPrivate::renderItemPixmap(int row) const
{
    QAbstractItemDelegate *delegate = q->itemDelegate();
    if (!q->model() || !delegate || row < 0 || row >= modelRowCount())
        return {};
    ensureLayout();
    if (row >= rowRects.size() || rowRects.at(row).isEmpty())
        return {};
    const QSize size = rowRects.at(row).size();
    const qreal dpr = q->devicePixelRatioF();
    QPixmap pixmap(QSize(int(std::lround(size.width() * dpr)), int(std::lround(size.height() * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QModelIndex index = indexForRow(row);
    delegate->paint(&painter, optionForIndex(index, QRect(QPoint(0, 0), size)), index);
    return pixmap;
}

QPixmap FlowViewPrivate::renderDragPixmap() const
{
    if (dragRows.isEmpty())
        return {};
    const QPixmap anchor = renderItemPixmap(dragAnchorRow);
    const int count = int(dragRows.size());
    if (anchor.isNull() || count == 1)
        return anchor;
    QList<QPixmap> under;
    for (int layer = 1; layer < std::min(count, 3); ++layer) {
        const int row = dragRows.at(layer);
        under.append(row != dragAnchorRow ? renderItemPixmap(row) : anchor);
    }
    return detail::stackedDragImage(anchor, under, count, detail::dragStackLook(*q), q->layoutDirection());
}

void FlowViewPrivate::paintReorderFeedback(QPainter &painter)
{
    const QColor accent = q->themeColorsRef().accentDefault;
    if (dropSlot >= 0) {
        const QRect r = contentToViewport(dropIndicatorRectForSlot(dropSlot));
        if (r.isValid()) {
            // The line stands on the indicator's leading edge; right to left on the pixels a mirror
            // image of the left-to-right line takes.
            const int x = mirrored() ? r.right() + 1 : r.left();
            painter.save();
            painter.setPen(QPen(accent, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawLine(QPoint(x, r.top()), QPoint(x, r.bottom()));
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawEllipse(QRect(x - 3, r.top() - 3, 6, 6));
            painter.drawEllipse(QRect(x - 3, r.bottom() - 3, 6, 6));
            painter.restore();
        }
    }
}

} // namespace velora::collections
