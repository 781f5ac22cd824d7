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
    d_ptr->paint(painter);
}

void Pivot::mousePressEvent(QMouseEvent *event)
{
    if (!d_ptr->mousePress(event))
        QWidget::mousePressEvent(event);
}

void Pivot::mouseMoveEvent(QMouseEvent *event)
{
    if (!d_ptr->mouseMove(event))
        QWidget::mouseMoveEvent(event);
}

void Pivot::mouseReleaseEvent(QMouseEvent *event)
{
    // The activation may delete this control; nothing is touched afterwards.
    if (!d_ptr->mouseRelease(event))
        QWidget::mouseReleaseEvent(event);
}

void Pivot::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
}

void Pivot::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    d_ptr->leave();
}

void Pivot::keyPressEvent(QKeyEvent *event)
{
    // Tab without Control, Up, Down, Escape and every other key go on to the parent.
    if (!d_ptr->keyPress(event))
        QWidget::keyPressEvent(event);
}

void Pivot::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    d_ptr->focusIn(event);
}

void Pivot::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    d_ptr->focusOut();
}

} // namespace velora::navigation
