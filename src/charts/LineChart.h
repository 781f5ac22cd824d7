#pragma once

#include <zuzezuza/charts/ChartView.h>

namespace velora::charts {

/*!
    A line chart: each series a polyline through its points. Its chart type is fixed; setChartType() does
   nothing.
*/
class VELORA_EXPORT LineChart : public ChartView
{
    Q_OBJECT

public:
    explicit LineChart(QWidget *parent = nullptr);
    ~LineChart() override;

private:
    Q_DISABLE_COPY_MOVE(LineChart)
};

} // namespace velora::charts
