// TreeView beside a stock QTreeView over the same QStandardItemModel with the same delegate and settings
// (per-pixel scrolling, no frame, hidden native bars, no root decoration, indentation, font): one painted
// frame while scrolling 1,000 expanded parents of 100 children each, a 16 px step of an 800 x 600 view
// of 1,000 x 99 through the event loop beside a bare and a default stock view, heap growth per row by
// mallinfo2() there and at 10,000 parents (a million rows), and expanding one node of 100,000 children
// plus one frame (the start of the reveal beside QTreeView::expand). Then the check sync: selecting all
// checkable siblings in Multiple mode, time per row at 10,000 and at 100,000 siblings (a ratio near 1 is
// linear).
// Times are medians of a few rounds; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "collections/TreeView.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

using velora::collections::SelectionMode;
using velora::collections::TreeView;

namespace {

constexpr int kRounds = 3;
constexpr int kScrollFrames = 60;
constexpr int kScrollRounds = 7;

using zuzezuza::bench::median;

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

std::unique_ptr<QStandardItemModel> makeModel(int parents, int children, bool checkable = false)
{
    auto model = std::make_unique<QStandardItemModel>();
    QStandardItem *root = model->invisibleRootItem();
    for (int p = 0; p < parents; ++p) {
        auto *parent = new QStandardItem(QStringLiteral("Parent %1").arg(p));
        QList<QStandardItem *> rows;
        rows.reserve(children);
        for (int c = 0; c < children; ++c) {
            auto *child = new QStandardItem(QStringLiteral("Child %1").arg(c));
            if (checkable) {
                child->setCheckable(true);
                child->setCheckState(Qt::Unchecked);
            }
            rows.append(child);
        }
        parent->appendRows(rows);
        if (checkable) {
            parent->setCheckable(true);
            parent->setCheckState(Qt::Unchecked);
        }
        root->appendRow(parent);
    }
    return model;
}

std::unique_ptr<QTreeView> makeView(bool library)
{
    std::unique_ptr<QTreeView> view;
    if (library) {
        view = std::make_unique<TreeView>();
    } else {
        view = std::make_unique<QTreeView>();
        view->setFrameStyle(0);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setIndentation(16);
        view->setRootIsDecorated(false);
        view->setHeaderHidden(true);
        view->setExpandsOnDoubleClick(false);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setFont(TreeView().font());
    }
    view->setItemDelegate(new QStyledItemDelegate(view.get()));
    view->resize(320, 600);
    return view;
}

void expandAllOf(QTreeView *view)
{
    if (auto *tree = qobject_cast<TreeView *>(view))
        tree->expandAll();
    else
        view->expandAll();
}

// ns per frame of scrolling by 37 px and repainting, for both views frame by frame in turn, so that a
// load change on a shared machine reaches both alike.
std::pair<double, double> scrollFrames(QTreeView *view, QTreeView *stock)
{
    double spent[2] = { 0, 0 };
    QTreeView *views[2] = { view, stock };
    for (int frame = 0; frame < kScrollFrames; ++frame) {
        for (int i = 0; i < 2; ++i) {
            QScrollBar *bar = views[i]->verticalScrollBar();
            QElapsedTimer timer;
            timer.start();
            bar->setValue(bar->value() + 37);
            views[i]->viewport()->repaint();
            spent[i] += double(timer.nsecsElapsed());
        }
    }
    return { spent[0] / kScrollFrames, spent[1] / kScrollFrames };
}

// One 16 px step of each view through the event loop, the way a wheel notch or a bar drag reaches the
// screen: the bar moves and the loop runs until the viewport has painted. Steps go round the views in turn,
// and back to the top (not measured) at the end of the list.
std::vector<double> eventLoopSteps(zuzezuza::bench::PaintedArea &area, const std::vector<QTreeView *> &views,
    std::vector<double> *pixels = nullptr)
{
    constexpr int kStep = 16;
    std::vector<double> spent(views.size(), 0.0);
    if (pixels)
        pixels->assign(views.size(), 0.0);
    for (int frame = 0; frame < kScrollFrames; ++frame) {
        for (size_t i = 0; i < views.size(); ++i) {
            QScrollBar *bar = views[i]->verticalScrollBar();
            area.reset(views[i], views[i]->viewport());
            if (bar->value() + kStep > bar->maximum()) {
                bar->setValue(0);
                zuzezuza::bench::settle(area);
            }
            QElapsedTimer timer;
            timer.start();
            area.reset(views[i], views[i]->viewport());
            bar->setValue(bar->value() + kStep);
            zuzezuza::bench::settle(area);
            spent[i] += double(timer.nsecsElapsed());
            if (pixels)
                (*pixels)[i] += double(area.pixels) / kScrollFrames;
        }
    }
    for (double &ns : spent)
        ns /= kScrollFrames;
    return spent;
}

double heapPerRow(bool library, int parents, int children)
{
    auto model = makeModel(parents, children);
    const size_t before = heapInUse();
    auto view = makeView(library);
    view->setModel(model.get());
    expandAllOf(view.get());
    view->show();
    view->doItemsLayout();
    QApplication::processEvents();
    const size_t after = heapInUse();
    return (double(after) - double(before)) / (parents * (children + 1));
}

// ns for expanding the single node of @p model and painting one frame.
double expandFrame(bool library, QStandardItemModel &model)
{
    auto view = makeView(library);
    view->setModel(&model);
    view->show();
    view->doItemsLayout();
    QApplication::processEvents();
    const QModelIndex node = model.index(0, 0);
    QElapsedTimer timer;
    timer.start();
    view->expand(node);
    view->viewport()->repaint();
    const double elapsed = double(timer.nsecsElapsed());
    if (auto *tree = qobject_cast<TreeView *>(view.get()); tree && tree->chevronRotation(node) >= 1.0)
        std::printf("warning: the reveal did not start\n");
    return elapsed;
}

// ns per row for selecting every checkable child of one parent in Multiple mode.
double checkSyncPerRow(int siblings)
{
    auto model = makeModel(1, siblings, true);
    TreeView view;
    view.setModel(model.get());
    view.setSelectionMode(SelectionMode::Multiple);
    view.expandAll();
    const QModelIndex parent = model->index(0, 0);
    const QItemSelection all(model->index(0, 0, parent), model->index(siblings - 1, 0, parent));
    QElapsedTimer timer;
    timer.start();
    view.selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const double elapsed = double(timer.nsecsElapsed());
    if (model->item(0)->checkState() != Qt::Checked)
        std::printf("warning: the parent was not checked\n");
    return elapsed / siblings;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    std::printf("TreeView beside QTreeView, same model, delegate and settings; median of %d rounds\n", kRounds);
    // `bench_treeview step` measures only the steps through the event loop, e.g. under a profiler.
    const bool stepsOnly = argc > 1 && qstrcmp(argv[1], "step") == 0;
    if (!stepsOnly) {
        auto model = makeModel(1000, 100);
        auto view = makeView(true);
        auto stock = makeView(false);
        view->setModel(model.get());
        stock->setModel(model.get());
        expandAllOf(view.get());
        expandAllOf(stock.get());
        view->show();
        stock->show();
        QApplication::processEvents();
        std::vector<double> scrollView, scrollStock, ratios;
        scrollFrames(view.get(), stock.get());
        for (int round = 0; round < kScrollRounds; ++round) {
            const auto [mine, theirs] = scrollFrames(view.get(), stock.get());
            scrollView.push_back(mine);
            scrollStock.push_back(theirs);
            ratios.push_back(mine / theirs);
        }
        std::printf("1,000 x 100 expanded  paint per scrolled frame: TreeView %.0f us, QTreeView %.0f us, ratio "
                    "%.2f (target <= 1.3)\n",
            median(scrollView) / 1e3, median(scrollStock) / 1e3, median(ratios));
        zuzezuza::bench::reportTarget("TreeView paint per scrolled frame vs QTreeView", median(ratios), 1.3);
    }

    {
        // The bare stock view has no frame, bars or header, as in the table of every item view; the
        // default one keeps its frame and native bars (and scrolls per pixel, so that a step is the same).
        auto model = makeModel(1000, 99);
        auto view = makeView(true);
        auto bare = makeView(false);
        auto stock = std::make_unique<QTreeView>();
        stock->setHeaderHidden(true);
        stock->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        stock->setFont(view->font());
        const std::vector<QTreeView *> views = { view.get(), bare.get(), stock.get() };
        for (QTreeView *each : views) {
            each->setModel(model.get());
            expandAllOf(each);
            each->resize(800, 600);
            each->show();
        }
        QApplication::processEvents();
        zuzezuza::bench::PaintedArea area;
        app.installEventFilter(&area);
        eventLoopSteps(area, views);
        std::vector<double> ours, bareNs, stockNs, bareRatios, stockRatios, pixels;
        for (int round = 0; round < kScrollRounds; ++round) {
            const std::vector<double> ns = eventLoopSteps(area, views, &pixels);
            ours.push_back(ns[0]);
            bareNs.push_back(ns[1]);
            stockNs.push_back(ns[2]);
            bareRatios.push_back(ns[0] / ns[1]);
            stockRatios.push_back(ns[0] / ns[2]);
        }
        app.removeEventFilter(&area);
        std::printf("1,000 x 99 expanded, 800 x 600, 16 px step through the event loop: TreeView %.0f us, "
                    "bare QTreeView %.0f us (ratio %.2f, target <= 2), default QTreeView %.0f us (ratio "
                    "%.2f)\n",
            median(ours) / 1e3, median(bareNs) / 1e3, median(bareRatios), median(stockNs) / 1e3,
            median(stockRatios));
        std::printf("  pixels painted per step (last round): TreeView %.0f, bare %.0f, default %.0f\n",
            pixels[0], pixels[1], pixels[2]);
        zuzezuza::bench::reportTarget("TreeView 16 px step through the event loop vs bare QTreeView",
            median(bareRatios), 2.0);
    }
    if (stepsOnly)
        return 0;

    // 10,000 parents make a million rows: one round there keeps the run short.
    for (const int parents : { 1000, 10000 }) {
        const double heapView = heapPerRow(true, parents, 100);
        const double heapStock = heapPerRow(false, parents, 100);
        std::printf("%6d x 100 expanded heap per row: TreeView %.1f B, QTreeView %.1f B, ratio %.3f (target "
                    "within 10 %%)\n",
            parents, heapView, heapStock, heapView / heapStock);
        zuzezuza::bench::reportTarget(
            qPrintable(QStringLiteral("TreeView heap per row, %1 x 100, vs QTreeView").arg(parents)),
            heapView / heapStock, 1.1);
    }

    {
        auto model = makeModel(1, 100000);
        std::vector<double> expandView, expandStock;
        for (int round = 0; round < kRounds; ++round) {
            expandView.push_back(expandFrame(true, *model));
            expandStock.push_back(expandFrame(false, *model));
        }
        std::printf("1 x 100,000           expand + one frame: TreeView %.1f ms, QTreeView %.1f ms, ratio %.2f "
                    "(target <= 2)\n",
            median(expandView) / 1e6, median(expandStock) / 1e6, median(expandView) / median(expandStock));
        zuzezuza::bench::reportTarget("TreeView expand 100,000 + one frame vs QTreeView",
            median(expandView) / median(expandStock), 2.0);
    }

    std::vector<double> small, large;
    for (int round = 0; round < kRounds; ++round) {
        small.push_back(checkSyncPerRow(10000));
        large.push_back(checkSyncPerRow(100000));
    }
    std::printf("check sync per selected sibling: 10,000 %.2f us, 100,000 %.2f us, ratio %.2f (near 1 is linear)\n",
        median(small) / 1e3, median(large) / 1e3, median(large) / median(small));
    // Linear stays near 1 and a square growth near 10: 2 tells them apart through timing noise.
    zuzezuza::bench::reportTarget(
        "TreeView check sync per sibling, 100,000 vs 10,000", median(large) / median(small), 2.0);
    return 0;
}
