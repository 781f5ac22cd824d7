// The pivot's items, selection and focus bookkeeping and the layout of its header row. Painting and
// input are in PivotInput.cpp.

#include "navigation/Pivot.h"

#include "core/LogicalItemAccessibleAdapter_p.h"
#include "navigation/NavigationSelectionAccessibility_p.h"
#include "navigation/Pivot_p.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace velora::navigation {

using accessibility::detail::notifyLogicalItemAccessibilityFocus;
using accessibility::detail::notifyLogicalItemAccessibilityName;
using accessibility::detail::notifyLogicalItemAccessibilitySelection;
using accessibility::detail::notifyLogicalItemAccessibilityState;
using accessibility::detail::notifyLogicalItemAccessibilityStructure;
namespace metrics = detail::pivotmetrics;

namespace detail {

int pivotFocusedIndex(const Pivot *pivot)
{
    return pivot ? Pivot::Private::get(pivot)->focusedIndex : -1;
}

void activatePivotHeader(Pivot *pivot, int index)
{
    if (pivot)
        Pivot::Private::get(pivot)->activateHeader(index);
}

int pivotHeaderAt(const Pivot *pivot, const QPoint &point)
{
    if (!pivot)
        return -1;
    // Hit testing lays the row out when it is dirty, as painting does.
    const Pivot::Private::HitRecord hit = Pivot::Private::get(pivot)->hitTest(point);
    return hit.kind == Pivot::Private::HeaderHit ? hit.itemIndex : -1;
}

} // namespace detail

namespace {

QString normalizedIconFamily(const QString &family)
{
    const QString trimmed = family.trimmed();
    return trimmed.isEmpty() ? Typography::FontFamily::VeloraIcons : trimmed;
}

} // namespace

Pivot::Private::Private(Pivot *owner)
    : q(owner)
    , iconFontFamily(Typography::FontFamily::VeloraIcons)
{ }

bool Pivot::Private::isValidIndex(int index) const
{
    return index >= 0 && index < items.size();
}

bool Pivot::Private::isSelectableIndex(int index) const
{
    return isValidIndex(index) && items.at(index).enabled;
}

int Pivot::Private::firstEnabledIndex() const
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).enabled)
            return i;
    }
    return -1;
}

int Pivot::Private::lastEnabledIndex() const
{
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (items.at(i).enabled)
            return i;
    }
    return -1;
}

int Pivot::Private::nextEnabledIndex(int from, int step) const
{
    const int count = int(items.size());
    if (step == 0 || count == 0)
        return -1;
    const int direction = step > 0 ? 1 : -1;
    int i = isValidIndex(from) ? from : (direction > 0 ? -1 : count);
    for (i += direction; i >= 0 && i < count; i += direction) {
        if (items.at(i).enabled)
            return i;
    }
    return from >= 0 && isSelectableIndex(from) ? from : firstEnabledIndex();
}

bool Pivot::Private::setSelectedIndexInternal(int index, bool emitSignals)
{
    if ((index != -1 && !isSelectableIndex(index)) || index == selectedIndex)
        return false;
    const int old = selectedIndex;
    selectedIndex = index;
    if (isSelectableIndex(index))
        focusedIndex = index;
    ensureSelectedHeaderVisible();
    invalidateLayout(false);
    updateAccessibleText();
    notifyLogicalItemAccessibilitySelection(q, selectedIndex);
    if (q->hasFocus() && focusedIndex != old)
        notifyLogicalItemAccessibilityFocus(q, focusedIndex);
    if (emitSignals) {
        const QPointer<Pivot> guard(q);
        Q_EMIT q->selectedIndexChanged(index);
        if (guard)
            Q_EMIT q->currentChanged(index);
    }
    return true;
}

void Pivot::Private::activateHeader(int index)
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

void Pivot::Private::clampSelectedIndexAfterMutation(int preferred)
{
    if (isSelectableIndex(selectedIndex))
        return;
    selectedIndex = isSelectableIndex(preferred) ? preferred : firstEnabledIndex();
}

void Pivot::Private::ensureSelectedHeaderVisible()
{
    if (!isValidIndex(selectedIndex))
        return;
    ensureLayout();
    int first = firstVisibleIndex;
    if (selectedIndex < first || (!visibleIndexes.isEmpty() && visibleIndexes.last() < selectedIndex))
        first = selectedIndex;
    firstVisibleIndex = std::clamp(first, 0, std::max(0, int(items.size()) - 1));
}

void Pivot::Private::reportSelection(bool changed)
{
    if (!changed)
        return;
    notifyLogicalItemAccessibilitySelection(q, selectedIndex);
    const QPointer<Pivot> guard(q);
    Q_EMIT q->selectedIndexChanged(selectedIndex);
    if (guard)
        Q_EMIT q->currentChanged(selectedIndex);
}

