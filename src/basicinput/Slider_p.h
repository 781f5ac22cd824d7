#pragma once

#include "core/OwnedHelper_p.h"
#include "status_info/ToolTip.h"

#include <QtCore/QList>

QT_BEGIN_NAMESPACE
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::basicinput::detail {

/*!
    The values a slider marks with ticks: every tick interval when it is positive, else every single
    step (at least 1), falling back to the page step when that would give more than 99 intervals.
    Empty when the range holds no interval or more than 99. Computed in 64 bits, so ranges up to the
    int limits neither overflow nor wrap.
*/
QList<int> sliderTickValues(int minimum, int maximum, int tickInterval, int singleStep, int pageStep);

} // namespace velora::basicinput::detail

namespace velora::basicinput {

class SliderPrivate
{
public:
    int handleSize = 20;
    int trackHeight = 4;
    double hoverRatio = 0.0;
    double pressRatio = 0.0;
    bool dragging = false;
    QPropertyAnimation *hoverAnimation = nullptr;
    QPropertyAnimation *pressAnimation = nullptr;
    /// The value tip: a window of its own, built on first use and deleted with the slider.
    velora::detail::OwnedHelper<status_info::ToolTip> toolTip;
};

} // namespace velora::basicinput
