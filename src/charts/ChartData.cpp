/*
 * Holds a sorted point series and answers range queries without walking every row. Points are
 * validated first, then rebuildTail() builds a pyramid of summaries: level 0 has one entry per
 * block of rows, and each higher level merges pairs until one entry covers the series. range()
 * combines these entries with the loose rows at either end, and the mean, share and sampling
 * queries build on it. Summaries store row numbers and scaled sums, so they are valid only for the
 * points they were built from.
 */
#include "charts/ChartData.h"
#include "charts/ChartData_p.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace velora::charts {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Takes 64-bit rows so that callers can compare limits before narrowing; the result lies in
// 0..size, where size is a valid exclusive end.
int clampRow(qint64 row, int size)
{
    return int(std::clamp<qint64>(row, 0, size));
}

} // namespace

// ---- summaries ------------------------------------------------------------------------------------

void ChartDataPrivate::merge(Summary &a, const Summary &b) const
{
    a.count += b.count;
    a.hasNaN = a.hasNaN || b.hasNaN;
    // A negative row means no value yet. The strict comparison keeps the row of a on a tie, so
    // merging in row order reports the earliest extreme.
    if (b.minRow >= 0 && (a.minRow < 0 || points.at(a.minRow).y() > points.at(b.minRow).y()))
        a.minRow = b.minRow;
    if (b.maxRow >= 0 && (a.maxRow < 0 || points.at(b.maxRow).y() > points.at(a.maxRow).y()))
        a.maxRow = b.maxRow;
    // The real sum is sum * scale, with scale the largest magnitude seen. Merging 4 (scale 4, sum
    // 1) with -2 (scale 2, sum -1) gives scale 4 and sum 1 - 0.5 = 0.5, which stands for 2.
    const double s = std::max(a.scale, b.scale);
    if (s > 0.0) {
        // Both ratios are at most 1, so neither sum can leave [-count, count].
        const double ra = a.scale / s;
        const double rb = b.scale / s;
        a.sum = a.sum * ra + b.sum * rb;
        a.positiveSum = a.positiveSum * ra + b.positiveSum * rb;
    } else {
        // Only zeros or no values so far: dividing by the zero scale would turn the sums into NaN.
        a.sum = 0.0;
        a.positiveSum = 0.0;
    }
    a.scale = s;
}

void ChartDataPrivate::addRow(Summary &summary, int row) const
{
    const double y = points.at(row).y();
    // A gap leaves a mark but is not counted, so it cannot pull the mean or become an extreme.
    if (std::isnan(y)) {
        summary.hasNaN = true;
        return;
    }
    Summary one;
    one.minRow = row;
    one.maxRow = row;
    one.count = 1;
    one.scale = std::abs(y);
    one.sum = y > 0.0 ? 1.0 : (y < 0.0 ? -1.0 : 0.0);
    one.positiveSum = y > 0.0 ? 1.0 : 0.0;
    merge(summary, one);
}

