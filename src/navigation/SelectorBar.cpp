// The items, the selection and the keyboard focus segment of the selector bar, and the rules that keep
// them consistent across every change of the list.

#include "navigation/SelectorBar.h"

#include "core/LogicalItemAccessibleAdapter_p.h"
#include "navigation/NavigationSelectionAccessibility_p.h"
#include "navigation/SelectorBar_p.h"

#include <QtCore/QPointer>

namespace velora::navigation {

using accessibility::detail::notifyLogicalItemAccessibilityFocus;
using accessibility::detail::notifyLogicalItemAccessibilityName;
using accessibility::detail::notifyLogicalItemAccessibilitySelection;
using accessibility::detail::notifyLogicalItemAccessibilityState;
using accessibility::detail::notifyLogicalItemAccessibilityStructure;

SelectorBar::Private::Private(SelectorBar *owner)
    : q(owner)
    , iconFontFamily(Typography::FontFamily::VeloraIcons)
{ }

bool SelectorBar::Private::isValidIndex(int index) const
{
    return index >= 0 && index < items.size();
}

bool SelectorBar::Private::isSelectableIndex(int index) const
{
    return isValidIndex(index) && items.at(index).enabled && items.at(index).visible;
}

int SelectorBar::Private::firstSelectableIndex() const
{
    for (int i = 0; i < items.size(); ++i) {
        if (isSelectableIndex(i))
            return i;
    }
    return -1;
}

int SelectorBar::Private::lastSelectableIndex() const
{
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (isSelectableIndex(i))
            return i;
    }
    return -1;
}

int SelectorBar::Private::nextSelectableIndex(int from, int step) const
{
    if (step == 0 || items.isEmpty())
        return -1;
    const int direction = step > 0 ? 1 : -1;
    const int count = int(items.size());
    int i = isValidIndex(from) ? from : (direction > 0 ? -1 : count);
    for (i += direction; i >= 0 && i < count; i += direction) {
        if (isSelectableIndex(i))
            return i;
    }
    // No wrap-around: past the end the walk stays where it started.
    return isSelectableIndex(from) ? from : firstSelectableIndex();
}

int SelectorBar::Private::nearestSelectableIndex(int index) const
{
    if (isSelectableIndex(index))
        return index;
    const int count = int(items.size());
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

void SelectorBar::Private::repairFocus()
{
    if (!isSelectableIndex(focusedIndex))
        focusedIndex = selectedIndex != -1 ? selectedIndex : firstSelectableIndex();
}

void SelectorBar::Private::syncSelectedFlags()
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).selected != (i == selectedIndex))
            items[i].selected = i == selectedIndex;
    }
}

void SelectorBar::Private::emitSelectionSignals()
{
    const int index = selectedIndex;
    const SelectorBarItem item = items.value(index);
    // Slots may delete the bar between the three signals.
    const QPointer<SelectorBar> guard(q);
    Q_EMIT q->selectedIndexChanged(index);
    if (!guard)
        return;
    Q_EMIT q->currentChanged(index);
    if (!guard)
        return;
    Q_EMIT q->selectionChanged(index, item);
}

void SelectorBar::Private::setSelectedIndexInternal(int index, bool emitSignals)
{
    if ((index != -1 && !isSelectableIndex(index)) || index == selectedIndex)
        return;
    ensureLayout();
    const QRect from = indicatorRectForItem(selectedIndex);
    const int previous = selectedIndex;
    selectedIndex = index;
    if (index != -1)
        focusedIndex = index;
    syncSelectedFlags();
    ensureIndexVisible(index);
    invalidateLayout(false);
    ensureLayout();
    animateIndicator(from, indicatorRectForItem(index));
    updateAccessibleText();
    notifyLogicalItemAccessibilitySelection(q, selectedIndex);
    if (q->hasFocus() && focusedIndex != previous)
        notifyLogicalItemAccessibilityFocus(q, focusedIndex);
    if (emitSignals)
        emitSelectionSignals();
}

void SelectorBar::Private::clampSelectionAfterMutation(int hint, bool emitSignals)
{
    if (!isSelectableIndex(selectedIndex))
        setSelectedIndexInternal(nearestSelectableIndex(hint), emitSignals);
}

