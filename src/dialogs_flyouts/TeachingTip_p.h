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

    // Placement works in a frame of its own: right to left, the target window is mirrored, the card
    // placed there as left to right, and its place mirrored back. The words of the placements then name
    // the leading and trailing sides, and a tip right to left is the exact mirror of one left to right.
    bool rightToLeft() const;
    /// \a rect, in the target window's coordinates, mirrored across that window right to left.
    QRect mirroredInWindow(const QRect &rect) const;
    /// Where overlays may go in the presentation window, in the placement frame; invalid without one.
    QRect surfaceRect() const;
    /// The target in its window's coordinates; invalid without a window.
    QRect targetRectInTopLevel() const;
    /// The target in the placement frame.
    QRect logicalTargetRect() const;
    /// \a placement of the placement frame as it lies on screen: mirrored right to left.
    TeachingTip::PreferredPlacement onScreen(TeachingTip::PreferredPlacement placement) const;
    /// Where the card goes, on screen.
    TeachingTip::PreferredPlacement resolvedPlacement() const;
    /// Where the card goes in the placement frame: the automatic side, or the one asked for unless its
    /// card would lie over the target there.
    TeachingTip::PreferredPlacement logicalPlacement() const;
    /// \a wanted, or the flip or the nearest placement whose card leaves the target free when
    /// \a wanted's card, kept inside the window, would cover it.
    TeachingTip::PreferredPlacement placementClearOfTarget(TeachingTip::PreferredPlacement wanted) const;
    TeachingTip::PreferredPlacement resolveAutoPlacement(const QSize &card) const;
    /// The card's top-left in the target window for \a placement of the placement frame.
    QPoint placedCardTopLeft(TeachingTip::PreferredPlacement placement) const;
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
