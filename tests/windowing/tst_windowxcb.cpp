#include "TestRunner.h"

#include "windowing/TitleBar.h"
#include "windowing/Window.h"
#include "windowing/compatibility/WindowChromeCompat.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

using namespace velora::windowing;

// The xcb-only paths, on the private Xvfb of the CTest fixture (no window manager runs there). The
// class builds its own xcb application; without the fixture it is skipped.
class WindowXcbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QFile display(qEnvironmentVariable("ZUZEZUZA_XVFB_STATE") + QStringLiteral(".display"));
        if (qEnvironmentVariableIsEmpty("ZUZEZUZA_XVFB_STATE") || !display.open(QIODevice::ReadOnly))
            QSKIP("needs the Xvfb fixture");
        const QByteArray number = display.readAll().trimmed();
        QVERIFY(!number.isEmpty());
        qputenv("DISPLAY", ":" + number);
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void cleanupTestCase() { m_app.reset(); }

    void manualMoveWhenNoWindowManagerTakesIt()
    {
        Window window;
        window.setCustomWindowChromeEnabled(true);
        window.setGeometry(100, 100, 400, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.mapToGlobal(QPoint(0, 0)), QPoint(100, 100));

        velora::compatibility::WindowChromeCompat chrome(&window);
        QVERIFY(!chrome.beginSystemMove(QPoint(150, 110))); // nothing on this display moves windows
        QVERIFY(!chrome.manualMoveResizeFallbackAllowed()); // a fresh chrome object has no custom chrome

        const QPoint grab = window.titleBar()->mapToGlobal(QPoint(50, 10));
        Q_EMIT window.titleBar()->dragStarted(grab);
        Q_EMIT window.titleBar()->dragMoved(grab + QPoint(40, 30));
        QTRY_COMPARE(window.mapToGlobal(QPoint(0, 0)), QPoint(140, 130));
        Q_EMIT window.titleBar()->dragFinished();
        Q_EMIT window.titleBar()->dragMoved(grab + QPoint(90, 90));
        QCoreApplication::processEvents();
        QCOMPARE(window.mapToGlobal(QPoint(0, 0)), QPoint(140, 130));
    }

    void framelessFlagHidesAVisibleWindow()
    {
        Window window;
        window.resize(400, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setCustomWindowChromeEnabled(true);
        QVERIFY(!window.isVisible());
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.titleBar()->isHidden());
        QCOMPARE(window.backdropState().reason, QStringLiteral("painted-material-fallback"));
    }

    void acrylicFallsBackOnX11WithoutTheCompositorLayer()
    {
        Window window;
        window.setBackdropEffect(BackdropEffect::Acrylic);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const BackdropCapabilities capabilities = window.backdropCapabilities();
        QVERIFY(!capabilities.compositorBlur);
        QCOMPARE(capabilities.provider, QStringLiteral("painted-material"));
        QCOMPARE(window.backdropState().surfaceMode, BackdropSurfaceMode::PaintedOpaque);
    }

private:
    int m_argc = 1;
    char m_arg0[16] = "tst_windowing";
    char *m_argv[2] = { m_arg0, nullptr };
    std::unique_ptr<QApplication> m_app;
};

ZUZEZUZA_TEST_WITHOUT_APPLICATION(WindowXcbTest);
#include "tst_windowxcb.moc"
