/*
 * Checks that a blurred backdrop on X11 is applied, kept up to date and withdrawn, by driving real
 * windows while a separate process plays the compositor. What the probe reports and what a
 * window's backdropState says are compared with the blur property that another X client reads from
 * the server, so a state that claims blur without writing it fails. initTestCase points the
 * process at the private display before it creates the QApplication, and the tests rely on that
 * order. cleanup then stops the compositor and restores the library candidates after each test, so
 * a test begins without a compositor unless it starts one.
 */
#include "TestRunner.h"

#include "core/VeloraElement.h"
#include "windowing/Window.h"
#include "windowing/compatibility/LinuxCompositorBlur_p.h"
#include "windowing/compatibility/WindowChromeCompat.h"

#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cmath>
#include <memory>

using namespace velora::windowing;
using velora::VeloraElement;
namespace blur = velora::compatibility::detail;

namespace {

// The compositor stand-in built with the tests: it owns the compositor selection while it runs and,
// asked to, lists the blur atom on the root window. Killed with the object, also when a test fails.
class Compositor
{
public:
    ~Compositor() { stop(); }

    // Returns true only once the child has printed "ready", so a probe made after that does not
    // race its start-up. A wait that times out after 5 s gives false and leaves the process in
    // m_process, where the next stop() disposes of it.
    bool start(bool advertiseBlur)
    {
        stop();
        m_process = std::make_unique<QProcess>();
        QStringList arguments { QStringLiteral("serve") };
        if (advertiseBlur)
            arguments << QStringLiteral("--blur");
        m_process->start(standIn(), arguments);
        if (!m_process->waitForStarted(5000))
            return false;
        // readyRead may deliver only part of a line. Waiting for a complete one keeps readLine()
        // from returning a fragment that would not match "ready".
        while (!m_process->canReadLine()) {
            if (!m_process->waitForReadyRead(5000))
                return false;
        }
        return m_process->readLine().trimmed() == "ready";
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->kill();
        // Waits for the process to be gone before the QProcess is destroyed, since destroying one
        // that still runs makes Qt warn and kill it itself. With the process its X connection
        // ends, and the compositor selection it owned is released.
        m_process->waitForFinished(5000);
        m_process.reset();
    }

    // The window's blur property as a second X client reads it: empty when there is none.
    static QList<long> readBack(WId window, bool *present)
    {
        QProcess reader;
        reader.start(standIn(), { QStringLiteral("read"), QString::number(quint64(window)) });
        reader.waitForFinished(5000);
        // The reader prints type, format and then the values: "CARDINAL 32 0 0 300 200" sets
        // present and yields 0, 0, 300, 200. Any other type or format, or no output, clears
        // present and leaves the list empty. The caller's pointer is written unconditionally, so
        // it must not be null.
        const QList<QByteArray> words = reader.readAllStandardOutput().trimmed().split(' ');
        *present = words.value(0) == "CARDINAL" && words.value(1) == "32";
        QList<long> items;
        // Starts at 2 to step over the type and format words.
        for (qsizetype i = 2; *present && i < words.size(); ++i)
            items << words.at(i).toLong();
        return items;
    }

    static QString standIn() { return qEnvironmentVariable("ZUZEZUZA_COMPOSITOR_STANDIN"); }

private:
    std::unique_ptr<QProcess> m_process;
};

// The device rectangles of the property, as a region.
QRegion deviceRegion(const QList<long> &items)
{
    // The list is flat, four numbers to a rectangle: x, y, width, height. Eight items give
    // rectangles at 0 and 4; a trailing group of fewer than four is ignored.
    QRegion region;
    for (qsizetype i = 0; i + 3 < items.size(); i += 4)
        region |= QRect(int(items[i]), int(items[i + 1]), int(items[i + 2]), int(items[i + 3]));
    return region;
}

// The tests below compute with this 800 x 600 size, so changing it means changing their expected
// rectangles too. Chrome and effect are set before show(), so they are known when the native
// window is created.
void showAcrylic(Window &window)
{
    window.setCustomWindowChromeEnabled(true);
    window.setBackdropEffect(BackdropEffect::Acrylic);
    window.setGeometry(60, 60, 800, 600);
    window.show();
}

using ErrorHandler = int (*)(void *, void *);
int s_outerErrors = 0;
// Xlib passes its handler no user data, which is why the count lives in a static. Xlib ignores the
// return value.
int countingHandler(void *, void *)
{
    ++s_outerErrors;
    return 0;
}

} // namespace

