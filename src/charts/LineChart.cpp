/*
 * Hands ChartView the Line type and otherwise inherits its behaviour unchanged.
 */
#include "charts/LineChart.h"

namespace velora::charts {

LineChart::LineChart(QWidget *parent)
    : ChartView(ChartView::Line, parent)
{ }

LineChart::~LineChart() = default;

} // namespace velora::charts
