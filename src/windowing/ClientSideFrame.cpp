#include "windowing/ClientSideFrame.h"

#include "core/Painting.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace velora::windowing {

namespace {

constexpr int kShadowRings = 10;

struct BorderGeometry
{
    QRectF rect;
    double penWidth = 1.0;
};

// Under an even scale the stroke is snapped in device space, so a 1.5 or 2 scale still gives a crisp
// line of whole device pixels instead of one smeared over two.
BorderGeometry borderGeometry(const QPainter &painter, const QRect &frame)
{
    BorderGeometry border { QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 1.0 };
    const QTransform transform = painter.deviceTransform();
    const double scale = transform.m11();
    const bool evenScale = std::abs(transform.m12()) < 1e-6 && std::abs(transform.m21()) < 1e-6
        && std::abs(transform.determinant()) >= 1e-12 && qFuzzyCompare(1.0 + scale, 1.0 + transform.m22());
    if (!evenScale)
        return border;
    bool invertible = false;
    const QTransform inverse = transform.inverted(&invertible);
    if (!invertible)
        return border;
    const QRectF device = transform.mapRect(QRectF(frame)).normalized();
    const double left = std::round(device.left());
    const double top = std::round(device.top());
    const double right = std::round(device.right());
    const double bottom = std::round(device.bottom());
    const double devicePen = std::max(1.0, std::round(std::abs(scale)));
    const double half = devicePen / 2.0;
    const QRectF snapped(QPointF(left + half, top + half), QPointF(right - half, bottom - half));
    border.rect = inverse.mapRect(snapped).normalized();
    border.penWidth = devicePen / std::abs(scale);
    return border;
}

} // namespace

void paintClientSideFrame(QPainter &painter, const ClientSideFramePaintOptions &options)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(options.windowRect, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const QRect &frame = options.frameRect;
    const double factor = options.darkAppearance ? 0.46 : 0.34;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kShadowRings; ++i) {
        QColor ring = options.shadow.color;
        const double alpha = (1.0 - i / double(kShadowRings)) * options.shadow.opacity * factor;
        ring.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
        painter.setBrush(ring);
        painter.drawRoundedRect(QRectF(frame.left() - i, frame.top() + 2 - i, (frame.width() - 1) + 2 * i,
                                    (frame.height() - 1) + 2 * i),
            options.radius + i, options.radius + i);
    }

    const BorderGeometry border = borderGeometry(painter, frame);
    if (options.paintedSurface) {
        QPainterPath path;
        path.addRoundedRect(border.rect, options.radius, options.radius);
        painter.save();
        painter.setClipPath(path);
        WindowBackdropMaterial::paint(painter, border.rect, options.material);
        painter.restore();
        QPen pen(options.stroke, border.penWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    } else {
        QColor fill = options.fill;
        if (options.compositedSurface) {
            // Translucent enough for the compositor's blur to show, opaque enough to keep text legible.
            if (options.effect == BackdropEffect::Acrylic)
                fill.setAlpha(options.darkAppearance ? 142 : 164);
            else
                fill.setAlpha(options.darkAppearance ? 188 : 214);
        }
        painting::paintRoundedSurface(painter, QRectF(frame), { fill, options.stroke, 1.0, options.radius });
    }
    painter.restore();
}

} // namespace velora::windowing
