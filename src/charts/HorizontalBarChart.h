#pragma once

#include <zuzezuza/charts/ChartView.h>

namespace velora::charts {

/*!
    A horizontal bar chart: one lane per row with its value at the right. Its chart type is fixed;
   setChartType() does nothing.
*/
class VELORA_EXPORT HorizontalBarChart : public ChartView
{
    Q_OBJECT

public:
    explicit HorizontalBarChart(QWidget *parent = nullptr);
    ~HorizontalBarChart() override;

private:
    Q_DISABLE_COPY_MOVE(HorizontalBarChart)
};

} // namespace velora::charts
