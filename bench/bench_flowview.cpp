// FlowView beside a stock wrapping QListView in icon mode over the same QStandardItemModel of 100,000
// items of assorted sizes given by Qt::SizeHintRole: the first layout and paint after the model is set.
// Then the flow view alone: laying out 1,000 rows appended to 100,000, beside a full pass over the same
// rows. Times are medians of a few rounds; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "collections/FlowView.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using velora::collections::FlowView;

namespace {

constexpr int kRounds = 5;
constexpr int kItems = 100000;
constexpr int kAppended = 1000;

using zuzezuza::bench::median;

QStandardItem *sizedItem(int i)
{
    auto *item = new QStandardItem(QStringLiteral("Item %1").arg(i));
    // Widths and heights that do not repeat in step, so bands hold varying counts and heights.
    item->setSizeHint(QSize(40 + (i * 37) % 140, 24 + (i * 13) % 48));
    return item;
}

std::unique_ptr<QAbstractItemView> makeView(bool library)
{
    std::unique_ptr<QAbstractItemView> view;
    if (library) {
        view = std::make_unique<FlowView>();
    } else {
        auto list = std::make_unique<QListView>();
        list->setViewMode(QListView::IconMode);
        list->setWrapping(true);
        list->setFlow(QListView::LeftToRight);
        list->setResizeMode(QListView::Adjust);
        list->setMovement(QListView::Static);
        list->setSpacing(4);
        list->setFrameStyle(0);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setFont(FlowView().font());
        view = std::move(list);
    }
    view->resize(800, 600);
    view->show();
    QApplication::processEvents();
    return view;
}

// ns from setting the model to the first painted frame.
double firstFrame(bool library, QStandardItemModel *model)
{
    auto view = makeView(library);
    QElapsedTimer timer;
    timer.start();
    view->setModel(model);
    if (!library)
        view->doItemsLayout();
    view->viewport()->repaint();
    const double ns = double(timer.nsecsElapsed());
    view->setModel(nullptr);
    return ns;
}

// ns of the layout pass a query for the last row sets off.
double pass(FlowView &view, const QStandardItemModel &model)
{
    QElapsedTimer timer;
    timer.start();
    const QRect last = view.visualRect(model.index(model.rowCount() - 1, 0));
    const double ns = double(timer.nsecsElapsed());
    if (last.isEmpty())
        std::fprintf(stderr, "flow view left the last row without a place\n");
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);

    QStandardItemModel model;
    {
        QList<QStandardItem *> items;
        items.reserve(kItems);
        for (int i = 0; i < kItems; ++i)
            items.append(sizedItem(i));
        model.invisibleRootItem()->appendRows(items);
    }

    firstFrame(true, &model);
    firstFrame(false, &model);
    std::vector<double> flow, stock;
    for (int round = 0; round < kRounds; ++round) {
        flow.push_back(firstFrame(true, &model));
        stock.push_back(firstFrame(false, &model));
    }
    std::printf("%d items  first layout and paint: FlowView %.1f ms, QListView (icon mode, wrapping) %.1f ms, "
                "ratio %.2f (target <= 1.5)\n",
        kItems, median(flow) / 1e6, median(stock) / 1e6, median(flow) / median(stock));
    zuzezuza::bench::reportTarget(
        "FlowView first layout and paint vs QListView icon mode", median(flow) / median(stock), 1.5);

    FlowView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    pass(view, model);
    std::vector<double> incremental, full;
    for (int round = 0; round < kRounds; ++round) {
        QList<QStandardItem *> items;
        for (int i = 0; i < kAppended; ++i)
            items.append(sizedItem(kItems + i));
        model.invisibleRootItem()->appendRows(items);
        incremental.push_back(pass(view, model));
        // Any setting change lays every row out again.
        view.setItemSizeRole(-1);
        view.setItemSizeRole(Qt::SizeHintRole);
        full.push_back(pass(view, model));
        model.removeRows(kItems, kAppended);
        pass(view, model);
    }
    std::printf("%d + %d items  layout after appending: incremental %.2f ms, full pass %.1f ms, "
                "ratio %.3f (target <= 0.05)\n",
        kItems, kAppended, median(incremental) / 1e6, median(full) / 1e6, median(incremental) / median(full));
    zuzezuza::bench::reportTarget(
        "FlowView layout after appending vs full pass", median(incremental) / median(full), 0.05);
    return 0;
}
