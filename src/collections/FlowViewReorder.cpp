#include "collections/FlowView.h"

#include "collections/FlowView_p.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace velora::collections {

bool FlowView::canReorderItems() const { return d->canReorderItems; }

void FlowView::setCanReorderItems(bool enabled)
{
    if (d->canReorderItems == enabled)
        return;
    d->canReorderItems = enabled;
    if (!enabled)
        d->endReorder();
    Q_EMIT canReorderItemsChanged();
}

void FlowView::Private::reorderPress(const QPoint &pos, int row)
{
    Q_UNUSED(pos);
    Q_UNUSED(row);
}

bool FlowView::Private::reorderMove(QMouseEvent *event)
{
    Q_UNUSED(event);
    return false;
}

bool FlowView::Private::reorderRelease(QMouseEvent *event)
{
    Q_UNUSED(event);
    return false;
}

void FlowView::Private::paintReorderFeedback(QPainter &painter) { Q_UNUSED(painter); }

void FlowView::Private::reorderRowsChanged(const QModelIndex &parent) { Q_UNUSED(parent); }

void FlowView::Private::endReorder()
{
    dragActive = false;
    dragAnchorRow = -1;
    dragRows.clear();
    selectOnRelease = false;
    resetDragReorderFeedback();
}

void FlowView::Private::clearDragAnimations()
{
    if (displacementAnimation) {
        displacementAnimation->stop();
        displacementAnimation->deleteLater();
        displacementAnimation = nullptr;
    }
    displacementOffsets.clear();
    displacementStarts.clear();
    displacementTargets.clear();
}

void FlowView::Private::resetDragReorderFeedback()
{
    dropSlot = -1;
    dropIndicatorRects.clear();
    dragPixmap = QPixmap();
    clearDragAnimations();
}

} // namespace velora::collections
