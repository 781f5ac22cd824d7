/*
 * Draws skeleton shapes with an optional highlight band and computes the palettes and ready-made
 * layouts for them. A layout function turns an area into elements, buildShimmerShapes() joins the
 * usable ones into one path with its bounds, and paint() fills that path once and strokes it. The
 * band's position and peak colour come from small functions declared in the private header, so
 * that ShimmerFrameCache blends with the same numbers. No state is kept between calls.
 */
#include "status_info/ShimmerPainter.h"
#include "status_info/ShimmerPainter_p.h"

#include "core/ScreenExtent_p.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace velora::status_info {

namespace {

// Coordinates beyond this are no widget content; they would only stretch the band's bounds and push
// the rasteriser's fixed-point arithmetic out of range.
constexpr double CoordinateLimit = 1e7;

bool usableCoordinate(double value)
{
    return std::isfinite(value) && std::abs(value) <= CoordinateLimit;
}

// The far edges are tested as well as the near ones, because a position and a size can each be in
// range while their sum is not: left 9e6 with width 2e6 ends at 1.1e7 and is refused. A NaN size
// fails the comparison with 0.
bool usableRect(const QRectF &rect)
{
    return rect.width() > 0 && rect.height() > 0 && usableCoordinate(rect.left()) && usableCoordinate(rect.top())
        && usableCoordinate(rect.right()) && usableCoordinate(rect.bottom());
}

// The weight t belongs to a; a result outside 0..255 in any channel is invalid.
QColor blendColor(const QColor &a, const QColor &b, double t)
{
    // Written as a negated comparison so that NaN, too, becomes 0 and the result is plain b.
    if (!(t >= 0.0))
        t = 0.0;
    t = std::min(t, 1.0);
    const auto mix = [t](int x, int y) { return qRound(x * t + y * (1.0 - t)); };
    const int red = mix(a.red(), b.red());
    const int green = mix(a.green(), b.green());
    const int blue = mix(a.blue(), b.blue());
    const int alpha = mix(a.alpha(), b.alpha());
    for (int channel : { red, green, blue, alpha }) {
        if (channel < 0 || channel > 255)
            return {};
    }
    return QColor(red, green, blue, alpha);
}

// \a top composed over \a bottom (source over).
QColor over(const QColor &top, const QColor &bottom)
{
    const double ta = top.alphaF();
    const double ba = bottom.alphaF() * (1.0 - ta);
    const double alpha = ta + ba;
    if (alpha <= 0.0)
        return QColor(0, 0, 0, 0);
    // Colours are weighted by their alpha and divided by the total, since QColor holds channels
    // that are not premultiplied. White with alpha 218 over an opaque grey of 236 gives about 218
    // + 236 * 37 / 255 = 252, still opaque.
    const auto channel = [&](double t, double b) { return (t * ta + b * ba) / alpha; };
    return QColor::fromRgbF(float(channel(top.redF(), bottom.redF())), float(channel(top.greenF(), bottom.greenF())),
        float(channel(top.blueF(), bottom.blueF())), float(alpha));
}

double wrapProgress(double progress)
{
    if (!std::isfinite(progress))
        return 0.0;
    double wrapped = std::fmod(progress, 1.0);
    if (wrapped < 0.0)
        wrapped += 1.0;
    // A tiny negative remainder plus 1 can round to exactly 1.0, which is the same place in the
    // cycle as 0.
    return wrapped >= 1.0 ? 0.0 : wrapped;
}

} // namespace

ShimmerPainter::Palette ShimmerPainter::paletteFromTheme(const VeloraElement::Colors &colors, bool enabled)
{
    const QColor bg = colors.bgCanvas.isValid() ? colors.bgCanvas : QColor(Qt::white);
    // QColor's lightness runs from 0 to 255, so canvases somewhat darker than middle grey still
    // count as light.
    const bool light = bg.toHsl().lightness() >= 96;
    Palette palette;
    if (enabled) {
        // On a white canvas the base becomes 255 * 0.925, rounded to 236; on a dark grey of 32 it
        // becomes 255 * 0.12 + 32 * 0.88, rounded to 59.
        palette.base = light ? blendColor(Qt::black, bg, 0.075) : blendColor(Qt::white, bg, 0.12);
        palette.highlight = QColor(255, 255, 255, light ? 218 : 68);
    } else {
        palette.base = colors.controlDisabled.isValid() ? colors.controlDisabled : QColor(0, 0, 0, 8);
        palette.highlight = QColor(255, 255, 255, light ? 50 : 18);
    }
    palette.outline = colors.strokeDefault.isValid() ? colors.strokeDefault : QColor(0, 0, 0, 18);
    return palette;
}

bool detail::buildShimmerShapes(
    const QList<ShimmerPainter::Element> &elements, QPainterPath &path, QRectF &bounds)
{
    // Both results are cleared first, so a caller that reuses its variables does not keep shapes
    // from an earlier call.
    path = QPainterPath();
    bounds = QRectF();
    bool haveBounds = false;
    for (const ShimmerPainter::Element &element : elements) {
        const QRectF &r = element.rect;
        if (!usableRect(r))
            continue;
        const double radius = std::isfinite(element.radius) ? element.radius : -1.0;
        switch (element.shape) {
        case 0:
            path.addRect(r);
            break;
        case 1: {
            const double corner = radius < 0 ? 4.0 : radius;
            path.addRoundedRect(r, corner, corner, Qt::AbsoluteSize);
            break;
        }
        case 2:
            path.addEllipse(r);
            break;
        case 3: {
            // Half the height as corner radius makes the ends semicircles, as long as the shape is
            // at least as wide as it is high.
            const double corner = radius < 0 ? r.height() / 2.0 : radius;
            path.addRoundedRect(r, corner, corner, Qt::AbsoluteSize);
            break;
        }
        default:
            break;
        }
        bounds = haveBounds ? bounds.united(r) : r;
        haveBounds = true;
    }
    return !path.isEmpty() && bounds.width() > 0 && bounds.height() > 0;
}

