#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QTransform>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

/*!
    Painting helpers shared by the library's surfaces. They know nothing of themes: callers pass the
    colours, widths and radii of their tokens.
*/
namespace velora::painting {

/// What paintRoundedSurface() draws. An invalid or fully transparent colour leaves that part out, as
/// does a border width of 0 or less. Widths and radii are in logical pixels.
struct RoundedSurfacePaint
{
    QColor fill;
    QColor border;
    double borderWidth = 0.0;
    double radius = 0.0;
};

/*!
    How a painter's device transform lands on device pixels. The transform is pixel-aligned when it
    only scales and translates, with a usable scale, so that logical rectangles can be snapped to whole
    device pixels. The scales are the magnitudes of the transform's m11 and m22 in every case.
*/
struct VELORA_EXPORT DpiPaintMetrics
{
    DpiPaintMetrics() = default;
    explicit DpiPaintMetrics(const QTransform &deviceTransform);

    /// @p rect grown outward to whole device pixels, in logical coordinates; unchanged when the
    /// transform is not pixel-aligned or not invertible, or the rectangle is empty.
    QRectF alignedOuterRect(const QRectF &rect) const;

    QTransform deviceTransform;
    bool pixelAligned = true;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

/*!
    Paints a rounded rectangle filled with @p paint's fill and bordered by its border. Under a plain
    scale-and-translate device transform the outer edge lies on whole device pixels and an evenly
    scaled border is a whole number of device pixels wide, so hairlines stay crisp at fractional
    scale factors. The painter's state is left as it was found; an empty rectangle draws nothing.
*/
VELORA_EXPORT void paintRoundedSurface(
    QPainter &painter, const QRectF &rect, const RoundedSurfacePaint &paint);

} // namespace velora::painting
