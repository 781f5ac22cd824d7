#pragma once

#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"
#include "core/VeloraElement.h"

#include <QtCore/QRect>
#include <QtCore/QVariantAnimation>
#include <QtCore/Qt>
#include <QtGui/QFontMetrics>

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
    return velora::detail::visualRect(direction, outer, rect);
}

/// How far a check box's box (by default) and a radio button's circle sit in from the leading edge,
/// and the text from the trailing one: room for the focus ring along the edge and a little page.
inline constexpr int kIndicatorMargin = 8;

/*!
    The row of a check box or a radio button: the box or circle of side @p side, @p margin in from the
    leading edge and centred vertically, then the text @p gap after it, ending @p margin before the
    trailing edge. The focus ring runs along the control's edge, round both: the margins and the
    padding above and below are what keep it off the indicator and the text.
*/
struct IndicatorRow
{
    int margin = 0;
    int side = 0;
    int gap = 0;

    /// The size that holds @p text in @p metrics' font with @p verticalPadding above and below.
    QSize sizeHint(const QFontMetrics &metrics, const QString &text, int verticalPadding) const
    {
        int width = 2 * margin + side;
        if (!text.isEmpty())
            width += gap + metrics.horizontalAdvance(text);
        return QSize(width, qMax(metrics.height(), side) + 2 * verticalPadding);
    }

    /// The box or circle inside the control's rectangle @p bounds, mirrored for @p direction.
    QRect indicatorRect(Qt::LayoutDirection direction, const QRect &bounds) const
    {
        return mirrored(direction, bounds, QRect(margin, (bounds.height() - side) / 2, side, side));
    }

    /// The text's rectangle inside @p bounds, mirrored for @p direction.
    QRect textRect(Qt::LayoutDirection direction, const QRect &bounds) const
    {
        return mirrored(direction, bounds,
            QRect(QPoint(margin + side + gap, 0), QPoint(bounds.width() - 1 - margin, bounds.height() - 1)));
    }
};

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
