// The frame cost of the spatial view: a 1280 x 800 view hosting 12 controls (surface intensity 1, hover
// lift 8) whose tilt changes every frame, each frame being one projection and a full repaint of the
// canvas. The raster canvas is measured offscreen against a 16.7 ms frame; the OpenGL canvas on Mesa's
// llvmpipe under a private Xvfb (started through the windowing tests' fixture script, in a child run of
// this program) is reported without a target, a software rasteriser being no measure of a GPU. The flat
// page is measured beside a plain QScrollArea holding the same controls. Nothing asserts on time.

#include "BenchSupport.h"
#include "basicinput/Button.h"
#include "basicinput/Slider.h"
#include "basicinput/ToggleSwitch.h"
#include "scrolling/ScrollView.h"
#include "spatial/SpatialItem.h"
#include "spatial/SpatialRuntime_p.h"
#include "spatial/SpatialView.h"
#include "textfields/LineEdit.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QPainter>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using velora::spatial::SpatialView;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
const QSize kViewSize(1280, 800);
constexpr int kFrames = 240;

QList<QWidget *> makeControls()
{
    QList<QWidget *> controls;
    for (int i = 0; i < 12; ++i) {
        switch (i % 4) {
        case 0:
            controls << new velora::basicinput::Button(QStringLiteral("Button %1").arg(i));
            break;
        case 1: {
            auto *toggle = new velora::basicinput::ToggleSwitch;
            toggle->setIsOn(i % 2);
            controls << toggle;
            break;
        }
        case 2: {
            auto *slider = new velora::basicinput::Slider(Qt::Horizontal);
            slider->setRange(0, 100);
            slider->setValue(10 * i);
            slider->setFixedWidth(220);
            controls << slider;
            break;
        }
        default: {
            auto *edit = new velora::textfields::LineEdit;
            edit->setText(QStringLiteral("Field %1").arg(i));
            edit->setFixedWidth(220);
            controls << edit;
            break;
        }
        }
    }
    return controls;
}

struct SpatialScene
{
    QWidget window;
    SpatialView *view = new SpatialView(&window);

    explicit SpatialScene(SpatialView::RenderMode mode)
    {
        window.resize(kViewSize);
        view->setGeometry(QRect(QPoint(0, 0), kViewSize));
        view->setRenderMode(mode);
        view->setResponseTime(0);
        const QList<QWidget *> controls = makeControls();
        for (int i = 0; i < controls.size(); ++i) {
            velora::spatial::SpatialItem *item
                = view->addWidget(controls.at(i), velora::WidgetOwnership::Owned);
            item->setPosition(
                QVector3D(float((i % 4 - 1.5) * 290), float((i / 4 - 1) * 200), float(i % 3) * 40));
            item->setSurfaceIntensity(1);
            item->setHoverLift(8);
        }
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
    }

    QGraphicsView *canvas() const
    {
        return view->findChild<QGraphicsView *>(QStringLiteral("spatialCanvas"));
    }

