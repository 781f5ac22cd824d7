// The selector bar's geometry: where its indicator sits under a segment, and the layout queries.

#include "navigation/SelectorBar.h"

#include "navigation/SelectorBar_p.h"

#include <QtCore/QEvent>

namespace velora::navigation {

namespace metrics = detail::headerrow;

namespace {

/// The largest width of the selector bar's indicator; narrower segments get a narrower one.
constexpr int IndicatorWidth = 20;

} // namespace

QRect SelectorBarPrivate::indicatorRectForCell(const QRect &cell) const
{
    // Centred at the bottom of the segment: 20 px wide on every segment of at least 52 px.
    const int width = qMin(IndicatorWidth, qMax(0, cell.width() - 2 * metrics::Padding));
    return QRect((cell.left() + cell.right()) / 2 - width / 2,
        cell.bottom() - metrics::IndicatorThickness + 1, width, metrics::IndicatorThickness);
}

QList<int> SelectorBar::visibleItemIndexes() const
{
    d_ptr->ensureLayout();
    return d_ptr->shownIndexes;
}

QList<int> SelectorBar::hiddenItemIndexes() const
{
    d_ptr->ensureLayout();
    return d_ptr->hiddenIndexes;
}

QRect SelectorBar::itemGeometry(int index) const
{
    return d_ptr->itemGeometry(index);
}

QRect SelectorBar::selectedIndicatorGeometry(int index) const
{
    d_ptr->ensureLayout();
    return d_ptr->indicatorRectForItem(index);
}

QRect SelectorBar::selectorRowGeometry() const
{
    d_ptr->ensureLayout();
    return d_ptr->rowRect;
}

QRect SelectorBar::overflowBackGeometry() const
{
    d_ptr->ensureLayout();
    return d_ptr->backRect;
}

QRect SelectorBar::overflowForwardGeometry() const
{
    d_ptr->ensureLayout();
    return d_ptr->forwardRect;
}

QRect SelectorBar::overflowGeometry() const
{
    d_ptr->ensureLayout();
    return d_ptr->moreRect;
}

QSize SelectorBar::sizeHint() const
{
    return QSize(520, d_ptr->rowHeight());
}

QSize SelectorBar::minimumSizeHint() const
{
    return QSize(3 * metrics::ButtonWidth, d_ptr->rowHeight());
}

void SelectorBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->invalidateLayout(false);
}

void SelectorBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (d_ptr && event->type() == QEvent::LayoutDirectionChange)
        d_ptr->invalidateLayout(false);
}

} // namespace velora::navigation
