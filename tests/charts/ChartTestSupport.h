#pragma once

#include <limits>

namespace zuzezuza::test {

// Values outside the finite range that the chart tests feed to models, renderers and views.
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();
inline constexpr int IntMax = std::numeric_limits<int>::max();

} // namespace zuzezuza::test
