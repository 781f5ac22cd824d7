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

bool SelectorBarPrivate::isSelectableIndex(int index) const
{
    return isValidIndex(index) && items.at(index).enabled && items.at(index).visible;
}

bool SelectorBarPrivate::isItemInRow(int index) const
{
    return items.at(index).visible;
}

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

void SelectorBarPrivate::repairFocus()
{
    if (!isSelectableIndex(focusedItem()))
        setFocusedItem(selectedIndex != -1 ? selectedIndex : firstSelectableIndex());
}

void SelectorBarPrivate::syncSelectedFlags()
{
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

void SelectorBarPrivate::clampSelectionAfterMutation(int hint, bool emitSignals)
{
    if (!isSelectableIndex(selectedIndex))
        setSelectedIndexInternal(nearestSelectableIndex(hint), emitSignals);
}

void SelectorBarPrivate::activateItem(int index)
{
    if (!isSelectableIndex(index) || index == selectedIndex)
        return;
    // A slot may delete the bar or change its items before the selection follows.
    const QPointer<SelectorBar> guard(q);
    Q_EMIT q->itemActivated(index, items.at(index));
    if (guard)
        setSelectedIndexInternal(index, true);
}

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
    , d(std::make_unique<SelectorBarPrivate>(this))
{
    detail::ensureNavigationSelectionAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    d->createIndicatorAnimation(SelectorBarPrivate::IndicatorMotion::Pill);
    d->invalidateLayout(false);
    d->updateAccessibleText();
}

SelectorBar::~SelectorBar() = default;

int SelectorBar::addItem(const SelectorBarItem &item)
{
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
    if (index < 0 || index > d->items.size())
        return false;
    const int old = d->selectedIndex;
    SelectorBarItem stored = item;
    stored.selected = false;
    d->items.insert(index, stored);
    if (d->focusedItem() >= index)
        d->setFocusedItem(d->focusedItem() + 1);
    if (old >= index)
        ++d->selectedIndex;
    else if (old == -1 && d->isSelectableIndex(index))
        d->selectedIndex = index;
    // A bar without a selection gains one as soon as a selectable segment exists.
    if (!d->isSelectableIndex(d->selectedIndex))
        d->selectedIndex = d->nearestSelectableIndex(index);
    d->repairFocus();
    d->syncSelectedFlags();
    // The same segment stays selected when it only moved up, but its index changed all the same.
    d->finishListChange(d->selectedIndex != old);
    return true;
}

bool SelectorBar::insertItem(int index, const QString &text)
{
    return insertItem(index, SelectorBarItem(text));
}

bool SelectorBar::removeItem(int index)
{
    if (!d->isValidIndex(index))
        return false;
    const int old = d->selectedIndex;
    d->items.removeAt(index);
    const int count = itemCount();
    if (index == old)
        d->selectedIndex = count > 0 ? d->nearestSelectableIndex(qMin(index, count - 1)) : -1;
    else if (index < old)
        --d->selectedIndex;
    const int focused = d->focusedItem();
    if (index == focused)
        d->setFocusedItem(d->selectedIndex != -1 ? d->selectedIndex : d->firstSelectableIndex());
    else if (index < focused)
        d->setFocusedItem(focused - 1);
    d->repairFocus();
    d->syncSelectedFlags();
    // A neighbour that moved into the removed item's index is a new selection all the same.
    d->finishListChange(d->selectedIndex != old || (index == old && d->selectedIndex != -1));
    return true;
}

void SelectorBar::clearItems()
{
    if (d->items.isEmpty())
        return;
    const bool hadSelection = d->selectedIndex != -1;
    d->items.clear();
    d->finishClear(hadSelection);
}

QList<SelectorBarItem> SelectorBar::items() const
{
    return d->items;
}

SelectorBarItem SelectorBar::itemAt(int index) const
{
    return d->items.value(index);
}

SelectorBarItem SelectorBar::selectedItem() const
{
    return d->items.value(d->selectedIndex);
}

bool SelectorBar::setItemText(int index, const QString &text)
{
    return d->setItemField(index, &SelectorBarItem::text, text, SelectorBarPrivate::ItemField::Label);
}

bool SelectorBar::setItemIconGlyph(int index, const QString &glyph)
{
    return d->setItemField(
        index, &SelectorBarItem::iconGlyph, glyph, SelectorBarPrivate::ItemField::IconGlyph);
}

bool SelectorBar::setItemAccessibleName(int index, const QString &name)
{
    return d->setItemField(
        index, &SelectorBarItem::accessibleName, name, SelectorBarPrivate::ItemField::AccessibleName);
}

bool SelectorBar::setItemData(int index, const QVariant &data)
{
    return d->setItemField(index, &SelectorBarItem::data, data, SelectorBarPrivate::ItemField::Data);
}

bool SelectorBar::setItemEnabled(int index, bool enabled)
{
    return d->setItemFlag(index, enabled, &SelectorBarItem::enabled);
}

bool SelectorBar::setItemVisible(int index, bool visible)
{
    return d->setItemFlag(index, visible, &SelectorBarItem::visible);
}

bool SelectorBar::setItemSelected(int index, bool selected)
{
    if (selected)
        return d->isSelectableIndex(index) && d->setSelectedIndexInternal(index, true);
    if (index == -1 || index != d->selectedIndex)
        return false;
    d->setSelectedIndexInternal(-1, true);
    return true;
}

int SelectorBar::itemCount() const
{
    return d->itemCount();
}

int SelectorBar::selectedIndex() const
{
    return d->selectedIndex;
}

void SelectorBar::setSelectedIndex(int index)
{
    if (d->isSelectableIndex(index))
        d->setSelectedIndexInternal(index, true);
}

void SelectorBar::clearSelection()
{
    d->setSelectedIndexInternal(-1, true);
}

SelectorBar::OverflowBehavior SelectorBar::overflowBehavior() const
{
    return OverflowBehavior(d->overflowBehavior);
}

void SelectorBar::setOverflowBehavior(OverflowBehavior behavior)
{
    if (d->setOverflowBehavior(int(behavior)))
        Q_EMIT overflowBehaviorChanged(behavior);
}

Typography::FontRole SelectorBar::itemFontRole() const
{
    return d->itemFontRole;
}

void SelectorBar::setItemFontRole(Typography::FontRole role)
{
    if (d->setItemFontRole(role))
        Q_EMIT itemFontRoleChanged(role);
}

QString SelectorBar::iconFontFamily() const
{
    return d->iconFontFamily;
}

void SelectorBar::setIconFontFamily(const QString &family)
{
    if (d->setIconFontFamily(family))
        Q_EMIT iconFontFamilyChanged(d->iconFontFamily);
}

} // namespace velora::navigation
