/*
 * Runs a popup card that points at a target widget, from watching the target to painting card,
 * tail and shadow as one shape. An event filter on the target closes the tip when the target hides
 * or dies, and the same filter spots light dismissals. A close passes through two popup signals:
 * closing() records the popup's reason and counts the close, then aboutToHide() emits the tip's
 * own closing() with the reason worked out from both. Signals and closes can run slots that delete
 * the tip, so code that goes on afterwards first checks a QPointer to itself. Changes that can
 * move the tail to another side resize the widget before moving it.
 */
#include "dialogs_flyouts/TeachingTip.h"

#include "core/KeyboardFocus_p.h"
#include "core/ScreenExtent_p.h"
#include "dialogs_flyouts/CardBeak_p.h"
#include "dialogs_flyouts/PopupAccessibility_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/TeachingTip_p.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPathStroker>
#include <QtGui/QTransform>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace velora::dialogs_flyouts {

TeachingTip::TeachingTip(QWidget *parent)
    : Popup(parent)
    , d_ptr(std::make_unique<TeachingTipPrivate>(this))
{
    // The tip neither blocks nor dims the window and ignores Escape and outside presses until
    // setLightDismissEnabled() changes the policy.
    setModal(false);
    setDim(false);
    setClosePolicy(NoAutoClose);
    d_ptr->contentHost = new QWidget(this);

    // The count lets withdrawIfNotClosed() tell whether a close began after a mark was taken; the
    // reason waits here for emitClosingReason().
    connect(this, &Popup::closing, this, [this](Popup::CloseReason reason) {
        d_ptr->popupCloseReason = reason;
        ++d_ptr->closes;
    });
    connect(this, &Popup::aboutToHide, this, [this] { d_ptr->emitClosingReason(); });
    // The popup starts every open without a pending reason; so does the tip. An open through open()
    // or setIsOpen() is sized for the current target and placement just like one through showAt().
    connect(this, &Popup::opening, this, [this] {
        // A reason left by a closeWithReason() that led to no aboutToHide() would otherwise be
        // reported by the next close.
        d_ptr->clearPendingCloseReason();
        // Kept so that eventFilter() can tell, when the target dies, whether the focus would go
        // back to that dying widget.
        d_ptr->focusAtOpen = QApplication::focusWidget();
    });
    connect(this, &Popup::aboutToShow, this, [this] { d_ptr->updateWidgetSize(); });

    d_ptr->updateWidgetSize();
    TeachingTip::onThemeUpdated();
}

TeachingTip::~TeachingTip() = default;

QWidget *TeachingTip::target() const
{
    return d_ptr->target;
}

// Moves the event filter from the old target to the new one; null only detaches. The filter is
// what reports the target's Hide and Destroy events.
void TeachingTip::setTarget(QWidget *target)
{
    if (d_ptr->target == target)
        return;
    if (d_ptr->target)
        d_ptr->target->removeEventFilter(this);
    d_ptr->target = target;
    if (target)
        target->installEventFilter(this);

    // A slot on targetChanged() may delete the tip, so no member is touched after the signal
    // without this check.
    const QPointer<TeachingTip> self(this);
    Q_EMIT targetChanged(target);
    if (!self)
        return;
    detail::notifyTransientSurfaceAccessibilityRelationChanged(this);
    if (isOpen()) {
        // A new target can resolve to another side, which changes where the tail needs its room,
        // so the size comes before the position.
        d_ptr->updateWidgetSize();
        move(computePosition());
    }
}

TeachingTip::PreferredPlacement TeachingTip::preferredPlacement() const
{
    return d_ptr->preferredPlacement;
}

// The value is stored unchecked. One outside the enum resolves to no side, so it gets no tail and
// the fallback position of cardTopLeftForPlacement().
void TeachingTip::setPreferredPlacement(PreferredPlacement placement)
{
    if (d_ptr->preferredPlacement == placement)
        return;
    d_ptr->preferredPlacement = placement;
    const QPointer<TeachingTip> self(this);
    Q_EMIT preferredPlacementChanged(placement);
    if (self && isOpen()) {
        d_ptr->updateWidgetSize();
        move(computePosition());
    }
}

