// The selector bar's pointer, keyboard and focus events, all handled by its header row.

#include "navigation/SelectorBar.h"

#include "navigation/SelectorBar_p.h"

namespace velora::navigation {

void SelectorBar::mousePressEvent(QMouseEvent *event)
{
    if (!d_ptr->mousePress(event))
        QWidget::mousePressEvent(event);
}

void SelectorBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!d_ptr->mouseMove(event))
        QWidget::mouseMoveEvent(event);
}

void SelectorBar::mouseReleaseEvent(QMouseEvent *event)
{
    // The activation may delete the bar; nothing is touched afterwards.
    if (!d_ptr->mouseRelease(event))
        QWidget::mouseReleaseEvent(event);
}

void SelectorBar::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
}

void SelectorBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    d_ptr->leave();
}

void SelectorBar::keyPressEvent(QKeyEvent *event)
{
    if (!d_ptr->keyPress(event))
        QWidget::keyPressEvent(event);
}

void SelectorBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    d_ptr->focusIn(event);
}

void SelectorBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    d_ptr->focusOut();
}

} // namespace velora::navigation