// Recomputes the summaries from the block that holds row from onwards and returns how many it
// computed. Rows before from must be unchanged since the last build. With 300 rows, from 200 and a
// pyramid already that size, it redoes blocks 3 and 4, then 2, 2 and 1 entries above them: 7 in
// all.
int ChartDataPrivate::rebuildTail(int from)
{
    const qint64 rows = points.size();
    const qint64 blocks = (rows + BlockRows - 1) / BlockRows;
    if (blocks == 0) {
        levels.clear();
        return 0;
    }
    int computed = 0;
    if (levels.isEmpty())
        levels.append(QList<Summary>());
    QList<Summary> &level0 = levels[0];
    level0.resize(blocks);
    const qint64 firstBlock = std::clamp<qint64>(from, 0, rows) / BlockRows;
    for (qint64 j = firstBlock; j < blocks; ++j) {
        Summary summary;
        const qint64 end = std::min(rows, (j + 1) * BlockRows);
        for (qint64 r = j * BlockRows; r < end; ++r)
            addRow(summary, int(r));
        level0[j] = summary;
        ++computed;
    }

    qint64 dirty = firstBlock;
    for (qsizetype k = 1;; ++k) {
        const qsizetype below = levels.at(k - 1).size();
        // A level with a single entry is the top; higher levels left from a longer series are cut
        // off, because minimumY() and maximumY() read the last level as the whole series.
        if (below < 2) {
            levels.resize(k);
            break;
        }
        if (levels.size() <= k)
            levels.append(QList<Summary>());
        // Take the writable level first: it detaches the outer list once, after which the read-only
        // reference to the children stays valid.
        QList<Summary> &level = levels[k];
        const QList<Summary> &children = levels.at(k - 1);
        const qsizetype old = level.size();
        const qsizetype entries = (below + 1) / 2;
        level.resize(entries);
        // The parent of the first changed entry is at half its index, rounded down, since one
        // changed child is enough to spoil it. The limit of old also covers entries that resize()
        // has just added.
        dirty = std::min<qint64>(old, dirty / 2);
        for (qint64 j = dirty; j < entries; ++j) {
            Summary summary = children.at(2 * j);
            // With an odd number of children the last one has no partner and is carried up as it
            // is.
            if (2 * j + 1 < below)
                merge(summary, children.at(2 * j + 1));
            level[j] = summary;
            ++computed;
        }
    }
    return computed;
}

// Summarises rows first up to but not including last, with both limits clamped; a reversed range
// is empty. For 10..200 it adds rows 10 to 63 singly, merges the blocks for 64 to 191, then adds
// rows 192 to 199.
Summary ChartDataPrivate::range(int first, int last) const
{
    const int size = int(points.size());
    const int f = clampRow(first, size);
    const int l = clampRow(std::max<qint64>(last, f), size);
    Summary head;
    qint64 p = f;
    // Rounds up to the next block boundary, but not past the end, so a range inside one block is
    // handled by this loop alone.
    const qint64 headEnd = std::min<qint64>(l, (qint64(f) + BlockRows - 1) / BlockRows * BlockRows);
    for (; p < headEnd; ++p)
        addRow(head, int(p));
    if (p < l) {
        p = detail::forEachCoveringBlock(
            p, l, levels.size(), [&](int level, int entry) { merge(head, levels.at(level).at(entry)); });
        Summary tail;
        for (; p < l; ++p)
            addRow(tail, int(p));
        merge(head, tail);
    }
    return head;
}

Summary ChartDataPrivate::bucketSummary(detail::RowWindow bucket, qint64 bucketSize) const
{
    // A whole aligned bucket of 64 · 2^k rows is one entry of level k: merging that entry into empty
    // head and tail summaries, as range() does, leaves it as it is.
    if (bucket.last - qint64(bucket.first) == bucketSize && (bucket.first & (bucketSize - 1)) == 0) {
        // For 256 rows this is 8 - 6 = level 2, and a bucket starting at row 512 is its entry 2.
        // The bit arithmetic needs a power of two no smaller than BlockRows.
        const qsizetype level = std::countr_zero(quint64(bucketSize)) - std::countr_zero(quint64(BlockRows));
        if (level < levels.size())
            return levels.at(level).at(qsizetype(bucket.first / bucketSize));
    }
    return range(bucket.first, bucket.last);
}

// ---- validation and planning ----------------------------------------------------------------------

