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
    , d_ptr(std::make_unique<PivotPrivate>(this))
{
    detail::ensureNavigationSelectionAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    d_ptr->updateAccessibleText();
}

Pivot::~Pivot() = default;

QList<PivotItem> Pivot::items() const
{
    return d_ptr->items;
}

int Pivot::itemCount() const
{
    return d_ptr->itemCount();
}

PivotItem Pivot::itemAt(int index) const
{
    return d_ptr->isValidIndex(index) ? d_ptr->items.at(index) : PivotItem();
}

int Pivot::selectedIndex() const
{
    return d_ptr->selectedIndex;
}

void Pivot::setSelectedIndex(int index)
{
    if (d_ptr->isSelectableIndex(index))
        d_ptr->setSelectedIndexInternal(index, true);
}

void Pivot::clearSelection()
{
    d_ptr->setSelectedIndexInternal(-1, true);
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
    if (index < 0 || index > d_ptr->items.size())
        return false;
    const int before = d_ptr->selectedIndex;
    d_ptr->items.insert(index, item);

    // A pivot without a selection gets one as soon as any header is enabled: the new one when it is.
    int selected = d_ptr->selectedIndex;
    if (selected >= index)
        ++selected;
    else if (selected == -1 && item.enabled)
        selected = index;
    d_ptr->selectedIndex = d_ptr->isSelectableIndex(selected) ? selected : d_ptr->firstSelectableIndex();
    if (d_ptr->focusedItem() >= index)
        d_ptr->setFocusedItem(d_ptr->focusedItem() + 1);
    d_ptr->repairFocus();
    d_ptr->finishListChange(d_ptr->selectedIndex != before);
    return true;
}

bool Pivot::insertItem(int index, const QString &header)
{
    return insertItem(index, PivotItem(header));
}

bool Pivot::removeItem(int index)
{
    if (!d_ptr->isValidIndex(index))
        return false;
    const int before = d_ptr->selectedIndex;
    const bool removedSelected = before == index;
    d_ptr->items.removeAt(index);

    if (d_ptr->selectedIndex > index)
        --d_ptr->selectedIndex;
    d_ptr->clampSelectedIndexAfterMutation(std::min(index, itemCount() - 1));
    const int focused = d_ptr->focusedItem();
    if (focused == index)
        d_ptr->setFocusedItem(
            d_ptr->selectedIndex >= 0 ? d_ptr->selectedIndex : d_ptr->firstSelectableIndex());
    else if (focused > index)
        d_ptr->setFocusedItem(focused - 1);
    if (d_ptr->hoveredHit.index >= index || d_ptr->pressedHit.index >= index) {
        d_ptr->hoveredHit = {};
        d_ptr->pressedHit = {};
    }
    // The item that takes the place of a removed selected one is a new selection even at the same index:
    // the application has to show its page.
    d_ptr->finishListChange(removedSelected || d_ptr->selectedIndex != before);
    return true;
}

void Pivot::clearItems()
{
    if (d_ptr->items.isEmpty())
        return;
    const bool hadSelection = d_ptr->selectedIndex >= 0;
    d_ptr->items.clear();
    d_ptr->finishClear(hadSelection);
}

bool Pivot::setItemHeader(int index, const QString &header)
{
    return d_ptr->setItemField(index, &PivotItem::header, header, PivotPrivate::ItemField::Label);
}

bool Pivot::setItemIconGlyph(int index, const QString &glyph)
{
    return d_ptr->setItemField(index, &PivotItem::iconGlyph, glyph, PivotPrivate::ItemField::IconGlyph);
}