    // One frame: the pointer moves along a circle, which re-projects every surface; then the whole canvas
    // is drawn: by the raster engine into an image, or through the OpenGL viewport and finished there.
    void frame(int i)
    {
        QWidget *viewport = canvas()->viewport();
        const double angle = i * 0.15;
        const QPointF position(viewport->width() * (0.5 + 0.45 * std::cos(angle)),
            viewport->height() * (0.5 + 0.45 * std::sin(angle)));
        if (window.isActiveWindow()) {
            QMouseEvent move(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        } else {
            // The pointer moves nothing in an inactive window (an Xvfb without a window manager may
            // never activate one): turn every surface by the same angles instead.
            const QVector3D tilt(float(10 * std::sin(angle)), float(16 * std::cos(angle)), 0);
            for (velora::spatial::SpatialItem *item : view->items())
                item->setRotation(tilt);
        }
        if (auto *gl = qobject_cast<QOpenGLWidget *>(viewport)) {
            // Renders through paintGL() and reads the frame back, which waits for the renderer.
            gl->grabFramebuffer();
            return;
        }
        if (target.size() != viewport->size())
            target = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        canvas()->render(&painter);
    }

    QImage target;
};

// Median and 95th percentile of the frame times in milliseconds.
std::pair<double, double> frameTimes(SpatialScene &scene)
{
    for (int i = 0; i < 20; ++i)
        scene.frame(i);
    std::vector<double> times;
    for (int i = 0; i < kFrames; ++i)
        times.push_back(zuzezuza::bench::timeOf(1, [&](int) { scene.frame(i); }) / 1e6);
    std::sort(times.begin(), times.end());
    return { times[times.size() / 2], times[size_t(std::ceil(0.95 * double(times.size()))) - 1] };
}

void benchRaster()
{
    SpatialScene scene(SpatialView::RenderMode::Raster);
    if (!scene.show()) {
        std::printf("spatial view, raster: skipped, the window was not shown and activated\n");
        return;
    }
    const auto [median, p95] = frameTimes(scene);
    std::printf(
        "spatial view 1280x800, 12 surfaces, raster canvas: median %.2f ms, 95th percentile %.2f ms per "
        "tilted frame (target: 95th percentile under %.1f ms)\n",
        median, p95, kFrameBudgetMs);
    zuzezuza::bench::reportTarget(
        "spatial view raster frame, 95th percentile vs 16.7 ms", p95 / kFrameBudgetMs, 1.0);
}

void benchFlatPage()
{
    SpatialScene scene(SpatialView::RenderMode::Raster);
    scene.view->setSpatialEnabled(false);
    QWidget plainWindow;
    plainWindow.resize(kViewSize);
    auto *plain = new QScrollArea(&plainWindow);
    plain->setGeometry(QRect(QPoint(0, 0), kViewSize));
    plain->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    for (QWidget *control : makeControls())
        column->addWidget(control, 0, Qt::AlignHCenter);
    column->addStretch(0);
    plain->setWidget(content);
    plainWindow.show();
    if (!scene.show() || !QTest::qWaitForWindowExposed(&plainWindow)) {
        std::printf("flat page: skipped, the windows were not shown\n");
        return;
    }
    QWidget *flatViewport
        = scene.view->findChild<velora::scrolling::ScrollView *>(QString(), Qt::FindDirectChildrenOnly)
              ->viewport();
    QImage flatImage(flatViewport->size(), QImage::Format_ARGB32_Premultiplied);
    QImage stockImage(plain->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const auto [flat, stock] = zuzezuza::bench::compare(
        60, [&](int) { flatViewport->render(&flatImage); },
        [&](int) { plain->viewport()->render(&stockImage); });
    std::printf("flat page render %.3f ms, QScrollArea with the same controls %.3f ms, ratio %.2f\n",
        flat / 1e6, stock / 1e6, flat / stock);
}

void benchLlvmpipe()
{
    // llvmpipe is a software renderer; the OpenGL path runs on it only when it counts as hardware.
    velora::spatial::detail::setRendererClassifierForTesting(
        [](const QString &name) { return !name.isEmpty(); });
    SpatialScene scene(SpatialView::RenderMode::OpenGL);
    const bool active = scene.show();
    if (!QTest::qWaitFor([&] { return scene.view->activeBackend() == SpatialView::Backend::OpenGL; }, 5000)) {
        std::printf("spatial view, llvmpipe: skipped, no OpenGL canvas (window %s; %s)\n",
            active ? "active" : "not active", qPrintable(scene.view->fallbackReason()));
        return;
    }
    const auto [median, p95] = frameTimes(scene);
    std::printf(
        "spatial view 1280x800, 12 surfaces, OpenGL canvas on %s: median %.2f ms, 95th percentile %.2f ms "
        "per tilted frame (no target: a software rasteriser)\n",
        qPrintable(scene.view->rendererName()), median, p95);
}

// A private Xvfb for the child run, through the tests' fixture script.
QByteArray startXvfb(const QString &state)
{
    if (QProcess::execute(
            QStringLiteral("sh"), { QStringLiteral(ZUZEZUZA_XVFB_FIXTURE), QStringLiteral("start"), state })
        != 0)
        return {};
    QFile display(state + QStringLiteral(".display"));
    return display.open(QIODevice::ReadOnly) ? ":" + display.readAll().trimmed() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && qstrcmp(argv[1], "--llvmpipe") == 0) {
        QApplication app(argc, argv);
        benchLlvmpipe();
        return 0;
    }

    {
        QApplication app(argc, argv);
        benchRaster();
        benchFlatPage();
    }

    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("xvfb"));
    const QByteArray display = dir.isValid() ? startXvfb(state) : QByteArray();
    if (display.isEmpty()) {
        std::printf("spatial view, llvmpipe: skipped, no private Xvfb\n");
        return 0;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QString::fromLocal8Bit(argv[0]), { QStringLiteral("--llvmpipe") });
    child.waitForFinished(120000);
    QProcess::execute(
        QStringLiteral("sh"), { QStringLiteral(ZUZEZUZA_XVFB_FIXTURE), QStringLiteral("stop"), state });
    return 0;
}
