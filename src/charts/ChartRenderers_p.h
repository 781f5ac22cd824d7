#pragma once

#include "charts/ChartRenderer_p.h"

#include <memory>

namespace velora::charts::detail {

// One renderer per chart type, in the order of the chart types (Line 0 … Sparkline 7).
std::unique_ptr<ChartRenderer> makeLineRenderer();
std::unique_ptr<ChartRenderer> makeAreaRenderer();
std::unique_ptr<ChartRenderer> makeBarRenderer();
std::unique_ptr<ChartRenderer> makeHorizontalBarRenderer();
std::unique_ptr<ChartRenderer> makePieRenderer();
std::unique_ptr<ChartRenderer> makeDonutRenderer();
std::unique_ptr<ChartRenderer> makeScatterRenderer();
std::unique_ptr<ChartRenderer> makeSparklineRenderer();

} // namespace velora::charts::detail
