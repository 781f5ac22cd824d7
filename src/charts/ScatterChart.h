#pragma once

#include <zuzezuza/charts/ChartView.h>

namespace velora::charts {

/*!
    A scatter chart: each point of each series as a dot. Its chart type is fixed; setChartType() does nothing.
*/
class VELORA_EXPORT ScatterChart : public ChartView
{
    Q_OBJECT

public:
    explicit ScatterChart(QWidget *parent = nullptr);
    ~ScatterChart() override;

private:
    Q_DISABLE_COPY_MOVE(ScatterChart)
};

} // namespace velora::charts
