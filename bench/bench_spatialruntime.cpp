// Two costs of the OpenGL helpers of the spatial presentation, on Mesa's llvmpipe under a private Xvfb
// started (and stopped) through the windowing tests' fixture script:
//  - 50 buttons and 10 sliders painted through the GPU-compatible native style into an OpenGL paint
//    device, beside the wrapped style painting them into a raster image; the style's pixel counter
//    reports how many raster pixels one frame allocates;
//  - a particle layer's render() while its backdrop's picture is unchanged, beside one that repaints.
// Only the ratios are meant to be compared. Nothing asserts on time.

#include "BenchSupport.h"
#include "layout/ParticleBackdrop.h"
#include "layout/ParticleBackdrop_p.h"
#include "spatial/GpuCompatibleNativeStyle_p.h"
#include "spatial/ParticleLayer.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QPainter>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLPaintDevice>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

#include <cstdio>
#include <memory>

namespace {

// Borrows a throwaway X display for the whole process, makes one OpenGL context current on an
// offscreen surface, and runs two comparisons in turn on it. Both benches rely on that context
// already being current, since they create framebuffers and issue GL calls without binding one
// themselves. Each hands a pair of callables to the shared compare helper and prints times and
// their ratio. A missing display, context or surface, or a refused layer, ends in a printed skip
// and exit code 0, not a failure.
const QSize kFrame(1000, 600);

// A private Xvfb for this run, through the tests' fixture script.
class FixtureServer
{
public:
    // Leaves the display name empty when the temporary directory is invalid, the script returns
    // non-zero or its .display file can't be opened; callers test for that instead of catching an
    // error.
    FixtureServer()
    {
        if (!m_dir.isValid())
            return;
        // Set before the script runs, so the destructor issues a stop even after a start that
        // failed halfway.
        m_state = m_dir.filePath(QStringLiteral("xvfb"));
        const QStringList start { QStringLiteral(ZUZEZUZA_XVFB_FIXTURE), QStringLiteral("start"), m_state };
        if (QProcess::execute(QStringLiteral("sh"), start) != 0)
            return;
        QFile display(m_state + QStringLiteral(".display"));
        // The file holds the bare number with a line end: "99\n" becomes ":99", the form DISPLAY
        // expects.
        if (display.open(QIODevice::ReadOnly))
            m_display = ":" + display.readAll().trimmed();
    }
    ~FixtureServer()
    {
        // Members are destroyed after this body, so the state files are still in place while the
        // stop script runs.
        if (!m_state.isEmpty())
            QProcess::execute(QStringLiteral("sh"),
                { QStringLiteral(ZUZEZUZA_XVFB_FIXTURE), QStringLiteral("stop"), m_state });
    }
    Q_DISABLE_COPY_MOVE(FixtureServer)
    QByteArray display() const { return m_display; }

private:
    QTemporaryDir m_dir;
    QString m_state;
    QByteArray m_display;
};

// One frame of controls: 50 buttons in a grid, 10 sliders below.
void paintControls(const QStyle &style, QPainter &painter)
{
    QStyleOptionButton button;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.palette = QApplication::palette();
    button.fontMetrics = painter.fontMetrics();
    // Ten columns of 98 px and rows of 40 px: button 23 lands in column 3, row 2, at (304, 90).
    // The last one ends at x 982, y 202, inside the frame and above the sliders at y 230.
    for (int i = 0; i < 50; ++i) {
        button.rect = QRect(10 + (i % 10) * 98, 10 + (i / 10) * 40, 90, 32);
        button.text = QStringLiteral("Button %1").arg(i);
        style.drawControl(QStyle::CE_PushButton, &button, &painter);
    }
    QStyleOptionSlider slider;
    slider.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    slider.palette = QApplication::palette();
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    for (int i = 0; i < 10; ++i) {
        slider.rect = QRect(10 + (i % 2) * 490, 230 + (i / 2) * 40, 470, 24);
        slider.sliderPosition = slider.sliderValue = i * 10;
        style.drawComplexControl(QStyle::CC_Slider, &slider, &painter);
    }
}

// Needs a current context, because the framebuffer object is created here and destroyed on return.
void benchNativeStyle(QOpenGLContext &context)
{
    QStyle *native = QStyleFactory::create(QStringLiteral("Fusion"));
    velora::compatibility::detail::GpuCompatibleNativeStyle wrapped(native);
    QOpenGLFramebufferObject target(kFrame, QOpenGLFramebufferObject::CombinedDepthStencil);
    QImage raster(kFrame, QImage::Format_ARGB32_Premultiplied);
    QOpenGLFunctions *gl = context.functions();

    const auto throughOpenGL = [&](int) {
        // A QOpenGLPaintDevice draws into whichever framebuffer is bound, so the target is bound
        // before painting.
        target.bind();
        QOpenGLPaintDevice device(kFrame);
        QPainter painter(&device);
        paintControls(wrapped, painter);
        // Ended by hand so that the painter has issued its GL commands before glFinish() waits for
        // them; otherwise the time would cover only queueing, not rasterising.
        painter.end();
        gl->glFinish();
    };
    const auto intoImage = [&](int) {
        // A new QImage has undefined pixels, so each frame starts from a cleared one.
        raster.fill(Qt::transparent);
        QPainter painter(&raster);
        paintControls(*native, painter);
    };

    // The pixel counter: raster pixels allocated per element, summed over one frame.
    qputenv("VELORA_QT_SPATIAL_BENCHMARK", "1");
    // A separate, untimed pass: the variable is set only around it and removed before the
    // comparison. The property is read after every single element, and the sum is printed beside
    // the frame's 600,000 pixels for scale.
    qint64 pixels = 0;
    {
        target.bind();
        QOpenGLPaintDevice device(kFrame);
        QPainter painter(&device);
        QStyleOptionButton button;
        button.rect = QRect(10, 10, 90, 32);
        for (int i = 0; i < 50; ++i) {
            wrapped.drawControl(QStyle::CE_PushButton, &button, &painter);
            pixels += QApplication::style()->property("galleryLastNativeRasterPixels").toLongLong();
        }
        QStyleOptionSlider slider;
        slider.orientation = Qt::Horizontal;
        for (int i = 0; i < 10; ++i) {
            slider.rect = QRect(10 + (i % 2) * 490, 230 + (i / 2) * 40, 470, 24);
            wrapped.drawComplexControl(QStyle::CC_Slider, &slider, &painter);
            pixels += QApplication::style()->property("galleryLastNativeRasterPixels").toLongLong();
        }
    }
    qunsetenv("VELORA_QT_SPATIAL_BENCHMARK");

    const auto [openGL, image] = zuzezuza::bench::compare(20, throughOpenGL, intoImage);
    std::printf("50 buttons + 10 sliders: through the style into OpenGL %.3f ms, wrapped style into an image "
                "%.3f ms, ratio %.2f (target <= 6); %lld native raster pixels per frame (frame %d)\n",
        openGL / 1e6, image / 1e6, openGL / image, static_cast<long long>(pixels),
        kFrame.width() * kFrame.height());
    zuzezuza::bench::reportTarget(
        "GPU-compatible style into OpenGL vs wrapped style into an image", openGL / image, 6.0,
        "accepted: a software OpenGL renderer rasterises on the CPU");
}

void benchParticleLayer()
{
    QWidget window;
    window.resize(820, 620);
    auto *backdrop = new velora::layout::ParticleBackdrop(&window);
    backdrop->setGeometry(10, 10, 800, 600);
    backdrop->setSpeed(0);
    backdrop->setGpuAccelerationEnabled(true);
    window.show();
    // Declared after the window, so it is destroyed while the backdrop, a child of that window,
    // still exists.
    velora::spatial::ParticleLayer layer(backdrop);
    // Serves as the support check and also draws the first picture before timing begins.
    if (!layer.render(1.0)) {
        std::printf("particle layer: skipped, render() refused on this context\n");
        return;
    }
    // Kept outside the lambda so that it grows by 1/60 on each call and no repaint meets an
    // earlier time again.
    double time = 0;
    const auto unchanged = [&](int) { layer.render(1.0); };
    const auto changed = [&](int) {
        time += 1.0 / 60;
        velora::layout::detail::setParticleBackdropSimulationTime(backdrop, time);
        layer.render(1.0);
        QOpenGLContext::currentContext()->functions()->glFinish();
    };
    const auto [skip, repaint] = zuzezuza::bench::compare(40, unchanged, changed);
    std::printf(
        "particle layer 800x600: unchanged revision %.4f ms, changed %.3f ms, ratio %.4f (target <= 0.05)\n",
        skip / 1e6, repaint / 1e6, skip / repaint);
    zuzezuza::bench::reportTarget(
        "particle layer render, unchanged vs changed revision", skip / repaint, 0.05);
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Declared before the application so that it is destroyed after it: the X server outlives the
    // connection to it.
    FixtureServer server;
    if (server.display().isEmpty()) {
        std::printf("spatial runtime: skipped, no private Xvfb\n");
        return 0;
    }
    // Both variables must be set before QApplication is constructed, which is when Qt picks its
    // platform plugin and connects to the display.
    qputenv("DISPLAY", server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    QOpenGLContext context;
    QOffscreenSurface surface;
    if (!context.create()) {
        std::printf("spatial runtime: skipped, no OpenGL context\n");
        return 0;
    }
    // Taken from the created context, whose format holds what was actually granted, so that
    // surface and context match.
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) {
        std::printf("spatial runtime: skipped, no OpenGL surface\n");
        return 0;
    }
    benchNativeStyle(context);
    benchParticleLayer();
    context.doneCurrent();
    return 0;
}
