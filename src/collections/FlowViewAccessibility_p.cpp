/*
 * Presents a FlowView to assistive technology as a list whose children are the model's rows under
 * the root index, and reports changes to it. The factory builds the adapter, which keeps no copy
 * of the items: its methods ask the view and model afresh, with itemAt() checking the row first.
 * The notify functions return at once while accessibilityEventsHeard() is false. Those that
 * concern a set of rows then choose between one event per row and a single event on the view, with
 * kMaxItemEvents as the limit.
 */
#include "collections/FlowViewAccessibility_p.h"

#include "collections/FlowView.h"
#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QPointer>

#include <algorithm>

namespace velora::collections::detail {

namespace {

using accessibility::detail::LogicalChildState;
using accessibility::detail::LogicalItemAccessibleAdapter;

// Beyond this many rows in one change a screen reader is better served by one event on the view
// than by one per item.
constexpr int kMaxItemEvents = 32;

// view() can be null, so methods either test it or rely on a valid index from itemAt(), which
// implies that both view and model exist.
class FlowViewAccessible final : public LogicalItemAccessibleAdapter
{
public:
    explicit FlowViewAccessible(FlowView *view)
        : LogicalItemAccessibleAdapter(view, QAccessible::List)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State s = LogicalItemAccessibleAdapter::state();
        if (const FlowView *v = view())
            s.multiSelectable = v->selectionMode() == SelectionMode::Multiple
                || v->selectionMode() == SelectionMode::Extended;
        return s;
    }

    // Uses the same row count as the bounds check in itemAt(), so the indexes 0 to count - 1 are
    // the ones that resolve to items.
    int logicalChildCount() const override
    {
        const FlowView *v = view();
        return v && v->model() ? v->model()->rowCount(v->rootIndex()) : 0;
    }

    QAccessible::Role logicalChildRole(int) const override { return QAccessible::ListItem; }

    QString logicalChildText(int index, QAccessible::Text kind) const override
    {
        const QModelIndex item = itemAt(index);
        if (!item.isValid())
            return {};
        switch (kind) {
        // The accessible text wins over the display text. An item with accessible text "Beach" and
        // display text "IMG 1" is named "Beach" and has the value "IMG 1"; without accessible text
        // both are "IMG 1".
        case QAccessible::Name: {
            const QString named = item.data(Qt::AccessibleTextRole).toString();
            return named.isEmpty() ? item.data(Qt::DisplayRole).toString() : named;
        }
        case QAccessible::Value:
            return item.data(Qt::DisplayRole).toString();
        case QAccessible::Description:
            return item.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    QRect logicalChildRect(int index) const override
    {
        const QModelIndex item = itemAt(index);
        if (!item.isValid())
            return {};
        // visualRect() is relative to the viewport, so the viewport's position inside the view is
        // added before the conversion to global coordinates. An empty rectangle stays a null one
        // instead of becoming a place on the screen.
        const QRect rect = view()->visualRect(item);
        return rect.isEmpty() ? QRect() : toGlobalRect(rect.translated(view()->viewport()->pos()));
    }

    LogicalChildState logicalChildState(int index) const override
    {
        LogicalChildState state;
        const QModelIndex item = itemAt(index);
        // A row that no longer resolves is reported as invisible and offscreen, and state.valid is
        // not set for it.
        if (!item.isValid()) {
            state.invisible = true;
            state.offscreen = true;
            return state;
        }
        const FlowView *v = view();
        const Qt::ItemFlags flags = item.flags();
        state.valid = true;
        state.enabled = enabled(item);
        state.focusable = true;
        state.selectable = v->selectionMode() != SelectionMode::None && flags.testFlag(Qt::ItemIsSelectable);
        state.selected = v->selectionModel() && v->selectionModel()->isSelected(item);
        // The current item counts as focused only while the view itself has the focus, the same
        // condition notifyFlowViewCurrentChanged() puts on its event.
        state.focused = v->hasFocus() && v->currentIndex() == item;
        state.invisible = !v->isVisible();
        state.offscreen = !v->visualRect(item).intersects(v->viewport()->rect());
        state.readOnly = true;
        return state;
    }

    int logicalFocusChild() const override
    {
        const FlowView *v = view();
        return v && v->currentIndex().isValid() ? v->currentIndex().row() : -1;
    }

    void performLogicalChildAction(int index, const QString &action) override
    {
        if (action != QAccessibleActionInterface::pressAction())
            return;
        const QModelIndex item = itemAt(index);
        if (!enabled(item))
            return;
        // As a click: the item becomes current, is selected by the selection mode and is reported.
        QPointer<FlowView> v = view();
        // Changing the current item runs handlers that may delete the view or change the model.
        // The guarded pointer and the persistent index let the code below notice either, and the
        // persistent index follows the item if its row moves.
        const QPersistentModelIndex target(item);
        v->setSelectedIndex(index);
        if (v && target.isValid())
            Q_EMIT v->clicked(target);
    }

    // Changes one item's selection without making it current. The enabled() test comes first
    // because it also establishes that the view is not null.
    bool setLogicalChildSelected(int index, bool selected) override
    {
        const QModelIndex item = itemAt(index);
        FlowView *v = view();
        if (!enabled(item) || !v->selectionModel() || v->selectionMode() == SelectionMode::None
            || !item.flags().testFlag(Qt::ItemIsSelectable))
            return false;
        QPointer<QItemSelectionModel> selection = v->selectionModel();
        // Deselecting removes just this item in any mode. Selecting replaces the selection in
        // Single mode: with row 2 selected, selecting row 5 leaves row 5 alone, while Multiple and
        // Extended keep both.
        QItemSelectionModel::SelectionFlags command = QItemSelectionModel::Deselect;
        if (selected)
            command = v->selectionMode() == SelectionMode::Single ? QItemSelectionModel::ClearAndSelect
                                                                  : QItemSelectionModel::Select;
        selection->select(item, command);
        // Reports the state actually reached, and false if a handler of the selection change
        // destroyed the selection model.
        return selection && selection->isSelected(item) == selected;
    }

    bool clearLogicalSelection() override
    {
        FlowView *v = view();
        if (!v || !v->selectionModel())
            return false;
        // Clears the selection but leaves the current item in place; the result is true even if
        // nothing was selected.
        v->clearSelection();
        return true;
    }

private:
    FlowView *view() const { return qobject_cast<FlowView *>(object()); }

    QModelIndex itemAt(int index) const
    {
        const FlowView *v = view();
        if (!v || !v->model() || index < 0 || index >= v->model()->rowCount(v->rootIndex()))
            return {};
        return v->model()->index(index, 0, v->rootIndex());
    }

    // Needs an index from itemAt(): view() is dereferenced once the index is known to be valid.
    bool enabled(const QModelIndex &item) const
    {
        return item.isValid() && view()->isEnabled() && item.flags().testFlag(Qt::ItemIsEnabled);
    }
};

// Returns null for other objects, which leaves them to other factories.
QAccessibleInterface *flowViewAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<FlowView *>(object))
        return new FlowViewAccessible(view);
    return nullptr;
}

QList<int> rowsOf(const QItemSelection &selection)
{
    QList<int> rows;
    for (const QItemSelectionRange &range : selection) {
        // Stops at 33 rows, one past the limit: enough for the caller to see that there are too
        // many, without walking a selection of thousands.
        for (int row = range.top(); row <= range.bottom() && rows.size() <= kMaxItemEvents; ++row)
            rows.append(row);
    }
    return rows;
}

} // namespace

