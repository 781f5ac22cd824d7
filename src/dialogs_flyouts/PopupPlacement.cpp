// Where a popup goes, how it follows its anchor, and when it closes by itself (light dismiss).

#include "dialogs_flyouts/Popup.h"

#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTransform>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>

namespace velora::dialogs_flyouts {

namespace {

QRect cardRect(const QWidget *popup)
{
    return popup->rect().adjusted(
        kPopupShadowMargin, kPopupShadowMargin, -kPopupShadowMargin, -kPopupShadowMargin);
}

QSize cardSize(const QWidget *popup)
{
    return QSize(std::max(0, popup->width() - 2 * kPopupShadowMargin),
        std::max(0, popup->height() - 2 * kPopupShadowMargin));
}

// Only a transform on the widget or its ancestors up to its window, not an embedding: with one, the
// widget under the press says nothing about where the widget is shown.
bool carriesOwnPresentationTransform(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        const QVariant value = current->property(overlay::kPresentationTransformProperty);
        if (value.isValid() && value.canConvert<QTransform>()
            && std::abs(value.value<QTransform>().determinant()) > 1e-12)
            return true;
        if (current->isWindow())
            break;
    }
    return false;
}

// Whether \a object is a transient surface of the library that is \a widget or holds it.
bool surfaceHolds(const QObject *object, const QWidget *widget)
{
    if (!widget || !object->isWidgetType() || !object->property(overlay::kOverlaySurfaceProperty).toBool())
        return false;
    const auto *surface = static_cast<const QWidget *>(object);
    return surface == widget || surface->isAncestorOf(widget);
}

Popup *enclosingPopup(QWidget *widget)
{
    for (QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *popup = qobject_cast<Popup *>(current))
            return popup;
    }
    return nullptr;
}

} // namespace

QPoint Popup::computePosition() const
{
    const QWidget *top = originalParentTopLevel();
    if (!top)
        return pos();
    const QRect surface = overlay::overlaySurfaceRect(top);
    return surface.topLeft() + QPoint((surface.width() - width()) / 2, (surface.height() - height()) / 2);
}

QWidget *Popup::automaticPositionAnchor() const
{
    return nullptr;
}

QPoint Popup::resolvedPosition() const
{
    if (!d_ptr->explicitPosition)
        return computePosition();

    QPoint card = d_ptr->explicitCardPos;
    QWidget *relativeTo = d_ptr->relativeTo;
    if (relativeTo && compat::widgetPresentationWindow(relativeTo)) {
        card = overlay::presentedPointInTopLevel(relativeTo, d_ptr->localPos);
        const QWidget *top = overlay::hasPresentedTransform(relativeTo) ? originalParentTopLevel() : nullptr;
        const QRect surface = overlay::overlaySurfaceRect(top);
        if (top && !surface.isEmpty()) {
            const QSize size = cardSize(this);
            const int maxX = surface.right() + 1 - size.width();
            const int maxY = surface.bottom() + 1 - size.height();
            card.setX(
                maxX >= surface.left() ? std::max(surface.left(), std::min(card.x(), maxX)) : surface.left());
            card.setY(
                maxY >= surface.top() ? std::max(surface.top(), std::min(card.y(), maxY)) : surface.top());
        }
    }
    return card - QPoint(kPopupShadowMargin, kPopupShadowMargin);
}

void Popup::setPosition(QWidget *relativeTo, const QPoint &localPos)
{
    if (!relativeTo)
        return;
    d_ptr->explicitCardPos = overlay::presentedPointInTopLevel(relativeTo, localPos);
    d_ptr->relativeTo = relativeTo;
    d_ptr->localPos = localPos;
    d_ptr->explicitPosition = true;
    if (d_ptr->open)
        queuePositionSync();
}

bool Popup::lightDismissConsumesPress() const
{
    return d_ptr->lightDismissConsumesPress;
}

void Popup::setLightDismissConsumesPress(bool consume)
{
    d_ptr->lightDismissConsumesPress = consume;
}

void Popup::addLightDismissPassthrough(QWidget *widget)
{
    if (widget)
        d_ptr->passthrough.append(widget);
}

void Popup::clearLightDismissPassthrough()
{
    d_ptr->passthrough.clear();
}

void Popup::queuePositionSync()
{
    if (d_ptr->positionSyncQueued)
        return;
    d_ptr->positionSyncQueued = true;
    QTimer::singleShot(0, this, [this] {
        d_ptr->positionSyncQueued = false;
        syncPositionToAnchor();
    });
}

void Popup::syncPositionToAnchor()
{
    if (!(d_ptr->open || isVisible()) || d_ptr->closing)
        return;
    QWidget *anchor = trackedPositionAnchor();
    if (!anchor)
        return;

    const QPointer<Popup> self(this);
    if (syncThemeOverrideFromSource()) {
        onThemeUpdated();
        if (!self)
            return;
    }
    // An anchor moved into another window than the one the popup belongs to is no longer beside it:
    // its coordinates there mean nothing here.
    QWidget *top = originalParentTopLevel();
    if (!overlay::isAnchorVisibleInTopLevel(anchor) || (top && compat::widgetPresentationWindow(anchor) != top)) {
        close();
        return;
    }
    if (top && top != parentWidget()) {
        d_ptr->coordinator->attachTo(top);
        show();
        updateScrimState();
    }
    move(resolvedPosition());
    d_ptr->coordinator->raiseStack();
}

