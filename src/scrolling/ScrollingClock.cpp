/*
 * Holds one process-wide, replaceable time source and falls back to a steady elapsed timer while
 * none is installed.
 */
#include "scrolling/ScrollingClock_p.h"

#include <QtCore/QElapsedTimer>

namespace velora::scrolling::detail {

namespace {

ScrollingClock &installedClock()
{
    static ScrollingClock clock;
    return clock;
}

} // namespace

void setScrollingClock(ScrollingClock clock)
{
    installedClock() = std::move(clock);
}

qint64 scrollingClockNow()
{
    if (const ScrollingClock &clock = installedClock())
        return clock();
    // Starts on the first fallback call, so readings count from there.
    static const QElapsedTimer steady = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return steady.elapsed();
}

} // namespace velora::scrolling::detail
