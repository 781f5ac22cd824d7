#pragma once

#include "charts/ChartData.h"
#include "core/VeloraGlobal.h"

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
    virtual QPointF pointAt(int row) const;
    QString labelAt(int row) const;
    int lowerBound(double x) const;
    int upperBound(double x) const;
    double minimumX() const;
    double maximumX() const;
    double minimumY() const;
    double maximumY() const;
    double mean(int first, int last) const;
    double positiveFraction(int first, int last) const;
    virtual QList<int> sampledRows(int first, int last, int budget) const;

    /// Replaces the series; false (series kept) when the points are not valid.
    bool setPoints(const QList<QPointF> &points, const QList<QString> &labels = {});
    /// Appends points that continue the series (first X not below the last stored X); labels empty or
    /// one per new point. Emits one row insert for exactly the new rows.
    bool appendPoints(const QList<QPointF> &points, const QList<QString> &labels = {});
    /// Replaces the series by @p snapshot; true without a reset when it already is the series.
    bool setDataSnapshot(const ChartData &snapshot);
    void clear();

Q_SIGNALS:
    void nameChanged(const QString &name);

private:
    std::unique_ptr<ChartModelPrivate> const d;
};

} // namespace velora::charts
