#pragma once

#include <QtGui/QAccessible>

namespace velora::collections {
class DrawerView;
}

namespace velora::collections::detail {

/// Installs the drawer's accessibility factory once per process; called from every DrawerView constructor.
void ensureDrawerViewAccessibilityFactory();

/// The drawer as a pane whose states follow the open state, with a "dismiss" action bound to Escape.
QAccessibleInterface *drawerViewAccessibilityFactory(const QString &className, QObject *object);

/// After every change of the open state: the open-related state changes, then an action change.
void notifyDrawerViewAccessibilityOpenChanged(DrawerView *drawer);
/// While open: the modal state changed.
void notifyDrawerViewAccessibilityModalChanged(DrawerView *drawer);
/// While open: the close policy may have added or removed the dismiss action.
void notifyDrawerViewAccessibilityActionsChanged(DrawerView *drawer);
/// The content widget changed: a reorder event.
void notifyDrawerViewAccessibilityContentChanged(DrawerView *drawer);

} // namespace velora::collections::detail
