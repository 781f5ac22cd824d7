#pragma once

#include <zuzezuza/charts/ChartData.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QAbstractTableModel>

#include <memory>

namespace velora::charts {

class ChartModelPrivate;

/*!
    One chart series as a Qt table model: two columns (X and Y), one row per point, a series name and
    optional row labels, over a shared ChartData snapshot.

    setPoints(), setDataSnapshot() and clear() replace the series with one model reset; appendPoints()
    streams points onto its end as a plain row insert, whatever the size, recomputing only the tail of
    the summary index. Snapshots handed out by dataSnapshot() keep their rows when the series grows.

    Every change happens on the model's thread; a refusal is a false result that leaves the series as it
    was. Changes started from slots of the model's own reset or insert signals are refused, so the change
    under way completes first. pointAt() and sampledRows() are virtual: renderers call them, so a
    subclass may serve its own points.
*/
class VELORA_EXPORT ChartModel : public QAbstractTableModel
{
    Q_OBJECT
    /// The series name: column 1 header, legend and read-out name. Default empty.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    explicit ChartModel(QObject *parent = nullptr);
    ~ChartModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString name() const;
    void setName(const QString &name);

    /// A copy of the current series; it shares the rows and never changes afterwards.
    ChartData dataSnapshot() const;
    /// The point of @p row; (NaN, NaN) when @p row is out of range. data() reads the point here, so an
    /// override also serves the X and Y columns.
    virtual QPointF pointAt(int row) const;
    /// The label of @p row (also the vertical header text); empty without labels or out of range.
    QString labelAt(int row) const;
    /// First row whose X is not smaller than @p x; the row count when there is none.
    int lowerBound(double x) const;
    /// First row whose X is greater than @p x; the row count when there is none.
    int upperBound(double x) const;
    /// The X of the first row; 0.0 for an empty series.
    double minimumX() const;
    /// The X of the last row; 0.0 for an empty series.
    double maximumX() const;
    /// The smallest Y, gaps (NaN) left out; 0.0 for an empty series or when every Y is NaN.
    double minimumY() const;
    /// The largest Y, gaps (NaN) left out; 0.0 for an empty series or when every Y is NaN.
    double maximumY() const;
    /// Mean of the finite Y values of the rows @p first to @p last (exclusive), clamped into the series;
    /// NaN when the window has none.
    double mean(int first, int last) const;
    /// Share (0.0 to 1.0) of the rows @p first to @p last (exclusive) in the sum of the series' positive
    /// Y values; negative values are ignored, and a series without positive values gives 0.0.
    double positiveFraction(int first, int last) const;
    /*!
        The rows a renderer draws for the rows @p first to @p last (exclusive, clamped) within about
        @p budget points, -1 marking a gap. Every row of a window that fits the budget; otherwise the
        first, last, lowest and highest row of each bucket. Empty for a budget of 15 or less.
    */
    virtual QList<int> sampledRows(int first, int last, int budget) const;

    /// Replaces the series; false (series kept) when the points are not valid.
    bool setPoints(const QList<QPointF> &points, const QList<QString> &labels = {});
    /// Appends points that continue the series (first X not below the last stored X); labels empty or
    /// one per new point. Emits one row insert for exactly the new rows.
    bool appendPoints(const QList<QPointF> &points, const QList<QString> &labels = {});
    /// Replaces the series by @p snapshot; true without a reset when it already is the series.
    bool setDataSnapshot(const ChartData &snapshot);
    /// Empties the series with one model reset; nothing happens when it is already empty.
    void clear();

Q_SIGNALS:
    void nameChanged(const QString &name);

private:
    std::unique_ptr<ChartModelPrivate> const d_ptr;
};

} // namespace velora::charts
