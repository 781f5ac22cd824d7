/*
 * Builds a closed outline edge by edge, starting at the top left, in which each corner is a
 * quarter arc or a plain point.
 */
#include "dialogs_flyouts/overlay/RoundedCornerPath.h"

#include <algorithm>

namespace velora::overlay {

QPainterPath roundedCornerRectPath(
    const QRectF &rect, qreal radius, bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    QPainterPath path;
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return path;
    // A 100 by 40 rectangle with radius 30 gets 20, so neighbouring arcs meet without overlapping.
    // A NaN radius stays NaN and ends in the plain rectangle below.
    const qreal k = std::min(radius, std::min(rect.width(), rect.height()) / 2.0);
    if (!(k > 0)) {
        path.addRect(rect);
        return path;
    }
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal right = x + rect.width();
    const qreal bottom = y + rect.height();
    const qreal d = 2 * k;

    path.moveTo(topLeft ? QPointF(x + k, y) : QPointF(x, y));
    if (topRight) {
        path.lineTo(right - k, y);
        // Qt measures angles counter-clockwise from three o'clock, so starting at 90 with a sweep
        // of -90 runs from the circle's top to its right.
        path.arcTo(QRectF(right - d, y, d, d), 90, -90);
    } else {
        path.lineTo(right, y);
    }
    if (bottomRight) {
        path.lineTo(right, bottom - k);
        path.arcTo(QRectF(right - d, bottom - d, d, d), 0, -90);
    } else {
        path.lineTo(right, bottom);
    }
    if (bottomLeft) {
        path.lineTo(x + k, bottom);
        path.arcTo(QRectF(x, bottom - d, d, d), 270, -90);
    } else {
        path.lineTo(x, bottom);
    }
    if (topLeft) {
        path.lineTo(x, y + k);
        path.arcTo(QRectF(x, y, d, d), 180, -90);
    } else {
        path.lineTo(x, y);
    }
    path.closeSubpath();
    return path;
}

} // namespace velora::overlay