void Pivot::Private::updateAccessibleText()
{
    QString text;
    if (isValidIndex(selectedIndex)) {
        const PivotItem &item = items.at(selectedIndex);
        text = item.accessibleName.isEmpty() ? item.header : item.accessibleName;
    }
    const QString current = q->accessibleDescription();
    if (current.isEmpty() || current == lastAccessibleDescription)
        q->setAccessibleDescription(text);
    lastAccessibleDescription = text;
}

QFont Pivot::Private::itemFont() const
{
    return q->themeFont(itemFontRole).toQFont();
}

QFont Pivot::Private::iconFont(int pixelSize) const
{
    QFont font(iconFontFamily);
    font.setPixelSize(pixelSize);
    return font;
}

int Pivot::Private::naturalHeaderWidth(int index, const QFontMetrics &fm) const
{
    if (!isValidIndex(index))
        return 0;
    const PivotItem &item = items.at(index);
    // The advance of a very long header may be near the int range; it is capped before anything is added.
    int width = std::min(fm.horizontalAdvance(item.header), metrics::MaxHeaderWidth)
        + 2 * metrics::HorizontalPadding;
    if (!item.iconGlyph.isEmpty())
        width += metrics::IconSize + metrics::IconGap;
    return std::clamp(width, metrics::MinHeaderWidth, metrics::MaxHeaderWidth);
}

QList<int> Pivot::Private::computeVisibleIndexes(int available, const QList<int> &widths, bool windowed) const
{
    const int count = int(items.size());
    QList<int> shown;
    if (count == 0)
        return shown;
    if (!windowed) {
        shown.reserve(count);
        for (int i = 0; i < count; ++i)
            shown.append(i);
        return shown;
    }
    const int start = std::clamp(firstVisibleIndex, 0, count - 1);
    qint64 taken = 0;
    for (int i = start; i < count; ++i) {
        const int width = i < widths.size() ? widths.at(i) : metrics::MinHeaderWidth;
        // The first header of the window is shown even when it alone is wider than the room.
        if (i > start && taken + width > available)
            break;
        taken += width;
        shown.append(i);
    }
    return shown;
}

void Pivot::Private::updateLayout()
{
    records.clear();
    visibleIndexes.clear();
    hiddenIndexes.clear();
    backButtonRect = QRect();
    forwardButtonRect = QRect();
    moreButtonRect = QRect();

    const QRect cr = q->contentsRect();
    headerRowRect = QRect(cr.left(), cr.top(), cr.width(), metrics::RowHeight);
    const int top = headerRowRect.top() + (metrics::RowHeight - metrics::HeaderHeight) / 2;
    const int count = int(items.size());

    const QFontMetrics fm(itemFont());
    QList<int> widths(count);
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        widths[i] = naturalHeaderWidth(i, fm);
        total += widths.at(i);
    }

    const int rowWidth = headerRowRect.width();
    const bool overflows = count > 0 && total > rowWidth;
    // Any value other than MoreButton, also one outside the members, lays out the scroll buttons.
    const bool moreButton = overflowBehavior == MoreButton;
    int available = std::max(0, rowWidth);
    if (overflows) {
        firstVisibleIndex = std::clamp(firstVisibleIndex, 0, count - 1);
        available = std::max(0, rowWidth - (moreButton ? 1 : 2) * metrics::OverflowButtonWidth);
    } else {
        firstVisibleIndex = 0;
    }

    visibleIndexes = computeVisibleIndexes(available, widths, overflows);
    for (int i = 0, next = 0; i < count; ++i) {
        if (next < visibleIndexes.size() && visibleIndexes.at(next) == i)
            ++next;
        else
            hiddenIndexes.append(i);
    }

    int x = headerRowRect.left();
    const int limit = headerRowRect.right() + 1 - (overflows ? metrics::OverflowButtonWidth : 0);
    if (overflows && !moreButton) {
        backButtonRect = QRect(x, top, metrics::OverflowButtonWidth, metrics::HeaderHeight);
        x += metrics::OverflowButtonWidth;
    }

    records.reserve(visibleIndexes.size());
    for (const int index : std::as_const(visibleIndexes)) {
        const PivotItem &item = items.at(index);
        const int w = std::max(std::min(widths.at(index), limit - x), 0);
        HeaderRecord record;
        record.itemIndex = index;
        record.rect = QRect(x, top, w, metrics::HeaderHeight);
        const int content = x + metrics::HorizontalPadding;
        int textStart = content;
        if (!item.iconGlyph.isEmpty()) {
            record.iconRect = QRect(content, top + (metrics::HeaderHeight - metrics::IconSize) / 2,
                metrics::IconSize, metrics::IconSize);
            textStart = content + metrics::IconSize + metrics::IconGap;
        }
        record.textRect = QRect(textStart, top, std::max(0, x + w - metrics::HorizontalPadding - textStart),
            metrics::HeaderHeight);
        record.indicatorRect = QRect(content, top + metrics::HeaderHeight - metrics::IndicatorThickness,
            std::max(0, w - 2 * metrics::HorizontalPadding), metrics::IndicatorThickness);
        record.enabled = item.enabled;
        records.append(record);
        x += w;
    }

    if (overflows) {
        const QRect right(headerRowRect.right() - metrics::OverflowButtonWidth + 1, top,
            metrics::OverflowButtonWidth, metrics::HeaderHeight);
        (moreButton ? moreButtonRect : forwardButtonRect) = right;
    }

    if (q->layoutDirection() == Qt::RightToLeft) {
        const auto mirror = [&cr](QRect &rect) {
            if (!rect.isEmpty())
                rect = QStyle::visualRect(Qt::RightToLeft, cr, rect);
        };
        for (HeaderRecord &record : records) {
            mirror(record.rect);
            mirror(record.iconRect);
            mirror(record.textRect);
            mirror(record.indicatorRect);
        }
        mirror(backButtonRect);
        mirror(forwardButtonRect);
        mirror(moreButtonRect);
    }
    layoutDirty = false;
}

