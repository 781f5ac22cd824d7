/*
 * Keeps a surface and its optional scrim as plain child widgets of a host window instead of
 * windows of their own. attachTo() comes first, since ensureScrim() yields nothing without a host;
 * from then on the event filter on the host re-fits and re-raises the overlay at every resize. The
 * private object holds the surface, scrim and host that the methods share, and they test these for
 * null before use. The free functions find the window and the area that overlays work in.
 */
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator_p.h"

#include "core/DynamicProperty_p.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>

namespace velora::overlay {

QRect overlaySurfaceRect(const QWidget *window)
{
    if (!window)
        return {};
    const QRect whole = window->rect();
    const QVariant published = velora::detail::dynamicProperty(window, kOverlaySurfaceRectProperty);
    if (published.isValid() && published.canConvert<QRect>()) {
        // A published rectangle can reach past the window, so it is clipped: in an 800x600 window,
        // one at (0, 40) sized 800x600 becomes 800x560. If nothing is left, the whole window is
        // used.
        const QRect usable = published.toRect() & whole;
        if (usable.isValid())
            return usable;
    }
    return whole;
}

QWidget *resolveOwningTopLevel(const QPointer<QWidget> &owner, QWidget *fallback)
{
    if (owner)
        return compat::widgetPresentationWindow(owner.data());
    if (fallback)
        return compat::widgetPresentationWindow(fallback);
    return nullptr;
}

QWidget *eventTopLevel(QObject *receiver)
{
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return compat::widgetPresentationWindow(widget);
    return compat::widgetPresentationWindow(QApplication::focusWidget());
}

OverlayCoordinator::OverlayCoordinator(QWidget *surface, QObject *parent)
    : QObject(parent)
    , d_ptr(std::make_unique<OverlayCoordinatorPrivate>())
{
    d_ptr->surface = surface;
    if (surface)
        surface->setProperty(kOverlaySurfaceProperty, true);
}

QWidget *OverlayCoordinator::host() const
{
    return d_ptr->host;
}

OverlayScrim *OverlayCoordinator::scrim() const
{
    return d_ptr->scrim;
}

bool OverlayCoordinator::focusOnOpen() const
{
    return d_ptr->focusOnOpen;
}

void OverlayCoordinator::setFocusOnOpen(bool enabled)
{
    d_ptr->focusOnOpen = enabled;
}

OverlayCoordinator::~OverlayCoordinator()
{
    if (d_ptr->host)
        d_ptr->host->removeEventFilter(this);
    releaseScrim(ScrimDeletion::Immediate);
}

void OverlayCoordinator::reparentIntoHost(QWidget *widget) const
{
    if (!widget || !d_ptr->host)
        return;
    // Reparenting hides a widget, so one that is already a plain child of the host is left alone
    // and stays visible when attachTo() is repeated.
    if (widget->parentWidget() != d_ptr->host || widget->windowType() != Qt::Widget) {
        widget->setParent(d_ptr->host);
        widget->setWindowFlags(Qt::Widget);
    }
}

void OverlayCoordinator::attachTo(QWidget *host)
{
    if (!host)
        return;
    if (d_ptr->host != host) {
        // Drops the filter and the destroyed() connection of the previous host before its pointer
        // is overwritten.
        detach();
        d_ptr->host = host;
        host->installEventFilter(this);
        // QWidget deletes its children before it sends itself QEvent::Destroy, so a surface living in
        // the host would never see that event; destroyed() comes while the children still exist.
        d_ptr->hostDestroyedConnection
            = connect(host, &QObject::destroyed, this, &OverlayCoordinator::forgetDestroyedHost);
    }
    reparentIntoHost(d_ptr->surface);
    reparentIntoHost(d_ptr->scrim);
    syncScrimGeometry();
}

void OverlayCoordinator::detach()
{
    disconnect(d_ptr->hostDestroyedConnection);
    if (d_ptr->host)
        d_ptr->host->removeEventFilter(this);
    d_ptr->host = nullptr;
}

OverlayScrim *OverlayCoordinator::ensureScrim(const QString &name)
{
    if (!d_ptr->host)
        return nullptr;
    if (d_ptr->scrim) {
        reparentIntoHost(d_ptr->scrim);
    } else {
        d_ptr->scrim = new OverlayScrim(d_ptr->host, name);
        // Connected only on creation; doing it for a reused scrim too would emit scrimPressed()
        // several times per press.
        connect(d_ptr->scrim, &OverlayScrim::pressed, this, &OverlayCoordinator::scrimPressed);
    }
    syncScrimGeometry();
    return d_ptr->scrim;
}

void OverlayCoordinator::releaseScrim(ScrimDeletion how)
{
    OverlayScrim *scrim = d_ptr->scrim;
    if (!scrim)
        return;
    // Cleared before hide(), so code that runs in response to the hiding already finds no scrim
    // here.
    d_ptr->scrim = nullptr;
    scrim->hide();
    if (how == ScrimDeletion::Immediate)
        delete scrim;
    else
        scrim->deleteLater();
}

void OverlayCoordinator::syncScrimGeometry()
{
    if (d_ptr->scrim && d_ptr->host)
        d_ptr->scrim->setGeometry(overlaySurfaceRect(d_ptr->host));
}

void OverlayCoordinator::raiseStack()
{
    // The order matters: the surface, raised last, ends up above the scrim.
    if (d_ptr->scrim)
        d_ptr->scrim->raise();
    if (d_ptr->surface && d_ptr->surface->isVisible())
        d_ptr->surface->raise();
}

void OverlayCoordinator::forgetDestroyedHost()
{
    // Both destroyed() and QEvent::Destroy lead here; whichever runs first clears the host, and
    // the other returns at once.
    if (!d_ptr->host)
        return;
    disconnect(d_ptr->hostDestroyedConnection);
    d_ptr->host->removeEventFilter(this);
    // The scrim is the host's child and goes with it.
    d_ptr->scrim = nullptr;
    d_ptr->host = nullptr;
    // Emitted last, so a slot sees host() and scrim() as null and may attach a new host.
    Q_EMIT hostDestroyed();
}

bool OverlayCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    if (!d_ptr->host || watched != d_ptr->host.data() || !event)
        return false;
    switch (event->type()) {
    case QEvent::Destroy:
        forgetDestroyedHost();
        break;
    case QEvent::Resize:
        syncScrimGeometry();
        raiseStack();
        Q_EMIT hostGeometryChanged();
        break;
    default:
        break;
    }
    // The host's events are only observed, so it still handles them itself.
    return false;
}

} // namespace velora::overlay
