#pragma once

#include <QtGui/QAccessible>

QT_BEGIN_NAMESPACE
class QItemSelection;
QT_END_NAMESPACE

namespace velora::collections {
class FlowView;
}

/*!
    Accessibility of the flow view: a list whose items are its model's rows, each a list item named by
    its display text that can be selected, focused and pressed like a click. The items are painted, so
    they are served as logical children of the shared item adapter; the view raises the events that
    let a screen reader follow the current item and the selection.
*/
namespace velora::collections::detail {

/// Installs the flow view's accessibility factory once per process.
void ensureFlowViewAccessibilityFactory();

/// The current item moved to \a row: a focus event on that item while the view has the focus.
void notifyFlowViewCurrentChanged(FlowView *view, int row);
/// Items were selected or deselected: a selection event on each (one event on the view for many).
void notifyFlowViewSelectionChanged(
    FlowView *view, const QItemSelection &selected, const QItemSelection &deselected);
/*!
    Rows \a first to \a last were inserted, are about to be removed, or were removed: a few rows are
    announced one event each, while they exist, and the other rows not at all; many rows are announced
    by one model-change event on the view, so that a screen reader's cost stays bounded however many
    rows change.
*/
void notifyFlowViewRowsInserted(FlowView *view, int first, int last);
void notifyFlowViewRowsRemoving(FlowView *view, int first, int last);
void notifyFlowViewRowsRemoved(FlowView *view, int first, int last);
/// One model-change event of \a type on the view: for a reset, a sort or a move, as Qt's own views
/// raise it, with the rows it concerns when there are such.
void notifyFlowViewModelChanged(
    FlowView *view, QAccessibleTableModelChangeEvent::ModelChangeType type, int first = -1, int last = -1);
/// The texts of rows \a first to \a last changed: a name event for each of a few rows, one model-change
/// event for many.
void notifyFlowViewItemsChanged(FlowView *view, int first, int last);

} // namespace velora::collections::detail
