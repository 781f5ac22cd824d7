// The items, the selection and the keyboard focus segment of the selector bar, and the rules that keep
// them consistent across every change of the list.

#include "navigation/SelectorBar.h"

#include "navigation/NavigationSelectionAccessibility_p.h"
#include "navigation/SelectorBar_p.h"

#include <QtCore/QPointer>

namespace velora::navigation {

SelectorBarPrivate::SelectorBarPrivate(SelectorBar *owner)
    : HeaderRowItems(owner)
{
    windowKeepsFocusedItem = true;
    dimsButtonsWhenDisabled = true;
    clipsLabels = true;
}

// Being selectable needs a valid index and both flags. The range check comes first, so callers may
// pass -1 or an index past the end.
bool SelectorBarPrivate::isSelectableIndex(int index) const
{
    return isValidIndex(index) && items.at(index).enabled && items.at(index).visible;
}

// Disabled segments still take their place in the row; only hidden ones drop out. The index must
// be valid, since at() does no range handling.
bool SelectorBarPrivate::isItemInRow(int index) const
{
    return items.at(index).visible;
}

// Searches outwards from the index, trying the right side before the left at each distance, and
// gives -1 when nothing is selectable. With four items and a disabled item 1 the order is 2, 0, 3.
// Probes that run past either end are turned down by isSelectableIndex().
int SelectorBarPrivate::nearestSelectableIndex(int index) const
{
    if (isSelectableIndex(index))
        return index;
    const int count = itemCount();
    if (count < 2)
        return -1;
    const int c = qBound(0, index, count - 1);
    for (int distance = 1; distance < count; ++distance) {
        if (isSelectableIndex(c + distance))
            return c + distance;
        if (isSelectableIndex(c - distance))
            return c - distance;
    }
    return -1;
}

// Must run after the selection is settled, because a focus segment that can no longer hold the
// focus moves to the selected one first and only then to the first selectable one.
void SelectorBarPrivate::repairFocus()
{
    if (!isSelectableIndex(focusedItem()))
        setFocusedItem(selectedIndex != -1 ? selectedIndex : firstSelectableIndex());
}

void SelectorBarPrivate::syncSelectedFlags()
{
    // Reads go through at() and only differing flags are written, so an unchanged list is not
    // detached from the copies that items() handed out.
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).selected != (i == selectedIndex))
            items[i].selected = i == selectedIndex;
    }
}

void SelectorBarPrivate::selectedIndexStored()
{
    syncSelectedFlags();
}

void SelectorBarPrivate::emitSelectionSignals()
{
    const int index = selectedIndex;
    // Copied before the first signal, since a slot may change the list. For -1, value() yields a
    // default item.
    const SelectorBarItem item = items.value(index);
    // Slots may delete the bar between the three signals, or select another segment, whose selection
    // then announces itself in full: the rest of this one would only tell a state already gone.
    const QPointer<SelectorBar> guard(q);
    Q_EMIT q->selectedIndexChanged(index);
    if (!guard || selectedIndex != index)
        return;
    Q_EMIT q->currentChanged(index);
    if (!guard || selectedIndex != index)
        return;
    Q_EMIT q->selectionChanged(index, item);
}

// Leaves a selection that is still selectable alone. Otherwise it takes the nearest selectable
// segment to the hint, or -1 when there is none.
void SelectorBarPrivate::clampSelectionAfterMutation(int hint, bool emitSignals)
{
    if (!isSelectableIndex(selectedIndex))
        setSelectedIndexInternal(nearestSelectableIndex(hint), emitSignals);
}

void SelectorBarPrivate::activateItem(int index)
{
    // Activating the segment that is already selected stays silent.
    if (!isSelectableIndex(index) || index == selectedIndex)
        return;
    // A slot may delete the bar or change its items before the selection follows.
    const QPointer<SelectorBar> guard(q);
    Q_EMIT q->itemActivated(index, items.at(index));
    if (guard)
        setSelectedIndexInternal(index, true);
}

