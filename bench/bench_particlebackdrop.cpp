// Cost of one frame of the particle backdrop at 1920 x 1080, per effect, at 240 and 960 particles, in
// Solid mode and in Transparent mode with fade margins, as a share of a 60 Hz frame (16.7 ms): once
// through the widget's own painting and once through the render access into a cleared image, as a
// foreign renderer draws it. Device pixel ratio 2 runs in a child process with QT_SCALE_FACTOR=2, since
// the ratio of a widget comes from its screen. Each frame advances the simulated time, so nothing is
// painted twice alike. Times are medians of the painting thread's CPU time over a few frames; nothing
// here asserts on time.

#include "BenchSupport.h"
#include "layout/ParticleBackdrop.h"
#include "layout/ParticleBackdropRenderAccess.h"
#include "layout/ParticleBackdrop_p.h"

#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

using velora::layout::ParticleBackdrop;
using velora::layout::ParticleBackdropRenderAccess;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kWarmFrames = 2;

enum class Path { Widget, Isolated };

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double frameMs(ParticleBackdrop &backdrop, Path path, int frames)
{
    const qreal dpr = backdrop.devicePixelRatioF();
    QImage image((QSizeF(backdrop.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    double time = 1.0;
    const auto paintOne = [&] {
        time += 1.0 / 30;
        velora::layout::detail::setParticleBackdropSimulationTime(&backdrop, time);
        if (path == Path::Widget) {
            backdrop.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        } else {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            ParticleBackdropRenderAccess::paintIsolated(&backdrop, painter);
        }
    };
    for (int i = 0; i < kWarmFrames; ++i)
        paintOne();
    // The median of the thread's CPU time per frame: other work on a shared machine neither stretches
    // a frame nor, mostly, shifts the median.
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        const double start = threadCpuMs();
        paintOne();
        samples.push_back(threadCpuMs() - start);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

int run()
{
    const qreal dpr = qApp->devicePixelRatio();
    const int frames = dpr > 1.5 ? 7 : 15;
    const struct
    {
        const char *name;
        ParticleBackdrop::Effect effect;
    } effects[] = { { "ribbons", ParticleBackdrop::FlowingRibbons },
        { "dots", ParticleBackdrop::FloatingDots }, { "stars", ParticleBackdrop::Starfield } };
    std::printf("# dpr %.0f: ms per frame and share of a 16.7 ms frame\n", dpr);
    std::printf("%-8s %5s %-12s %10s %8s %10s %8s\n", "effect", "count", "mode", "widget ms", "share",
        "isolated", "share");
    double ribbonsSolid = 0;
    double ribbonsFaded = 0;
    for (const auto &effect : effects) {
        for (const int count : { 240, 960 }) {
            for (const bool solid : { true, false }) {
                ParticleBackdrop backdrop;
                backdrop.resize(1920, 1080);
                backdrop.setEffect(effect.effect);
                backdrop.setParticleCount(count);
                backdrop.setBackgroundMode(solid ? ParticleBackdrop::Solid : ParticleBackdrop::Transparent);
                if (!solid)
                    backdrop.setFadeMargins(QMarginsF(160, 96, 160, 96));
                const double widget = frameMs(backdrop, Path::Widget, frames);
                const double isolated = frameMs(backdrop, Path::Isolated, frames);
                std::printf("%-8s %5d %-12s %10.2f %8.2f %10.2f %8.2f\n", effect.name, count,
                    solid ? "solid" : "faded", widget, widget / kFrameMs, isolated, isolated / kFrameMs);
                if (effect.effect == ParticleBackdrop::FlowingRibbons && count == 240)
                    (solid ? ribbonsSolid : ribbonsFaded) = widget / kFrameMs;
            }
        }
    }
    if (dpr < 1.5) {
        const std::pair<const char *, double> targets[]
            = { { "solid", ribbonsSolid }, { "faded", ribbonsFaded } };
        for (const auto &[mode, share] : targets) {
            std::printf("target: ribbons, 240 particles, dpr 1, %s: %.2f of a frame (below 0.50: %s)\n", mode,
                share, share < 0.5 ? "met" : "NOT met");
            zuzezuza::bench::reportTarget(
                qPrintable(QStringLiteral("ParticleBackdrop ribbons, 240, dpr 1, %1: share of a frame")
                               .arg(QLatin1String(mode))),
                share, 0.5);
        }
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool child = argc > 1 && std::strcmp(argv[1], "--child") == 0;
    int result = 0;
    {
        QApplication app(argc, argv);
        result = run();
    }
    if (child || result != 0)
        return result;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QString::fromLocal8Bit(argv[0]), { QStringLiteral("--child") });
    if (!process.waitForFinished(120000))
        return 1;
    return process.exitCode();
}
