// Cost of one frame of a 1920 x 1080 library window painting its Mica material, beside a plain QWidget
// that fills the same area with a solid colour; once painting the material every frame and once with
// the process-wide painted-surface cache. Times are medians of a few rounds; only the ratios are meant
// to be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "core/Resources.h"
#include "windowing/Window.h"
#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using velora::windowing::BackdropEffect;
using velora::windowing::Window;

namespace {

constexpr int kFrames = 30;
constexpr int kRounds = 5;
const QSize kSize(1920, 1080);

class SolidWidget : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(243, 243, 243));
    }
};

qint64 frames(QWidget &widget, QImage &image)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kFrames; ++i)
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return timer.nsecsElapsed();
}

double median(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]) / kFrames;
}

// Median frame times of the window and the solid widget, measured in alternating rounds.
std::pair<double, double> measure(Window &window, SolidWidget &solid, QImage &image)
{
    for (int i = 0; i < 3; ++i) {
        window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        solid.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    std::vector<qint64> windowSamples;
    std::vector<qint64> solidSamples;
    for (int round = 0; round < kRounds; ++round) {
        windowSamples.push_back(frames(window, image));
        solidSamples.push_back(frames(solid, image));
    }
    return { median(windowSamples), median(solidSamples) };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();

    Window window;
    window.setBackdropEffect(BackdropEffect::Mica);
    window.resize(kSize);
    SolidWidget solid;
    solid.resize(kSize);
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);

    auto &flags = velora::compatibility::detail::runtimePlatformCapabilities();
    flags.cachePaintedSurface = false;
    const auto [micaNs, solidNs] = measure(window, solid, image);
    flags.cachePaintedSurface = true;
    const auto [cachedNs, solidCachedNs] = measure(window, solid, image);
    flags.cachePaintedSurface = false;

    std::printf("1920x1080 frame, Mica window vs solid QWidget\n");
    std::printf("  %-28s %10.1f us  solid %8.1f us  ratio %5.2f (target <= 4)\n", "painted every frame",
        micaNs / 1000.0, solidNs / 1000.0, micaNs / solidNs);
    zuzezuza::bench::reportTarget("Mica window painted every frame vs solid QWidget", micaNs / solidNs, 4.0);
    std::printf("  %-28s %10.1f us  solid %8.1f us  ratio %5.2f (target <= 1.3)\n", "cachePaintedSurface",
        cachedNs / 1000.0, solidCachedNs / 1000.0, cachedNs / solidCachedNs);
    zuzezuza::bench::reportTarget(
        "Mica window with cachePaintedSurface vs solid QWidget", cachedNs / solidCachedNs, 1.3,
        "accepted: one copy of the cached surface per frame");
    return 0;
}
