#include "dialogs_flyouts/Flyout.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/ScreenExtent_p.h"
#include "dialogs_flyouts/PopupAccessibility_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <algorithm>

namespace velora::dialogs_flyouts {

namespace {

constexpr int kEdgeGap = 4;

QSize cardSizeOf(const QWidget *flyout)
{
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
    const int above = anchorRect.top() - surface.top();
    if (needed > above && below >= above)
        return Flyout::Bottom;
    return Flyout::Top;
}

} // namespace

Flyout::Flyout(QWidget *parent)
    : Popup(parent)
{
    setModal(false);
    setDim(false);
    setClosePolicy(CloseOnPressOutside | CloseOnEscape);
}

Flyout::~Flyout() = default;

Flyout::Placement Flyout::placement() const
{
    return m_placement;
}

void Flyout::setPlacement(Placement placement)
{
    if (!velora::detail::acceptEnumValue(placement, velora::logging::layoutCategory()))
        return;
    if (m_placement == placement)
        return;
    m_placement = placement;
    Q_EMIT placementChanged(placement);
}

int Flyout::anchorOffset() const
{
    return m_anchorOffset;
}

void Flyout::setAnchorOffset(int px)
{
    px = velora::detail::boundedSignedExtent(px);
    if (m_anchorOffset == px)
        return;
    m_anchorOffset = px;
    Q_EMIT anchorOffsetChanged(px);
}

bool Flyout::clampToWindow() const
{
    return m_clampToWindow;
}

void Flyout::setClampToWindow(bool enabled)
{
    if (m_clampToWindow == enabled)
        return;
    m_clampToWindow = enabled;
    Q_EMIT clampToWindowChanged(enabled);
}

QWidget *Flyout::anchor() const
{
    return m_anchor;
}

void Flyout::setAnchor(QWidget *anchor)
{
    if (m_anchor == anchor)
        return;
    m_anchor = anchor;
    detail::notifyTransientSurfaceAccessibilityRelationChanged(this);
}

void Flyout::showAt(QWidget *anchor)
{
    setAnchor(anchor);
    open();
}

QWidget *Flyout::automaticPositionAnchor() const
{
    return m_anchor;
}

QRect Flyout::anchorRectInTopLevel() const
{
    if (!m_anchor || !compat::widgetPresentationWindow(m_anchor))
        return {};
    return overlay::presentedRectInTopLevel(m_anchor);
}

QPoint Flyout::computePosition() const
{
    const QWidget *window = compat::widgetPresentationWindow(m_anchor);
    if (!window)
        return Popup::computePosition();

    // The anchor's place walks its parents and any embedding: find it once for both uses.
    const QRect anchorRect = overlay::presentedRectInTopLevel(m_anchor);
    const QSize card = cardSizeOf(this);
    const Placement placement = m_placement == Auto
        ? autoPlacementFor(window, anchorRect, card.height() + m_anchorOffset)
        : m_placement;
    if (placement == Full)
        return Popup::computePosition();

    const int offset = m_anchorOffset;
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
    case Bottom:
    case Full:
    case Auto:
        cardPos = QPoint(centreX - card.width() / 2, anchorRect.bottom() + offset);
        break;
    }
    return clampCardPos(cardPos) - QPoint(kPopupShadowMargin, kPopupShadowMargin);
}

Flyout::Placement Flyout::resolveAutoPlacement() const
{
    const QWidget *window = compat::widgetPresentationWindow(m_anchor);
    if (!m_anchor || !window)
        return Bottom;
    return autoPlacementFor(window, anchorRectInTopLevel(), cardSizeOf(this).height() + m_anchorOffset);
}

QPoint Flyout::clampCardPos(const QPoint &cardPos) const
{
    if (!m_clampToWindow)
        return cardPos;
    const QWidget *window = m_anchor ? compat::widgetPresentationWindow(m_anchor) : parentWidget();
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
        return cardPos;
    }

    const QSize card = cardSizeOf(this);
    const int maxX = right - card.width() - (kEdgeGap - 1);
    const int maxY = bottom - card.height() - (kEdgeGap - 1);
    const int x = maxX >= minX ? std::max(minX, std::min(cardPos.x(), maxX)) : minX;
    const int y = maxY >= minY ? std::max(minY, std::min(cardPos.y(), maxY)) : minY;
    return QPoint(x, y);
}

} // namespace velora::dialogs_flyouts