void SelectorBar::Private::activateItem(int index)
{
    if (!isSelectableIndex(index) || index == selectedIndex)
        return;
    // A slot may delete the bar or change its items before the selection follows.
    const QPointer<SelectorBar> guard(q);
    Q_EMIT q->itemActivated(index, items.at(index));
    if (guard)
        guard->d->setSelectedIndexInternal(index, true);
}

void SelectorBar::Private::updateAccessibleText()
{
    QString description;
    if (isValidIndex(selectedIndex)) {
        const SelectorBarItem &item = items.at(selectedIndex);
        description = item.accessibleName.isEmpty() ? item.text : item.accessibleName;
    }
    // A description the application set is its own; only the one written here is replaced.
    const QString current = q->accessibleDescription();
    if (current.isEmpty() || current == mirroredAccessibleDescription)
        q->setAccessibleDescription(description);
    mirroredAccessibleDescription = description;
}

bool SelectorBar::Private::setItemFlag(int index, bool on, bool SelectorBarItem::*flag)
{
    if (!isValidIndex(index) || items.at(index).*flag == on)
        return false;
    const int old = selectedIndex;
    items[index].*flag = on;
    const SelectorBarItem &item = items.at(index);
    if (on) {
        if (selectedIndex == -1 && item.enabled && item.visible)
            setSelectedIndexInternal(index, false);
    } else if (index == selectedIndex) {
        clampSelectionAfterMutation(index + 1 < items.size() ? index + 1 : index - 1, false);
    }
    repairFocus();
    syncSelectedFlags();
    invalidateLayout(true);
    updateAccessibleText();
    notifyLogicalItemAccessibilityState(q, index);
    SelectorBar *const bar = q;
    const QPointer<SelectorBar> guard(bar);
    if (selectedIndex != old)
        emitSelectionSignals();
    if (guard)
        Q_EMIT bar->itemsChanged();
    return true;
}

SelectorBar::SelectorBar(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(this))
{
    detail::ensureNavigationSelectionAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    d->indicatorAnimation = new QVariantAnimation(this);
    d->configureIndicatorAnimation();
    connect(d->indicatorAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { d->setAnimatedIndicatorRect(value.toRect()); });
    // Layout passes leave the indicator alone while it moves; once it stops, the next pass puts it
    // under the selected segment again, should the list have changed meanwhile.
    connect(
        d->indicatorAnimation, &QVariantAnimation::finished, this, [this] { d->invalidateLayout(false); });
    d->invalidateLayout(false);
    d->updateAccessibleText();
}

SelectorBar::~SelectorBar() = default;

int SelectorBar::addItem(const SelectorBarItem &item)
{
    const int index = int(d->items.size());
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
    if (old < index) {
        if (d->focusedIndex >= index)
            ++d->focusedIndex;
        if (old == -1 && d->isSelectableIndex(index))
            d->selectedIndex = index;
    } else {
        ++d->selectedIndex;
        if (d->focusedIndex >= index)
            ++d->focusedIndex;
    }
    if (!d->isSelectableIndex(d->selectedIndex))
        d->selectedIndex = d->nearestSelectableIndex(index);
    d->repairFocus();
    d->syncSelectedFlags();
    d->invalidateLayout(true);
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    const QPointer<SelectorBar> guard(this);
    if (d->selectedIndex != old) {
        notifyLogicalItemAccessibilitySelection(this, d->selectedIndex);
        d->emitSelectionSignals();
    }
    if (guard)
        Q_EMIT itemCountChanged(int(d->items.size()));
    if (guard)
        Q_EMIT itemsChanged();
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
    const int count = int(d->items.size());
    if (index == old)
        d->selectedIndex = count > 0 ? d->nearestSelectableIndex(qMin(index, count - 1)) : -1;
    else if (index < old)
        --d->selectedIndex;
    if (index == d->focusedIndex)
        d->focusedIndex = d->selectedIndex != -1 ? d->selectedIndex : d->firstSelectableIndex();
    else if (index < d->focusedIndex)
        --d->focusedIndex;
    d->repairFocus();
    d->syncSelectedFlags();
    d->invalidateLayout(true);
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    const QPointer<SelectorBar> guard(this);
    // A neighbour that moved into the removed item's index is a new selection all the same.
    if (d->selectedIndex != old || (index == old && d->selectedIndex != -1)) {
        notifyLogicalItemAccessibilitySelection(this, d->selectedIndex);
        d->emitSelectionSignals();
    }
    if (guard)
        Q_EMIT itemCountChanged(count);
    if (guard)
        Q_EMIT itemsChanged();
    return true;
}

