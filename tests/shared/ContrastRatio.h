#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

// WCAG 2 contrast, for tests that check that a state can be told from the page or from another state.
namespace zuzezuza::test {

/// Relative luminance of an opaque sRGB colour.
inline double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

/// The opaque colour @p ink shows on the opaque @p page.
inline QColor over(const QColor &ink, const QColor &page)
{
    const QColor top = ink.toRgb();
    const QColor bottom = page.toRgb();
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
        float(top.greenF() * a + bottom.greenF() * (1 - a)), float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

/// WCAG's contrast ratio of two colours, each first laid on @p page when it is translucent.
inline double contrastRatio(const QColor &a, const QColor &b, const QColor &page = Qt::white)
{
    const double la = relativeLuminance(over(a, page));
    const double lb = relativeLuminance(over(b, page));
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The highest contrast any pixel inside @p area of @p image has against @p page: how well the
/// strongest ink painted there stands out.
inline double strongestContrast(const QImage &image, const QRect &area, const QColor &page)
{
    double best = 1.0;
    const QRect bounded = area & image.rect();
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        for (int x = bounded.left(); x <= bounded.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), page, page));
    }
    return best;
}

/// How many pixels differ between two opaque renders of one size at a contrast of at least @p ratio
/// against what they replaced: how much of a change of state (focus arriving) a user can see.
inline int pixelsChangedAtContrast(const QImage &before, const QImage &after, double ratio = 3.0)
{
    if (before.size() != after.size())
        return 0;
    int count = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QColor a = before.pixelColor(x, y);
            const QColor b = after.pixelColor(x, y);
            count += a != b && contrastRatio(a, b) >= ratio;
        }
    }
    return count;
}

/// The longest run of side-by-side device pixels of one line inside @p area that changed between two
/// opaque renders of one size at a contrast of at least @p ratio. A state shown by a fill or an outline
/// changes a line across what it marks; a heavier font or a small mark beside the text changes only
/// short runs.
inline int longestRunChangedAtContrast(
    const QImage &before, const QImage &after, const QRect &area, double ratio = 3.0)
{
    if (before.size() != after.size())
        return 0;
    int longest = 0;
    const QRect bounded = area & before.rect();
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        int run = 0;
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            const QColor a = before.pixelColor(x, y);
            const QColor b = after.pixelColor(x, y);
            run = a != b && contrastRatio(a, b) >= ratio ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace zuzezuza::test
