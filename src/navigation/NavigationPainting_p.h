#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QPainterPath>

QT_BEGIN_NAMESPACE
class QPainter;
class QWidget;
QT_END_NAMESPACE

namespace velora::navigation::detail {

/// Where a border of logical width @p borderWidth runs inside @p rect so that it lands on whole
/// device pixels, and the pen width that covers them. Without @p visibleBorder only the outer edge is
/// snapped to device pixels and the pen width is 0.
struct CrispStroke
{
    QRectF rect;
    double penWidth = 0;
};

CrispStroke crispStroke(
    const QPainter &painter, const QRectF &rect, double borderWidth, bool visibleBorder = true);

/// Valid and not fully transparent.
inline bool isVisibleColor(const QColor &color)
{
    return color.isValid() && color.alpha() >= 1;
}

/// The window clears to transparent before painting: translucent and asking for it in its backdrop.
bool windowClearsToTransparent(const QWidget *widget);

/// Which corners of an outline are rounded.
struct RoundedCorners
{
    bool topLeft = false;
    bool topRight = false;
    bool bottomRight = false;
    bool bottomLeft = false;
};

/*!
    Strokes the outline of @p rect, the corners named in @p rounded rounded by @p radius, with the
    square-capped, bevel-joined pen of the navigation surfaces and no brush. @p rect is the pen's middle
    line, as crispStroke() gives it. Where the pen then covers whole device pixels, only the corners
    are stroked and the straight runs between them are filled: a stroke is rasterised along its whole
    length, which for a frame around a window's content costs more than the page inside it. Returns
    whether it drew that way.
*/
bool strokeOutline(QPainter &painter, const QRectF &rect, double radius, RoundedCorners rounded,
    const QColor &color, double penWidth);

} // namespace velora::navigation::detail
