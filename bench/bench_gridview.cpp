// GridView beside a stock QListView in icon mode over the same QStringListModel with the same grid size,
// font and scrolling settings: one painted frame while scrolling through 100,000 cells. Then the drag
// preview over 100,000 rows: the cost of one slot change (a pointer move that lands on a new slot), with
// a multiple-selection drag whose first and last rows shift every row between them. Times are medians
// of a few rounds; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "collections/GridView.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStringListModel>
#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using velora::collections::GridView;
using velora::collections::SelectionMode;

namespace {

constexpr int kRounds = 5;
constexpr int kScrollFrames = 60;
constexpr int kCells = 100000;

using zuzezuza::bench::median;

std::unique_ptr<QListView> makeView(bool library)
{
    std::unique_ptr<QListView> view;
    if (library) {
        view = std::make_unique<GridView>();
    } else {
        view = std::make_unique<QListView>();
        view->setViewMode(QListView::IconMode);
        view->setWrapping(true);
        view->setResizeMode(QListView::Adjust);
        view->setMovement(QListView::Static);
        view->setUniformItemSizes(true);
        view->setFrameStyle(0);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setGridSize(QSize(116, 116));
        view->setFont(GridView().font());
    }
    view->resize(600, 600);
    return view;
}

// ns per frame of scrolling by 37 px and repainting.
double scrollFrame(QListView *view)
{
    QScrollBar *bar = view->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < kScrollFrames; ++frame) {
        bar->setValue(bar->value() + 37);
        view->viewport()->repaint();
    }
    return double(timer.nsecsElapsed()) / kScrollFrames;
}

void send(GridView *view, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget *vp = view->viewport();
    QMouseEvent event(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &event);
}

QPoint leftMiddle(const QRect &r) { return QPoint(r.left(), (r.top() + r.bottom()) / 2); }

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    QStringList texts;
    texts.reserve(kCells);
    for (int i = 0; i < kCells; ++i)
        texts << QStringLiteral("Cell %1").arg(i);
    QStringListModel model(texts);

    auto view = makeView(true);
    auto stock = makeView(false);
    view->setModel(&model);
    stock->setModel(&model);
    view->show();
    stock->show();
    QApplication::processEvents();
    std::vector<double> scrollView, scrollStock;
    scrollFrame(view.get());
    scrollFrame(stock.get());
    for (int round = 0; round < kRounds; ++round) {
        scrollView.push_back(scrollFrame(view.get()));
        scrollStock.push_back(scrollFrame(stock.get()));
    }
    std::printf("%d cells  paint per scrolled frame: GridView %.0f us, QListView (icon mode) %.0f us, "
                "ratio %.2f (target <= 1.2)\n",
        kCells, median(scrollView) / 1e3, median(scrollStock) / 1e3, median(scrollView) / median(scrollStock));
    zuzezuza::bench::reportTarget("GridView paint per scrolled frame vs QListView icon mode",
        median(scrollView) / median(scrollStock), 1.2);

    // The same frame without the rounded border, to show what the outline costs on its own: a share of
    // the frame above, which holds the target, so this one has none of its own.
    static_cast<GridView *>(view.get())->setBorderVisible(false);
    std::vector<double> scrollBare;
    for (int round = 0; round < kRounds; ++round)
        scrollBare.push_back(scrollFrame(view.get()));
    std::printf("%d cells  paint per scrolled frame without the border: GridView %.0f us, ratio %.2f\n", kCells,
        median(scrollBare) / 1e3, median(scrollBare) / median(scrollStock));

    // The drag preview, with motion on so that the visible cells animate as users see them.
    QStandardItemModel items;
    for (int i = 0; i < kCells; ++i)
        items.appendRow(new QStandardItem(QStringLiteral("Cell %1").arg(i)));
    GridView grid;
    grid.setModel(&items);
    grid.setCanReorderItems(true);
    grid.setSelectionMode(SelectionMode::Multiple);
    grid.resize(600, 600);
    grid.show();
    QApplication::processEvents();
    grid.selectionModel()->select(items.index(0, 0), QItemSelectionModel::Select);
    grid.selectionModel()->select(items.index(kCells - 1, 0), QItemSelectionModel::Select);
    const QPoint start = grid.visualRect(items.index(0, 0)).center();
    send(&grid, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(&grid, QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 1, 0), Qt::NoButton,
        Qt::LeftButton);
    // Alternate between two slots far enough apart that each move changes the slot.
    const QPoint slotA = leftMiddle(grid.visualRect(items.index(2, 0)));
    const QPoint slotB = leftMiddle(grid.visualRect(items.index(7, 0)));
    std::vector<double> perSlot;
    for (int round = 0; round < kRounds * 4; ++round) {
        QElapsedTimer timer;
        timer.start();
        send(&grid, QEvent::MouseMove, round % 2 ? slotA : slotB, Qt::NoButton, Qt::LeftButton);
        perSlot.push_back(double(timer.nsecsElapsed()));
    }
    send(&grid, QEvent::MouseButtonRelease, slotA, Qt::LeftButton, Qt::NoButton);
    const double frame = 1e9 / 60.0;
    std::printf("%d rows  drag preview per slot change: %.2f ms, ratio to one 60 Hz frame %.2f (target < 1)\n",
        kCells, median(perSlot) / 1e6, median(perSlot) / frame);
    zuzezuza::bench::reportTarget(
        "GridView drag preview per slot change vs 60 Hz frame", median(perSlot) / frame, 1.0);
    return 0;
}