QColor detail::shimmerBandPeak(const ShimmerPainter::Palette &palette)
{
    return over(palette.highlight, palette.base);
}

detail::ShimmerBand detail::shimmerBand(const QRectF &bounds, double progress)
{
    const double p = wrapProgress(progress);
    // The centre travels from one half-width before the shapes to one half-width after them, so
    // the band is wholly outside at both ends and the jump back to 0 is not seen. With bounds from
    // 0 to 200 the half-width is 84: progress 0 gives -168..0, progress 0.5 gives 16..184, and
    // progress close to 1 approaches 200..368.
    const double hw = std::max(56.0, 0.42 * bounds.width());
    const double cx = bounds.left() - hw + p * (bounds.width() + 2.0 * hw);
    return { cx - hw, cx + hw };
}

void ShimmerPainter::paint(
    QPainter *painter, const QList<Element> &elements, const Palette &palette, double progress, bool animate)
{
    if (!painter || elements.isEmpty())
        return;

    QPainterPath path;
    QRectF bounds;
    if (!detail::buildShimmerShapes(elements, path, bounds))
        return;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (animate && palette.highlight.alpha() > 0) {
        const detail::ShimmerBand band = detail::shimmerBand(bounds, progress);
        const double cy = bounds.top() + bounds.height() / 2.0;
        // Base and band in one fill: the gradient runs from the base through the highlight laid over
        // it and back, and pads with the base beyond the band. The same pixels as filling the base
        // and then the band clipped to the shapes, without touching the caller's clip.
        QLinearGradient gradient(QPointF(band.left, cy), QPointF(band.right, cy));
        gradient.setColorAt(0.0, palette.base);
        gradient.setColorAt(0.48, detail::shimmerBandPeak(palette));
        gradient.setColorAt(1.0, palette.base);
        painter->fillPath(path, gradient);
    } else {
        painter->fillPath(path, palette.base);
    }

    if (palette.outline.alpha() > 0) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(palette.outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawPath(path);
    }
    painter->restore();
}

QList<ShimmerPainter::Element> ShimmerPainter::imageCardElements(const QRectF &area, double radius)
{
    // The half-pixel inset puts the middle of the 1 px outline on pixel centres for an area with
    // whole coordinates, and keeps the stroke inside the area.
    const QRectF r = area.normalized().adjusted(0.5, 0.5, -0.5, -0.5);
    if (!(r.width() > 0) || !(r.height() > 0))
        return {};
    return { Element { 1, r, radius } };
}

QList<ShimmerPainter::Element> ShimmerPainter::avatarTextRowElements(const QRectF &area)
{
    const QRectF r = area.normalized();
    const double x = r.x() + 0.5;
    const double w = r.width() - 1.0;
    const double h = r.height() - 1.0;
    if (!(w > 0) || !(h > 0))
        return {};
    // For an area of 200 by 48 at the origin the circle is 32 wide and centred at y = 24, and the
    // text starts at x = 44.5. The lines cover y 8..20 and 28..40, level with the top and bottom
    // of the circle, and are 120.9 and 80.6 wide.
    const double c = std::clamp(h - 8.0, 16.0, 32.0);
    const double d = r.y() + 0.5 + h / 2.0;
    const double x0 = x + c + 12.0;
    // The minimum keeps the lines visible in a narrow area, where they may then reach past its
    // right edge.
    const double a = std::max(16.0, x + w - x0);
    return {
        Element { 2, QRectF(x, d - c / 2.0, c, c), -1.0 },
        Element { 3, QRectF(x0, d - 16.0, 0.78 * a, 12.0), -1.0 },
        Element { 3, QRectF(x0, d + 4.0, 0.52 * a, 12.0), -1.0 },
    };
}

QList<ShimmerPainter::Element> ShimmerPainter::textBlockElements(const QRectF &area, int lines)
{
    const QRectF r = area.normalized();
    const double x = r.x() + 0.5;
    const double w = r.width() - 1.0;
    const double h = r.height() - 1.0;
    if (!(w > 0) || !(h > 0) || lines <= 0)
        return {};
    // More lines than any screen shows only cost memory and time: INT_MAX of them never returned.
    lines = std::min(lines, velora::detail::kMaximumPartCount);
    // Lines are 12 high with gaps of 8, so three of them need 52. In a height of 100 the block
    // starts at 0.5 + (99 - 52) / 2 = 24; a block too high for the area starts at its top and runs
    // out below.
    const double blockHeight = 12.0 * lines + 8.0 * (lines - 1);
    const double top = r.y() + 0.5 + std::max(0.0, (h - blockHeight) / 2.0);
    QList<Element> elements;
    elements.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        // The last line is the shortest, like the end of a paragraph. This test comes first, so a
        // single line also gets 0.62 of the width.
        const double f = i == lines - 1 ? 0.62 : (i % 2 == 0 ? 0.92 : 0.76);
        elements.append(Element { 3, QRectF(x, top + 20.0 * i, f * w, 12.0), -1.0 });
    }
    return elements;
}

} // namespace velora::status_info
