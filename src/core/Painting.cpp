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
#include <optional>
#include <utility>
#include <vector>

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

// The surface as one primitive. @p layers leaves out the fill or the border while keeping the geometry
// of the whole surface: the raster engine fills first and then strokes, as two separate blends.
enum class Layers { Both, FillOnly, BorderOnly };

void drawUnsplit(QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint, bool hasFill,
    bool hasBorder, const DpiPaintMetrics &metrics, Layers layers = Layers::Both)
{
    painter.setRenderHint(QPainter::Antialiasing, paint.radius > 0);
    if (hasBorder) {
        const Stroke stroke = strokeOf(rect, paint, metrics);
        const bool fill = hasFill && layers != Layers::BorderOnly;
        painter.setPen(layers == Layers::FillOnly ? QPen(Qt::NoPen) : QPen(paint.border, stroke.penWidth));
        painter.setBrush(fill ? QBrush(paint.fill) : QBrush(Qt::NoBrush));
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
// premultiplication. A surface repaints in the same few colours, so the last answer is kept: the probe
// costs a painter of its own.
QRgb premultipliedByPainter(const QColor &color)
{
    thread_local QRgba64 lastColor = QRgba64::fromRgba64(0);
    thread_local QRgb lastValue = 0;
    const QRgba64 key = color.rgba64();
    if (key == lastColor)
        return lastValue;
    lastColor = key;
    lastValue = detail::blendedByPainter(color, Qt::transparent);
    return lastValue;
}

// Blends the premultiplied @p source over the device rectangle @p area, painted with an identity
// device transform, as an image: a translucent colour filled through fillRect() costs a blend call per
// scan line, which dominates a tall, narrow run, while an image blends with the same per-pixel result.
// The image goes in bands of a few dozen lines: the raster engine hands a blend of about a hundred
// lines or more to worker threads and waits for them, which for a run one pixel wide costs far more
// than the blend itself, and on a loaded machine waits until those threads are scheduled.
constexpr int kBandLines = 64;

void blendDeviceRect(QPainter &painter, const QRect &area, QRgb source)
{
    if (area.isEmpty())
        return;
    QImage run(area.width(), std::min(area.height(), kBandLines), QImage::Format_ARGB32_Premultiplied);
    run.fill(source);
    for (int top = area.top(); top <= area.bottom(); top += kBandLines) {
        const int lines = std::min(kBandLines, area.bottom() + 1 - top);
        painter.drawImage(QPoint(area.left(), top), run, QRect(0, 0, area.width(), lines));
    }
}


// The antialiased corners of a split surface, painted once per look into a small surface of the same
// corners and kept. The fill and the border are kept as separate premultiplied layers: the primitive
// blends its border over the fill already blended over the target, and one combined layer would round
// differently. A layer pixel is the colour times the coverage, exactly what the primitive blends there.
// That holds only where the primitive blends each pixel once: a border one device pixel wide is drawn
// as thin lines that meet, and blend twice, where arcs join, so it is not kept (see drawCornerBorders).
struct CornerTiles
{
    QImage fill;
    QImage border;
    // The fill on the border's middle pixel line, half covered when the border is odd: left, top, right
    // and bottom side.
    QRgb halfFill[4] = {};
};

struct CornerKey
{
    quint64 fill = 0;
    quint64 border = 0;
    double radius = 0;
    double scale = 0;
    int borderPixels = 0;
    int hints = 0;
    bool operator==(const CornerKey &) const = default;
};

// A few dozen looks cover the surfaces of an application; colours animated through every step miss and
// are painted, as without the cache, at the cost of a small surface instead of a large one.
constexpr int kCachedCornerLooks = 48;
// Corners larger than this are painted for the one use and not kept.
constexpr qsizetype kLargestCachedTileBytes = 128 * 128 * 4;

thread_local quint64 tilesPainted = 0;

CornerTiles paintCornerTiles(const RoundedSurfacePaint &paint, bool hasFill, bool hasBorder, double scale,
    int border, QSize size, QPainter::RenderHints hints)
{
    // The same corners as the large surface, at the same device-pixel phase: the outer edge on whole
    // device pixels at the origin, in the same scale, so that the rasterizer sees the same geometry.
    const QRectF logical(0, 0, size.width() / scale, size.height() / scale);
    const DpiPaintMetrics metrics(QTransform::fromScale(scale, scale));
    const auto layer = [&](Layers which) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        QPainter painter(&image);
        painter.setRenderHints(hints);
        painter.setTransform(metrics.deviceTransform);
        drawUnsplit(painter, logical, paint, hasFill, hasBorder, metrics, which);
        return image;
    };
    ++tilesPainted;
    CornerTiles tiles;
    if (hasFill)
        tiles.fill = layer(Layers::FillOnly);
    if (hasBorder && border > 1)
        tiles.border = layer(Layers::BorderOnly);
    if (hasFill && hasBorder) {
        const int middle = border / 2;
        const int midX = size.width() / 2;
        const int midY = size.height() / 2;
        tiles.halfFill[0] = tiles.fill.pixel(middle, midY);
        tiles.halfFill[1] = tiles.fill.pixel(midX, middle);
        tiles.halfFill[2] = tiles.fill.pixel(size.width() - 1 - middle, midY);
        tiles.halfFill[3] = tiles.fill.pixel(midX, size.height() - 1 - middle);
    }
    return tiles;
}

CornerTiles cornerTilesFor(const RoundedSurfacePaint &paint, bool hasFill, bool hasBorder, double scale,
    int border, QSize size, QPainter::RenderHints hints)
{
    const auto colourKey
        = [](bool drawn, const QColor &colour) { return drawn ? quint64(colour.rgba64()) : 0; };
    const CornerKey key { colourKey(hasFill, paint.fill), colourKey(hasBorder, paint.border), paint.radius,
        scale, border, int(hints) };
    // Per thread: a painter on an image may paint in any thread, and a lookup needs no lock.
    thread_local std::vector<std::pair<CornerKey, CornerTiles>> looks;
    const auto found
        = std::find_if(looks.begin(), looks.end(), [&](const auto &look) { return look.first == key; });
    if (found != looks.end()) {
        // Most recently used first, so that the oldest look is the one let go.
        std::rotate(looks.begin(), found, found + 1);
        return looks.front().second;
    }
    CornerTiles tiles = paintCornerTiles(paint, hasFill, hasBorder, scale, border, size, hints);
    if (qsizetype(size.width()) * size.height() * 4 <= kLargestCachedTileBytes) {
        if (looks.size() >= kCachedCornerLooks)
            looks.pop_back();
        looks.emplace(looks.begin(), key, tiles);
    }
    return tiles;
}

// The border of each corner drawn directly, as the border of a small surface of the same corners placed
// on it and clipped to the corner: the rasterizer sees the geometry of the large surface there, at a
// fraction of its size. The painter's world transform is left to the caller.
void drawCornerBorders(QPainter &painter, const QTransform &deviceToWorld, const RoundedSurfacePaint &paint,
    double scale, const QRect (&corners)[4], const QPoint (&origins)[4], QSize size)
{
    const QRectF logical(0, 0, size.width() / scale, size.height() / scale);
    for (int i = 0; i < 4; ++i) {
        painter.setWorldTransform(deviceToWorld);
        painter.setClipRect(corners[i], Qt::ReplaceClip);
        const QTransform placed(scale, 0, 0, scale, origins[i].x(), origins[i].y());
        painter.setWorldTransform(placed * deviceToWorld);
        drawUnsplit(painter, logical, paint, false, true, DpiPaintMetrics(placed), Layers::BorderOnly);
    }
}

// Draws the surface as whole-device-pixel runs plus the four antialiased corners, kept from an earlier
// surface of the same look or clipped from the single primitive, so that they land on exactly its
// pixels. Returns false, having drawn nothing, when the transform, the target or the geometry does not
// allow that.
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

    // The fill runs to the middle of the border. An odd border leaves the fill half covering the
    // border's middle pixel line; an opaque border hides that, a translucent one shows it. The fill
    // there is taken from kept corners; without them, along the top and bottom that line is left to the
    // primitive like the corners, and along the sides, where it would cost a blend call per scan line,
    // the primitive's fill is sampled once on one pixel of it.
    const bool halfCoveredLine = hasFill && hasBorder && border % 2 == 1 && paint.border.alpha() < 255;
    const int middle = border / 2;
    // Kept corners are copied as they are; a clip of the caller's own may have antialiased edges, which
    // blend a copy differently from the primitive painted through them.
    std::optional<CornerTiles> tiles;
    if (!painter.hasClipping()) {
        tiles = cornerTilesFor(paint, hasFill, hasBorder, metrics.scaleX, border,
            QSize(2 * cornerX + 1, 2 * cornerY + 1), painter.renderHints());
    }
    if (hasFill) {
        const int f = hasBorder ? (border + 1) / 2 : 0;
        detail::fillDeviceRect(
            painter, QRect(x0 + cornerX, y0 + f, innerWidth, device.height() - 2 * f), paint.fill);
        detail::fillDeviceRect(painter, QRect(x0 + f, y0 + cornerY, cornerX - f, innerHeight), paint.fill);
        detail::fillDeviceRect(painter, QRect(x1 - cornerX, y0 + cornerY, cornerX - f, innerHeight), paint.fill);
        if (halfCoveredLine && tiles) {
            blendDeviceRect(painter, QRect(x0 + middle, y0 + cornerY, 1, innerHeight), tiles->halfFill[0]);
            blendDeviceRect(painter, QRect(x0 + cornerX, y0 + middle, innerWidth, 1), tiles->halfFill[1]);
            blendDeviceRect(
                painter, QRect(x1 - 1 - middle, y0 + cornerY, 1, innerHeight), tiles->halfFill[2]);
            blendDeviceRect(painter, QRect(x0 + cornerX, y1 - 1 - middle, innerWidth, 1), tiles->halfFill[3]);
        } else if (halfCoveredLine) {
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
            if (!(halfCoveredLine && line == middle && !tiles)) {
                detail::fillDeviceRect(painter, QRect(x0 + cornerX, y0 + line, innerWidth, 1), paint.border);
                detail::fillDeviceRect(painter, QRect(x0 + cornerX, y1 - 1 - line, innerWidth, 1), paint.border);
            }
            detail::fillDeviceRect(painter, QRect(x0 + line, y0 + cornerY, 1, innerHeight), paint.border);
            detail::fillDeviceRect(painter, QRect(x1 - 1 - line, y0 + cornerY, 1, innerHeight), paint.border);
        }
    }
    if (tiles) {
        // Every fill pixel of the corners before any border pixel, as the primitive blends them.
        const QSize tileSize(2 * cornerX + 1, 2 * cornerY + 1);
        const QRect targets[4] = { QRect(x0, y0, cornerX, cornerY), QRect(x1 - cornerX, y0, cornerX, cornerY),
            QRect(x0, y1 - cornerY, cornerX, cornerY), QRect(x1 - cornerX, y1 - cornerY, cornerX, cornerY) };
        // Where the small surface lies for each corner of it to land on the corner of this one.
        const QPoint origins[4] = { QPoint(x0, y0), QPoint(x1 - tileSize.width(), y0),
            QPoint(x0, y1 - tileSize.height()), QPoint(x1 - tileSize.width(), y1 - tileSize.height()) };
        for (const QImage *layer : { &tiles->fill, &tiles->border }) {
            if (layer->isNull())
                continue;
            for (int i = 0; i < 4; ++i)
                painter.drawImage(targets[i].topLeft(), *layer, targets[i].translated(-origins[i]));
        }
        if (hasBorder && tiles->border.isNull())
            drawCornerBorders(painter, deviceToWorld, paint, metrics.scaleX, targets, origins, tileSize);
        painter.setWorldTransform(world);
        return true;
    }
    QRegion corners;
    corners += QRect(x0, y0, cornerX, cornerY);
    corners += QRect(x1 - cornerX, y0, cornerX, cornerY);
    corners += QRect(x0, y1 - cornerY, cornerX, cornerY);
    corners += QRect(x1 - cornerX, y1 - cornerY, cornerX, cornerY);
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

QRectF crispLineRect(const QRectF &line, Qt::Orientation orientation, const DpiPaintMetrics &metrics)
{
    if (!metrics.pixelAligned || isEmpty(line))
        return line;
    bool invertible = false;
    const QTransform inverse = metrics.deviceTransform.inverted(&invertible);
    if (!invertible)
        return line;
    const QRectF device = metrics.deviceTransform.mapRect(line).normalized();
    const bool horizontal = orientation == Qt::Horizontal;
    const double start = horizontal ? device.left() : device.top();
    const double end = horizontal ? device.right() : device.bottom();
    const double across = horizontal ? line.height() * metrics.scaleY : line.width() * metrics.scaleX;
    const double centre = horizontal ? device.center().y() : device.center().x();
    const int from = roundHalfAwayFromZero(start);
    const int to = std::max(from, roundHalfAwayFromZero(end));
    const int weight = std::max(1, roundHalfAwayFromZero(across));
    const int near = roundHalfAwayFromZero(centre - weight / 2.0);
    const QRectF snapped
        = horizontal ? QRectF(from, near, to - from, weight) : QRectF(near, from, weight, to - from);
    return inverse.mapRect(snapped).normalized();
}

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

void paintFocusIndicator(
    QPainter &painter, const QRectF &rect, double radius, const QColor &outer, const QColor &inner)
{
    constexpr double kOuterWidth = 2.0;
    constexpr double kInnerWidth = kFocusIndicatorWidth - kOuterWidth;
    if (!(rect.width() >= 2 * kFocusIndicatorWidth) || !(rect.height() >= 2 * kFocusIndicatorWidth))
        return;
    const DpiPaintMetrics metrics(painter.deviceTransform());
    const QRectF outerEdge = metrics.alignedOuterRect(rect);
    const BorderStroke outerStroke = crispBorderStroke(outerEdge, kOuterWidth, metrics);
    // The inner ring starts where the outer one ends, also after snapping.
    const double outerInset = outerStroke.rect.left() - outerEdge.left() + outerStroke.penWidth / 2;
    const QRectF innerEdge = outerEdge.adjusted(outerInset, outerInset, -outerInset, -outerInset);
    const BorderStroke innerStroke = crispBorderStroke(innerEdge, kInnerWidth, metrics);
    const double outerRadius = std::max(0.0, radius - outerStroke.penWidth / 2);
    const double innerRadius = std::max(0.0, radius - outerInset - innerStroke.penWidth / 2);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outer, outerStroke.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRoundedRect(outerStroke.rect, outerRadius, outerRadius, Qt::AbsoluteSize);
    painter.setPen(QPen(inner, innerStroke.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRoundedRect(innerStroke.rect, innerRadius, innerRadius, Qt::AbsoluteSize);
    painter.restore();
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

void fillDeviceRect(QPainter &painter, const QRect &area, const QColor &color)
{
    if (area.isEmpty())
        return;
    if (color.alpha() == 255) {
        painter.fillRect(area, color);
    } else if (area.height() > 2 * area.width()) {
        blendDeviceRect(painter, area, premultipliedByPainter(color));
    } else {
        // A wide run goes in bands too, kept from the worker threads (see blendDeviceRect()).
        for (int top = area.top(); top <= area.bottom(); top += kBandLines)
            painter.fillRect(
                QRect(area.left(), top, area.width(), std::min(kBandLines, area.bottom() + 1 - top)), color);
    }
}

void drawPixmapInBands(QPainter &painter, const QPointF &topLeft, const QPixmap &pixmap)
{
    const int lines = pixmap.height();
    if (lines <= kBandLines) {
        painter.drawPixmap(topLeft, pixmap);
        return;
    }
    const double ratio = pixmap.devicePixelRatio();
    const double width = pixmap.width() / ratio;
    for (int top = 0; top < lines; top += kBandLines) {
        const int band = std::min(kBandLines, lines - top);
        painter.drawPixmap(QRectF(topLeft.x(), topLeft.y() + top / ratio, width, band / ratio), pixmap,
            QRectF(0, top, pixmap.width(), band));
    }
}

QRgb blendedByPainter(const QColor &top, const QColor &under)
{
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.fill(under);
    QPainter(&probe).fillRect(QRect(0, 0, 1, 1), top);
    return probe.pixel(0, 0);
}

QRegion roundedRectInterior(const QSize &size, double radius)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    QRegion interior(0, 0, w, h);
    const double r = std::min({ radius, w / 2.0, h / 2.0 });
    if (!(r > 0))
        return interior;
    // Per row from the top or bottom edge: the pixels from the side edge up to the first one whose far
    // corner, and so all of it, lies within the arc.
    for (int row = 0; row < int(std::ceil(r)); ++row) {
        const double dy = r - row;
        const double reach = r - std::sqrt(std::max(0.0, r * r - dy * dy));
        const int cut = std::min(int(std::ceil(reach - 1e-9)), (w + 1) / 2);
        if (cut <= 0)
            continue;
        interior -= QRect(0, row, cut, 1);
        interior -= QRect(w - cut, row, cut, 1);
        interior -= QRect(0, h - 1 - row, cut, 1);
        interior -= QRect(w - cut, h - 1 - row, cut, 1);
    }
    return interior;
}

quint64 cornerTilesPainted()
{
    return tilesPainted;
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

double steadyBaselineOffset(const QFontMetricsF &metrics, const QRectF &row)
{
    // Where Qt::AlignVCenter puts the baseline, and where the text wants it: the middle between the
    // x-height and the capitals on the row's centre line, so that lower-case and capitalised texts
    // both look centred.
    const double centred = row.y() + (row.height() - metrics.height()) / 2 + metrics.ascent();
    const double wanted
        = std::round(row.y() + row.height() / 2 + (metrics.capHeight() + metrics.xHeight()) / 4);
    return wanted - centred;
}

QPixmap inkedIconPixmap(const QIcon &icon, const QSize &size, qreal scale, const QColor &ink)
{
    const QPixmap normal = icon.pixmap(size, scale, QIcon::Normal, QIcon::Off);
    if (normal.isNull())
        return normal;
    QImage shape = normal.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The picture's alpha is its shape: its solid parts take the ink as it is, also when the picture
    // was itself drawn in a translucent ink.
    int solid = 0;
    for (int y = 0; y < shape.height() && solid < 255; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shape.constScanLine(y));
        for (int x = 0; x < shape.width(); ++x)
            solid = std::max(solid, qAlpha(line[x]));
    }
    QColor fill = ink;
    if (solid > 0 && solid < 255)
        fill.setAlphaF(float(std::min(1.0, ink.alphaF() * 255.0 / solid)));
    {
        QPainter painter(&shape);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(shape.rect(), fill);
    }
    QPixmap inked = QPixmap::fromImage(std::move(shape));
    inked.setDevicePixelRatio(normal.devicePixelRatio());
    return inked;
}

QPixmap stateIconPixmap(
    const QIcon &icon, const QSize &size, qreal scale, bool enabled, const QColor &disabledInk)
{
    if (enabled || !icon.availableSizes(QIcon::Disabled, QIcon::Off).isEmpty())
        return icon.pixmap(size, scale, enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
    return inkedIconPixmap(icon, size, scale, disabledInk);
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
