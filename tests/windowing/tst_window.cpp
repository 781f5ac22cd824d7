/*
 * Checks how a Window resolves its requested backdrop, builds and hides its custom chrome, hosts
 * content and paints. A request becomes a BackdropState, which the tests read through the getter,
 * the mirrored dynamic properties, the signals and the debug log, and these have to agree. The
 * painting tests render windows into images and compare pixels, either with a theme colour or with
 * a freshly built window. Theme, platform capabilities, pixmap cache and logging rules are shared
 * by the whole process, so tests that change them rely on cleanup() or restore them on their own.
 */
#include "TestRunner.h"

#include "basicinput/Button.h"
#include "core/VeloraElement.h"
#include "windowing/TitleBar.h"
#include "windowing/Window.h"
#include "windowing/Window_p.h"
#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"
#include "windowing/compatibility/WindowChromeCompat.h"

#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaEnum>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QPixmapCache>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cmath>

using namespace velora::windowing;
using velora::VeloraElement;
using velora::basicinput::Button;
namespace compat = velora::compatibility;

namespace {

// Stands in as window content to show whether a backdrop change repaints the children too. It
// draws nothing and only counts its paint events.
class PaintCounter : public QWidget
{
public:
    using QWidget::QWidget;
    // Tests wait for the first paint, then set this to 0, so that only paints caused by the step
    // under test are counted.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Collects the windowing category's debug lines while it lives.
class LogRecorder
{
public:
    // Qt takes a plain function pointer as message handler, so the lambda cannot capture the
    // recorder and reaches its list through a static pointer. That allows one live recorder at a
    // time. The pointer is set before the handler is installed, because a message may arrive right
    // after that.
    LogRecorder()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("zuzezuza.windowing.debug=true"));
        s_lines = &lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                // Everything that does not match is dropped, not passed on to the previous
                // handler, for as long as the recorder lives.
                if (type == QtDebugMsg && qstrcmp(context.category, "zuzezuza.windowing") == 0)
                    s_lines->append(message);
            });
    }
    // Puts the previous handler back before clearing the pointer, so no message can reach the
    // lambda once the list is gone.
    ~LogRecorder()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QStringLiteral("zuzezuza.windowing.debug=false"));
        s_lines = nullptr;
    }
    QStringList lines;

private:
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// Searches the whole child tree by object name. The result is null as long as the window has never
// built its caption buttons.
Button *captionButton(Window &window, const char *name)
{
    return window.findChild<Button *>(QLatin1String(name));
}

// What a window's backdrop depends on; each is changed on a live window by one row of the
// painted-surface test.
enum class SurfaceChange {
    DarkTheme,
    ContrastTheme,
    Accent,
    Activation,
    Size,
    Acrylic,
    Solid,
    MicaAgain,
    CacheFlag,
    TargetRatio
};

// The state a painted-surface row ends in. The defaults describe the window before the change;
// each row updates the field it touches, and the reference window is then built from the result.
struct SurfaceSetup
{
    // Process-wide, unlike the accent, size and effect below, which are set on one window.
    VeloraElement::Theme theme = VeloraElement::Theme::Light;
    bool accent = false;
    bool active = false;
    QSize size { 400, 520 };
    BackdropEffect effect = BackdropEffect::Mica;
    bool cached = false;
    // Scales only the image the window is drawn into; the window itself does not change with it.
    double targetRatio = 1.0;
};

void applyAccent(Window &window)
{
    // The same colour goes under all three theme names, so the override takes effect whichever
    // theme is current.
    const QJsonObject colours { { "accentDefault", "#C42B1C" } };
    window.setThemeOverrides(
        QJsonObject { { "light", colours }, { "dark", colours }, { "contrast", colours } });
}

