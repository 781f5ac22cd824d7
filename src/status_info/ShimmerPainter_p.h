#pragma once

#include "status_info/ShimmerPainter.h"

#include <QtGui/QPainterPath>

namespace velora::status_info::detail {

/// The horizontal extent of the moving band: it blends from the base at left to its peak and back
/// to the base at right.
struct ShimmerBand
{
    double left = 0.0;
    double right = 0.0;
};

/// One path of every usable element and the union of their rectangles; false when nothing is drawn.
bool buildShimmerShapes(const QList<ShimmerPainter::Element> &elements, QPainterPath &path, QRectF &bounds);
/// The colour at the band's centre: the highlight laid over the base.
QColor shimmerBandPeak(const ShimmerPainter::Palette &palette);
/// Where the band lies over shapes of @p bounds at @p progress (wrapped into 0..1).
ShimmerBand shimmerBand(const QRectF &bounds, double progress);

} // namespace velora::status_info::detail