void ensureFlowViewAccessibilityFactory()
{
    // The static's initializer runs once, so later calls install nothing more.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(flowViewAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyFlowViewCurrentChanged(FlowView *view, int row)
{
    if (!view || !accessibility::detail::accessibilityEventsHeard() || !view->hasFocus() || row < 0)
        return;
    accessibility::detail::notifyLogicalItemAccessibilityFocus(view, row);
}

void notifyFlowViewSelectionChanged(
    FlowView *view, const QItemSelection &selected, const QItemSelection &deselected)
{
    if (!view || !accessibility::detail::accessibilityEventsHeard())
        return;
    QList<int> rows = rowsOf(deselected) + rowsOf(selected);
    // Deselected and selected rows count together: 20 of one and 13 of the other make 33, which
    // gives the single event.
    if (rows.size() > kMaxItemEvents) {
        QAccessibleEvent event(view, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
        return;
    }
    for (const int row : std::as_const(rows))
        accessibility::detail::notifyLogicalItemAccessibilitySelection(view, row);
}

void notifyFlowViewRowsInserted(FlowView *view, int first, int last)
{
    if (!view || !accessibility::detail::accessibilityEventsHeard())
        return;
    // Both ends are inclusive, so rows 0 to 31 (difference 31) are 32 item events, and rows 0 to
    // 32 become one model change.
    if (last - first < kMaxItemEvents)
        accessibility::detail::notifyLogicalItemAccessibilityInserted(view, first, last);
    else
        notifyFlowViewModelChanged(view, QAccessibleTableModelChangeEvent::RowsInserted, first, last);
}

// Handles the small removals, whose items must still exist when they are announced. Larger ones
// are left to notifyFlowViewRowsRemoved(), whose test is the exact opposite, so a removal is not
// announced twice.
void notifyFlowViewRowsRemoving(FlowView *view, int first, int last)
{
    if (view && accessibility::detail::accessibilityEventsHeard() && last - first < kMaxItemEvents)
        accessibility::detail::notifyLogicalItemAccessibilityRemoving(view, first, last);
}

void notifyFlowViewRowsRemoved(FlowView *view, int first, int last)
{
    if (view && accessibility::detail::accessibilityEventsHeard() && last - first >= kMaxItemEvents)
        notifyFlowViewModelChanged(view, QAccessibleTableModelChangeEvent::RowsRemoved, first, last);
}

void notifyFlowViewModelChanged(
    FlowView *view, QAccessibleTableModelChangeEvent::ModelChangeType type, int first, int last)
{
    if (!view || !accessibility::detail::accessibilityEventsHeard())
        return;
    QAccessibleTableModelChangeEvent event(view, type);
    event.setFirstRow(first);
    event.setLastRow(last);
    QAccessible::updateAccessibility(&event);
}

void notifyFlowViewItemsChanged(FlowView *view, int first, int last)
{
    // Rejects an empty or negative range, such as the -1 of an invalid index, before the rows are
    // counted.
    if (!view || !accessibility::detail::accessibilityEventsHeard() || first < 0 || last < first)
        return;
    if (last - first >= kMaxItemEvents) {
        notifyFlowViewModelChanged(view, QAccessibleTableModelChangeEvent::DataChanged, first, last);
        return;
    }
    for (int row = first; row <= last; ++row)
        accessibility::detail::notifyLogicalItemAccessibilityName(view, row);
}

} // namespace velora::collections::detail
