// A command bar lays itself out again on every resize. This steps the width of a bar with 100
// commands from 2,000 down to 200 px and back, and a QToolBar with the same 100 actions the same way,
// and prints the time per resize of each and their ratio (target: at most 3). The overflow projection
// inside each pass is read against bench_commandoverflow.
#include "BenchSupport.h"
#include "core/Resources.h"
#include "menus_toolbars/CommandBar.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolBar>

#include <cstdio>

namespace {

constexpr int kCommands = 100;
constexpr int kStep = 20;

QList<QAction *> makeActions(QObject *owner)
{
    QList<QAction *> actions;
    for (int i = 0; i < kCommands; ++i) {
        auto *action = new QAction(QStringLiteral("Command %1").arg(i), owner);
        if (i % 10 == 9)
            action->setSeparator(true);
        if (i % 7 == 0)
            action->setPriority(QAction::LowPriority);
        actions.append(action);
    }
    return actions;
}

// Both widgets re-lay out synchronously on the resize event; posted work is flushed per step so that
// deferred layout of either side is counted too.
double nanosPerResize(QWidget &widget, int rounds)
{
    const auto sweep = [&widget] {
        int resizes = 0;
        for (int width = 2000; width >= 200; width -= kStep, ++resizes) {
            widget.resize(width, widget.height());
            QCoreApplication::sendPostedEvents();
        }
        for (int width = 200; width <= 2000; width += kStep, ++resizes) {
            widget.resize(width, widget.height());
            QCoreApplication::sendPostedEvents();
        }
        return resizes;
    };
    sweep();
    QElapsedTimer timer;
    timer.start();
    int resizes = 0;
    for (int round = 0; round < rounds; ++round)
        resizes += sweep();
    return double(timer.nsecsElapsed()) / resizes;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();

    QWidget barWindow;
    auto *bar = new velora::menus_toolbars::CommandBar(&barWindow);
    for (QAction *action : makeActions(&barWindow))
        bar->addPrimaryAction(action);
    bar->resize(2000, 48);
    barWindow.resize(2000, 48);
    barWindow.show();
    QCoreApplication::sendPostedEvents();

    QWidget toolWindow;
    auto *toolBar = new QToolBar(&toolWindow);
    toolBar->addActions(makeActions(&toolWindow));
    toolBar->resize(2000, 48);
    toolWindow.resize(2000, 48);
    toolWindow.show();
    QCoreApplication::sendPostedEvents();

    constexpr int rounds = 5;
    const double barNs = nanosPerResize(*bar, rounds);
    const double toolNs = nanosPerResize(*toolBar, rounds);

    std::printf("%d commands, width 2000 -> 200 -> 2000 px in %d px steps\n", kCommands, kStep);
    std::printf("CommandBar %.1f us per resize (%lld overflowed at 200 px)\n", barNs / 1000.0,
        static_cast<long long>((bar->resize(200, 48), bar->overflowedPrimaryActions().size())));
    std::printf("QToolBar %.1f us per resize\n", toolNs / 1000.0);
    std::printf("ratio CommandBar / QToolBar %.2f (target <= 3)\n", barNs / toolNs);
    zuzezuza::bench::reportTarget("CommandBar resize vs QToolBar", barNs / toolNs, 3.0);
    return 0;
}
