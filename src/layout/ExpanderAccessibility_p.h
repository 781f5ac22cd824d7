#pragma once

#include <QtCore/qglobal.h>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace velora::layout {
class Expander;
}

/*
    The header of an expander is what assistive technology operates: a button that is expandable and
    reads expanded or collapsed with the expander. The content below it needs nothing of its own: while
    the expander is collapsed it is hidden, so it is neither showing nor focusable.
*/
namespace velora::layout::detail {

/// Installs the factory once per process and makes sure \a header is presented by it, also when Qt
/// made another interface for it while it was being set up.
void initializeExpanderHeaderAccessibility(QWidget *header);
/// After the expanded state of \a expander changed: a state change of expanded and collapsed.
void notifyExpanderAccessibilityExpandedChanged(Expander *expander);

} // namespace velora::layout::detail
