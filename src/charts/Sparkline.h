#pragma once

#include <zuzezuza/charts/ChartView.h>

namespace velora::charts {

/*!
    A sparkline: a small line without card, title, axes or legend, for tables and tiles. Its chart type is
   fixed; setChartType() does nothing.
*/
class VELORA_EXPORT Sparkline : public ChartView
{
    Q_OBJECT

public:
    explicit Sparkline(QWidget *parent = nullptr);
    ~Sparkline() override;

private:
    Q_DISABLE_COPY_MOVE(Sparkline)
};

} // namespace velora::charts
