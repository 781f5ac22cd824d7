// DataGrid beside a stock QTableView over the same generated model of 100,000 rows x 8 columns, both
// 800 x 600 with rows 36 px high, sections 120 px wide, a 36 px column header, no frame, hidden native
// bars and per-pixel scrolling: the cost of one frame while scrolling, that is moving the vertical bar
// by 37 px and repainting the whole viewport (the painting cost of a frame, as the other views'
// benchmarks measure it). A second line shows the frame as the event loop runs it, where both views move
// the old pixels and paint only the uncovered strip. Frames alternate between the two views so that a
// change of machine load reaches both alike. Times are medians of a few rounds; only the ratios are
// meant to be compared between machines.

#include "BenchSupport.h"
#include "collections/DataGrid.h"
#include "core/Resources.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

using velora::collections::DataGrid;

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 8;
constexpr int kFrames = 120;
constexpr int kRounds = 7;

/// Cells made up on demand, so that the model itself costs nothing to build or to ask.
class GeneratedTable : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("Cell %1 / %2").arg(index.row()).arg(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? QVariant(QStringLiteral("Column %1").arg(section))
                                             : QVariant(section + 1);
    }
};

/// Paint events a widget receives, to make sure each frame really painted.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

std::unique_ptr<QTableView> makeStock(const QFont &font)
{
    auto view = std::make_unique<QTableView>();
    view->setFrameStyle(0);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setFont(font);
    view->horizontalHeader()->setDefaultSectionSize(120);
    view->horizontalHeader()->setFixedHeight(36);
    view->verticalHeader()->setDefaultSectionSize(36);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->hide();
    return view;
}

using zuzezuza::bench::median;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    GeneratedTable model;
    DataGrid grid;
    auto stock = makeStock(grid.font());
    QTableView *views[2] = { &grid, stock.get() };
    PaintCounter counters[2];
    for (int i = 0; i < 2; ++i) {
        views[i]->setModel(&model);
        views[i]->resize(800, 600);
        views[i]->show();
        views[i]->viewport()->installEventFilter(&counters[i]);
    }
    QApplication::processEvents();

    std::printf("DataGrid beside QTableView, %d x %d generated cells, frames of 37 px; median of %d rounds\n",
        kRows, kColumns, kRounds);
    const auto measure = [&](bool eventLoop) {
        std::vector<double> ours, theirs, ratios;
        for (int round = 0; round < kRounds + 1; ++round) {
            double spent[2] = { 0, 0 };
            for (int frame = 0; frame < kFrames; ++frame) {
                for (int i = 0; i < 2; ++i) {
                    QScrollBar *bar = views[i]->QAbstractScrollArea::verticalScrollBar();
                    if (bar->value() + 37 > bar->maximum())
                        bar->setValue(0);
                    QElapsedTimer timer;
                    timer.start();
                    bar->setValue(bar->value() + 37);
                    if (eventLoop)
                        QCoreApplication::sendPostedEvents(views[i], QEvent::UpdateRequest);
                    else
                        views[i]->viewport()->repaint();
                    spent[i] += double(timer.nsecsElapsed());
                }
            }
            // The first round warms caches and glyphs up.
            if (round == 0)
                continue;
            ours.push_back(spent[0] / kFrames);
            theirs.push_back(spent[1] / kFrames);
            ratios.push_back(spent[0] / spent[1]);
        }
        return std::array<double, 3> { median(ours), median(theirs), median(ratios) };
    };
    const int before[2] = { counters[0].paints, counters[1].paints };
    const auto painted = measure(false);
    std::printf(
        "  painted frame:      DataGrid %8.1f us   QTableView %8.1f us   ratio %.2f (target <= 1.30)\n",
        painted[0] / 1000.0, painted[1] / 1000.0, painted[2]);
    zuzezuza::bench::reportTarget("DataGrid painted frame vs QTableView", painted[2], 1.3);
    const auto looped = measure(true);
    std::printf("  event-loop frame:   DataGrid %8.1f us   QTableView %8.1f us   ratio %.2f\n",
        looped[0] / 1000.0, looped[1] / 1000.0, looped[2]);
    // A step through the event loop holds the item views' scroll-step target.
    zuzezuza::bench::reportTarget("DataGrid event-loop frame vs QTableView", looped[2], 1.3);
    const int frames = 2 * (kRounds + 1) * kFrames;
    if (counters[0].paints - before[0] < frames || counters[1].paints - before[1] < frames)
        std::printf("warning: frames without painting (%d, %d of %d)\n", counters[0].paints - before[0],
            counters[1].paints - before[1], frames);
    return 0;
}
