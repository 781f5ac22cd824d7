// The selection of a header row and the bookkeeping that closes every change of its items.

#include "navigation/HeaderRow_p.h"

#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace velora::navigation {

using accessibility::detail::notifyLogicalItemAccessibilityFocus;
using accessibility::detail::notifyLogicalItemAccessibilityName;
using accessibility::detail::notifyLogicalItemAccessibilitySelection;
using accessibility::detail::notifyLogicalItemAccessibilityState;
using accessibility::detail::notifyLogicalItemAccessibilityStructure;

QString HeaderRowPrivate::announcedName(int index) const
{
    const QString name = itemAccessibleName(index);
    return name.isEmpty() ? itemLabel(index) : name;
}

// An index stands for an item's place in the full list, so an item outside the row leaves a gap:
// with item 1 out of the row, three items give 0, 2.
QList<int> HeaderRowPrivate::rowItemIndexes() const
{
    QList<int> indexes;
    const int count = itemCount();
    indexes.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (isItemInRow(i))
            indexes.append(i);
    }
    return indexes;
}

// An index of -1 clears the selection and leaves the focused item where it was. False means
// nothing changed and nothing was emitted.
bool HeaderRowPrivate::setSelectedIndexInternal(int index, bool emitSignals)
{
    if ((index != -1 && !isSelectableIndex(index)) || index == selectedIndex)
        return false;
    ensureLayout();
    // The old indicator rectangle has to be read from an up-to-date layout before the index
    // changes, because the relayout below rebuilds the records. It is null when nothing was
    // selected or that header has no record.
    const QRect from = indicatorRectForItem(selectedIndex);
    const int previous = selectedIndex;
    selectedIndex = index;
    if (index != -1)
        setFocusedItem(index);
    selectedIndexStored();
    revealItem(index);
    invalidateLayout(false);
    // Revealing the item may have moved the window, so the target rectangle is valid only after
    // this second pass.
    ensureLayout();
    moveIndicator(from, indicatorRectForItem(index));
    updateAccessibleText();
    notifyLogicalItemAccessibilitySelection(control, selectedIndex);
    if (control->hasFocus() && focusedItem() != previous)
        notifyLogicalItemAccessibilityFocus(control, focusedItem());
    // Emitting comes last: a slot may delete the control, and only a constant is returned
    // afterwards.
    if (emitSignals)
        emitSelectionSignals();
    return true;
}

void HeaderRowPrivate::updateAccessibleText()
{
    const QString description = isValidIndex(selectedIndex) ? announcedName(selectedIndex) : QString();
    // A description the application set is its own; only the one written here is replaced.
    const QString current = control->accessibleDescription();
    // With "Mail" mirrored earlier, a current "Mail" is replaced by the new name, while an
    // application's "Folders" stays.
    if (current.isEmpty() || current == mirroredAccessibleDescription)
        control->setAccessibleDescription(description);
    mirroredAccessibleDescription = description;
}

// The caller has already stored the new items and selectedIndex, since the description, the events
// and the signals all read them.
void HeaderRowPrivate::finishListChange(bool selectionChanged)
{
    invalidateLayout(true);
    updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(control);
    // Slots may delete the control between the signals; nothing of this object is touched after that.
    const QPointer<QWidget> guard(control);
    if (selectionChanged) {
        notifyLogicalItemAccessibilitySelection(control, selectedIndex);
        emitSelectionSignals();
        if (!guard)
            return;
    }
    emitItemCountChanged();
    if (guard)
        emitItemsChanged();
}

void HeaderRowPrivate::finishItemStateChange(int index, bool selectionChanged, bool announceSelection)
{
    invalidateLayout(true);
    updateAccessibleText();
    notifyLogicalItemAccessibilityState(control, index);
    const QPointer<QWidget> guard(control);
    if (selectionChanged) {
        // Without the announcement only the accessibility event is dropped; the selection signals
        // still go out.
        if (announceSelection)
            notifyLogicalItemAccessibilitySelection(control, selectedIndex);
        emitSelectionSignals();
        if (!guard)
            return;
    }
    emitItemsChanged();
}

// Call it once the list is empty, with hadSelection worked out beforehand, because selectedIndex
// is overwritten here. The resets precede finishListChange(), whose slots then see the cleared
// state.
void HeaderRowPrivate::finishClear(bool hadSelection)
{
    setFocusedItem(-1);
    anchorIndex = 0;
    selectedIndex = -1;
    hoveredHit = {};
    pressedHit = {};
    finishListChange(hadSelection);
}

// Runs after the field is stored. Only the label and the icon affect a header's width, so the
// other two kinds skip the relayout.
void HeaderRowPrivate::itemFieldChanged(int index, ItemField kind)
{
    switch (kind) {
    case ItemField::Label:
        invalidateLayout(true);
        updateAccessibleText();
        notifyLogicalItemAccessibilityName(control, index);
        break;
    case ItemField::IconGlyph:
        invalidateLayout(true);
        break;
    case ItemField::AccessibleName:
        updateAccessibleText();
        notifyLogicalItemAccessibilityName(control, index);
        break;
    case ItemField::Data:
        break;
    }
    emitItemsChanged();
}

bool HeaderRowPrivate::setOverflowBehavior(int behavior)
{
    if (behavior == overflowBehavior)
        return false;
    overflowBehavior = behavior;
    invalidateLayout(false);
    return true;
}

} // namespace velora::navigation
