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
    d->ensureLayout();
    return d->shownIndexes;
}

QList<int> SelectorBar::hiddenItemIndexes() const
{
    d->ensureLayout();
    return d->hiddenIndexes;
}

QRect SelectorBar::itemGeometry(int index) const
{
    return d->itemGeometry(index);
}

QRect SelectorBar::selectedIndicatorGeometry(int index) const
{
    d->ensureLayout();
    return d->indicatorRectForItem(index);
}

QRect SelectorBar::selectorRowGeometry() const
{
    d->ensureLayout();
    return d->rowRect;
}

QRect SelectorBar::overflowBackGeometry() const
{
    d->ensureLayout();
    return d->backRect;
}

QRect SelectorBar::overflowForwardGeometry() const
{
    d->ensureLayout();
    return d->forwardRect;
}

QRect SelectorBar::overflowGeometry() const
{
    d->ensureLayout();
    return d->moreRect;
}

QSize SelectorBar::sizeHint() const
{
    return QSize(520, d->rowHeight());
}

QSize SelectorBar::minimumSizeHint() const
{
    return QSize(3 * metrics::ButtonWidth, d->rowHeight());
}

void SelectorBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d->invalidateLayout(false);
}

void SelectorBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (d && event->type() == QEvent::LayoutDirectionChange)
        d->invalidateLayout(false);
}

} // namespace velora::navigation
