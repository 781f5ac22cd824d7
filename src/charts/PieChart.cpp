/*
 * Constructs the ChartView base as Pie and overrides only the destructor.
 */
#include "charts/PieChart.h"

namespace velora::charts {

PieChart::PieChart(QWidget *parent)
    : ChartView(ChartView::Pie, parent)
{ }

PieChart::~PieChart() = default;

} // namespace velora::charts
