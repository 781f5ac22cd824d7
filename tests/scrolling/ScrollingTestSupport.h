#pragma once

#include <QtGui/QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace zuzezuza::test::scrolling {

/// Delivers a wheel event to the widget under @p local of @p target as the platform would: spontaneous,
/// so that an event left unaccepted travels on to the parents. Returns whether someone accepted it.
inline bool deliverWheel(QWidget *target, QPoint local, QPoint angle, Qt::KeyboardModifiers modifiers = {},
    QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    QWidget *receiver = target->childAt(local) ? target->childAt(local) : target;
    const QPointF position = receiver->mapFrom(target, QPointF(local));
    QWheelEvent event(position, receiver->mapToGlobal(position), pixels, angle, Qt::NoButton, modifiers, phase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(receiver, &event);
    return event.isAccepted();
}

/// A wheel event sent straight to @p receiver (no propagation). Returns whether it was accepted.
inline bool sendWheel(QWidget *receiver, QPointF position, QPoint angle, Qt::KeyboardModifiers modifiers = {},
    QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    QWheelEvent event(position, receiver->mapToGlobal(position), pixels, angle, Qt::NoButton, modifiers, phase, false);
    event.setAccepted(false);
    QCoreApplication::sendEvent(receiver, &event);
    return event.isAccepted();
}

} // namespace zuzezuza::test::scrolling
