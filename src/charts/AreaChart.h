#pragma once

#include <zuzezuza/charts/ChartView.h>

namespace velora::charts {

/*!
    An area chart: each series a line with the area down to zero filled. Its chart type is fixed;
   setChartType() does nothing.
*/
class VELORA_EXPORT AreaChart : public ChartView
{
    Q_OBJECT

public:
    explicit AreaChart(QWidget *parent = nullptr);
    ~AreaChart() override;

private:
    Q_DISABLE_COPY_MOVE(AreaChart)
};

} // namespace velora::charts
