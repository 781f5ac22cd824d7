#include "navigation/NavigationPainting_p.h"

#include "core/Painting.h"
#include "core/Painting_p.h"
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
    const painting::detail::BorderStroke stroke
        = painting::detail::crispBorderStroke(rect, borderWidth, metrics);
    return { stroke.rect, stroke.penWidth };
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
