/*
 * Measures how far an element's themed font has outgrown its role's unscaled style, as a
 * difference of line heights or a ratio of pixel sizes, then adds or multiplies that into a fixed
 * size, capped at kMaximumExtent.
 */
#include "core/TextGrowth_p.h"

#include "core/ScreenExtent_p.h"
#include "core/VeloraElement.h"

#include <algorithm>
#include <cmath>

namespace velora::detail {

int lineHeightGrowth(const VeloraElement &element, Typography::FontRole role)
{
    const int grown = element.themeFont(role).lineHeight;
    return std::max(0, grown - Typography::styleForRole(role).lineHeight);
}

int grownHeight(int height, const VeloraElement &element, Typography::FontRole role, int lines)
{
    const int growth = lineHeightGrowth(element, role);
    if (growth == 0 || lines <= 0)
        return height;
    // Bounded as every size setting is: an application's huge height stays what it asked for.
    const qint64 grown = qint64(height) + qint64(lines) * growth;
    return height >= kMaximumExtent ? height : int(std::min<qint64>(grown, kMaximumExtent));
}

double textWidthGrowth(const VeloraElement &element, Typography::FontRole role)
{
    const double grown = element.themeFont(role).pixelSize;
    return std::max(1.0, grown / Typography::styleForRole(role).pixelSize);
}

int grownWidth(int width, const VeloraElement &element, Typography::FontRole role)
{
    const double factor = textWidthGrowth(element, role);
    if (factor == 1.0 || width <= 0 || width >= kMaximumExtent)
        return width;
    // Without the 1e-9, rounding noise could cost a pixel: 100 * 1.1 is slightly above 110 in
    // doubles and would round up to 111.
    return int(std::min(std::ceil(width * factor - 1e-9), double(kMaximumExtent)));
}

} // namespace velora::detail
