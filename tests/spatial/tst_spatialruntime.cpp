/*
 * Covers the choices made around OpenGL: which renderer names count as hardware, which platforms
 * are probed, when native glyph coverage is needed, when a window is refused and when the
 * application style is wrapped. Most tests call detail functions that take the platform name as an
 * argument, so rows for cocoa or windows run on any machine. The public SpatialRuntime functions
 * use the running platform and must give the offscreen answers. The renderer classifier and the
 * application style outlive a single test, so the tests that replace them set them again at the
 * end.
 */
#include "TestRunner.h"

#include "spatial/GpuCompatibleNativeStyle_p.h"
#include "spatial/SpatialRuntime.h"
#include "spatial/SpatialRuntime_p.h"
#include "windowing/Window.h"

#include <QtCore/QPointer>
#include <QtGui/QOpenGLContext>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCommonStyle>
#include <QtWidgets/QStyleFactory>

#include <cmath>
#include <limits>

using velora::spatial::SpatialRuntime;
namespace detail = velora::spatial::detail;

// The decisions that need no OpenGL, every platform row through the one function that decides them,
// on the offscreen platform. The OpenGL paths run in tst_spatialruntimexcb.
class SpatialRuntimeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Software renderers are recognised by words inside the name, in any letter case, and an empty
    // name counts as software too. The word LLVM alone must not decide it: llvmpipe is software,
    // while the radeonsi row also names LLVM and is hardware.
    void hardwareRenderer_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("hardware");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("llvmpipe with version") << QStringLiteral("llvmpipe (LLVM 19.1.7, 256 bits)") << false;
        QTest::newRow("vendor word and llvmpipe")
            << QStringLiteral("Mesa llvmpipe (LLVM 15.0.0, 128 bits)") << false;
        QTest::newRow("softpipe") << QStringLiteral("softpipe") << false;
        QTest::newRow("SwiftShader and a word") << QStringLiteral("SwiftShader Device (Subzero)") << false;
        QTest::newRow("Software in capitals") << QStringLiteral("SOFTWARE RASTERIZER") << false;
        QTest::newRow("basic render driver, any case")
            << QStringLiteral("Microsoft BASIC Render Driver") << false;
        QTest::newRow("warp") << QStringLiteral("WARP adapter") << false;
        QTest::newRow("GDI Generic in capitals") << QStringLiteral("GDI GENERIC") << false;
        QTest::newRow("discrete card") << QStringLiteral("NVIDIA GeForce RTX 4070/PCIe/SSE2") << true;
        QTest::newRow("card naming LLVM")
            << QStringLiteral("AMD Radeon RX 7600 (radeonsi, navi33, LLVM 19.1.7)") << true;
    }

    // With no test hook installed, the public function and the internal one must agree on every
    // row.
    void hardwareRenderer()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, hardware);
        QCOMPARE(SpatialRuntime::isHardwareRenderer(renderer), hardware);
        QCOMPARE(detail::classifiesAsHardware(renderer), hardware);
    }

    void rendererClassifierHook()
    {
        // The replacement turns the usual answers round, accepting llvmpipe and refusing a real
        // card, so both checks below can pass only if the hook is in use.
        detail::setRendererClassifierForTesting(
            [](const QString &name) { return name.contains("llvmpipe"); });
        QVERIFY(detail::classifiesAsHardware(QStringLiteral("llvmpipe (LLVM 19.1.7, 256 bits)")));
        QVERIFY(!detail::classifiesAsHardware(QStringLiteral("NVIDIA GeForce RTX 4070")));
        // The public classification never changes.
        QVERIFY(!SpatialRuntime::isHardwareRenderer(QStringLiteral("llvmpipe (LLVM 19.1.7, 256 bits)")));
        // An empty function brings the built-in classifier back. The hook is global, so leaving it
        // set would change the answers in later tests.
        detail::setRendererClassifierForTesting({});
        QVERIFY(!detail::classifiesAsHardware(QStringLiteral("llvmpipe (LLVM 19.1.7, 256 bits)")));
    }

    // Listed names are matched exactly, except that wayland matches as a prefix, which takes in
    // wayland-egl. A name that is not listed gets the defaults of the eglfs row: not probed,
    // assumed to open an OpenGL display, and no wrapping of the native style.
    void platformTable_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("probed");
        QTest::addColumn<bool>("openGLDisplay");
        QTest::addColumn<bool>("wrapsNativeStyle");
        QTest::newRow("xcb") << QStringLiteral("xcb") << true << true << false;
        QTest::newRow("windows") << QStringLiteral("windows") << true << true << false;
        QTest::newRow("cocoa") << QStringLiteral("cocoa") << true << true << true;
        QTest::newRow("wayland") << QStringLiteral("wayland") << true << true << false;
        QTest::newRow("wayland-egl") << QStringLiteral("wayland-egl") << true << true << false;
        QTest::newRow("offscreen") << QStringLiteral("offscreen") << false << false << false;
        QTest::newRow("minimal") << QStringLiteral("minimal") << false << false << false;
        QTest::newRow("vnc") << QStringLiteral("vnc") << false << false << false;
        QTest::newRow("eglfs, not listed") << QStringLiteral("eglfs") << false << true << false;
        QTest::newRow("names are case-sensitive") << QStringLiteral("XCB") << false << true << false;
        QTest::newRow("Cocoa is not cocoa") << QStringLiteral("Cocoa") << false << true << false;
        QTest::newRow("xwayland does not start with wayland")
            << QStringLiteral("xwayland") << false << true << false;
    }

    void platformTable()
    {
        QFETCH(QString, platform);
        QFETCH(bool, probed);
        QFETCH(bool, openGLDisplay);
        QFETCH(bool, wrapsNativeStyle);
        const detail::PlatformTraits traits = detail::platformTraits(platform);
        QCOMPARE(traits.probed, probed);
        QCOMPARE(traits.opensOpenGLDisplay, openGLDisplay);
        QCOMPARE(traits.wrapsNativeStyle, wrapsNativeStyle);
    }

    // On windows coverage is needed from 1.0 up to but not including 2.0. On xcb and wayland it is
    // needed only at a ratio of 1, and the cocoa, offscreen and eglfs rows do not need it. NaN
    // fails every comparison and so gives false.
    void glyphCoverage_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<bool>("needed");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("windows 1.0") << QStringLiteral("windows") << 1.0 << true;
        QTest::newRow("windows 1.5") << QStringLiteral("windows") << 1.5 << true;
        // `nextafter` gives the largest double below 2, so this row and the next pin the upper
        // bound as exclusive.
        QTest::newRow("windows just below 2")
            << QStringLiteral("windows") << std::nextafter(2.0, 0.0) << true;
        QTest::newRow("windows 2.0") << QStringLiteral("windows") << 2.0 << false;
        QTest::newRow("windows 0.75") << QStringLiteral("windows") << 0.75 << false;
        QTest::newRow("windows NaN") << QStringLiteral("windows") << nan << false;
        QTest::newRow("xcb 1.0") << QStringLiteral("xcb") << 1.0 << true;
        // The comparison with 1 allows for rounding: a difference of 1e-13 still counts as 1,
        // while the 1e-6 of the next row does not. Qt's own fuzzy comparison of doubles draws its
        // line between them, at about 1e-12.
        QTest::newRow("xcb fuzzily 1") << QStringLiteral("xcb") << 1.0 + 1e-13 << true;
        QTest::newRow("xcb 1.000001") << QStringLiteral("xcb") << 1.000001 << false;
        QTest::newRow("xcb 1.5") << QStringLiteral("xcb") << 1.5 << false;
        QTest::newRow("wayland-egl 1.0") << QStringLiteral("wayland-egl") << 1.0 << true;
        QTest::newRow("wayland 2.0") << QStringLiteral("wayland") << 2.0 << false;
        QTest::newRow("cocoa 1.0") << QStringLiteral("cocoa") << 1.0 << false;
        QTest::newRow("cocoa 1.5") << QStringLiteral("cocoa") << 1.5 << false;
        QTest::newRow("offscreen 1.0") << QStringLiteral("offscreen") << 1.0 << false;
        QTest::newRow("eglfs 1.0") << QStringLiteral("eglfs") << 1.0 << false;
    }

    void glyphCoverage()
    {
        QFETCH(QString, platform);
        QFETCH(double, dpr);
        QFETCH(bool, needed);
        QCOMPARE(detail::needsNativeGlyphCoverage(platform, dpr), needed);
    }

    void offscreenAnswers()
    {
        // The answers below hold only on this platform, so a run started on another one fails here
        // with a clear reason.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY(!SpatialRuntime::supportsOpenGLDisplay());
        QVERIFY(!SpatialRuntime::needsNativeGlyphCoverage(1.0));
        // Not probed here, so no failure is known, although no OpenGL display exists.
        QCOMPARE(SpatialRuntime::preflightFailure(), QString());
        // Without a current context.
        QVERIFY(!QOpenGLContext::currentContext());
        // Both queries need a current context to ask, and must answer with an empty name and 0
        // when there is none.
        QCOMPARE(SpatialRuntime::currentRendererName(), QString());
        QCOMPARE(SpatialRuntime::maximumTextureDimension(), 0);
        // Comparing the pointer shows that the style was neither replaced nor wrapped.
        QStyle *style = QApplication::style();
        SpatialRuntime::prepareApplication();
        QCOMPARE(QApplication::style(), style);
    }

    void preflightWithoutOpenGL()
    {
        // A probed platform whose context cannot be made: the offscreen platform makes none without
        // a display.
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("the offscreen platform may reach an X display here");
        // Tries the same step the preflight depends on. If a context can be made here, the failure
        // expected below would not occur, so the test is skipped.
        QOpenGLContext probe;
        if (probe.create())
            QSKIP("this offscreen platform creates OpenGL contexts");
        // Passing xcb selects a probed platform while the process still runs on offscreen; under
        // its own name the probe would be left out and the answer would be empty.
        QCOMPARE(
            detail::preflightFailure(QStringLiteral("xcb")), QStringLiteral("OpenGL initialization failed."));
        // A failed probe must not leave a context current behind it.
        QVERIFY(!QOpenGLContext::currentContext());
    }

    // The first three rows use a probed platform, so the refusal comes from the target. The last
    // two use a hidden top-level window, so it comes from the platform name.
    void prepareWindowRefuses_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("window");
        QTest::newRow("null") << QStringLiteral("xcb") << QStringLiteral("null");
        QTest::newRow("child widget") << QStringLiteral("xcb") << QStringLiteral("child");
        QTest::newRow("visible window") << QStringLiteral("xcb") << QStringLiteral("visible");
        QTest::newRow("platform not probed") << QStringLiteral("offscreen") << QStringLiteral("hidden");
        QTest::newRow("platform not listed") << QStringLiteral("eglfs") << QStringLiteral("hidden");
    }

    void prepareWindowRefuses()
    {
        QFETCH(QString, platform);
        QFETCH(QString, window);
        velora::windowing::Window top;
        QWidget child(&top);
        QWidget *target = nullptr;
        if (window == QLatin1String("child")) {
            target = &child;
        } else if (window != QLatin1String("null")) {
            target = &top;
            if (window == QLatin1String("visible")) {
                top.show();
                QVERIFY(QTest::qWaitForWindowExposed(&top));
            }
        }
        // State is recorded before the call, because a refusal must have no side effects. Merely
        // asking for a native handle would create one and show up in the checks below.
        QWindow *handleBefore = top.windowHandle();
        // Without a handle the raster value is only a filler; the surface type is compared only
        // when a handle existed beforehand.
        const QSurface::SurfaceType surfaceBefore
            = handleBefore ? handleBefore->surfaceType() : QSurface::RasterSurface;
        const bool nativeBefore = top.testAttribute(Qt::WA_NativeWindow);
        QVERIFY(!detail::prepareWindow(platform, target, QSurface::OpenGLSurface));
        QCOMPARE(top.windowHandle(), handleBefore);
        QCOMPARE(top.testAttribute(Qt::WA_NativeWindow), nativeBefore);
        if (handleBefore)
            QCOMPARE(handleBefore->surfaceType(), surfaceBefore);
        // Making a child native can make its ancestors native too, so the child is checked as well
        // as the window.
        QVERIFY(!child.testAttribute(Qt::WA_NativeWindow));
        // The public functions take the running platform, which is not probed.
        auto *asWindow = qobject_cast<velora::windowing::Window *>(target);
        QVERIFY(!SpatialRuntime::prepareWindow(asWindow));
        QVERIFY(!SpatialRuntime::prepareWindow(asWindow, QSurface::RasterSurface));
    }

    // Wrapping needs both the cocoa platform and a native style name, macOS or QMacStyle. Either
    // one alone leaves the style as it is, as the fusion and xcb rows show.
    void prepareApplicationWrapsOnce_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("cocoa, native style") << QStringLiteral("cocoa") << QStringLiteral("macOS") << true;
        QTest::newRow("cocoa, name in any case")
            << QStringLiteral("cocoa") << QStringLiteral("QMacStyle") << true;
        QTest::newRow("cocoa, another style") << QStringLiteral("cocoa") << QStringLiteral("fusion") << false;
        QTest::newRow("xcb, native-named style") << QStringLiteral("xcb") << QStringLiteral("macOS") << false;
        QTest::newRow("windows") << QStringLiteral("windows") << QStringLiteral("macOS") << false;
    }

    void prepareApplicationWrapsOnce()
    {
        QFETCH(QString, platform);
        QFETCH(QString, styleName);
        QFETCH(bool, wrapped);

        // The style is recognised by its object name, so a plain QCommonStyle with that name can
        // play the native one on any platform.
        auto *native = new QCommonStyle;
        native->setObjectName(styleName);
        // The application takes ownership of the style here, so the test must not delete it; the
        // guard below only observes when it goes.
        QApplication::setStyle(native);
        const QPointer<QStyle> nativeGuard(native);

        detail::prepareApplication(platform);
        QStyle *afterFirst = QApplication::style();
        detail::prepareApplication(platform);
        QCOMPARE(QApplication::style(), afterFirst); // never wrapped twice

        // The cast gives null when the style is not the wrapper, so one comparison covers both the
        // wrapped and the unwrapped rows.
        auto *proxy = qobject_cast<velora::compatibility::detail::GpuCompatibleNativeStyle *>(afterFirst);
        QCOMPARE(proxy != nullptr, wrapped);
        if (wrapped) {
            // The native style must live on inside the wrapper, although QApplication normally
            // deletes the style it replaces.
            QCOMPARE(proxy->baseStyle(), native);
            // The wrapper takes over the name of the style it wraps, so code that looks the style
            // up by name still finds the native one.
            QCOMPARE(proxy->objectName(), styleName);
            QCOMPARE(proxy->property("galleryGpuCompatibleStyle"), QVariant(true));
        } else {
            QCOMPARE(afterFirst, native);
        }

        // Replacing the style destroys the previous one, and a wrapper takes its base style with
        // it. It also leaves an ordinary style in place for the next row.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QVERIFY(!nativeGuard); // the native style went with the style that owned it
    }
};

// As the class is declared in this source file, its generated meta-object code has to be included
// after it.
ZUZEZUZA_TEST(SpatialRuntimeTest);
#include "tst_spatialruntime.moc"
