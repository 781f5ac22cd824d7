#include "core/Painting.h"
#include "core/Painting_p.h"

#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QPixmapCache>
#include <QtGui/QRegion>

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

namespace {

bool hasFillOf(const RoundedSurfacePaint &paint)
{
    return paint.fill.isValid() && paint.fill.alpha() >= 1;
}

bool hasBorderOf(const RoundedSurfacePaint &paint)
{
    return paint.border.isValid() && paint.border.alpha() >= 1 && paint.borderWidth > 0;
}

bool evenScale(const DpiPaintMetrics &metrics)
{
    return qFuzzyCompare(1 + metrics.scaleX, 1 + metrics.scaleY);
}

// The whole-pixel width of the border on the device, as the single primitive draws it.
int deviceBorderWidth(const RoundedSurfacePaint &paint, const DpiPaintMetrics &metrics)
{
    return std::max(1, roundHalfAwayFromZero(paint.borderWidth * metrics.scaleX));
}

using Stroke = detail::BorderStroke;

// Where the single primitive's pen runs: the border's middle line, and its width.
Stroke strokeOf(const QRectF &rect, const RoundedSurfacePaint &paint, const DpiPaintMetrics &metrics)
{
    return detail::crispBorderStroke(rect, paint.borderWidth, metrics);
}

void drawUnsplit(QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint, bool hasFill,
    bool hasBorder, const DpiPaintMetrics &metrics)
{
    painter.setRenderHint(QPainter::Antialiasing, paint.radius > 0);
    if (hasBorder) {
        const Stroke stroke = strokeOf(rect, paint, metrics);
        painter.setPen(QPen(paint.border, stroke.penWidth));
        painter.setBrush(hasFill ? QBrush(paint.fill) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(stroke.rect, paint.radius, paint.radius, Qt::AbsoluteSize);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(paint.fill);
        painter.drawRoundedRect(metrics.alignedOuterRect(rect), paint.radius, paint.radius, Qt::AbsoluteSize);
    }
}

bool splittableTarget(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    const QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    // The formats of widget backing stores. Others convert on every blend, and the primitive's
    // conversions round differently from those of whole-pixel fills.
    const QImage::Format format = static_cast<const QImage *>(device)->format();
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
}

// The painter's own premultiplied value of @p color, which can differ from a plain 8-bit
// premultiplication.
QRgb premultipliedByPainter(const QColor &color)
{
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.fill(0);
    QPainter(&probe).fillRect(QRect(0, 0, 1, 1), color);
    return probe.pixel(0, 0);
}

// Blends the premultiplied @p source over the device rectangle @p area, painted with an identity
// device transform, as an image: a translucent colour filled through fillRect() costs a blend call per
// scan line, which dominates a tall, narrow run, while an image blends with the same per-pixel result.
// The image goes in bands of a few dozen lines: the raster engine hands a blend of about a hundred
// lines or more to worker threads and waits for them, which for a run one pixel wide costs far more
// than the blend itself, and on a loaded machine waits until those threads are scheduled.
void blendDeviceRect(QPainter &painter, const QRect &area, QRgb source)
{
    if (area.isEmpty())
        return;
    constexpr int kBandLines = 64;
    QImage run(area.width(), std::min(area.height(), kBandLines), QImage::Format_ARGB32_Premultiplied);
    run.fill(source);
    for (int top = area.top(); top <= area.bottom(); top += kBandLines) {
        const int lines = std::min(kBandLines, area.bottom() + 1 - top);
        painter.drawImage(QPoint(area.left(), top), run, QRect(0, 0, area.width(), lines));
    }
}

void fillDeviceRect(QPainter &painter, const QRect &area, const QColor &color)
{
    if (area.isEmpty())
        return;
    if (color.alpha() == 255 || area.height() <= 2 * area.width())
        painter.fillRect(area, color);
    else
        blendDeviceRect(painter, area, premultipliedByPainter(color));
}

// Draws the surface as whole-device-pixel runs plus the four antialiased corners, clipped from the
// single primitive so that they land on exactly its pixels. Returns false, having drawn nothing, when
// the transform, the target or the geometry does not allow that.
bool drawSplit(QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint, bool hasFill,
    bool hasBorder, const DpiPaintMetrics &metrics)
{
    const QTransform &transform = metrics.deviceTransform;
    if (!(paint.radius > 0) || !metrics.pixelAligned || !evenScale(metrics) || transform.m11() <= 0
        || transform.m22() <= 0 || transform.type() > QTransform::TxScale
        || !qFuzzyCompare(painter.opacity(), 1.0)
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || !splittableTarget(painter))
        return false;

    const QRectF outer = transform.mapRect(metrics.alignedOuterRect(rect)).normalized();
    const QRect device(QPoint(roundHalfAwayFromZero(outer.left()), roundHalfAwayFromZero(outer.top())),
        QPoint(roundHalfAwayFromZero(outer.right()) - 1, roundHalfAwayFromZero(outer.bottom()) - 1));
    const int border = hasBorder ? deviceBorderWidth(paint, metrics) : 0;
    const int pathWidth = device.width() - border;
    const int pathHeight = device.height() - border;
    if (pathWidth <= 0 || pathHeight <= 0)
        return false;
    const double deviceRadius = paint.radius * metrics.scaleX;
    const double radiusX = std::min(deviceRadius, pathWidth / 2.0);
    const double radiusY = std::min(deviceRadius, pathHeight / 2.0);
    // Everything the arcs and the stroker's offsets of them can reach, and a pixel to spare.
    const int cornerX = int(std::ceil(std::max(border / 2.0 + radiusX, double(border)))) + 1;
    const int cornerY = int(std::ceil(std::max(border / 2.0 + radiusY, double(border)))) + 1;
    if (2 * cornerX >= device.width() || 2 * cornerY >= device.height())
        return false;

    // Draw in device pixels from here on.
    bool invertible = false;
    const QTransform world = painter.worldTransform();
    const QTransform worldToDevice = world.inverted(&invertible) * painter.deviceTransform();
    if (!invertible)
        return false;
    const QTransform deviceToWorld = worldToDevice.inverted(&invertible);
    if (!invertible)
        return false;
    painter.setWorldTransform(deviceToWorld);
    if (painter.deviceTransform().type() != QTransform::TxNone) {
        painter.setWorldTransform(world);
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    const int x0 = device.left();
    const int y0 = device.top();
    const int x1 = device.right() + 1;
    const int y1 = device.bottom() + 1;
    const int innerWidth = device.width() - 2 * cornerX;
    const int innerHeight = device.height() - 2 * cornerY;
    QRegion corners;
    corners += QRect(x0, y0, cornerX, cornerY);
    corners += QRect(x1 - cornerX, y0, cornerX, cornerY);
    corners += QRect(x0, y1 - cornerY, cornerX, cornerY);
    corners += QRect(x1 - cornerX, y1 - cornerY, cornerX, cornerY);

    // The fill runs to the middle of the border. An odd border leaves the fill half covering the
    // border's middle pixel line; an opaque border hides that, a translucent one shows it. Along the
    // top and bottom that line is left to the primitive like the corners; along the sides, where it
    // would cost a blend call per scan line, the primitive's fill is sampled once on one pixel of it.
    const bool halfCoveredLine = hasFill && hasBorder && border % 2 == 1 && paint.border.alpha() < 255;
    const int middle = border / 2;
    if (hasFill) {
        const int f = hasBorder ? (border + 1) / 2 : 0;
        fillDeviceRect(painter, QRect(x0 + cornerX, y0 + f, innerWidth, device.height() - 2 * f), paint.fill);
        fillDeviceRect(painter, QRect(x0 + f, y0 + cornerY, cornerX - f, innerHeight), paint.fill);
        fillDeviceRect(painter, QRect(x1 - cornerX, y0 + cornerY, cornerX - f, innerHeight), paint.fill);
        if (halfCoveredLine) {
            QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
            probe.fill(0);
            {
                QPainter probePainter(&probe);
                probePainter.setTransform(
                    transform * QTransform::fromTranslate(-(x0 + middle), -(y0 + device.height() / 2)));
                probePainter.setRenderHint(QPainter::Antialiasing);
                probePainter.setPen(Qt::NoPen);
                probePainter.setBrush(paint.fill);
                probePainter.drawRoundedRect(
                    strokeOf(rect, paint, metrics).rect, paint.radius, paint.radius, Qt::AbsoluteSize);
            }
            const QRgb halfFill = probe.pixel(0, 0);
            blendDeviceRect(painter, QRect(x0 + middle, y0 + cornerY, 1, innerHeight), halfFill);
            blendDeviceRect(painter, QRect(x1 - 1 - middle, y0 + cornerY, 1, innerHeight), halfFill);
        }
    }
    if (hasBorder) {
        // Each side in pixel lines from its outer edge inward.
        for (int line = 0; line < border; ++line) {
            if (!(halfCoveredLine && line == middle)) {
                fillDeviceRect(painter, QRect(x0 + cornerX, y0 + line, innerWidth, 1), paint.border);
                fillDeviceRect(painter, QRect(x0 + cornerX, y1 - 1 - line, innerWidth, 1), paint.border);
            }
            fillDeviceRect(painter, QRect(x0 + line, y0 + cornerY, 1, innerHeight), paint.border);
            fillDeviceRect(painter, QRect(x1 - 1 - line, y0 + cornerY, 1, innerHeight), paint.border);
        }
    }
    if (halfCoveredLine) {
        corners += QRect(x0 + cornerX, y0 + middle, innerWidth, 1);
        corners += QRect(x0 + cornerX, y1 - 1 - middle, innerWidth, 1);
    }

    painter.setClipRegion(corners, Qt::IntersectClip);
    painter.setWorldTransform(world);
    drawUnsplit(painter, rect, paint, hasFill, hasBorder, metrics);
    return true;
}

} // namespace

namespace detail {

BorderStroke crispBorderStroke(const QRectF &rect, double borderWidth, const DpiPaintMetrics &metrics)
{
    const double halfWidth = borderWidth / 2;
    BorderStroke stroke { rect.adjusted(halfWidth, halfWidth, -halfWidth, -halfWidth), borderWidth };
    // Only an even scale keeps a whole-pixel pen whole on both axes; otherwise a snapped rectangle
    // would still give a blurred edge on one of them.
    if (metrics.pixelAligned && evenScale(metrics)) {
        const QTransform &transform = metrics.deviceTransform;
        QRectF device = transform.mapRect(metrics.alignedOuterRect(rect)).normalized();
        const int deviceWidth = std::max(1, roundHalfAwayFromZero(borderWidth * metrics.scaleX));
        const double inset = deviceWidth / 2.0;
        device.adjust(inset, inset, -inset, -inset);
        bool invertible = false;
        const QTransform inverse = transform.inverted(&invertible);
        if (invertible)
            stroke.rect = inverse.mapRect(device).normalized();
        stroke.penWidth = deviceWidth / metrics.scaleX;
    }
    return stroke;
}

void paintRoundedSurfaceUnsplit(QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint)
{
    const bool hasFill = hasFillOf(paint);
    const bool hasBorder = hasBorderOf(paint);
    if ((!hasFill && !hasBorder) || isEmpty(rect))
        return;
    painter.save();
    drawUnsplit(painter, rect, paint, hasFill, hasBorder, DpiPaintMetrics(painter.deviceTransform()));
    painter.restore();
}

bool paintRoundedSurfaceSplit(QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint)
{
    const bool hasFill = hasFillOf(paint);
    const bool hasBorder = hasBorderOf(paint);
    if ((!hasFill && !hasBorder) || isEmpty(rect))
        return false;
    painter.save();
    const bool drawn
        = drawSplit(painter, rect, paint, hasFill, hasBorder, DpiPaintMetrics(painter.deviceTransform()));
    painter.restore();
    return drawn;
}

double wholePixelCopyScale(const QPainter &painter, const QRectF &rect, bool refuseOwnClip)
{
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster
        || (refuseOwnClip && painter.hasClipping()) || painter.opacity() < 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return 0.0;
    }
    const QTransform transform = painter.deviceTransform();
    const double scale = transform.m11();
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (transform.type() > QTransform::TxScale || !(scale > 0.0) || !qFuzzyCompare(scale, transform.m22())
        || !whole(transform.dx() + rect.x() * scale) || !whole(transform.dy() + rect.y() * scale)
        || !whole(rect.width() * scale) || !whole(rect.height() * scale)) {
        return 0.0;
    }
    return scale;
}

QPixmap sharedPaintedPixmap(const QString &key, const QSize &deviceSize, double scale,
    QPainter::RenderHints hints, const std::function<void(QPainter &)> &paint, const QColor &background)
{
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(deviceSize);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(background);
    QPainter painter(&pixmap);
    painter.setRenderHints(hints);
    paint(painter);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace detail

void paintRoundedSurface(QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint)
{
    // A large antialiased primitive is rasterised and blended over its whole extent; on whole device
    // pixels only its corners need that.
    if (!detail::paintRoundedSurfaceSplit(painter, rect, paint))
        detail::paintRoundedSurfaceUnsplit(painter, rect, paint);
}

} // namespace velora::painting