bool Pivot::setItemEnabled(int index, bool enabled)
{
    if (!d_ptr->isValidIndex(index) || d_ptr->items.at(index).enabled == enabled)
        return false;
    const int before = d_ptr->selectedIndex;
    d_ptr->items[index].enabled = enabled;
    if (enabled && d_ptr->selectedIndex == -1)
        d_ptr->selectedIndex = index;
    else if (!enabled && d_ptr->selectedIndex == index)
        d_ptr->clampSelectedIndexAfterMutation(d_ptr->isValidIndex(index + 1) ? index + 1 : index - 1);
    d_ptr->repairFocus();
    if (!enabled && (d_ptr->hoveredHit.index == index || d_ptr->pressedHit.index == index)) {
        d_ptr->hoveredHit = {};
        d_ptr->pressedHit = {};
    }
    d_ptr->finishItemStateChange(index, d_ptr->selectedIndex != before, true);
    return true;
}

bool Pivot::setItemData(int index, const QVariant &data)
{
    return d_ptr->setItemField(index, &PivotItem::data, data, PivotPrivate::ItemField::Data);
}

bool Pivot::setItemAccessibleName(int index, const QString &name)
{
    return d_ptr->setItemField(
        index, &PivotItem::accessibleName, name, PivotPrivate::ItemField::AccessibleName);
}

Pivot::OverflowBehavior Pivot::overflowBehavior() const
{
    return OverflowBehavior(d_ptr->overflowBehavior);
}

void Pivot::setOverflowBehavior(OverflowBehavior behavior)
{
    if (velora::detail::acceptEnumValue(behavior, velora::logging::layoutCategory())
        && d_ptr->setOverflowBehavior(behavior))
        Q_EMIT overflowBehaviorChanged(behavior);
}

Typography::FontRole Pivot::itemFontRole() const
{
    return d_ptr->itemFontRole;
}

void Pivot::setItemFontRole(Typography::FontRole role)
{
    if (d_ptr->setItemFontRole(role))
        Q_EMIT itemFontRoleChanged(role);
}

QString Pivot::iconFontFamily() const
{
    return d_ptr->iconFontFamily;
}

void Pivot::setIconFontFamily(const QString &family)
{
    if (d_ptr->setIconFontFamily(family))
        Q_EMIT iconFontFamilyChanged(d_ptr->iconFontFamily);
}

QList<int> Pivot::visibleItemIndexes() const
{
    d_ptr->ensureLayout();
    return d_ptr->shownIndexes;
}

QList<int> Pivot::hiddenItemIndexes() const
{
    d_ptr->ensureLayout();
    return d_ptr->hiddenIndexes;
}

QRect Pivot::headerRowGeometry() const
{
    d_ptr->ensureLayout();
    return d_ptr->rowRect;
}

QRect Pivot::overflowBackGeometry() const
{
    d_ptr->ensureLayout();
    return d_ptr->backRect;
}

QRect Pivot::overflowForwardGeometry() const
{
    d_ptr->ensureLayout();
    return d_ptr->forwardRect;
}

QRect Pivot::overflowGeometry() const
{
    d_ptr->ensureLayout();
    return d_ptr->moreRect;
}

QRect Pivot::itemHeaderGeometry(int index) const
{
    return d_ptr->itemGeometry(index);
}

QRect Pivot::selectedIndicatorGeometry(int index) const
{
    d_ptr->ensureLayout();
    return d_ptr->indicatorRectForItem(index);
}

QSize Pivot::sizeHint() const
{
    return QSize(640, d_ptr->rowHeight());
}

QSize Pivot::minimumSizeHint() const
{
    return QSize(3 * metrics::ButtonWidth, d_ptr->rowHeight());
}

void Pivot::onThemeUpdated()
{
    // Theme broadcasts may arrive while the control is still being built.
    if (!d_ptr)
        return;
    // A new font scale makes the row higher or lower.
    d_ptr->invalidateLayout(d_ptr->rowRect.height() != d_ptr->rowHeight());
}

void Pivot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->invalidateLayout(false);
}

void Pivot::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // New contents margins move the row as much as a new direction mirrors it.
    if (d_ptr
        && (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::ContentsRectChange))
        d_ptr->invalidateLayout(false);
}

} // namespace velora::navigation
