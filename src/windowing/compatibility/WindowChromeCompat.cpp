/*
 * Stands between a window and the Linux windowing system: it stores chrome options, turns points
 * into hit-test results, and passes move, resize, activation and backdrop requests on. Options
 * given to configure() drive hit testing at once, but reach the native window only through
 * applyPlatformWindowFlags(). Moves and resizes go to Qt first, then to platform hooks that refuse
 * here, so a false result leaves the caller to decide on a manual fallback. The detail functions
 * at the end name the platform and carry the backdrop re-evaluation event.
 */
#include "windowing/compatibility/WindowChromeCompat.h"

#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace velora::compatibility {

using windowing::BackdropBackend;
using windowing::BackdropCapabilities;
using windowing::BackdropEffect;
using windowing::BackdropFidelity;
using windowing::BackdropSurfaceMode;

namespace {

constexpr int kLinuxPlatform = 2;
constexpr int kClientSideFrameMargin = 16;

// The platform hooks behind a refused Qt system move or resize; there is none on Linux.
bool platformSystemMove(QWidget *, const QPoint &)
{
    return false;
}

bool platformSystemResize(QWidget *, Qt::Edges, const QPoint &)
{
    return false;
}

// The native handle exists only once Qt has created the platform window, so passing this check is
// what lets the callers use windowHandle() without a null test of their own.
bool canStartSystemMoveResize(const QWidget *window)
{
    return window && window->windowFlags().testFlag(Qt::Window) && window->isVisible()
        && window->windowHandle();
}

} // namespace

WindowChromeCompat::WindowChromeCompat(QWidget *window)
    : m_window(window)
{
    // Read once here, so a later change to the process-wide record does not alter this object.
    m_options.customChrome = platformPrefersCustomWindowChrome();
    m_options.nativeMacControls = false;
}

QWidget *WindowChromeCompat::window() const
{
    return m_window;
}

const WindowChromeOptions &WindowChromeCompat::options() const
{
    return m_options;
}

// Only stores the options; a changed customChrome needs applyPlatformWindowFlags() afterwards to
// reach the window flags.
void WindowChromeCompat::configure(const WindowChromeOptions &options)
{
    m_options = options;
}

void WindowChromeCompat::applyPlatformWindowFlags()
{
    if (!m_window)
        return;
    // One flag at a time: Qt re-creates (and hides) the native window only for a flag that changes.
    m_window->setWindowFlag(Qt::Window, true);
    m_window->setWindowFlag(Qt::FramelessWindowHint, m_options.customChrome);
    m_window->setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    m_window->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_window->setWindowFlag(Qt::WindowCloseButtonHint, true);
    if (m_options.customChrome)
        m_window->setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea, false);
}

bool WindowChromeCompat::usesCustomWindowChrome() const
{
    return m_options.customChrome;
}

bool WindowChromeCompat::prefersNativeMacControls() const
{
    return false;
}

int WindowChromeCompat::nativeTitleBarLeadingInset() const
{
    return 0;
}

int WindowChromeCompat::nativeTitleBarTrailingInset() const
{
    return 0;
}

int WindowChromeCompat::clientSideFrameMargin() const
{
    return m_window && m_options.customChrome ? kClientSideFrameMargin : 0;
}

WindowChromeCompat::HitTest WindowChromeCompat::hitTestLocal(const QPoint &point) const
{
    // Without a window the size is negative, so a point with non-negative coordinates falls
    // outside it and gives Client.
    return classifyHitTest(m_options, m_window ? m_window->size() : QSize(-1, -1), point);
}

// The resize band is tested before the title bar, so the top edge still resizes where the two
// overlap. With an 800 by 600 window and a border of 8, x from 0 to 7 is left and 792 to 799 is
// right; (3, 3) is TopLeft, and (400, 3) is Top even inside the title bar.
WindowChromeCompat::HitTest WindowChromeCompat::classifyHitTest(
    const WindowChromeOptions &options, const QSize &size, const QPoint &point)
{
    if (!QRect(QPoint(0, 0), size).contains(point) || !options.hitTestEnabled)
        return Client;
    const int b = options.resizeBorderWidth;
    // A border of zero or less turns the resize band off and leaves only the title bar test.
    if (b > 0) {
        const int x = point.x();
        const int y = point.y();
        const bool left = x < b;
        const bool right = x >= size.width() - b;
        const bool top = y < b;
        const bool bottom = y >= size.height() - b;
        // Corners come before edges because a corner point also satisfies both single-edge tests.
        if (left && top)
            return TopLeft;
        if (right && top)
            return TopRight;
        if (left && bottom)
            return BottomLeft;
        if (right && bottom)
            return BottomRight;
        if (left)
            return Left;
        if (right)
            return Right;
        if (top)
            return Top;
        if (bottom)
            return Bottom;
    }
    // A null title bar rectangle contains no point, so a hidden title bar makes everything inside
    // the resize band Client.
    if (!options.titleBarRect.contains(point))
        return Client;
    for (const QRect &exclusion : options.dragExclusionRects) {
        if (exclusion.contains(point))
            return Client;
    }
    return Caption;
}

