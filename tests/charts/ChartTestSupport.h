#pragma once

#include "PixelTestSupport.h"

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <limits>

namespace zuzezuza::test {

// Values outside the finite range that the chart tests feed to models, renderers and views.
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();
inline constexpr int IntMax = std::numeric_limits<int>::max();

/// How many device pixels of @p image inside the logical @p area differ from @p background: the ink
/// of what is drawn there.
inline int inkIn(const QImage &image, const QRectF &area, const QColor &background)
{
    const QRect pixels = devicePixels(image, area);
    int ink = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ink += differs(image.pixelColor(x, y), background, 24) ? 1 : 0;
    }
    return ink;
}

} // namespace zuzezuza::test
