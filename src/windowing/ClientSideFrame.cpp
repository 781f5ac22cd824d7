#include "windowing/ClientSideFrame.h"

#include "core/Painting.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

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

void paintShadowRings(QPainter &painter, const QRect &frame, const ClientSideFramePaintOptions &options)
{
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
}

// The rings of a large frame differ from those of a small one only in their straight runs, so a small
// rendition is painted once and laid out in nine pieces: ten antialiased full-window fills per frame
// would cost several times the window's own surface.
struct ShadowTile
{
    QImage image;
    double radius = -1.0;
    QColor color;
    double opacity = 0.0;
    bool dark = false;
    int scale = 0;
};

void paintShadow(QPainter &painter, const ClientSideFramePaintOptions &options)
{
    const QRect &frame = options.frameRect;
    const QTransform transform = painter.deviceTransform();
    const double scale = transform.m11();
    const int wholeScale = int(std::lround(scale));
    const int corner = int(std::ceil(options.radius)) + kShadowRings + 4; // k: untouched by the far side
    const int margin = kShadowRings + 3; // the rings reach 9 pixels out and 11 down
    const bool sliceable = transform.type() <= QTransform::TxScale && wholeScale >= 1
        && std::abs(scale - wholeScale) < 1e-9 && std::abs(transform.m22() - scale) < 1e-9
        && frame.width() > 2 * corner + 1 && frame.height() > 2 * corner + 1;
    if (!sliceable) {
        paintShadowRings(painter, frame, options);
        return;
    }

    thread_local ShadowTile tile;
    const bool dark = options.darkAppearance;
    if (tile.image.isNull() || tile.radius != options.radius || tile.color != options.shadow.color
        || tile.opacity != options.shadow.opacity || tile.dark != dark || tile.scale != wholeScale) {
        const int side = 2 * (corner + margin) + 1;
        tile.image = QImage(side * wholeScale, side * wholeScale, QImage::Format_ARGB32_Premultiplied);
        tile.image.setDevicePixelRatio(wholeScale);
        tile.image.fill(Qt::transparent);
        QPainter tilePainter(&tile.image);
        tilePainter.setRenderHint(QPainter::Antialiasing, true);
        paintShadowRings(tilePainter, QRect(margin, margin, 2 * corner + 1, 2 * corner + 1), options);
        tile.radius = options.radius;
        tile.color = options.shadow.color;
        tile.opacity = options.shadow.opacity;
        tile.dark = dark;
        tile.scale = wholeScale;
    }

    // Columns and rows: the near corner, the stretched middle (one tile pixel) and the far corner.
    const int mid = margin + corner;
    const auto spans = [&](int start, int extent, int out[3][2]) {
        out[0][0] = start - margin;
        out[0][1] = margin + corner;
        out[1][0] = start + corner;
        out[1][1] = extent - 2 * corner;
        out[2][0] = start + extent - corner;
        out[2][1] = corner + margin;
    };
    int columns[3][2];
    int rows[3][2];
    spans(frame.left(), frame.width(), columns);
    spans(frame.top(), frame.height(), rows);
    const int source[3][2] = { { 0, mid }, { mid, 1 }, { mid + 1, corner + margin } };
    // Under an opaque frame the middle piece is covered anyway.
    const bool opaqueFrame = options.paintedSurface
        || (!options.compositedSurface && options.fill.isValid() && options.fill.alpha() == 255);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && opaqueFrame)
                continue;
            const QRect target(columns[column][0], rows[row][0], columns[column][1], rows[row][1]);
            const QRect from(source[column][0] * wholeScale, source[row][0] * wholeScale,
                source[column][1] * wholeScale, source[row][1] * wholeScale);
            painter.drawImage(target, tile.image, from);
        }
    }
    painter.restore();
}

