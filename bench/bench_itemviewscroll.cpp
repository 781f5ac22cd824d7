// One scroll step of each item view of the library beside the stock Qt view it builds on, with no
// frame, its native bars off and per-pixel scrolling, each in a plain opaque window: the vertical bar moves
// by 30 px and the event loop runs until the viewport has painted, the way a scroll-bar drag or a wheel notch
// reaches the screen. A stock view moves the old pixels and paints only the uncovered strip; the lines show
// the time of a step and the pixels painted per step (every widget of the window, summed over its paint
// regions) as ratios to the stock view. Steps alternate between the two views so that a change of
// machine load reaches both alike; figures are medians of a few rounds, and only the ratios are meant
// to be compared between machines.

#include "BenchSupport.h"
#include "collections/DataGrid.h"
#include "collections/FileListView.h"
#include "collections/FlowView.h"
#include "collections/GridView.h"
#include "collections/ListView.h"
#include "collections/TreeView.h"
#include "core/Resources.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace velora::collections;

namespace {

constexpr int kStep = 30;
constexpr int kSteps = 60;
constexpr int kRounds = 11;
constexpr double kTimeTarget = 1.3;
constexpr double kAreaTarget = 2.0;

using zuzezuza::bench::median;

/// With @p sized, items carry size hints of varying sizes, for the flow layout.
std::unique_ptr<QStandardItemModel> flatModel(int rows, int columns = 1, bool sized = false)
{
    auto model = std::make_unique<QStandardItemModel>(rows, columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            auto *item = new QStandardItem(QStringLiteral("Item %1 / %2").arg(row).arg(column));
            if (sized)
                item->setSizeHint(QSize(60 + (row * 37) % 120, 32 + (row * 13) % 40));
            model->setItem(row, column, item);
        }
    }
    return model;
}

std::unique_ptr<QStandardItemModel> treeModel(int parents, int children)
{
    auto model = std::make_unique<QStandardItemModel>();
    for (int p = 0; p < parents; ++p) {
        auto *parent = new QStandardItem(QStringLiteral("Folder %1").arg(p));
        for (int c = 0; c < children; ++c)
            parent->appendRow(new QStandardItem(QStringLiteral("Leaf %1.%2").arg(p).arg(c)));
        model->appendRow(parent);
    }
    return model;
}

void plain(QAbstractItemView *view, const QFont &font)
{
    view->setFrameStyle(0);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFont(font);
}

std::unique_ptr<QListView> stockIconList(const QFont &font)
{
    auto list = std::make_unique<QListView>();
    list->setViewMode(QListView::IconMode);
    list->setWrapping(true);
    list->setFlow(QListView::LeftToRight);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setSpacing(4);
    plain(list.get(), font);
    return list;
}

/// A plain opaque window around a view, as an application gives it; the file list lets it show through.
std::unique_ptr<QWidget> hostWindow(QAbstractItemView *view)
{
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(243, 243, 243));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    view->setParent(window.get());
    view->setGeometry(0, 0, 600, 400);
    window->resize(600, 400);
    return window;
}

struct Case
{
    const char *name;
    std::unique_ptr<QAbstractItemModel> model;
    std::unique_ptr<QWidget> oursWindow;
    std::unique_ptr<QWidget> stockWindow;
    QAbstractItemView *ours = nullptr;
    QAbstractItemView *stock = nullptr;
};

std::vector<Case> makeCases()
{
    std::vector<Case> cases;
    const auto add = [&](const char *name, std::unique_ptr<QAbstractItemModel> model,
                         std::unique_ptr<QAbstractItemView> ours, std::unique_ptr<QAbstractItemView> stock) {
        ours->setModel(model.get());
        stock->setModel(model.get());
        Case c { name, std::move(model), hostWindow(ours.get()), hostWindow(stock.get()), ours.get(),
            stock.get() };
        // The windows own the views now.
        ours.release();
        stock.release();
        cases.push_back(std::move(c));
    };
    {
        auto ours = std::make_unique<ListView>();
        auto stock = std::make_unique<QListView>();
        plain(stock.get(), ours->font());
        add("ListView", flatModel(3000), std::move(ours), std::move(stock));
    }
    {
        auto ours = std::make_unique<TreeView>();
        auto stock = std::make_unique<QTreeView>();
        plain(stock.get(), ours->font());
        stock->setHeaderHidden(true);
        add("TreeView", treeModel(300, 10), std::move(ours), std::move(stock));
        static_cast<QTreeView *>(cases.back().ours)->expandAll();
        static_cast<QTreeView *>(cases.back().stock)->expandAll();
    }
    {
        auto ours = std::make_unique<GridView>();
        auto stock = stockIconList(ours->font());
        stock->setGridSize(ours->gridSize());
        add("GridView", flatModel(3000), std::move(ours), std::move(stock));
    }
    {
        auto ours = std::make_unique<DataGrid>();
        auto stock = std::make_unique<QTableView>();
        plain(stock.get(), ours->font());
        stock->verticalHeader()->hide();
        stock->setWordWrap(false);
        add("DataGrid", flatModel(3000, 6), std::move(ours), std::move(stock));
    }
    {
        auto ours = std::make_unique<FlowView>();
        auto stock = stockIconList(ours->font());
        add("FlowView", flatModel(3000, 1, true), std::move(ours), std::move(stock));
    }
    {
        auto ours = std::make_unique<FileListView>();
        auto stock = std::make_unique<QListView>();
        plain(stock.get(), ours->font());
        add("FileListView", flatModel(3000), std::move(ours), std::move(stock));
    }
    return cases;
}

