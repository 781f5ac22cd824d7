#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QPointF>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>

namespace velora::charts {

class ChartDataPrivate;
class ChartModel;

/*!
    One chart series as an implicitly shared value: rows of (X, Y) points sorted by X, optional row
    labels, and a pyramid of block summaries that answers window queries (extremes, count, mean, share of
    the positive total) without visiting every row.

    A snapshot is built by fromPoints(), which validates its input instead of throwing: an invalid
    snapshot holds no rows and carries its reason in errorString(). A NaN Y marks a gap in the series.
    Copies share their rows; the owning ChartModel detaches before appending, so a copy handed out
    earlier never changes.

    Row windows are half-open (first row, row after the last) and clamped, never refused. Readers of an
    empty or invalid snapshot answer neutral values: 0.0 extremes, a NaN mean, a 0.0 share, (NaN, NaN)
    points, empty labels and row lists.
*/
class VELORA_EXPORT ChartData
{
public:
    /// A valid, empty snapshot.
    ChartData();
    ChartData(const ChartData &other);
    ChartData(ChartData &&other) noexcept;
    ChartData &operator=(const ChartData &other);
    ChartData &operator=(ChartData &&other) noexcept;
    ~ChartData();

    /// A validated snapshot of @p points (sorted by X) and @p labels (empty, or one per point).
    static ChartData fromPoints(const QList<QPointF> &points, const QList<QString> &labels = {});

    /// The number of rows; 0 for an invalid snapshot.
    int size() const;
    /// False when fromPoints() refused its input; a default-constructed snapshot is valid.
    bool isValid() const;
    /// Why fromPoints() refused its input; empty for a valid snapshot.
    QString errorString() const;

    /// The point of @p row; (NaN, NaN) when @p row is out of range.
    QPointF pointAt(int row) const;
    /// The label of @p row; empty without labels or when @p row is out of range.
    QString labelAt(int row) const;
    /// The X of the first row; 0.0 without rows.
    double minimumX() const;
    /// The X of the last row; 0.0 without rows.
    double maximumX() const;
    /// The smallest Y, gaps (NaN) left out; 0.0 without rows or when every Y is NaN.
    double minimumY() const;
    /// The largest Y, gaps (NaN) left out; 0.0 without rows or when every Y is NaN.
    double maximumY() const;
    /// First row whose X is not smaller than @p x; size() when there is none.
    int lowerBound(double x) const;
    /// First row whose X is greater than @p x; size() when there is none.
    int upperBound(double x) const;
    /// Mean of the finite Y values of the window; NaN when it has none.
    double mean(int first, int last) const;
    /// Share of the window in the positive total of the series; negative values are ignored.
    double positiveFraction(int first, int last) const;
    /// The rows a renderer draws for the window within @p budget points, -1 marking gaps.
    QList<int> sampledRows(int first, int last, int budget) const;

private:
    friend class ChartModel;
    friend class ChartDataPrivate;
    QSharedDataPointer<ChartDataPrivate> d_ptr;
};

} // namespace velora::charts

Q_DECLARE_METATYPE(velora::charts::ChartData)
