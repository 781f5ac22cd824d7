#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPoint>
#include <QtCore/QSize>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace velora::detail {

/*!
    The largest length, in device-independent pixels, that one size setting of a control takes: 16,384,
    twice the width of an 8K screen. Nothing longer can be seen whole, and a longer one would make the
    layout, the backing store and the painting cost more than any screen (a title bar or a text line of
    2^31 pixels takes minutes, or all the memory there is). Setters bound their sizes, lengths, widths,
    paddings and radii to it.
*/
inline constexpr int kMaximumExtent = 16384;

/// kMaximumExtent in both directions.
inline constexpr QSize kMaximumSize { kMaximumExtent, kMaximumExtent };

/*!
    The most parts that one count setting of a control lays out side by side (stars, dots, text lines,
    rows): one per 16 px fills kMaximumExtent, so a count above it shows nothing more, only costs more.
*/
inline constexpr int kMaximumPartCount = 1024;

/// \a value bounded to \a minimum .. kMaximumExtent.
constexpr int boundedExtent(int value, int minimum = 0)
{
    return std::clamp(value, minimum, std::max(minimum, kMaximumExtent));
}

/// \a value bounded to \a minimum .. kMaximumExtent; NaN is kept for the caller's own rule.
inline double boundedExtent(double value, double minimum = 0.0)
{
    return std::isnan(value) ? value : std::clamp(value, minimum, double(kMaximumExtent));
}

/// Each dimension bounded to \a minimum .. kMaximumExtent.
constexpr QSize boundedExtent(const QSize &size, int minimum = 0)
{
    return { boundedExtent(size.width(), minimum), boundedExtent(size.height(), minimum) };
}

/// Each coordinate bounded to \a minimum .. kMaximumExtent.
constexpr QPoint boundedExtent(const QPoint &point, int minimum = 0)
{
    return { boundedExtent(point.x(), minimum), boundedExtent(point.y(), minimum) };
}

/// Each side bounded to \a minimum .. kMaximumExtent.
constexpr QMargins boundedExtent(const QMargins &margins, int minimum = 0)
{
    return { boundedExtent(margins.left(), minimum), boundedExtent(margins.top(), minimum),
        boundedExtent(margins.right(), minimum), boundedExtent(margins.bottom(), minimum) };
}

/*!
    \a value bounded to -kMaximumExtent .. kMaximumExtent: for the offsets and the metrics that their
    controls take negative as well (a negative one reserves no room).
*/
template<typename T> constexpr T boundedSignedExtent(const T &value)
{
    if constexpr (std::is_floating_point_v<T>)
        return boundedExtent(double(value), -double(kMaximumExtent));
    else
        return boundedExtent(value, -kMaximumExtent);
}

/// \a value bounded to \a minimum .. kMaximumPartCount.
constexpr int boundedPartCount(int value, int minimum = 0)
{
    return std::clamp(value, minimum, std::max(minimum, kMaximumPartCount));
}

} // namespace velora::detail
