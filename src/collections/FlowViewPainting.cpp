#include "collections/FlowView.h"

#include "collections/FlowView_p.h"
#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/Painting.h"
#include "core/StyleSheetColor_p.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include <cmath>

namespace velora::collections {

QFont FlowViewPrivate::roleFont(Typography::FontRole role) const { return q->themeFont(role).toQFont(); }

void FlowViewPrivate::applyThemeStyle()
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    QPalette palette = q->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, colors.textPrimary);
    palette.setColor(QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::HighlightedText, colors.textPrimary);
    q->setPalette(palette);
    q->setFont(roleFont(fontRole));
    if (QWidget *viewport = q->viewport()) {
        viewport->setAutoFillBackground(false);
        QPalette vp = viewport->palette();
        vp.setColor(QPalette::Base, Qt::transparent);
        vp.setColor(QPalette::Window, Qt::transparent);
        viewport->setPalette(vp);
        // The view always fills its whole viewport with the layer colour.
        detail::setViewportOpaque(viewport, true, colors.bgLayer);
    }
    if (headerLabel) {
        headerLabel->setFont(roleFont(Typography::FontRole::Subtitle));
        headerLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                       .arg(velora::detail::styleSheetColor(colors.textPrimary)));
    }
}

void FlowViewPrivate::updateViewportMargins()
{
    const int top = (headerLabel && !headerText.isEmpty()) ? headerLabel->sizeHint().height() + 8 : 0;
    q->setViewportMargins(0, top, 0, 0);
}

void FlowViewPrivate::layoutHeader()
{
    if (!headerLabel)
        return;
    if (headerText.isEmpty()) {
        headerLabel->hide();
        return;
    }
    const int h = headerLabel->sizeHint().height();
    headerLabel->setText(headerText);
    headerLabel->setGeometry(QRect(0, 0, q->width(), h + 8));
    headerLabel->show();
    headerLabel->raise();
}

void FlowViewPrivate::refreshAccessibleName()
{
    if (!autoAccessibleName.isEmpty())
        q->setAccessibleName(autoAccessibleName);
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

void FlowViewPrivate::paintBorder(QPainter &painter, const QRegion &region, const QRect &area)
{
    const QTransform transform = painter.deviceTransform();
    const qreal scale = transform.m11();
    if (transform.type() <= QTransform::TxScale && scale >= 1 && scale == transform.m22()
        && scale == std::round(scale)) {
        // On whole device pixels per pixel the shared frame lands on device pixels as it is.
        detail::RoundedViewFrame::Colors colors;
        colors.stroke = q->themeColorsRef().strokeDefault;
        frame.paint(painter, region, area.size(), colors);
        return;
    }
    // A fractional scale needs the outline snapped to device pixels.
    painting::RoundedSurfacePaint border;
    border.border = q->themeColorsRef().strokeDefault;
    border.borderWidth = 1.0;
    border.radius = 4.0;
    painting::paintRoundedSurface(painter, QRectF(area), border);
}

Typography::FontRole FlowView::fontRole() const { return d->fontRole; }

void FlowView::setFontRole(Typography::FontRole role)
{
    if (!velora::detail::acceptEnumValue(role, velora::logging::typographyCategory()))
        return;
    if (d->fontRole == role)
        return;
    d->fontRole = role;
    d->applyThemeStyle();
    d->invalidateFlowLayout(0);
    Q_EMIT fontRoleChanged();
}

bool FlowView::borderVisible() const { return d->borderVisible; }
bool FlowView::isBorderVisible() const { return d->borderVisible; }

void FlowView::setBorderVisible(bool visible)
{
    if (d->borderVisible == visible)
        return;
    d->borderVisible = visible;
    viewport()->update();
    Q_EMIT borderVisibleChanged();
}

QString FlowView::placeholderText() const { return d->placeholderText; }

void FlowView::setPlaceholderText(const QString &text)
{
    if (d->placeholderText == text)
        return;
    d->placeholderText = text;
    viewport()->update();
    Q_EMIT placeholderTextChanged();
}

QString FlowView::headerText() const { return d->headerText; }

void FlowView::setHeaderText(const QString &text)
{
    if (d->headerText == text)
        return;
    const QString old = std::exchange(d->headerText, text);
    d->headerLabel->setText(text);
    d->headerLabel->setVisible(!text.isEmpty());
    const QString current = accessibleName();
    // A name the application chose itself is never replaced.
    if (current.isEmpty() || current == old || current == d->autoAccessibleName) {
        d->autoAccessibleName = text;
        d->refreshAccessibleName();
    }
    d->updateViewportMargins();
    d->layoutHeader();
    d->invalidateFlowLayout(0);
    Q_EMIT headerTextChanged();
}

void FlowView::scrollContentsBy(int dx, int dy)
{
    // The base repaints the whole viewport; the pixels move instead and the uncovered strip repaints.
    detail::scrollViewport(viewport(), dx, dy, { d->chrome.verticalBar() }, true);
    d->repaintScrolledCorners(dx, dy);
}

void FlowViewPrivate::repaintScrolledCorners(int dx, int dy)
{
    if (borderVisible)
        detail::repaintScrolledFrameCorners(
            q->viewport(), q->viewport()->rect(), detail::kScrolledCornerReach, dx, dy);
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
        const VeloraElement::Colors &colors = themeColorsRef();
        const QRect area = vp->rect();
        QPainter painter(vp);
        painter.setRenderHint(QPainter::Antialiasing);
        // Rectangle by rectangle: one fill of the bounding rectangle would be clipped span by span
        // against a scroll step's region.
        for (const QRect &rect : event->region())
            painter.fillRect(rect, colors.bgLayer);

        const int rowCount = d->modelRowCount();
        if (rowCount == 0 && !d->placeholderText.isEmpty()) {
            painter.save();
            painter.setPen(colors.textTertiary);
            painter.setFont(d->roleFont(d->fontRole));
            painter.drawText(area, Qt::AlignCenter, d->placeholderText);
            painter.restore();
        }

        QAbstractItemDelegate *delegate = itemDelegate();
        if (delegate && model()) {
            d->applyDisplacement = !d->displacementOffsets.isEmpty();
            // Only the rows that meet the exposed region: a scroll step exposes a strip, and the fixed
            // frame's and the overlay bar's bands, which span the viewport between them.
            const QRegion shownRegion = event->region().translated(0, verticalOffset());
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

        if (d->borderVisible)
            d->paintBorder(painter, event->region(), area);
    }
    if (d->layoutDirty)
        d->scheduleLayoutUpdate();
}

} // namespace velora::collections
