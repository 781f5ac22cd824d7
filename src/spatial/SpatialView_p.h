#pragma once

#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"
#include "spatial/SpatialItem.h"
#include "spatial/SpatialView.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QVector>

QT_BEGIN_NAMESPACE
class QGraphicsScene;
class QOpenGLContext;
class QStackedLayout;
class QTimer;
class QVBoxLayout;
QT_END_NAMESPACE

namespace velora::layout {
class Card;
}
namespace velora::scrolling {
class ScrollView;
}

namespace velora::spatial {

class SpatialSurfaceProxy;

namespace detail {
class SpatialCanvas;
}

class SpatialItemPrivate
{
public:
    SpatialView *view = nullptr;
    QPointer<QWidget> widget;
    // The widget as handed in: found by it while it is being deleted, when the guarded pointer may
    // already read null.
    const QObject *widgetIdentity = nullptr;
    QPointer<QObject> formerParent;
    QPointer<SpatialSurfaceProxy> proxy;
    WidgetOwnership ownership = WidgetOwnership::Borrowed;

    QVector3D position;
    QVector3D rotation;
    QPointF pivot { 0.5, 0.5 };
    double scale = 1.0;
    double surfaceIntensity = 0.0;
    double hoverLift = 0.0;
    bool visible = true;
    bool managesTheme = true;
};

class SpatialViewPrivate
{
public:
    using RenderMode = SpatialView::RenderMode;
    using Backend = SpatialView::Backend;
    using Theme = VeloraElement::Theme;

    explicit SpatialViewPrivate(SpatialView *view);

    static SpatialViewPrivate *get(SpatialView *view) { return view->d_ptr.get(); }
    static SpatialItemPrivate *itemData(SpatialItem *item) { return item->d_ptr.get(); }

    // Hosting and presentation (SpatialView.cpp).
    bool gateOpen() const;
    bool refuses(QWidget *widget) const;
    SpatialItem *itemFor(const QObject *widget) const;
    void embed(SpatialItem *item);
    /// Puts @p widget on the flat page; without the page it is kept hidden in the view and false is
    /// returned.
    bool insertFlat(QWidget *widget);
    void applyHostedTheme(SpatialItem *item);
    /// Whether @p widget is where the view keeps it: on the flat page, or alone in one of its surfaces.
    bool holds(const QWidget *widget) const;
    /// A hosted widget left without the view letting it go: another parent took it, or it is being
    /// deleted. Its item goes as if the widget had been taken.
    void widgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    void widgetDestroyed(SpatialItem *item);
    void widgetMoved(SpatialItem *item, QWidget *widget);
    /// One of the view's own widgets (the canvas, the flat page or its card) left without the view
    /// letting it go: the application gave it another parent or deleted it. The view goes on without it
    /// and never reaches it again; without the canvas it stays flat.
    void innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    /// Forgets the card of the flat page; the hosted widgets on a card that lives on went with it.
    void dropFlatCard(bool alive);
    /// Shows the page of the presentation in use and makes it the focus proxy.
    void showPage();
    void emitCountNow();
    void keyboardExit();
    /// Focus reached the canvas by Tab (@p next) or Shift+Tab: the hosted widgets take it instead.
    void tabbedIn(bool next);
    /// Whether some hosted widget can take the focus in the flat presentation.
    bool hasFocusCandidate() const;
    bool sceneGrabbed() const;

    // Projection and pointer motion (SpatialViewProjection.cpp).
    void pointerMoved(const QPointF &position);
    void motionTick();
    void motionReset();
    bool motionAllowed() const;

    // Back end (SpatialViewBackend.cpp).
    void applyBackend();
    void queueBackend(int milliseconds);
    void queueCheck();
    void checkRenderer();
    void inspectEnvironment(QEvent::Type type);
    void setBackendState(Backend backend, const QString &reason, const QString &renderer);
    void useRasterViewport();

    SpatialView *const view;
    // The view's own widgets while they are where it put them; cleared when one leaves.
    velora::detail::HostedWidgets innerWidgets;
    velora::detail::InnerPart<detail::SpatialCanvas> canvas;
    velora::detail::InnerPart<QGraphicsScene> scene;
    velora::detail::InnerPart<scrolling::ScrollView> flatScroll;
    velora::detail::InnerPart<layout::Card> flatCard;
    velora::detail::InnerPart<QVBoxLayout> flatLayout;
    QStackedLayout *stack = nullptr;
    QList<SpatialItem *> items;
    // The hosted widgets' records, with their ownership.
    velora::detail::HostedWidgets hosted;
    QTimer *motionTimer = nullptr;
    QTimer *modeChangeTimer = nullptr;
    QElapsedTimer motionClock;
    QPointF currentPointer;
    QPointF targetPointer;

    QPointF maximumTilt { 10.0, 16.0 };
    double cameraDistance = 1000.0;
    double zoom = 1.0;
    int responseTime = 140;
    int maximumFrameRate = 60;
    bool spatialEnabled = false;
    bool pendingSpatial = false;
    bool pointerTrackingEnabled = true;
    bool cacheEnabled = true;
    bool tearingDown = false;
    // The canvas is being deleted while the view leaves its spatial presentation.
    bool canvasLeaving = false;
    bool projecting = false;
    bool layoutUpdateQueued = false;
    bool applyingThemeOverride = false;
    bool countChangeQueued = false;

    RenderMode renderMode = RenderMode::Auto;
    Backend activeBackend = Backend::Raster;
    QString rendererName;
    QString fallbackReason;
    QString cachedFailure;
    bool preflightChecked = false;
    bool backendQueued = false;
    bool checkQueued = false;
    QPointer<QOpenGLContext> checkedContext;
    QList<QPointer<QWidget>> watchedAncestors;
    bool ancestorsDirty = true;
    bool environmentBlocked = true;
};

namespace detail {

/*!
    The part of \a widget's rectangle that survives the clipping of every ancestor in \a ancestors
    (nearest first), in \a widget's coordinates; the null rectangle while it is hidden. Sets
    \a effectSeen when an ancestor draws through an enabled graphics effect.
*/
QRect visiblePart(const QWidget *widget, const QList<QPointer<QWidget>> &ancestors, bool *effectSeen);

/// Removes \a filter from every live widget of \a ancestors and watches \a watched's ancestors instead.
void rewatchAncestors(QObject *filter, const QWidget *watched, QList<QPointer<QWidget>> *ancestors);

} // namespace detail

} // namespace velora::spatial
