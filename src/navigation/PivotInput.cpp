// The pivot's events: painting, mouse, keyboard and focus, all handled by its header row.

#include "navigation/Pivot.h"

#include "core/LayoutDirection_p.h"
#include "navigation/Pivot_p.h"

#include <QtGui/QPainter>

namespace velora::navigation {

void Pivot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    d->paint(painter);
}

void Pivot::mousePressEvent(QMouseEvent *event)
{
    if (!d->mousePress(event))
        QWidget::mousePressEvent(event);
}

void Pivot::mouseMoveEvent(QMouseEvent *event)
{
    if (!d->mouseMove(event))
        QWidget::mouseMoveEvent(event);
}

void Pivot::mouseReleaseEvent(QMouseEvent *event)
{
    // The activation may delete this control; nothing is touched afterwards.
    if (!d->mouseRelease(event))
        QWidget::mouseReleaseEvent(event);
}

void Pivot::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
}

void Pivot::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    d->leave();
}

void Pivot::keyPressEvent(QKeyEvent *event)
{
    // Tab without Control, Up, Down, Escape and every other key go on to the parent.
    if (!d->keyPress(event))
        QWidget::keyPressEvent(event);
}

void Pivot::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    d->focusIn(event);
}

void Pivot::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    d->focusOut();
}

} // namespace velora::navigation