void Popup::handleHostGeometryChanged()
{
    if (!(d_ptr->open || isVisible()) || d_ptr->closing)
        return;
    move(resolvedPosition());
    d_ptr->coordinator->raiseStack();
}

bool Popup::eventFilter(QObject *watched, QEvent *event)
{
    if (!d_ptr->open && !isVisible())
        return false;

    QWidget *anchor = trackedPositionAnchor();
    if (event && anchor && event->type() == QEvent::Destroy && watched == anchor) {
        d_ptr->focusRestoreTarget = nullptr;
        if (auto *flyout = qobject_cast<Flyout *>(this))
            flyout->setAnchor(nullptr);
        if (!d_ptr->hasPendingReason)
            setPendingCloseReason(TargetDestroyed);
        close();
        return false;
    }
    if (overlay::anchorGeometryMayChange(watched, event, anchor))
        queuePositionSync();
    if (!event)
        return false;
    if (event->type() == QEvent::ZOrderChange && watched != this
        && (surfaceHolds(watched, d_ptr->owner) || surfaceHolds(watched, anchor))) {
        // The surface this popup was opened from came to the top of its window (a flyout around the
        // box whose suggestions this is): the popup goes back above it, and the popups opened from this
        // one follow in turn. Surfaces opened from each other in a loop stop after a few rounds.
        static int depth = 0;
        if (depth < 16) {
            ++depth;
            d_ptr->coordinator->raiseStack();
            --depth;
        }
        return false;
    }

    switch (event->type()) {
    case QEvent::KeyPress: {
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape
            || !d_ptr->closePolicy.testFlag(CloseOnEscape))
            return false;
        // An open menu owns the keyboard, and Escape typed into another window is not for this popup.
        if (QWidget *nativePopup = QApplication::activePopupWidget(); nativePopup && nativePopup != window())
            return false;
        const QWidget *eventWindow = overlay::eventTopLevel(watched);
        if (eventWindow && eventWindow != compat::widgetPresentationWindow(this))
            return false;
        if (!d_ptr->hasPendingReason)
            setPendingCloseReason(Escape);
        close();
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
        // A slot on the light dismiss may delete the widget the press is on its way to.
        return detail::handledOrReceiverDeleted(watched, [&] { return handleOutsidePress(event); });
    default:
        return false;
    }
}

bool Popup::handleOutsidePress(QEvent *event)
{
    if (!d_ptr->closePolicy.testFlag(CloseOnPressOutside))
        return false;
    const QPoint globalPos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    if (cardRect(this).contains(mapFromGlobal(globalPos)))
        return false;
    // While a native popup window (an open QMenu, a combo list) is up, Qt hands it every press, and it
    // closes itself on one outside it; such presses are the menu's, not this popup's.
    if (QWidget *nativePopup = QApplication::activePopupWidget(); nativePopup && nativePopup != window())
        return false;
    if (pressBelongsToOpenedSurface(globalPos))
        return false;

    // A slot of closing() may delete the popup; decide the press with what was configured before.
    const QPointer<Popup> self(this);
    const bool consume = d_ptr->lightDismissConsumesPress;
    const bool modal = d_ptr->modal;
    const QList<QPointer<QWidget>> passthrough = d_ptr->passthrough;
    if (!d_ptr->hasPendingReason)
        setPendingCloseReason(LightDismiss);
    close();
    if (!consume) {
        // The modal scrim takes the press while the popup fades out. A close that completed at once
        // took the scrim away before Qt picked the widget under the press: keep the press from the
        // widgets the scrim was covering all the same.
        const overlay::OverlayScrim *scrim = self ? d_ptr->coordinator->scrim() : nullptr;
        if (modal && !(scrim && scrim->isVisible())) {
            event->accept();
            return true;
        }
        return false;
    }

    QWidget *hit = QApplication::widgetAt(globalPos);
    for (const QPointer<QWidget> &entry : passthrough) {
        QWidget *widget = entry.data();
        if (!widget)
            continue;
        const bool belongs
            = !carriesOwnPresentationTransform(widget) && hit && (hit == widget || widget->isAncestorOf(hit));
        if (widget->isVisible()
            && widget->rect().contains(overlay::localPointFromPresentedGlobal(widget, globalPos)))
            return false;
        if (belongs)
            return false;
    }
    event->accept();
    return true;
}

bool Popup::pressBelongsToOpenedSurface(const QPoint &globalPos) const
{
    // A press on the card of a library popup that was opened from inside this one (a combo box list
    // in a flyout) is not outside: follow owners from the popup under the press back to this one.
    Popup *surface = enclosingPopup(QApplication::widgetAt(globalPos));
    if (!surface || surface == this || !cardRect(surface).contains(surface->mapFromGlobal(globalPos)))
        return false;
    for (int hops = 0; surface && hops < 32; ++hops) {
        surface = enclosingPopup(surface->d_ptr->owner);
        if (surface == this)
            return true;
    }
    return false;
}

void Popup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && d_ptr->closePolicy.testFlag(CloseOnEscape)) {
        if (!d_ptr->hasPendingReason)
            setPendingCloseReason(Escape);
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace velora::dialogs_flyouts
