#pragma once

// Timing loops shared by the benchmarks that compare two ways of doing one step.

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace zuzezuza::bench {

/// Nanoseconds that @p count calls of @p step take.
inline qint64 timeOf(int count, const std::function<void(int)> &step)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        step(i);
    return timer.nsecsElapsed();
}

/// Median nanoseconds per step of @p a and @p b over @p rounds rounds, measured alternately after a short
/// warm-up of each, so that a change in machine load hits both sides alike.
inline std::pair<double, double> compare(
    int count, const std::function<void(int)> &a, const std::function<void(int)> &b, int rounds = 5)
{
    timeOf(count / 10, a);
    timeOf(count / 10, b);
    std::vector<qint64> as;
    std::vector<qint64> bs;
    for (int round = 0; round < rounds; ++round) {
        as.push_back(timeOf(count, a));
        bs.push_back(timeOf(count, b));
    }
    std::sort(as.begin(), as.end());
    std::sort(bs.begin(), bs.end());
    return { double(as[rounds / 2]) / count, double(bs[rounds / 2]) / count };
}

} // namespace zuzezuza::bench
