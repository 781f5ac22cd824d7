#include "navigation/NavigationPainting_p.h"

#include "core/Painting.h"
#include "windowing/BackdropState.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

namespace velora::navigation::detail {

CrispStroke crispStroke(const QPainter &painter, const QRectF &rect, double borderWidth, bool visibleBorder)
{
    const painting::DpiPaintMetrics metrics(painter.deviceTransform());
    if (!visibleBorder)
        return { metrics.alignedOuterRect(rect), 0 };
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return { QRectF(), borderWidth };
    const double half = borderWidth / 2;
    CrispStroke stroke { rect.adjusted(half, half, -half, -half), borderWidth };
    // A whole-pixel pen stays whole on both axes only under an even scale.
    if (metrics.pixelAligned && qFuzzyCompare(1 + metrics.scaleX, 1 + metrics.scaleY)) {
        const int deviceWidth = std::max(1, int(std::lround(borderWidth * metrics.scaleX)));
        QRectF device = metrics.deviceTransform.mapRect(metrics.alignedOuterRect(rect)).normalized();
        const double inset = deviceWidth / 2.0;
        device.adjust(inset, inset, -inset, -inset);
        bool invertible = false;
        const QTransform inverse = metrics.deviceTransform.inverted(&invertible);
        if (invertible)
            stroke.rect = inverse.mapRect(device).normalized();
        stroke.penWidth = deviceWidth / metrics.scaleX;
    }
    return stroke;
}

bool windowClearsToTransparent(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return window && window->testAttribute(Qt::WA_TranslucentBackground)
        && windowing::windowBackdropRequiresTransparentClear(window);
}

void strokeOutline(QPainter &painter, const QPainterPath &path, const QColor &color, double penWidth)
{
    QPen pen(color, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace velora::navigation::detail
