#pragma once

#include "core/VeloraGlobal.h"

#include <QtCore/QtGlobal>

#include <functional>

namespace velora::scrolling::detail {

/// Milliseconds on a monotonic clock; only differences matter.
using ScrollingClock = std::function<qint64()>;

/// The clock behind the time windows of scrolling input: the mouse-wheel clusters of the overscroll
/// controller and the wheel block after a native zoom gesture. An empty function restores the steady
/// clock; tests install one they drive.
VELORA_EXPORT void setScrollingClock(ScrollingClock clock);
VELORA_EXPORT qint64 scrollingClockNow();

} // namespace velora::scrolling::detail
