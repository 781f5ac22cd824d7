#include "collections/FlowView.h"

#include "collections/FlowView_p.h"
#include "collections/ItemViewDragImage_p.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

namespace velora::collections {

void FlowViewPrivate::updateViewportMargins()
{
    q->setViewportMargins(0, headerBandHeight(), 0, 0);
}

QStyleOptionViewItem FlowViewPrivate::optionForIndex(const QModelIndex &index, const QRect &rect) const
{
    QStyleOptionViewItem option;
    q->initViewItemOption(&option);
    option.rect = rect;
    option.font = q->font();
    option.widget = q->viewport();
    const bool enabled = q->isEnabled();
    option.state.setFlag(QStyle::State_Enabled, enabled);
    if (const QItemSelectionModel *selection = q->selectionModel(); selection && selection->isSelected(index))
        option.state |= QStyle::State_Selected;
    if (enabled && index.row() == hoverRow)
        option.state |= QStyle::State_MouseOver;
    if (q->hasFocus())
        option.state |= QStyle::State_Active;
    return option;
}

Typography::FontRole FlowView::fontRole() const { return d->fontRole; }

void FlowView::setFontRole(Typography::FontRole role)
{
    if (!d->setFontRole(role))
        return;
    d->invalidateFlowLayout(0);
    Q_EMIT fontRoleChanged();
}

bool FlowView::borderVisible() const { return d->borderVisible; }
bool FlowView::isBorderVisible() const { return d->borderVisible; }

void FlowView::setBorderVisible(bool visible)
{
    if (d->setBorderVisible(visible))
        Q_EMIT borderVisibleChanged();
}

QString FlowView::placeholderText() const { return d->placeholderText; }

void FlowView::setPlaceholderText(const QString &text)
{
    if (d->setPlaceholderText(text))
        Q_EMIT placeholderTextChanged();
}

QString FlowView::headerText() const { return d->headerText; }

void FlowView::setHeaderText(const QString &text)
{
    if (!d->setHeaderText(text))
        return;
    d->updateViewportMargins();
    d->layoutHeaderLabel();
    d->invalidateFlowLayout(0);
    Q_EMIT headerTextChanged();
}

void FlowView::scrollContentsBy(int dx, int dy)
{
    // The base repaints the whole viewport; the pixels move instead and the uncovered strip repaints.
    detail::scrollViewport(viewport(), dx, dy, { d->chrome.verticalBar() }, true);
    d->repaintScrolledCorners(dx, dy);
}

void FlowView::onThemeUpdated()
{
    d->applyThemeStyle();
    if (scrolling::ScrollBar *bar = d->chrome.verticalBar())
        bar->update();
    viewport()->update();
}

void FlowView::paintEvent(QPaintEvent *event)
{
    d->ensureLayout();
    d->followRelayout();
    {
        const QScopedValueRollback<bool> painting(d->painting, true);
        QWidget *vp = viewport();
        const QRect area = vp->rect();
        QPainter painter(vp);
        painter.setRenderHint(QPainter::Antialiasing);
        d->paintSurface(painter, event->region(), area);

        const int rowCount = d->modelRowCount();
        if (rowCount == 0)
            d->paintPlaceholder(painter, area);

        QAbstractItemDelegate *delegate = itemDelegate();
        if (delegate && model()) {
            d->applyDisplacement = !d->displacementOffsets.isEmpty();
            // Only the rows that meet the exposed region: a scroll step exposes a strip, and the fixed
            // frame's and the overlay bar's bands, which span the viewport between them.
            const QRegion shownRegion = d->viewportToContent(event->region());
            const QRect visible = shownRegion.boundingRect();
            const bool skipDragged = d->dragActive && !d->dragRows.isEmpty();
            // The committed layout may be older than the model while a pass waits; never paint rows
            // it no longer has.
            const int rowLimit = std::min<int>(rowCount, d->rowRects.size());
            // A row displaced by the drag may show in the exposed area while its own place lies outside
            // it; the bands are searched that much further so that no hole opens at an edge.
            const int reach = d->applyDisplacement ? d->displacementReach : 0;
            for (int b = d->firstLayoutBandIntersectingY(visible.top() - reach); b < d->bands.size(); ++b) {
                const LayoutBand &band = d->bands.at(b);
                if (band.top > visible.bottom() + reach)
                    break;
                const int end = std::min(band.endRow, rowLimit);
                for (int row = band.firstRow; row < end; ++row) {
                    const QRect &own = d->rowRects.at(row);
                    bool shown = shownRegion.intersects(own);
                    if (!shown && reach > 0) {
                        const QPointF offset = d->displacementOffsets.value(row);
                        shown
                            = shownRegion.intersects(own.translated(qRound(offset.x()), qRound(offset.y())));
                    }
                    if (!shown || (skipDragged && d->isDraggedRow(row)))
                        continue;
                    const QModelIndex index = d->indexForRow(row);
                    const QRect rect = visualRect(index);
                    delegate->paint(&painter, d->optionForIndex(index, rect), index);
                }
            }
            d->applyDisplacement = false;
        }

        if (d->dragActive)
            d->paintReorderFeedback(painter);

        d->paintCurrentItemFocus(painter);
        d->paintFrame(painter, event->region(), area);
        // The dragged stack goes over the frame and stays inside it, its count badge included.
        if (d->dragActive)
            detail::paintFloatingDragImage(
                painter, d->dragPixmap, d->dragPos, d->borderVisible ? area.adjusted(1, 1, -1, -1) : area,
                layoutDirection());
    }
    if (d->layoutDirty)
        d->scheduleLayoutUpdate();
}

} // namespace velora::collections
