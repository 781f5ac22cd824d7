#pragma once

#include "collections/DrawerView.h"
#include "core/HostedWidgets_p.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QPainterPath>

QT_BEGIN_NAMESPACE
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::overlay {
class OverlayCoordinator;
namespace detail {
class ModalFocusTrap;
}
}

namespace velora::collections::detail {

class DrawerViewPrivate
{
public:
    enum class TransitionTarget { None = 0, Open = 1, Close = 2 };

    explicit DrawerViewPrivate(DrawerView *view);

    // Windows and host.
    QWidget *resolveTopLevelWidget() const;
    bool eventBelongsToDrawerTopLevel(QObject *object) const;
    bool isInteractionHostVisible() const;
    bool eventHidesInteractionHost(QObject *object, QEvent *event) const;
    void ensureAttachedToTopLevel();
    void ensureApplicationEventFilter();
    void removeApplicationEventFilter();

    // Geometry.
    QRect baseRect(QWidget *window) const;
    QRect availableRect() const;
    int effectiveDrawerLength() const;
    QRect openPanelRect() const;
    QRect panelRectForPosition(double position) const;
    void updateOverlayGeometry();
    void updateContentGeometry();
    void updateClipMask();
    QPainterPath outerRoundedPanelPath(const QRectF &rect) const;

    // Scrim.
    void updateScrimState();
    void updateScrimGeometry();
    void updateScrimOpacity();
    void destroyScrim();
    void raiseOverlayStack();

    // Content.
    void observeContentWidget(QWidget *widget, QWidget *previousParent, WidgetOwnership ownership);
    QWidget *releaseContentWidget(bool deleteOwned, bool restoreParent);
    /// The content another parent took or that was deleted: let go as if taken, without touching it.
    void handleContentDeparted();

    // Opening and closing.
    void beginVisibleTransition();
    void finalizeOpened();
    void finalizeClosed();
    void deactivateForHiddenHost();
    void startPositionAnimation(double target, TransitionTarget kind);
    void stopAnimation();
    void completeTransitionAtOnce();
    void handleAnimationFinished();
    bool animationRunning() const;

    // Hit tests and dragging.
    bool isPointInsidePanel(const QPoint &globalPos) const;
    bool isPointInEdgeDragArea(const QPoint &globalPos) const;
    int dragAxisValue(const QPoint &globalPos) const;
    void beginDrag(const QPoint &globalPos, bool fromEdge);
    void updateDrag(const QPoint &globalPos);
    double positionForDragDelta(int delta) const;
    void endDrag();
    void cancelDrag();
    bool shouldCloseOnOutsidePress() const;
    bool shouldCloseOnEscape() const;

    static double normalizedPosition(double value);
    static bool fuzzyEqual(double a, double b);

    DrawerView *const q;

    DrawerView::DrawerEdge edge = DrawerView::DrawerEdge::Left;
    bool isOpen = false;
    bool closing = false;
    double position = 0.0;
    int drawerLength = 320;
    QMargins availableMargins;
    bool modal = true;
    bool dim = true;
    DrawerView::ClosePolicy closePolicy = DrawerView::CloseOnPressOutside | DrawerView::CloseOnEscape;
    bool interactive = true;
    int dragMargin = 24;
    int outerCornerRadius = 8;
    bool animationEnabled = true;
    QPointer<QWidget> interactionHost;
    // A drawer made without a parent adopts the first parent it gets; one whose host went away does not.
    bool hostAssigned = false;
    QPointer<QWidget> focusRestoreTarget;
    QPointer<QWidget> contentWidget;
    /// The content's record, with the parent it had before it was handed in.
    velora::detail::HostedWidgets hosted;
    WidgetOwnership contentOwnership = WidgetOwnership::Borrowed;
    overlay::OverlayCoordinator *coordinator = nullptr;
    overlay::detail::ModalFocusTrap *focusTrap = nullptr;
    QPropertyAnimation *positionAnimation = nullptr;
    TransitionTarget transitionTarget = TransitionTarget::None;
    bool applicationFilterInstalled = false;
    bool deactivating = false;
    bool opening = false;
    // Qt's animation still reads itself after finished() returns, so a drawer deleted from inside that
    // emission must not delete its animation at once.
    int animationFinishDepth = 0;
    QRect panelGeometry;
    // While the panel reaches past the available area (sliding in, dragged), the part of it inside the
    // area, in the panel's coordinates: all that is painted of it and all that counts as the panel.
    bool clippedToArea = false;
    QRect visibleArea;
    QRect contentGeometry;
    QRect scrimGeometry;
    bool dragging = false;
    QPoint dragStartGlobal;
    double dragStartPosition = 0.0;
};

} // namespace velora::collections::detail
