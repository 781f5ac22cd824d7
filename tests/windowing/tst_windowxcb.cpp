/*
 * Exercises custom-chrome windows on an X11 display where nothing accepts a system move or resize,
 * so the window has to move and resize itself. initTestCase() must first point the environment at
 * the fixture's display and build the application that the other tests share. Some tests send
 * input through QTest or the title bar's signals, while pressOn() calls the window's private
 * handler directly to read its answer. The mouse grab serves as the sign of a running resize: the
 * window holds it from the press until release, hiding or loss of the grab.
 */
#include "TestRunner.h"

#include "windowing/ClientSideFrameEdgeOverlay.h"
#include "windowing/TitleBar.h"
#include "windowing/Window.h"
#include "windowing/Window_p.h"
#include "windowing/compatibility/WindowChromeCompat.h"

#include <QtCore/QFile>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

using namespace velora::windowing;

namespace {

// The overlay is found by object name and cast unchecked, so the window must already have one
// under that name.
QWidget *resizeZone(Window &window, int index)
{
    return static_cast<ClientSideFrameEdgeOverlay *>(
        window.findChild<QWidget *>(QStringLiteral("veloraWindowFrameEdgeOverlay")))
        ->hitZone(index);
}

// A custom-chrome window at a known place; nothing on this display takes a system resize.
void showAt(Window &window, const QRect &geometry)
{
    // Chrome goes on before show(), because switching it on for a visible window hides it.
    window.setCustomWindowChromeEnabled(true);
    window.setGeometry(geometry);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // X11 applies geometry asynchronously, and the tests' expected rectangles count from this
    // exact start.
    QTRY_COMPARE(window.geometry(), geometry);
}

// Returns the handler's own answer: true when it took the press as the start of a resize. No
// release follows, so the caller has to end the resize.
bool pressOn(Window &window, QWidget *source, const QPoint &local)
{
    QMouseEvent press(QEvent::MouseButtonPress, local, source->mapToGlobal(local), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    return WindowPrivate::get(&window)->handleResizeBorderMouseEvent(source, &press);
}

} // namespace

// The xcb-only paths, on the private Xvfb of the CTest fixture (no window manager runs there). The
// class builds its own xcb application; without the fixture it is skipped.
class WindowXcbTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QFile display(qEnvironmentVariable("ZUZEZUZA_XVFB_STATE") + QStringLiteral(".display"));
        // With the variable unset the path is just ".display", which could exist in the working
        // directory, so the variable is tested too.
        if (qEnvironmentVariableIsEmpty("ZUZEZUZA_XVFB_STATE") || !display.open(QIODevice::ReadOnly))
            QSKIP("needs the Xvfb fixture");
        // Drops the line end, so that a file holding "99" and a newline gives ":99".
        const QByteArray number = display.readAll().trimmed();
        QVERIFY(!number.isEmpty());
        // Both variables must be set before QApplication is constructed, since it picks its
        // platform and display then.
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
        // The window follows the offset from the grab point: (100, 100) + (40, 30) = (140, 130).
        Q_EMIT window.titleBar()->dragMoved(grab + QPoint(40, 30));
        QTRY_COMPARE(window.mapToGlobal(QPoint(0, 0)), QPoint(140, 130));
        Q_EMIT window.titleBar()->dragFinished();
        // A move after the drag has ended must be ignored; a live drag would put the window at
        // (190, 190).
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
        // Qt hides a visible window when its window flags change, so the caller has to show it
        // again.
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
        // Asking for Acrylic is no error here: without compositor blur the window settles on an
        // opaque painted surface.
        QVERIFY(!capabilities.compositorBlur);
        QCOMPARE(capabilities.provider, QStringLiteral("painted-material"));
        QCOMPARE(window.backdropState().surfaceMode, BackdropSurfaceMode::PaintedOpaque);
    }

    void manualResizeStopsAtTheMinimumWidth()
    {
        Window window;
        showAt(window, QRect(100, 100, 400, 520));
        QWidget *right = resizeZone(window, 3);
        QTRY_VERIFY(right->isVisible());
        const QPoint local(right->width() / 2, right->height() / 2);
        const QPoint pressed = right->mapToGlobal(local);
        QTest::mousePress(right, Qt::LeftButton, {}, local);
        // The window takes the grab, not the zone that was pressed.
        QCOMPARE(QWidget::mouseGrabber(), &window);
        QCOMPARE(window.cursor().shape(), Qt::SizeHorCursor);

        // 400 - 200 = 200 is below the minimum, so the width stops at 320.
        QTest::mouseMove(right, local - QPoint(200, 0));
        QTRY_COMPARE(window.geometry(), QRect(100, 100, 320, 520)); // right edge at left + 319
        // The zone moved with the edge; the drag still counts from the press.
        QTest::mouseMove(right, right->mapFromGlobal(pressed + QPoint(60, 0)));
        // Counted from the press, 400 + 60 = 460; adding the 260 px of travel since the last move
        // to the clamped 320 would give 580.
        QTRY_COMPARE(window.geometry(), QRect(100, 100, 460, 520));
        QTest::mouseRelease(right, Qt::LeftButton, {}, right->mapFromGlobal(pressed + QPoint(60, 0)));
        QVERIFY(QWidget::mouseGrabber() == nullptr);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    void captionButtonsAndMaximizedWindowsDoNotResize()
    {
        Window window;
        showAt(window, QRect(100, 100, 400, 520));
        auto *close = window.findChild<QWidget *>(QStringLiteral("veloraWindowCloseButton"));
        QVERIFY(!pressOn(window, close, QPoint(close->width() / 2, 2)));
        QVERIFY(QWidget::mouseGrabber() == nullptr);

        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        // Points 2 px inside the left and right sides must not start a resize while the window is
        // maximized.
        QVERIFY(!pressOn(window, &window, QPoint(2, 300)));
        QVERIFY(!pressOn(window, &window, QPoint(window.width() - 2, 300)));
        QVERIFY(QWidget::mouseGrabber() == nullptr);
    }

    void hidingOrLosingTheGrabEndsTheResize()
    {
        Window window;
        showAt(window, QRect(100, 100, 400, 520));
        QWidget *right = resizeZone(window, 3);
        QTRY_VERIFY(right->isVisible());
        const QPoint local(right->width() / 2, right->height() / 2);
        QVERIFY(pressOn(window, right, local));
        QCOMPARE(QWidget::mouseGrabber(), &window);
        window.hide();
        QVERIFY(QWidget::mouseGrabber() == nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The hidden window's resize must not resume once it is shown again.
        QTest::mouseMove(&window, QPoint(300, 300));
        QCoreApplication::processEvents();
        QCOMPARE(window.size(), QSize(400, 520));

        QVERIFY(pressOn(window, resizeZone(window, 3), local));
        QWidget other;
        other.resize(100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // Qt has one mouse grabber at a time, so this takes the grab away from the window in
        // mid-resize.
        other.grabMouse();
        // The left button still counts as held and the pointer is 80 px further right, so a live
        // resize would widen the window to 480.
        QMouseEvent move(QEvent::MouseMove, QPointF(local),
            QPointF(right->mapToGlobal(local) + QPoint(80, 0)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!WindowPrivate::get(&window)->handleResizeBorderMouseEvent(&window, &move));
        other.releaseMouse();
        QCoreApplication::processEvents();
        QCOMPARE(window.size(), QSize(400, 520));
    }

private:
    // QApplication keeps references to argc and argv, so they must outlive it. Members are
    // destroyed in reverse order, so m_app has to stay declared last.
    int m_argc = 1;
    char m_arg0[16] = "tst_windowing";
    char *m_argv[2] = { m_arg0, nullptr };
    std::unique_ptr<QApplication> m_app;
};

ZUZEZUZA_TEST_WITHOUT_APPLICATION(WindowXcbTest);
#include "tst_windowxcb.moc"