// Shared by the enabled and visible setters; the member pointer picks the flag. Turning one flag
// on selects the segment only if the other flag is on too and nothing is selected.
bool SelectorBarPrivate::setItemFlag(int index, bool on, bool SelectorBarItem::*flag)
{
    if (!isValidIndex(index) || items.at(index).*flag == on)
        return false;
    const int old = selectedIndex;
    items[index].*flag = on;
    if (on) {
        if (selectedIndex == -1 && isSelectableIndex(index))
            setSelectedIndexInternal(index, false);
    } else if (index == selectedIndex) {
        // The hint is the right neighbour, or the left one for the last segment. Switching off
        // selected item 1 of four tries 2, then 3, then 0; item 1 itself already fails the test.
        clampSelectionAfterMutation(index + 1 < items.size() ? index + 1 : index - 1, false);
    }
    repairFocus();
    syncSelectedFlags();
    // The selection change above announced itself already.
    finishItemStateChange(index, selectedIndex != old, false);
    return true;
}

SelectorBar::SelectorBar(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<SelectorBarPrivate>(this))
{
    // The private object exists from the initializer list on, which the calls through it below
    // depend on.
    detail::ensureNavigationSelectionAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    d_ptr->createIndicatorAnimation(SelectorBarPrivate::IndicatorMotion::Pill);
    d_ptr->invalidateLayout(false);
    d_ptr->updateAccessibleText();
}

// Defined here because destroying the unique_ptr needs the complete private class, which the
// header only declares.
SelectorBar::~SelectorBar() = default;

int SelectorBar::addItem(const SelectorBarItem &item)
{
    // The count is a valid insertion index, so the insertion cannot be refused and its answer
    // needs no check.
    const int index = itemCount();
    insertItem(index, item);
    return index;
}

int SelectorBar::addItem(const QString &text)
{
    return addItem(SelectorBarItem(text));
}

bool SelectorBar::insertItem(int index, const SelectorBarItem &item)
{
    if (index < 0 || index > d_ptr->items.size())
        return false;
    const int old = d_ptr->selectedIndex;
    SelectorBarItem stored = item;
    // The flag only mirrors selectedIndex, so one set by the caller does not select the new
    // segment.
    stored.selected = false;
    d_ptr->items.insert(index, stored);
    // A focus at or after the insertion point moves up to stay on the same segment; a focus of -1
    // stays as it is.
    if (d_ptr->focusedItem() >= index)
        d_ptr->setFocusedItem(d_ptr->focusedItem() + 1);
    // Inserting at 0 with item 1 selected makes the selection 2, still the same segment.
    if (old >= index)
        ++d_ptr->selectedIndex;
    else if (old == -1 && d_ptr->isSelectableIndex(index))
        d_ptr->selectedIndex = index;
    // A bar without a selection gains one as soon as a selectable segment exists.
    if (!d_ptr->isSelectableIndex(d_ptr->selectedIndex))
        d_ptr->selectedIndex = d_ptr->nearestSelectableIndex(index);
    d_ptr->repairFocus();
    d_ptr->syncSelectedFlags();
    // The same segment stays selected when it only moved up, but its index changed all the same.
    d_ptr->finishListChange(d_ptr->selectedIndex != old);
    return true;
}

bool SelectorBar::insertItem(int index, const QString &text)
{
    return insertItem(index, SelectorBarItem(text));
}

bool SelectorBar::removeItem(int index)
{
    if (!d_ptr->isValidIndex(index))
        return false;
    // Kept from before the removal: the index comparisons below refer to the old numbering.
    const int old = d_ptr->selectedIndex;
    d_ptr->items.removeAt(index);
    const int count = itemCount();
    // The segment that followed now has the removed index and is tried first. Removing a segment
    // before the selection only shifts it down by one; removing one after it changes nothing.
    if (index == old)
        d_ptr->selectedIndex = count > 0 ? d_ptr->nearestSelectableIndex(qMin(index, count - 1)) : -1;
    else if (index < old)
        --d_ptr->selectedIndex;
    const int focused = d_ptr->focusedItem();
    // The selection is already final here, so the focus can follow it.
    if (index == focused)
        d_ptr->setFocusedItem(
            d_ptr->selectedIndex != -1 ? d_ptr->selectedIndex : d_ptr->firstSelectableIndex());
    else if (index < focused)
        d_ptr->setFocusedItem(focused - 1);
    d_ptr->repairFocus();
    d_ptr->syncSelectedFlags();
    // A neighbour that moved into the removed item's index is a new selection all the same.
    d_ptr->finishListChange(d_ptr->selectedIndex != old || (index == old && d_ptr->selectedIndex != -1));
    return true;
}

