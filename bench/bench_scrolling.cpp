// Two costs of the scroll view beside a stock QScrollArea under the Fusion style, both in the same run:
// 1. Animated mouse-wheel scrolling over 20,000 px: the view is driven by wheel notches whose animation is
//    stepped by hand in 16 ms frames; each frame is painted into an image. The QScrollArea is moved
//    through the same values and painted the same way. Reported: paint time per frame and the ratio.
// 2. A zoom step of content with 1,000 child widgets: ScrollView::zoomTo between two factors beside a
//    plain setFixedSize of the same sizes on the same kind of content in a QScrollArea.
// Medians of a few rounds; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "scrolling/ScrollView.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

using velora::scrolling::ScrollView;

namespace {

constexpr int kDistance = 20000;
constexpr int kFrameMs = 16;
constexpr int kFramesPerNotch = 3;
constexpr int kRounds = 5;
constexpr int kChildren = 1000;
constexpr int kZoomSteps = 40;

// Rows of cards painted only where exposed, the same for both areas.
class RowContent : public QWidget
{
public:
    RowContent()
    {
        setFixedSize(560, kDistance + 400);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect exposed = event->rect();
        painter.fillRect(exposed, QColor(243, 243, 243));
        constexpr int row = 48;
        for (int y = exposed.top() / row * row; y <= exposed.bottom(); y += row) {
            painter.setPen(QColor(0, 0, 0, 20));
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(QRectF(8.5, y + 4.5, width() - 17, row - 9), 4, 4);
            painter.setPen(QColor(26, 26, 26));
            painter.drawText(QRect(24, y, width() - 48, row), Qt::AlignVCenter, QStringLiteral("Row %1").arg(y / row));
        }
    }
};

QPropertyAnimation *verticalAnimation(ScrollView &view)
{
    for (QPropertyAnimation *animation : view.findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly))
        if (animation->targetObject() == view.verticalScrollBar())
            return animation;
    return nullptr;
}

void sendNotch(ScrollView &view)
{
    QWheelEvent notch(QPointF(100, 100), view.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &notch);
}

struct ScrollRun
{
    qint64 viewNs = 0;
    qint64 areaNs = 0;
    int frames = 0;
};

ScrollRun scrollRound(ScrollView &view, QScrollArea &area, QImage &image)
{
    ScrollRun run;
    view.scrollTo(0, 0);
    std::vector<int> values;
    QElapsedTimer timer;
    // Notches keep extending the running target; each frame advances the animation by 16 ms by hand.
    while (view.verticalOffset() < kDistance) {
        sendNotch(view);
        QPropertyAnimation *animation = verticalAnimation(view);
        for (int frame = 0; frame < kFramesPerNotch; ++frame) {
            if (animation && animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(std::min(animation->currentTime() + kFrameMs, animation->duration()));
            values.push_back(view.verticalOffset());
            timer.start();
            view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            run.viewNs += timer.nsecsElapsed();
        }
    }
    for (const int value : values) {
        area.verticalScrollBar()->setValue(value);
        timer.start();
        area.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        run.areaNs += timer.nsecsElapsed();
    }
    run.frames = int(values.size());
    return run;
}

QWidget *cardGrid()
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    for (int i = 0; i < kChildren; ++i)
        layout->addWidget(new QLabel(QStringLiteral("Card %1").arg(i)), i / 20, i % 20);
    grid->resize(grid->sizeHint());
    return grid;
}

template<typename Step> qint64 timeSteps(Step step)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kZoomSteps; ++i) {
        step(i);
        QCoreApplication::sendPostedEvents();
    }
    return timer.nsecsElapsed();
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);

    // 1. Animated wheel scrolling.
    ScrollView view;
    view.resize(600, 400);
    view.setContentWidget(new RowContent);
    QScrollArea area;
    area.resize(600, 400);
    area.setWidget(new RowContent);
    view.show();
    area.show();
    QCoreApplication::processEvents();

    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    scrollRound(view, area, image); // warm caches
    std::vector<double> viewFrame;
    std::vector<double> areaFrame;
    int frames = 0;
    for (int round = 0; round < kRounds; ++round) {
        const ScrollRun run = scrollRound(view, area, image);
        viewFrame.push_back(double(run.viewNs) / run.frames);
        areaFrame.push_back(double(run.areaNs) / run.frames);
        frames = run.frames;
    }
    const double viewNs = median(viewFrame);
    const double areaNs = median(areaFrame);
    std::printf("Animated wheel scrolling over %d px: %d frames of %d ms, %dx%d px, median of %d rounds\n",
        kDistance, frames, kFrameMs, view.width(), view.height(), kRounds);
    std::printf("%-34s %14s\n", "area", "ns/frame");
    std::printf("%-34s %14.0f\n", "ScrollView", viewNs);
    std::printf("%-34s %14.0f\n", "QScrollArea (same values)", areaNs);
    std::printf("paint ratio ScrollView/QScrollArea %.2f (target <= 1.3)\n\n", viewNs / areaNs);
    zuzezuza::bench::reportTarget("ScrollView animated wheel frame vs QScrollArea", viewNs / areaNs, 1.3);

    // 2. Zoom steps of content with many children.
    ScrollView zoomView;
    zoomView.resize(600, 400);
    QWidget *zoomGrid = cardGrid();
    const QSize base = zoomGrid->size();
    zoomView.setContentWidget(zoomGrid);
    QScrollArea plainArea;
    plainArea.resize(600, 400);
    QWidget *plainGrid = cardGrid();
    plainArea.setWidget(plainGrid);
    zoomView.show();
    plainArea.show();
    QCoreApplication::processEvents();

    const auto sizeAt = [base](double factor) {
        return QSize(qRound(base.width() * factor), qRound(base.height() * factor));
    };
    const auto zoomStep = [&zoomView](int i) { zoomView.zoomTo(i % 2 ? 1.1 : 1.0); };
    const auto plainStep = [&plainGrid, &sizeAt](int i) { plainGrid->setFixedSize(sizeAt(i % 2 ? 1.1 : 1.0)); };
    timeSteps(zoomStep);
    timeSteps(plainStep);
    std::vector<double> zoomSamples;
    std::vector<double> plainSamples;
    for (int round = 0; round < kRounds; ++round) {
        zoomSamples.push_back(double(timeSteps(zoomStep)) / kZoomSteps);
        plainSamples.push_back(double(timeSteps(plainStep)) / kZoomSteps);
    }
    const double zoomNs = median(zoomSamples);
    const double plainNs = median(plainSamples);
    std::printf("Zoom step of content with %d children (%dx%d px at 1.0), %d steps, median of %d rounds\n",
        kChildren, base.width(), base.height(), kZoomSteps, kRounds);
    std::printf("%-34s %14s\n", "operation", "ns/step");
    std::printf("%-34s %14.0f\n", "ScrollView::zoomTo", zoomNs);
    std::printf("%-34s %14.0f\n", "QWidget::setFixedSize", plainNs);
    std::printf("zoom ratio ScrollView/setFixedSize %.2f (target <= 1.2)\n", zoomNs / plainNs);
    zuzezuza::bench::reportTarget("ScrollView zoom step vs setFixedSize", zoomNs / plainNs, 1.2);
    return 0;
}
