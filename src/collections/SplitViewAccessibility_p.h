#pragma once

#include <QtGui/QAccessible>

namespace velora::collections {
class SplitView;
}

namespace velora::collections::detail {

/// Installs splitViewAccessibilityFactory once per process; called from the SplitView constructor.
void ensureSplitViewAccessibilityFactory();

/// The view as a splitter whose children are its panes and then its handles; each handle a grip with a
/// value. Null for anything else (subclasses qualify).
QAccessibleInterface *splitViewAccessibilityFactory(const QString &className, QObject *object);

/// After a pane was added, removed, shown or hidden: a reorder event, and every handle's snapshot reset.
void notifySplitViewAccessibilityStructureChanged(SplitView *view);
/// The handles' key bindings follow the orientation: one action-changed event per handle.
void notifySplitViewAccessibilityOrientationChanged(SplitView *view);
/// A value event when the handle's value or range moved, then an action-changed event when an action
/// appeared or went.
void notifySplitViewAccessibilityHandleValueChanged(SplitView *view, int handleIndex);
void notifySplitViewAccessibilityAllHandleValuesChanged(SplitView *view);

} // namespace velora::collections::detail
