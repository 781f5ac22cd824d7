// Where a teaching tip's card goes around its target, and the size the tail adds to the tip.

#include "dialogs_flyouts/TeachingTip.h"

#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/TeachingTip_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <algorithm>
#include <limits>

namespace velora::dialogs_flyouts {

namespace {

using Placement = TeachingTip::PreferredPlacement;

// Pixels kept free between the card and each edge of the overlay surface.
constexpr int kEdgeGap = 4;
// One less than the edge gap because Auto compares strictly: a top above surface.top() + 3 is at
// least 4 px inside.
constexpr int kAutoRoom = 3;

// The twelve placements come in four families of three, by the side of the target (above, below,
// left, right) and then the alignment along it (centred, start edges, end edges): Top is 1, RightBottom
// 12.
enum class Side { Above, Below, LeftOf, RightOf, None };

// False for Auto and for numbers outside the enum, which the setter lets through; the arithmetic
// below holds only for 1 to 12.
bool isPlacement(Placement placement)
{
    return placement >= TeachingTip::Top && placement <= TeachingTip::RightBottom;
}

Side sideOf(Placement placement)
{
    // RightTop is 11, and (11 - 1) / 3 gives 3, RightOf. The order of Side must therefore match
    // the order of the families.
    return isPlacement(placement) ? Side((placement - 1) / 3) : Side::None;
}

// The inverse of sideOf() plus alignment: LeftOf (2) with alignment 1 gives 1 + 6 + 1 = 8,
// LeftTop.
Placement placementOf(Side side, int alignment)
{
    return Placement(1 + 3 * int(side) + alignment);
}

// The same alignment on the opposite side of the target.
Placement flipped(Placement placement)
{
    if (!isPlacement(placement))
        return placement;
    // Flipping the lowest bit swaps 0 with 1 and 2 with 3, which are the opposite sides. TopRight
    // (3) becomes BottomRight (6).
    return placementOf(Side(int(sideOf(placement)) ^ 1), (placement - 1) % 3);
}

// The placement seen in a mirror: left and right swap, as sides or as alignments.
Placement mirrored(Placement placement)
{
    if (!isPlacement(placement))
        return placement;
    // LeftTop (8) changes side and becomes RightTop (11); TopLeft (2) keeps its side, swaps its
    // alignment and becomes TopRight (3).
    const Side side = sideOf(placement);
    const int alignment = (placement - 1) % 3;
    if (side == Side::LeftOf || side == Side::RightOf)
        return placementOf(Side(int(side) ^ 1), alignment);
    // Alignments 1 (start) and 2 (end) swap; 0 (centred) stays.
    return placementOf(side, alignment == 0 ? 0 : 3 - alignment);
}

} // namespace

// The extra distance the tail needs between card and target; zero when no tail can be drawn.
int TeachingTipPrivate::tailGap() const
{
    return tailVisible && targetAlive() ? kTeachingTipTailDepth : 0;
}

QWidget *TeachingTipPrivate::presentationWindow() const
{
    return target ? compat::widgetPresentationWindow(target) : nullptr;
}

bool TeachingTipPrivate::rightToLeft() const
{
    return q->layoutDirection() == Qt::RightToLeft;
}

// Converts between screen and logical coordinates, in which placement is worked out as if left to
// right. Applying it twice restores a valid rectangle: in an 800 px window, left 100 with width
// 200 becomes 500, then 100 again.
QRect TeachingTipPrivate::mirroredInWindow(const QRect &rect) const
{
    const QWidget *window = presentationWindow();
    if (!rightToLeft() || !window)
        return rect;
    QRect mirrored = rect;
    mirrored.moveLeft(window->width() - rect.left() - std::max(0, rect.width()));
    return mirrored;
}

QRect TeachingTipPrivate::surfaceRect() const
{
    return mirroredInWindow(overlay::overlaySurfaceRect(presentationWindow()));
}

QRect TeachingTipPrivate::targetRectInTopLevel() const
{
    // The invalid rectangle returned here is what callers test to learn that there is nothing to
    // point at.
    if (!presentationWindow())
        return {};
    return overlay::presentedRectInTopLevel(target);
}

Placement TeachingTipPrivate::onScreen(Placement placement) const
{
    return rightToLeft() ? mirrored(placement) : placement;
}

Placement TeachingTipPrivate::resolvedPlacement() const
{
    return onScreen(logicalPlacement());
}

// The side in logical coordinates, with Auto resolved. Auto chooses by room alone, while a named
// placement is replaced if its card would cover the target.
Placement TeachingTipPrivate::logicalPlacement() const
{
    if (preferredPlacement == TeachingTip::Auto)
        return resolveAutoPlacement(cardSize);
    return placementClearOfTarget(preferredPlacement);
}

QPoint TeachingTipPrivate::placedCardTopLeft(Placement placement) const
{
    // Placing and clamping happen in logical coordinates; only the finished card is mirrored back
    // to the screen.
    const QPoint card
        = clampCardTopLeft(cardTopLeftForPlacement(placement, logicalTargetRect(), cardSize), cardSize);
    return mirroredInWindow(QRect(card, cardSize)).topLeft();
}

QRect TeachingTipPrivate::logicalTargetRect() const
{
    return mirroredInWindow(targetRectInTopLevel());
}

// Tries the wanted placement, then its opposite, then all twelve by distance. Each is tested after
// clamping, since clamping is what can push a card over the target.
Placement TeachingTipPrivate::placementClearOfTarget(Placement wanted) const
{
    const QRect targetRect = logicalTargetRect();
    if (!targetRect.isValid() || sideOf(wanted) == Side::None)
        return wanted;
    const auto placedCard = [&](Placement placement) {
        return QRect(
            clampCardTopLeft(cardTopLeftForPlacement(placement, targetRect, cardSize), cardSize), cardSize);
    };
    if (!placedCard(wanted).intersects(targetRect))
        return wanted;
    // The card kept inside the window would lie over the target, its tail pointing at nothing. The
    // opposite side with the same alignment comes first, as a flip does.
    if (const Placement flip = flipped(wanted); !placedCard(flip).intersects(targetRect))
        return flip;

    // Else, of the placements that leave the target free, the one whose card lies nearest to where it
    // was asked for; ties go to the first in the order of the names.
    const QPoint asked = QRect(cardTopLeftForPlacement(wanted, targetRect, cardSize), cardSize).center();
    // Stays the answer when every placement would cover the target.
    Placement best = wanted;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int named = TeachingTip::Top; named <= TeachingTip::RightBottom; ++named) {
        const auto candidate = Placement(named);
        const QRect card = placedCard(candidate);
        if (card.intersects(targetRect))
            continue;
        const QPoint delta = card.center() - asked;
        // Squared in 64 bits, because the square of a large pixel distance can overflow an int.
        const qint64 distance = qint64(delta.x()) * delta.x() + qint64(delta.y()) * delta.y();
        // The strict comparison keeps the earlier placement on a tie.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// Takes the first of below, above, right and left whose card fits the surface unclamped, and falls
// back to below. Right and Left are logical here, so right to left they land on the other side.
Placement TeachingTipPrivate::resolveAutoPlacement(const QSize &card) const
{
    const QRect targetRect = logicalTargetRect();
    if (!targetRect.isValid())
        return TeachingTip::Bottom;
    const QRect surface = surfaceRect();

    if (cardTopLeftForPlacement(TeachingTip::Bottom, targetRect, card).y() + card.height()
        < surface.bottom() - kAutoRoom)
        return TeachingTip::Bottom;
    if (cardTopLeftForPlacement(TeachingTip::Top, targetRect, card).y() > surface.top() + kAutoRoom)
        return TeachingTip::Top;
    if (cardTopLeftForPlacement(TeachingTip::Right, targetRect, card).x() + card.width()
        < surface.right() - kAutoRoom)
        return TeachingTip::Right;
    if (cardTopLeftForPlacement(TeachingTip::Left, targetRect, card).x() > surface.left() + kAutoRoom)
        return TeachingTip::Left;
    return TeachingTip::Bottom;
}

// Gives the ideal corner without regard to the window's edges; clampCardTopLeft() handles those.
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
        // The 1 makes up for the inclusive right(): for a target covering 100 to 179 and a 360 px
        // card, the left is -180 and the card ends at 179 too.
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
    // Also reached by values outside the enum. They have no tail, so only the margin separates
    // card and target.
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
    // On a surface 800 px wide from 0, right() is 799 and a 360 px card may start at 436 at most:
    // it ends at 795 and leaves 4 px free.
    const int maxX = surface.right() - std::max(card.width(), 0) - (kEdgeGap - 1);
    const int maxY = surface.bottom() - std::max(card.height(), 0) - (kEdgeGap - 1);
    // A card larger than the surface makes the maximum smaller than the minimum, which std::clamp
    // does not allow; it is then pinned to the left or top edge.
    return { maxX < minX ? minX : std::clamp(cardTopLeft.x(), minX, maxX),
        maxY < minY ? minY : std::clamp(cardTopLeft.y(), minY, maxY) };
}

// Room for the tail on the widget side that faces the target, so a card below it gets the inset on
// top. Expects an on-screen placement, not a logical one.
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

// Derived from the widget's current size, so it is right only after the widget was sized for the
// resolved placement. A 392 x 244 tip below its target has its card at (16, 28), 360 x 200.
QRect TeachingTipPrivate::cardRect() const
{
    const QMargins margins(kPopupShadowMargin, kPopupShadowMargin, kPopupShadowMargin, kPopupShadowMargin);
    return q->rect() - (margins + tailInsets(resolvedPlacement()));
}

QPoint TeachingTipPrivate::widgetTopLeftForCardTopLeft(const QPoint &cardTopLeft, Placement placement) const
{
    const QMargins insets = tailInsets(placement);
    // The widget starts before its card by the shadow margin and any tail: a card at (100, 300)
    // below the target puts the widget at (84, 272).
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
    // Needed besides resizeEvent(): going from Bottom to Top keeps the size, so no resize follows,
    // yet the card shifts inside the widget.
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
    // Without a target in a window the popup's own centring applies.
    if (!d_ptr->presentationWindow())
        return Popup::computePosition();
    // The logical placement positions the card, while its on-screen form decides which side holds
    // the tail. Mixing them up would misplace a right-to-left tip.
    const Placement logical = d_ptr->logicalPlacement();
    const Placement placement = d_ptr->onScreen(logical);
    // Auto can land on another side as the target moves; the tail then needs its room elsewhere.
    if (isOpen() && size() != d_ptr->widgetSizeFor(placement))
        d_ptr->updateWidgetSize();
    else if (isOpen())
        d_ptr->syncContentHostGeometry();
    // The corner is clamped for the card alone, so shadow and tail may reach into the edge gap.
    return d_ptr->widgetTopLeftForCardTopLeft(d_ptr->placedCardTopLeft(logical), placement);
}

QWidget *TeachingTip::automaticPositionAnchor() const
{
    return d_ptr->target;
}

} // namespace velora::dialogs_flyouts
