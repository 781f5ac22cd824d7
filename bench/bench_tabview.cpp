// The tab view beside a stock QTabWidget with the same 200 tabs, both measured in the same run with motion
// disabled: adding the tabs one by one with one paint at the end, and selecting each tab in turn with a
// paint per step. Then the steps as they reach the screen, each followed by the event loop until the
// window has painted: selecting the next tab with 20 and with 200 tabs (the cost must not grow with the
// count), and closing the selected tab until none is left. Rounds alternate between the two sides and the
// medians are compared; only the ratios are meant to be compared between machines. Nothing here asserts
// on time.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "navigation/TabView.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::MotionPolicy;
using velora::navigation::TabView;

namespace {

constexpr int kTabs = 200;
constexpr int kRounds = 7;
constexpr QSize kSize(900, 60);

QString title(int i)
{
    return QStringLiteral("Document %1").arg(i);
}

void paint(QWidget *widget)
{
    static QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}

// Median nanoseconds of @p a and @p b, run alternately round by round.
std::pair<double, double> alternate(const std::function<qint64()> &a, const std::function<qint64()> &b)
{
    a();
    b();
    std::vector<qint64> as;
    std::vector<qint64> bs;
    for (int round = 0; round < kRounds; ++round) {
        as.push_back(a());
        bs.push_back(b());
    }
    std::sort(as.begin(), as.end());
    std::sort(bs.begin(), bs.end());
    return { double(as[kRounds / 2]), double(bs[kRounds / 2]) };
}

qint64 fillTabView()
{
    TabView view;
    view.resize(kSize);
    view.show();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kTabs; ++i)
        view.addTab(title(i));
    paint(&view);
    return timer.nsecsElapsed();
}

qint64 fillTabWidget()
{
    QTabWidget widget;
    widget.resize(kSize);
    widget.show();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kTabs; ++i)
        widget.addTab(new QWidget, title(i));
    paint(&widget);
    return timer.nsecsElapsed();
}

constexpr int kFewTabs = 20;
constexpr int kSwitchSteps = 100;

using zuzezuza::bench::median;

// A tab view and a QTabWidget of @p count tabs, each a window of its own, and the widget of each whose
// paint ends a step: the strip and the tab bar.
struct SwitchPair
{
    explicit SwitchPair(int count)
    {
        view.resize(kSize);
        stock.resize(kSize);
        for (int i = 0; i < count; ++i) {
            view.addTab(title(i));
            stock.addTab(new QWidget, title(i));
        }
        view.setSelectedIndex(0);
        stock.setCurrentIndex(0);
        view.show();
        stock.show();
        QCoreApplication::processEvents();
        strip = view.findChild<QWidget *>(QStringLiteral("TabViewTabStrip"));
    }

    TabView view;
    QTabWidget stock;
    QWidget *strip = nullptr;
};

// The next index of a walk that goes up to the last tab and back down again, so that no step jumps
// across the whole strip.
int walk(int step, int count)
{
    const int period = 2 * (count - 1);
    const int phase = step % period;
    return phase < count ? phase : period - phase;
}

struct StepFigures
{
    double viewUs = 0;
    double stockUs = 0;
    double viewPixels = 0;
    double stockPixels = 0;
};

// One step in @p window: @p change, then the event loop until @p watched has painted. The time and the
// pixels painted in the window.
std::pair<qint64, qint64> timedStep(zuzezuza::bench::PaintedArea &area, QWidget *window, QWidget *watched,
    const std::function<void()> &change)
{
    area.reset(window, watched);
    QElapsedTimer timer;
    timer.start();
    change();
    zuzezuza::bench::settle(area);
    return { timer.nsecsElapsed(), area.pixels };
}

// Selecting the next tab of the walk in a tab view and a QTabWidget of 20 tabs and of 200 tabs, the four
// in turn, each step followed by its paint. The figures are those of 20 tabs and of 200 tabs.
std::pair<StepFigures, StepFigures> switchSteps(zuzezuza::bench::PaintedArea &area)
{
    SwitchPair few(kFewTabs);
    SwitchPair many(kTabs);
    SwitchPair *pairs[2] = { &few, &many };
    std::vector<double> us[4], px[4];
    int step = 1;
    for (int round = 0; round < kRounds + 1; ++round) {
        qint64 ns[4] = {};
        qint64 pixels[4] = {};
        for (int i = 0; i < kSwitchSteps; ++i, ++step) {
            for (int p = 0; p < 2; ++p) {
                SwitchPair &pair = *pairs[p];
                const int index = walk(step, pair.view.tabCount());
                const auto [viewNs, viewPx] = timedStep(
                    area, &pair.view, pair.strip, [&] { pair.view.setSelectedIndex(index); });
                const auto [stockNs, stockPx] = timedStep(
                    area, &pair.stock, pair.stock.tabBar(), [&] { pair.stock.setCurrentIndex(index); });
                ns[2 * p] += viewNs;
                pixels[2 * p] += viewPx;
                ns[2 * p + 1] += stockNs;
                pixels[2 * p + 1] += stockPx;
            }
        }
        // The first round warms caches and glyphs up.
        if (round == 0)
            continue;
        for (int side = 0; side < 4; ++side) {
            us[side].push_back(double(ns[side]) / kSwitchSteps / 1e3);
            px[side].push_back(double(pixels[side]) / kSwitchSteps);
        }
    }
    return { { median(us[0]), median(us[1]), median(px[0]), median(px[1]) },
        { median(us[2]), median(us[3]), median(px[2]), median(px[3]) } };
}