struct StepCost
{
    double ns = 0;
    double pixels = 0;
};

/// One round of @p kSteps steps of @p view, alternating with @p other's steps by the caller.
StepCost step(zuzezuza::bench::PaintedArea &area, QAbstractItemView *view)
{
    QScrollBar *bar = view->QAbstractScrollArea::verticalScrollBar();
    if (bar->value() + kStep > bar->maximum()) {
        // A jump back to the top repaints everything; it is not a step.
        area.reset(view->window(), view->viewport());
        bar->setValue(0);
        zuzezuza::bench::settle(area);
    }
    area.reset(view->window(), view->viewport());
    QElapsedTimer timer;
    timer.start();
    bar->setValue(bar->value() + kStep);
    zuzezuza::bench::settle(area);
    return { double(timer.nsecsElapsed()), double(area.pixels) };
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    zuzezuza::bench::PaintedArea area;
    app.installEventFilter(&area);
    std::vector<Case> cases = makeCases();

    std::printf(
        "One scroll step of %d px through the event loop, 600 x 400 views, medians of %d rounds of %d "
        "steps\n",
        kStep, kRounds, kSteps);
    std::printf("%-14s %12s %12s %8s %14s %14s %8s\n", "view", "ours us", "stock us", "ratio", "ours px",
        "stock px", "area");
    // A view's name as the argument measures that view alone, e.g. under a profiler.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (Case &c : cases) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        QAbstractItemView *views[2] = { c.ours, c.stock };
        for (QAbstractItemView *view : views)
            view->window()->show();
        QApplication::processEvents();
        // The file list measures a row when it first shows and lays itself out again when the row is
        // not of the default height; the steps measure a list scrolled through once.
        for (QAbstractItemView *view : views) {
            QScrollBar *bar = view->QAbstractScrollArea::verticalScrollBar();
            for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
                bar->setValue(value);
                QApplication::processEvents();
            }
            bar->setValue(0);
            QApplication::processEvents();
        }
        std::vector<double> ratios, areaRatios, ours, theirs, oursPx, theirsPx;
        for (int round = 0; round < kRounds + 1; ++round) {
            StepCost sums[2];
            for (int i = 0; i < kSteps; ++i) {
                for (int v = 0; v < 2; ++v) {
                    const StepCost cost = step(area, views[v]);
                    sums[v].ns += cost.ns;
                    sums[v].pixels += cost.pixels;
                }
            }
            // The first round warms caches and glyphs up.
            if (round == 0)
                continue;
            ours.push_back(sums[0].ns / kSteps);
            theirs.push_back(sums[1].ns / kSteps);
            oursPx.push_back(sums[0].pixels / kSteps);
            theirsPx.push_back(sums[1].pixels / kSteps);
            ratios.push_back(sums[0].ns / sums[1].ns);
            areaRatios.push_back(sums[1].pixels > 0 ? sums[0].pixels / sums[1].pixels : 0.0);
        }
        std::printf("%-14s %12.1f %12.1f %8.2f %14.0f %14.0f %8.2f\n", c.name, median(ours) / 1000.0,
            median(theirs) / 1000.0, median(ratios), median(oursPx), median(theirsPx), median(areaRatios));
        std::fflush(stdout);
        zuzezuza::bench::reportTarget(
            qPrintable(QStringLiteral("%1 scroll step time vs stock").arg(QLatin1String(c.name))),
            median(ratios), kTimeTarget);
        zuzezuza::bench::reportTarget(
            qPrintable(QStringLiteral("%1 scroll step painted area vs stock").arg(QLatin1String(c.name))),
            median(areaRatios), kAreaTarget);
        for (QAbstractItemView *view : views)
            view->window()->hide();
    }
    std::printf("targets: time ratio <= %.2f, area ratio <= %.2f\n", kTimeTarget, kAreaTarget);
    return 0;
}
