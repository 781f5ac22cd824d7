#pragma once

#include <QtGui/QAccessible>

namespace velora::collections {
class FlipView;
}

namespace velora::collections::detail {

/// Installs the flip view's accessibility factory once per process; called from the FlipView constructor.
void ensureFlipViewAccessibilityFactory();

/// The view as a layered pane whose children are its pages, valued by its 1-based current page.
QAccessibleInterface *flipViewAccessibilityFactory(const QString &className, QObject *object);

/// After an insertion or removal, with the count and current index from before it.
void notifyFlipViewAccessibilityStructureChanged(FlipView *view, int oldCount, int oldCurrent);
/// After the current page changed from \a oldCurrent.
void notifyFlipViewAccessibilityCurrentChanged(FlipView *view, int oldCurrent);
/// The actions' key bindings follow the orientation.
void notifyFlipViewAccessibilityOrientationChanged(FlipView *view);

} // namespace velora::collections::detail
