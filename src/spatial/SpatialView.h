#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::spatial {

class SpatialItem;

class SpatialViewPrivate;

/*!
    Hosts ordinary widgets and presents them either flat, in a centred column on a scrolling page, or
    spatially, each as a 3-D surface in a graphics scene that tilts gently toward the pointer, lifts on
    hover and casts a soft shadow. Every hosted widget has a SpatialItem that carries its placement.

    The spatial presentation needs an open gate: a theme other than HighContrast and motion mode Full.
    A new view starts spatial when the gate is open; a closed gate, Escape, Tab or Backtab on the scene
    switch it flat, and it never switches itself back on. A switch asked for while a drag runs inside a
    surface waits until the drag ends.

    Widgets are added under a WidgetOwnership that decides what happens to them when their item goes
    (released, deleted or the view destroyed): Borrowed widgets are left without parent, Reparented ones
    go back to the parent they had, Owned ones are deleted. takeWidget() hands a widget back without
    applying its ownership. Hosted widgets follow the view's theme unless they carry a
    "veloraThemeOverride" of their own.

    The scene is drawn through a raster viewport, or through an OpenGL one when the platform, the
    render mode and a hardware renderer allow it; activeBackend, rendererName and fallbackReason say
    which and why. GUI thread only.
*/
class VELORA_EXPORT SpatialView : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether the spatial presentation is shown; only while the gate is open. Default: the gate.
    Q_PROPERTY(bool spatialEnabled READ isSpatialEnabled WRITE setSpatialEnabled NOTIFY spatialEnabledChanged)
    /// Distance of the camera from the plane z = 0 in pixels, 100..10000. Default 1000.
    Q_PROPERTY(double cameraDistance READ cameraDistance WRITE setCameraDistance NOTIFY cameraDistanceChanged)
    /// Magnification of the plane z = 0, 0.1..4. Default 1.
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    /// Whether the scene tilts toward the pointer. Default true.
    Q_PROPERTY(bool pointerTrackingEnabled READ isPointerTrackingEnabled WRITE setPointerTrackingEnabled
            NOTIFY pointerTrackingEnabledChanged)
    /// Largest tilt in degrees about the horizontal (x) and vertical (y) axis, each 0..45. Default (10, 16).
    Q_PROPERTY(QPointF maximumTilt READ maximumTilt WRITE setMaximumTilt NOTIFY maximumTiltChanged)
    /// Time constant of the tilt's smoothing, 0..1000 ms; 0 follows the pointer at once. Default 140.
    Q_PROPERTY(int responseTime READ responseTime WRITE setResponseTime NOTIFY responseTimeChanged)
    /// Highest rate of tilt updates, 15..120 per second. Default 60.
    Q_PROPERTY(
        int maximumFrameRate READ maximumFrameRate WRITE setMaximumFrameRate NOTIFY maximumFrameRateChanged)
    /// Whether surfaces cache their widget's rendering while they tilt. Default true.
    Q_PROPERTY(bool cacheEnabled READ isCacheEnabled WRITE setCacheEnabled NOTIFY cacheEnabledChanged)
    /// The back end asked for. Default Auto.
    Q_PROPERTY(RenderMode renderMode READ renderMode WRITE setRenderMode NOTIFY renderModeChanged)
    /// The back end in use; OpenGL only once a hardware renderer has been confirmed.
    Q_PROPERTY(Backend activeBackend READ activeBackend NOTIFY rendererChanged)
    /// The confirmed OpenGL renderer; empty while drawing raster.
    Q_PROPERTY(QString rendererName READ rendererName NOTIFY rendererChanged)
    /// Why OpenGL is not in use, where a reason is known; else empty.
    Q_PROPERTY(QString fallbackReason READ fallbackReason NOTIFY rendererChanged)
    /// Number of hosted widgets.
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)

public:
    enum class RenderMode {
        Auto = 0,
        Raster = 1,
        OpenGL = 2,
    };
    Q_ENUM(RenderMode)

    enum class Backend {
        Raster = 0,
        OpenGL = 1,
    };
    Q_ENUM(Backend)

    explicit SpatialView(QWidget *parent = nullptr);
    ~SpatialView() override;

    /*!
        Hosts \a widget and returns its new item, or the existing item when this view hosts it already.
        Null, changing nothing, for a null widget, an ownership outside the enumeration, and a widget
        that cannot be embedded: this view, one of its ancestors, a widget already inside it, one with a
        graphics proxy, and one that is or contains a native window, an on-screen painter or an OpenGL
        widget. A widget that another parent takes, or that is deleted, leaves the view with its item,
        as if taken; the view never reaches it again, whatever its ownership.
    */
    SpatialItem *addWidget(QWidget *widget, velora::WidgetOwnership ownership);
    /// Removes \a item without applying its ownership and returns its widget, hidden and without
    /// parent; null when the widget is gone or the item is not this view's.
    QWidget *takeWidget(SpatialItem *item);
    /// Deletes \a item when it is this view's, which releases its widget by its ownership.
    void releaseItem(SpatialItem *item);
    /// The items in the order they were added.
    QList<SpatialItem *> items() const;
    int itemCount() const;

    bool isSpatialEnabled() const;
    void setSpatialEnabled(bool enabled);
    double cameraDistance() const;
    void setCameraDistance(double distance);
    double zoom() const;
    void setZoom(double zoom);
    bool isPointerTrackingEnabled() const;
    void setPointerTrackingEnabled(bool enabled);
    QPointF maximumTilt() const;
    void setMaximumTilt(const QPointF &degrees);
    int responseTime() const;
    void setResponseTime(int milliseconds);
    int maximumFrameRate() const;
    void setMaximumFrameRate(int framesPerSecond);
    bool isCacheEnabled() const;
    void setCacheEnabled(bool enabled);
    RenderMode renderMode() const;
    void setRenderMode(RenderMode mode);
    Backend activeBackend() const;
    QString rendererName() const;
    QString fallbackReason() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void spatialEnabledChanged(bool enabled);
    void cameraDistanceChanged(double distance);
    void zoomChanged(double zoom);
    void pointerTrackingEnabledChanged(bool enabled);
    void maximumTiltChanged(QPointF degrees);
    void responseTimeChanged(int milliseconds);
    void maximumFrameRateChanged(int framesPerSecond);
    void cacheEnabledChanged(bool enabled);
    void renderModeChanged(velora::spatial::SpatialView::RenderMode mode);
    void rendererChanged();
    void itemCountChanged(int count);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onThemeUpdated() override;
    /// The common removal path: with \a applyOwnership the item's ownership decides the widget's fate.
    QWidget *detachItem(SpatialItem *item, bool applyOwnership);
    /// Recomputes the scene rectangle and every surface's transform, visibility and stacking.
    void updateProjection();

    Q_DISABLE_COPY_MOVE(SpatialView)
    friend class SpatialItem;
    friend class SpatialViewPrivate;
    std::unique_ptr<SpatialViewPrivate> const d_ptr;
};

} // namespace velora::spatial
