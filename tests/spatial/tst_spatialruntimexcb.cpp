/*
 * Checks the OpenGL answers of the spatial runtime against a live xcb display instead of a
 * platform without one. The display fixture starts first, and the suite is skipped if either the
 * display or a context on it cannot be had. Renderer name and size limit are compared with what a
 * current context reports, then the preflight is run with and without a context of the caller's.
 * The last tests prepare windows for OpenGL and follow the surface type and native handle through
 * show and hide.
 */
#include "TestRunner.h"
#include "XvfbOpenGL.h"

#include "spatial/SpatialRuntime.h"
#include "spatial/SpatialRuntime_p.h"
#include "spatial/SpatialTextureHost.h"
#include "windowing/Window.h"

#include <QtGui/QOpenGLFunctions>
#include <QtGui/QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <array>

using velora::spatial::SpatialRuntime;
using velora::windowing::Window;
namespace detail = velora::spatial::detail;

// The OpenGL questions on a real display: Mesa's llvmpipe under the suite's Xvfb, a software renderer.
class SpatialRuntimeXcbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The platform name and every context below need the application that this call starts, so
        // it comes first. A skip in initTestCase skips all the tests of the class.
        if (!m_app.start())
            QSKIP("needs the Xvfb fixture");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        zuzezuza::test::OffscreenOpenGL gl;
        if (!gl.makeCurrent())
            QSKIP("this display offers no OpenGL context");
    }

    // Runs after each data row, even a failed one, so a classifier installed by preflight() cannot
    // leak into the next row.
    void cleanup() { detail::setRendererClassifierForTesting({}); }

    void cleanupTestCase() { m_app.stop(); }

    void platformAnswers()
    {
        QVERIFY(SpatialRuntime::supportsOpenGLDisplay());
        QVERIFY(SpatialRuntime::needsNativeGlyphCoverage(1.0));
        QVERIFY(!SpatialRuntime::needsNativeGlyphCoverage(1.5));
    }

    void currentContextQueries()
    {
        zuzezuza::test::OffscreenOpenGL gl;
        QVERIFY(gl.makeCurrent());
        const QString renderer = SpatialRuntime::currentRendererName();
        QVERIFY(!renderer.isEmpty());
        QCOMPARE(renderer,
            QString::fromLatin1(
                reinterpret_cast<const char *>(gl.context.functions()->glGetString(GL_RENDERER))));

        // The expected limit is worked out here from the raw GL values. A texture must fit all of
        // them, so the smallest counts: limits of 16384, 8192 and a 16384 x 16384 viewport would
        // give 8192.
        GLint texture = 0;
        GLint renderbuffer = 0;
        std::array<GLint, 2> viewport { 0, 0 };
        QOpenGLFunctions *f = gl.context.functions();
        f->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
        f->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        f->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport.data());
        const int smallest = std::min({ texture, renderbuffer, viewport[0], viewport[1] });
        QVERIFY(smallest > 0);
        QCOMPARE(SpatialRuntime::maximumTextureDimension(), smallest);

        // Without a current context both queries must still answer, with an empty name and 0.
        gl.context.doneCurrent();
        QCOMPARE(SpatialRuntime::currentRendererName(), QString());
        QCOMPARE(SpatialRuntime::maximumTextureDimension(), 0);
    }

    void preflight_data()
    {
        QTest::addColumn<bool>("withCallerContext");
        QTest::addColumn<bool>("softwareCountsAsHardware");
        QTest::addColumn<QString>("failure");
        const QString software = QStringLiteral("A hardware OpenGL renderer is unavailable.");
        QTest::newRow("software renderer") << false << false << software;
        QTest::newRow("software renderer, caller's context") << true << false << software;
        QTest::newRow("classified as hardware") << false << true << QString();
        QTest::newRow("classified as hardware, caller's context") << true << true << QString();
    }

    void preflight()
    {
        QFETCH(bool, withCallerContext);
        QFETCH(bool, softwareCountsAsHardware);
        QFETCH(QString, failure);

        // The rows that expect a failure only hold for a software renderer. The probe's own
        // context is gone again before the caller's context is made below.
        if (!softwareCountsAsHardware && SpatialRuntime::isHardwareRenderer(probeRenderer()))
            QSKIP("this display has a hardware renderer");
        if (softwareCountsAsHardware)
            detail::setRendererClassifierForTesting([](const QString &name) { return !name.isEmpty(); });

        zuzezuza::test::OffscreenOpenGL caller;
        if (withCallerContext)
            QVERIFY(caller.makeCurrent());
        QCOMPARE(SpatialRuntime::preflightFailure(), failure);
        QCOMPARE(SpatialRuntime::preflightFailure(), failure); // each call probes afresh

        // The preflight has to put back both the context and its surface. A caller that was
        // drawing would otherwise go on in the wrong context, and one without a context must not
        // be left with one.
        if (withCallerContext) {
            QCOMPARE(QOpenGLContext::currentContext(), &caller.context);
            QCOMPARE(caller.context.surface(), &caller.surface);
        } else {
            QCOMPARE(QOpenGLContext::currentContext(), nullptr);
        }
    }

    void prepareWindowForOpenGL()
    {
        Window window;
        window.resize(200, 120);
        QVERIFY(SpatialRuntime::prepareWindow(&window));
        // Kept to compare identity later: the same pointer shows that the native window was not
        // replaced.
        QWindow *handle = window.windowHandle();
        QVERIFY(handle);
        QCOMPARE(handle->surfaceType(), QSurface::OpenGLSurface);

        // Already an OpenGL surface: nothing is made again.
        QVERIFY(SpatialRuntime::prepareWindow(&window, QSurface::OpenGLSurface));
        QCOMPARE(window.windowHandle(), handle);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::OpenGLSurface);

        // Visible: refused and left alone.
        QVERIFY(!SpatialRuntime::prepareWindow(&window, QSurface::RasterSurface));
        QCOMPARE(window.windowHandle(), handle);
        QCOMPARE(handle->surfaceType(), QSurface::OpenGLSurface);
        QVERIFY(window.isVisible());
    }

    void prepareShownOnceWindowAgain()
    {
        // A window that was shown as a raster window and hidden again gets a new native window.
        Window window;
        window.resize(200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Confirms the raster start; without it the OpenGL check below would prove no change of
        // surface type.
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::RasterSurface);
        window.hide();

        QVERIFY(velora::spatial::SpatialTextureHost::prepareWindow(&window));
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::OpenGLSurface);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowHandle()->surfaceType(), QSurface::OpenGLSurface);
    }

private:
    static QString probeRenderer()
    {
        // The context lives only in this function, and its destruction releases it, so none is
        // current after the return. An empty result means that no context could be made current.
        zuzezuza::test::OffscreenOpenGL gl;
        return gl.makeCurrent() ? SpatialRuntime::currentRendererName() : QString();
    }

    zuzezuza::test::XvfbApplication m_app;
};

ZUZEZUZA_TEST_WITHOUT_APPLICATION(SpatialRuntimeXcbTest);
#include "tst_spatialruntimexcb.moc"
