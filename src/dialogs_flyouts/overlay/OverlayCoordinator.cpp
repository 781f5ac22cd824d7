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
    , d(std::make_unique<OverlayCoordinatorPrivate>())
{
    d->surface = surface;
    if (surface)
        surface->setProperty(kOverlaySurfaceProperty, true);
}

QWidget *OverlayCoordinator::host() const
{
    return d->host;
}

OverlayScrim *OverlayCoordinator::scrim() const
{
    return d->scrim;
}

bool OverlayCoordinator::focusOnOpen() const
{
    return d->focusOnOpen;
}

void OverlayCoordinator::setFocusOnOpen(bool enabled)
{
    d->focusOnOpen = enabled;
}

OverlayCoordinator::~OverlayCoordinator()
{
    if (d->host)
        d->host->removeEventFilter(this);
    releaseScrim(ScrimDeletion::Immediate);
}

void OverlayCoordinator::reparentIntoHost(QWidget *widget) const
{
    if (!widget || !d->host)
        return;
    if (widget->parentWidget() != d->host || widget->windowType() != Qt::Widget) {
        widget->setParent(d->host);
        widget->setWindowFlags(Qt::Widget);
    }
}

void OverlayCoordinator::attachTo(QWidget *host)
{
    if (!host)
        return;
    if (d->host != host) {
        detach();
        d->host = host;
        host->installEventFilter(this);
        // QWidget deletes its children before it sends itself QEvent::Destroy, so a surface living in
        // the host would never see that event; destroyed() comes while the children still exist.
        d->hostDestroyedConnection
            = connect(host, &QObject::destroyed, this, &OverlayCoordinator::forgetDestroyedHost);
    }
    reparentIntoHost(d->surface);
    reparentIntoHost(d->scrim);
    syncScrimGeometry();
}

void OverlayCoordinator::detach()
{
    disconnect(d->hostDestroyedConnection);
    if (d->host)
        d->host->removeEventFilter(this);
    d->host = nullptr;
}

OverlayScrim *OverlayCoordinator::ensureScrim(const QString &name)
{
    if (!d->host)
        return nullptr;
    if (d->scrim) {
        reparentIntoHost(d->scrim);
    } else {
        d->scrim = new OverlayScrim(d->host, name);
        connect(d->scrim, &OverlayScrim::pressed, this, &OverlayCoordinator::scrimPressed);
    }
    syncScrimGeometry();
    return d->scrim;
}

void OverlayCoordinator::releaseScrim(ScrimDeletion how)
{
    OverlayScrim *scrim = d->scrim;
    if (!scrim)
        return;
    d->scrim = nullptr;
    scrim->hide();
    if (how == ScrimDeletion::Immediate)
        delete scrim;
    else
        scrim->deleteLater();
}

void OverlayCoordinator::syncScrimGeometry()
{
    if (d->scrim && d->host)
        d->scrim->setGeometry(overlaySurfaceRect(d->host));
}

void OverlayCoordinator::raiseStack()
{
    if (d->scrim)
        d->scrim->raise();
    if (d->surface && d->surface->isVisible())
        d->surface->raise();
}

void OverlayCoordinator::forgetDestroyedHost()
{
    if (!d->host)
        return;
    disconnect(d->hostDestroyedConnection);
    d->host->removeEventFilter(this);
    // The scrim is the host's child and goes with it.
    d->scrim = nullptr;
    d->host = nullptr;
    Q_EMIT hostDestroyed();
}

bool OverlayCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    if (!d->host || watched != d->host.data() || !event)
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
    return false;
}

} // namespace velora::overlay
