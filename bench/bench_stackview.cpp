// Frame cost of an animated stack view push, beside a baseline measured in the same run: the same
// page repainted in a plain QStackedWidget. Two 1280 x 800 pages of 200 child widgets each; a frame
// of the transition paints both pages through their opacity effects at a point along the way.
// Then the cost of a push and a pop on a deep stack, at two depths ten times apart: the growth of that
// cost with the depth, beside a QStackedWidget that adds, shows and removes a page at the same depths,
// whose own page switch grows with the number of pages; and at the deeper depth a push and a pop each
// beside the stacked widget's own steps.
// `bench_stackview depth N` runs only push-and-pop pairs at depth N, for a profiler.
// The push frame and its baseline are timed in alternating rounds, the ratio the median of the rounds'
// ratios; other times are medians of a few repeats. Only the ratios and the share of a 60 Hz frame are meant
// to be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "collections/StackView.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QParallelAnimationGroup>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::WidgetOwnership;
using velora::collections::StackView;

namespace {

constexpr int kRepeats = 5;
constexpr int kFrames = 40;
constexpr int kInterleavedRounds = 9;
constexpr QSize kPageSize(1280, 800);
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

double medianNs(const std::function<qint64()> &run)
{
    std::vector<qint64> samples;
    for (int i = 0; i < kRepeats; ++i)
        samples.push_back(run());
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]);
}

// A settings-like page: a 20 x 10 grid of labels, buttons, edits and check boxes.
QWidget *makePage(const QString &title)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *grid = new QGridLayout(page);
    for (int i = 0; i < 200; ++i) {
        QWidget *child = nullptr;
        switch (i % 4) {
        case 0:
            child = new QLabel(title + QStringLiteral(" label %1").arg(i));
            break;
        case 1:
            child = new QPushButton(QStringLiteral("Button %1").arg(i));
            break;
        case 2:
            child = new QLineEdit(QStringLiteral("Text %1").arg(i));
            break;
        default:
            child = new QCheckBox(QStringLiteral("Option %1").arg(i));
            break;
        }
        grid->addWidget(child, i / 10, i % 10);
    }
    return page;
}

// Nanoseconds per frame of one round of kFrames frames of @p widget into @p image.
double framesNs(QWidget *widget, QImage &image, const std::function<void(int)> &prepareFrame)
{
    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < kFrames; ++frame) {
        prepareFrame(frame);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return double(timer.nsecsElapsed()) / kFrames;
}

double frameNs(QWidget *widget, const std::function<void(int)> &prepareFrame)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    return medianNs([&] {
        QElapsedTimer timer;
        timer.start();
        for (int frame = 0; frame < kFrames; ++frame) {
            prepareFrame(frame);
            widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return timer.nsecsElapsed();
    }) / kFrames;
}

// @p pairs rounds of @p push of a new page, then @p pop of it, each half timed alone: nanoseconds of all
// the pushes and of all the pops.
std::pair<qint64, qint64> timeHalves(
    int pairs, const std::function<void(QWidget *)> &push, const std::function<void(QWidget *)> &pop)
{
    qint64 pushing = 0;
    qint64 popping = 0;
    QElapsedTimer timer;
    for (int i = 0; i < pairs; ++i) {
        auto *page = new QWidget;
        timer.start();
        push(page);
        pushing += timer.nsecsElapsed();
        timer.start();
        pop(page);
        popping += timer.nsecsElapsed();
    }
    return { pushing, popping };
}

constexpr int kShallow = 500;
constexpr int kDeep = 5000;
constexpr int kPairs = 100;
constexpr int kDepthRounds = 7;

// A stack of @p depth plain pages on which a new page is pushed and popped again and again. Each page
// is owned by the view and deleted once popped, which is part of the pair's cost: a page handed back
// to a parent of its own would cost Qt a walk through the focus chain of the whole window.
struct DeepStack
{
    explicit DeepStack(int depth)
    {
        view.resize(800, 600);
        view.setTransitionType(StackView::StackViewTransitionType::Immediate);
        QList<QWidget *> pages;
        for (int i = 0; i < depth; ++i)
            pages.append(new QWidget);
        view.push(pages, WidgetOwnership::Owned);
        view.show();
        QCoreApplication::processEvents();
    }

