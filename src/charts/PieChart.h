#pragma once

#include <zuzezuza/charts/ChartView.h>

namespace velora::charts {

/*!
    A pie chart: the first series as sectors with a share table beside them. Its chart type is fixed;
   setChartType() does nothing.
*/
class VELORA_EXPORT PieChart : public ChartView
{
    Q_OBJECT

public:
    explicit PieChart(QWidget *parent = nullptr);
    ~PieChart() override;

private:
    Q_DISABLE_COPY_MOVE(PieChart)
};

} // namespace velora::charts
