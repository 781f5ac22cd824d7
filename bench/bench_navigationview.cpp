// Cost of a page switch without animation in a navigation view's content host with 50 pages, beside
// QStackedWidget::setCurrentIndex; of one step of an animated layout change (geometry of the
// content host and three chrome widgets, repaint), beside QSplitter::setSizes moving the same kind of
// widgets; and of a page switch as the user makes it, choosing the next entry of the pane's list in an
// 1100 x 700 window with motion off, through the event loop until the window has painted, beside a
// QListWidget and a QStackedWidget side by side. Only the ratios are meant to be compared between
// machines. Nothing here asserts on time.

#include "BenchSupport.h"

#include "collections/ListView.h"
#include "core/MotionPolicy.h"
#include "navigation/NavigationView.h"
#include "navigation/StackContentHost.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QPaintEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

using velora::navigation::NavigationView;
using velora::navigation::StackContentHost;

namespace {

// Both the host and the stock stack get this many pages, and the timed callbacks take their index
// modulo it, so the two sides walk the same sequence of pages.
constexpr int kPages = 50;

void pageSwitch()
{
    // Host and stack are filled with labels of the same text and shown before timing, so that
    // building the pages and the first show stay out of the figures.
    NavigationView view;
    view.resize(1200, 800);
    StackContentHost *host = view.contentHost();
    QStackedWidget stack;
    stack.resize(880, 800);
    for (int i = 0; i < kPages; ++i) {
        host->insertPage(i, new QLabel(QStringLiteral("page %1").arg(i)));
        stack.addWidget(new QLabel(QStringLiteral("page %1").arg(i)));
    }
    view.show();
    stack.show();
    QApplication::processEvents();
    // Consecutive values of i name different pages, with 49 followed by 0, so a call does not ask
    // for the page that is already current. Neither callback repaints or runs the event loop
    // itself: what is compared is the switch call, not the painting it leads to.
    const auto [library, baseline] = zuzezuza::bench::compare(
        20000, [&](int i) { host->setCurrentIndex(i % kPages, 0, false); },
        [&](int i) { stack.setCurrentIndex(i % kPages); });
    std::printf("page switch, %d pages: host %.0f ns, QStackedWidget %.0f ns, ratio %.2f\n", kPages, library,
        baseline, library / baseline);
    zuzezuza::bench::reportTarget("navigation page switch vs QStackedWidget", library / baseline, 1.5);
}

// Builds a view with three chrome widgets and one page beside nested splitters holding four labels
// of the same texts, then steps both through a range of positions. It leaves the shared motion
// policy at Full, which is why paneSwitch() sets its own mode first.
void transitionStep()
{
    NavigationView view;
    view.setDisplayMode(NavigationView::DisplayMode::Left);
    view.resize(1200, 800);
    view.setHeaderChromeWidget(new QLabel(QStringLiteral("header")));
    view.setMainChromeWidget(new QLabel(QStringLiteral("main")));
    view.setFooterChromeWidget(new QLabel(QStringLiteral("footer")));
    view.contentHost()->insertPage(0, new QLabel(QStringLiteral("content")));
    view.contentHost()->setCurrentIndex(0);
    view.show();
    QApplication::processEvents();
    // A running change whose progress the loop drives by hand.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    // Closing the pane comes after the view is shown and the policy is Full, because this call is
    // what starts the layout change that the timed loop then steps through.
    view.setPaneOpen(false);

    QSplitter splitter;
    splitter.resize(1200, 800);
    // Passing the outer splitter as parent already inserts this one as its first pane, so no
    // addWidget() is needed. That makes it the pane that takes the first of the two sizes in
    // setSizes() below.
    auto *side = new QSplitter(Qt::Vertical, &splitter);
    side->addWidget(new QLabel(QStringLiteral("header")));
    side->addWidget(new QLabel(QStringLiteral("main")));
    side->addWidget(new QLabel(QStringLiteral("footer")));
    splitter.addWidget(new QLabel(QStringLiteral("content")));
    splitter.show();
    QApplication::processEvents();

    const auto [library, baseline] = zuzezuza::bench::compare(
        4000,
        [&](int i) {
            // Progress runs through 0.001, 0.011 and so on up to 0.991, then starts again. It
            // stays strictly between 0 and 1, so a step never lands on either end of the change.
            view.setLayoutTransitionProgress((i % 100) / 100.0 + 0.001);
            view.update();
        },
        [&](int i) {
            // Integer arithmetic moves the pane from 48 px at i = 0 over 184 px at i = 50 to 317
            // px at i = 99. The content takes the rest of the 1200 px, so the two requested sizes
            // keep the same sum.
            const int pane = 48 + (i % 100) * 272 / 100;
            splitter.setSizes({ pane, 1200 - pane });
            splitter.update();
        });
    std::printf("layout step: view %.0f ns, QSplitter::setSizes %.0f ns, ratio %.2f\n", library, baseline,
        library / baseline);
    zuzezuza::bench::reportTarget("navigation layout step vs QSplitter::setSizes", library / baseline, 2.0);
}

constexpr int kPaneEntries = 10;
// With 10 entries, 100 steps select each row ten times per round on either side.
constexpr int kPaneSteps = 100;
constexpr int kPaneRounds = 5;

using zuzezuza::bench::median;

// Pixels that paint events cover in one widget and its descendants.
class SubtreePaint : public QObject
{
public:
    // The root is borrowed and must outlive the filter's use. The object has to be installed on
    // the application, since a filter on the root alone would miss the paint events of its
    // descendants.
    explicit SubtreePaint(QWidget *root)
        : m_root(root)
    { }
    qint64 pixels = 0;

protected:
    // Adds up the rectangles of a paint event's region, so a 100 x 20 rectangle counts 2000. Where
    // a parent and its child both paint the same spot, it counts twice. The widget check has to
    // precede the cast, and returning false lets the event go on to its receiver.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && (object == m_root || m_root->isAncestorOf(static_cast<QWidget *>(object)))) {
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
        }
        return false;
    }

