/*
 * Checks the window chrome helper without a visible window: how a point is classified for hit
 * testing, how options and runtime capabilities change margins and window flags, and what the
 * backdrop functions answer when the platform is not X11. The chrome tests wrap a plain QWidget or
 * a null pointer, since both must give defined answers. The runtime capabilities are state shared
 * by all tests here, so they are reset after each one. Backdrop reevaluation is tested through
 * posted events, which arrive only once the queue is delivered.
 */
#include "TestRunner.h"

#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"
#include "windowing/compatibility/WindowChromeCompat.h"

#include <QtCore/QEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

using velora::compatibility::WindowChromeCompat;
using velora::compatibility::WindowChromeOptions;
using velora::windowing::BackdropEffect;
using HitTest = WindowChromeCompat::HitTest;
namespace compat = velora::compatibility;

namespace {

// Gives a title bar 36 high across an 800 wide window, with an 8 pixel resize border. The hit
// tests pair it with a window size of 800 by 600.
WindowChromeOptions titleBarOptions()
{
    WindowChromeOptions options;
    options.titleBarRect = QRect(0, 0, 800, 36);
    options.resizeBorderWidth = 8;
    return options;
}

class EventCounter : public QWidget
{
public:
    // Counts the event and still passes it on, so the widget behaves as usual.
    bool event(QEvent *event) override
    {
        if (compat::detail::isWindowBackdropReevaluationEvent(event))
            ++reevaluations;
        return QWidget::event(event);
    }
    int reevaluations = 0;
};

} // namespace

class WindowChromeCompatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test function and each data row, also after a failure, so a
    // preference set by one test cannot reach the next.
    void cleanup() { compat::detail::setRuntimePlatformCapabilities({}); }

    void classifyHitTest_data()
    {
        QTest::addColumn<int>("border");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("expected");

        // The point lies in the left and top borders and in the title bar at once. Corners win
        // over edges, and the border wins over the caption, as the next row shows at (400, 3).
        QTest::newRow("top-left corner") << 8 << true << QPoint(3, 3) << int(WindowChromeCompat::TopLeft);
        QTest::newRow("top edge") << 8 << true << QPoint(400, 3) << int(WindowChromeCompat::Top);
        QTest::newRow("caption") << 8 << true << QPoint(400, 20) << int(WindowChromeCompat::Caption);
        QTest::newRow("content") << 8 << true << QPoint(400, 300) << int(WindowChromeCompat::Client);
        QTest::newRow("bottom-right") << 8 << true << QPoint(795, 595)
                                      << int(WindowChromeCompat::BottomRight);
        // The right border covers x from 792 to 799, so 792 is its first pixel and 800 in the next
        // row is already outside.
        QTest::newRow("right edge") << 8 << true << QPoint(792, 300) << int(WindowChromeCompat::Right);
        QTest::newRow("outside") << 8 << true << QPoint(800, 300) << int(WindowChromeCompat::Client);
        // With hit testing disabled, points that would be a corner or a caption become Client, so
        // both kinds are tried.
        QTest::newRow("disabled corner") << 8 << false << QPoint(3, 3) << int(WindowChromeCompat::Client);
        QTest::newRow("disabled caption") << 8 << false << QPoint(400, 20) << int(WindowChromeCompat::Client);
        // A border width of 0 leaves no edge zones: the bottom strip is content, and (2, 2) falls
        // through to the caption.
        QTest::newRow("no border edge") << 0 << true << QPoint(400, 596) << int(WindowChromeCompat::Client);
        QTest::newRow("no border caption") << 0 << true << QPoint(2, 2) << int(WindowChromeCompat::Caption);
    }

    void classifyHitTest()
    {
        QFETCH(int, border);
        QFETCH(bool, enabled);
        QFETCH(QPoint, point);
        QFETCH(int, expected);
        WindowChromeOptions options = titleBarOptions();
        options.resizeBorderWidth = border;
        options.hitTestEnabled = enabled;
        QCOMPARE(int(WindowChromeCompat::classifyHitTest(options, QSize(800, 600), point)), expected);
    }

    void dragExclusionIsClient()
    {
        WindowChromeOptions options = titleBarOptions();
        // The excluded area spans x 380 to 419 and y 10 to 29 inside the title bar. It turns (400,
        // 20) from Caption into Client, while (300, 20) still drags the window.
        options.dragExclusionRects = { QRect(380, 10, 40, 20) };
        QCOMPARE(WindowChromeCompat::classifyHitTest(options, QSize(800, 600), QPoint(400, 20)),
            WindowChromeCompat::Client);
        QCOMPARE(WindowChromeCompat::classifyHitTest(options, QSize(800, 600), QPoint(300, 20)),
            WindowChromeCompat::Caption);
    }

    void defaultsFollowTheRuntimePreference()
    {
        QWidget window;
        WindowChromeCompat plain(&window);
        QVERIFY(!plain.usesCustomWindowChrome());
        QCOMPARE(plain.clientSideFrameMargin(), 0);
        QCOMPARE(WindowChromeCompat::currentPlatform(), 2);

        // This writes through a reference to the shared capabilities. The preference is set before
        // the second object is constructed, as its default options follow it.
        compat::detail::runtimePlatformCapabilities().preferCustomWindowChrome = true;
        WindowChromeCompat custom(&window);
        QVERIFY(custom.usesCustomWindowChrome());
        QCOMPARE(custom.clientSideFrameMargin(), 16);
        QVERIFY(!custom.prefersNativeMacControls());
        // Without a window the margin stays 0 even though custom chrome is now preferred.
        QCOMPARE(WindowChromeCompat(nullptr).clientSideFrameMargin(), 0);
        QCOMPARE(WindowChromeCompat(nullptr).hitTestLocal(QPoint(0, 0)), WindowChromeCompat::Client);
    }

    void platformWindowFlags()
    {
        QWidget window;
        WindowChromeCompat chrome(&window);
        chrome.applyPlatformWindowFlags();
        QVERIFY(window.isWindow());
        QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // This is a copy, so the edited options reach the chrome only through configure. The flags
        // are then applied again to check the frameless result.
        WindowChromeOptions options = chrome.options();
        options.customChrome = true;
        chrome.configure(options);
        chrome.applyPlatformWindowFlags();
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Qt sets this attribute on new widgets, so finding it off shows that the chrome cleared
        // it.
        QVERIFY(!window.testAttribute(Qt::WA_ContentsMarginsRespectsSafeArea));
    }

    void systemMoveNeedsAVisibleWindow()
    {
        QWidget window;
        WindowChromeCompat chrome(&window);
        // The widget was never shown, so the move must be refused. The handle check then confirms
        // that the attempt did not create a native window as a side effect.
        QVERIFY(!chrome.beginSystemMove(QPoint(10, 10)));
        QVERIFY(!window.windowHandle()); // the window system was not asked
        QVERIFY(!chrome.beginSystemResize(Qt::Edges(), QPoint()));
        QVERIFY(!WindowChromeCompat(nullptr).beginSystemMove(QPoint()));
    }

    void manualFallbackOnlyOnXcbWithCustomChrome()
    {
        QWidget window;
        WindowChromeCompat chrome(&window);
        // Without custom chrome the fallback is refused on every platform, so this check does not
        // depend on where the test runs.
        QVERIFY(!chrome.manualMoveResizeFallbackAllowed());
        WindowChromeOptions options = chrome.options();
        options.customChrome = true;
        chrome.configure(options);
        // This test runs offscreen: not X11, so no fallback either.
        QCOMPARE(chrome.manualMoveResizeFallbackAllowed(), compat::detail::isXcbPlatform());
    }

    void hintQueries()
    {
        QWidget window;
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
        // The hint enumerator exists only from Qt 6.9 on, so the choice has to be made by the
        // preprocessor; a runtime check would not compile on older versions.
        QVERIFY(WindowChromeCompat::expandedClientAreaHintsAvailable());
        window.setWindowFlag(Qt::ExpandedClientAreaHint);
        QVERIFY(WindowChromeCompat::windowHasExpandedClientAreaHint(&window));
#else
        // Qt before 6.9 has neither hint: every hint query answers false.
        QVERIFY(!WindowChromeCompat::expandedClientAreaHintsAvailable());
        QVERIFY(!WindowChromeCompat::windowHasExpandedClientAreaHint(&window));
        QVERIFY(!WindowChromeCompat::windowHasNoTitleBarBackgroundHint(&window));
#endif
        QVERIFY(!WindowChromeCompat::windowHasExpandedClientAreaHint(nullptr));
        QVERIFY(!WindowChromeCompat::windowHasNoTitleBarBackgroundHint(nullptr));
    }

    void platformStepOffX11()
    {
        QWidget window;
        const auto capabilities = compat::detail::platformBackdropCapabilities();
        QCOMPARE(capabilities.provider, QStringLiteral("painted-material"));
        QVERIFY(!capabilities.compositorBlur);
        QVERIFY(!capabilities.nativeMica);

        using compat::detail::applyPlatformSystemBackdrop;
        // Solid needs nothing from the platform, so it counts as applied, even for the null window
        // below.
        const auto solid = applyPlatformSystemBackdrop(&window, BackdropEffect::Solid, false, false);
        QVERIFY(solid.applied);
        QCOMPARE(solid.reason, QStringLiteral("solid-requested"));
        QCOMPARE(solid.surfaceMode, velora::windowing::BackdropSurfaceMode::SolidOpaque);
        QVERIFY(applyPlatformSystemBackdrop(nullptr, BackdropEffect::Solid, false, false).applied);

        // A null window is reported with its own reason, distinct from the missing compositor blur
        // that a real window gets for Acrylic. The reasons are compared as exact strings, so
        // renaming one breaks this test.
        const auto noWindow = applyPlatformSystemBackdrop(nullptr, BackdropEffect::Mica, false, false);
        QVERIFY(!noWindow.applied);
        QCOMPARE(noWindow.reason, QStringLiteral("native-window-unavailable"));
        const auto acrylic = applyPlatformSystemBackdrop(&window, BackdropEffect::Acrylic, true, true);
        QVERIFY(!acrylic.applied);
        QCOMPARE(acrylic.reason, QStringLiteral("linux-compositor-blur-unavailable"));
        QVERIFY(!compat::detail::requestPlatformForegroundActivation(&window));
    }

    void reevaluationRequestsArePostedToTheWindow()
    {
        EventCounter window;
        QWidget child(&window);
        // A request made on a child is posted to its top-level window, and a null widget is
        // ignored. The two valid requests are not merged, hence the count of 2 after delivery.
        compat::detail::requestWindowBackdropReevaluation(&child);
        compat::detail::requestWindowBackdropReevaluation(&window);
        compat::detail::requestWindowBackdropReevaluation(nullptr);
        QCOMPARE(window.reevaluations, 0); // posted, not sent
        QCoreApplication::sendPostedEvents(&window);
        QCOMPARE(window.reevaluations, 2);
        QVERIFY(!compat::detail::isWindowBackdropReevaluationEvent(nullptr));
        // An event of the plain User type must not be taken for a reevaluation request, or
        // unrelated custom events would trigger one.
        QEvent other(QEvent::User);
        QVERIFY(!compat::detail::isWindowBackdropReevaluationEvent(&other));
    }
};

ZUZEZUZA_TEST(WindowChromeCompatTest);
#include "tst_windowchromecompat.moc"