void Pivot::Private::invalidateLayout(bool geometryChanged)
{
    layoutDirty = true;
    if (geometryChanged)
        q->updateGeometry();
    q->update();
}

void Pivot::Private::ensureLayout()
{
    if (layoutDirty)
        updateLayout();
}

void Pivot::Private::scrollOverflow(int direction)
{
    if (direction < 0)
        firstVisibleIndex = std::max(0, firstVisibleIndex - 1);
    else if (direction > 0)
        firstVisibleIndex = std::min(firstVisibleIndex + 1, std::max(0, int(items.size()) - 1));
    invalidateLayout(false);
}

const Pivot::Private::HeaderRecord *Pivot::Private::recordForItem(int index)
{
    ensureLayout();
    for (const HeaderRecord &record : std::as_const(records)) {
        if (record.itemIndex == index)
            return &record;
    }
    return nullptr;
}

bool Pivot::Private::backAvailable() const
{
    return firstVisibleIndex > 0;
}

bool Pivot::Private::forwardAvailable() const
{
    return !visibleIndexes.isEmpty() && visibleIndexes.last() < items.size() - 1;
}

Pivot::Pivot(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(this))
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
    return int(d->items.size());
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

    int selected = d->selectedIndex;
    if (selected >= index)
        ++selected;
    else if (selected == -1 && item.enabled)
        selected = index;
    d->selectedIndex = d->isSelectableIndex(selected) ? selected : d->firstEnabledIndex();

    int focused = d->focusedIndex;
    if (focused >= index)
        ++focused;
    if (!d->isSelectableIndex(focused))
        focused = d->selectedIndex >= 0 ? d->selectedIndex : d->firstEnabledIndex();
    d->focusedIndex = focused;

    d->invalidateLayout(true);
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    const QPointer<Pivot> guard(this);
    d->reportSelection(d->selectedIndex != before);
    if (guard)
        Q_EMIT itemCountChanged(itemCount());
    if (guard)
        Q_EMIT itemsChanged();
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
    const int count = int(d->items.size());

    if (d->selectedIndex > index)
        --d->selectedIndex;
    d->clampSelectedIndexAfterMutation(std::min(index, count - 1));

    if (d->focusedIndex == index)
        d->focusedIndex = d->selectedIndex >= 0 ? d->selectedIndex : d->firstEnabledIndex();
    else if (d->focusedIndex > index)
        --d->focusedIndex;
    if (d->hoveredHit.itemIndex >= index || d->pressedHit.itemIndex >= index) {
        d->hoveredHit = {};
        d->pressedHit = {};
    }

    d->invalidateLayout(true);
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    const QPointer<Pivot> guard(this);
    // The item that takes the place of a removed selected one is a new selection even at the same index:
    // the application has to show its page.
    d->reportSelection(removedSelected || d->selectedIndex != before);
    if (guard)
        Q_EMIT itemCountChanged(count);
    if (guard)
        Q_EMIT itemsChanged();
    return true;
}

void Pivot::clearItems()
{
    if (d->items.isEmpty())
        return;
    const bool hadSelection = d->selectedIndex >= 0;
    d->items.clear();
    d->focusedIndex = -1;
    d->firstVisibleIndex = 0;
    d->selectedIndex = -1;
    d->hoveredHit = {};
    d->pressedHit = {};
    d->invalidateLayout(true);
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    const QPointer<Pivot> guard(this);
    d->reportSelection(hadSelection);
    if (guard)
        Q_EMIT itemCountChanged(0);
    if (guard)
        Q_EMIT itemsChanged();
}

