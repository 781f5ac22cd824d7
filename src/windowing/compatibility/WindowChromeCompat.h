#pragma once

#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/windowing/BackdropState.h>

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QEvent;
class QWidget;
QT_END_NAMESPACE

namespace velora::compatibility {

/// A window's chrome options, in window coordinates.
struct VELORA_EXPORT WindowChromeOptions
{
    /// The title bar's area; null when the title bar is hidden.
    QRect titleBarRect;
    /// Areas inside the title bar that do not drag the window.
    QList<QRect> dragExclusionRects;
    /// Width of the resize band around the window.
    int resizeBorderWidth = 8;
    /// The window draws its own chrome on a frameless native window.
    bool customChrome = false;
    /// Native traffic-light controls; never on Linux.
    bool nativeMacControls = false;
    /// The chrome answers hit tests at all.
    bool hitTestEnabled = true;
};

/// What the platform did when asked for a backdrop.
struct VELORA_EXPORT SystemBackdropResult
{
    bool applied = false;
    windowing::BackdropBackend backend = windowing::BackdropBackend::Solid;
    windowing::BackdropFidelity fidelity = windowing::BackdropFidelity::Solid;
    windowing::BackdropSurfaceMode surfaceMode = windowing::BackdropSurfaceMode::SolidOpaque;
    QString reason;
};

/*!
    The layer between a library window and the windowing system: it keeps the window's chrome options,
    classifies points for hit testing, sets the native window flags, starts system moves and resizes
    and forwards backdrop requests to the platform. It does not own the window.
*/
class VELORA_EXPORT WindowChromeCompat
{
public:
    enum HitTest : int {
        Client = 0,
        Caption = 1,
        Left = 2,
        Right = 3,
        Top = 4,
        Bottom = 5,
        TopLeft = 6,
        TopRight = 7,
        BottomLeft = 8,
        BottomRight = 9,
    };

    explicit WindowChromeCompat(QWidget *window);

    QWidget *window() const;
    const WindowChromeOptions &options() const;
    void configure(const WindowChromeOptions &options);

    /// Qt::Window, the frameless flag for custom chrome, the three caption-button hints. A change of
    /// the frameless flag hides a visible window, as every window flag change does in Qt.
    void applyPlatformWindowFlags();

    bool usesCustomWindowChrome() const;
    bool prefersNativeMacControls() const;
    int nativeTitleBarLeadingInset() const;
    int nativeTitleBarTrailingInset() const;
    /// 16 with custom chrome, else 0.
    int clientSideFrameMargin() const;

    HitTest hitTestLocal(const QPoint &point) const;
    static HitTest classifyHitTest(
        const WindowChromeOptions &options, const QSize &size, const QPoint &point);

    /// Asks the window system to move the window; false when it refuses or cannot.
    bool beginSystemMove(const QPoint &globalPos);
    bool beginSystemResize(Qt::Edges edges, const QPoint &globalPos);
    /// A manual move or resize may stand in for a refused system one: custom chrome on X11 only.
    bool manualMoveResizeFallbackAllowed() const;
    bool performTitleBarDoubleClick();
    void showSystemMenu(const QPoint &globalPos);
    bool handleNativeEvent(const QByteArray &eventType, void *message, qintptr *result);
    bool requestForegroundActivation();

    windowing::BackdropCapabilities backdropCapabilities() const;
    bool systemBackdropSupported() const;
    SystemBackdropResult applySystemBackdropDetailed(
        windowing::BackdropEffect effect, bool darkAppearance, bool passThrough);
    bool applySystemBackdrop(windowing::BackdropEffect effect, bool darkAppearance, bool passThrough);

    /// 2: Linux.
    static int currentPlatform();
    static bool platformPrefersCustomWindowChrome();
    static bool expandedClientAreaHintsAvailable();
    /// False on Qt versions that lack the hint.
    static bool windowHasExpandedClientAreaHint(const QWidget *widget);
    /// False on Qt versions that lack the hint.
    static bool windowHasNoTitleBarBackgroundHint(const QWidget *widget);

private:
    QWidget *m_window = nullptr;
    WindowChromeOptions m_options;
};

namespace detail {

/// The platform name is "xcb" (any case).
VELORA_EXPORT bool isXcbPlatform();
/// The platform name starts with "wayland" (any case).
VELORA_EXPORT bool isWaylandPlatform();

VELORA_EXPORT windowing::BackdropCapabilities platformBackdropCapabilities();
VELORA_EXPORT bool platformSupportsSystemBackdrop();
VELORA_EXPORT SystemBackdropResult applyPlatformSystemBackdrop(
    QWidget *window, windowing::BackdropEffect effect, bool darkAppearance, bool passThrough);
VELORA_EXPORT bool requestPlatformForegroundActivation(QWidget *window);

/// Posts the backdrop re-evaluation event to @p widget's window.
VELORA_EXPORT void requestWindowBackdropReevaluation(QWidget *widget);
VELORA_EXPORT bool isWindowBackdropReevaluationEvent(const QEvent *event);
/// The window never waits for an opaque frame before switching backdrops on Linux.
VELORA_EXPORT bool requiresOpaqueBackdropCommit(
    const QWidget *window, const windowing::BackdropState &state, windowing::BackdropEffect effect);
VELORA_EXPORT bool flushWindowBackdropSurface(QWidget *window);

} // namespace detail

} // namespace velora::compatibility
