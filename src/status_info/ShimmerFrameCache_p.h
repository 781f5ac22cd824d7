#pragma once

#include "status_info/ShimmerPainter.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtGui/QImage>

class QPainter;

namespace velora::status_info::detail {

/*!
    Paints what ShimmerPainter::paint() paints, from two layers rasterised once per shapes, palette and
    scale: the shapes in the base colour and in the band's peak colour, both outlined. A frame copies
    the base layer and blends the two only across the band's columns, so the antialiased shapes and
    their outline are not rasterised again on every tick. Painters it cannot reproduce exactly (a clip
    of their own, opacity, another composition mode, rotation, fractional device offsets, a device
    other than a raster image) are painted directly.
*/
class ShimmerFrameCache
{
public:
    void paint(QPainter *painter, const QList<ShimmerPainter::Element> &elements,
        const ShimmerPainter::Palette &palette, double progress, bool animate);
    void clear();

private:
    void rebuild(
        const QList<ShimmerPainter::Element> &elements, const ShimmerPainter::Palette &palette, double scale);
    void blendBand(int first, int last, double bandLeft, double bandRight);

    bool m_valid = false;
    bool m_empty = true;
    QList<ShimmerPainter::Element> m_elements;
    ShimmerPainter::Palette m_palette;
    double m_scale = 0.0;
    QRectF m_bounds; // logical union of the shapes
    QRect m_area; // device pixels covered by the layers, relative to the painter's origin
    QImage m_base;
    QImage m_peak;
    QImage m_band;
    QList<bool> m_rowUsed;
    QList<quint16> m_weights;
};

} // namespace velora::status_info::detail
