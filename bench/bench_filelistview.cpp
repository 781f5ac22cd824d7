// FileListView beside a stock QListView (single-pass layout, its default) that word-wraps through a
// QStyledItemDelegate, over the same
// model of 100,000 rows (every tenth name wraps to two lines, a hundred rows are uploading): one painted
// frame while scrolling, heap per row after scrolling through every row, and the cost of one progress
// update of 20 visible uploading rows beside the stock view repainting the same rows. A last line shows
// how the cost of removing rows one at a time grows with their number. Times are medians of a few
// rounds; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "collections/FileListView.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using velora::collections::FileListView;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 3;
constexpr int kScrollFrames = 60;
constexpr int kUpdates = 60;
constexpr int kUploadingVisible = 20;

using zuzezuza::bench::median;

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Uploading rows come first so that the update pass can show twenty of them at once.
std::unique_ptr<QStandardItemModel> makeModel(int count)
{
    auto model = std::make_unique<QStandardItemModel>();
    QList<QStandardItem *> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = i % 10 == 0
            ? QStringLiteral("Quarterly report %1 with a long descriptive name that wraps to a second line.pdf").arg(i)
            : QStringLiteral("photo %1.jpg").arg(i);
        auto *item = new QStandardItem(name);
        item->setData(QStringLiteral("%1 KB").arg(i % 977 + 12), FileListView::MetadataRole);
        const bool uploading = i < 100;
        item->setData(uploading ? 1 : 0, FileListView::StatusRole);
        item->setData(uploading ? 0.25 : 0.0, FileListView::ProgressRole);
        items << item;
    }
    model->invisibleRootItem()->appendRows(items);
    return model;
}

std::unique_ptr<QListView> makeView(bool library, QAbstractItemModel *model, QSize size)
{
    std::unique_ptr<QListView> view;
    if (library) {
        view = std::make_unique<FileListView>();
    } else {
        view = std::make_unique<QListView>();
        view->setFrameStyle(0);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setResizeMode(QListView::Adjust);
        view->setWordWrap(true);
        view->setItemDelegate(new QStyledItemDelegate(view.get()));
        view->setFont(FileListView().font());
    }
    view->setModel(model);
    view->resize(size);
    view->show();
    view->activateWindow();
    if (!QTest::qWaitForWindowActive(view.get()))
        std::fprintf(stderr, "the view's window did not become active; motion stays off\n");
    view->doItemsLayout();
    // The file list lays out in batches of 256 rows on timer ticks; let every batch and the first
    // learned heights settle so that no frame below pays for the initial layout.
    for (int i = 0; i < 2 * (model->rowCount() / 256 + 10); ++i)
        QApplication::processEvents();
    return view;
}

double scrollFrame(QListView *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < kScrollFrames; ++frame) {
        bar->setValue(bar->value() + 37);
        view->viewport()->repaint();
        QApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / kScrollFrames;
}

// Bytes per row the view holds after every row has been on screen once.
double heapPerRowAfterScrolling(bool library)
{
    auto model = makeModel(kRows);
    const size_t before = heapInUse();
    auto view = makeView(library, model.get(), QSize(420, 700));
    QScrollBar *bar = view->verticalScrollBar();
    for (int guard = 0; guard < 4 * kRows; ++guard) {
        view->viewport()->repaint();
        QApplication::processEvents();
        if (bar->value() >= bar->maximum())
            break;
        bar->setValue(bar->value() + view->viewport()->height());
    }
    const size_t after = heapInUse();
    return (double(after) - double(before)) / kRows;
}

// ns per update of twenty visible uploading rows: the file list gets new progress values from the
// model and repaints what changed; the stock view (which would lay out every row again on a model
// change) only repaints the same twenty rows.
double updateCost(QListView *view, QStandardItemModel *model, int round)
{
    view->viewport()->repaint();
    const bool library = qobject_cast<FileListView *>(view) != nullptr;
    QElapsedTimer timer;
    timer.start();
    for (int update = 0; update < kUpdates; ++update) {
        const double progress = 0.25 + 0.7 * double(update + round * kUpdates) / (kUpdates * kRounds);
        for (int row = 0; row < kUploadingVisible; ++row) {
            const QModelIndex index = model->index(row, 0);
            if (library)
                model->setData(index, progress, FileListView::ProgressRole);
            else
                view->viewport()->update(view->visualRect(index));
        }
        QApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / kUpdates;
}

// ns per removal when removing @p count rows one at a time from a view that remembers their heights.
double removalCost(int count)
{
    auto model = makeModel(count);
    auto view = makeView(true, model.get(), QSize(420, 700));
    QScrollBar *bar = view->verticalScrollBar();
    for (int guard = 0; guard < 4 * count; ++guard) {
        view->viewport()->repaint();
        QApplication::processEvents();
        if (bar->value() >= bar->maximum())
            break;
        bar->setValue(bar->value() + view->viewport()->height());
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        model->removeRow(model->rowCount() - 1);
    return double(timer.nsecsElapsed()) / count;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    std::printf("FileListView beside QListView with a word-wrapping QStyledItemDelegate, %d rows; median of %d rounds\n",
        kRows, kRounds);

    {
        auto model = makeModel(kRows);
        std::vector<double> own, stock;
        for (int round = 0; round < kRounds; ++round) {
            auto a = makeView(true, model.get(), QSize(420, 700));
            own.push_back(scrollFrame(a.get()));
            a.reset();
            auto b = makeView(false, model.get(), QSize(420, 700));
            stock.push_back(scrollFrame(b.get()));
        }
        const double o = median(own), s = median(stock);
        std::printf("paint per scrolled frame: FileListView %.0f us, QListView %.0f us, ratio %.2f (target <= 3)\n",
            o / 1000.0, s / 1000.0, o / s);
        zuzezuza::bench::reportTarget("FileListView paint per scrolled frame vs QListView", o / s, 3.0);
    }

    {
        const double o = heapPerRowAfterScrolling(true);
        const double s = heapPerRowAfterScrolling(false);
        std::printf("heap per row after scrolling through all rows: FileListView %.1f B, QListView %.1f B, ratio %.2f "
                    "(target <= 1.10)\n",
            o, s, o / s);
        zuzezuza::bench::reportTarget("FileListView heap per row vs QListView", o / s, 1.1);
    }

    {
        auto model = makeModel(kRows);
        // Tall enough for twenty uploading rows at once.
        const QSize size(420, kUploadingVisible * 72 + 40);
        std::vector<double> own, stock;
        for (int round = 0; round < kRounds; ++round) {
            auto a = makeView(true, model.get(), size);
            own.push_back(updateCost(a.get(), model.get(), round));
            a.reset();
            auto b = makeView(false, model.get(), size);
            stock.push_back(updateCost(b.get(), model.get(), round));
        }
        const double o = median(own), s = median(stock);
        std::printf("one update of %d visible uploading rows: FileListView %.0f us, QListView %.0f us, ratio %.2f "
                    "(target <= 1.5)\n",
            kUploadingVisible, o / 1000.0, s / 1000.0, o / s);
        zuzezuza::bench::reportTarget(
            "FileListView update of visible uploading rows vs QListView", o / s, 1.5);
    }

    {
        // No target: the model's own persistent-index upkeep grows with its row count, whatever the view
        // does.
        const double small = removalCost(2000);
        const double large = removalCost(20000);
        std::printf("removing rows one at a time, cost per removal: 20,000 rows / 2,000 rows = %.2f "
                    "(the model's own persistent-index upkeep grows too)\n",
            large / small);
    }
    return 0;
}
