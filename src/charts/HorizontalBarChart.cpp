/*
 * Selects HorizontalBar in the base constructor; data handling and painting stay with ChartView.
 */
#include "charts/HorizontalBarChart.h"

namespace velora::charts {

HorizontalBarChart::HorizontalBarChart(QWidget *parent)
    : ChartView(ChartView::HorizontalBar, parent)
{ }

HorizontalBarChart::~HorizontalBarChart() = default;

} // namespace velora::charts
