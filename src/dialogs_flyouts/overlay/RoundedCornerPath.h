#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

namespace velora::overlay {

/*!
    A clockwise outline of \a rect with each corner rounded (radius \a radius, at most half the shorter
    side) or square as its flag says. Empty for a rectangle without area; the plain rectangle when the
    radius comes to 0 or less.
*/
VELORA_EXPORT QPainterPath roundedCornerRectPath(
    const QRectF &rect, qreal radius, bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);

} // namespace velora::overlay