    // Not inlined, so that a profiler can count this function alone.
    Q_NEVER_INLINE qint64 pushAndPop(int pairs)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < pairs; ++i) {
            view.push(new QWidget, WidgetOwnership::Owned);
            view.pop();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return timer.nsecsElapsed();
    }

    std::pair<qint64, qint64> pushThenPop(int pairs)
    {
        return timeHalves(
            pairs, [this](QWidget *page) { view.push(page, WidgetOwnership::Owned); },
            [this](QWidget *) {
                view.pop();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
    }

    StackView view;
};

// The same steps on a stock stacked widget: add a page, show it, remove it, show the former top again
// and delete the page.
struct DeepStackedWidget
{
    explicit DeepStackedWidget(int depth)
    {
        stack.resize(800, 600);
        for (int i = 0; i < depth; ++i)
            stack.addWidget(new QWidget);
        stack.setCurrentIndex(depth - 1);
        stack.show();
        QCoreApplication::processEvents();
    }

    qint64 pushAndPop(int pairs)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < pairs; ++i) {
            auto *page = new QWidget;
            stack.addWidget(page);
            stack.setCurrentWidget(page);
            stack.removeWidget(page);
            stack.setCurrentIndex(stack.count() - 1);
            delete page;
        }
        return timer.nsecsElapsed();
    }

    std::pair<qint64, qint64> pushThenPop(int pairs)
    {
        return timeHalves(
            pairs,
            [this](QWidget *page) {
                stack.addWidget(page);
                stack.setCurrentWidget(page);
            },
            [this](QWidget *page) {
                stack.removeWidget(page);
                stack.setCurrentIndex(stack.count() - 1);
                delete page;
            });
    }

    QStackedWidget stack;
};

void depthGrowth()
{
    DeepStack shallow(kShallow);
    DeepStack deep(kDeep);
    DeepStackedWidget stockShallow(kShallow);
    DeepStackedWidget stockDeep(kDeep);
    std::vector<qint64> samples[4];
    const std::function<qint64(int)> runs[4] = {
        [&](int pairs) { return shallow.pushAndPop(pairs); },
        [&](int pairs) { return deep.pushAndPop(pairs); },
        [&](int pairs) { return stockShallow.pushAndPop(pairs); },
        [&](int pairs) { return stockDeep.pushAndPop(pairs); },
    };
    for (const auto &run : runs)
        run(kPairs / 10);
    for (int round = 0; round < kDepthRounds; ++round) {
        for (int i = 0; i < 4; ++i)
            samples[i].push_back(runs[i](kPairs));
    }
    double us[4];
    for (int i = 0; i < 4; ++i) {
        std::sort(samples[i].begin(), samples[i].end());
        us[i] = double(samples[i][kDepthRounds / 2]) / kPairs / 1e3;
    }
    std::printf("\n%-34s %14s %14s %8s\n", "push and pop, us per pair", "depth 500", "depth 5000", "growth");
    std::printf("%-34s %14.1f %14.1f %8.2f\n", "StackView (Immediate)", us[0], us[1], us[1] / us[0]);
    std::printf("%-34s %14.1f %14.1f %8.2f\n", "QStackedWidget", us[2], us[3], us[3] / us[2]);
    // A QStackedWidget's own page switch walks every page twice (QStackedLayout turns updates off and on
    // again across all of them, and a page that shows has the layout measure all of them), so its steps
    // grow with the depth whatever runs on top. The view performs those steps once each per push and
    // pop; what it adds must not grow.
    const double growth = (us[1] / us[3]) / (us[0] / us[2]);
    std::printf("StackView beside QStackedWidget: %.2f at depth 500, %.2f at depth 5000, growth %.2f\n",
        us[0] / us[2], us[1] / us[3], growth);
    zuzezuza::bench::reportTarget(
        "StackView push and pop beside QStackedWidget, depth 5,000 vs 500", growth, 1.3);

    // Each half alone at depth 5,000, rounds alternating between the two.
    std::vector<double> pushRatios, popRatios, pushUs[2], popUs[2];
    for (int round = 0; round < kDepthRounds; ++round) {
        const auto [ownPush, ownPop] = deep.pushThenPop(kPairs);
        const auto [stockPush, stockPop] = stockDeep.pushThenPop(kPairs);
        pushRatios.push_back(double(ownPush) / double(stockPush));
        popRatios.push_back(double(ownPop) / double(stockPop));
        pushUs[0].push_back(double(ownPush) / kPairs / 1e3);
        pushUs[1].push_back(double(stockPush) / kPairs / 1e3);
        popUs[0].push_back(double(ownPop) / kPairs / 1e3);
        popUs[1].push_back(double(stockPop) / kPairs / 1e3);
    }
    const auto middle = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("at depth 5000, us per step: push %.1f vs %.1f (ratio %.2f), pop %.1f vs %.1f (ratio %.2f); "
                "target <= 1.5 each\n",
        middle(pushUs[0]), middle(pushUs[1]), middle(pushRatios), middle(popUs[0]), middle(popUs[1]),
        middle(popRatios));
    zuzezuza::bench::reportTarget("StackView push at depth 5,000 vs QStackedWidget", middle(pushRatios), 1.5);
    zuzezuza::bench::reportTarget("StackView pop at depth 5,000 vs QStackedWidget", middle(popRatios), 1.5);
}

