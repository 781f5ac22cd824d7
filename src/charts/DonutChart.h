#pragma once

#include <zuzezuza/charts/ChartView.h>

namespace velora::charts {

/*!
    A donut chart: a pie with a hole that can hold a centre text and caption. Its chart type is fixed;
   setChartType() does nothing.
*/
class VELORA_EXPORT DonutChart : public ChartView
{
    Q_OBJECT

public:
    explicit DonutChart(QWidget *parent = nullptr);
    ~DonutChart() override;

private:
    Q_DISABLE_COPY_MOVE(DonutChart)
};

} // namespace velora::charts
