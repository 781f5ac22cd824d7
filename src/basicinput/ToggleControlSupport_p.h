#pragma once

#include "core/MotionPolicy.h"
#include "core/SaturatedArithmetic_p.h"
#include "core/VeloraElement.h"

#include <QtCore/QRect>
#include <QtCore/QVariantAnimation>
#include <QtCore/Qt>

// Small pieces the check box, radio button, toggle switch and rating control share.
namespace velora::basicinput::detail {

/// The colours of a check box's box or a radio button's circle; an invalid border or glyph is not drawn.
struct IndicatorColors
{
    QColor fill;
    QColor border;
    QColor glyph;
};

/*!
    The box or circle of a check box, a radio button or a check box drawn in a list, by state. An
    unchecked one is all outline: the strong stroke over the faint alternative fills, as the toggle
    switch's off track has them, keeps it apart from light and dark pages alike, where the weaker strokes
    over an opaque fill faded into the page. A disabled one outlines in the disabled text ink, as the
    toggle switch does, fainter than an enabled one in every theme.
*/
inline IndicatorColors indicatorColors(
    const VeloraElement::Colors &colors, bool enabled, bool checked, bool pressed, bool hovered)
{
    if (!enabled)
        return { colors.controlDisabled, colors.textDisabled, colors.textDisabled };
    if (checked) {
        const QColor &fill = pressed ? colors.accentTertiary : hovered ? colors.accentSecondary : colors.accentDefault;
        return { fill, QColor(), colors.textOnAccent };
    }
    const QColor &fill = pressed ? colors.controlTertiary : hovered ? colors.controlAltTertiary : colors.controlAltSecondary;
    return { fill, colors.strokeStrong, QColor() };
}

/// @p rect placed for @p direction inside @p outer (QStyle::visualRect without a style).
inline QRect mirrored(Qt::LayoutDirection direction, const QRect &outer, const QRect &rect)
{
    if (direction == Qt::LeftToRight)
        return rect;
    return velora::detail::saturatedRect(
        qint64(outer.left()) + outer.right() - rect.right(), rect.top(), rect.width(), rect.height());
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