// Clears what the frame leaves showing through. An opaque plain fill covers every pixel deep inside the
// frame whatever lies beneath, so there only the margin and a band along the frame's edge, wide enough to
// hold its antialiased corners and edges, are cleared: clearing all of a large window first doubled the
// pixels a frame writes.
void clearBeneathFrame(QPainter &painter, const ClientSideFramePaintOptions &options)
{
    const QRect &window = options.windowRect;
    const int inset = int(std::ceil(options.radius)) + 4;
    const QRect inner = options.frameRect.adjusted(inset, inset, -inset, -inset) & window;
    const QTransform transform = painter.deviceTransform();
    const bool opaqueFill = !options.paintedSurface && !options.compositedSurface && options.fill.isValid()
        && options.fill.alpha() == 255;
    // Under a scale below 1 the inset would shrink below the few device pixels the frame's snapped edge
    // may move by; other transforms keep the whole clear.
    if (!opaqueFill || inner.isEmpty() || painter.opacity() < 1.0 || transform.type() > QTransform::TxScale
        || transform.m11() < 1.0 || transform.m22() < 1.0) {
        painter.fillRect(window, Qt::transparent);
        return;
    }
    // The bands overlap in the margin's corners. The only pixels an antialiased band edge clears in part
    // lie along the inner rectangle, which the fill paints over whole.
    const int right = window.right() - inner.right();
    const int bottom = window.bottom() - inner.bottom();
    painter.fillRect(
        QRect(window.left(), window.top(), window.width(), inner.top() - window.top()), Qt::transparent);
    painter.fillRect(QRect(window.left(), inner.bottom() + 1, window.width(), bottom), Qt::transparent);
    painter.fillRect(
        QRect(window.left(), window.top(), inner.left() - window.left(), window.height()), Qt::transparent);
    painter.fillRect(QRect(inner.right() + 1, window.top(), right, window.height()), Qt::transparent);
}

} // namespace

void paintClientSideFrame(QPainter &painter, const ClientSideFramePaintOptions &options)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    clearBeneathFrame(painter, options);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    paintShadow(painter, options);

    const QRect &frame = options.frameRect;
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

