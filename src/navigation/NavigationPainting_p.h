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

/// Strokes @p path with the square-capped, bevel-joined pen of the navigation surfaces and no brush.
void strokeOutline(QPainter &painter, const QPainterPath &path, const QColor &color, double penWidth);

} // namespace velora::navigation::detail
