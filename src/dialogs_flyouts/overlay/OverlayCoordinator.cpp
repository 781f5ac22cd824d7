#include "dialogs_flyouts/overlay/OverlayCoordinator.h"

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
    , m_surface(surface)
{
    if (surface)
        surface->setProperty(kOverlaySurfaceProperty, true);
}

OverlayCoordinator::~OverlayCoordinator()
{
    if (m_host)
        m_host->removeEventFilter(this);
    releaseScrim(ScrimDeletion::Immediate);
}

void OverlayCoordinator::reparentIntoHost(QWidget *widget) const
{
    if (!widget || !m_host)
        return;
    if (widget->parentWidget() != m_host || widget->windowType() != Qt::Widget) {
        widget->setParent(m_host);
        widget->setWindowFlags(Qt::Widget);
    }
}

void OverlayCoordinator::attachTo(QWidget *host)
{
    if (!host)
        return;
    if (m_host != host) {
        detach();
        m_host = host;
        host->installEventFilter(this);
        // QWidget deletes its children before it sends itself QEvent::Destroy, so a surface living in
        // the host would never see that event; destroyed() comes while the children still exist.
        m_hostDestroyedConnection
            = connect(host, &QObject::destroyed, this, &OverlayCoordinator::forgetDestroyedHost);
    }
    reparentIntoHost(m_surface);
    reparentIntoHost(m_scrim);
    syncScrimGeometry();
}

void OverlayCoordinator::detach()
{
    disconnect(m_hostDestroyedConnection);
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = nullptr;
}

OverlayScrim *OverlayCoordinator::ensureScrim(const QString &name)
{
    if (!m_host)
        return nullptr;
    if (m_scrim) {
        reparentIntoHost(m_scrim);
    } else {
        m_scrim = new OverlayScrim(m_host, name);
        connect(m_scrim, &OverlayScrim::pressed, this, &OverlayCoordinator::scrimPressed);
    }
    syncScrimGeometry();
    return m_scrim;
}

void OverlayCoordinator::releaseScrim(ScrimDeletion how)
{
    OverlayScrim *scrim = m_scrim;
    if (!scrim)
        return;
    m_scrim = nullptr;
    scrim->hide();
    if (how == ScrimDeletion::Immediate)
        delete scrim;
    else
        scrim->deleteLater();
}

void OverlayCoordinator::syncScrimGeometry()
{
    if (m_scrim && m_host)
        m_scrim->setGeometry(overlaySurfaceRect(m_host));
}

void OverlayCoordinator::raiseStack()
{
    if (m_scrim)
        m_scrim->raise();
    if (m_surface && m_surface->isVisible())
        m_surface->raise();
}

void OverlayCoordinator::forgetDestroyedHost()
{
    if (!m_host)
        return;
    disconnect(m_hostDestroyedConnection);
    m_host->removeEventFilter(this);
    // The scrim is the host's child and goes with it.
    m_scrim = nullptr;
    m_host = nullptr;
    Q_EMIT hostDestroyed();
}

bool OverlayCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_host || watched != m_host.data() || !event)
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
