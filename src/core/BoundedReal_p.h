#pragma once

#include <algorithm>
#include <cmath>

namespace velora::detail {

/*!
    \a value brought into \a lower .. \a upper, NaN to \a lower, as Qt's own setters do. std::clamp and
    std::min/max hand NaN back unchanged (every comparison with it is false), and a stored NaN poisons
    the painting and every later comparison of the value.
*/
inline double boundedReal(double value, double lower, double upper)
{
    return std::isnan(value) ? lower : std::clamp(value, lower, upper);
}

/*!
    \a value as given while it is finite; NaN and the infinities brought into \a lower .. \a upper as
    boundedReal() does. For setters that store any finite value (an animated value an application may
    drive past its ends) yet must never keep one that poisons painting and every later comparison:
    qFuzzyCompare even takes +inf and -inf for equal.
*/
inline double finiteReal(double value, double lower, double upper)
{
    return std::isfinite(value) ? value : boundedReal(value, lower, upper);
}

} // namespace velora::detail
