#pragma once

#include "core/MotionPolicy.h"

#include <QtCore/QRect>
#include <QtCore/QVariantAnimation>
#include <QtCore/Qt>

// Small pieces the check box, radio button, toggle switch and rating control share.
namespace velora::basicinput::detail {

/*!
    The keyboard-focus flag after focus arrived for @p reason: the ring shows after Tab, Backtab and
    shortcuts, never after a click, and other reasons (window activation, popups) leave it as it was.
*/
inline bool keyboardFocusAfterFocusIn(Qt::FocusReason reason, bool current)
{
    switch (reason) {
    case Qt::MouseFocusReason:
        return false;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return current;
    }
}

/// @p rect placed for @p direction inside @p outer (QStyle::visualRect without a style).
inline QRect mirrored(Qt::LayoutDirection direction, const QRect &outer, const QRect &rect)
{
    if (direction == Qt::LeftToRight)
        return rect;
    return QRect(outer.left() + outer.right() - rect.right(), rect.top(), rect.width(), rect.height());
}

/// Restarts @p animation from @p from to @p to as a transition of @p durationMs under the motion policy.
inline void runTransition(
    QVariantAnimation *animation, const QVariant &from, const QVariant &to, int durationMs)
{
    if (!animation)
        return;
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(to);
    velora::detail::startMotionTransition(animation, durationMs, true, QAbstractAnimation::KeepWhenStopped);
}

} // namespace velora::basicinput::detail
