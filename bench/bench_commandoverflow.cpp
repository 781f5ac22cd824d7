// The overflow projection runs on every layout pass of a command bar. It remeasures the row after
// each moved command, so its cost grows with the square of the command count; this reports one
// projection of 100 commands with cached widths, most of which overflow, beside one linear pass
// that sums the same widths, and the time per projection that the bar's resize cost is read against.
#include "BenchSupport.h"
#include "menus_toolbars/CommandOverflowProjection_p.h"

#include <QtGui/QGuiApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtGui/QAction>

#include <cstdio>
#include <memory>
#include <vector>

using namespace velora::menus_toolbars::detail;

namespace {

template<typename F>
double nanosPerCall(F &&f, int iterations)
{
    for (int i = 0; i < iterations / 10; ++i)
        f();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < iterations; ++i)
        f();
    return double(timer.nsecsElapsed()) / iterations;
}

volatile qsizetype sink = 0;

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    constexpr int count = 100;
    std::vector<std::unique_ptr<QAction>> owned;
    QList<QAction *> actions;
    QHash<QAction *, int> widths;
    for (int i = 0; i < count; ++i) {
        auto action = std::make_unique<QAction>(QStringLiteral("Command %1").arg(i));
        if (i % 10 == 9)
            action->setSeparator(true);
        if (i % 7 == 0)
            action->setPriority(QAction::LowPriority);
        if (i % 11 == 0)
            action->setPriority(QAction::HighPriority);
        widths.insert(action.get(), action->isSeparator() ? 1 : 60 + (i * 37) % 80);
        actions.append(action.get());
        owned.push_back(std::move(action));
    }
    const CommandWidthFunction widthOf = [&widths](QAction *action) { return widths.value(action); };

    CommandOverflowProjectionOptions options;
    options.availableWidth = 800; // about ten of the hundred stay
    const CommandOverflowProjection sample = projectCommandOverflow(actions, options, widthOf);

    const double projectionNs = nanosPerCall(
        [&] { sink = sink + projectCommandOverflow(actions, options, widthOf).visible.size(); }, 200);
    const double linearNs = nanosPerCall(
        [&] { sink = sink + projectedCommandWidth(actions, true, options.moreWidth, options.spacing, widthOf); },
        20000);

    std::printf("projection of %d commands into %d px: %lld visible, %lld overflowed\n", count,
        options.availableWidth, static_cast<long long>(sample.visible.size()),
        static_cast<long long>(sample.overflowed.size()));
    // No target: the ratio shows how far the projection's square growth lies above a linear pass; the
    // bar's resize benchmark, which holds the target, reads it against this.
    std::printf("projection %.1f us; one linear width pass %.2f us; ratio %.0f\n", projectionNs / 1000.0,
        linearNs / 1000.0, projectionNs / linearNs);
    return 0;
}
