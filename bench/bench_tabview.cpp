// The tab view beside a stock QTabWidget with the same 200 tabs, both measured in the same run with motion
// disabled: adding the tabs one by one with one paint at the end, and selecting each tab in turn with a
// paint per step. Rounds alternate between the two sides and the medians are compared; only the ratios are
// meant to be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "navigation/TabView.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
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
    return 0;
}
