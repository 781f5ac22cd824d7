// Where a teaching tip's card goes around its target, and the size the tail adds to the tip.

#include "dialogs_flyouts/TeachingTip.h"

#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/TeachingTip_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <algorithm>

namespace velora::dialogs_flyouts {

namespace {

using Placement = TeachingTip::PreferredPlacement;

constexpr int kEdgeGap = 4;
constexpr int kAutoRoom = 3;

enum class Side { None, Above, Below, LeftOf, RightOf };

Side sideOf(Placement placement)
{
    switch (placement) {
    case TeachingTip::Top:
    case TeachingTip::TopLeft:
    case TeachingTip::TopRight:
        return Side::Above;
    case TeachingTip::Bottom:
    case TeachingTip::BottomLeft:
    case TeachingTip::BottomRight:
        return Side::Below;
    case TeachingTip::Left:
    case TeachingTip::LeftTop:
    case TeachingTip::LeftBottom:
        return Side::LeftOf;
    case TeachingTip::Right:
    case TeachingTip::RightTop:
    case TeachingTip::RightBottom:
        return Side::RightOf;
    case TeachingTip::Auto:
        break;
    }
    return Side::None;
}

} // namespace

int TeachingTipPrivate::tailGap() const
{
    return tailVisible && targetAlive() ? kTeachingTipTailDepth : 0;
}

QWidget *TeachingTipPrivate::presentationWindow() const
{
    return target ? compat::widgetPresentationWindow(target) : nullptr;
}

QRect TeachingTipPrivate::surfaceRect() const
{
    return overlay::overlaySurfaceRect(presentationWindow());
}

QRect TeachingTipPrivate::targetRectInTopLevel() const
{
    if (!presentationWindow())
        return {};
    return overlay::presentedRectInTopLevel(target);
}

Placement TeachingTipPrivate::resolvedPlacement() const
{
    return preferredPlacement == TeachingTip::Auto ? resolveAutoPlacement(cardSize) : preferredPlacement;
}

Placement TeachingTipPrivate::resolveAutoPlacement(const QSize &card) const
{
    const QRect target = targetRectInTopLevel();
    if (!target.isValid())
        return TeachingTip::Bottom;
    const QRect surface = surfaceRect();

    if (cardTopLeftForPlacement(TeachingTip::Bottom, target, card).y() + card.height()
        < surface.bottom() - kAutoRoom)
        return TeachingTip::Bottom;
    if (cardTopLeftForPlacement(TeachingTip::Top, target, card).y() > surface.top() + kAutoRoom)
        return TeachingTip::Top;
    if (cardTopLeftForPlacement(TeachingTip::Right, target, card).x() + card.width()
        < surface.right() - kAutoRoom)
        return TeachingTip::Right;
    if (cardTopLeftForPlacement(TeachingTip::Left, target, card).x() > surface.left() + kAutoRoom)
        return TeachingTip::Left;
    return TeachingTip::Bottom;
}

QPoint TeachingTipPrivate::cardTopLeftForPlacement(
    Placement placement, const QRect &r, const QSize &card) const
{
    // QRect's right() and bottom() are inclusive, so the gap below and right of the target is a pixel
    // narrower than above and left of it.
    const int gap = placementMargin + tailGap();
    const int centreX = (r.left() + r.right()) / 2 - card.width() / 2;
    const int centreY = (r.top() + r.bottom()) / 2 - card.height() / 2;
    const int above = r.top() - gap - card.height();
    const int below = r.bottom() + gap;
    const int leftOf = r.left() - gap - card.width();
    const int rightOf = r.right() + gap;

    switch (placement) {
    case TeachingTip::Top:
        return { centreX, above };
    case TeachingTip::TopLeft:
        return { r.left(), above };
    case TeachingTip::TopRight:
        return { r.right() - card.width() + 1, above };
    case TeachingTip::Bottom:
        return { centreX, below };
    case TeachingTip::BottomLeft:
        return { r.left(), below };
    case TeachingTip::BottomRight:
        return { r.right() - card.width() + 1, below };
    case TeachingTip::Left:
        return { leftOf, centreY };
    case TeachingTip::LeftTop:
        return { leftOf, r.top() };
    case TeachingTip::LeftBottom:
        return { leftOf, r.bottom() - card.height() + 1 };
    case TeachingTip::Right:
        return { rightOf, centreY };
    case TeachingTip::RightTop:
        return { rightOf, r.top() };
    case TeachingTip::RightBottom:
        return { rightOf, r.bottom() - card.height() + 1 };
    case TeachingTip::Auto:
        break;
    }
    return { centreX, r.bottom() + placementMargin };
}

QPoint TeachingTipPrivate::clampCardTopLeft(const QPoint &cardTopLeft, const QSize &card) const
{
    if (!presentationWindow())
        return cardTopLeft;
    const QRect surface = surfaceRect();
    if (surface.isEmpty())
        return cardTopLeft;

    const int minX = surface.left() + kEdgeGap;
    const int minY = surface.top() + kEdgeGap;
    const int maxX = surface.right() - std::max(card.width(), 0) - (kEdgeGap - 1);
    const int maxY = surface.bottom() - std::max(card.height(), 0) - (kEdgeGap - 1);
    return { maxX < minX ? minX : std::clamp(cardTopLeft.x(), minX, maxX),
        maxY < minY ? minY : std::clamp(cardTopLeft.y(), minY, maxY) };
}

QMargins TeachingTipPrivate::tailInsets(Placement placement) const
{
    if (!tailVisible || !targetAlive())
        return {};
    switch (sideOf(placement)) {
    case Side::Above:
        return { 0, 0, 0, kTeachingTipTailDepth };
    case Side::Below:
        return { 0, kTeachingTipTailDepth, 0, 0 };
    case Side::LeftOf:
        return { 0, 0, kTeachingTipTailDepth, 0 };
    case Side::RightOf:
        return { kTeachingTipTailDepth, 0, 0, 0 };
    case Side::None:
        break;
    }
    return {};
}

QRect TeachingTipPrivate::cardRect() const
{
    const QMargins margins(kPopupShadowMargin, kPopupShadowMargin, kPopupShadowMargin, kPopupShadowMargin);
    return q->rect() - (margins + tailInsets(resolvedPlacement()));
}

QPoint TeachingTipPrivate::widgetTopLeftForCardTopLeft(const QPoint &cardTopLeft, Placement placement) const
{
    const QMargins insets = tailInsets(placement);
    return cardTopLeft - QPoint(kPopupShadowMargin + insets.left(), kPopupShadowMargin + insets.top());
}

QSize TeachingTipPrivate::widgetSizeFor(Placement placement) const
{
    const QMargins insets = tailInsets(placement);
    return cardSize + QSize(2 * kPopupShadowMargin, 2 * kPopupShadowMargin)
        + QSize(insets.left() + insets.right(), insets.top() + insets.bottom());
}

void TeachingTipPrivate::updateWidgetSize()
{
    q->resize(widgetSizeFor(resolvedPlacement()));
    syncContentHostGeometry();
}

void TeachingTipPrivate::syncContentHostGeometry()
{
    if (QWidget *host = q->contentHost())
        host->setGeometry(cardRect());
}

void TeachingTipPrivate::moveIfOpen()
{
    if (q->isOpen())
        q->move(q->computePosition());
}

QPoint TeachingTip::computePosition() const
{
    if (!d->presentationWindow())
        return Popup::computePosition();
    const Placement placement = d->resolvedPlacement();
    // Auto can land on another side as the target moves; the tail then needs its room elsewhere.
    if (isOpen() && size() != d->widgetSizeFor(placement))
        d->updateWidgetSize();
    else if (isOpen())
        d->syncContentHostGeometry();
    const QPoint card = d->clampCardTopLeft(
        d->cardTopLeftForPlacement(placement, d->targetRectInTopLevel(), d->cardSize), d->cardSize);
    return d->widgetTopLeftForCardTopLeft(card, placement);
}

QWidget *TeachingTip::automaticPositionAnchor() const
{
    return d->target;
}

} // namespace velora::dialogs_flyouts
