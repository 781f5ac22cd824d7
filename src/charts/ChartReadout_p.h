#pragma once

#include "dialogs_flyouts/Popup.h"

namespace velora::charts::detail {

/*!
    The card that follows the chart cursor with the values at it. The chart view owns one, creates it on
    first need and closes it whenever its cursor goes away.
*/
class ChartReadout : public dialogs_flyouts::Popup
{
    Q_OBJECT

public:
    explicit ChartReadout(QWidget *owner);
    ~ChartReadout() override;

private:
    Q_DISABLE_COPY_MOVE(ChartReadout)
};

} // namespace velora::charts::detail
