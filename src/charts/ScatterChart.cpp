/*
 * Starts ChartView in Scatter mode, leaving all else to that base.
 */
#include "charts/ScatterChart.h"

namespace velora::charts {

ScatterChart::ScatterChart(QWidget *parent)
    : ChartView(ChartView::Scatter, parent)
{ }

ScatterChart::~ScatterChart() = default;

} // namespace velora::charts
