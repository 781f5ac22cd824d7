/*
 * Compares two images channel by channel in one common pixel format, so a difference in storage
 * format alone does not count.
 */
#pragma once

#include <QtGui/QImage>

#include <algorithm>
#include <cstdlib>

namespace zuzezuza::test {

/// Largest difference of any premultiplied channel; -1 when the sizes differ.
inline int maxChannelDifference(const QImage &a, const QImage &b)
{
    // The scan below indexes both images with the same x and y, so it relies on equal sizes,
    // counted in device pixels.
    if (a.size() != b.size())
        return -1;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            // A maximum, not a sum: channel differences of 2, 0, 5 and 0 raise a worst of 3 to 5.
            worst
                = std::max({ worst, std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                    std::abs(qBlue(l[x]) - qBlue(r[x])), std::abs(qAlpha(l[x]) - qAlpha(r[x])) });
        }
    }
    return worst;
}

} // namespace zuzezuza::test
