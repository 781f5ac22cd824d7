#pragma once

#include "dialogs_flyouts/TeachingTip.h"

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QPainterPath>

#include <array>

namespace velora::dialogs_flyouts {

inline constexpr int kTeachingTipTailDepth = 12;
inline constexpr int kTeachingTipTailHalfWidth = 10;

// What the tip knew before it marked a light dismiss, so that a press or an Escape that the popup
// then does not close on (an open menu owns the press, Escape went to another window) leaves no
// stale reason behind for a later close().
struct LightDismissMark
{
    bool marked = false;
    bool hadPending = false;
    TeachingTip::CloseReason previous = TeachingTip::Programmatic;
    quint64 closes = 0;
};

class TeachingTipPrivate
{
public:
    explicit TeachingTipPrivate(TeachingTip *tip)
        : q(tip)
    { }

    TeachingTip *const q;
    // The application may move or delete it: only a child of the tip is placed as its content.
    QPointer<QWidget> contentHost;
    QPointer<QWidget> target;
    // The focus when the tip last opened, which the popup gives the focus back to when it closes.
    QPointer<QWidget> focusAtOpen;
    TeachingTip::PreferredPlacement preferredPlacement = TeachingTip::Auto;
    int placementMargin = 4;
    bool lightDismissEnabled = false;
    bool tailVisible = true;
    QSize cardSize { 360, 200 };

    TeachingTip::CloseReason pendingReason = TeachingTip::Programmatic;
    bool hasPendingReason = false;
    // The reason of the popup's own closing(): its light dismiss also covers presses on the shadow
    // margin, which the tip's filter does not see as outside.
    Popup::CloseReason popupCloseReason = Popup::Programmatic;
    quint64 closes = 0; // closes the popup has begun

    // The shadow layers depend only on the outline; kept until it changes.
    QPainterPath shadowOutline;
    std::array<QPainterPath, 10> shadowLayers;

    // Geometry, in the coordinates of the target's presentation window unless said otherwise.
    bool targetAlive() const { return !target.isNull(); }
    int tailGap() const;
    QWidget *presentationWindow() const;
    /// Where overlays may go in the presentation window; invalid without one.
    QRect surfaceRect() const;
    QRect targetRectInTopLevel() const;
    TeachingTip::PreferredPlacement resolvedPlacement() const;
    TeachingTip::PreferredPlacement resolveAutoPlacement(const QSize &card) const;
    QPoint cardTopLeftForPlacement(
        TeachingTip::PreferredPlacement placement, const QRect &target, const QSize &card) const;
    QPoint clampCardTopLeft(const QPoint &cardTopLeft, const QSize &card) const;
    QMargins tailInsets(TeachingTip::PreferredPlacement placement) const;
    /// In the tip's own coordinates.
    QRect cardRect() const;
    QPoint widgetTopLeftForCardTopLeft(
        const QPoint &cardTopLeft, TeachingTip::PreferredPlacement placement) const;
    QSize widgetSizeFor(TeachingTip::PreferredPlacement placement) const;
    void updateWidgetSize();
    void syncContentHostGeometry();
    void moveIfOpen();
    /// The card with its tail, in the tip's coordinates; the card shrunk by \a inset on every side.
    QPainterPath outline(int radius, qreal inset = 0.0) const;

    void markPendingCloseReason(TeachingTip::CloseReason reason);
    void clearPendingCloseReason();
    void emitClosingReason();
    LightDismissMark markLightDismiss();
    void withdrawIfNotClosed(const LightDismissMark &mark);
};

} // namespace velora::dialogs_flyouts
