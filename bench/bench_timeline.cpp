// Timeline beside a stock QListView in batched mode with a word-wrapping QStyledItemDelegate that shows the
// same three texts (title, timestamp and a two-line description) over the same 100,000-row model: the
// complete batched layout, one painted frame while scrolling, and the heap after scrolling through every
// row (the timeline keeps colour state only for the rows on screen). Times are medians of a few rounds;
// only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "collections/Timeline.h"
#include "collections/Timeline_p.h"
#include "core/Resources.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using velora::collections::Timeline;

namespace {

// Fills one in-memory model and hands it to pairs of views from makeView, so both sides read the
// same strings. Each layout round builds a fresh view, while the scroll and heap measurements
// share one long-lived pair. That pair is laid out down to its last row beforehand, so that
// pending batches do not fall into the scroll timings or the heap growth.
constexpr int kRows = 100000;
constexpr int kRounds = 3;
constexpr int kScrollFrames = 60;

// Builds every string in the constructor, so that data() hands out implicitly shared copies and
// formats nothing while a view is being timed.
class EventModel : public QAbstractListModel
{
public:
    explicit EventModel(int rows)
    {
        titles.reserve(rows);
        timestamps.reserve(rows);
        descriptions.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            titles.append(QStringLiteral("Order %1 changed").arg(100000 + i));
            // The minute is zero-padded and the hour is not: row 61 gives "13:01" and row 5 gives
            // "5:05".
            timestamps.append(
                QStringLiteral("Mon 3 March, %1:%2").arg(i % 24).arg(i % 60, 2, 10, QLatin1Char('0')));
            descriptions.append(
                QStringLiteral("Parcel %1 left the depot.\nThe courier delivers it tomorrow.").arg(i));
        }
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Rows exist only under the invalid root index; returning 0 for a valid parent keeps the
        // model a flat list.
        return parent.isValid() ? 0 : int(titles.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row is used unchecked, so callers must pass a valid index of this model.
        const int row = index.row();
        switch (role) {
        case Qt::DisplayRole:
            return titles.at(row);
        case Timeline::TimestampRole:
            return timestamps.at(row);
        case Timeline::DescriptionRole:
            return descriptions.at(row);
        case Timeline::StatusRole:
            // Cycles through 0 to 4, so neighbouring rows differ in status; row 7 gives 2.
            return row % 5;
        default:
            return {};
        }
    }

private:
    QStringList titles;
    QStringList timestamps;
    QStringList descriptions;
};

/// The stock view's rows: the same three texts as one word-wrapped text.
class JoinedTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call must come first: it fills the text from DisplayRole alone and would
        // overwrite the joined text. The delegate's size hint and painting both go through this
        // method, so rows are measured with the text they show.
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = index.data(Qt::DisplayRole).toString() + QLatin1Char('\n')
            + index.data(Timeline::TimestampRole).toString() + QLatin1Char('\n')
            + index.data(Timeline::DescriptionRole).toString();
        // Adds the flag to those the base call has set instead of replacing them.
        option->features |= QStyleOptionViewItem::WrapText;
    }
};

using zuzezuza::bench::median;

size_t heapInUse()
{
    malloc_trim(0);
    // Counts bytes in allocated blocks, not resident memory. The fields of mallinfo2() are size_t,
    // so large heaps do not wrap as they would in the int fields of mallinfo().
    return mallinfo2().uordblks;
}

std::unique_ptr<QListView> makeView(bool timeline)
{
    std::unique_ptr<QListView> view;
    if (timeline) {
        view = std::make_unique<Timeline>();
    } else {
        view = std::make_unique<QListView>();
        // setItemDelegate() does not take ownership; the view as parent deletes the delegate.
        view->setItemDelegate(new JoinedTextDelegate(view.get()));
        view->setFrameStyle(0);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Each row is measured on its own, as wrapped texts may differ in height.
        view->setUniformItemSizes(false);
        view->setLayoutMode(QListView::Batched);
        // At 64 rows a batch, 100,000 rows take 1,563 batches, the last one half full.
        view->setBatchSize(64);
        view->setSpacing(0);
        view->setResizeMode(QListView::Adjust);
        view->setWordWrap(true);
        // A temporary Timeline lends its font, so both views measure and wrap text with the same
        // metrics.
        view->setFont(Timeline().font());
    }
    view->resize(360, 600);
    return view;
}

// Runs the batches until the last row has its place.
void completeLayout(QListView *view)
{
    // Needs a model with at least one row: for an empty one this index is invalid, its rectangle
    // never becomes valid and the loop below would not end.
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    while (!view->visualRect(last).isValid())
        QCoreApplication::processEvents();
}

