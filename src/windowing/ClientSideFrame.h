#pragma once

#include <zuzezuza/core/Elevation.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/windowing/BackdropState.h>
#include <zuzezuza/windowing/WindowBackdropMaterial.h>

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QRegion>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace velora::windowing {

/// Everything paintClientSideFrame() needs; a window builds it from its theme and backdrop state.
struct VELORA_EXPORT ClientSideFramePaintOptions
{
    /// The whole window; the margin around the frame is cleared to transparent.
    QRect windowRect;
    /// The visible frame inside the margin.
    QRect frameRect;
    QColor fill;
    QColor stroke;
    double radius = 0.0;
    Elevation::Shadow shadow;
    bool darkAppearance = false;
    /// A compositor renders behind the window: the fill becomes translucent.
    bool compositedSurface = false;
    /// The frame holds the painted material instead of a plain fill.
    bool paintedSurface = false;
    BackdropEffect effect = BackdropEffect::Solid;
    WindowBackdropMaterialOptions material;
};

/*!
    Paints a custom-chrome window: the margin cleared to transparent, a soft shadow of ten rings in it,
    and the rounded frame with its fill (or painted material) and a stroke one device pixel wide that
    lands on whole device pixels when the painter only scales evenly.
*/
VELORA_EXPORT void paintClientSideFrame(QPainter &painter, const ClientSideFramePaintOptions &options);

namespace detail {
/*!
    The rounded shape of a frame host of @p size with corner @p radius: straight edges inset by the
    radius, elliptic corners. Corners that would overlap shrink to the shorter side. A radius below 1
    (or an empty size) gives the whole rectangle.
*/
VELORA_EXPORT QRegion clientSideFrameMask(const QSize &size, double radius);

/*!
    Strokes the edge of a frame of corner @p radius one logical pixel wide in @p color, as the rounded
    surface helper draws it, except that the corner arcs carry the straight edges' weight: an arc
    pixel that the line mostly covers gets the full colour, as a pixel of a straight edge does, and
    only the faint pixels at its sides stay antialiased. A plain antialiased arc spreads the line
    over two pixels of half the colour each, which reads thinner and paler than the edges. A corner
    outside @p exposed (in the painter's coordinates; a null rectangle exposes everything) is skipped.
*/
VELORA_EXPORT void paintFrameEdge(QPainter &painter, const QRectF &frame, const QColor &color, double radius,
    const QRect &exposed = QRect());
} // namespace detail

} // namespace velora::windowing
