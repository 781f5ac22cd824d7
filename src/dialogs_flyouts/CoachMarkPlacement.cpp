// Where a coach mark goes, how it follows its target, and when it closes by itself.

#include "dialogs_flyouts/CoachMark.h"

#include "dialogs_flyouts/CoachMark_p.h"
#include "dialogs_flyouts/PopupAccessibility_p.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include "core/MotionPolicy.h"

#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace velora::dialogs_flyouts {

namespace {

// Space between the target and the widget (not the card) on the side the mark sits.
constexpr int kTargetGap = 3;
// The beak keeps this far from the card's rounded corners.
constexpr int kBeakCornerClearance = 25;

} // namespace

void CoachMark::attachToOwnerTopLevel()
{
    QWidget *host = d->owner ? compat::widgetPresentationWindow(d->owner) : parentWidget();
    if (host)
        d->coordinator->attachTo(host);
}

bool CoachMark::syncThemeOverrideFromSource()
{
    const QWidget *source = d->target ? d->target.data() : d->owner.data();
    return detail::applyThemeOverride(this, detail::firstThemeOverrideFrom(source));
}

QWidget *CoachMark::hostWindow() const
{
    if (QWidget *host = d->coordinator->host())
        return host;
    return d->owner ? compat::widgetPresentationWindow(d->owner) : parentWidget();
}

void CoachMark::reposition(bool animate)
{
    QWidget *host = hostWindow();
    const int w = width();
    const int h = height();
    const QRect surface = overlay::overlaySurfaceRect(host);
    QPoint pos = this->pos();

    if (QWidget *target = d->target) {
        QRect anchor = overlay::presentedRectInTopLevel(target);
        if (host && compat::widgetPresentationWindow(target) != host)
            anchor.moveTopLeft(host->mapFromGlobal(overlay::presentedPointToGlobal(target, QPoint(0, 0))));
        d->hasTargetGeometry = true;

        const int centreX = (anchor.left() + anchor.right()) / 2;
        const int centreY = (anchor.top() + anchor.bottom()) / 2;
        switch (d->placement) {
        case Top:
            d->side = 2;
            pos = QPoint(centreX - w / 2, anchor.top() - h - kTargetGap);
            break;
        case Left:
            d->side = 4;
            pos = QPoint(anchor.left() - w - kTargetGap, centreY - h / 2);
            break;
        case Right:
            d->side = 3;
            pos = QPoint(anchor.right() + kTargetGap, centreY - h / 2);
            break;
        default:
            d->side = 1;
            pos = QPoint(centreX - w / 2, anchor.bottom() + kTargetGap);
            break;
        }
        if (host) {
            pos.setX(std::max(surface.left(), std::min(pos.x(), surface.right() - w)));
            pos.setY(std::max(surface.top(), std::min(pos.y(), surface.bottom() - h)));
        }

        const int radius = themeRadius().overlay;
        const bool horizontalEdge = d->side <= 2;
        const int along = horizontalEdge ? centreX - pos.x() : centreY - pos.y();
        const int extent = (horizontalEdge ? w : h) - 1;
        d->beakOffset = std::max(
            radius + kBeakCornerClearance, std::min(along, extent - radius - kBeakCornerClearance));
    } else {
        d->hasTargetGeometry = false;
        // Without any window there is nothing to centre in; the mark stays where it is.
        if (host) {
            pos = QPoint((surface.left() + surface.right()) / 2 - w / 2,
                (surface.top() + surface.bottom()) / 2 - h / 2);
        }
    }

    if (animate && isVisible()) {
        d->slide->stop();
        const Animation timing = themeAnimation();
        d->slide->setDuration(timing.normal);
        d->slide->setEasingCurve(timing.decelerate);
        d->slide->setStartValue(this->pos());
        d->slide->setEndValue(pos);
        velora::detail::startMotionTransition(
            d->slide, timing.normal, true, QAbstractAnimation::KeepWhenStopped);
    } else if (d->slide->state() == QAbstractAnimation::Running) {
        // Moving now would be undone by the next frame of the slide, which would then end where the
        // target used to be: send the running slide to the new place instead.
        d->slide->setEndValue(pos);
    } else {
        move(pos);
    }
    update();
}

void CoachMark::queueTargetSync()
{
    if (d->targetSyncQueued)
        return;
    d->targetSyncQueued = true;
    QTimer::singleShot(0, this, [this] {
        d->targetSyncQueued = false;
        syncToTarget();
    });
}

void CoachMark::syncToTarget()
{
    if (!d->open)
        return;
    const QPointer<CoachMark> self(this);
    if (syncThemeOverrideFromSource()) {
        onThemeUpdated();
        if (!self || !d->open)
            return;
    }
    if (d->target && !overlay::isAnchorVisibleInTopLevel(d->target)) {
        close();
        return;
    }
    reposition(false);
    d->coordinator->raiseStack();
}

bool CoachMark::handleEscape(QObject *watched)
{
    QWidget *markWindow = d->coordinator->host();
    if (!markWindow && d->owner)
        markWindow = compat::widgetPresentationWindow(d->owner);
    if (!markWindow)
        markWindow = window();
    if (overlay::eventTopLevel(watched) != markWindow)
        return false;

    QWidget *start = qobject_cast<QWidget *>(watched);
    if (!start)
        start = QApplication::focusWidget();
    for (const QObject *object = start; object; object = object->parent()) {
        if (object->property(overlay::kOverlaySurfaceProperty).toBool()) {
            if (object != this)
                return false;
            break;
        }
    }
    close();
    return true;
}

bool CoachMark::eventFilter(QObject *watched, QEvent *event)
{
    if (!d->open || !event)
        return false;

    if (event->type() == QEvent::Destroy && d->target && watched == d->target.data()) {
        d->target = nullptr;
        detail::notifyTransientSurfaceAccessibilityRelationChanged(this);
        close();
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (!handleEscape(watched))
            return false;
        event->accept();
        return true;
    }

    QWidget *tracked = d->target ? d->target.data() : d->owner ? d->owner.data() : parentWidget();
    if (overlay::anchorGeometryMayChange(watched, event, tracked))
        queueTargetSync();
    return false;
}

} // namespace velora::dialogs_flyouts
