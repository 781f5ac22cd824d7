#pragma once

#include "charts/ChartData.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSharedData>
#include <QtCore/QString>

#include <algorithm>
#include <limits>

namespace velora::charts {

namespace detail {

struct RowWindow
{
    int first = 0;
    int last = 0;
    friend bool operator==(const RowWindow &, const RowWindow &) = default;
};

} // namespace detail

/// What a block of rows holds. Both sums are kept relative to the largest magnitude seen (scale), so
/// they stay between -count and count and never overflow, even for values near the largest double.
struct Summary
{
    int minRow = -1; ///< row of the smallest finite Y, the earliest on ties; -1 when there is none
    int maxRow = -1; ///< row of the largest finite Y, the earliest on ties; -1 when there is none
    int count = 0; ///< rows whose Y is not NaN
    bool hasNaN = false;
    double scale = 0.0; ///< largest |Y| of the finite values
    double sum = 0.0; ///< sum of the finite Y values / scale
    double positiveSum = 0.0; ///< sum of the Y values above 0 / scale
};

class ChartDataPrivate : public QSharedData
{
public:
    /// Rows per level-0 block of the summary pyramid.
    static constexpr int BlockRows = 64;

    QList<QPointF> points;
    QList<QString> labels;
    QList<QList<Summary>> levels;
    QString error;

    /// The summary of the clamped, half-open window.
    Summary range(int first, int last) const;
    /// Recomputes the pyramid from the block holding row @p from upward; returns how many summaries
    /// were computed (level-0 blocks and parents together).
    int rebuildTail(int from);
    /// The summary of one sampling bucket of @p bucketSize rows (64 · 2^k); its minRow, maxRow and
    /// hasNaN are those of range(bucket.first, bucket.last).
    Summary bucketSummary(detail::RowWindow bucket, qint64 bucketSize) const;

    void addRow(Summary &summary, int row) const;
    /// Merges @p later into @p earlier; ties keep the earlier row.
    void merge(Summary &earlier, const Summary &later) const;

    static const ChartDataPrivate *of(const ChartData &data) { return data.d_ptr.constData(); }
};

namespace detail {

/// The largest row count a Qt item model can report.
inline constexpr qint64 MaximumRows = std::numeric_limits<int>::max();

/// Whether @p existing rows plus @p added rows pass the row limit; computed in 64 bits.
constexpr bool exceedsRowLimit(qint64 existing, qint64 added)
{
    return existing + added > MaximumRows;
}

/// The validation message for @p points and @p labels, the first point compared with @p previousX;
/// empty when they are acceptable.
QString validate(const QList<QPointF> &points, const QList<QString> &labels, double previousX);

/// Windows [max(s, first), min(last, s + step)) for s = start, start + step, … while s < last. Starts
/// and ends are computed in 64 bits, so windows that reach the largest row count neither wrap nor loop.
QList<RowWindow> bucketWindows(qint64 start, int first, int last, qint64 step);

/// The aligned bucket size of a decimated window: 64 doubled until [first, last) touches fewer than
/// @p wanted + 1 aligned blocks.
qint64 samplingBucketSize(int first, int last, int wanted);

/// Calls visit(RowWindow, bucketSize) for each bucket that decimates the window [first, last) for
/// @p budget, in order; visits nothing unless the window holds more rows than the budget (and the budget
/// is above 15). No list is built: the sampling of a long series calls this on every repaint.
template<typename Visit> void forEachSamplingBucket(int first, int last, int budget, Visit &&visit)
{
    const int f = std::max(first, 0);
    const int l = std::max(last, f);
    const qint64 n = qint64(l) - f;
    if (budget <= 15 || n == 0 || n <= budget)
        return;
    const int wanted = budget >= 20 ? budget / 10 : 1;
    const qint64 bucket = samplingBucketSize(f, l, wanted);
    for (qint64 s = qint64(f) / bucket * bucket; s < l; s += bucket)
        visit(RowWindow { int(std::max<qint64>(s, f)), int(std::min<qint64>(l, s + bucket)) }, bucket);
}

/// The buckets that decimate the clamped window [first, last) for @p budget; empty unless the window
/// holds more rows than the budget (and the budget is above 15).
QList<RowWindow> samplingBuckets(int first, int last, int budget);

/// Visits the pyramid entries that cover [p, l) greedily, largest aligned blocks first; @p p is a
/// multiple of 64. Calls visit(level, entry) and returns the first row left uncovered (less than 64
/// rows before @p l). Block sizes are 64-bit: the top blocks of a full-size series pass 2^31 rows.
template<typename Visit> qint64 forEachCoveringBlock(qint64 p, qint64 l, qsizetype levelCount, Visit &&visit)
{
    constexpr int blockShift = 6;
    static_assert(qint64(1) << blockShift == ChartDataPrivate::BlockRows);
    constexpr qint64 block = ChartDataPrivate::BlockRows;
    // Block sizes are powers of two and p is not negative, so masks and shifts stand in for the 64-bit
    // divisions, which would cost more than the rest of a bucket's query on a deep pyramid.
    while (l - p >= block) {
        int k = 0;
        while (k + 1 < levelCount) {
            const qint64 parent = block << (k + 1);
            if ((p & (parent - 1)) != 0 || parent > l - p)
                break;
            ++k;
        }
        visit(k, int(p >> (blockShift + k)));
        p += block << k;
    }
    return p;
}

} // namespace detail

} // namespace velora::charts
