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
/// Rows were added, removed, moved or reset.
void notifyFlowViewStructureChanged(FlowView *view);
/// The texts of rows \a first to \a last changed.
void notifyFlowViewItemsChanged(FlowView *view, int first, int last);

} // namespace velora::collections::detail
