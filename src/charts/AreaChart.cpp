/*
 * Hands ChartView the Area type and adds no behaviour itself.
 */
#include "charts/AreaChart.h"

namespace velora::charts {

AreaChart::AreaChart(QWidget *parent)
    : ChartView(ChartView::Area, parent)
{ }

AreaChart::~AreaChart() = default;

} // namespace velora::charts