bool Pivot::setItemHeader(int index, const QString &header)
{
    if (!d->isValidIndex(index) || d->items.at(index).header == header)
        return false;
    d->items[index].header = header;
    d->invalidateLayout(true);
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityName(this, index);
    Q_EMIT itemsChanged();
    return true;
}

bool Pivot::setItemIconGlyph(int index, const QString &glyph)
{
    if (!d->isValidIndex(index) || d->items.at(index).iconGlyph == glyph)
        return false;
    d->items[index].iconGlyph = glyph;
    d->invalidateLayout(true);
    Q_EMIT itemsChanged();
    return true;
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
    if (!d->isSelectableIndex(d->focusedIndex))
        d->focusedIndex = d->selectedIndex >= 0 ? d->selectedIndex : d->firstEnabledIndex();
    if (!enabled && (d->hoveredHit.itemIndex == index || d->pressedHit.itemIndex == index)) {
        d->hoveredHit = {};
        d->pressedHit = {};
    }

    d->invalidateLayout(true);
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityState(this, index);
    const QPointer<Pivot> guard(this);
    d->reportSelection(d->selectedIndex != before);
    if (guard)
        Q_EMIT itemsChanged();
    return true;
}

bool Pivot::setItemData(int index, const QVariant &data)
{
    if (!d->isValidIndex(index) || d->items.at(index).data == data)
        return false;
    d->items[index].data = data;
    Q_EMIT itemsChanged();
    return true;
}

bool Pivot::setItemAccessibleName(int index, const QString &name)
{
    if (!d->isValidIndex(index) || d->items.at(index).accessibleName == name)
        return false;
    d->items[index].accessibleName = name;
    d->updateAccessibleText();
    notifyLogicalItemAccessibilityName(this, index);
    Q_EMIT itemsChanged();
    return true;
}

Pivot::OverflowBehavior Pivot::overflowBehavior() const
{
    return d->overflowBehavior;
}

void Pivot::setOverflowBehavior(OverflowBehavior behavior)
{
    if (behavior == d->overflowBehavior)
        return;
    d->overflowBehavior = behavior;
    d->invalidateLayout(false);
    Q_EMIT overflowBehaviorChanged(behavior);
}

Typography::FontRole Pivot::itemFontRole() const
{
    return d->itemFontRole;
}

void Pivot::setItemFontRole(Typography::FontRole role)
{
    if (role == d->itemFontRole)
        return;
    d->itemFontRole = role;
    d->invalidateLayout(true);
    Q_EMIT itemFontRoleChanged(role);
}

QString Pivot::iconFontFamily() const
{
    return d->iconFontFamily;
}

void Pivot::setIconFontFamily(const QString &family)
{
    const QString normalized = normalizedIconFamily(family);
    if (normalized == d->iconFontFamily)
        return;
    d->iconFontFamily = normalized;
    d->invalidateLayout(false);
    Q_EMIT iconFontFamilyChanged(normalized);
}

QList<int> Pivot::visibleItemIndexes() const
{
    d->ensureLayout();
    return d->visibleIndexes;
}

QList<int> Pivot::hiddenItemIndexes() const
{
    d->ensureLayout();
    return d->hiddenIndexes;
}

QRect Pivot::headerRowGeometry() const
{
    d->ensureLayout();
    return d->headerRowRect;
}

QRect Pivot::overflowBackGeometry() const
{
    d->ensureLayout();
    return d->backButtonRect;
}

QRect Pivot::overflowForwardGeometry() const
{
    d->ensureLayout();
    return d->forwardButtonRect;
}

QRect Pivot::overflowGeometry() const
{
    d->ensureLayout();
    return d->moreButtonRect;
}

QRect Pivot::itemHeaderGeometry(int index) const
{
    const Private::HeaderRecord *record = d->recordForItem(index);
    return record ? record->rect : QRect();
}

QRect Pivot::selectedIndicatorGeometry(int index) const
{
    const Private::HeaderRecord *record = d->recordForItem(index);
    return record ? record->indicatorRect : QRect();
}

QSize Pivot::sizeHint() const
{
    return QSize(640, metrics::RowHeight);
}

QSize Pivot::minimumSizeHint() const
{
    return QSize(3 * metrics::OverflowButtonWidth, metrics::RowHeight);
}

void Pivot::onThemeUpdated()
{
    // Theme broadcasts may arrive while the control is still being built.
    if (!d)
        return;
    d->invalidateLayout(false);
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
