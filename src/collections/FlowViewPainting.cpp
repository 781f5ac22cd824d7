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

Typography::FontRole FlowView::fontRole() const { return d_ptr->fontRole; }

void FlowView::setFontRole(Typography::FontRole role)
{
    if (!d_ptr->setFontRole(role))
        return;
    d_ptr->invalidateFlowLayout(0);
    Q_EMIT fontRoleChanged();
}

bool FlowView::borderVisible() const { return d_ptr->borderVisible; }
bool FlowView::isBorderVisible() const { return d_ptr->borderVisible; }

void FlowView::setBorderVisible(bool visible)
{
    if (d_ptr->setBorderVisible(visible))
        Q_EMIT borderVisibleChanged();
}

QString FlowView::placeholderText() const { return d_ptr->placeholderText; }

void FlowView::setPlaceholderText(const QString &text)
{
    if (d_ptr->setPlaceholderText(text))
        Q_EMIT placeholderTextChanged();
}

QString FlowView::headerText() const { return d_ptr->headerText; }

void FlowView::setHeaderText(const QString &text)
{
    if (!d_ptr->setHeaderText(text))
        return;
    d_ptr->updateViewportMargins();
    d_ptr->layoutHeaderLabel();
    d_ptr->invalidateFlowLayout(0);
    Q_EMIT headerTextChanged();
}

void FlowView::scrollContentsBy(int dx, int dy)
{
    // The base repaints the whole viewport; the pixels move instead and the uncovered strip repaints.
    detail::scrollViewport(viewport(), dx, dy, { d_ptr->chrome.verticalBar() }, true);
    d_ptr->repaintScrolledCorners(dx, dy);
}

void FlowView::onThemeUpdated()
{
    d_ptr->applyThemeStyle();
    if (scrolling::ScrollBar *bar = d_ptr->chrome.verticalBar())
        bar->update();
    viewport()->update();
}

void FlowView::paintEvent(QPaintEvent *event)
{
    d_ptr->ensureLayout();
    d_ptr->followRelayout();
    {
        const QScopedValueRollback<bool> painting(d_ptr->painting, true);
        QWidget *vp = viewport();
        const QRect area = vp->rect();
        QPainter painter(vp);
        painter.setRenderHint(QPainter::Antialiasing);
        d_ptr->paintSurface(painter, event->region(), area);

        const int rowCount = d_ptr->modelRowCount();
        if (rowCount == 0)
            d_ptr->paintPlaceholder(painter, area);

        QAbstractItemDelegate *delegate = itemDelegate();
        if (delegate && model()) {
            d_ptr->applyDisplacement = !d_ptr->displacementOffsets.isEmpty();
            // Only the rows that meet the exposed region: a scroll step exposes a strip, and the fixed
            // frame's and the overlay bar's bands, which span the viewport between them.
            const QRegion shownRegion = d_ptr->viewportToContent(event->region());
            const QRect visible = shownRegion.boundingRect();
            const bool skipDragged = d_ptr->dragActive && !d_ptr->dragRows.isEmpty();
            // The committed layout may be older than the model while a pass waits; never paint rows
            // it no longer has.
            const int rowLimit = std::min<int>(rowCount, d_ptr->rowRects.size());
            // A row displaced by the drag may show in the exposed area while its own place lies outside
            // it; the bands are searched that much further so that no hole opens at an edge.
            const int reach = d_ptr->applyDisplacement ? d_ptr->displacementReach : 0;
            for (int b = d_ptr->firstLayoutBandIntersectingY(visible.top() - reach); b < d_ptr->bands.size();
                 ++b) {
                const LayoutBand &band = d_ptr->bands.at(b);
                if (band.top > visible.bottom() + reach)
                    break;
                const int end = std::min(band.endRow, rowLimit);
                for (int row = band.firstRow; row < end; ++row) {
                    const QRect &own = d_ptr->rowRects.at(row);
                    bool shown = shownRegion.intersects(own);
                    if (!shown && reach > 0) {
                        const QPointF offset = d_ptr->displacementOffsets.value(row);
                        shown
                            = shownRegion.intersects(own.translated(qRound(offset.x()), qRound(offset.y())));
                    }
                    if (!shown || (skipDragged && d_ptr->isDraggedRow(row)))
                        continue;
                    const QModelIndex index = d_ptr->indexForRow(row);
                    const QRect rect = visualRect(index);
                    delegate->paint(&painter, d_ptr->optionForIndex(index, rect), index);
                }
            }
            d_ptr->applyDisplacement = false;
        }

        if (d_ptr->dragActive)
            d_ptr->paintReorderFeedback(painter);

        d_ptr->paintCurrentItemFocus(painter);
        d_ptr->paintFrame(painter, event->region(), area);
        // The dragged stack goes over the frame and stays inside it, its count badge included.
        if (d_ptr->dragActive)
            detail::paintFloatingDragImage(painter, d_ptr->dragPixmap, d_ptr->dragPos,
                d_ptr->borderVisible ? area.adjusted(1, 1, -1, -1) : area, layoutDirection());
    }
    if (d_ptr->layoutDirty)
        d_ptr->scheduleLayoutUpdate();
}

} // namespace velora::collections
