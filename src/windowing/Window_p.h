#pragma once

#include "core/HostedWidgets_p.h"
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

    Window *const q;
    TitleBar *titleBar = nullptr;
    QVBoxLayout *rootLayout = nullptr;
    QWidget *frameHost = nullptr;
    QWidget *contentHost = nullptr;
    QPointer<QWidget> content;
    QWidget *captionHost = nullptr;
    ClientSideFrameEdgeOverlay *edgeOverlay = nullptr;
    basicinput::Button *buttons[3] = {};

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
