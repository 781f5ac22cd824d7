#pragma once

#include "windowing/BackdropState.h"
#include "windowing/WindowBackdropMaterial.h"
#include "windowing/compatibility/WindowChromeCompat.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <memory>

QT_BEGIN_NAMESPACE
class QPainter;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

namespace velora::basicinput {
class Button;
}

namespace velora::windowing {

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
    bool transparentMaterialRequested() const;
    void updateTranslucency();

    // Chrome.
    void setupCaptionButtons();
    void updateMaximizeButtonIcon();
    int captionButtonReservedWidth() const;
    bool usesCustomChrome() const;
    bool usesHostedWindowSurface() const;
    bool isEffectivelyActive() const;
    bool isEffectivelyMaximized() const;
    QRect parentRect() const;

    // The client-side frame and its resize edges are not drawn by this window yet: the margin stays 0
    // and the sync calls only keep the title bar and caption buttons current.
    int activeClientSideFrameMargin() const;
    void syncClientSideFrameMargins();
    void syncClientSideFrameShape();
    void syncClientSideResizeInput();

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
    basicinput::Button *buttons[3] = {};

    compatibility::WindowChromeCompat chrome;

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

    QPoint dragOffset;
    QRect restoreGeometry;

    std::unique_ptr<QPixmap> surfaceCache;
    QSize surfaceCacheSize;
    double surfaceCacheRatio = 0.0;
    bool surfaceCacheWithFrame = false;
};

} // namespace velora::windowing
