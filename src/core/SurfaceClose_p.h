#pragma once

#include <QtGui/QCloseEvent>
#include <QtWidgets/QWidget>

namespace velora::detail {

/*!
    For the closeEvent() of a surface with a close() of its own (a fade or a slide, then closed()):
    QWidget::close() is not virtual, and hidden by it the surface would stay open behind its back. A
    shown surface ignores the event and runs its own close(), which hides it in its time; a hidden one
    takes the event as QWidget does.
*/
template<typename Surface>
void closeThroughOwnClose(Surface *surface, QCloseEvent *event)
{
    if (!surface->isVisible()) {
        event->accept();
        return;
    }
    event->ignore();
    surface->close();
}

} // namespace velora::detail