namespace detail {

// Returns an empty string when the points are acceptable. Equal x values are allowed, NaN in y
// marks a gap, and previousX is the value the first x must not fall below.
QString validate(const QList<QPointF> &points, const QList<QString> &labels, double previousX)
{
    if (points.size() > MaximumRows)
        return QStringLiteral("Point count exceeds the Qt model row limit.");
    if (!labels.isEmpty() && labels.size() != points.size())
        return QStringLiteral("Labels must be empty or match the point count.");
    double previous = previousX;
    for (const QPointF &point : points) {
        const double x = point.x();
        if (!std::isfinite(x) || x < previous || std::isinf(point.y()))
            return QStringLiteral("X must be finite and sorted; Y must be finite or NaN.");
        previous = x;
    }
    return {};
}

// Cuts the rows into steps counted from start and clips the outer ones to first and last: start 0,
// rows 10..150 and step 64 give 10..64, 64..128 and 128..150. A step below 1 would never reach the
// end.
QList<RowWindow> bucketWindows(qint64 start, int first, int last, qint64 step)
{
    QList<RowWindow> windows;
    if (step < 1)
        return windows;
    for (qint64 s = start; s < last; s += step)
        windows.append({ int(std::max<qint64>(s, first)), int(std::min<qint64>(last, s + step)) });
    return windows;
}

// Doubles the bucket until the range touches at most wanted aligned buckets. Rows 0..1000 with
// wanted 4 touch 16 buckets of 64, 8 of 128 and 4 of 256, so 256 is returned. wanted must be at
// least 1, as the difference never drops below 0.
qint64 samplingBucketSize(int first, int last, int wanted)
{
    qint64 bucket = ChartDataPrivate::BlockRows;
    while ((qint64(last) - 1) / bucket - qint64(first) / bucket >= wanted)
        bucket *= 2;
    return bucket;
}

QList<RowWindow> samplingBuckets(int first, int last, int budget)
{
    QList<RowWindow> windows;
    forEachSamplingBucket(first, last, budget, [&](RowWindow bucket, qint64) { windows.append(bucket); });
    return windows;
}

} // namespace detail

// ---- the value --------------------------------------------------------------------------------------

ChartData::ChartData()
    : d_ptr(new ChartDataPrivate)
{ }

ChartData::ChartData(const ChartData &other) = default;
ChartData::ChartData(ChartData &&other) noexcept = default;
ChartData &ChartData::operator=(const ChartData &other) = default;
ChartData &ChartData::operator=(ChartData &&other) noexcept = default;
ChartData::~ChartData() = default;

ChartData ChartData::fromPoints(const QList<QPointF> &points, const QList<QString> &labels)
{
    ChartData data;
    ChartDataPrivate *p = data.d_ptr.data();
    // Negative infinity lets the first x be any finite number. On an error the points stay unset,
    // so the result is empty and carries only the message.
    p->error = detail::validate(points, labels, -std::numeric_limits<double>::infinity());
    if (!p->error.isEmpty())
        return data;
    p->points = points;
    p->labels = labels;
    p->rebuildTail(0);
    return data;
}

int ChartData::size() const
{
    return int(d_ptr->points.size());
}

bool ChartData::isValid() const
{
    return d_ptr->error.isEmpty();
}

QString ChartData::errorString() const
{
    return d_ptr->error;
}

QPointF ChartData::pointAt(int row) const
{
    // NaN coordinates stand for a row that does not exist; a NaN y alone can also be a gap in a
    // real row.
    if (row < 0 || row >= d_ptr->points.size())
        return QPointF(NaN, NaN);
    return d_ptr->points.at(row);
}

QString ChartData::labelAt(int row) const
{
    // Checked against the labels, not the points, because a series may have points and no labels.
    if (row < 0 || row >= d_ptr->labels.size())
        return {};
    return d_ptr->labels.at(row);
}

double ChartData::minimumX() const
{
    // Sorting by x makes the first and last points the extremes.
    return d_ptr->points.isEmpty() ? 0.0 : d_ptr->points.constFirst().x();
}

double ChartData::maximumX() const
{
    return d_ptr->points.isEmpty() ? 0.0 : d_ptr->points.constLast().x();
}

double ChartData::minimumY() const
{
    if (d_ptr->levels.isEmpty())
        return 0.0;
    const int row = d_ptr->levels.constLast().constFirst().minRow;
    // A series made only of gaps has no lowest row and reads as 0, like an empty one.
    return row < 0 ? 0.0 : d_ptr->points.at(row).y();
}

double ChartData::maximumY() const
{
    if (d_ptr->levels.isEmpty())
        return 0.0;
    const int row = d_ptr->levels.constLast().constFirst().maxRow;
    return row < 0 ? 0.0 : d_ptr->points.at(row).y();
}