// Shows and activates the window; false when the platform would not activate it.
bool activate(Window &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The window with its children over a transparent image at the window's ratio times the target's.
QImage renderSurface(Window &window, double targetRatio)
{
    // For a 400 x 520 window at ratio 1 and a target ratio of 2 the image is 800 x 1040 pixels.
    // Fractions round up so that the last column and row have room: 441 at ratio 1.5 gives 661.5
    // and thus 662.
    const double ratio = window.devicePixelRatioF() * targetRatio;
    QImage image(QSize(int(std::ceil(window.width() * ratio)), int(std::ceil(window.height() * ratio))),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // Without DrawWindowBackground Qt does not fill the window's background first. Whatever the
    // window leaves unpainted stays transparent, which is what the opacity checks depend on.
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// Lets the enum be a test data column, which QTest stores in a QVariant.
Q_DECLARE_METATYPE(SurfaceChange)

class WindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this after every test function and every data row, also when a check failed and
    // returned early. Both settings are process-wide and would otherwise leak into the next test.
    void cleanup()
    {
        compat::detail::setRuntimePlatformCapabilities({});
        VeloraElement::setTheme(VeloraElement::Theme::Light);
    }

    void newWindowDefaults()
    {
        Window window;
        QVERIFY(window.minimumWidth() >= 320 && window.minimumHeight() >= 500);
        QCOMPARE(window.backdropEffect(), BackdropEffect::Mica);
        QVERIFY(!window.customWindowChromeEnabled());
        QVERIFY(window.isWindow());
        QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.titleBar()->isHidden());
        // The caption button host is built when custom chrome is first turned on, while the frame
        // host and content host exist from the start.
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("veloraWindowCaptionButtonHost")));
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("veloraWindowFrameHost")));
        QCOMPARE(window.contentHost()->objectName(), QStringLiteral("veloraWindowContentHost"));

        // Construction ends with a theme update, which resolves the request once.
        const BackdropState state = window.backdropState();
        QCOMPARE(state.reason, QStringLiteral("painted-material-fallback"));
        QCOMPARE(state.surfaceMode, BackdropSurfaceMode::PaintedOpaque);
        // The properties mirror the state as plain numbers: Mica is 1 here, and so are the painted
        // opaque surface and the painted material backend. The Mica flag below is still false,
        // although Mica was requested, since the material is painted and not applied by the
        // platform.
        QCOMPARE(window.property("veloraWindowBackdropEffect").toInt(), 1);
        QCOMPARE(window.property("veloraBackdropSurfaceMode").toInt(), 1);
        QCOMPARE(window.property("veloraBackdropBackend").toInt(), 1);
        QCOMPARE(window.property("veloraMicaBackdrop").toBool(), false);
        // Asking from a child widget yields the state of the window around it.
        QCOMPARE(windowBackdropState(window.contentHost()), state);
        // A window with the system's frame leaves resizing to the system, so its own border is 0.
        QCOMPARE(window.property("veloraWindowResizeBorderWidth").toInt(), 0);
    }

    void resolutionTable_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("surface");
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("reason");

        // The enum values are stored as int so that a failing comparison prints numbers.
        const int painted = int(BackdropSurfaceMode::PaintedOpaque);
        const int material = int(BackdropBackend::PaintedMaterial);
        QTest::newRow("solid hidden") << int(BackdropEffect::Solid) << false
                                      << int(BackdropSurfaceMode::SolidOpaque) << int(BackdropBackend::Solid)
                                      << QStringLiteral("solid-requested");
        QTest::newRow("solid shown") << int(BackdropEffect::Solid) << true
                                     << int(BackdropSurfaceMode::SolidOpaque) << int(BackdropBackend::Solid)
                                     << QStringLiteral("solid-requested");
        QTest::newRow("mica hidden") << int(BackdropEffect::Mica) << false << painted << material
                                     << QStringLiteral("painted-material-fallback");
        QTest::newRow("mica shown") << int(BackdropEffect::Mica) << true << painted << material
                                    << QStringLiteral("painted-material-fallback");
        QTest::newRow("acrylic shown") << int(BackdropEffect::Acrylic) << true << painted << material
                                       << QStringLiteral("painted-material-fallback");
    }

    void resolutionTable()
    {
        QFETCH(int, effect);
        QFETCH(bool, shown);
        QFETCH(int, surface);
        QFETCH(int, backend);
        QFETCH(QString, reason);
        Window window;
        // Moves away from the effect under test first, so the next call is a real change. For
        // Mica, value 1, this sets Solid; for the others it sets Mica, which a new window already
        // has.
        window.setBackdropEffect(effect == 1 ? BackdropEffect::Solid : BackdropEffect::Mica);
        window.setBackdropEffect(BackdropEffect(effect));
        // The hidden and shown rows expect the same result: the outcome must not depend on whether
        // the window has been exposed.
        if (shown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        const BackdropState state = window.backdropState();
        QCOMPARE(int(state.requestedEffect), effect);
        QCOMPARE(int(state.effectiveEffect), effect);
        QCOMPARE(int(state.surfaceMode), surface);
        QCOMPARE(int(state.backend), backend);
        QCOMPARE(state.reason, reason);
        QVERIFY(!state.platformApplied);
        QCOMPARE(window.backdropCapabilities().provider, QStringLiteral("painted-material"));
        QCOMPARE(window.property("veloraWindowBackdropState").value<BackdropState>(), state);
    }

    void setBackdropEffectSignals()
    {
        Window window;
        QSignalSpy effect(&window, &Window::backdropEffectChanged);
        QSignalSpy state(&window, &Window::backdropStateChanged);
        // Mica is what a new window starts with, so this call must stay silent on both signals.
        window.setBackdropEffect(BackdropEffect::Mica);
        QCOMPARE(effect.count(), 0);
        QCOMPARE(state.count(), 0);
        window.setBackdropEffect(BackdropEffect::Solid);
        QCOMPARE(effect.count(), 1);
        QCOMPARE(effect.first().first().value<BackdropEffect>(), BackdropEffect::Solid);
        QCOMPARE(state.count(), 1);
        // The signal has to carry the state that the getter already returns, so that a slot can
        // use either one.
        QCOMPARE(state.first().first().value<BackdropState>(), window.backdropState());
        QVERIFY(!windowBackdropUsesPaintedMaterial(window.contentHost()));
    }

    void changedStateLogsOnceAndRepaints()
    {
        Window window;
        auto *child = new PaintCounter;
        window.setContentWidget(child);
        window.resize(400, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waits for the paints caused by showing the window; otherwise one of them could pass for
        // the repaint checked below.
        QTRY_VERIFY(child->paints > 0);

        // Created after the window is up, so lines logged by its construction and showing are not
        // recorded. The list is compared as a whole, which means a second line for the same change
        // would fail as well.
        LogRecorder log;
        child->paints = 0;
        window.setBackdropEffect(BackdropEffect::Acrylic);
        const QString expected = QStringLiteral(
            "Window backdrop resolved requested=2 effective=2 backend=1 fidelity=1 surface=1 "
            "platformApplied=0 provider=painted-material reason=painted-material-fallback");
        QCOMPARE(log.lines, QStringList { expected });
        QTRY_VERIFY(child->paints > 0);
    }

    void identicalStateRewritesPropertiesQuietly()
    {
        Window window;
        auto *child = new PaintCounter;
        window.setContentWidget(child);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(child->paints > 0);
        // Works off paints still pending from the show, because the test ends by requiring a count
        // of 0.
        QCoreApplication::processEvents();

        LogRecorder log;
        QSignalSpy changed(&window, &Window::backdropStateChanged);
        child->paints = 0;
        // Setting an invalid QVariant removes a dynamic property. If the properties are back after
        // the call below, that call must have written them.
        for (const char *name : { "veloraWindowBackdropEffect", "veloraMicaBackdrop",
                 "veloraBackdropSurfaceMode", "veloraBackdropBackend", "veloraWindowBackdropState" })
            window.setProperty(name, QVariant());
        // Goes through the private class to hand the window the state it already has. The
        // properties are written regardless, while signal, log line and repaint are tied to a real
        // change.
        WindowPrivate::get(&window)->setEffectiveBackdropState(window.backdropState());
        QCOMPARE(window.property("veloraWindowBackdropEffect").toInt(), 1);
        QCOMPARE(window.property("veloraBackdropSurfaceMode").toInt(), 1);
        QVERIFY(window.property("veloraMicaBackdrop").isValid());
        QCOMPARE(window.property("veloraWindowBackdropState").value<BackdropState>(), window.backdropState());
        // Gives a posted repaint the chance to run; checking the paint count at once would miss
        // it.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QVERIFY(log.lines.isEmpty());
        QCOMPARE(child->paints, 0);
    }

    void winIdChangesCoalesceIntoOneResolution()
    {
        Window window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        // Every resolution that runs finds a dirtied state, so each one is seen as a change.
        WindowPrivate *d = WindowPrivate::get(&window);
        // Also connected to the signal below, so the state is dirtied again after each resolution.
        // A second, unwanted resolution would thus emit as well, instead of finding an equal state
        // and staying silent.
        const auto dirty = [d] { d->state.reason = QStringLiteral("dirty"); };
        QSignalSpy changed(&window, &Window::backdropStateChanged);
        connect(&window, &Window::backdropStateChanged, this, dirty);
        dirty();
        // sendEvent delivers at once, so all three events have been handled before the loop ends.
        // None of them may resolve on the spot.
        for (int i = 0; i < 3; ++i) {
            QEvent winIdChange(QEvent::WinIdChange);
            QCoreApplication::sendEvent(&window, &winIdChange);
        }
        QCOMPARE(changed.count(), 0); // deferred
        QTRY_COMPARE(changed.count(), 1);
        // Another round of the event loop, to catch a second resolution that was queued behind the
        // first.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);

        // Two platform re-evaluation requests are two events, served by one resolution as well.
        compat::detail::requestWindowBackdropReevaluation(&window);
        // Asks through a child widget; the request must reach the window and merge with the one
        // made on the window itself.
        compat::detail::requestWindowBackdropReevaluation(window.contentHost());
        QTRY_COMPARE(changed.count(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 2);

        // A hidden window does not resolve on native changes.
        window.hide();
        // The state is dirty at this point, so a resolution would raise the count to three.
        QEvent winIdChange(QEvent::WinIdChange);
        QCoreApplication::sendEvent(&window, &winIdChange);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 2);
    }

    void customChromeBuildsAndHidesTheCaption()
    {
        Window window;
        window.setCustomWindowChromeEnabled(true);
        QVERIFY(window.customWindowChromeEnabled());
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!window.titleBar()->isHidden());
        // The guarded pointers stay set only while the buttons live, which lets the test tell
        // hidden buttons from deleted ones after chrome is turned off.
        QPointer<Button> minimize = captionButton(window, "veloraWindowMinimizeButton");
        QPointer<Button> maximize = captionButton(window, "veloraWindowMaximizeButton");
        QPointer<Button> close = captionButton(window, "veloraWindowCloseButton");
        QVERIFY(minimize && maximize && close);
        QCOMPARE(close->criticalOnHover(), true);
        QCOMPARE(minimize->focusPolicy(), Qt::NoFocus);
        QCOMPARE(minimize->veloraLayout(), Button::IconOnly);
        QCOMPARE(minimize->cornerRadii(), QMargins());
        // Three buttons of 46 pixels make up the 138 pixels that the title bar reserves at its
        // trailing end.
        QCOMPARE(minimize->size(), QSize(46, 36));
        QCOMPARE(window.titleBar()->systemReservedTrailingWidth(), 138);
        QCOMPARE(window.property("veloraWindowResizeBorderWidth").toInt(), 8);

        window.setCustomWindowChromeEnabled(false);
        QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Turning chrome off has to undo each part: the frameless flag, the title bar, the caption
        // buttons, the resize border and the reserved width. Space still reserved would keep
        // content away from buttons that are no longer shown.
        QVERIFY(window.titleBar()->isHidden());
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("veloraWindowCaptionButtonHost"))->isHidden());
        QVERIFY(minimize && maximize && close); // hidden, not deleted
        QCOMPARE(window.property("veloraWindowResizeBorderWidth").toInt(), 0);
        QCOMPARE(window.titleBar()->systemReservedTrailingWidth(), 0);
    }

    void preferredCustomChromeAppliesToNewWindows()
    {
        // Set before the window is built, since the constructor reads it. cleanup() resets the
        // capabilities afterwards.
        compat::detail::runtimePlatformCapabilities().preferCustomWindowChrome = true;
        Window window;
        QVERIFY(window.customWindowChromeEnabled());
        QVERIFY(captionButton(window, "veloraWindowCloseButton"));
    }

    void resizeBorderFollowsInteractivityAndMaximisation()
    {
        Window window;
        window.setCustomWindowChromeEnabled(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The border is 8 wide only while the chrome is custom and interactive and the window is
        // not maximized. The test breaks the last two conditions one at a time, and sets
        // interactivity back in between to show that the border returns.
        QCOMPARE(window.property("veloraWindowResizeBorderWidth").toInt(), 8);
        window.setChromeInteractive(false);
        QCOMPARE(window.property("veloraWindowResizeBorderWidth").toInt(), 0);
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("veloraWindowCaptionButtonHost"))->isEnabled());
        window.setChromeInteractive(true);
        QCOMPARE(window.property("veloraWindowResizeBorderWidth").toInt(), 8);
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        QCOMPARE(window.property("veloraWindowResizeBorderWidth").toInt(), 0);
    }

    void captionTexts_data()
    {
        QTest::addColumn<bool>("applicationTexts");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("toolTips");
        // Minimize, maximize, close, then the maximize button of a maximized window.
        QTest::newRow("the library's own")
            << false
            << QStringList { QStringLiteral("Minimize"), QStringLiteral("Maximize"), QStringLiteral("Close"),
                   QStringLiteral("Restore") }
            << QStringList { QStringLiteral("Minimize"), QStringLiteral("Maximize"), QStringLiteral("Close"),
                   QStringLiteral("Restore") };
        // The application's texts are kept; a restore name it left empty is not an unnamed button,
        // and its restore tip falls back to its maximize tip.
        QTest::newRow("the application's") << true
                                           << QStringList { QStringLiteral("Shrink"), QStringLiteral("Grow"),
                                                  QStringLiteral("Quit"), QStringLiteral("Restore") }
                                           << QStringList { QStringLiteral("Min"), QStringLiteral("Max"),
                                                  QStringLiteral("Close"), QStringLiteral("Max") };
    }

    // Until the application named them, the three caption buttons reached a screen reader unnamed.
    void captionTexts()
    {
        QFETCH(bool, applicationTexts);
        QFETCH(QStringList, names);
        QFETCH(QStringList, toolTips);
        Window window;
        window.setCustomWindowChromeEnabled(true);
        // Both setters are called without their last argument, the text for a maximized window, so
        // the fallbacks described in the data apply.
        if (applicationTexts) {
            window.setCaptionButtonToolTips(QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Close"));
            window.setCaptionButtonAccessibleNames(
                QStringLiteral("Shrink"), QStringLiteral("Grow"), QStringLiteral("Quit"));
        }
        // Reads the name through the accessibility interface, as a screen reader would, so it also
        // covers names that the widget supplies without its accessibleName property being set.
        const auto accessibleName = [](QWidget *widget) {
            const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            return iface ? iface->text(QAccessible::Name) : QString();
        };
        const char *const buttons[] = { "veloraWindowMinimizeButton", "veloraWindowMaximizeButton",
            "veloraWindowCloseButton" };
        for (int i = 0; i < 3; ++i) {
            Button *button = captionButton(window, buttons[i]);
            QCOMPARE(accessibleName(button), names.at(i));
            QCOMPARE(button->toolTip(), toolTips.at(i));
        }

        Button *maximize = captionButton(window, "veloraWindowMaximizeButton");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy maximizeRequested(&window, &Window::maximizeRequested);
        // The same button object serves both states: once the window is maximized, its glyph, name
        // and tool tip switch to those of restoring, the fourth entry of each list.
        window.toggleMaximizeRestore();
        QTRY_VERIFY(window.isMaximized());
        QCOMPARE(maximizeRequested.count(), 1);
        QCOMPARE(maximize->iconGlyph(), Typography::Icons::ChromeRestore);
        QCOMPARE(accessibleName(maximize), names.at(3));
        QCOMPARE(maximize->toolTip(), toolTips.at(3));

        // Changed while the window is maximized, so the new restore texts have to reach the button
        // at once and not at the next change of state.
        window.setCaptionButtonToolTips(QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Close"),
            QStringLiteral("Unmaximize"));
        window.setCaptionButtonAccessibleNames(QStringLiteral("Shrink"), QStringLiteral("Grow"),
            QStringLiteral("Quit"), QStringLiteral("Unmaximize"));
        QCOMPARE(maximize->toolTip(), QStringLiteral("Unmaximize"));
        QCOMPARE(accessibleName(maximize), QStringLiteral("Unmaximize"));
    }

    void inactiveCaptionButtonsFade()
    {
        Window window;
        window.setCustomWindowChromeEnabled(true);
        // Called directly, so the test needs no platform that activates windows. An inactive
        // window draws its caption content at 0.55 opacity, an active one at full strength.
        window.syncCaptionButtonActivation(false);
        QCOMPARE(captionButton(window, "veloraWindowCloseButton")->contentOpacity(), 0.55);
        window.syncCaptionButtonActivation(true);
        QCOMPARE(captionButton(window, "veloraWindowCloseButton")->contentOpacity(), 1.0);
    }

    void commandDeletingTheWindowStops()
    {
        auto *window = new Window;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QPointer<Window> guard(window);
        // The slot runs directly inside closeWindow(), so the window is already gone when the emit
        // returns. closeWindow() must not touch a member after that, and the same holds for the
        // minimize and maximize commands below. The guard confirms that the deletion took place.
        connect(window, &Window::closeRequested, window, [window] { delete window; });
        window->closeWindow();
        QVERIFY(!guard);

        window = new Window;
        guard = window;
        connect(window, &Window::minimizeRequested, window, [window] { delete window; });
        window->minimizeWindow();
        QVERIFY(!guard);

        window = new Window;
        guard = window;
        connect(window, &Window::maximizeRequested, window, [window] { delete window; });
        window->toggleMaximizeRestore();
        QVERIFY(!guard);
    }

    void maximizedWindowDoesNotDragAndDoubleClickRestores()
    {
        Window window;
        window.setCustomWindowChromeEnabled(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        const QRect maximized = window.geometry();
        const QPoint grab = window.titleBar()->mapToGlobal(QPoint(100, 10));
        // Emits the title bar's signals by hand in place of a real drag. If the window followed,
        // it would move away from its maximized geometry by up to 50 pixels each way.
        Q_EMIT window.titleBar()->dragStarted(grab);
        Q_EMIT window.titleBar()->dragMoved(grab + QPoint(50, 50));
        QCOMPARE(window.geometry(), maximized);

        QSignalSpy restore(&window, &Window::restoreRequested);
        // On a maximized window the double click asks to restore, and the window then carries this
        // out by itself.
        QTest::mouseDClick(window.titleBar(), Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(restore.count(), 1);
        QTRY_VERIFY(!window.isMaximized());

        window.setChromeInteractive(false);
        QTest::mouseDClick(window.titleBar(), Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(restore.count(), 1);
    }

    void contentWidgetReplacement()
    {
        Window window;
        auto *first = new QLabel(QStringLiteral("first"));
        window.setContentWidget(first);
        QCOMPARE(window.contentWidget(), first);
        QCOMPARE(first->parentWidget(), window.contentHost());
        auto *second = new QLabel(QStringLiteral("second"));
        window.setContentWidget(second);
        // The replaced widget comes back without a parent and alive, so the caller owns it again
        // and deletes it below.
        QCOMPARE(first->parentWidget(), nullptr);
        QCOMPARE(window.contentHost()->layout()->count(), 1);
        delete first;
        // Setting the current widget again must not add a second layout item for it.
        window.setContentWidget(second);
        QCOMPARE(window.contentHost()->layout()->count(), 1);
    }

    void deletedContentReadsAsNull()
    {
        // Under AddressSanitizer this also proves that the dead widget is never touched again.
        Window window;
        auto *doomed = new QLabel(QStringLiteral("doomed"));
        window.setContentWidget(doomed);
        delete doomed;
        QCOMPARE(window.contentWidget(), nullptr);
        auto *next = new QLabel(QStringLiteral("next"));
        window.setContentWidget(next);
        QCOMPARE(window.contentWidget(), next);
        QCOMPARE(next->parentWidget(), window.contentHost());
        // Gives the widget back instead of deleting it, which is why the test deletes it on the
        // next lines.
        window.setContentWidget(nullptr);
        QCOMPARE(next->parentWidget(), nullptr);
        delete next;
    }

    void contentElementsFollowTheWindowsTheme()
    {
        Window window;
        // The override sits on the window alone, while the theme of the process stays light. A
        // dark button therefore shows that it takes its theme from the window it was placed in.
        window.setProperty("veloraThemeOverride", QStringLiteral("Dark"));
        auto *button = new Button(QStringLiteral("x"));
        window.setContentWidget(button);
        QVERIFY(button->effectiveThemeUsesDarkAppearance());
    }

    void hostedSurfaceMaximizesInsideItsParent()
    {
        // With this capability a window can live as a child widget inside a page-like host, where
        // maximizing means filling the parent and not the screen.
        compat::detail::runtimePlatformCapabilities().hostedWindowSurface = true;
        QWidget host;
        host.resize(1000, 800);
        // The host owns the window and deletes it at the end of the test.
        auto *window = new Window(&host);
        window->setWindowFlag(Qt::Window, false); // the host keeps it a child widget
        // The geometry that maximizing has to remember: the first toggle covers the host's 1000 x
        // 800 from its origin, the second returns exactly to this rectangle.
        window->setGeometry(10, 20, 400, 520);
        QSignalSpy maximize(window, &Window::maximizeRequested);
        window->toggleMaximizeRestore();
        QCOMPARE(maximize.count(), 1);
        QCOMPARE(window->geometry(), QRect(0, 0, 1000, 800));
        window->toggleMaximizeRestore();
        QCOMPARE(window->geometry(), QRect(10, 20, 400, 520));
    }

    void paintedSurfaceCache()
    {
        compat::detail::runtimePlatformCapabilities().cachePaintedSurface = true;
        Window window;
        window.resize(400, 520);
        QImage first(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&first);
        // The counter goes up when the kept surface is built anew. An unchanged number after a
        // render means that the surface was reused, and the equal images show that reuse draws the
        // same pixels.
        const int generation = window.property("veloraPaintedSurfaceCacheGeneration").toInt();
        QVERIFY(generation >= 1);
        QImage again(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&again);
        QCOMPARE(window.property("veloraPaintedSurfaceCacheGeneration").toInt(), generation);
        QCOMPARE(again, first);

        // A new size and then a new theme each make the kept surface stale, and each must cost
        // exactly one rebuild. The image stays at the old 400 x 520, which does not matter as only
        // the counter is read from here on.
        window.resize(420, 520);
        window.render(&again);
        QCOMPARE(window.property("veloraPaintedSurfaceCacheGeneration").toInt(), generation + 1);
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
        window.render(&again);
        QCOMPARE(window.property("veloraPaintedSurfaceCacheGeneration").toInt(), generation + 2);
    }

    void paintedSurfaceFollowsEveryInput_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<SurfaceChange>("change");
        const std::pair<const char *, SurfaceChange> changes[] = {
            { "dark theme", SurfaceChange::DarkTheme },
            { "high-contrast theme", SurfaceChange::ContrastTheme },
            { "accent", SurfaceChange::Accent },
            { "activation", SurfaceChange::Activation },
            { "size", SurfaceChange::Size },
            { "Acrylic", SurfaceChange::Acrylic },
            { "solid", SurfaceChange::Solid },
            { "solid, then Mica again", SurfaceChange::MicaAgain },
            { "cache flag toggled", SurfaceChange::CacheFlag },
            { "target at twice the ratio", SurfaceChange::TargetRatio },
        };
        // Ten changes, each with and without the cached surface, give 20 rows.
        for (const bool cached : { false, true }) {
            for (const auto &[name, change] : changes)
                QTest::addRow("%s, %s", cached ? "cached surface" : "painted", name) << cached << change;
        }
    }

    // However the backdrop is kept between frames (the shared material, the window's surface
    // pixmap, the copy that draws them), a window whose theme, accent, activity, size, effect or
    // cache flag changed, or that is drawn at another ratio, shows exactly what a window built
    // afresh in that state paints layer by layer, and stays opaque on every pixel.
    void paintedSurfaceFollowsEveryInput()
    {
        QFETCH(bool, cached);
        QFETCH(SurfaceChange, change);
        auto &flags = compat::detail::runtimePlatformCapabilities();
        SurfaceSetup setup;
        setup.cached = cached;

        // Declared outside the block so that the image outlives the window, which is destroyed
        // before the reference window is built.
        QImage actual;
        {
            flags.cachePaintedSurface = setup.cached;
            Window window;
            window.resize(setup.size);
            renderSurface(window, setup.targetRatio);
            renderSurface(window, setup.targetRatio); // everything a frame may keep exists now

            // Each case changes the live window and notes the same change in setup. A case that
            // did only one of the two would compare different states.
            switch (change) {
            case SurfaceChange::DarkTheme:
                setup.theme = VeloraElement::Theme::Dark;
                VeloraElement::setTheme(setup.theme);
                break;
            case SurfaceChange::ContrastTheme:
                setup.theme = VeloraElement::Theme::HighContrast;
                VeloraElement::setTheme(setup.theme);
                break;
            case SurfaceChange::Accent:
                setup.accent = true;
                applyAccent(window);
                break;
            case SurfaceChange::Activation:
                setup.active = true;
                // Activation depends on the platform, so a refusal skips the row and does not
                // count as a failure.
                if (!activate(window))
                    QSKIP("the platform does not activate windows");
                break;
            case SurfaceChange::Size:
                setup.size = QSize(441, 561);
                window.resize(setup.size);
                break;
            case SurfaceChange::Acrylic:
                setup.effect = BackdropEffect::Acrylic;
                window.setBackdropEffect(setup.effect);
                break;
            case SurfaceChange::Solid:
                setup.effect = BackdropEffect::Solid;
                window.setBackdropEffect(setup.effect);
                break;
            // Ends in the state it began in, so setup stays as it is. The render in between makes
            // the window keep a solid surface, which must not show up once Mica is back.
            case SurfaceChange::MicaAgain:
                window.setBackdropEffect(BackdropEffect::Solid);
                renderSurface(window, setup.targetRatio);
                window.setBackdropEffect(BackdropEffect::Mica);
                break;
            case SurfaceChange::CacheFlag:
                setup.cached = !setup.cached;
                flags.cachePaintedSurface = setup.cached;
                break;
            // Nothing on the window changes here. Only the next image doubles its resolution, so a
            // surface kept for the first ratio no longer fits.
            case SurfaceChange::TargetRatio:
                setup.targetRatio = 2.0;
                break;
            }
            actual = renderSurface(window, setup.targetRatio);
            // Activity affects the backdrop colours, so a window that gained activation unasked
            // would spoil the comparison. This names the cause before the pixels differ.
            QCOMPARE(window.isActiveWindow(), setup.active);
        }

        // The reference: a new window in the final state, painted with nothing kept anywhere. A
        // shared cache without room makes the material paint its layers.
        flags.cachePaintedSurface = setup.cached;
        VeloraElement::setTheme(setup.theme);
        // Drops the entries left by the first window; the limit of 0 then keeps new ones from
        // being stored while the reference is drawn.
        QPixmapCache::clear();
        const int limit = QPixmapCache::cacheLimit();
        QPixmapCache::setCacheLimit(0);
        Window fresh;
        fresh.resize(setup.size);
        fresh.setBackdropEffect(setup.effect);
        if (setup.accent)
            applyAccent(fresh);
        if (setup.active)
            QVERIFY(activate(fresh));
        const QImage expected = renderSurface(fresh, setup.targetRatio);
        // Restored before the comparisons below, because a failing one returns from the function
        // and would leave later tests without a cache.
        QPixmapCache::setCacheLimit(limit);

        QCOMPARE(actual.size(), expected.size());
        QCOMPARE(actual, expected);
        // Over a transparent image, an opaque result shows that blending the kept surface equals
        // copying it.
        for (int y = 0; y < actual.height(); ++y) {
            // The image format has 32 bits per pixel, so a line can be read as QRgb values.
            // Premultiplying leaves the alpha channel itself unchanged, which makes the check for
            // 255 valid.
            const auto *line = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
            for (int x = 0; x < actual.width(); ++x) {
                if (qAlpha(line[x]) != 255)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not opaque").arg(x).arg(y)));
            }
        }
    }

    // High contrast shows the theme's own colour over the window, whatever material was asked for and
    // with or without custom chrome; the request survives, and leaving the theme brings it back.
    void contrastThemeShowsTheSolidBackdrop_data()
    {
        QTest::addColumn<BackdropEffect>("effect");
        QTest::addColumn<bool>("chrome");
        // Three effects with and without custom chrome give six rows, named after the enum keys.
        for (const BackdropEffect effect :
            { BackdropEffect::Solid, BackdropEffect::Mica, BackdropEffect::Acrylic }) {
            for (const bool chrome : { false, true }) {
                QTest::addRow("%s, %s", QMetaEnum::fromType<BackdropEffect>().valueToKey(int(effect)),
                    chrome ? "custom chrome" : "system frame")
                    << effect << chrome;
            }
        }
    }

    void contrastThemeShowsTheSolidBackdrop()
    {
        QFETCH(BackdropEffect, effect);
        QFETCH(bool, chrome);
        Window window;
        window.setBackdropEffect(effect);
        window.setCustomWindowChromeEnabled(chrome);
        window.resize(400, 520);
        // Kept for the last check, which requires the complete state to return with the light
        // theme, not just the effect.
        const BackdropState light = window.backdropState();

        // A hidden window hears of the theme a moment later.
        VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
        QTRY_COMPARE(window.backdropState().effectiveEffect, BackdropEffect::Solid);
        const BackdropState state = window.backdropState();
        QCOMPARE(state.requestedEffect, effect);
        QCOMPARE(state.surfaceMode, BackdropSurfaceMode::SolidOpaque);
        QCOMPARE(state.backend, BackdropBackend::Solid);
        // The reason tells the two routes to the same solid surface apart. A window that asked for
        // Solid gets what it wanted, while Mica and Acrylic are overruled by the theme.
        const bool solidAsked = effect == BackdropEffect::Solid;
        QCOMPARE(
            state.reason, solidAsked ? QStringLiteral("solid-requested") : QStringLiteral("high-contrast"));
        // This property follows the request and not the outcome, so it keeps the value of Mica or
        // Acrylic while the window shows solid.
        QCOMPARE(window.property("veloraWindowBackdropEffect").toInt(), int(effect));
        QVERIFY(!windowHasMaterialBackdrop(window.contentHost()));

        // Below the title bar and inside the custom frame, every pixel is the opaque solid colour.
        const QRgb solid = window.themeBackdrop(window.isActiveWindow()).rgba();
        QCOMPARE(qAlpha(solid), 255);
        // Renders afresh on every call, so the polling below sees the window once it has caught up
        // with the theme.
        const auto centre = [&window] {
            const QImage probe = renderSurface(window, 1.0);
            return probe.pixel(probe.width() / 2, probe.height() / 2);
        };
        QTRY_COMPARE(centre(), solid);
        const QImage image = renderSurface(window, 1.0);
        // Custom chrome draws its own frame and title bar, which are left out. For 400 x 520 this
        // checks x from 32 to 367 and y from 80 to 487; with the system frame the whole window
        // counts.
        const QRect inside = chrome ? window.rect().adjusted(32, 80, -32, -32) : window.rect();
        const double ratio = image.devicePixelRatio();
        // Rounds inwards, so that pixels only partly inside are not tested. At ratio 1.5 the left
        // edge 32 becomes 48, and the right edge 367 becomes 550.5 and then 550.
        const QRect pixels(
            QPoint(int(std::ceil(inside.left() * ratio)), int(std::ceil(inside.top() * ratio))),
            QPoint(int(inside.right() * ratio), int(inside.bottom() * ratio)));
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                if (image.pixel(x, y) != solid) {
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16, QLatin1Char('0'))
                                         .arg(solid, 8, 16, QLatin1Char('0'))));
                }
            }
        }

        VeloraElement::setTheme(VeloraElement::Theme::Light);
        // Polled for the same reason as above: the hidden window learns of the new theme with a
        // delay.
        QTRY_VERIFY(window.backdropState() == light);
    }

    void paintingFollowsTheSurfaceMode()
    {
        Window window;
        window.resize(400, 520);
        window.setBackdropEffect(BackdropEffect::Solid);
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&image);
        // The window was never activated, so the inactive colour is the one to expect. The point
        // lies in the middle of the window, below the title bar area and away from the edges.
        QCOMPARE(image.pixelColor(200, 300).rgb(), window.themeBackdrop(false).rgb());

        window.setBackdropEffect(BackdropEffect::Mica);
        window.render(&image);
        QCOMPARE(image.pixelColor(200, 300).alpha(), 255);
        // Mica lays its material over the window, so the same pixel must now differ from the plain
        // solid colour while staying fully opaque.
        QVERIFY(image.pixelColor(200, 300).rgb() != window.themeBackdrop(false).rgb());
    }
};

ZUZEZUZA_TEST(WindowTest);
#include "tst_window.moc"
