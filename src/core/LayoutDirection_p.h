#pragma once

#include "core/SaturatedArithmetic_p.h"

#include <QtCore/QRect>
#include <QtCore/QRectF>

// Controls lay their parts out once, from the left, and place them for the widget's direction at the
// end: in a right-to-left layout "left" is the leading edge, so every part is mirrored across the
// middle of the rectangle that holds it.
namespace velora::detail {

/// @p rect, laid out from the left inside @p outer, where a layout of @p direction shows it
/// (QStyle::visualRect without a style).
inline QRect visualRect(Qt::LayoutDirection direction, const QRect &outer, const QRect &rect)
{
    if (direction != Qt::RightToLeft)
        return rect;
    return saturatedRect(
        qint64(outer.left()) + outer.right() - rect.right(), rect.top(), rect.width(), rect.height());
}

/// The same for rectangles in real coordinates, whose right edge is left + width.
inline QRectF visualRect(Qt::LayoutDirection direction, const QRectF &outer, const QRectF &rect)
{
    if (direction != Qt::RightToLeft)
        return rect;
    return QRectF(outer.left() + outer.right() - rect.right(), rect.top(), rect.width(), rect.height());
}

/*!
    Set on a menu for as long as a library opener shows it right to left with its top-right corner at
    the point given, as Qt shows one at the pointer: a menu that keeps a band for its shadow round its
    surface then moves the band out from that corner rather than the top-left one.
*/
inline constexpr char kMenuOpensAtTopRightProperty[] = "_velora_menuOpensAtTopRight";

/// The x of a point laid out from the left inside @p outer, in real coordinates.
inline double visualX(Qt::LayoutDirection direction, const QRectF &outer, double x)
{
    return direction == Qt::RightToLeft ? outer.left() + outer.right() - x : x;
}

} // namespace velora::detail
