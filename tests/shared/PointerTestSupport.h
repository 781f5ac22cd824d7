#pragma once

#include <QtCore/QPointF>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// The pointer over a widget as the window system brings it, for tests of what a control shows under the
// pointer and while a button is held on it.
namespace zuzezuza::test {

/// The pointer arriving at @p at in @p viewport: the hover events with which an item view lights up the
/// item there.
inline void hoverAt(QWidget *viewport, const QPointF &at)
{
    for (const QEvent::Type type : { QEvent::HoverEnter, QEvent::HoverMove }) {
        QHoverEvent hover(type, at, viewport->mapToGlobal(at), QPointF(-1, -1));
        QApplication::sendEvent(viewport, &hover);
    }
}

/// The left button pressed at @p at on @p target (@p type MouseButtonPress), held there, or let go there
/// (MouseButtonRelease).
inline void sendLeftButton(QWidget *target, QEvent::Type type, const QPointF &at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace zuzezuza::test
