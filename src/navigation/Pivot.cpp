// The pivot's items, selection and focus bookkeeping and its geometry queries. The header row itself is
// laid out, painted and driven by HeaderRowPrivate; the event handlers are in PivotInput.cpp.

#include "navigation/Pivot.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "navigation/NavigationSelectionAccessibility_p.h"
#include "navigation/Pivot_p.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace velora::navigation {

namespace metrics = detail::headerrow;

namespace detail {

int pivotFocusedIndex(const Pivot *pivot)
{
    return pivot ? PivotPrivate::get(pivot)->focusedItem() : -1;
}

void activatePivotHeader(Pivot *pivot, int index)
{
    if (pivot)
        PivotPrivate::get(pivot)->activateItem(index);
}

int pivotHeaderAt(const Pivot *pivot, const QPoint &point)
{
    if (!pivot)
        return -1;
    // Hit testing lays the row out when it is dirty, as painting does.
    const PivotPrivate::Hit hit = PivotPrivate::get(pivot)->hitTest(point);
    return hit.kind == PivotPrivate::ItemHit ? hit.index : -1;
}

} // namespace detail

PivotPrivate::PivotPrivate(Pivot *owner)
    : HeaderRowItems(owner)
{
    keepsEmptyCells = true;
    clampsAnchorToLastItem = true;
    controlTabSelects = true;
}

bool PivotPrivate::isSelectableIndex(int index) const
{
    return isValidIndex(index) && items.at(index).enabled;
}

void PivotPrivate::emitSelectionSignals()
{
    const int index = selectedIndex;
    const QPointer<Pivot> guard(q);
    Q_EMIT q->selectedIndexChanged(index);
    // A slot that selected another header has announced that selection in full; this one is over.
    if (guard && selectedIndex == index)
        Q_EMIT q->currentChanged(index);
}

void PivotPrivate::activateItem(int index)
{
    if (!isSelectableIndex(index))
        return;
    const PivotItem item = items.at(index);
    // A slot may delete the control or change its items; the selection follows only when it is still
    // there, and refuses the index itself if it no longer names an enabled item.
    const QPointer<Pivot> guard(q);
    Q_EMIT q->itemActivated(index, item);
    if (guard)
        setSelectedIndexInternal(index, true);
}

void PivotPrivate::clampSelectedIndexAfterMutation(int preferred)
{
    if (isSelectableIndex(selectedIndex))
        return;
    selectedIndex = isSelectableIndex(preferred) ? preferred : firstSelectableIndex();
}

void PivotPrivate::repairFocus()
{
    if (!isSelectableIndex(focusedItem()))
        setFocusedItem(selectedIndex >= 0 ? selectedIndex : firstSelectableIndex());
}

QRect PivotPrivate::indicatorRectForCell(const QRect &cell) const
{
    // The bar spans the header's content width at the bottom of the cell.
    return QRect(cell.left() + metrics::Padding, cell.top() + cell.height() - metrics::IndicatorThickness,
        std::max(0, cell.width() - 2 * metrics::Padding), metrics::IndicatorThickness);
}

Pivot::Pivot(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<PivotPrivate>(this))
{
    detail::ensureNavigationSelectionAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    d->updateAccessibleText();
}

Pivot::~Pivot() = default;

QList<PivotItem> Pivot::items() const
{
    return d->items;
}

int Pivot::itemCount() const
{
    return d->itemCount();
}

PivotItem Pivot::itemAt(int index) const
{
    return d->isValidIndex(index) ? d->items.at(index) : PivotItem();
}

int Pivot::selectedIndex() const
{
    return d->selectedIndex;
}

void Pivot::setSelectedIndex(int index)
{
    if (d->isSelectableIndex(index))
        d->setSelectedIndexInternal(index, true);
}

void Pivot::clearSelection()
{
    d->setSelectedIndexInternal(-1, true);
}

int Pivot::addItem(const PivotItem &item)
{
    const int index = itemCount();
    insertItem(index, item);
    return index;
}

int Pivot::addItem(const QString &header)
{
    return addItem(PivotItem(header));
}

bool Pivot::insertItem(int index, const PivotItem &item)
{
    if (index < 0 || index > d->items.size())
        return false;
    const int before = d->selectedIndex;
    d->items.insert(index, item);

    // A pivot without a selection gets one as soon as any header is enabled: the new one when it is.
    int selected = d->selectedIndex;
    if (selected >= index)
        ++selected;
    else if (selected == -1 && item.enabled)
        selected = index;
    d->selectedIndex = d->isSelectableIndex(selected) ? selected : d->firstSelectableIndex();
    if (d->focusedItem() >= index)
        d->setFocusedItem(d->focusedItem() + 1);
    d->repairFocus();
    d->finishListChange(d->selectedIndex != before);
    return true;
}

bool Pivot::insertItem(int index, const QString &header)
{
    return insertItem(index, PivotItem(header));
}

