// What the selector bar paints, and how its indicator is published while it travels.

#include "navigation/SelectorBar.h"

#include "core/LayoutDirection_p.h"
#include "navigation/SelectorBar_p.h"

#include <QtGui/QPainter>

namespace velora::navigation {

void SelectorBarPrivate::indicatorRectChanged()
{
    // Observers follow the travelling indicator through this dynamic property.
    q->setProperty("animatedIndicatorRect", indicatorRect);
}

void SelectorBarPrivate::indicatorArrived()
{
    // Layout passes leave the indicator alone while it moves; once it stops, the next pass puts it
    // under the selected segment again, should the list have changed meanwhile.
    invalidateLayout(false);
}

void SelectorBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    d_ptr->paint(painter);
}

void SelectorBar::onThemeUpdated()
{
    // Theme broadcasts may arrive while the bar is still being built.
    if (!d_ptr || !d_ptr->indicatorAnimation)
        return;
    d_ptr->configureIndicatorAnimation();
    // A new font scale makes the row higher or lower.
    d_ptr->invalidateLayout(d_ptr->rowRect.height() != d_ptr->rowHeight());
}

} // namespace velora::navigation
