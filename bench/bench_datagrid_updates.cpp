// A live table: DataGrid beside a stock QTableView of the same geometry, each over its own model of
// 5,000 rows x 6 columns whose values change in batches at 60 Hz, as a worker thread's batches reach
// the GUI thread. A batch changes the first rows, which are in view, and 100 rows elsewhere, most of
// them out of view, one dataChanged() per row. While one view's model changes, a probe timer is due
// every millisecond and notes how late it fires: the time the event loop is kept busy. The lines show
// the process's processor time per second of updates and the probe's lateness, as ratios to the stock
// view. The views take turns of a second each so that a change of machine load reaches both alike; the
// processor time is the median over the turns, the lateness is read from the probes of all turns, and
// only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "collections/DataGrid.h"
#include "core/Resources.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using velora::collections::DataGrid;

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 6;
constexpr int kRowsInViewChanged = 5;
constexpr int kRowsElsewhereChanged = 100;
constexpr int kBatchIntervalMs = 16;
constexpr int kProbeIntervalMs = 1;
constexpr int kTurnMs = 1000;
constexpr int kTurns = 7;
constexpr double kTarget = 1.5;

using zuzezuza::bench::median;

/// Values that change in place, held by the model; each batch reports every changed row by itself.
class LiveTable : public QAbstractTableModel
{
public:
    LiveTable()
        : m_values(size_t(kRows) * kColumns, 0.0)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == 0)
            return QStringLiteral("Sensor %1").arg(index.row());
        return QString::number(m_values[size_t(index.row()) * kColumns + size_t(index.column())], 'f', 2);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return section == 0 ? QStringLiteral("Name") : QStringLiteral("Value %1").arg(section);
    }

    void applyBatch(QRandomGenerator &random)
    {
        const auto change = [this, &random](int row) {
            for (int column = 1; column < kColumns; ++column)
                m_values[size_t(row) * kColumns + size_t(column)] = random.bounded(1000.0);
            Q_EMIT dataChanged(index(row, 1), index(row, kColumns - 1), { Qt::DisplayRole });
        };
        for (int row = 0; row < kRowsInViewChanged; ++row)
            change(row);
        for (int i = 0; i < kRowsElsewhereChanged; ++i)
            change(int(random.bounded(kRows)));
    }

private:
    std::vector<double> m_values;
};

double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Turn
{
    double cpuPerSecond = 0;
    std::vector<double> lateMs;
};

/// The value below which @p share of @p values lie.
double quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * share))];
}

