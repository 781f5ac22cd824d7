#include "core/Painting.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>

namespace velora::painting {

namespace {

int roundHalfAwayFromZero(double value)
{
    return int(std::lround(value));
}

bool isEmpty(const QRectF &rect)
{
    // Written so that NaN sizes count as empty too.
    return !(rect.width() > 0) || !(rect.height() > 0);
}

} // namespace

DpiPaintMetrics::DpiPaintMetrics(const QTransform &transform)
    : deviceTransform(transform)
    , pixelAligned(std::abs(transform.m12()) < 1e-6 && std::abs(transform.m21()) < 1e-6
          && std::abs(transform.m11()) > 1e-6 && std::abs(transform.m22()) > 1e-6
          && std::abs(transform.determinant()) > 1e-12)
    , scaleX(std::abs(transform.m11()))
    , scaleY(std::abs(transform.m22()))
{ }

QRectF DpiPaintMetrics::alignedOuterRect(const QRectF &rect) const
{
    if (!pixelAligned || isEmpty(rect))
        return rect;
    const QRectF device = deviceTransform.mapRect(rect).normalized();
    const int x0 = roundHalfAwayFromZero(device.x());
    const int y0 = roundHalfAwayFromZero(device.y());
    const int x1 = std::max(x0, roundHalfAwayFromZero(device.x() + device.width()));
    const int y1 = std::max(y0, roundHalfAwayFromZero(device.y() + device.height()));
    bool invertible = false;
    const QTransform inverse = deviceTransform.inverted(&invertible);
    if (!invertible)
        return rect;
    return inverse.mapRect(QRectF(x0, y0, x1 - x0, y1 - y0)).normalized();
}

void paintRoundedSurface(QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint)
{
    const bool hasFill = paint.fill.isValid() && paint.fill.alpha() >= 1;
    const bool hasBorder = paint.border.isValid() && paint.border.alpha() >= 1 && paint.borderWidth > 0;
    if ((!hasFill && !hasBorder) || isEmpty(rect))
        return;

    const DpiPaintMetrics metrics(painter.deviceTransform());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, paint.radius > 0);

    if (hasBorder) {
        const double halfWidth = paint.borderWidth / 2;
        QRectF strokeRect = rect.adjusted(halfWidth, halfWidth, -halfWidth, -halfWidth);
        double penWidth = paint.borderWidth;
        // Only an even scale keeps a whole-pixel pen whole on both axes; otherwise a snapped rectangle
        // would still give a blurred edge on one of them.
        if (metrics.pixelAligned && qFuzzyCompare(1 + metrics.scaleX, 1 + metrics.scaleY)) {
            const QTransform &transform = metrics.deviceTransform;
            QRectF device = transform.mapRect(metrics.alignedOuterRect(rect)).normalized();
            const int deviceWidth = std::max(1, roundHalfAwayFromZero(paint.borderWidth * metrics.scaleX));
            const double inset = deviceWidth / 2.0;
            device.adjust(inset, inset, -inset, -inset);
            bool invertible = false;
            const QTransform inverse = transform.inverted(&invertible);
            if (invertible)
                strokeRect = inverse.mapRect(device).normalized();
            penWidth = deviceWidth / metrics.scaleX;
        }
        painter.setPen(QPen(paint.border, penWidth));
        painter.setBrush(hasFill ? QBrush(paint.fill) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(strokeRect, paint.radius, paint.radius, Qt::AbsoluteSize);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(paint.fill);
        painter.drawRoundedRect(metrics.alignedOuterRect(rect), paint.radius, paint.radius, Qt::AbsoluteSize);
    }

    painter.restore();
}

} // namespace velora::painting