int TeachingTip::placementMargin() const
{
    return d_ptr->placementMargin;
}

void TeachingTip::setPlacementMargin(int margin)
{
    // Bounding comes before the comparison, so a repeated out-of-range value counts as unchanged:
    // -5 becomes 0, and a second -5 emits nothing.
    margin = velora::detail::boundedExtent(margin);
    if (d_ptr->placementMargin == margin)
        return;
    d_ptr->placementMargin = margin;
    const QPointer<TeachingTip> self(this);
    Q_EMIT placementMarginChanged(margin);
    // The margin shifts the card but adds nothing to the widget, so a move is enough.
    if (self)
        d_ptr->moveIfOpen();
}

bool TeachingTip::isLightDismissEnabled() const
{
    return d_ptr->lightDismissEnabled;
}

void TeachingTip::setLightDismissEnabled(bool enabled)
{
    if (d_ptr->lightDismissEnabled == enabled)
        return;
    d_ptr->lightDismissEnabled = enabled;
    const QPointer<TeachingTip> self(this);
    // The guard above is taken before this call because a policy change may already cost the tip
    // its life. The explicit ClosePolicy gives both branches the same type.
    setClosePolicy(enabled ? (CloseOnPressOutside | CloseOnEscape) : ClosePolicy(NoAutoClose));
    if (self)
        Q_EMIT lightDismissEnabledChanged(enabled);
}

bool TeachingTip::isTailVisible() const
{
    return d_ptr->tailVisible;
}

void TeachingTip::setTailVisible(bool visible)
{
    if (d_ptr->tailVisible == visible)
        return;
    d_ptr->tailVisible = visible;
    const QPointer<TeachingTip> self(this);
    Q_EMIT tailVisibleChanged(visible);
    if (!self)
        return;
    // The tail takes its depth from the widget, not from the card: a default tip below its target
    // is 392 x 244 with the tail and 392 x 232 without.
    d_ptr->updateWidgetSize();
    d_ptr->moveIfOpen();
    update();
}

QSize TeachingTip::cardSize() const
{
    return d_ptr->cardSize;
}

void TeachingTip::setCardSize(const QSize &requested)
{
    // Negative sides stay negative within the bound, so the placement code has to cope with them.
    const QSize size = velora::detail::boundedSignedExtent(requested);
    if (d_ptr->cardSize == size)
        return;
    d_ptr->cardSize = size;
    d_ptr->updateWidgetSize();
    d_ptr->moveIfOpen();
}

QWidget *TeachingTip::contentHost() const
{
    return detail::ownContentHost(this, d_ptr->contentHost);
}

// Opening comes last, once the target is set and the size fits it. A slot on targetChanged() may
// have deleted the tip in between.
void TeachingTip::showAt(QWidget *target)
{
    const QPointer<TeachingTip> self(this);
    setTarget(target);
    if (!self)
        return;
    d_ptr->updateWidgetSize();
    open();
}

// The reason is marked before the popup closes, because closing() can be emitted from within that
// call.
void TeachingTip::closeWithReason(CloseReason reason)
{
    d_ptr->markPendingCloseReason(reason);
    Popup::closeWithReason(Popup::CloseReason(reason));
}

void TeachingTipPrivate::markPendingCloseReason(TeachingTip::CloseReason reason)
{
    pendingReason = reason;
    hasPendingReason = true;
    // The popup keeps a pending reason of its own; both are set so that the two closing() signals
    // agree. The cast works because the enums share their numbers.
    q->setPendingCloseReason(Popup::CloseReason(reason));
}

// Resets only the tip's copy; the popup's pending reason is left alone.
void TeachingTipPrivate::clearPendingCloseReason()
{
    pendingReason = TeachingTip::Programmatic;
    hasPendingReason = false;
}