bool WindowChromeCompat::beginSystemMove(const QPoint &globalPos)
{
    if (!canStartSystemMoveResize(m_window))
        return false;
    if (m_window->windowHandle()->startSystemMove())
        return true;
    return platformSystemMove(m_window, globalPos);
}

bool WindowChromeCompat::beginSystemResize(Qt::Edges edges, const QPoint &globalPos)
{
    // An empty edge set names no side to drag, so it is refused before Qt is asked.
    if (!canStartSystemMoveResize(m_window) || edges == Qt::Edges())
        return false;
    if (m_window->windowHandle()->startSystemResize(edges))
        return true;
    return platformSystemResize(m_window, edges, globalPos);
}

bool WindowChromeCompat::manualMoveResizeFallbackAllowed() const
{
    // Wayland does not let a client position its own top-level windows, so a manual move could not
    // work there.
    return m_options.customChrome && detail::isXcbPlatform();
}

bool WindowChromeCompat::performTitleBarDoubleClick()
{
    return false;
}

void WindowChromeCompat::showSystemMenu(const QPoint &)
{ }

bool WindowChromeCompat::handleNativeEvent(const QByteArray &, void *, qintptr *)
{
    return false;
}

bool WindowChromeCompat::requestForegroundActivation()
{
    return detail::requestPlatformForegroundActivation(m_window);
}

BackdropCapabilities WindowChromeCompat::backdropCapabilities() const
{
    return detail::platformBackdropCapabilities();
}

bool WindowChromeCompat::systemBackdropSupported() const
{
    const BackdropCapabilities capabilities = backdropCapabilities();
    return capabilities.nativeMica || capabilities.nativeAcrylic || capabilities.compositorBlur;
}

SystemBackdropResult WindowChromeCompat::applySystemBackdropDetailed(
    BackdropEffect effect, bool darkAppearance, bool passThrough)
{
    return detail::applyPlatformSystemBackdrop(m_window, effect, darkAppearance, passThrough);
}

bool WindowChromeCompat::applySystemBackdrop(BackdropEffect effect, bool darkAppearance, bool passThrough)
{
    return applySystemBackdropDetailed(effect, darkAppearance, passThrough).applied;
}

int WindowChromeCompat::currentPlatform()
{
    return kLinuxPlatform;
}

bool WindowChromeCompat::platformPrefersCustomWindowChrome()
{
    return detail::runtimePlatformCapabilities().preferCustomWindowChrome;
}

bool WindowChromeCompat::expandedClientAreaHintsAvailable()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    return true;
#else
    return false;
#endif
}

bool WindowChromeCompat::windowHasExpandedClientAreaHint(const QWidget *widget)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    return widget && widget->windowFlags().testFlag(Qt::ExpandedClientAreaHint);
#else
    Q_UNUSED(widget);
    return false;
#endif
}

bool WindowChromeCompat::windowHasNoTitleBarBackgroundHint(const QWidget *widget)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    return widget && widget->windowFlags().testFlag(Qt::NoTitleBarBackgroundHint);
#else
    Q_UNUSED(widget);
    return false;
#endif
}

namespace detail {

namespace {

QEvent::Type reevaluationEventType()
{
    // Registered once and kept, so the posting and testing functions compare the same number; a
    // second registration would yield a different type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

bool isXcbPlatform()
{
    return QGuiApplication::platformName().compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0;
}

bool isWaylandPlatform()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"), Qt::CaseInsensitive);
}

void requestWindowBackdropReevaluation(QWidget *widget)
{
    if (!widget || !QCoreApplication::instance())
        return;
    QWidget *window = widget->window();
    if (!window)
        return;
    // The event queue takes ownership of the event, so it must come from the heap. Delivery waits
    // for the event loop, and the caller is not re-entered from here.
    QCoreApplication::postEvent(window, new QEvent(reevaluationEventType()), Qt::NormalEventPriority);
}

bool isWindowBackdropReevaluationEvent(const QEvent *event)
{
    return event && event->type() == reevaluationEventType();
}

bool requiresOpaqueBackdropCommit(const QWidget *, const windowing::BackdropState &, BackdropEffect)
{
    return false;
}

bool flushWindowBackdropSurface(QWidget *)
{
    // Does no work and reports success, so a caller that checks the result carries on.
    return true;
}

} // namespace detail

} // namespace velora::compatibility
