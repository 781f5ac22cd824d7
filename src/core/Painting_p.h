#pragma once

#include "core/Painting.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>

#include <functional>

namespace velora::painting::detail {

/// Where a border of @p borderWidth logical pixels inside @p rect is stroked: the rectangle of the
/// border's middle line and the pen width. Where the transform allows it (pixel-aligned, even scale)
/// both are snapped so that the border covers whole device pixels, as the rounded surfaces draw it.
struct BorderStroke
{
    QRectF rect;
    double penWidth = 0;
};

VELORA_EXPORT BorderStroke crispBorderStroke(
    const QRectF &rect, double borderWidth, const DpiPaintMetrics &metrics);

/*!
    The rectangle to fill for a straight line lying along @p orientation in @p line, whose extent across
    is the line's thickness. Where the transform is pixel-aligned the line is as heavy wherever it sits:
    max(1, round(thickness × scale)) device pixels across, centred where the line is, and its ends on
    the nearest device pixels as alignedOuterRect() puts them. Rounding both sides of a thin line apart,
    as an outer rectangle is rounded, would make one line of a stack one device pixel and the next two
    at a fractional scale. Otherwise, and for an empty rectangle, @p line itself.
*/
VELORA_EXPORT QRectF crispLineRect(
    const QRectF &line, Qt::Orientation orientation, const DpiPaintMetrics &metrics);

/*!
    The keyboard focus indicator: a ring two logical pixels wide of @p outer along the inside of @p rect
    and a ring of @p inner as wide just inside it, the outer edge rounded with @p radius. Whatever the
    ring lies on, light or dark, one of the two colours stands apart from it (the themes pair the
    focus colours that way), so the indicator shows on a control's surface and on the window behind
    it alike, and as wide in every theme: a theme whose outer colour is its accent still shows two
    pixels on an accent surface. Edges land on whole device pixels where the transform allows; the painter's
    state is left as it was found, and a rectangle too small to hold both rings draws nothing.
*/
VELORA_EXPORT void paintFocusIndicator(
    QPainter &painter, const QRectF &rect, double radius, const QColor &outer, const QColor &inner);

/*!
    The whole pixels of the rectangle of @p size at the origin that the rounded rectangle of the same
    bounds with @p radius (absolute, at most half the shorter side) covers entirely. A widget masked to
    it leaves every pixel that its rounded edge only touches to what lies behind it, so that its corners
    show what Qt paints there, whatever that is. Empty for an empty size; the whole rectangle for a
    radius of 0 or less.
*/
VELORA_EXPORT QRegion roundedRectInterior(const QSize &size, double radius);

/// How far paintFocusIndicator() reaches in from its rectangle: a ring around a shape rather than on
/// it takes the shape's rectangle grown by this much.
inline constexpr double kFocusIndicatorWidth = 4.0;

/*!
    The surface of paintRoundedSurface() as one antialiased rounded-rectangle primitive, fill and
    border together. paintRoundedSurface() splits large surfaces into whole-pixel runs and only draws
    the corners this way; it must land on exactly these pixels.
*/
VELORA_EXPORT void paintRoundedSurfaceUnsplit(
    QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint);

/*!
    The same surface as whole-device-pixel runs with only the corners antialiased. Returns false,
    having drawn nothing, when the painter's transform, its target or the geometry does not allow it
    (not scale-and-translate, uneven or mirrored scale, a radius of 0, corners that would meet, an
    opacity below 1, another composition mode, or a target other than a 32-bit raster image).
*/
VELORA_EXPORT bool paintRoundedSurfaceSplit(
    QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint);

/*!
    Fills the device rectangle @p area with @p color through a painter whose device transform is the
    identity, antialiasing off: whole-pixel runs of the split surfaces. A tall translucent run is blended
    as an image in bands, which costs far less than the blend call per scan line of a plain fill and
    gives the same pixels.
*/
VELORA_EXPORT void fillDeviceRect(QPainter &painter, const QRect &area, const QColor &color);

/*!
    Draws @p pixmap with its top-left corner at @p topLeft, a point on whole device pixels, in bands of
    a few dozen device lines: the raster engine hands a copy of about a hundred lines or more through a
    complex clip to worker threads and waits for them, which costs far more than a copy of a kept
    pixmap, and on a loaded machine waits until those threads are scheduled. The same pixels as one
    drawPixmap().
*/
VELORA_EXPORT void drawPixmapInBands(QPainter &painter, const QPointF &topLeft, const QPixmap &pixmap);

/// The premultiplied pixel a painter leaves when it fills @p top over @p under, rounded as the raster
/// engine rounds, which a blend computed apart may miss by one.
VELORA_EXPORT QRgb blendedByPainter(const QColor &top, const QColor &under);

/// How many times the corners of a split surface were painted rather than taken from the corners kept
/// for their look, in the calling thread.
VELORA_EXPORT quint64 cornerTilesPainted();

/*!
    The device scale at which a copy of pixels painted once for @p rect lands on @p painter exactly as
    painting @p rect directly would, or 0 when it cannot: a raster device, a transform that only
    scales evenly and translates, @p rect on whole device pixels, full opacity and source-over
    composition. With @p refuseOwnClip, a painter with a clip of its own is refused too: an
    antialiased clip edge blends a copy differently from the layers painted into it.
*/
VELORA_EXPORT double wholePixelCopyScale(const QPainter &painter, const QRectF &rect, bool refuseOwnClip);

/*!
    The pixmap kept under @p key in the shared pixmap cache. On a miss, a pixmap of @p deviceSize
    device pixels at @p scale, filled with @p background, is painted by @p paint, with @p hints set, and
    kept. An opaque background keeps the pixmap without an alpha channel: it is then copied, not blended.
*/
VELORA_EXPORT QPixmap sharedPaintedPixmap(const QString &key, const QSize &deviceSize, double scale,
    QPainter::RenderHints hints, const std::function<void(QPainter &)> &paint,
    const QColor &background = Qt::transparent);

/// The pixmap of @p icon's normal picture with its shape in @p ink: a glyph icon laid on a fill
/// takes the ink that reads on that fill.
VELORA_EXPORT QPixmap inkedIconPixmap(const QIcon &icon, const QSize &size, qreal scale, const QColor &ink);

/*!
    The pixmap of @p icon at @p size logical pixels and device ratio @p scale for a control that is
    @p enabled or not. A disabled control whose icon brings no disabled picture of its own shows the
    normal picture's shape in @p disabledInk, the ink its label takes: a full-strength icon beside a
    greyed label would read as a command that still works.
*/
VELORA_EXPORT QPixmap stateIconPixmap(
    const QIcon &icon, const QSize &size, qreal scale, bool enabled, const QColor &disabledInk);

/*!
    How far to move @p row before drawing one line of text in it with Qt::AlignVCenter so that text in
    @p metrics' font looks centred in the row (the middle of its x-height and capitals on the row's
    centre line), on a whole-pixel baseline. The baseline depends on the font alone, not on the text:
    rows of a list whose texts differ in descenders or capitals then keep their baselines on one
    steady pitch, as centring each text's own ink would not.
*/
VELORA_EXPORT double steadyBaselineOffset(const QFontMetricsF &metrics, const QRectF &row);

} // namespace velora::painting::detail
