// The per-frame cost of expanding one expander (400 px of content) in an accordion of 50 inside a
// QScrollArea, beside animating the fixed height of a plain QWidget by the same amount in the same layout
// (the accordion's column, just above that expander), so that both move and repaint the same rows. Both
// animations are stepped frame by frame at 60 Hz; a frame is the new value, the pending layout events and
// a repaint of the viewport. Times are medians of a few repeats; only the ratio and the share of a
// 16.7 ms frame are meant to be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "core/VeloraElement.h"
#include "layout/Accordion.h"
#include "layout/Expander.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

using velora::VeloraElement;
using velora::WidgetOwnership;
using velora::layout::Accordion;
using velora::layout::Expander;

namespace {

constexpr int kItems = 50;
constexpr int kTarget = 20;
constexpr int kContentHeight = 400;
constexpr int kRepeats = 15;
constexpr double kFrameMs = 1000.0 / 60.0;

class FixedContent : public QWidget
{
public:
    QSize sizeHint() const override { return { 200, kContentHeight }; }
};

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void flushEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QScrollArea *makeArea(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->resize(480, 640);
    area->setWidget(content);
    area->show();
    flushEvents();
    return area;
}

// Steps @p animation through its frames; returns the mean cost of one frame in nanoseconds.
double stepFrames(QVariantAnimation *animation, QScrollArea *area)
{
    animation->pause();
    const int duration = animation->duration();
    int frames = 0;
    QElapsedTimer timer;
    timer.start();
    for (double t = kFrameMs; t < duration + kFrameMs; t += kFrameMs) {
        animation->setCurrentTime(std::min(int(t), duration));
        flushEvents();
        area->viewport()->repaint();
        ++frames;
    }
    return double(timer.nsecsElapsed()) / frames;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    VeloraElement::setTheme(VeloraElement::Theme::Light);

    // An accordion of expanders, each with 400 px of content, and a plain row in its column.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *accordion = new Accordion;
    for (int i = 0; i < kItems; ++i) {
        auto *expander = new Expander;
        expander->setHeaderText(QStringLiteral("Section %1").arg(i));
        expander->setContentWidget(new FixedContent, WidgetOwnership::Owned);
        accordion->addItem(expander, WidgetOwnership::Owned);
    }
    auto *row = new QWidget;
    row->setFixedHeight(1);
    static_cast<QBoxLayout *>(accordion->layout())->insertWidget(kTarget, row);
    column->addWidget(accordion);
    column->addStretch(1);
    QScrollArea *area = makeArea(content);
    Expander *target = accordion->itemAt(kTarget);
    area->verticalScrollBar()->setValue(row->y() - 100);
    flushEvents();
    auto *targetAnimation = target->findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);

    QVariantAnimation rowAnimation;
    rowAnimation.setStartValue(1);
    rowAnimation.setEndValue(1 + 1 + kContentHeight);
    rowAnimation.setDuration(250);
    QObject::connect(&rowAnimation, &QVariantAnimation::valueChanged, row,
        [row](const QVariant &value) { row->setFixedHeight(value.toInt()); });

    // Interleaved, so that load on a shared machine falls on both sides alike.
    std::vector<double> librarySamples;
    std::vector<double> stockSamples;
    for (int i = 0; i < kRepeats; ++i) {
        target->setExpanded(true);
        librarySamples.push_back(stepFrames(targetAnimation, area));
        // Back, untimed.
        target->setExpandedAnimated(false, false);
        flushEvents();

        rowAnimation.start();
        stockSamples.push_back(stepFrames(&rowAnimation, area));
        rowAnimation.stop();
        row->setFixedHeight(1);
        flushEvents();
    }

    const double libraryNs = median(librarySamples);
    const double stockNs = median(stockSamples);
    std::printf("%-52s %12s %12s %8s\n", "measure", "expander ms", "plain ms", "ratio");
    std::printf("%-52s %12.3f %12.3f %8.2f  (target at most 2)\n",
        "one expansion frame, 50 items in a scroll area", libraryNs / 1e6, stockNs / 1e6,
        libraryNs / stockNs);
    zuzezuza::bench::reportTarget("Expander expansion frame vs plain widget", libraryNs / stockNs, 2.0);
    std::printf("%-52s %11.1f%%\n", "  share of a 16.7 ms frame", 100.0 * libraryNs / 1e6 / kFrameMs);

    delete area;
    return 0;
}