// An explicitly marked reason wins. Without one, a popup LightDismiss is passed on, and every
// other popup reason becomes Programmatic.
void TeachingTipPrivate::emitClosingReason()
{
    TeachingTip::CloseReason reason = TeachingTip::Programmatic;
    if (hasPendingReason)
        reason = pendingReason;
    else if (popupCloseReason == Popup::LightDismiss)
        reason = TeachingTip::LightDismiss;
    // Reset before the signal, since after it the tip may be gone.
    popupCloseReason = Popup::Programmatic;

    const QPointer<TeachingTip> self(q);
    Q_EMIT q->closing(reason);
    if (self)
        clearPendingCloseReason();
}

// Marks LightDismiss ahead of the base class handling an event that may close the tip, and returns
// what withdrawIfNotClosed() needs to undo it.
LightDismissMark TeachingTipPrivate::markLightDismiss()
{
    // The snapshot has to be built first: the next call overwrites the pending reason it saves.
    const LightDismissMark mark { true, hasPendingReason, pendingReason, closes };
    markPendingCloseReason(TeachingTip::LightDismiss);
    return mark;
}

void TeachingTipPrivate::withdrawIfNotClosed(const LightDismissMark &mark)
{
    // With a mark taken at 3 closes, a count still at 3 means the event closed nothing and the old
    // reason returns. A count of 4 means a close began, and its reason must stand.
    if (!mark.marked || closes != mark.closes)
        return;
    hasPendingReason = mark.hadPending;
    pendingReason = mark.previous;
    if (mark.hadPending)
        q->setPendingCloseReason(Popup::CloseReason(mark.previous));
    else
        q->resetPendingCloseReason();
}

// Handles the target's end or hiding first, then wraps the popup's own filter in a light dismiss
// mark. A true result keeps the event from its receiver.
bool TeachingTip::eventFilter(QObject *watched, QEvent *event)
{
    const QPointer<TeachingTip> self(this);
    if (event && watched && watched == d_ptr->target) {
        if (event->type() == QEvent::Destroy) {
            // The target is inside its destructor, which has already taken the focus from it: a tip
            // opened from a focused target must not hand the focus back to it on the close below.
            if (d_ptr->focusAtOpen == watched)
                forgetFocusRestoreTarget();
            // Cleared before the close, so that no size or position worked out during it measures
            // a widget under destruction.
            d_ptr->target = nullptr;
            detail::notifyTransientSurfaceAccessibilityRelationChanged(this);
            if (isVisible() || isOpen())
                closeWithReason(TargetDestroyed);
            if (!self)
                return false;
        } else if (event->type() == QEvent::Hide && (isVisible() || isOpen())) {
            // A slot on closing() may delete the target, which the hide is on its way to.
            const bool receiverGone = detail::handledOrReceiverDeleted(watched, [&] {
                closeWithReason(Programmatic);
                return false;
            });
            // If the target is gone the event must be reported as handled, or Qt would deliver it
            // to a deleted object. If only the tip is gone, false lets the live target receive its
            // hide.
            if (!self || receiverGone)
                return receiverGone;
        }
    }

    // Also true for Escape: it stands for any event that may dismiss the tip, while the popup's
    // filter decides whether it does.
    bool outside = false;
    if (event && d_ptr->lightDismissEnabled && (isVisible() || isOpen())) {
        if (event->type() == QEvent::KeyPress) {
            outside = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        } else if (event->type() == QEvent::MouseButtonPress) {
            const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            // rect() includes the shadow margin, so a press on the shadow does not count as
            // outside.
            outside = !rect().contains(mapFromGlobal(global));
        }
    }
    // The popup's filter may close the tip and emit closing() before it returns, so the mark must
    // already be in place.
    const LightDismissMark mark = outside ? d_ptr->markLightDismiss() : LightDismissMark();
    const bool handled = Popup::eventFilter(watched, event);
    if (self)
        d_ptr->withdrawIfNotClosed(mark);
    return handled;
}

