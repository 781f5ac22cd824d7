#include "charts/ChartModel.h"
#include "charts/ChartData_p.h"

#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include <limits>

namespace velora::charts {

class ChartModelPrivate
{
public:
    ChartData snapshot;
    QString name;
    // Set from just before a begin call until just after its end call: slots of the model's own
    // signals must not start a second change in the middle of one.
    bool updating = false;
};

namespace {

bool onOwnThread(const QObject *object)
{
    return QThread::currentThread() == object->thread();
}

} // namespace

ChartModel::ChartModel(QObject *parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<ChartModelPrivate>())
{ }

ChartModel::~ChartModel() = default;

int ChartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : d->snapshot.size();
}

int ChartModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ChartModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (index.row() >= rowCount() || index.column() < 0 || index.column() > 1)
        return {};
    const QPointF point = pointAt(index.row());
    return QVariant(index.column() == 0 ? point.x() : point.y());
}

QVariant ChartModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return labelAt(section);
    if (section == 0)
        return QStringLiteral("X");
    if (section == 1)
        return d->name;
    return QString();
}

QString ChartModel::name() const
{
    return d->name;
}

void ChartModel::setName(const QString &name)
{
    if (!onOwnThread(this) || name == d->name)
        return;
    d->name = name;
    QPointer<ChartModel> self(this);
    Q_EMIT headerDataChanged(Qt::Horizontal, 1, 1);
    if (self)
        Q_EMIT nameChanged(name);
}

ChartData ChartModel::dataSnapshot() const
{
    return d->snapshot;
}

QPointF ChartModel::pointAt(int row) const
{
    return d->snapshot.pointAt(row);
}

QString ChartModel::labelAt(int row) const
{
    return d->snapshot.labelAt(row);
}

int ChartModel::lowerBound(double x) const
{
    return d->snapshot.lowerBound(x);
}

int ChartModel::upperBound(double x) const
{
    return d->snapshot.upperBound(x);
}

double ChartModel::minimumX() const
{
    return d->snapshot.minimumX();
}

double ChartModel::maximumX() const
{
    return d->snapshot.maximumX();
}

double ChartModel::minimumY() const
{
    return d->snapshot.minimumY();
}

double ChartModel::maximumY() const
{
    return d->snapshot.maximumY();
}

double ChartModel::mean(int first, int last) const
{
    return d->snapshot.mean(first, last);
}

double ChartModel::positiveFraction(int first, int last) const
{
    return d->snapshot.positiveFraction(first, last);
}

QList<int> ChartModel::sampledRows(int first, int last, int budget) const
{
    return d->snapshot.sampledRows(first, last, budget);
}

bool ChartModel::setPoints(const QList<QPointF> &points, const QList<QString> &labels)
{
    if (!onOwnThread(this))
        return false;
    return setDataSnapshot(ChartData::fromPoints(points, labels));
}

bool ChartModel::setDataSnapshot(const ChartData &snapshot)
{
    if (!onOwnThread(this) || d->updating || !snapshot.isValid())
        return false;
    if (snapshot.d == d->snapshot.d)
        return true;
    d->updating = true;
    QPointer<ChartModel> self(this);
    beginResetModel();
    if (!self)
        return false;
    d->snapshot = snapshot;
    endResetModel();
    if (self)
        d->updating = false;
    return true;
}

void ChartModel::clear()
{
    if (d->snapshot.size() != 0)
        setDataSnapshot(ChartData());
}

bool ChartModel::appendPoints(const QList<QPointF> &points, const QList<QString> &labels)
{
    if (!onOwnThread(this) || d->updating)
        return false;
    if (points.isEmpty())
        return labels.isEmpty();
    const int first = d->snapshot.size();
    if (detail::exceedsRowLimit(first, points.size()))
        return false;
    const double previousX = first > 0 ? d->snapshot.maximumX() : -std::numeric_limits<double>::infinity();
    if (!detail::validate(points, labels, previousX).isEmpty())
        return false;

    const int n = int(points.size());
    d->updating = true;
    QPointer<ChartModel> self(this);
    // Qt's beginInsertRows() keeps working on the model after it emits rowsAboutToBeInserted, so a slot
    // that deletes the model there would leave it writing to freed memory. Its bookkeeping therefore
    // runs with signals blocked, and the signal follows here, where the destruction can be noticed.
    const bool wasBlocked = blockSignals(true);
    beginInsertRows(QModelIndex(), first, first + n - 1);
    blockSignals(wasBlocked);
    static const QMetaMethod aboutToInsert
        = QMetaMethod::fromSignal(&QAbstractItemModel::rowsAboutToBeInserted);
    aboutToInsert.invoke(this, Qt::DirectConnection, Q_ARG(QModelIndex, QModelIndex()), Q_ARG(int, first),
        Q_ARG(int, first + n - 1));
    if (!self)
        return false;

    // Writing through the shared pointer detaches it: snapshots handed out earlier keep their rows
    // and summaries, and the copy shares the unchanged rows until they are written here.
    ChartDataPrivate *p = d->snapshot.d.data();
    p->points.append(points);
    if (!p->labels.isEmpty() || !labels.isEmpty()) {
        p->labels.reserve(first + n);
        while (p->labels.size() < first)
            p->labels.append(QString());
        if (labels.isEmpty()) {
            for (int i = 0; i < n; ++i)
                p->labels.append(QString());
        } else {
            p->labels.append(labels);
        }
    }
    p->rebuildTail(first);

    endInsertRows();
    if (self)
        d->updating = false;
    return true;
}

} // namespace velora::charts