bool Pivot::removeItem(int index)
{
    if (!d->isValidIndex(index))
        return false;
    const int before = d->selectedIndex;
    const bool removedSelected = before == index;
    d->items.removeAt(index);

    if (d->selectedIndex > index)
        --d->selectedIndex;
    d->clampSelectedIndexAfterMutation(std::min(index, itemCount() - 1));
    const int focused = d->focusedItem();
    if (focused == index)
        d->setFocusedItem(d->selectedIndex >= 0 ? d->selectedIndex : d->firstSelectableIndex());
    else if (focused > index)
        d->setFocusedItem(focused - 1);
    if (d->hoveredHit.index >= index || d->pressedHit.index >= index) {
        d->hoveredHit = {};
        d->pressedHit = {};
    }
    // The item that takes the place of a removed selected one is a new selection even at the same index:
    // the application has to show its page.
    d->finishListChange(removedSelected || d->selectedIndex != before);
    return true;
}

void Pivot::clearItems()
{
    if (d->items.isEmpty())
        return;
    const bool hadSelection = d->selectedIndex >= 0;
    d->items.clear();
    d->finishClear(hadSelection);
}

bool Pivot::setItemHeader(int index, const QString &header)
{
    return d->setItemField(index, &PivotItem::header, header, PivotPrivate::ItemField::Label);
}

bool Pivot::setItemIconGlyph(int index, const QString &glyph)
{
    return d->setItemField(index, &PivotItem::iconGlyph, glyph, PivotPrivate::ItemField::IconGlyph);
}

bool Pivot::setItemEnabled(int index, bool enabled)
{
    if (!d->isValidIndex(index) || d->items.at(index).enabled == enabled)
        return false;
    const int before = d->selectedIndex;
    d->items[index].enabled = enabled;
    if (enabled && d->selectedIndex == -1)
        d->selectedIndex = index;
    else if (!enabled && d->selectedIndex == index)
        d->clampSelectedIndexAfterMutation(d->isValidIndex(index + 1) ? index + 1 : index - 1);
    d->repairFocus();
    if (!enabled && (d->hoveredHit.index == index || d->pressedHit.index == index)) {
        d->hoveredHit = {};
        d->pressedHit = {};
    }
    d->finishItemStateChange(index, d->selectedIndex != before, true);
    return true;
}

bool Pivot::setItemData(int index, const QVariant &data)
{
    return d->setItemField(index, &PivotItem::data, data, PivotPrivate::ItemField::Data);
}

bool Pivot::setItemAccessibleName(int index, const QString &name)
{
    return d->setItemField(index, &PivotItem::accessibleName, name, PivotPrivate::ItemField::AccessibleName);
}

Pivot::OverflowBehavior Pivot::overflowBehavior() const
{
    return OverflowBehavior(d->overflowBehavior);
}

void Pivot::setOverflowBehavior(OverflowBehavior behavior)
{
    if (velora::detail::acceptEnumValue(behavior, velora::logging::layoutCategory())
        && d->setOverflowBehavior(behavior))
        Q_EMIT overflowBehaviorChanged(behavior);
}

Typography::FontRole Pivot::itemFontRole() const
{
    return d->itemFontRole;
}

void Pivot::setItemFontRole(Typography::FontRole role)
{
    if (d->setItemFontRole(role))
        Q_EMIT itemFontRoleChanged(role);
}

QString Pivot::iconFontFamily() const
{
    return d->iconFontFamily;
}

void Pivot::setIconFontFamily(const QString &family)
{
    if (d->setIconFontFamily(family))
        Q_EMIT iconFontFamilyChanged(d->iconFontFamily);
}

QList<int> Pivot::visibleItemIndexes() const
{
    d->ensureLayout();
    return d->shownIndexes;
}

QList<int> Pivot::hiddenItemIndexes() const
{
    d->ensureLayout();
    return d->hiddenIndexes;
}

QRect Pivot::headerRowGeometry() const
{
    d->ensureLayout();
    return d->rowRect;
}

QRect Pivot::overflowBackGeometry() const
{
    d->ensureLayout();
    return d->backRect;
}

QRect Pivot::overflowForwardGeometry() const
{
    d->ensureLayout();
    return d->forwardRect;
}

QRect Pivot::overflowGeometry() const
{
    d->ensureLayout();
    return d->moreRect;
}

QRect Pivot::itemHeaderGeometry(int index) const
{
    return d->itemGeometry(index);
}

QRect Pivot::selectedIndicatorGeometry(int index) const
{
    d->ensureLayout();
    return d->indicatorRectForItem(index);
}

QSize Pivot::sizeHint() const
{
    return QSize(640, d->rowHeight());
}

QSize Pivot::minimumSizeHint() const
{
    return QSize(3 * metrics::ButtonWidth, d->rowHeight());
}

void Pivot::onThemeUpdated()
{
    // Theme broadcasts may arrive while the control is still being built.
    if (!d)
        return;
    // A new font scale makes the row higher or lower.
    d->invalidateLayout(d->rowRect.height() != d->rowHeight());
}

void Pivot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d->invalidateLayout(false);
}

void Pivot::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // New contents margins move the row as much as a new direction mirrors it.
    if (d && (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::ContentsRectChange))
        d->invalidateLayout(false);
}

} // namespace velora::navigation