// ns from setting the model of a shown view to the end of its batched layout and one frame.
double fullLayout(bool timeline, EventModel &model)
{
    auto view = makeView(timeline);
    // Showing the view and handling its first events before the timer starts keeps window setup
    // out of the result.
    view->show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    view->setModel(&model);
    // Starts the layout at once instead of leaving it to a delayed event; completeLayout then runs
    // the event loop for the remaining batches.
    view->doItemsLayout();
    completeLayout(view.get());
    view->viewport()->repaint();
    return double(timer.nsecsElapsed());
}

// ns per frame of scrolling by 37 px and repainting.
double scrollFrame(QListView *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < kScrollFrames; ++frame) {
        // The bar is not reset, so each call goes on where the last one stopped, 60 x 37 = 2,220
        // px further unless the end is reached.
        bar->setValue(bar->value() + 37);
        // repaint() paints before it returns, so the cost falls inside the timer; update() would
        // only schedule it.
        view->viewport()->repaint();
    }
    return double(timer.nsecsElapsed()) / kScrollFrames;
}

// Bytes the heap grew by while the view was scrolled through every row, one viewport at a time.
double scrollThroughGrowth(QListView *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(0);
    view->viewport()->repaint();
    // Taken after a frame at the top, so whatever that first paint allocates is not counted as
    // growth.
    const size_t before = heapInUse();
    // At least 1 px, as a step of 0 would keep the loop below from ending. The bar clamps the last
    // step to its maximum.
    const int step = std::max(1, view->viewport()->height());
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + step);
        view->viewport()->repaint();
    }
    // Converted before subtracting, since a heap that shrank would wrap around in size_t; 900
    // after 1,000 gives -100.
    return double(heapInUse()) - double(before);
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which reads the variable when it is constructed; a platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    // Declared before the views, so it is destroyed after them.
    EventModel model(kRows);
    std::printf("Timeline beside a batched, word-wrapping QListView over %d rows; median of %d rounds\n",
        kRows, kRounds);

    std::vector<double> layoutTimeline, layoutStock;
    for (int round = 0; round < kRounds; ++round) {
        layoutTimeline.push_back(fullLayout(true, model));
        layoutStock.push_back(fullLayout(false, model));
    }
    std::printf("complete layout: Timeline %.1f ms, QListView %.1f ms, ratio %.2f (target <= 2)\n",
        median(layoutTimeline) / 1e6, median(layoutStock) / 1e6,
        median(layoutTimeline) / median(layoutStock));
    zuzezuza::bench::reportTarget(
        "Timeline complete layout vs QListView", median(layoutTimeline) / median(layoutStock), 2.0);

    auto timeline = makeView(true);
    auto stock = makeView(false);
    timeline->setModel(&model);
    stock->setModel(&model);
    timeline->show();
    stock->show();
    completeLayout(timeline.get());
    completeLayout(stock.get());
    QApplication::processEvents();
    // One unrecorded run for each view, so first-time costs such as filling font caches stay out
    // of the samples.
    scrollFrame(timeline.get());
    scrollFrame(stock.get());
    std::vector<double> scrollTimeline, scrollStock;
    for (int round = 0; round < kRounds; ++round) {
        scrollTimeline.push_back(scrollFrame(timeline.get()));
        scrollStock.push_back(scrollFrame(stock.get()));
    }
    std::printf("paint per scrolled frame: Timeline %.0f us, QListView %.0f us, ratio %.2f (target <= 2.5)\n",
        median(scrollTimeline) / 1e3, median(scrollStock) / 1e3,
        median(scrollTimeline) / median(scrollStock));
    zuzezuza::bench::reportTarget(
        "Timeline paint per scrolled frame vs QListView", median(scrollTimeline) / median(scrollStock), 2.5);

    const double growthTimeline = scrollThroughGrowth(timeline.get());
    const double growthStock = scrollThroughGrowth(stock.get());
    // The cast holds because makeView(true) creates a Timeline.
    const auto *view = static_cast<Timeline *>(timeline.get());
    std::printf(
        "heap growth after scrolling through every row: Timeline %.1f KB (%.3f B per row), QListView %.1f "
        "KB (%.3f B per row); colour entries kept: %d (target: flat, only rows on screen)\n",
        growthTimeline / 1024, growthTimeline / kRows, growthStock / 1024, growthStock / kRows,
        velora::collections::detail::TimelineInspector::colorEntryCount(view));
    return 0;
}
