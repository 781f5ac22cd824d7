/*
 * Fits the borders of navigation surfaces to whole device pixels and strokes outlines whose four
 * corners are rounded or square independently. crispStroke() gives the middle line and pen width
 * that strokeOutline() takes. That function first tries strokeSplit(), which strokes four clipped
 * corners and fills the straight runs between them, and strokes the complete path when the split
 * refuses. The fallback depends on every refusal coming before the first drawing call, or parts of
 * the outline would be painted twice.
 */
#include "navigation/NavigationPainting_p.h"

#include "core/Painting.h"
#include "core/Painting_p.h"
#include "dialogs_flyouts/overlay/RoundedCornerPath.h"
#include "windowing/BackdropState.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

namespace velora::navigation::detail {

CrispStroke crispStroke(const QPainter &painter, const QRectF &rect, double borderWidth, bool visibleBorder)
{
    const painting::DpiPaintMetrics metrics(painter.deviceTransform());
    if (!visibleBorder)
        return { metrics.alignedOuterRect(rect), 0 };
    // Written as a negated comparison so that a NaN size is caught too. The pen width is kept, but
    // strokeOutline() draws nothing for the empty rectangle.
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

namespace {

QPainterPath outlinePath(const QRectF &rect, double radius, RoundedCorners rounded)
{
    return overlay::roundedCornerRectPath(
        rect, radius, rounded.topLeft, rounded.topRight, rounded.bottomRight, rounded.bottomLeft);
}

// Absorbs the rounding noise of the transforms: 12.0004 counts as whole, 12.01 does not.
bool wholePixel(double value)
{
    return std::abs(value - std::round(value)) < 1e-3;
}

// The outline as whole-pixel runs and four stroked corners; false, having drawn nothing, when the pen
// does not land on whole device pixels or the corners would meet.
bool strokeSplit(QPainter &painter, const QRectF &rect, double radius, RoundedCorners rounded, const QPen &pen)
{
    const QTransform device = painter.deviceTransform();
    const double sx = device.m11();
    const double sy = device.m22();
    // Only scaling and shifting pass. QTransform orders its types so that rotation, shear and
    // projection compare greater than TxScale, and a mirrored axis has a negative factor.
    if (device.type() > QTransform::TxScale || !(sx > 0) || !(sy > 0) || !qFuzzyCompare(painter.opacity(), 1.0)
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // The pen reaches half its width to either side of the middle line. At scale 2, a pen of 1 on
    // a rectangle from 10.5 to 110.5 has halves of 1, and its outer edges fall on 20 and 222.
    const double halfX = pen.widthF() * sx / 2;
    const double halfY = pen.widthF() * sy / 2;
    const QRectF outer = device.mapRect(rect).adjusted(-halfX, -halfY, halfX, halfY);
    // A pen of 1 at scale 1.5 covers 1.5 pixels and is refused. A width of 0 would pass as whole,
    // so the lower bound on the halves rules it out and leaves a pen of at least one pixel.
    if (!wholePixel(outer.left()) || !wholePixel(outer.top()) || !wholePixel(outer.right())
        || !wholePixel(outer.bottom()) || !wholePixel(2 * halfX) || !wholePixel(2 * halfY) || halfX < 0.25
        || halfY < 0.25)
        return false;
    const int x0 = int(std::lround(outer.left()));
    const int y0 = int(std::lround(outer.top()));
    const int x1 = int(std::lround(outer.right()));
    const int y1 = int(std::lround(outer.bottom()));
    const int penX = int(std::lround(2 * halfX));
    const int penY = int(std::lround(2 * halfY));
    // What a corner's arc and the pen around it reach, and a pixel to spare; a square corner's join lies
    // within the pen.
    const auto reach = [&](bool round, double half, double scale) {
        // With a radius of 8, a scale of 1.5 and a half pen of 1, a round corner takes 13 + 1 = 14
        // pixels; a square one takes 2 + 1 = 3.
        return round ? int(std::ceil(radius * scale + half)) + 1 : int(std::ceil(2 * half)) + 1;
    };
    const bool corner[4] = { rounded.topLeft, rounded.topRight, rounded.bottomRight, rounded.bottomLeft };
    int cornerX[4];
    int cornerY[4];
    for (int i = 0; i < 4; ++i) {
        cornerX[i] = reach(corner[i], halfX, sx);
        cornerY[i] = reach(corner[i], halfY, sy);
    }
    // Neighbouring corners may touch, which leaves a run of length 0, but not overlap: two corners
    // of 14 need a side of at least 28 pixels.
    if (cornerX[0] + cornerX[1] > x1 - x0 || cornerX[3] + cornerX[2] > x1 - x0
        || cornerY[0] + cornerY[3] > y1 - y0 || cornerY[1] + cornerY[2] > y1 - y0)
        return false;
    bool invertible = false;
    const QTransform toLogical = device.inverted(&invertible);
    if (!invertible)
        return false;

    // Each corner as the stroke of the outline's own corner, clipped to it; the path runs on a little
    // past the clip, so that no cap shows inside.
    const QRect corners[4] = { QRect(x0, y0, cornerX[0], cornerY[0]),
        QRect(x1 - cornerX[1], y0, cornerX[1], cornerY[1]),
        QRect(x1 - cornerX[2], y1 - cornerY[2], cornerX[2], cornerY[2]),
        QRect(x0, y1 - cornerY[3], cornerX[3], cornerY[3]) };
    const double x = rect.left();
    const double y = rect.top();
    const double r = rect.right();
    const double b = rect.bottom();
    const double d = 2 * radius;
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        // Two device pixels past the clip, in logical units: a corner of 14 at scale 1.5 gives 16
        // / 1.5, about 10.67.
        const double alongX = (cornerX[i] + 2) / sx;
        const double alongY = (cornerY[i] + 2) / sy;
        QPainterPath piece;
        // Corners are numbered clockwise from the top left and each piece is drawn clockwise too,
        // hence the sweeps of -90 degrees: Qt counts angles counterclockwise from three o'clock.
        switch (i) {
        case 0:
            piece.moveTo(x, y + alongY);
            if (corner[i]) {
                piece.lineTo(x, y + radius);
                piece.arcTo(QRectF(x, y, d, d), 180, -90);
            } else {
                piece.lineTo(x, y);
            }
            piece.lineTo(x + alongX, y);
            break;
        case 1:
            piece.moveTo(r - alongX, y);
            if (corner[i]) {
                piece.lineTo(r - radius, y);
                piece.arcTo(QRectF(r - d, y, d, d), 90, -90);
            } else {
                piece.lineTo(r, y);
            }
            piece.lineTo(r, y + alongY);
            break;
        case 2:
            piece.moveTo(r, b - alongY);
            if (corner[i]) {
                piece.lineTo(r, b - radius);
                piece.arcTo(QRectF(r - d, b - d, d, d), 0, -90);
            } else {
                piece.lineTo(r, b);
            }
            piece.lineTo(r - alongX, b);
            break;
        default:
            piece.moveTo(x + alongX, b);
            if (corner[i]) {
                piece.lineTo(x + radius, b);
                piece.arcTo(QRectF(x, b - d, d, d), 270, -90);
            } else {
                piece.lineTo(x, b);
            }
            piece.lineTo(x, b - alongY);
            break;
        }
        // Saved and restored for each corner, because the clips intersect: without it the second
        // corner would be clipped to the first one's area and vanish.
        painter.save();
        painter.setClipRect(toLogical.mapRect(QRectF(corners[i])), Qt::IntersectClip);
        painter.drawPath(piece);
        painter.restore();
    }

    // The straight runs between the corners, in device pixels.
    const QTransform world = painter.worldTransform();
    // What the painter applies after its world transform. Setting the world transform to the
    // inverse of this cancels it, so that the rectangles below can be given in device pixels.
    const QTransform worldToDevice = world.inverted(&invertible) * device;
    if (!invertible)
        return true;
    painter.setWorldTransform(worldToDevice.inverted());
    // The pen, brush and this hint stay changed on return; strokeOutline() restores them with its
    // save() and restore().
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor color = pen.color();
    // Each run starts where one corner's clip ends and stops where the next begins: from 20 to 222
    // with corners of 14 and 3, it starts at 34 and is 185 wide, ending at 219.
    painting::detail::fillDeviceRect(
        painter, QRect(x0 + cornerX[0], y0, x1 - x0 - cornerX[0] - cornerX[1], penY), color);
    painting::detail::fillDeviceRect(
        painter, QRect(x0 + cornerX[3], y1 - penY, x1 - x0 - cornerX[3] - cornerX[2], penY), color);
    painting::detail::fillDeviceRect(
        painter, QRect(x0, y0 + cornerY[0], penX, y1 - y0 - cornerY[0] - cornerY[3]), color);
    painting::detail::fillDeviceRect(
        painter, QRect(x1 - penX, y0 + cornerY[1], penX, y1 - y0 - cornerY[1] - cornerY[2]), color);
    painter.setWorldTransform(world);
    return true;
}

} // namespace

bool strokeOutline(QPainter &painter, const QRectF &rect, double radius, RoundedCorners rounded,
    const QColor &color, double penWidth)
{
    // Here false means that nothing was drawn at all, not that the complete path was stroked.
    if (!(rect.width() > 0) || !(rect.height() > 0))
        return false;
    const QPen pen(color, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.save();
    const bool split = strokeSplit(painter, rect, radius, rounded, pen);
    if (!split) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outlinePath(rect, radius, rounded));
    }
    painter.restore();
    return split;
}

} // namespace velora::navigation::detail
