/*
 * Builds a ChartView fixed to Donut, adding no state of its own.
 */
#include "charts/DonutChart.h"

namespace velora::charts {

DonutChart::DonutChart(QWidget *parent)
    : ChartView(ChartView::Donut, parent)
{ }

DonutChart::~DonutChart() = default;

} // namespace velora::charts
