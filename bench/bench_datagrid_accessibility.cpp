// The data grid's accessible table over a generated model of 10,000 rows beside the same grid over
// 10,000,000 rows (8 columns each, cells computed on demand): a screen reader's sweep of childCount() and
// child(i) over everything in view, once with the children cached and once while walking screen by
// screen through the model (children made, the cache trimmed). The table only offers what is in view, so
// both sweeps should take the same time whatever the model size: the target ratio is 1.

#include "BenchSupport.h"

#include "collections/DataGrid.h"
#include "core/Resources.h"

#include <QtCore/QAbstractTableModel>
#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>
#include <memory>

using velora::collections::DataGrid;

namespace {

constexpr int kColumns = 8;
constexpr int kSmallRows = 10000;
constexpr int kLargeRows = 10000000;

class GeneratedModel : public QAbstractTableModel
{
public:
    explicit GeneratedModel(int rows)
        : rows(rows)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("Record %1, field %2").arg(index.row()).arg(index.column());
    }

private:
    int rows;
};

struct Subject
{
    GeneratedModel model;
    DataGrid grid;
    QAccessibleInterface *table = nullptr;
    int screen = 1;

    explicit Subject(int rows)
        : model(rows)
    {
        grid.setModel(&model);
        grid.resize(1000, 640);
        grid.show();
        QApplication::processEvents();
        table = QAccessible::queryAccessibleInterface(&grid);
        screen = std::max(grid.viewport()->height() / std::max(grid.rowHeight(0), 1), 1);
    }

    void scrollToRow(int row)
    {
        grid.verticalScrollBar()->setValue(grid.verticalHeader()->sectionPosition(row));
    }

    int sweep() const
    {
        int roles = 0;
        const int count = table->childCount();
        for (int i = 0; i < count; ++i) {
            if (QAccessibleInterface *child = table->child(i))
                roles += int(child->role());
        }
        return roles;
    }

    /// One screen further (wrapping at the end), then a sweep; the cache trim that the new children
    /// schedule runs before the next step, as it would between a screen reader's requests.
    int walkStep(int step)
    {
        const int last = model.rowCount() - screen;
        scrollToRow(int((qint64(step) * screen) % last));
        const int roles = sweep();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return roles;
    }
};

// Keeps the sweeps from being optimised away.
volatile int sink = 0;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    Subject small(kSmallRows);
    Subject large(kLargeRows);
    std::printf("DataGrid accessible table, %d columns: %d rows beside %d rows, %d children in view\n",
        kColumns, kSmallRows, kLargeRows, small.table->childCount());

    small.scrollToRow(kSmallRows / 2);
    large.scrollToRow(kLargeRows / 2);
    const auto [cachedSmall, cachedLarge] = zuzezuza::bench::compare(
        2000, [&](int) { sink = sink + small.sweep(); }, [&](int) { sink = sink + large.sweep(); });
    std::printf("cached sweep of childCount() and child(i): %.1f us beside %.1f us, ratio %.2f (target 1)\n",
        cachedSmall / 1e3, cachedLarge / 1e3, cachedLarge / cachedSmall);
    // "The same time" leaves the sweeps' timing noise, about a tenth, as room above 1.
    zuzezuza::bench::reportTarget(
        "DataGrid accessible sweep, 10M vs 10k rows, cached", cachedLarge / cachedSmall, 1.1);

    const auto [walkSmall, walkLarge] = zuzezuza::bench::compare(
        400, [&](int step) { sink = sink + small.walkStep(step); },
        [&](int step) { sink = sink + large.walkStep(step); });
    std::printf("sweep after scrolling one screen on: %.1f us beside %.1f us, ratio %.2f (target 1)\n",
        walkSmall / 1e3, walkLarge / 1e3, walkLarge / walkSmall);
    zuzezuza::bench::reportTarget(
        "DataGrid accessible sweep, 10M vs 10k rows, walking", walkLarge / walkSmall, 1.1);
    return 0;
}
