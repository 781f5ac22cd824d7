#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QtTypes>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velora::detail {

/*!
    \a value brought into int's range. Geometry computed from an int argument (an index times a cell
    size, a position less a margin) is summed in 64 bits and ends here: ordinary arguments keep their
    exact answer, and the extremes answer with the nearest int instead of overflowing.
*/
constexpr int saturatedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/*!
    \a value rounded half away from zero into int's range; NaN answers 0. For positions that arrive as
    doubles from events, where converting an infinite or huge value straight to int is undefined.
*/
inline int roundedSaturatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return int(std::round(std::clamp(value, low, high)));
}

/*!
    The \a width × \a height rectangle at (\a left, \a top), moved as little as it takes for all its
    edges to be ints. QRect's own constructor sums the far edges in int; this one builds the rectangle
    from its corners.
*/
constexpr QRect saturatedRect(qint64 left, qint64 top, int width, int height)
{
    const auto place = [](qint64 start, int length) {
        const qint64 far = qint64(length) - 1;
        return std::clamp(start, qint64(std::numeric_limits<int>::min()) - std::min<qint64>(far, 0),
            qint64(std::numeric_limits<int>::max()) - std::max<qint64>(far, 0));
    };
    const qint64 x = place(left, width);
    const qint64 y = place(top, height);
    return QRect(QPoint(int(x), int(y)), QPoint(int(x + width - 1), int(y + height - 1)));
}

} // namespace velora::detail
