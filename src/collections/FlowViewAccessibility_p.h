#pragma once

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
    Rows \a first to \a last were inserted, or are about to be removed: an event for each of those rows
    and none for the others. Moves, resets and large inserts or removals are announced by the one
    model-change event that the item view raises for them, so that a screen reader's cost stays
    bounded however many rows change.
*/
void notifyFlowViewRowsInserted(FlowView *view, int first, int last);
void notifyFlowViewRowsRemoving(FlowView *view, int first, int last);
/// The texts of rows \a first to \a last changed: a name event for each of a few rows, one model-change
/// event for many.
void notifyFlowViewItemsChanged(FlowView *view, int first, int last);

} // namespace velora::collections::detail
