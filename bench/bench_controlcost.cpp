// What one basic control costs an application that builds a form of them: 1,000 controls made and shown
// in a grid inside a window that is already on screen, until the last one has painted, beside the stock
// Qt widget each builds on. Time and heap (mallinfo2) per control; the window and its backing store are
// made and painted before either is measured, so only the controls count. Library and stock rounds
// alternate so that a change of machine load reaches both alike; figures are medians, and only the
// ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "basicinput/Button.h"
#include "basicinput/Slider.h"
#include "core/Resources.h"
#include "textfields/LineEdit.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kControls = 1000;
constexpr int kColumns = 20;
constexpr QSize kCell(120, 36);
constexpr int kRounds = 7;
constexpr double kTarget = 2.0;

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

using zuzezuza::bench::median;

struct Cost
{
    double ns = 0;
    double bytes = 0;
};

/// Makes @p make's controls in @p window, shows them and runs the event loop until the last has painted.
Cost buildOnce(
    zuzezuza::bench::PaintedArea &area, QWidget &window, const std::function<QWidget *(QWidget *)> &make)
{
    const size_t before = heapInUse();
    QElapsedTimer timer;
    timer.start();
    QWidget *last = nullptr;
    for (int i = 0; i < kControls; ++i) {
        QWidget *control = make(&window);
        control->setGeometry(QRect(QPoint((i % kColumns) * kCell.width(), (i / kColumns) * kCell.height()),
            kCell - QSize(8, 4)));
        control->show();
        last = control;
    }
    // Watching every event only while the controls paint keeps its cost out of their making.
    area.reset(&window, last);
    QCoreApplication::instance()->installEventFilter(&area);
    zuzezuza::bench::settle(area);
    const double ns = double(timer.nsecsElapsed());
    QCoreApplication::instance()->removeEventFilter(&area);
    const double bytes = double(heapInUse()) - double(before);
    if (area.watchedPaints == 0)
        std::fprintf(stderr, "bench_controlcost: the last control never painted\n");
    // Deleting is not part of the cost.
    qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    QCoreApplication::processEvents();
    return { ns / kControls, bytes / kControls };
}

struct Pair
{
    const char *name;
    const char *stockName;
    std::function<QWidget *(QWidget *)> ours;
    std::function<QWidget *(QWidget *)> stock;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    const std::vector<Pair> pairs = {
        { "LineEdit", "QLineEdit", [](QWidget *p) { return new velora::textfields::LineEdit(p); },
            [](QWidget *p) { return new QLineEdit(p); } },
        { "Button", "QPushButton",
            [](QWidget *p) { return new velora::basicinput::Button(QStringLiteral("Apply"), p); },
            [](QWidget *p) { return new QPushButton(QStringLiteral("Apply"), p); } },
        { "Slider", "QSlider",
            [](QWidget *p) { return new velora::basicinput::Slider(Qt::Horizontal, p); },
            [](QWidget *p) { return new QSlider(Qt::Horizontal, p); } },
    };

    // Two windows of the grid's size, on screen and painted before anything is measured.
    const QSize size(kColumns * kCell.width(), (kControls / kColumns) * kCell.height());
    QWidget windows[2];
    for (QWidget &window : windows) {
        window.resize(size);
        window.show();
    }
    QCoreApplication::processEvents();
    zuzezuza::bench::PaintedArea area;

    std::printf("1,000 controls made and shown in a %d-column grid until painted, per control; medians of %d "
                "rounds\n",
        kColumns, kRounds);
    std::printf("%-10s %10s %10s %8s %12s %12s %8s\n", "control", "ours us", "stock us", "time", "ours KiB",
        "stock KiB", "memory");
    for (const Pair &pair : pairs) {
        // A first round of each builds the classes' one-time state (fonts, style, caches).
        buildOnce(area, windows[0], pair.ours);
        buildOnce(area, windows[1], pair.stock);
        std::vector<double> oursNs, stockNs, oursBytes, stockBytes, timeRatios, memoryRatios;
        for (int round = 0; round < kRounds; ++round) {
            const Cost ours = buildOnce(area, windows[0], pair.ours);
            const Cost stock = buildOnce(area, windows[1], pair.stock);
            oursNs.push_back(ours.ns);
            stockNs.push_back(stock.ns);
            oursBytes.push_back(ours.bytes);
            stockBytes.push_back(stock.bytes);
            timeRatios.push_back(ours.ns / stock.ns);
            memoryRatios.push_back(ours.bytes / stock.bytes);
        }
        std::printf("%-10s %10.1f %10.1f %8.2f %12.1f %12.1f %8.2f\n", pair.name, median(oursNs) / 1e3,
            median(stockNs) / 1e3, median(timeRatios), median(oursBytes) / 1024, median(stockBytes) / 1024,
            median(memoryRatios));
        std::fflush(stdout);
        zuzezuza::bench::reportTarget(
            qPrintable(QStringLiteral("%1 made and shown, time per control vs %2")
                           .arg(QLatin1String(pair.name), QLatin1String(pair.stockName))),
            median(timeRatios), kTarget);
        zuzezuza::bench::reportTarget(
            qPrintable(QStringLiteral("%1 made and shown, heap per control vs %2")
                           .arg(QLatin1String(pair.name), QLatin1String(pair.stockName))),
            median(memoryRatios), kTarget);
    }
    std::printf("target: time and heap per control within %.1fx the stock widget's\n", kTarget);
    return 0;
}
