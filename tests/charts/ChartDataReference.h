#pragma once

// Plain scans over the rows that the summary index and the row sampling must agree with. Shared by
// the chart tests and the chart data fuzz target; deliberately naive: every answer visits every row.

#include <QtCore/QList>
#include <QtCore/QPointF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace chartreference {

struct Scan
{
    int minRow = -1;
    int maxRow = -1;
    int count = 0;
    bool hasNaN = false;
    long double sum = 0; // long double: the sum of values near the largest double stays finite
    long double positiveSum = 0;
    double scale = 0.0;
};

struct Window
{
    int first = 0;
    int last = 0;
};

inline Window clamp(qsizetype size, long long first, long long last)
{
    const long long f = std::clamp<long long>(first, 0, size);
    const long long l = std::clamp<long long>(last, f, size);
    return { int(f), int(l) };
}

inline Scan scan(const QList<QPointF> &points, long long first, long long last)
{
    const Window w = clamp(points.size(), first, last);
    Scan s;
    for (int r = w.first; r < w.last; ++r) {
        const double y = points.at(r).y();
        if (std::isnan(y)) {
            s.hasNaN = true;
            continue;
        }
        ++s.count;
        if (s.minRow < 0 || y < points.at(s.minRow).y())
            s.minRow = r;
        if (s.maxRow < 0 || y > points.at(s.maxRow).y())
            s.maxRow = r;
        s.sum += y;
        if (y > 0)
            s.positiveSum += y;
        s.scale = std::max(s.scale, std::abs(y));
    }
    return s;
}

inline double mean(const QList<QPointF> &points, long long first, long long last)
{
    const Scan s = scan(points, first, last);
    return s.count == 0 ? std::numeric_limits<double>::quiet_NaN() : double(s.sum / s.count);
}

inline double positiveFraction(const QList<QPointF> &points, long long first, long long last)
{
    const Scan total = scan(points, 0, points.size());
    if (!(total.positiveSum > 0))
        return 0.0;
    return double(scan(points, first, last).positiveSum / total.positiveSum);
}

// First/min/max/last per aligned bucket, the bucket size the smallest 64 · 2^k for which the window
// touches at most budget / 10 (at least 1) aligned buckets.
inline QList<int> sampledRows(const QList<QPointF> &points, long long first, long long last, int budget)
{
    const Window w = clamp(points.size(), first, last);
    const long long n = w.last - w.first;
    QList<int> rows;
    if (budget <= 15 || n == 0)
        return rows;
    auto isGap = [&](int r) { return std::isnan(points.at(r).y()); };
    if (n <= budget) {
        for (int r = w.first; r < w.last; ++r)
            rows.append(isGap(r) ? -1 : r);
        return rows;
    }
    const long long wanted = budget >= 20 ? budget / 10 : 1;
    long long size = 64;
    while ((w.last - 1) / size - w.first / size + 1 > wanted)
        size *= 2;
    for (long long start = w.first / size * size; start < w.last; start += size) {
        const int bf = int(std::max<long long>(start, w.first));
        const int bl = int(std::min<long long>(start + size, w.last));
        const Scan s = scan(points, bf, bl);
        QList<int> candidates { bf, s.minRow, s.maxRow, bl - 1 };
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (int c : candidates) {
            if (c < 0 || isGap(c))
                continue;
            if (s.hasNaN)
                rows.append(-1);
            rows.append(c);
        }
        if (s.hasNaN && (rows.isEmpty() || rows.constLast() != -1))
            rows.append(-1);
    }
    return rows;
}

} // namespace chartreference