void SelectorBar::clearItems()
{
    if (d_ptr->items.isEmpty())
        return;
    // Read before the list is emptied, so that finishClear() learns whether a selection was lost.
    const bool hadSelection = d_ptr->selectedIndex != -1;
    d_ptr->items.clear();
    d_ptr->finishClear(hadSelection);
}

QList<SelectorBarItem> SelectorBar::items() const
{
    return d_ptr->items;
}

SelectorBarItem SelectorBar::itemAt(int index) const
{
    return d_ptr->items.value(index);
}

SelectorBarItem SelectorBar::selectedItem() const
{
    return d_ptr->items.value(d_ptr->selectedIndex);
}

// Text, glyph, accessible name and data do not affect whether a segment is selectable, so these
// setters skip the selection and focus repair that setItemFlag() does.
bool SelectorBar::setItemText(int index, const QString &text)
{
    return d_ptr->setItemField(index, &SelectorBarItem::text, text, SelectorBarPrivate::ItemField::Label);
}

bool SelectorBar::setItemIconGlyph(int index, const QString &glyph)
{
    return d_ptr->setItemField(
        index, &SelectorBarItem::iconGlyph, glyph, SelectorBarPrivate::ItemField::IconGlyph);
}

bool SelectorBar::setItemAccessibleName(int index, const QString &name)
{
    return d_ptr->setItemField(
        index, &SelectorBarItem::accessibleName, name, SelectorBarPrivate::ItemField::AccessibleName);
}

bool SelectorBar::setItemData(int index, const QVariant &data)
{
    return d_ptr->setItemField(index, &SelectorBarItem::data, data, SelectorBarPrivate::ItemField::Data);
}

bool SelectorBar::setItemEnabled(int index, bool enabled)
{
    return d_ptr->setItemFlag(index, enabled, &SelectorBarItem::enabled);
}

bool SelectorBar::setItemVisible(int index, bool visible)
{
    return d_ptr->setItemFlag(index, visible, &SelectorBarItem::visible);
}

bool SelectorBar::setItemSelected(int index, bool selected)
{
    if (selected)
        return d_ptr->isSelectableIndex(index) && d_ptr->setSelectedIndexInternal(index, true);
    // Without the test for -1, deselecting index -1 in a bar with no selection would match
    // selectedIndex and answer true.
    if (index == -1 || index != d_ptr->selectedIndex)
        return false;
    d_ptr->setSelectedIndexInternal(-1, true);
    return true;
}

int SelectorBar::itemCount() const
{
    return d_ptr->itemCount();
}

int SelectorBar::selectedIndex() const
{
    return d_ptr->selectedIndex;
}

void SelectorBar::setSelectedIndex(int index)
{
    if (d_ptr->isSelectableIndex(index))
        d_ptr->setSelectedIndexInternal(index, true);
}

void SelectorBar::clearSelection()
{
    d_ptr->setSelectedIndexInternal(-1, true);
}

SelectorBar::OverflowBehavior SelectorBar::overflowBehavior() const
{
    return OverflowBehavior(d_ptr->overflowBehavior);
}

void SelectorBar::setOverflowBehavior(OverflowBehavior behavior)
{
    if (d_ptr->setOverflowBehavior(int(behavior)))
        Q_EMIT overflowBehaviorChanged(behavior);
}

Typography::FontRole SelectorBar::itemFontRole() const
{
    return d_ptr->itemFontRole;
}

void SelectorBar::setItemFontRole(Typography::FontRole role)
{
    if (d_ptr->setItemFontRole(role))
        Q_EMIT itemFontRoleChanged(role);
}

QString SelectorBar::iconFontFamily() const
{
    return d_ptr->iconFontFamily;
}

void SelectorBar::setIconFontFamily(const QString &family)
{
    // Announces the stored family instead of the argument, so slots receive the value that
    // iconFontFamily() returns.
    if (d_ptr->setIconFontFamily(family))
        Q_EMIT iconFontFamilyChanged(d_ptr->iconFontFamily);
}

} // namespace velora::navigation
