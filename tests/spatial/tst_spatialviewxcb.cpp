/*
 * Drives a spatial view through its choice between an OpenGL and a raster viewport on an X display
 * and checks what the view reports after each change. The tests build their own windows, and where
 * they need OpenGL they replace the classifier that judges a renderer name. They then wait,
 * because the choice settles through the event loop. initTestCase() has to start the application
 * and read the renderer name before any window exists. The classifier and the environment variable
 * outlive a window, so cleanup() resets both between tests.
 */
#include "SpatialViewFixture.h"
#include "TestRunner.h"
#include "XvfbOpenGL.h"

#include "spatial/SpatialCanvas_p.h"
#include "spatial/SpatialRuntime.h"
#include "spatial/SpatialRuntime_p.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QPushButton>

using velora::WidgetOwnership;
using velora::spatial::SpatialRuntime;
using velora::spatial::SpatialView;
using velora::spatial::detail::SpatialViewport;
using zuzezuza::test::GlobalLook;
namespace detail = velora::spatial::detail;

namespace {

// Compared word for word with fallbackReason(), so a new wording in the view has to be repeated
// here.
const QString kSoftwareRenderer = QStringLiteral("A hardware OpenGL renderer is unavailable.");

// A top-level window with a spatial view hosting one button.
struct XcbSpatialWindow
{
    // First member, so it is constructed before the window and destroyed after it.
    GlobalLook look;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // A layer between window and view: tests resize it to clip the view, or give it an effect,
    // without touching the top-level window. Panel and view are plain pointers because the window
    // deletes them as its children.
    QWidget *panel = new QWidget(window.get());
    SpatialView *view = new SpatialView(panel);

    XcbSpatialWindow()
    {
        window->resize(640, 420);
        panel->setGeometry(0, 0, 640, 420);
        view->setGeometry(10, 10, 600, 400);
        auto *button = new QPushButton(QStringLiteral("Hosted"));
        button->setFixedSize(120, 40);
        view->addWidget(button, WidgetOwnership::Owned);
    }

    // Kept apart from the constructor so that a test can attach its spy or set a render mode
    // before the view is first shown.
    bool show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    QGraphicsView *canvas() const
    {
        return view->findChild<QGraphicsView *>(QStringLiteral("spatialCanvas"));
    }
    // Null while the canvas has a raster viewport, which is how the tests tell the back ends
    // apart. Ask again after a back-end change, since a canvas deletes the viewport it replaces.
    SpatialViewport *glViewport() const { return dynamic_cast<SpatialViewport *>(canvas()->viewport()); }
};

} // namespace

