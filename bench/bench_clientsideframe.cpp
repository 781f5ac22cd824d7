// Two costs of a custom-chrome window, each beside a baseline measured in the same run:
//  - painting the client-side frame (shadow rings, fill, stroke) of a 1920 x 1080 window, beside the
//    plain rounded surface of the same rectangle;
//  - writing the blur-behind region once with its read-back, beside a bare XOpenDisplay/XCloseDisplay
//    pair, on a private Xvfb started (and stopped) through the windowing tests' fixture script.
// Times are medians of a few rounds; only the ratios are meant to be compared. Nothing asserts on time.

#include "BenchSupport.h"
#include "core/Painting.h"
#include "windowing/ClientSideFrame.h"
#include "windowing/compatibility/LinuxCompositorBlur_p.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velora::windowing;

namespace {

constexpr int kRounds = 7;

double medianNanoseconds(int repetitions, const std::function<void()> &work)
{
    for (int i = 0; i < 3; ++i)
        work();
    std::vector<qint64> samples;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repetitions; ++i)
            work();
        samples.push_back(timer.nsecsElapsed());
    }
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]) / repetitions;
}

void benchFramePainting()
{
    const QRect window(0, 0, 1920, 1080);
    const QRect frame = window.adjusted(16, 16, -16, -16);
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    ClientSideFramePaintOptions options;
    options.windowRect = window;
    options.frameRect = frame;
    options.fill = QColor(243, 243, 243);
    options.stroke = QColor(0, 0, 0, 20);
    options.radius = 8.0;
    options.shadow = { 0, 8, 16, 0, QColor(0, 0, 0), 0.25 };

    const double framed = medianNanoseconds(10, [&] {
        QPainter painter(&image);
        paintClientSideFrame(painter, options);
    });
    const double plain = medianNanoseconds(10, [&] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        velora::painting::paintRoundedSurface(
            painter, QRectF(frame), { options.fill, options.stroke, 1.0, 8.0 });
    });
    std::printf("client-side frame 1920x1080: %.3f ms, rounded surface %.3f ms, ratio %.2f (target <= 3)\n",
        framed / 1e6, plain / 1e6, framed / plain);
    zuzezuza::bench::reportTarget("client-side frame 1920x1080 vs rounded surface", framed / plain, 3.0);
}

// Starts a private Xvfb through the tests' fixture script and stops it when it goes.
class PrivateServer
{
public:
    PrivateServer()
    {
        if (!m_dir.isValid())
            return;
        m_state = m_dir.filePath(QStringLiteral("xvfb"));
        if (QProcess::execute(QStringLiteral("sh"),
                { QStringLiteral(ZUZEZUZA_XVFB_FIXTURE), QStringLiteral("start"), m_state })
            != 0)
            return;
        QFile display(m_state + QStringLiteral(".display"));
        if (display.open(QIODevice::ReadOnly))
            m_display = ":" + display.readAll().trimmed();
    }
    ~PrivateServer()
    {
        if (!m_state.isEmpty())
            QProcess::execute(QStringLiteral("sh"),
                { QStringLiteral(ZUZEZUZA_XVFB_FIXTURE), QStringLiteral("stop"), m_state });
    }
    QByteArray display() const { return m_display; }

private:
    QTemporaryDir m_dir;
    QString m_state;
    QByteArray m_display;
};

void benchBlurWrite()
{
    PrivateServer server;
    if (server.display().isEmpty()) {
        std::printf("blur write: skipped, no private Xvfb\n");
        return;
    }
    qputenv("DISPLAY", server.display());
    QLibrary xlib(QStringLiteral("X11"), 6);
    using Display = void;
    auto openDisplay = reinterpret_cast<Display *(*)(const char *)>(xlib.resolve("XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<int (*)(Display *)>(xlib.resolve("XCloseDisplay"));
    auto rootWindow = reinterpret_cast<unsigned long (*)(Display *)>(xlib.resolve("XDefaultRootWindow"));
    if (!openDisplay || !closeDisplay || !rootWindow) {
        std::printf("blur write: skipped, no Xlib\n");
        return;
    }
    Display *display = openDisplay(nullptr);
    if (!display) {
        std::printf("blur write: skipped, cannot open %s\n", server.display().constData());
        return;
    }
    const WId root = rootWindow(display);
    closeDisplay(display);

    // A window's rounded frame: nine rectangles.
    const QList<long> region = { 24, 16, 752, 568, 16, 24, 768, 552, 18, 18, 4, 4, 778, 18, 4, 4, 18, 578, 4,
        4, 778, 578, 4, 4, 20, 17, 2, 1, 778, 17, 2, 1, 20, 582, 2, 1 };
    bool ok = true;
    const double write = medianNanoseconds(10, [&] {
        ok = velora::compatibility::detail::applyKWinBlurRegionToWindow(root, true, region, true) && ok;
    });
    // A busy server may refuse a connection now and then; the baseline must not crash on it.
    const double bare = medianNanoseconds(10, [&] {
        if (Display *pair = openDisplay(nullptr))
            closeDisplay(pair);
    });
    velora::compatibility::detail::applyKWinBlurRegionToWindow(root, false, {}, false);
    std::printf("blur write with read-back: %.3f ms%s, bare open/close %.3f ms, ratio %.2f (target <= 3)\n",
        write / 1e6, ok ? "" : " (some writes refused)", bare / 1e6, write / bare);
    zuzezuza::bench::reportTarget("blur-behind write with read-back vs bare open/close", write / bare, 3.0);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    benchFramePainting();
    benchBlurWrite();
    return 0;
}
