// Frame cost of an animated stack view push, beside a baseline measured in the same run: the same
// page repainted in a plain QStackedWidget. Two 1280 x 800 pages of 200 child widgets each; a frame
// of the transition paints both pages through their opacity effects at a point along the way.
// Times are medians of a few repeats; only the ratio and the share of a 60 Hz frame are meant to be
// compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "collections/StackView.h"

#include <QtCore/QElapsedTimer>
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
#include <vector>

using velora::WidgetOwnership;
using velora::collections::StackView;

namespace {

constexpr int kRepeats = 5;
constexpr int kFrames = 40;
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    // Baseline: the page shown in a stock stacked widget, repainted once per frame.
    QStackedWidget plain;
    plain.resize(kPageSize);
    plain.addWidget(makePage(QStringLiteral("A")));
    plain.show();
    QCoreApplication::processEvents();
    const double plainNs = frameNs(&plain, [](int) {});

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
    const double pushNs = frameNs(&view, [&](int frame) {
        // Spread over the middle of the transition, where both pages are see-through.
        group->setCurrentTime(duration / 10 + frame * (duration * 8 / 10) / kFrames);
    });
    // A frame at rest, for scale: only the top page is painted.
    view.setTransitionAnimationEnabled(false);
    const double restNs = frameNs(&view, [](int) {});

    const double pushMs = pushNs / 1e6;
    std::printf("%-34s %14s %14s %8s %10s\n", "measure", "library ms", "baseline ms", "ratio", "of 16.7 ms");
    std::printf("%-34s %14.3f %14.3f %8.2f %9.0f%%\n", "SlideFade push frame", pushMs, plainNs / 1e6,
        pushNs / plainNs, 100.0 * pushMs / kFrameBudgetMs);
    zuzezuza::bench::reportTarget("StackView SlideFade push frame vs QStackedWidget", pushNs / plainNs, 3.0);
    zuzezuza::bench::reportTarget(
        "StackView SlideFade push frame vs 60 Hz frame", pushMs / kFrameBudgetMs, 1.0);
    std::printf("%-34s %14.3f %14.3f %8.2f %9.0f%%\n", "stack view at rest", restNs / 1e6, plainNs / 1e6,
        restNs / plainNs, 100.0 * restNs / 1e6 / kFrameBudgetMs);
    std::printf("\nTwo %d x %d pages of 200 child widgets (labels, buttons, line edits, check boxes).\n"
                "The baseline repaints one page in a plain QStackedWidget; a push frame paints both pages\n"
                "through their opacity effects. Target: a push frame inside the 16.7 ms frame, ratio <= 3.\n",
        kPageSize.width(), kPageSize.height());
    return 0;
}