// Only push-and-pop pairs at one depth, for a profiler's instruction counts.
int profileDepth(int depth)
{
    DeepStack stack(depth);
    stack.pushAndPop(kPairs);
    std::printf("%d push-and-pop pairs at depth %d\n", kPairs, depth);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "depth") == 0)
        return profileDepth(QByteArray(argv[2]).toInt());

    // Baseline: the page shown in a stock stacked widget, repainted once per frame.
    QStackedWidget plain;
    plain.resize(kPageSize);
    plain.addWidget(makePage(QStringLiteral("A")));
    plain.show();
    QCoreApplication::processEvents();

    // The library: a SlideFade push from A to B held at points along its way.
    StackView view;
    view.resize(kPageSize);
    view.setTransitionType(StackView::StackViewTransitionType::SlideFade);
    view.setTransitionDuration(1000000); // stepped by hand below
    view.show();
    view.push(makePage(QStringLiteral("A")), WidgetOwnership::Owned);
    QCoreApplication::processEvents();
    view.push(makePage(QStringLiteral("B")), WidgetOwnership::Owned);
    auto *group = view.findChild<QParallelAnimationGroup *>();
    if (!group || !view.busy()) {
        std::fprintf(stderr, "bench_stackview: the push did not animate\n");
        return 1;
    }
    group->pause();
    const int duration = group->duration();
    // Rounds of frames of the two alternate, so that a change of machine load reaches both alike; the
    // ratio is the median of the rounds' ratios.
    std::vector<double> plainFrames, pushFrames, frameRatios;
    QImage plainImage(plain.size(), QImage::Format_ARGB32_Premultiplied);
    QImage pushImage(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (int round = 0; round < kInterleavedRounds + 1; ++round) {
        const double plainRound = framesNs(&plain, plainImage, [](int) {});
        const double pushRound = framesNs(&view, pushImage, [&](int frame) {
            // Spread over the middle of the transition, where both pages are see-through.
            group->setCurrentTime(duration / 10 + frame * (duration * 8 / 10) / kFrames);
        });
        // The first round warms caches and glyphs up.
        if (round == 0)
            continue;
        plainFrames.push_back(plainRound);
        pushFrames.push_back(pushRound);
        frameRatios.push_back(pushRound / plainRound);
    }
    const double plainNs = zuzezuza::bench::median(plainFrames);
    const double pushNs = zuzezuza::bench::median(pushFrames);
    const double pushRatio = zuzezuza::bench::median(frameRatios);
    // A frame at rest, for scale: only the top page is painted.
    view.setTransitionAnimationEnabled(false);
    const double restNs = frameNs(&view, [](int) {});

    const double pushMs = pushNs / 1e6;
    std::printf("%-34s %14s %14s %8s %10s\n", "measure", "library ms", "baseline ms", "ratio", "of 16.7 ms");
    std::printf("%-34s %14.3f %14.3f %8.2f %9.0f%%\n", "SlideFade push frame", pushMs, plainNs / 1e6,
        pushRatio, 100.0 * pushMs / kFrameBudgetMs);
    zuzezuza::bench::reportTarget("StackView SlideFade push frame vs QStackedWidget", pushRatio, 3.0);
    zuzezuza::bench::reportTarget(
        "StackView SlideFade push frame vs 60 Hz frame", pushMs / kFrameBudgetMs, 1.0);
    std::printf("%-34s %14.3f %14.3f %8.2f %9.0f%%\n", "stack view at rest", restNs / 1e6, plainNs / 1e6,
        restNs / plainNs, 100.0 * restNs / 1e6 / kFrameBudgetMs);
    std::printf("\nTwo %d x %d pages of 200 child widgets (labels, buttons, line edits, check boxes).\n"
                "The baseline repaints one page in a plain QStackedWidget; a push frame paints both pages\n"
                "through their opacity effects. Target: a push frame inside the 16.7 ms frame, ratio <= 3.\n",
        kPageSize.width(), kPageSize.height());
    view.clear();
    depthGrowth();
    return 0;
}