void SelectorBar::clearItems()
{
    if (d->items.isEmpty())
        return;
    const bool hadSelection = d->selectedIndex != -1;
    d->items.clear();
    d->focusedIndex = -1;
    d->scrollAnchorIndex = 0;
    d->selectedIndex = -1;
    d->hoveredHit = {};
    d->pressedHit = {};
    d->invalidateLayout(true);
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    const QPointer<SelectorBar> guard(this);
    if (hadSelection) {
        notifyLogicalItemAccessibilitySelection(this, -1);
        d->emitSelectionSignals();
    }
    if (guard)
        Q_EMIT itemCountChanged(0);
    if (guard)
        Q_EMIT itemsChanged();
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
    if (!d->isValidIndex(index) || d->items.at(index).text == text)
        return false;
    d->items[index].text = text;
    d->invalidateLayout(true);
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityName(this, index);
    Q_EMIT itemsChanged();
    return true;
}

bool SelectorBar::setItemIconGlyph(int index, const QString &glyph)
{
    if (!d->isValidIndex(index) || d->items.at(index).iconGlyph == glyph)
        return false;
    d->items[index].iconGlyph = glyph;
    d->invalidateLayout(true);
    Q_EMIT itemsChanged();
    return true;
}

bool SelectorBar::setItemAccessibleName(int index, const QString &name)
{
    if (!d->isValidIndex(index) || d->items.at(index).accessibleName == name)
        return false;
    d->items[index].accessibleName = name;
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityName(this, index);
    Q_EMIT itemsChanged();
    return true;
}

bool SelectorBar::setItemData(int index, const QVariant &data)
{
    if (!d->isValidIndex(index) || d->items.at(index).data == data)
        return false;
    d->items[index].data = data;
    Q_EMIT itemsChanged();
    return true;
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
    if (selected) {
        if (!d->isSelectableIndex(index))
            return false;
        const int old = d->selectedIndex;
        d->setSelectedIndexInternal(index, true);
        return old != index;
    }
    if (index == -1 || index != d->selectedIndex)
        return false;
    d->setSelectedIndexInternal(-1, true);
    return true;
}

int SelectorBar::itemCount() const
{
    return int(d->items.size());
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
    return d->overflowBehavior;
}

void SelectorBar::setOverflowBehavior(OverflowBehavior behavior)
{
    if (behavior == d->overflowBehavior)
        return;
    d->overflowBehavior = behavior;
    d->invalidateLayout(false);
    Q_EMIT overflowBehaviorChanged(behavior);
}

Typography::FontRole SelectorBar::itemFontRole() const
{
    return d->itemFontRole;
}

void SelectorBar::setItemFontRole(Typography::FontRole role)
{
    if (role == d->itemFontRole)
        return;
    d->itemFontRole = role;
    d->invalidateLayout(true);
    Q_EMIT itemFontRoleChanged(role);
}

QString SelectorBar::iconFontFamily() const
{
    return d->iconFontFamily;
}

void SelectorBar::setIconFontFamily(const QString &family)
{
    QString trimmed = family.trimmed();
    if (trimmed.isEmpty())
        trimmed = Typography::FontFamily::VeloraIcons;
    if (trimmed == d->iconFontFamily)
        return;
    d->iconFontFamily = trimmed;
    d->invalidateLayout(false);
    Q_EMIT iconFontFamilyChanged(trimmed);
}

int SelectorBar::focusedIndex() const
{
    return d->focusedIndex;
}

void SelectorBar::activateItem(int index)
{
    d->activateItem(index);
}

} // namespace velora::navigation
