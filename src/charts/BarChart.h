#pragma once

#include <zuzezuza/charts/ChartView.h>

namespace velora::charts {

/*!
    A bar chart: one vertical bar per row, the series side by side. Its chart type is fixed; setChartType()
   does nothing.
*/
class VELORA_EXPORT BarChart : public ChartView
{
    Q_OBJECT

public:
    explicit BarChart(QWidget *parent = nullptr);
    ~BarChart() override;

private:
    Q_DISABLE_COPY_MOVE(BarChart)
};

} // namespace velora::charts
