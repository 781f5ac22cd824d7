#pragma once

#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"
#include "windowing/BackdropState.h"
#include "windowing/ClientSideFrame.h"
#include "windowing/WindowBackdropMaterial.h"
#include "windowing/WindowResizeSession.h"
#include "windowing/compatibility/WindowChromeCompat.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <memory>

QT_BEGIN_NAMESPACE
class QMouseEvent;
class QPainter;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

namespace velora::basicinput {
class Button;
}

namespace velora::windowing {

class ClientSideFrameEdgeOverlay;
class TitleBar;
class Window;

class WindowPrivate
{
public:
    enum Caption { Minimize = 0, Maximize = 1, Close = 2, Restore = 3 };

    explicit WindowPrivate(Window *q);
    static WindowPrivate *get(Window *window);

    // Backdrop resolution.
    void refreshBackdropCapabilities();
    BackdropState paintedFallbackState(const QString &reason) const;
    void resolveBackdropState(bool visible, bool passThrough);
    void setEffectiveBackdropState(const BackdropState &state);
    void scheduleBackdropResolution();
    void runScheduledResolution();
    /// The effect the window shows for its request: Solid under the HighContrast theme.
    BackdropEffect shownEffect() const;
    bool transparentMaterialRequested() const;
    void updateTranslucency();

    // Chrome.
    void setupCaptionButtons();
    /// Anchors the caption buttons at the bar's trailing end, again when the direction changes.
    void anchorCaptionButtons();
    void updateMaximizeButtonIcon();
    /// The texts a caption button carries: the application's, else the library's own, so that no
    /// button is left without a name for a screen reader.
    QString captionToolTip(Caption caption) const;
    QString captionAccessibleName(Caption caption) const;
    /// Gives the minimize and close buttons their texts; the maximize button takes them from
    /// updateMaximizeButtonIcon(), which knows whether it restores.
    void applyCaptionTexts();
    int captionButtonReservedWidth() const;
    bool usesCustomChrome() const;
    bool usesHostedWindowSurface() const;
    bool isEffectivelyActive() const;
    bool isEffectivelyMaximized() const;
    QRect parentRect() const;

    // Client-side frame.
    int activeClientSideFrameMargin() const;
    QRect windowFrameRect() const;
    void syncClientSideFrameMargins();
    void syncClientSideFrameShape();
    ClientSideFramePaintOptions clientSideFramePaintOptions() const;

    // Resize input.
    bool usesClientSideResizeInput() const;
    void syncClientSideResizeInput();
    Qt::Edges resizeEdgesAtLocalPos(const QPoint &pos) const;
    void resizeFromGlobalPoint(const QPoint &globalPos);
    bool handleResizeBorderMouseEvent(QWidget *source, QMouseEvent *event);
    void endResizeSession();

    // Painting.
    WindowBackdropMaterialOptions materialOptions() const;
    void paintPaintedSurface(QPainter &painter, bool withFrame);
    void paintSurfaceContent(QPainter &painter, bool withFrame);
    void invalidatePaintedSurfaceCache();

    // The window's own widgets.
    /// Where each of them belongs: the window goes on without one that is no longer there.
    bool holdsInnerWidget(const QWidget *widget) const;
    /// One of them left without the window letting it go: the application gave it another parent or
    /// deleted it. It is forgotten with everything it carries (the frame host carries the title bar and
    /// the content host, the title bar the caption buttons), and never reached again.
    void innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    /// Forgets @p widget (alive, possibly in another window) and cuts what ties it to the window.
    void dropInnerWidget(QWidget *widget);
    void dropCaptionHost();
    void dropTitleBar();
    void dropContentHost();
    /// Forgets the content widget, which went, and announces it from the event loop.
    void loseContent();

    Window *const q;
    // Recorded while they are where the window put them; the pointers below are cleared when one leaves.
    velora::detail::HostedWidgets innerWidgets;
    velora::detail::InnerPart<TitleBar> titleBar;
    QVBoxLayout *rootLayout = nullptr;
    velora::detail::InnerPart<QWidget> frameHost;
    velora::detail::InnerPart<QWidget> contentHost;
    QPointer<QWidget> content;
    velora::detail::InnerPart<QWidget> captionHost;
    velora::detail::InnerPart<ClientSideFrameEdgeOverlay> edgeOverlay;
    velora::detail::InnerPart<basicinput::Button> buttons[3];

    compatibility::WindowChromeCompat chrome;
    // The content's record; it lives in the content host.
    velora::detail::HostedWidgets hostedContent;

    BackdropEffect requestedEffect = BackdropEffect::Mica;
    BackdropCapabilities capabilities;
    BackdropState state;

    bool translucent = false;
    bool firstShowResolutionScheduled = false;
    bool resolutionScheduled = false;
    bool manualDrag = false;
    bool chromeInteractive = true;

    QString toolTips[4];
    QString accessibleNames[4];
    bool captionToolTipsSet = false;

    QPoint dragOffset;
    QRect restoreGeometry;
    WindowResizeSession resizeSession;
    bool resizeGrab = false;

    std::unique_ptr<QPixmap> surfaceCache;
    QSize surfaceCacheSize;
    double surfaceCacheRatio = 0.0;
    bool surfaceCacheWithFrame = false;
};

} // namespace velora::windowing
