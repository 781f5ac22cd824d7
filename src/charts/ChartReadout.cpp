#include "charts/ChartReadout_p.h"

namespace velora::charts::detail {

ChartReadout::ChartReadout(QWidget *owner)
    : Popup(owner)
{
    setObjectName(QStringLiteral("VeloraChartReadout"));
}

ChartReadout::~ChartReadout() = default;

} // namespace velora::charts::detail
