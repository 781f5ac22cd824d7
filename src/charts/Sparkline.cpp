/*
 * Sets up ChartView with its Sparkline type and adds no members.
 */
#include "charts/Sparkline.h"

namespace velora::charts {

// The enumerator needs its ChartView qualifier: plain Sparkline here names this class.
Sparkline::Sparkline(QWidget *parent)
    : ChartView(ChartView::Sparkline, parent)
{ }

Sparkline::~Sparkline() = default;

} // namespace velora::charts