// The X11 backdrop on a private Xvfb with the Composite extension: the compositor stand-in plays the
// desktop's compositor. Without the fixture the class is skipped.
class CompositorBlurTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QFile display(qEnvironmentVariable("ZUZEZUZA_XVFB_STATE") + QStringLiteral(".display"));
        // With the variable empty the path would be just ".display" in the working directory, so
        // the variable is tested before the file is opened.
        if (qEnvironmentVariableIsEmpty("ZUZEZUZA_XVFB_STATE") || !display.open(QIODevice::ReadOnly))
            QSKIP("needs the Xvfb fixture");
        QVERIFY2(QFile::exists(Compositor::standIn()), "the compositor stand-in is not built");
        // A file holding "99" and a newline becomes ":99". Both variables must be set before the
        // QApplication exists, because it loads the platform plugin and connects to the display in
        // its constructor.
        qputenv("DISPLAY", ":" + display.readAll().trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    // Qt Test runs this after each test function and each data row, also after a failed one. The
    // empty list brings back the default library lookup.
    void cleanup()
    {
        m_compositor.stop();
        blur::setX11LibraryCandidates({});
    }

    void cleanupTestCase() { m_app.reset(); }

    void loadsTheRuntimeXlib()
    {
        blur::setX11LibraryCandidates({});
        QVERIFY(blur::queryLinuxBackdropCapabilities().x11LibraryUsable);
        QCOMPARE(blur::loadedX11LibraryFileName(), QStringLiteral("libX11.so.6"));

        // Only where the runtime name is missing does the development name stand in.
        blur::setX11LibraryCandidates(
            { { QStringLiteral("zuzezuza-no-such-x11"), 6 }, { QStringLiteral("X11"), -1 } });
        // A version of 6 asks for libX11.so.6, while -1 asks for the name without a number,
        // libX11.so. The first candidate cannot be loaded, so the second is the one reported.
        QVERIFY(blur::queryLinuxBackdropCapabilities().x11LibraryUsable);
        QCOMPARE(blur::loadedX11LibraryFileName(), QStringLiteral("libX11.so"));
    }

    void missingXlibPaintsTheMaterial()
    {
        QVERIFY(m_compositor.start(true));
        // The compositor runs and offers blur, so the missing library alone accounts for the
        // painted result. The list holds no second candidate to fall back on, and it is set before
        // the window is built.
        blur::setX11LibraryCandidates({ { QStringLiteral("zuzezuza-no-such-x11"), -1 } });
        const blur::LinuxBackdropProbe probe = blur::queryLinuxBackdropCapabilities();
        QVERIFY(probe.onX11);
        QVERIFY(!probe.x11LibraryUsable);
        QVERIFY(blur::loadedX11LibraryFileName().isEmpty());

        Window window;
        showAcrylic(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const BackdropCapabilities capabilities = window.backdropCapabilities();
        QVERIFY(!capabilities.alphaSurfaceSupported && !capabilities.compositorBlur);
        QCOMPARE(capabilities.provider, QStringLiteral("painted-material"));
        QCOMPARE(window.backdropState().surfaceMode, BackdropSurfaceMode::PaintedOpaque);
        QCOMPARE(window.backdropState().reason, QStringLiteral("painted-material-fallback"));
    }

    void probeAndPlatformReasons_data()
    {
        QTest::addColumn<int>("compositor"); // 0 none, 1 without the blur atom, 2 with it
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("reason");
        const int acrylic = int(BackdropEffect::Acrylic);
        const QString painted = QStringLiteral("painted-material");
        const QString kwin = QStringLiteral("kwin-x11-blur");
        QTest::newRow("no compositor")
            << 0 << true << acrylic << painted << QStringLiteral("x11-compositor-inactive");
        QTest::newRow("compositor without blur")
            << 1 << true << acrylic << painted << QStringLiteral("x11-compositor-blur-unavailable");
        // In this row and the next the provider is the blur one although no blur is applied: the
        // provider tells what the platform offers, the reason tells why this window or this effect
        // does not get it.
        QTest::newRow("opaque window")
            << 2 << false << acrylic << kwin << QStringLiteral("x11-alpha-surface-unavailable");
        QTest::newRow("mica") << 2 << true << int(BackdropEffect::Mica) << kwin
                              << QStringLiteral("linux-blur-represents-acrylic-only");
        QTest::newRow("blur") << 2 << true << acrylic << kwin << QStringLiteral("kwin-x11-blur-active");
    }

    void probeAndPlatformReasons()
    {
        QFETCH(int, compositor);
        QFETCH(bool, translucent);
        QFETCH(int, effect);
        QFETCH(QString, provider);
        QFETCH(QString, reason);
        // Row value 0 starts nothing and depends on cleanup() having stopped the compositor of an
        // earlier row.
        if (compositor > 0)
            QVERIFY(m_compositor.start(compositor == 2));

        const blur::LinuxBackdropProbe probe = blur::queryLinuxBackdropCapabilities();
        QVERIFY(probe.onX11 && probe.x11LibraryUsable);
        // Value 1 must give an active compositor with alpha surfaces but no blur, value 2 all
        // three, and value 0 none.
        QCOMPARE(probe.compositorActive, compositor > 0);
        QCOMPARE(probe.blurRegionAdvertised, compositor == 2);
        const BackdropCapabilities capabilities = blur::platformBackdropCapabilities();
        QCOMPARE(capabilities.provider, provider);
        QCOMPARE(capabilities.alphaSurfaceSupported, compositor > 0);
        QCOMPARE(capabilities.compositorBlur, compositor == 2);

        QWidget window;
        // Must come before show(): an X11 window gets its visual when it is created, and only a
        // visual with alpha can be translucent.
        window.setAttribute(Qt::WA_TranslucentBackground, translucent);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(blur::x11WindowHasAlphaSurface(&window), translucent);
        const auto result = blur::applyPlatformSystemBackdrop(&window, BackdropEffect(effect), false, false);
        QCOMPARE(result.reason, reason);
        // Only the "blur" row expects success. In the others the property must be absent, which
        // the read-back below checks against the same flag.
        QCOMPARE(result.applied, reason == QStringLiteral("kwin-x11-blur-active"));
        bool present = false;
        const QList<long> items = Compositor::readBack(window.winId(), &present);
        QCOMPARE(present, result.applied);
        if (present) {
            QCOMPARE(items, blur::kwinBlurRegionData(&window));
            // A plain window: all of it, square.
            QCOMPARE(deviceRegion(items).boundingRect(),
                QRect(QPoint(0, 0), window.size() * window.devicePixelRatio()));
            // One rectangle, as a square region needs no more. At a ratio of 1 the 300 x 200
            // window gives 0, 0, 300, 200.
            QCOMPARE(items.size(), 4);
        }
    }

    void acrylicWindowBlursItsFrameInDevicePixels()
    {
        QVERIFY(m_compositor.start(true));
        Window window;
        showAcrylic(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.backdropState().reason, QStringLiteral("kwin-x11-blur-active"));
        QCOMPARE(window.backdropState().surfaceMode, BackdropSurfaceMode::CompositedTransparent);
        QVERIFY(window.backdropState().platformApplied);
        // The frame lies 16 inside the window on each side: 800 - 2 * 16 = 768 and 600 - 2 * 16 =
        // 568.
        QCOMPARE(window.property("veloraOverlaySurfaceRect").toRect(), QRect(16, 16, 768, 568));

        bool present = false;
        const QList<long> items = Compositor::readBack(window.winId(), &present);
        QVERIFY(present);
        QCOMPARE(items, blur::kwinBlurRegionData(&window));
        // A rounded shape cannot be a single rectangle, so there must be more than four values, in
        // whole groups.
        QVERIFY(items.size() % 4 == 0 && items.size() > 4);

        // The rounded frame, scaled: left and top rounded down, extents rounded up.
        const double s = window.devicePixelRatio();
        const QRegion device = deviceRegion(items);
        // At a ratio of 1.3, 16 becomes 20.8 and is floored to 20, 768 becomes 998.4 and is raised
        // to 999, and 568 becomes 738.4 and is raised to 739.
        const QRect expected(int(std::floor(16 * s)), int(std::floor(16 * s)), int(std::ceil(768 * s)),
            int(std::ceil(568 * s)));
        QCOMPARE(device.boundingRect(), expected);
        // Two opposite corners must lie outside the region while its centre and the middles of the
        // left and top edges lie inside: the corners are cut, yet the blur still reaches the
        // edges.
        QVERIFY(!device.contains(expected.topLeft()));
        QVERIFY(!device.contains(expected.bottomRight()));
        QVERIFY(device.contains(expected.center()));
        QVERIFY(device.contains(QPoint(expected.left(), expected.center().y())));
        QVERIFY(device.contains(QPoint(expected.center().x(), expected.top())));
        qInfo("device pixel ratio %g, %d rectangles", s, int(items.size() / 4));

        // Switching the blur off takes the property away.
        window.setBackdropEffect(BackdropEffect::Solid);
        QCOMPARE(window.backdropState().reason, QStringLiteral("solid-requested"));
        Compositor::readBack(window.winId(), &present);
        QVERIFY(!present);
    }

    // High contrast lets nothing of the desktop through: the blur goes, the frame is the theme's solid
    // colour, and the blur comes back with another theme.
    void contrastThemeTakesTheBlurAway()
    {
        QVERIFY(m_compositor.start(true));
        Window window;
        showAcrylic(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.backdropState().reason, QStringLiteral("kwin-x11-blur-active"));

        VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
        // A failing QCOMPARE returns from the function at once. The theme is shared by the whole
        // process, so the guard keeps high contrast from leaking into later tests.
        const auto restore = qScopeGuard([] { VeloraElement::setTheme(VeloraElement::Theme::Light); });
        // Compared without waiting, so the switch must have taken effect by the time setTheme()
        // returns.
        QCOMPARE(window.backdropState().reason, QStringLiteral("high-contrast"));
        QCOMPARE(window.backdropState().surfaceMode, BackdropSurfaceMode::SolidOpaque);
        QVERIFY(!window.backdropState().platformApplied);
        bool present = true;
        Compositor::readBack(window.winId(), &present);
        QVERIFY(!present);
        const QImage image = window.grab().toImage();
        // The grabbed image is measured in device pixels, so the logical point 400, 400, well
        // inside the frame, is scaled first. The expected colour depends on whether the window is
        // active.
        const QPoint inside(int(400 * image.devicePixelRatio()), int(400 * image.devicePixelRatio()));
        QCOMPARE(image.pixel(inside), window.themeBackdrop(window.isActiveWindow()).rgba());

        VeloraElement::setTheme(VeloraElement::Theme::Light);
        QTRY_COMPARE(window.backdropState().reason, QStringLiteral("kwin-x11-blur-active"));
        Compositor::readBack(window.winId(), &present);
        QVERIFY(present);
    }

    void aBurstOfResizesWritesOnce()
    {
        QVERIFY(m_compositor.start(true));
        Window window;
        showAcrylic(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.backdropState().reason, QStringLiteral("kwin-x11-blur-active"));
        blur::KWinBlurRegionUpdater *updater = blur::findKWinBlurRegionUpdater(&window);
        QVERIFY(updater);
        QVERIFY(updater->isActive());
        QCOMPARE(updater->healthTimer().interval(), 2000);
        QCOMPARE(updater->healthTimer().timerType(), Qt::VeryCoarseTimer);
        // Lets writes still pending from showing the window happen now, so that they are not
        // counted with the burst.
        QCoreApplication::processEvents();
        const int writes = updater->refreshWrites();

        for (int step = 1; step <= 5; ++step)
            window.resize(800 + 10 * step, 600 + 4 * step);
        // The loop above never returns to the event loop, so five resizes must have written
        // nothing yet. The next lines wait for the single write, then process events again to
        // catch a second one.
        QCOMPARE(updater->refreshWrites(), writes); // deferred
        QTRY_COMPARE(updater->refreshWrites(), writes + 1);
        QCoreApplication::processEvents();
        QCOMPARE(updater->refreshWrites(), writes + 1);

        bool present = false;
        const QList<long> items = Compositor::readBack(window.winId(), &present);
        QVERIFY(present);
        const double s = window.devicePixelRatio();
        // The last step is 800 + 10 * 5 = 850 wide; less the 16 on both sides that is 818, or 818
        // device pixels at a ratio of 1. The one write must therefore carry the final size, not an
        // earlier step.
        QCOMPARE(deviceRegion(items).boundingRect().width(), int(std::ceil((850 - 32) * s)));
    }

    void losingTheCompositorFallsBackWithinTheHealthCheck()
    {
        QVERIFY(m_compositor.start(true));
        Window window;
        showAcrylic(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.backdropState().reason, QStringLiteral("kwin-x11-blur-active"));
        // Created once the blur is active, so whatever it records comes from the loss of the
        // compositor.
        QSignalSpy changed(&window, &Window::backdropStateChanged);

        m_compositor.stop();
        // The check runs every 2 s on a very coarse timer, which may fire up to a second late.
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 3500);
        const BackdropState state = changed.last().first().value<BackdropState>();
        QCOMPARE(state.surfaceMode, BackdropSurfaceMode::PaintedOpaque);
        QCOMPARE(state.backend, BackdropBackend::PaintedMaterial);
        QCOMPARE(state.reason, QStringLiteral("painted-material-fallback"));
        // The updater stays attached to the window after the fallback but is no longer active.
        QVERIFY(!blur::findKWinBlurRegionUpdater(&window)->isActive());
        bool present = true;
        Compositor::readBack(window.winId(), &present);
        QVERIFY(!present);
    }

    void customChromeOnAShownOpaqueWindowKeepsItsVisual()
    {
        Window window; // built without a compositor: no alpha surface is asked for
        window.setBackdropEffect(BackdropEffect::Acrylic);
        window.resize(600, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.testAttribute(Qt::WA_TranslucentBackground));

        // The window already has its native surface, made without alpha. A compositor that arrives
        // later cannot change the visual of an existing X11 window, so the blur is offered but
        // must be refused for this one.
        QVERIFY(m_compositor.start(true));
        window.setCustomWindowChromeEnabled(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.backdropState().reason, QStringLiteral("x11-alpha-surface-unavailable"));
        QCOMPARE(window.backdropState().surfaceMode, BackdropSurfaceMode::PaintedOpaque);
        bool present = true;
        Compositor::readBack(window.winId(), &present);
        QVERIFY(!present);
    }

    void xErrorOnTheOwnConnectionIsContained()
    {
        WId dead = 0;
        {
            // The inner scope destroys the window and leaves an id the server no longer knows.
            // Using it makes the server answer with an error, which is what the two calls below
            // need.
            QWindow native;
            native.create();
            dead = native.winId();
        }
        QCoreApplication::processEvents(); // the destruction reaches the server

        // Xlib's default handler ends the process; a counting handler stands in for it here.
        QLibrary xlib(QStringLiteral("X11"), 6);
        auto setHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(xlib.resolve("XSetErrorHandler"));
        QVERIFY(setHandler);
        s_outerErrors = 0;
        // Xlib keeps one error handler for the whole process and hands back the one it replaces.
        const ErrorHandler previous = setHandler(&countingHandler);
        const bool written = blur::applyKWinBlurRegionToWindow(dead, true, { 0, 0, 10, 10 }, false);
        const bool removed = blur::applyKWinBlurRegionToWindow(dead, false, {}, false);
        // Put back before the checks, because a failing one returns early and would leave the
        // counting handler installed.
        setHandler(previous);
        QVERIFY(!written);
        QVERIFY(!removed);
        // Both calls must report failure through their result while the handler installed around
        // them sees nothing.
        QCOMPARE(s_outerErrors, 0);
    }

    void foregroundActivation()
    {
        QWidget window;
        window.resize(200, 100);
        // A null window must be refused with false rather than dereferenced.
        QVERIFY(!blur::requestPlatformForegroundActivation(nullptr));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(blur::requestPlatformForegroundActivation(&window));
    }

private:
    // QApplication keeps referring to argc and argv for as long as it lives. These members are
    // declared before m_app, so they are destroyed after it.
    int m_argc = 1;
    char m_arg0[16] = "tst_windowing";
    char *m_argv[2] = { m_arg0, nullptr };
    std::unique_ptr<QApplication> m_app;
    Compositor m_compositor;
};

// The class creates its own QApplication once the display is known, and a process can hold only
// one at a time.
ZUZEZUZA_TEST_WITHOUT_APPLICATION(CompositorBlurTest);
#include "tst_compositorblur.moc"