// The back-end choice on a real display: Mesa's llvmpipe under the suite's Xvfb. The real
// classification sees a software renderer; the test hook lets the OpenGL path run on it.
class SpatialViewXcbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A skip in here skips the whole class. The context lives only in this function, so the
    // renderer name is read while it is current.
    void initTestCase()
    {
        if (!m_app.start())
            QSKIP("needs the Xvfb fixture");
        zuzezuza::test::OffscreenOpenGL gl;
        if (!gl.makeCurrent())
            QSKIP("this display offers no OpenGL context");
        m_renderer = SpatialRuntime::currentRendererName();
    }

    void cleanup()
    {
        // Some hooks hold a reference to a counter local to their test, so none may stay installed
        // once that test has returned. This also runs after a failed test.
        detail::setRendererClassifierForTesting({});
        qunsetenv("VELORA_QT_SPATIAL_RENDERER");
    }

    void cleanupTestCase() { m_app.stop(); }

    void softwareRendererIsStickyUntilTheModeChanges()
    {
        if (SpatialRuntime::isHardwareRenderer(m_renderer))
            QSKIP("this display has a hardware renderer");
        XcbSpatialWindow w;
        // Attached before show(), so that the very first change is counted.
        QSignalSpy changed(w.view, &SpatialView::rendererChanged);
        QVERIFY(w.show());
        QTRY_COMPARE(w.view->fallbackReason(), kSoftwareRenderer);
        QCOMPARE(w.view->activeBackend(), SpatialView::Backend::Raster);
        QCOMPARE(w.view->rendererName(), QString());
        QVERIFY(!w.glViewport());
        QCOMPARE(changed.count(), 1);

        // Later show and resize events do not try OpenGL again.
        w.view->hide();
        QTRY_COMPARE(w.view->fallbackReason(), QString());
        w.view->show();
        w.view->resize(580, 390);
        QTRY_COMPARE(w.view->fallbackReason(), kSoftwareRenderer);
        // A fixed wait, because the viewport is already absent: a QTRY check would pass at once
        // and miss a late attempt.
        QTest::qWait(30);
        QVERIFY(!w.glViewport());
        // One signal for the reason set at first, one for its clearing on hide, one for its return
        // on show.
        QCOMPARE(changed.count(), 3);

        // A new render mode runs the preflight again, with the same outcome.
        w.view->setRenderMode(SpatialView::RenderMode::OpenGL);
        QTest::qWait(30);
        QCOMPARE(w.view->fallbackReason(), kSoftwareRenderer);
        QCOMPARE(changed.count(), 3);
        w.view->setRenderMode(SpatialView::RenderMode::Raster);
        // Raster asked for by the caller is no fallback, so the reason empties.
        QTRY_COMPARE(w.view->fallbackReason(), QString());
    }

    void openGLViewportConfirmedAfterItsCheck()
    {
        // Declared before the window so that it outlives it: the hook writes to it while the view
        // exists.
        int readings = 0;
        detail::setRendererClassifierForTesting([&readings](const QString &name) {
            ++readings;
            return !name.isEmpty();
        });
        XcbSpatialWindow w;
        QSignalSpy changed(w.view, &SpatialView::rendererChanged);
        QVERIFY(w.show());
        // The viewport can exist before its live context has been judged, so it and the reported
        // back end are awaited separately.
        QTRY_VERIFY(w.glViewport());
        QTRY_COMPARE(w.view->activeBackend(), SpatialView::Backend::OpenGL);
        QCOMPARE(w.view->rendererName(), m_renderer);
        QCOMPARE(w.view->fallbackReason(), QString());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(readings, 2); // the preflight and the live context

        // The confirmed context is not read again.
        w.view->resize(590, 400);
        w.glViewport()->update();
        QTest::qWait(60);
        QCOMPARE(readings, 2);
        QCOMPARE(changed.count(), 1);

        // Exposure tracking: the whole viewport is visible; a part uncovered again repaints directly.
        SpatialViewport *viewport = w.glViewport();
        QTRY_COMPARE(viewport->lastVisibleRect, viewport->rect());
        w.panel->resize(300, 420);
        // The view starts at x 10 in the panel, so a panel 300 wide leaves 300 - 10 = 290 columns.
        // The height stays whole, as 10 + 400 is below 420.
        QTRY_COMPARE(viewport->lastVisibleRect, QRect(0, 0, 290, viewport->height()));
        w.panel->resize(640, 420);
        QTRY_COMPARE(viewport->lastVisibleRect, viewport->rect());
        QTRY_VERIFY(!viewport->directRepaint);

        // Moved into another window, the view gets a new context, which is checked again.
        QWidget other;
        other.resize(640, 420);
        w.view->setParent(&other);
        // setParent() hides a widget, so it has to be shown again.
        w.view->show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QTRY_VERIFY(readings >= 3);
        QTRY_COMPARE(w.view->activeBackend(), SpatialView::Backend::OpenGL);
        // Moved back before the other window goes out of scope, which would delete the view as its
        // child while w.view still points to it.
        w.view->setParent(w.panel);
    }

    void liveSoftwareRendererFallsBack()
    {
        // The preflight passes, the live context is then found to be a software renderer.
        int readings = 0;
        // True for the first reading only: the preflight is reading 1 and passes, the live context
        // is reading 2 and fails.
        detail::setRendererClassifierForTesting([&readings](const QString &) { return ++readings == 1; });
        XcbSpatialWindow w;
        QVERIFY(w.show());
        QTRY_COMPARE(w.view->fallbackReason(), kSoftwareRenderer);
        QCOMPARE(w.view->activeBackend(), SpatialView::Backend::Raster);
        QCOMPARE(w.view->rendererName(), QString());
        QVERIFY(!w.glViewport());
        w.view->hide();
        w.view->show();
        QTest::qWait(60);
        QVERIFY(!w.glViewport());
        // Still 2 after hiding and showing: the verdict on the live context is kept and nothing is
        // read again.
        QCOMPARE(readings, 2);
    }

    void blockedEnvironmentUsesRaster()
    {
        detail::setRendererClassifierForTesting([](const QString &name) { return !name.isEmpty(); });
        XcbSpatialWindow w;
        QVERIFY(w.show());
        QTRY_COMPARE(w.view->activeBackend(), SpatialView::Backend::OpenGL);

        auto *effect = new QGraphicsOpacityEffect;
        w.panel->setGraphicsEffect(effect);
        // One pixel of resize follows each change of the effect, so that the panel gets an event
        // after it.
        w.panel->resize(639, 420);
        QTRY_VERIFY(!w.glViewport());
        QCOMPARE(w.view->activeBackend(), SpatialView::Backend::Raster);
        // Raster forced by the surroundings gives no reason text, unlike a software renderer.
        QCOMPARE(w.view->fallbackReason(), QString());

        // The effect stays installed; disabling it is enough to bring OpenGL back.
        effect->setEnabled(false);
        w.panel->resize(640, 420);
        QTRY_VERIFY(w.glViewport());
        QTRY_COMPARE(w.view->activeBackend(), SpatialView::Backend::OpenGL);

        // Flat needs no OpenGL.
        w.view->setSpatialEnabled(false);
        QTRY_VERIFY(!w.glViewport());
        QCOMPARE(w.view->fallbackReason(), QString());
    }

    // The variable says Raster in both rows. Automatic mode obeys it, while an explicit OpenGL
    // mode overrides it.
    void variableKeepsAutoOnRaster_data()
    {
        QTest::addColumn<SpatialView::RenderMode>("mode");
        QTest::addColumn<bool>("openGL");
        QTest::newRow("auto") << SpatialView::RenderMode::Auto << false;
        QTest::newRow("opengl mode") << SpatialView::RenderMode::OpenGL << true;
    }

    void variableKeepsAutoOnRaster()
    {
        QFETCH(SpatialView::RenderMode, mode);
        QFETCH(bool, openGL);
        detail::setRendererClassifierForTesting([](const QString &name) { return !name.isEmpty(); });
        qputenv("VELORA_QT_SPATIAL_RENDERER", "Raster");
        XcbSpatialWindow w;
        w.view->setRenderMode(mode);
        QVERIFY(w.show());
        if (openGL) {
            QTRY_COMPARE(w.view->activeBackend(), SpatialView::Backend::OpenGL);
        } else {
            QTest::qWait(60);
            QVERIFY(!w.glViewport());
            QCOMPARE(w.view->fallbackReason(), QString());
        }
    }

private:
    zuzezuza::test::XvfbApplication m_app;
    QString m_renderer;
};

// Registered without an application because m_app starts one in initTestCase().
ZUZEZUZA_TEST_WITHOUT_APPLICATION(SpatialViewXcbTest);
#include "tst_spatialviewxcb.moc"