// First row whose x is not below the given one, or size() if there is none. With upperBound() it
// frames equal values: for x of 1, 2, 2, 3 and the value 2 they return 1 and 3.
int ChartData::lowerBound(double x) const
{
    const auto it = std::lower_bound(d_ptr->points.cbegin(), d_ptr->points.cend(), x,
        [](const QPointF &point, double value) { return point.x() < value; });
    return int(it - d_ptr->points.cbegin());
}

int ChartData::upperBound(double x) const
{
    const auto it = std::upper_bound(d_ptr->points.cbegin(), d_ptr->points.cend(), x,
        [](double value, const QPointF &point) { return value < point.x(); });
    return int(it - d_ptr->points.cbegin());
}

double ChartData::mean(int first, int last) const
{
    const Summary s = d_ptr->range(first, last);
    if (s.count == 0)
        return NaN;
    // Dividing before scaling avoids overflow: 1e308 and 1.5e308 average to 1.25e308, although
    // their plain sum exceeds a double.
    return (s.sum / s.count) * s.scale;
}

// Share of the series' positive total that falls in the range; negative values count as nothing.
// For 3, -2, 1 the first row alone gives 3 / 4 = 0.75.
double ChartData::positiveFraction(int first, int last) const
{
    if (d_ptr->levels.isEmpty())
        return 0.0;
    const Summary &total = d_ptr->levels.constLast().constFirst();
    if (!(total.positiveSum > 0.0))
        return 0.0;
    const Summary s = d_ptr->range(first, last);
    // Sums kept relative to scales hundreds of decades apart lose their smallest parts to underflow, so
    // the total can read below one of its windows: a share still never leaves 0..1.
    const double share = (s.scale / total.scale) * (s.positiveSum / total.positiveSum);
    // A NaN share fails both comparisons and becomes 0.
    return share > 1.0 ? 1.0 : share >= 0.0 ? share : 0.0;
}

// Picks rows that keep the outline of the range, in ascending order, with -1 marking a break in
// the line. A budget of 15 or less yields nothing, and a range that fits the budget is returned
// row by row.
QList<int> ChartData::sampledRows(int first, int last, int budget) const
{
    const int size = this->size();
    const int f = clampRow(first, size);
    const int l = clampRow(std::max<qint64>(last, f), size);
    const int n = l - f;
    QList<int> rows;
    if (budget <= 15 || n == 0)
        return rows;
    const QList<QPointF> &points = d_ptr->points;
    if (n <= budget) {
        rows.reserve(n);
        for (int r = f; r < l; ++r)
            rows.append(std::isnan(points.at(r).y()) ? -1 : r);
        return rows;
    }

    rows.reserve(budget >= 20 ? budget / 10 * 10 : 10);
    detail::forEachSamplingBucket(f, l, budget, [&](detail::RowWindow bucket, qint64 bucketSize) {
        const Summary s = d_ptr->bucketSummary(bucket, bucketSize);
        // First, lowest, highest and last row keep the bucket's ends and peaks. Sorting restores
        // row order and unique() drops repeats: first 0, lowest and highest both 10, last 63 give
        // 0, 10, 63. Extremes of -1, from a bucket of gaps, are skipped below.
        std::array<int, 4> candidates { bucket.first, s.minRow, s.maxRow, bucket.last - 1 };
        std::sort(candidates.begin(), candidates.end());
        const auto end = std::unique(candidates.begin(), candidates.end());
        for (auto it = candidates.begin(); it != end; ++it) {
            const int c = *it;
            // A bucket without a gap has no NaN row to skip; not looking spares a cache miss per
            // candidate on a series far larger than the cache.
            if (c < 0 || (s.hasNaN && std::isnan(points.at(c).y())))
                continue;
            // Inside a bucket with a gap the list cannot say where the gap lies, so every kept row
            // stands alone instead of being joined across it.
            if (s.hasNaN)
                rows.append(-1);
            rows.append(c);
        }
        // Closes the gap towards the next bucket. A bucket with no values at all adds just this
        // mark, and none if the list already ends in one.
        if (s.hasNaN && (rows.isEmpty() || rows.constLast() != -1))
            rows.append(-1);
    });
    return rows;
}

} // namespace velora::charts