// Closing the selected tab until none is left, in fresh views each round, each step followed by its
// paint.
StepFigures closeAll(zuzezuza::bench::PaintedArea &area)
{
    std::vector<double> us[2], px[2];
    for (int round = 0; round < kRounds + 1; ++round) {
        SwitchPair pair(kTabs);
        qint64 ns[2] = {};
        qint64 pixels[2] = {};
        for (int i = 0; i < kTabs; ++i) {
            const auto [viewNs, viewPx] = timedStep(
                area, &pair.view, pair.strip, [&] { pair.view.closeTab(pair.view.selectedIndex()); });
            const auto [stockNs, stockPx] = timedStep(area, &pair.stock, pair.stock.tabBar(),
                [&] { pair.stock.removeTab(pair.stock.currentIndex()); });
            ns[0] += viewNs;
            pixels[0] += viewPx;
            ns[1] += stockNs;
            pixels[1] += stockPx;
        }
        if (round == 0)
            continue;
        for (int side = 0; side < 2; ++side) {
            us[side].push_back(double(ns[side]) / kTabs / 1e3);
            px[side].push_back(double(pixels[side]) / kTabs);
        }
    }
    return { median(us[0]), median(us[1]), median(px[0]), median(px[1]) };
}

void stepsOnScreen()
{
    zuzezuza::bench::PaintedArea area;
    qApp->installEventFilter(&area);
    const auto [few, many] = switchSteps(area);
    const StepFigures closing = closeAll(area);
    qApp->removeEventFilter(&area);

    std::printf(
        "\nSteps through the event loop until painted, %d x %d windows\n", kSize.width(), kSize.height());
    std::printf(
        "%-30s %12s %12s %8s %12s %12s\n", "step", "view us", "stock us", "ratio", "view px", "stock px");
    const auto row = [](const char *name, const StepFigures &f) {
        std::printf("%-30s %12.1f %12.1f %8.2f %12.0f %12.0f\n", name, f.viewUs, f.stockUs,
            f.viewUs / f.stockUs, f.viewPixels, f.stockPixels);
    };
    row("select next tab, 20 tabs", few);
    row("select next tab, 200 tabs", many);
    row("close selected tab, 200 tabs", closing);
    std::printf("growth of a selection step from 20 to 200 tabs: %.2f\n", many.viewUs / few.viewUs);
    zuzezuza::bench::reportTarget(
        "tab view: selection change at 200 tabs, vs QTabWidget", many.viewUs / many.stockUs, 1.5);
    zuzezuza::bench::reportTarget(
        "tab view: selection change, 200 tabs vs 20 tabs", many.viewUs / few.viewUs, 1.3);
    zuzezuza::bench::reportTarget("tab view: close all 200 tabs one by one, vs QTabWidget",
        closing.viewUs / closing.stockUs, 1.2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);

    const auto [fillView, fillStock] = alternate(fillTabView, fillTabWidget);
    std::printf("add %d tabs, one paint: tab view %.2f ms, QTabWidget %.2f ms\n", kTabs, fillView / 1e6,
        fillStock / 1e6);
    zuzezuza::bench::reportTarget(
        "tab view: add 200 tabs and paint, vs QTabWidget", fillView / fillStock, 3.0);

    TabView view;
    view.resize(kSize);
    QTabWidget stock;
    stock.resize(kSize);
    for (int i = 0; i < kTabs; ++i) {
        view.addTab(title(i));
        stock.addTab(new QWidget, title(i));
    }
    view.show();
    stock.show();
    QCoreApplication::processEvents();
    const auto [selectView, selectStock] = alternate(
        [&view] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kTabs; ++i) {
                view.setSelectedIndex(i);
                paint(&view);
            }
            view.setSelectedIndex(0);
            return timer.nsecsElapsed();
        },
        [&stock] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kTabs; ++i) {
                stock.setCurrentIndex(i);
                paint(&stock);
            }
            stock.setCurrentIndex(0);
            return timer.nsecsElapsed();
        });
    std::printf("select each of %d tabs with a paint: tab view %.1f us, QTabWidget %.1f us per step\n", kTabs,
        selectView / kTabs / 1e3, selectStock / kTabs / 1e3);
    zuzezuza::bench::reportTarget(
        "tab view: select each tab with a paint, vs QTabWidget", selectView / selectStock, 2.0);
    stepsOnScreen();
    return 0;
}
