#pragma once

#include "core/SaturatedArithmetic_p.h"

#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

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

/*!
    Gives @p painter the direction of @p widget. A QPainter opened on a widget starts with the
    application's direction, and a text it draws aligns (Qt::AlignLeft is the leading edge unless
    Qt::AlignAbsolute says otherwise) and orders its bidirectional runs by that direction: a
    right-to-left window of a left-to-right application would show its texts left to right. Every
    control that paints text opens its painter with this, so that the application-wide and the
    widget-level right-to-left renders are one picture.
*/
inline void followWidgetDirection(QPainter &painter, const QWidget &widget)
{
    painter.setLayoutDirection(widget.layoutDirection());
}

} // namespace velora::detail