/// One turn of updates at 60 Hz to @p model, shown in a view of its own, with the probe running.
Turn runTurn(LiveTable &model, QRandomGenerator &random)
{
    QTimer batches;
    batches.setTimerType(Qt::PreciseTimer);
    batches.setInterval(kBatchIntervalMs);
    QObject::connect(&batches, &QTimer::timeout, &model, [&] { model.applyBatch(random); });

    // Each probe is due a millisecond after the one before fired; how late it fires is how long the
    // event loop was kept from it.
    std::vector<double> late;
    QObject context;
    QElapsedTimer clock;
    bool probing = true;
    std::function<void()> arm = [&] {
        const qint64 due = clock.nsecsElapsed() + qint64(kProbeIntervalMs) * 1000000;
        QTimer::singleShot(kProbeIntervalMs, Qt::PreciseTimer, &context, [&, due] {
            late.push_back(double(std::max<qint64>(0, clock.nsecsElapsed() - due)) / 1e6);
            if (probing)
                arm();
        });
    };

    QElapsedTimer wall;
    const double cpuStart = processorSeconds();
    wall.start();
    clock.start();
    batches.start();
    arm();
    QEventLoop loop;
    QTimer::singleShot(kTurnMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    batches.stop();
    probing = false;
    const double cpu = processorSeconds() - cpuStart;
    const double seconds = double(wall.nsecsElapsed()) / 1e9;

    return { cpu / seconds, std::move(late) };
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    LiveTable oursModel;
    LiveTable stockModel;
    DataGrid ours;
    QTableView stock;
    stock.setFrameStyle(0);
    stock.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stock.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stock.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    stock.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    stock.setEditTriggers(QAbstractItemView::NoEditTriggers);
    stock.setWordWrap(false);
    stock.setFont(ours.font());
    stock.verticalHeader()->hide();
    stock.verticalHeader()->setDefaultSectionSize(ours.verticalHeader()->defaultSectionSize());
    stock.horizontalHeader()->setDefaultSectionSize(ours.horizontalHeader()->defaultSectionSize());
    stock.horizontalHeader()->setFixedHeight(ours.horizontalHeader()->height());
    ours.setModel(&oursModel);
    stock.setModel(&stockModel);
    for (QAbstractItemView *view :
        { static_cast<QAbstractItemView *>(&ours), static_cast<QAbstractItemView *>(&stock) }) {
        view->resize(800, 500);
        view->show();
    }
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();

    QRandomGenerator random(20261226);
    std::vector<Turn> oursTurns;
    std::vector<Turn> stockTurns;
    // The first turn of each warms caches and glyphs up.
    for (int turn = 0; turn < kTurns + 1; ++turn) {
        const Turn a = runTurn(oursModel, random);
        const Turn b = runTurn(stockModel, random);
        if (turn == 0)
            continue;
        oursTurns.push_back(a);
        stockTurns.push_back(b);
    }
    const auto cpuOf = [](const std::vector<Turn> &turns) {
        std::vector<double> values;
        for (const Turn &turn : turns)
            values.push_back(turn.cpuPerSecond);
        return median(values);
    };
    // A probe meets a batch's work a few times in a hundred: its tail is read from the probes of all
    // turns together.
    const auto lateOf = [](const std::vector<Turn> &turns) {
        std::vector<double> values;
        for (const Turn &turn : turns)
            values.insert(values.end(), turn.lateMs.begin(), turn.lateMs.end());
        return values;
    };
    const double cpuOurs = cpuOf(oursTurns);
    const double cpuStock = cpuOf(stockTurns);
    const std::vector<double> oursLate = lateOf(oursTurns);
    const std::vector<double> stockLate = lateOf(stockTurns);
    const double lateOurs = quantile(oursLate, 0.5);
    const double lateStock = quantile(stockLate, 0.5);
    const double p99Ours = quantile(oursLate, 0.99);
    const double p99Stock = quantile(stockLate, 0.99);

    std::printf("%d x %d cells, %d + %d rows changed per batch at %d ms, %d turns of %d ms\n", kRows,
        kColumns, kRowsInViewChanged, kRowsElsewhereChanged, kBatchIntervalMs, kTurns, kTurnMs);
    std::printf("%-34s %12s %12s %8s\n", "measure", "DataGrid", "QTableView", "ratio");
    std::printf("%-34s %12.3f %12.3f %8.2f\n", "processor seconds per second", cpuOurs, cpuStock,
        cpuOurs / cpuStock);
    std::printf("%-34s %12.3f %12.3f %8.2f\n", "1 ms timer late, median ms", lateOurs, lateStock,
        lateOurs / lateStock);
    std::printf("%-34s %12.3f %12.3f %8.2f\n", "1 ms timer late, p99 ms", p99Ours, p99Stock,
        p99Ours / p99Stock);
    zuzezuza::bench::reportTarget(
        "DataGrid live updates processor time vs QTableView", cpuOurs / cpuStock, kTarget);
    zuzezuza::bench::reportTarget(
        "DataGrid live updates 1 ms timer lateness (median) vs QTableView", lateOurs / lateStock, kTarget);
    zuzezuza::bench::reportTarget(
        "DataGrid live updates 1 ms timer lateness (p99) vs QTableView", p99Ours / p99Stock, kTarget);
    return 0;
}