namespace detail {

namespace {

// Of 255: below this a pixel is a speck of the line's antialiased side, never the line itself.
constexpr int kLineSpeck = 24;

} // namespace

void paintFrameEdge(
    QPainter &painter, const QRectF &frame, const QColor &color, double radius, const QRect &exposed)
{
    const painting::RoundedSurfacePaint edge { QColor(), color, 1.0, radius };
    const QTransform transform = painter.deviceTransform();
    const painting::DpiPaintMetrics metrics(transform);
    const bool evenScale = qFuzzyCompare(1.0 + metrics.scaleX, 1.0 + metrics.scaleY);
    if (!(radius > 0.0) || !color.isValid() || color.alpha() == 0 || !metrics.pixelAligned || !evenScale
        || transform.type() > QTransform::TxScale || transform.m11() <= 0.0 || transform.m22() <= 0.0
        || !(frame.width() > 0.0) || !(frame.height() > 0.0)) {
        painting::paintRoundedSurface(painter, frame, edge);
        return;
    }

    // The corner boxes are whole device pixels; the painter is given them in its own coordinates.
    bool invertible = false;
    const QTransform toLogical = transform.inverted(&invertible);
    if (!invertible) {
        painting::paintRoundedSurface(painter, frame, edge);
        return;
    }
    const QRect device = transform.mapRect(metrics.alignedOuterRect(frame)).toAlignedRect();
    const int reach = int(std::ceil((radius + 1.0) * metrics.scaleX)) + 1;
    const int cornerWidth = std::min(reach, device.width() / 2);
    const int cornerHeight = std::min(reach, device.height() / 2);
    const QRect boxes[4] = {
        QRect(device.left(), device.top(), cornerWidth, cornerHeight),
        QRect(device.right() + 1 - cornerWidth, device.top(), cornerWidth, cornerHeight),
        QRect(device.left(), device.bottom() + 1 - cornerHeight, cornerWidth, cornerHeight),
        QRect(
            device.right() + 1 - cornerWidth, device.bottom() + 1 - cornerHeight, cornerWidth, cornerHeight),
    };
    QPainterPath straight;
    straight.addRect(toLogical.mapRect(QRectF(device.adjusted(-2, -2, 2, 2))));
    QPainterPath corners;
    for (const QRect &box : boxes)
        corners.addRect(toLogical.mapRect(QRectF(box)));

    painter.save();
    painter.setClipPath(straight.subtracted(corners), Qt::IntersectClip);
    painting::paintRoundedSurface(painter, frame, edge);
    painter.restore();

    for (const QRect &box : boxes) {
        // The overlay covers the whole window and repaints with whatever changes below it; most
        // repaints touch no corner.
        if (box.isEmpty()
            || (exposed.isValid() && !exposed.intersects(toLogical.mapRect(QRectF(box)).toAlignedRect())))
            continue;
        // The corner as the helper draws it, in an opaque colour: its alpha is the line's coverage.
        // The helper snaps half pixels away from zero, so the box is drawn a little inside the image,
        // where the frame's near edges keep positive coordinates and snap as they do on the device.
        constexpr int pad = 2;
        QImage coverage(box.size() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
        coverage.fill(0);
        {
            QPainter corner(&coverage);
            corner.setTransform(transform * QTransform::fromTranslate(pad - box.left(), pad - box.top()));
            painting::paintRoundedSurface(corner, frame, { QColor(), Qt::black, 1.0, radius });
        }
        // A one-pixel line crosses every row of the corner where it runs steeply and every column
        // where it runs flatly; the pixel it covers most there is the line's own and gets the full
        // colour, like each pixel of a straight edge. The others keep their antialiased share.
        const int width = box.width();
        const int height = box.height();
        std::vector<int> rowMax(size_t(height), 0);
        std::vector<int> columnMax(size_t(width), 0);
        for (int y = 0; y < height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(coverage.constScanLine(y + pad)) + pad;
            for (int x = 0; x < width; ++x) {
                rowMax[size_t(y)] = std::max(rowMax[size_t(y)], qAlpha(line[x]));
                columnMax[size_t(x)] = std::max(columnMax[size_t(x)], qAlpha(line[x]));
            }
        }
        QImage tinted(box.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < height; ++y) {
            const QRgb *from = reinterpret_cast<const QRgb *>(coverage.constScanLine(y + pad)) + pad;
            QRgb *to = reinterpret_cast<QRgb *>(tinted.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int covered = qAlpha(from[x]);
                const bool own = covered >= kLineSpeck
                    && (covered == rowMax[size_t(y)] || covered == columnMax[size_t(x)]);
                const int alpha = (color.alpha() * (own ? 255 : covered) + 127) / 255;
                to[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
            }
        }
        painter.drawImage(toLogical.mapRect(QRectF(box)), tinted);
    }
}

QRegion clientSideFrameMask(const QSize &size, double radius)
{
    const QRect host(QPoint(0, 0), size);
    int e = int(radius);
    const int m = std::min(host.width(), host.height());
    int diameter = 2 * e;
    if (diameter >= m) {
        diameter = m;
        e = m / 2;
    }
    if (e < 1 || host.isEmpty())
        return QRegion(host);
    QRegion region = QRegion(host.adjusted(e, 0, -e, 0)) | QRegion(host.adjusted(0, e, 0, -e));
    const QSize corner(diameter, diameter);
    const int right = host.right() - diameter + 1;
    const int bottom = host.bottom() - diameter + 1;
    region |= QRegion(QRect(host.topLeft(), corner), QRegion::Ellipse);
    region |= QRegion(QRect(QPoint(right, host.top()), corner), QRegion::Ellipse);
    region |= QRegion(QRect(QPoint(host.left(), bottom), corner), QRegion::Ellipse);
    region |= QRegion(QRect(QPoint(right, bottom), corner), QRegion::Ellipse);
    return region;
}

} // namespace detail

} // namespace velora::windowing
