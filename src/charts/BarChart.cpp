/*
 * Hands ChartView the Bar type and adds no behaviour itself.
 */
#include "charts/BarChart.h"

namespace velora::charts {

BarChart::BarChart(QWidget *parent)
    : ChartView(ChartView::Bar, parent)
{ }

BarChart::~BarChart() = default;

} // namespace velora::charts
