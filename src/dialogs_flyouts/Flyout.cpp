/*
 * Places a popup card beside an anchor widget and keeps it inside the window that shows the
 * anchor. The setters store their values and tell listeners; computePosition() reads them,
 * resolves Auto to Top or Bottom from the room around the anchor, and passes the result through
 * clampCardPos(). The geometry is worked out for the visible card in window coordinates, and the
 * shadow margin comes off at the end. Full placement, or an anchor without a window, leaves the
 * position to Popup.
 */
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/Flyout_p.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/ScreenExtent_p.h"
#include "dialogs_flyouts/PopupAccessibility_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/ModalFocusTrap_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <QtWidgets/QApplication>

#include <algorithm>

namespace velora::dialogs_flyouts {

namespace {

constexpr int kEdgeGap = 4;

QSize cardSizeOf(const QWidget *flyout)
{
    // The widget carries the shadow margin on both sides; the floor of 0 keeps a widget smaller
    // than its margins from giving a negative card.
    return QSize(std::max(0, flyout->width() - 2 * kPopupShadowMargin),
        std::max(0, flyout->height() - 2 * kPopupShadowMargin));
}

// Below the anchor when the card fits there, else above when there is more room above.
Flyout::Placement autoPlacementFor(const QWidget *window, const QRect &anchorRect, int needed)
{
    // overlaySurfaceRect() falls back to the whole window, whose edges are 0 and height - 1.
    const QRect surface = overlay::overlaySurfaceRect(window);
    const int below = surface.bottom() - anchorRect.bottom();
    if (needed <= below)
        return Flyout::Bottom;
    // Reached when the card does not fit below. With 200 needed, 100 below and 150 above, neither
    // side fits and the roomier Top wins; equal room goes to Bottom.
    const int above = anchorRect.top() - surface.top();
    if (needed > above && below >= above)
        return Flyout::Bottom;
    return Flyout::Top;
}

} // namespace

Flyout::Flyout(QWidget *parent)
    : Popup(parent)
    , d_ptr(std::make_unique<FlyoutPrivate>())
{
    // Popup's constructor has already run, so these values replace its own.
    setModal(false);
    setDim(false);
    setClosePolicy(CloseOnPressOutside | CloseOnEscape);
}

// Defined here because destroying d_ptr needs the complete FlyoutPrivate.
Flyout::~Flyout() = default;

Flyout::Placement Flyout::placement() const
{
    return d_ptr->placement;
}

void Flyout::setPlacement(Placement placement)
{
    if (!velora::detail::acceptEnumValue(placement, velora::logging::layoutCategory()))
        return;
    if (d_ptr->placement == placement)
        return;
    d_ptr->placement = placement;
    Q_EMIT placementChanged(placement);
}

int Flyout::anchorOffset() const
{
    return d_ptr->anchorOffset;
}

void Flyout::setAnchorOffset(int px)
{
    // Bounded before the comparison, so a repeated out-of-range value emits no second signal.
    px = velora::detail::boundedSignedExtent(px);
    if (d_ptr->anchorOffset == px)
        return;
    d_ptr->anchorOffset = px;
    Q_EMIT anchorOffsetChanged(px);
}

bool Flyout::clampToWindow() const
{
    return d_ptr->clampToWindow;
}

void Flyout::setClampToWindow(bool enabled)
{
    if (d_ptr->clampToWindow == enabled)
        return;
    d_ptr->clampToWindow = enabled;
    Q_EMIT clampToWindowChanged(enabled);
}

QWidget *Flyout::anchor() const
{
    return d_ptr->anchor;
}

void Flyout::setAnchor(QWidget *anchor)
{
    if (d_ptr->anchor == anchor)
        return;
    d_ptr->anchor = anchor;
    // Sent after the new anchor is stored, so that a listener asking back sees it.
    detail::notifyTransientSurfaceAccessibilityRelationChanged(this);
}

void Flyout::showAt(QWidget *anchor)
{
    // The anchor must be in place before open(), which may already need it for the position.
    setAnchor(anchor);
    open();
}

QWidget *Flyout::automaticPositionAnchor() const
{
    return d_ptr->anchor;
}

bool Flyout::focusNextPrevChild(bool next)
{
    // The flyout is a plain child of the window behind it: Qt's focus chain runs from its content
    // straight into that window, which would leave the flyout open over a focus the user cannot see.
    // Qt also asks here for a new focus when it hides the focused widget; that is no Tab, and the
    // flyout's content (a command row collapsing) decides where the focus goes then.
    const QWidget *focus = QApplication::focusWidget();
    // isAncestorOf() is false for the widget itself, hence the separate test for focus on the
    // flyout.
    if (isModal() || !isOpen() || !focus || !focus->isVisible() || (focus != this && !isAncestorOf(focus)))
        return Popup::focusNextPrevChild(next);
    if (overlay::detail::holdsInnerTabStop(this))
        return overlay::detail::moveFocusWithin(this, next);
    return detail::leaveDropDownByTab(this, d_ptr->anchor, next);
}

QRect Flyout::anchorRectInTopLevel() const
{
    if (!d_ptr->anchor || !compat::widgetPresentationWindow(d_ptr->anchor))
        return {};
    return overlay::presentedRectInTopLevel(d_ptr->anchor);
}

QPoint Flyout::computePosition() const
{
    const QWidget *window = compat::widgetPresentationWindow(d_ptr->anchor);
    if (!window)
        return Popup::computePosition();

    // The anchor's place walks its parents and any embedding: find it once for both uses.
    const QRect anchorRect = overlay::presentedRectInTopLevel(d_ptr->anchor);
    const QSize card = cardSizeOf(this);
    const Placement placement = d_ptr->placement == Auto
        ? autoPlacementFor(window, anchorRect, card.height() + d_ptr->anchorOffset)
        : d_ptr->placement;
    if (placement == Full)
        return Popup::computePosition();

    const int offset = d_ptr->anchorOffset;
    // An anchor spanning 100 to 199 has its centre at 149, so a card 80 wide starts at 109.
    const int centreX = (anchorRect.left() + anchorRect.right()) / 2;
    const int centreY = (anchorRect.top() + anchorRect.bottom()) / 2;
    QPoint cardPos;
    switch (placement) {
    case Top:
        cardPos = QPoint(centreX - card.width() / 2, anchorRect.top() - offset - card.height());
        break;
    case Left:
        cardPos = QPoint(anchorRect.left() - offset - card.width(), centreY - card.height() / 2);
        break;
    case Right:
        cardPos = QPoint(anchorRect.right() + offset, centreY - card.height() / 2);
        break;
    // Full has returned and Auto has been resolved by now; both are listed to complete the switch.
    case Bottom:
    case Full:
    case Auto:
        cardPos = QPoint(centreX - card.width() / 2, anchorRect.bottom() + offset);
        break;
    }
    // The card is what was clamped, so the transparent shadow may reach past the surface's edge.
    return clampCardPos(cardPos) - QPoint(kPopupShadowMargin, kPopupShadowMargin);
}

Flyout::Placement Flyout::resolveAutoPlacement() const
{
    const QWidget *window = compat::widgetPresentationWindow(d_ptr->anchor);
    if (!d_ptr->anchor || !window)
        return Bottom;
    // Ignores the placement that is set and tells what Auto would choose now.
    return autoPlacementFor(window, anchorRectInTopLevel(), cardSizeOf(this).height() + d_ptr->anchorOffset);
}

QPoint Flyout::clampCardPos(const QPoint &cardPos) const
{
    if (!d_ptr->clampToWindow)
        return cardPos;
    const QWidget *window = d_ptr->anchor ? compat::widgetPresentationWindow(d_ptr->anchor) : parentWidget();
    if (!window)
        return cardPos;

    int minX = kEdgeGap;
    int minY = kEdgeGap;
    int right = window->width() - 1;
    int bottom = window->height() - 1;
    const QRect surface = overlay::overlaySurfaceRect(window);
    if (surface.isValid()) {
        minX = surface.left() + kEdgeGap;
        minY = surface.top() + kEdgeGap;
        right = surface.right();
        bottom = surface.bottom();
    } else if (right < 0 || bottom < 0) {
        // A window without any extent offers nothing to clamp against.
        return cardPos;
    }

    const QSize card = cardSizeOf(this);
    // right is the last column inside: with 799 and a card 200 wide, maxX is 596, the card ends at
    // 795 and 4 columns stay free.
    const int maxX = right - card.width() - (kEdgeGap - 1);
    const int maxY = bottom - card.height() - (kEdgeGap - 1);
    // A card too large for the surface is pinned to the left and top gap, so it overflows to the
    // right or bottom.
    const int x = maxX >= minX ? std::max(minX, std::min(cardPos.x(), maxX)) : minX;
    const int y = maxY >= minY ? std::max(minY, std::min(cardPos.y(), maxY)) : minY;
    return QPoint(x, y);
}

} // namespace velora::dialogs_flyouts