// Escape that reaches the tip itself gets the same mark and withdrawal as in eventFilter(), so it
// is reported as LightDismiss here too.
void TeachingTip::keyPressEvent(QKeyEvent *event)
{
    const bool escape = event->key() == Qt::Key_Escape && d_ptr->lightDismissEnabled;
    const LightDismissMark mark = escape ? d_ptr->markLightDismiss() : LightDismissMark();
    const QPointer<TeachingTip> self(this);
    Popup::keyPressEvent(event);
    if (self)
        d_ptr->withdrawIfNotClosed(mark);
}

void TeachingTip::resizeEvent(QResizeEvent *event)
{
    Popup::resizeEvent(event);
    d_ptr->syncContentHostGeometry();
}

void TeachingTip::changeEvent(QEvent *event)
{
    Popup::changeEvent(event);
    // The sides the placements name swap with the direction.
    if (event->type() == QEvent::LayoutDirectionChange && isOpen()) {
        d_ptr->updateWidgetSize();
        move(computePosition());
        update();
    }
}

void TeachingTip::onThemeUpdated()
{
    applyPopupTheme();
    update();
}

// Returns the card's rounded rectangle joined with the tail, in widget coordinates. The inset
// shrinks the card and its corner radius together, so radius 8 with inset 0.5 draws corners of
// 7.5.
QPainterPath TeachingTipPrivate::outline(int radius, qreal inset) const
{
    QRect card = cardRect();
    QPainterPath path;
    const QRect targetRect = targetRectInTopLevel();
    if (!tailVisible || !targetRect.isValid()) {
        path.addRoundedRect(
            QRectF(card).adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
        return path;
    }
    // The target is measured in its presentation window, so its origin goes through global
    // coordinates into the tip's own.
    QPoint topLeft = q->mapFromGlobal(presentationWindow()->mapToGlobal(targetRect.topLeft()));
    // Right to left the tip is the mirror of the one left to right: drawn as that one, then mirrored,
    // so that the tail sits on the mirrored pixels too.
    const TeachingTip::PreferredPlacement placement = logicalPlacement();
    const bool mirrored = rightToLeft();
    const int width = q->width();
    if (mirrored) {
        // right() is inclusive, hence the extra 1. In a 404 px wide tip with the tail on the
        // right, the card covers 16 to 375 and moves to 28 to 387.
        card.moveLeft(width - 1 - card.right());
        topLeft.setX(width - topLeft.x() - targetRect.width());
    }
    path.addRoundedRect(QRectF(card).adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);

    const int left = topLeft.x();
    const int right = left + targetRect.width() - 1;
    const int top = topLeft.y();
    const int bottom = top + targetRect.height() - 1;
    const int half = kTeachingTipTailHalfWidth;
    const int depth = kTeachingTipTailDepth;

    const auto alongX = [&](TeachingTip::PreferredPlacement start, TeachingTip::PreferredPlacement end) {
        // The tail points 24 px in from the target's aligned end, or at its middle when the target
        // is narrower than 48 px: 15 px in for a width of 30.
        const int fromEnd = std::min(24, targetRect.width() / 2);
        int x = placement == start ? left + fromEnd : placement == end ? right - fromEnd : (left + right) / 2;
        // Keeps the tail's base off the rounded corners. The left bound is applied last and so
        // wins on a card too narrow for both.
        return std::max(card.left() + radius + half, std::min(x, card.right() - radius - half));
    };
    const auto alongY = [&](TeachingTip::PreferredPlacement start, TeachingTip::PreferredPlacement end) {
        const int fromEnd = std::min(24, targetRect.height() / 2);
        int y = placement == start ? top + fromEnd : placement == end ? bottom - fromEnd : (top + bottom) / 2;
        return std::max(card.top() + radius + half, std::min(y, card.bottom() - radius - half));
    };

    // The tail's base lies inside the card, so that card and tail share one open outline.
    QPolygonF tail;
    // The tail grows from the card edge that faces the target, so a card below it carries the tail
    // on its top edge.
    switch (placement) {
    case TeachingTip::Bottom:
    case TeachingTip::BottomLeft:
    case TeachingTip::BottomRight:
        tail = detail::beakPolygon(
            Qt::TopEdge, card.top(), alongX(TeachingTip::BottomLeft, TeachingTip::BottomRight), half, depth);
        break;
    case TeachingTip::Top:
    case TeachingTip::TopLeft:
    case TeachingTip::TopRight:
        tail = detail::beakPolygon(
            Qt::BottomEdge, card.bottom(), alongX(TeachingTip::TopLeft, TeachingTip::TopRight), half, depth);
        break;
    case TeachingTip::Right:
    case TeachingTip::RightTop:
    case TeachingTip::RightBottom:
        tail = detail::beakPolygon(
            Qt::LeftEdge, card.left(), alongY(TeachingTip::RightTop, TeachingTip::RightBottom), half, depth);
        break;
    case TeachingTip::Left:
    case TeachingTip::LeftTop:
    case TeachingTip::LeftBottom:
        tail = detail::beakPolygon(
            Qt::RightEdge, card.right(), alongY(TeachingTip::LeftTop, TeachingTip::LeftBottom), half, depth);
        break;
    case TeachingTip::Auto:
        return path;
    }
    const QPainterPath shape = detail::cardWithBeak(path, tail);
    if (!mirrored)
        return shape;
    // Maps x to width - x. In the 404 px example, the card edge at 28 lands on 376, one past the
    // inclusive right pixel 375.
    return QTransform(-1.0, 0.0, 0.0, 1.0, width, 0.0).map(shape);
}

// Paints from back to front: shadow, fill, border, focus mark. The order matters, as each covers
// part of what lies beneath.
void TeachingTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int radius = themeRadius().overlay;
    const QPainterPath outline = d_ptr->outline(radius);

    painter.setPen(Qt::NoPen);
    if (!outline.isEmpty()) {
        // Stroking and uniting paths is costly, so the layers are rebuilt only when the outline
        // differs from the one they were made for.
        if (outline != d_ptr->shadowOutline) {
            d_ptr->shadowOutline = outline;
            d_ptr->shadowLayers[0] = outline;
            QPainterPathStroker stroker;
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            for (int i = 1; i < int(d_ptr->shadowLayers.size()); ++i) {
                // A stroke is centred on its path, so width 2 * i reaches i pixels outward: layer
                // 3 is stroked 6 wide and grows the shape by 3.
                stroker.setWidth(2 * i);
                d_ptr->shadowLayers[i] = outline.united(stroker.createStroke(outline));
            }
        }
        const Elevation::Shadow shadow = themeShadow(Elevation::Level::High);
        painter.translate(0, 2);
        for (int i = 0; i < int(d_ptr->shadowLayers.size()); ++i) {
            QColor layer = shadow.color;
            // Layers overlap, so the shadow is densest near the card and fades outward. At a
            // shadow opacity of 1, layer 0 gets alpha 0.35 and layer 5 gets 0.175.
            layer.setAlphaF(float((1.0 - i / 10.0) * shadow.opacity * 0.35));
            painter.setBrush(layer);
            painter.drawPath(d_ptr->shadowLayers[i]);
        }
        // Undoes the shadow's downward shift, so that fill and border land on the real outline.
        painter.translate(0, -2);
    }

    const Colors &colors = themeColorsRef();
    painter.setBrush(colors.bgLayer);
    painter.drawPath(outline);
    // Half a pixel inside the outline, the border's straight edges cover whole pixels.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.strokeDefault, 1.0, Qt::SolidLine));
    painter.drawPath(d_ptr->outline(radius, 0.5));
    // A tip with nothing inside to focus takes the focus itself.
    velora::detail::paintKeyboardFocus(painter, this, *this, QRectF(d_ptr->cardRect()), radius);
}

} // namespace velora::dialogs_flyouts