private:
    QWidget *m_root;
};

QLabel *contentPage(int i)
{
    return new QLabel(QStringLiteral("Content of page %1").arg(i));
}

void paneSwitch()
{
    // The policy is shared by the whole process and transitionStep() left it at Full; with motion
    // running, a step would time the animation as well.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    const QSize size(1100, 700);

    NavigationView view;
    view.setDisplayMode(NavigationView::DisplayMode::Left);
    view.resize(size);
    QStandardItemModel model;
    for (int i = 0; i < kPaneEntries; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Section %1").arg(i)));
    auto *paneList = new velora::collections::ListView;
    paneList->setModel(&model);
    view.setMainChromeWidget(paneList);
    StackContentHost *host = view.contentHost();
    std::vector<QLabel *> pages;
    for (int i = 0; i < kPaneEntries; ++i) {
        pages.push_back(contentPage(i));
        host->insertPage(i, pages.back());
    }
    // setModel() gives a view a new selection model, so this connection has to follow it. The
    // first selection comes after the connection, so that it can reach the host by the same route
    // as the timed ones.
    QObject::connect(paneList->selectionModel(), &QItemSelectionModel::currentRowChanged, host,
        [host](const QModelIndex &current) { host->setCurrentIndex(current.row()); });
    paneList->setSelectedIndex(0);

    QWidget stockWindow;
    stockWindow.resize(size);
    auto *stockLayout = new QHBoxLayout(&stockWindow);
    stockLayout->setContentsMargins(0, 0, 0, 0);
    stockLayout->setSpacing(0);
    auto *stockList = new QListWidget;
    // Giving the stock list the width of the expanded pane leaves both windows about the same room
    // for content, which keeps the painted areas comparable.
    stockList->setFixedWidth(view.expandedPaneWidth());
    auto *stack = new QStackedWidget;
    std::vector<QLabel *> stockPages;
    for (int i = 0; i < kPaneEntries; ++i) {
        stockList->addItem(QStringLiteral("Section %1").arg(i));
        stockPages.push_back(contentPage(i));
        stack->addWidget(stockPages.back());
    }
    stockLayout->addWidget(stockList);
    stockLayout->addWidget(stack, 1);
    QObject::connect(stockList, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
    stockList->setCurrentRow(0);

    view.show();
    stockWindow.show();
    QApplication::processEvents();

    zuzezuza::bench::PaintedArea area;
    SubtreePaint pane(paneList);
    SubtreePaint stockPane(stockList);
    // Installed after both windows have been shown and pending events handled, so that the first
    // paints are not counted.
    qApp->installEventFilter(&area);
    qApp->installEventFilter(&pane);
    qApp->installEventFilter(&stockPane);
    // Index 0 is the navigation view and index 1 the stock window in all of these arrays.
    std::vector<double> us[2], px[2], panePx[2];
    // Row 0 is already selected on both sides, so stepping starts at row 1. The counter runs on
    // across rounds: one ends with step 100 on row 0 and the next begins with step 101 on row 1,
    // so no step selects the current row again.
    int step = 1;
    for (int round = 0; round < kPaneRounds + 1; ++round) {
        qint64 ns[2] = {};
        qint64 pixels[2] = {};
        qint64 panePixels[2] = {};
        for (int i = 0; i < kPaneSteps; ++i, ++step) {
            const int row = step % kPaneEntries;
            QElapsedTimer timer;
            pane.pixels = 0;
            // The counters are reset and the awaited page is named before the timer starts,
            // because the selection may trigger paints at once. The same area object serves both
            // sides, so it must be pointed at the right window before each half of a step.
            area.reset(&view, pages[row]);
            timer.start();
            paneList->setSelectedIndex(row);
            zuzezuza::bench::settle(area);
            ns[0] += timer.nsecsElapsed();
            pixels[0] += area.pixels;
            panePixels[0] += pane.pixels;

            stockPane.pixels = 0;
            area.reset(&stockWindow, stockPages[row]);
            timer.start();
            stockList->setCurrentRow(row);
            zuzezuza::bench::settle(area);
            ns[1] += timer.nsecsElapsed();
            pixels[1] += area.pixels;
            panePixels[1] += stockPane.pixels;
        }
        // The first round warms caches and glyphs up.
        if (round == 0)
            continue;
        for (int side = 0; side < 2; ++side) {
            // Turns round totals into averages per step: 50,000,000 ns over 100 steps give 500 us.
            us[side].push_back(double(ns[side]) / kPaneSteps / 1e3);
            px[side].push_back(double(pixels[side]) / kPaneSteps);
            panePx[side].push_back(double(panePixels[side]) / kPaneSteps);
        }
    }
    qApp->removeEventFilter(&stockPane);
    qApp->removeEventFilter(&pane);
    qApp->removeEventFilter(&area);

    const double viewUs = median(us[0]);
    const double stockUs = median(us[1]);
    std::printf("\npage switch from the pane list, %d x %d, through the event loop until painted:\n",
        size.width(), size.height());
    std::printf("%-28s %12s %12s %12s\n", "", "us per step", "px painted", "pane px");
    std::printf("%-28s %12.1f %12.0f %12.0f\n", "NavigationView + ListView", viewUs, median(px[0]),
        median(panePx[0]));
    std::printf("%-28s %12.1f %12.0f %12.0f\n", "QListWidget + QStackedWidget", stockUs, median(px[1]),
        median(panePx[1]));
    // The area of one row gives a scale for the pane column: a step changes the old row and the
    // new one, so the painted pixels can be read as multiples of it.
    std::printf("ratio %.2f; one pane row is %d px\n", viewUs / stockUs,
        paneList->visualRect(model.index(0, 0)).width() * paneList->visualRect(model.index(0, 0)).height());
    zuzezuza::bench::reportTarget(
        "navigation page switch from the pane list vs QListWidget + QStackedWidget", viewUs / stockUs, 1.5);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    pageSwitch();
    transitionStep();
    paneSwitch();
    return 0;
}
