#pragma once

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace velora::dialogs_flyouts {
class CoachMark;
class Popup;
} // namespace velora::dialogs_flyouts

/*!
    Accessibility of the transient surfaces. Popups (every subclass included) are presented as panes
    whose state follows their open state, with a "dismiss" action bound to Escape while the close
    policy allows Escape, and with a relation to the widget they belong to (the anchor controls its
    flyout). Teaching tips and coach marks are help balloons that describe their target; a coach mark
    offers "dismiss" whenever it is open. The surfaces raise the events below themselves; nothing is
    polled.
*/
namespace velora::dialogs_flyouts::detail {

/// The name of the action that closes a surface: "dismiss".
QString dismissAction();

/// Installs the transient-surface accessibility factory once per process.
void ensureTransientSurfaceAccessibilityFactory();

/// State change (invisible, active; modal for a modal popup), then action change; for a teaching tip
/// also context-help start or end.
void notifyPopupAccessibilityOpenChanged(Popup *popup, bool open);
/// While open: a state change of modal.
void notifyPopupAccessibilityModalChanged(Popup *popup);
/// While open: an action change (the dismiss action follows the close policy).
void notifyPopupAccessibilityActionsChanged(Popup *popup);
/// The surface's related widget changed: an object-reorder event.
void notifyTransientSurfaceAccessibilityRelationChanged(QWidget *surface);
/// State change (invisible, active), action change, then context-help start or end; an alert when
/// the mark opens.
void notifyCoachMarkAccessibilityOpenChanged(CoachMark *mark, bool open);

} // namespace velora::dialogs_flyouts::detail
