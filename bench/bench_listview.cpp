// ListView beside a stock QListView over the same QStringListModel with the same settings (per-pixel
// scrolling, spacing, no frame, hidden native bars, font, selection mode): the first layout, one painted
// frame while scrolling, heap growth per row by mallinfo2(), and a select-all in multiple selection
// plus one frame. 100,000 rows for everything; 1,000,000 rows for the layout and the heap, which stay
// short (one round there). Times are medians of a few rounds; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "collections/ListView.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStringListModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::collections::ListView;
using velora::collections::SelectionMode;

namespace {

constexpr int kRounds = 3;
constexpr int kScrollFrames = 60;

QStringList rows(int count)
{
    QStringList result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result << QStringLiteral("Row %1").arg(i);
    return result;
}

using zuzezuza::bench::median;

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

std::unique_ptr<QListView> makeView(bool library)
{
    std::unique_ptr<QListView> view;
    if (library) {
        view = std::make_unique<ListView>();
    } else {
        view = std::make_unique<QListView>();
        view->setFrameStyle(0);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setSpacing(2);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The same text face, so that both measure the same glyphs.
        view->setFont(ListView().font());
    }
    view->resize(320, 600);
    return view;
}

void setMultiple(QListView *view)
{
    if (auto *list = qobject_cast<ListView *>(view))
        list->setSelectionMode(SelectionMode::Multiple);
    else
        view->setSelectionMode(QAbstractItemView::MultiSelection);
}

// ns for the first layout of a shown view over the model.
double firstLayout(bool library, QStringListModel &model)
{
    auto view = makeView(library);
    view->show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    view->setModel(&model);
    view->doItemsLayout();
    view->repaint();
    return double(timer.nsecsElapsed());
}

// ns of one frame of scrolling by 37 px and repainting.
double scrollFrame(QListView *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    if (bar->value() + 37 > bar->maximum())
        bar->setValue(0);
    QElapsedTimer timer;
    timer.start();
    bar->setValue(bar->value() + 37);
    view->viewport()->repaint();
    return double(timer.nsecsElapsed());
}

double selectAllFrame(QListView *view)
{
    view->clearSelection();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    view->selectAll();
    view->viewport()->repaint();
    return double(timer.nsecsElapsed());
}

// Bytes per row that a view adds on top of its model.
double heapPerRow(bool library, int count)
{
    QStringListModel model(rows(count));
    const size_t before = heapInUse();
    auto view = makeView(library);
    view->setModel(&model);
    view->show();
    view->doItemsLayout();
    QApplication::processEvents();
    const size_t after = heapInUse();
    return (double(after) - double(before)) / count;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    std::printf("ListView beside QListView, same model and settings; median of %d rounds\n", kRounds);
    for (const int count : { 100000, 1000000 }) {
        QStringListModel model(rows(count));
        std::vector<double> layoutView, layoutStock;
        // One round at a million rows keeps the run short; each layout takes seconds there.
        for (int round = 0; round < (count > 100000 ? 1 : kRounds); ++round) {
            layoutView.push_back(firstLayout(true, model));
            layoutStock.push_back(firstLayout(false, model));
        }
        std::printf("%8d rows  first layout: ListView %.1f ms, QListView %.1f ms, ratio %.2f (target <= 1.5)\n", count,
            median(layoutView) / 1e6, median(layoutStock) / 1e6, median(layoutView) / median(layoutStock));
        zuzezuza::bench::reportTarget(
            qPrintable(QStringLiteral("ListView first layout, %1 rows, vs QListView").arg(count)),
            median(layoutView) / median(layoutStock), 1.5);

        const double heapView = heapPerRow(true, count);
        const double heapStock = heapPerRow(false, count);
        std::printf("%8d rows  heap per row: ListView %.1f B, QListView %.1f B, ratio %.3f (target within 10 %%)\n",
            count, heapView, heapStock, heapView / heapStock);
        zuzezuza::bench::reportTarget(
            qPrintable(QStringLiteral("ListView heap per row, %1 rows, vs QListView").arg(count)),
            heapView / heapStock, 1.1);

        if (count > 100000)
            continue;
        auto view = makeView(true);
        auto stock = makeView(false);
        view->setModel(&model);
        stock->setModel(&model);
        view->show();
        stock->show();
        QApplication::processEvents();
        std::vector<double> selectView, selectStock;
        // Frames alternate between the two views, so that a change of machine load reaches both alike.
        const auto [frameView, frameStock] = zuzezuza::bench::compare(
            kScrollFrames, [&](int) { scrollFrame(view.get()); }, [&](int) { scrollFrame(stock.get()); });
        std::printf("%8d rows  paint per scrolled frame: ListView %.0f us, QListView %.0f us, ratio %.2f "
                    "(target <= 2)\n",
            count, frameView / 1e3, frameStock / 1e3, frameView / frameStock);
        zuzezuza::bench::reportTarget(
            "ListView paint per scrolled frame vs QListView", frameView / frameStock, 2.0);
        setMultiple(view.get());
        setMultiple(stock.get());
        for (int round = 0; round < kRounds; ++round) {
            selectView.push_back(selectAllFrame(view.get()));
            selectStock.push_back(selectAllFrame(stock.get()));
        }
        std::printf("%8d rows  Multiple select-all + one frame: ListView %.1f ms, QListView %.1f ms, ratio %.2f "
                    "(target <= 2)\n",
            count, median(selectView) / 1e6, median(selectStock) / 1e6, median(selectView) / median(selectStock));
        zuzezuza::bench::reportTarget("ListView Multiple select-all + one frame vs QListView",
            median(selectView) / median(selectStock), 2.0);
    }
    return 0;
}
