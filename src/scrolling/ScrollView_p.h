#pragma once

#include "scrolling/ScrollView.h"

#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>

#include <optional>

QT_BEGIN_NAMESPACE
class QPropertyAnimation;
class QScrollBar;
class QWheelEvent;
QT_END_NAMESPACE

namespace velora::scrolling {

class ScrollBar;
class ScrollViewZoomAware;

class ScrollViewPrivate
{
public:
    using ScrollMode = ScrollView::ScrollMode;
    using ScrollBarVisibility = ScrollView::ScrollBarVisibility;
    using ZoomMode = ScrollView::ZoomMode;
    using Animation = VeloraElement::Animation;

    enum class Axis { Horizontal = 0, Vertical = 1 };

    explicit ScrollViewPrivate(ScrollView *owner)
        : q(owner)
        , hosted(owner, [this](QObject *widget, detail::HostedWidgets::Departure departure) {
            onContentDeparted(widget, departure);
        })
        , cornerRecord(owner, [this](QObject *widget, detail::HostedWidgets::Departure) {
            forgetCornerWidget(widget);
        })
    { }

    void init();

    // Axis rules and the overlay bar.
    ScrollMode modeForAxis(Axis axis) const;
    ScrollBarVisibility visibilityForAxis(Axis axis) const;
    bool isAxisEnabled(Axis axis) const;
    bool hasScrollableRange() const;
    void applyAxisPolicy(Axis axis);
    void applyScrollPolicies();
    void syncFloatingScrollBar();
    void positionFloatingScrollBar();
    void updateViewportPalette();
    void updateCornerWidget();

    // Scrolling.
    void stopAnimations();
    static int clampedTarget(const QScrollBar *bar, int value);
    void animateScrollBar(QScrollBar *bar, QPropertyAnimation *animation, int target, bool fromWheel);
    bool handleDiscreteWheel(QWheelEvent *event);

    // Content.
    void observeContentWidget(
        QWidget *widget, QWidget *previousParent, WidgetOwnership ownership, bool emitSignals);
    void synchronizeContentWidget(bool emitSignals);
    QWidget *releaseContentWidget(bool allowDelete, bool allowReparent);
    /// The content left: another parent took it or it was deleted. Let go of it as if it were taken.
    void onContentDeparted(QObject *widget, detail::HostedWidgets::Departure departure);
    /// Makes the base area forget its widget without reparenting or deleting it.
    void forgetBaseWidget();
    /// Makes the base area forget @p corner, the view's corner widget that the application took away
    /// or deleted (compared, never followed), while it is still the area's corner widget.
    void forgetCornerWidget(const QObject *corner);

    // Zoom (ScrollViewZoom.cpp).
    double clampedZoomFactor(double factor) const;
    void setZoomFactorAt(double factor, const QPointF &anchor);
    QPointF defaultZoomAnchor() const;
    QPointF effectiveZoomAnchor(const QPointF &anchor) const;
    void captureContentBaseSize();
    /// Fixes the content at its base size times the zoom factor; with widgetResizable on, gives the
    /// content its own size limits back instead, so that the area can size it to the viewport.
    void applyZoomToContent();
    void stopZoomAnimation();
    bool handleZoomWheel(QWheelEvent *event, QObject *source);
    bool handlePinchGesture(QEvent *event, QObject *source);
    bool handleNativeGesture(QEvent *event, QObject *source);
    bool shouldSuppressScrollWheel() const;
    QPointF mapEventPositionToViewport(QObject *source, const QPointF &position) const;
    bool isZoomEvent(const QEvent *event) const;
    /// Grabs pinch gestures on the view, its viewport and its content while zoom is enabled, and lets
    /// them go otherwise.
    void updatePinchGrab();
    /// Lets Qt's touch panning grab the viewport only while either bar has a range to pan through.
    void updatePanGrab();
    void setPanGrabbed(bool grab);
    /*!
        Every scroll view inside \a root lets go of its pan until it is shown again. Qt hides the
        widgets inside a view before it tells the view: a surface about to hide its content calls this
        first, so that their hiding skips gesture recognition.
    */
    static void releasePanGrabsWithin(QWidget *root);
    bool handleZoomEvent(QEvent *event, QObject *source);

    ScrollView *const q;

    ScrollMode horizontalScrollMode = ScrollMode::Auto;
    ScrollMode verticalScrollMode = ScrollMode::Auto;
    ScrollBarVisibility horizontalScrollBarVisibility = ScrollBarVisibility::Auto;
    ScrollBarVisibility verticalScrollBarVisibility = ScrollBarVisibility::Auto;
    bool scrollChainingEnabled = false;

    QPropertyAnimation *horizontalScrollAnimation = nullptr;
    QPropertyAnimation *verticalScrollAnimation = nullptr;
    // The view's own parts: an application may take them away or delete them, and the view goes on
    // without them.
    detail::InnerWidget<QWidget> cornerWidget;
    detail::InnerWidget<ScrollBar> floatingVerticalBar;

    // The content's record, with the parent it had before it was handed in.
    detail::HostedWidgets hosted;
    // The corner widget's, so that the base area hears when it leaves.
    detail::HostedWidgets cornerRecord;
    QPointer<QWidget> content;
    WidgetOwnership contentOwnership = WidgetOwnership::Owned;
    bool settingContent = false;
    bool panGrabbed = true; // Qt's scroll area grabs on its viewport as it is built

    ZoomMode zoomMode = ZoomMode::Disabled;
    double zoomFactor = 1.0;
    double minZoomFactor = 0.1;
    double maxZoomFactor = 10.0;
    QPropertyAnimation *zoomAnimation = nullptr;
    ScrollViewZoomAware *zoomAwareContent = nullptr;
    QSizeF contentBaseSize { -1.0, -1.0 };
    // The content's own size limits, put back when widgetResizable lifts the zoom's fixed size.
    QSize contentMinimumSize;
    QSize contentMaximumSize;
    bool contentSizeFixed = false;
    // The resizable flag last announced; QScrollArea::setWidgetResizable() changes it unannounced.
    bool announcedWidgetResizable = false;
    /// Emits widgetResizableChanged() when the flag differs from the one last announced; false when a
    /// slot deleted the view.
    bool announceWidgetResizable();
    QPointF pendingZoomAnchor { -1.0, -1.0 };
    std::optional<qint64> zoomSuppressionStart;
    bool nativeGestureActive = false;
    bool nativeGestureZoomed = false;
};

} // namespace velora::scrolling
