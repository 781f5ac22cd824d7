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
    QWidget *host = d_ptr->owner ? compat::widgetPresentationWindow(d_ptr->owner) : parentWidget();
    if (host)
        d_ptr->coordinator->attachTo(host);
}

bool CoachMark::syncThemeOverrideFromSource()
{
    const QWidget *source = d_ptr->target ? d_ptr->target.data() : d_ptr->owner.data();
    return detail::applyThemeOverride(this, detail::firstThemeOverrideFrom(source));
}

QWidget *CoachMark::hostWindow() const
{
    if (QWidget *host = d_ptr->coordinator->host())
        return host;
    return d_ptr->owner ? compat::widgetPresentationWindow(d_ptr->owner) : parentWidget();
}

// Takes the ideal place beside the target, clamps it to the window, then derives the beak from the
// result. For a target at (500, 100) of 80 x 30 and the default 362 x 200 widget below it, the
// centre is x = 539 and the last row y = 129, so the mark goes to (539 - 181, 129 + 3) = (358,
// 132) and the beak to 539 - 358 = 181.
void CoachMark::reposition(bool animate)
{
    QWidget *host = hostWindow();
    const int w = width();
    const int h = height();
    const QRect surface = overlay::overlaySurfaceRect(host);
    QPoint pos = this->pos();

    if (QWidget *target = d_ptr->target) {
        QRect anchor = overlay::presentedRectInTopLevel(target);
        // The rectangle is relative to the target's own window; for a different window its corner
        // goes through global coordinates into the host's, while its size stays.
        if (host && compat::widgetPresentationWindow(target) != host)
            anchor.moveTopLeft(host->mapFromGlobal(overlay::presentedPointToGlobal(target, QPoint(0, 0))));
        d_ptr->hasTargetGeometry = true;

        const int centreX = (anchor.left() + anchor.right()) / 2;
        const int centreY = (anchor.top() + anchor.bottom()) / 2;
        // The side is numbered apart from Placement: Left is 3 but gives side 4, and Right is 4
        // but gives side 3, as paintEvent() expects.
        switch (d_ptr->placement) {
        case Top:
            d_ptr->side = 2;
            pos = QPoint(centreX - w / 2, anchor.top() - h - kTargetGap);
            break;
        case Left:
            d_ptr->side = 4;
            pos = QPoint(anchor.left() - w - kTargetGap, centreY - h / 2);
            break;
        case Right:
            d_ptr->side = 3;
            pos = QPoint(anchor.right() + kTargetGap, centreY - h / 2);
            break;
        default:
            d_ptr->side = 1;
            pos = QPoint(centreX - w / 2, anchor.bottom() + kTargetGap);
            break;
        }
        if (host) {
            // The left and top limits are applied last, so in a window smaller than the mark its
            // upper left corner stays in view.
            pos.setX(std::max(surface.left(), std::min(pos.x(), surface.right() - w)));
            pos.setY(std::max(surface.top(), std::min(pos.y(), surface.bottom() - h)));
        }

        const int radius = themeRadius().overlay;
        const bool horizontalEdge = d_ptr->side <= 2;
        // Measured from the clamped position: with the surface starting at 0, a target centred at
        // x = 49 puts the mark at 0 instead of -132, and a beak at 49 still points at it.
        const int along = horizontalEdge ? centreX - pos.x() : centreY - pos.y();
        const int extent = (horizontalEdge ? w : h) - 1;
        // With a radius of 8 and a width of 362 the range is 33 to 328. At 33 the beak's near side
        // meets the edge at 24, just where the 16 px margin and the rounded corner end. On a card
        // too short for both limits the lower one wins.
        d_ptr->beakOffset = std::max(
            radius + kBeakCornerClearance, std::min(along, extent - radius - kBeakCornerClearance));
    } else {
        d_ptr->hasTargetGeometry = false;
        // Without any window there is nothing to centre in; the mark stays where it is.
        if (host) {
            pos = QPoint((surface.left() + surface.right()) / 2 - w / 2,
                (surface.top() + surface.bottom()) / 2 - h / 2);
        }
    }

    if (animate && isVisible()) {
        d_ptr->slide->stop();
        const Animation timing = themeAnimation();
        d_ptr->slide->setDuration(timing.normal);
        d_ptr->slide->setEasingCurve(timing.decelerate);
        d_ptr->slide->setStartValue(this->pos());
        d_ptr->slide->setEndValue(pos);
        velora::detail::startMotionTransition(
            d_ptr->slide, timing.normal, true, QAbstractAnimation::KeepWhenStopped);
    } else if (d_ptr->slide->state() == QAbstractAnimation::Running) {
        // Moving now would be undone by the next frame of the slide, which would then end where the
        // target used to be: send the running slide to the new place instead.
        d_ptr->slide->setEndValue(pos);
    } else {
        move(pos);
    }
    update();
}

void CoachMark::queueTargetSync()
{
    if (d_ptr->targetSyncQueued)
        return;
    d_ptr->targetSyncQueued = true;
    // A burst of events leads to one sync, run from the event loop: the filter sees an event
    // before the watched widget has handled it.
    QTimer::singleShot(0, this, [this] {
        d_ptr->targetSyncQueued = false;
        syncToTarget();
    });
}

void CoachMark::syncToTarget()
{
    if (!d_ptr->open)
        return;
    const QPointer<CoachMark> self(this);
    if (syncThemeOverrideFromSource()) {
        onThemeUpdated();
        if (!self || !d_ptr->open)
            return;
    }
    if (d_ptr->target && !overlay::isAnchorVisibleInTopLevel(d_ptr->target)) {
        close();
        return;
    }
    reposition(false);
    d_ptr->coordinator->raiseStack();
}

bool CoachMark::handleEscape(QObject *watched)
{
    QWidget *markWindow = d_ptr->coordinator->host();
    if (!markWindow && d_ptr->owner)
        markWindow = compat::widgetPresentationWindow(d_ptr->owner);
    if (!markWindow)
        markWindow = window();
    if (overlay::eventTopLevel(watched) != markWindow)
        return false;

    // A key press also passes through the window object, which is no widget; the focus widget then
    // stands for it.
    QWidget *start = qobject_cast<QWidget *>(watched);
    if (!start)
        start = QApplication::focusWidget();
    // The nearest overlay surface around the key's widget decides: a different surface there keeps
    // the key, and with none, as in ordinary window content, the mark takes it.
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
    if (!d_ptr->open || !event)
        return false;

    if (event->type() == QEvent::Destroy && d_ptr->target && watched == d_ptr->target.data()) {
        // Cleared before the calls below, so that target() no longer hands out a widget in the
        // middle of its destruction.
        d_ptr->target = nullptr;
        detail::notifyTransientSurfaceAccessibilityRelationChanged(this);
        close();
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (!handleEscape(watched))
            return false;
        event->accept();
        // Consumed, so the same press does not also reach, say, a QDialog behind the mark, which
        // would reject on Escape.
        return true;
    }

    // Without a target the mark is centred, so it follows its owner's geometry instead.
    QWidget *tracked = d_ptr->target ? d_ptr->target.data()
        : d_ptr->owner               ? d_ptr->owner.data()
                                     : parentWidget();
    if (overlay::anchorGeometryMayChange(watched, event, tracked))
        queueTargetSync();
    return false;
}

} // namespace velora::dialogs_flyouts
