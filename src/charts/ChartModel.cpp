/*
 * Exposes one chart series as a flat two-column Qt table whose rows, bounds and window statistics
 * are read from a shared snapshot. Replacing the series goes through setDataSnapshot(), whether it
 * starts from raw points, a ready snapshot or clear(), while appendPoints() extends the held
 * snapshot in place. Both bracket the change with Qt's begin and end calls and hold the updating
 * flag meanwhile. Slots run along the way may delete the model, so members are touched after a
 * signal only once a QPointer shows that the model still exists.
 */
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
    , d_ptr(std::make_unique<ChartModelPrivate>())
{ }

ChartModel::~ChartModel() = default;

int ChartModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : d_ptr->snapshot.size();
}

int ChartModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ChartModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // An index can outlive the rows it was made for, so its row is checked against the current
    // count.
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
        return d_ptr->name;
    return QString();
}

QString ChartModel::name() const
{
    return d_ptr->name;
}

void ChartModel::setName(const QString &name)
{
    if (!onOwnThread(this) || name == d_ptr->name)
        return;
    d_ptr->name = name;
    // A slot of the first signal may delete the model; the second is then skipped.
    QPointer<ChartModel> self(this);
    Q_EMIT headerDataChanged(Qt::Horizontal, 1, 1);
    if (self)
        Q_EMIT nameChanged(name);
}

ChartData ChartModel::dataSnapshot() const
{
    return d_ptr->snapshot;
}

QPointF ChartModel::pointAt(int row) const
{
    return d_ptr->snapshot.pointAt(row);
}

QString ChartModel::labelAt(int row) const
{
    return d_ptr->snapshot.labelAt(row);
}

int ChartModel::lowerBound(double x) const
{
    return d_ptr->snapshot.lowerBound(x);
}

int ChartModel::upperBound(double x) const
{
    return d_ptr->snapshot.upperBound(x);
}

double ChartModel::minimumX() const
{
    return d_ptr->snapshot.minimumX();
}

double ChartModel::maximumX() const
{
    return d_ptr->snapshot.maximumX();
}

double ChartModel::minimumY() const
{
    return d_ptr->snapshot.minimumY();
}

double ChartModel::maximumY() const
{
    return d_ptr->snapshot.maximumY();
}

double ChartModel::mean(int first, int last) const
{
    return d_ptr->snapshot.mean(first, last);
}

double ChartModel::positiveFraction(int first, int last) const
{
    return d_ptr->snapshot.positiveFraction(first, last);
}

QList<int> ChartModel::sampledRows(int first, int last, int budget) const
{
    return d_ptr->snapshot.sampledRows(first, last, budget);
}

bool ChartModel::setPoints(const QList<QPointF> &points, const QList<QString> &labels)
{
    if (!onOwnThread(this))
        return false;
    return setDataSnapshot(ChartData::fromPoints(points, labels));
}

bool ChartModel::setDataSnapshot(const ChartData &snapshot)
{
    if (!onOwnThread(this) || d_ptr->updating || !snapshot.isValid())
        return false;
    // Compares the shared data pointers, not the rows: equal points built into a separate snapshot
    // still cause a reset.
    if (snapshot.d_ptr == d_ptr->snapshot.d_ptr)
        return true;
    d_ptr->updating = true;
    QPointer<ChartModel> self(this);
    beginResetModel();
    if (!self)
        return false;
    d_ptr->snapshot = snapshot;
    endResetModel();
    if (self)
        d_ptr->updating = false;
    // The series was replaced even if a slot of the reset signal has just deleted the model, hence
    // true here but false after the begin call.
    return true;
}

void ChartModel::clear()
{
    if (d_ptr->snapshot.size() != 0)
        setDataSnapshot(ChartData());
}

bool ChartModel::appendPoints(const QList<QPointF> &points, const QList<QString> &labels)
{
    if (!onOwnThread(this) || d_ptr->updating)
        return false;
    // Nothing to append succeeds without a signal, but labels without points are refused.
    if (points.isEmpty())
        return labels.isEmpty();
    const int first = d_ptr->snapshot.size();
    if (detail::exceedsRowLimit(first, points.size()))
        return false;
    // maximumX() answers 0.0 without rows, which would wrongly bar a first point at X = -5; minus
    // infinity sets no lower limit.
    const double previousX
        = first > 0 ? d_ptr->snapshot.maximumX() : -std::numeric_limits<double>::infinity();
    if (!detail::validate(points, labels, previousX).isEmpty())
        return false;

    // Fits an int because the row limit was checked above.
    const int n = int(points.size());
    d_ptr->updating = true;
    QPointer<ChartModel> self(this);
    // Qt's beginInsertRows() keeps working on the model after it emits rowsAboutToBeInserted, so a slot
    // that deletes the model there would leave it writing to freed memory. Its bookkeeping therefore
    // runs with signals blocked, and the signal follows here, where the destruction can be noticed.
    const bool wasBlocked = blockSignals(true);
    // Qt takes an inclusive last row: 3 points after 100 rows are announced as 100 to 102.
    beginInsertRows(QModelIndex(), first, first + n - 1);
    blockSignals(wasBlocked);
    // The signal is private to QAbstractItemModel and cannot be emitted from here, so it is
    // invoked through its meta-method.
    static const QMetaMethod aboutToInsert
        = QMetaMethod::fromSignal(&QAbstractItemModel::rowsAboutToBeInserted);
    aboutToInsert.invoke(this, Qt::DirectConnection, Q_ARG(QModelIndex, QModelIndex()), Q_ARG(int, first),
        Q_ARG(int, first + n - 1));
    if (!self)
        return false;

    // Writing through the shared pointer detaches it: snapshots handed out earlier keep their rows
    // and summaries, and the copy shares the unchanged rows until they are written here.
    ChartDataPrivate *p = d_ptr->snapshot.d_ptr.data();
    p->points.append(points);
    // Labels stay either absent or one per row. If 100 unlabelled rows receive 3 labelled points,
    // 100 empty strings are filled in first; unlabelled points added to a labelled series get
    // empty strings.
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
    // Needs the new points in place and must precede endInsertRows(), whose slots may query
    // extremes or means. With first = 100 and 64-row blocks, work starts at the block of rows 64
    // to 127.
    p->rebuildTail(first);

    endInsertRows();
    if (self)
        d_ptr->updating = false;
    return true;
}

} // namespace velora::charts
