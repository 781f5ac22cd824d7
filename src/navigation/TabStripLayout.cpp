/*
 * Works out which tabs are shown, where each part of them sits and how far the row is scrolled. A
 * layout measures the tabs, decides whether they overflow, brings the scroll bar in line, picks
 * the run of visible indexes, fits their widths and builds one record per visible tab;
 * right-to-left rows are mirrored at the end. The scroll value counts tabs, not pixels: it is the
 * index of the first tab shown. Scrolling by hand switches off following the focused or selected
 * tab, and asking for that tab to be visible switches it on again.
 */
#include "navigation/TabStrip.h"
#include "navigation/TabStrip_p.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velora::navigation {

using namespace detail::tabmetrics;

double TabStrip::compactExpansionProgress(int index) const
{
    // A stored value wins, so a running expansion is seen at its current state; without one the
    // tab counts as fully open or fully closed.
    const auto stored = d_ptr->expansionProgress.constFind(index);
    if (stored != d_ptr->expansionProgress.constEnd())
        return std::clamp(*stored, 0.0, 1.0);
    return d_ptr->compactExpansionTarget(index) ? 1.0 : 0.0;
}

QRect TabStripPrivate::rowRect() const
{
    const QRect contents = q->contentsRect();
    return QRect(contents.left(), contents.top(), contents.width(), rowHeight());
}

int TabStripPrivate::naturalTabWidth(int index, const QFontMetrics &metrics, bool reserveClose) const
{
    if (!isValidIndex(index))
        return 0;
    if (widthMode == WidthMode::Compact && index != selectedIndex) {
        const int expanded = std::max(CollapsedTabWidth, ExpandedCompactWidth);
        // The caller passes whether the tab can be closed, so a tab without a close button keeps
        // its collapsed width whatever its progress. If the two widths were 40 and 140, a progress
        // of 0.25 would give 65.
        const double progress = reserveClose ? q->compactExpansionProgress(index) : 0.0;
        return int(std::lround(CollapsedTabWidth + (expanded - CollapsedTabWidth) * progress));
    }
    const TabViewItem &item = items.at(index);
    int width = 2 * InnerMargin;
    // Compact tabs reserve the icon box even without a glyph. updateLayout places an icon
    // rectangle under the same condition, and the two must agree or the title gets the wrong room.
    if (widthMode == WidthMode::Compact || !item.iconGlyph.isEmpty())
        width += IconBox + Gap;
    if (!item.text.isEmpty())
        width += 2 + titleWidth(item.text, metrics);
    if (reserveClose)
        width += CloseBox + Gap;
    return std::clamp(width, MinimumItemWidth, maximumItemWidth());
}

// The cache is keyed by text alone, so it must be emptied when the font changes, which
// updateLayout does. With 10 tabs it is also emptied once it holds more than 84 titles.
int TabStripPrivate::titleWidth(const QString &text, const QFontMetrics &metrics) const
{
    if (const auto known = titleWidths.constFind(text); known != titleWidths.cend())
        return *known;
    // Titles that changed or went away would otherwise pile up for as long as the strip lives.
    if (titleWidths.size() > 2 * items.size() + 64)
        titleWidths.clear();
    // Glyphs can reach beyond their advance, as slanted ones do, so the larger measure is used.
    const int width = std::max(metrics.boundingRect(text).width(), metrics.horizontalAdvance(text));
    titleWidths.insert(text, width);
    return width;
}

void TabStripPrivate::syncOverflowScrollBar(bool overflow)
{
    if (!scrollBar) {
        scrollValue = 0;
        return;
    }
    // The flag marks the changes made here, so a handler of the bar's signals can tell them from
    // scrolling. Setting the range may already alter the bar's value, which is why scrollValue is
    // applied afterwards and then read back clamped.
    scrollBarSync = true;
    // Any tab may come first in the run, so five tabs give a range of 0 to 4; without overflow the
    // range is 0 to 0.
    scrollBar->setRange(0, overflow ? std::max(0, int(items.size()) - 1) : 0);
    scrollBar->setSingleStep(1);
    scrollBar->setPageStep(1);
    scrollBar->hide();
    scrollBar->setValue(std::clamp(scrollValue, scrollBar->minimum(), scrollBar->maximum()));
    scrollBarSync = false;
    scrollValue = scrollBar->value();
}

QList<int> TabStripPrivate::computeVisibleIndexes(
    int available, const QList<int> &widths, bool overflow) const
{
    QList<int> visible;
    const int count = int(items.size());
    if (count == 0)
        return visible;
    if (!overflow) {
        visible.resize(count);
        std::iota(visible.begin(), visible.end(), 0);
        return visible;
    }
    int sum = 0;
    for (int i = std::clamp(scrollValue, 0, count - 1); i < count; ++i) {
        const int width = i < widths.size() ? widths.at(i) : FallbackTabWidth;
        // The first tab is taken even when it is wider than the room, so a row with items has at
        // least one visible. With 250 pixels, tabs of 100 and a scroll value of 1, the run is 1
        // and 2.
        if (visible.isEmpty()) {
            visible.append(i);
            sum = width;
            if (width > available)
                break;
            continue;
        }
        // A tab that does not fit whole ends the run: it is scrolled to, never shown narrowed.
        if (sum + width > available)
            break;
        sum += width;
        visible.append(i);
    }
    return visible;
}

void TabStripPrivate::updateLayout()
{
    records.clear();
    visibleIndexes.clear();
    addRect = backRect = forwardRect = QRect();

    const QRect row = rowRect();
    const int addReserve = addButtonVisible ? ButtonWidth : 0;
    const QFont font = q->tabFont();
    if (font != titleWidthsFont) {
        titleWidths.clear();
        titleWidthsFont = font;
        // The first layout may also see a new font, but there is no earlier view to restore then.
        // Later font changes alter the widths and can push the target out of the run.
        if (laidOut)
            followTarget = true;
    }
    const QFontMetrics metrics(font);
    QList<int> widths;
    widths.reserve(items.size());
    qint64 total = 0;
    for (int i = 0; i < items.size(); ++i) {
        // Room for the close button is set aside for each closeable tab, whether or not the button
        // shows, so showing it does not change the width.
        widths.append(naturalTabWidth(i, metrics, isCloseableIndex(i)));
        total += widths.last();
    }

    int available = std::max(0, row.width() - addReserve);
    // Overflow is decided before the scroll buttons take their space. With buttons of 40 in a row
    // of 400 that has an add button, 360 pixels are free: tabs of 350 in total fit, while 370
    // overflow and leave 280.
    const bool overflow = total > available && !items.isEmpty();
    if (overflow)
        available = std::max(0, available - 2 * ButtonWidth);
    // This must come before the run is picked, because it clamps scrollValue to the current number
    // of tabs.
    syncOverflowScrollBar(overflow);
    visibleIndexes = computeVisibleIndexes(available, widths, overflow);

    const int tabHeight = this->tabHeight();
    const int top = row.top() + (rowHeight() - tabHeight) / 2;
    int x = row.left();
    if (overflow) {
        backRect = QRect(row.left(), top, ButtonWidth, tabHeight);
        x += ButtonWidth;
    } else {
        setScrollValue(0);
        available = std::max(0, row.width() - addReserve);
    }

    QList<int> slots;
    slots.reserve(visibleIndexes.size());
    for (const int index : std::as_const(visibleIndexes)) {
        // Equal tabs share the room by whole pixels: 500 pixels over three tabs give 166 each, if
        // the limits allow it, and 2 stay unused.
        if (widthMode == WidthMode::Equal)
            slots.append(std::max(
                MinimumItemWidth, std::min(maximumItemWidth(), available / int(visibleIndexes.size()))));
        else
            slots.append(index < widths.size() ? widths.at(index) : FallbackTabWidth);
    }

    // Shrink to fit, one pixel at a time from the last slot backwards, never below a slot's minimum.
    auto minimumOf = [this](int index) {
        // A compact tab that has begun to expand gets the higher floor, so the shrinking does not
        // take back its expansion.
        if (widthMode == WidthMode::Compact && index != selectedIndex
            && q->compactExpansionProgress(index) > 0.0)
            return std::max(MinimumItemWidth, ExpandedCompactWidth);
        return MinimumItemWidth;
    };
    qint64 sum = std::accumulate(slots.cbegin(), slots.cend(), qint64(0));
    // A pass takes at most one pixel from each slot, so the loss is spread: 3 pixels too many cost
    // the last three slots one each. When all slots are at their minimum the loop gives up, and
    // the sum may still exceed the room.
    while (sum > available) {
        bool removed = false;
        for (int k = int(slots.size()) - 1; k >= 0 && sum > available; --k) {
            if (slots.at(k) > minimumOf(visibleIndexes.at(k))) {
                --slots[k];
                --sum;
                removed = true;
            }
        }
        if (!removed)
            break;
    }

    // The edge is exclusive, hence the added one, and lies before the forward and add buttons.
    // Tabs still too wide after shrinking are cut here.
    const int usableRight = row.right() + 1 - addReserve - (overflow ? ButtonWidth : 0);
    for (int k = 0; k < visibleIndexes.size(); ++k) {
        const int index = visibleIndexes.at(k);
        const TabViewItem &item = items.at(index);
        const int width = std::max(slots.at(k), MinimumItemWidth);
        TabRecord record;
        record.index = index;
        record.tabRect = QRect(x, top, std::min(width, usableRight - x), tabHeight);
        const int boxTop = record.tabRect.top() + (tabHeight - IconBox) / 2;
        int contentLeft = x + InnerMargin;
        const bool compact = widthMode == WidthMode::Compact;
        if (!item.iconGlyph.isEmpty() || compact) {
            record.iconRect = QRect(x + InnerMargin, boxTop, IconBox, IconBox);
            contentLeft = x + InnerMargin + IconBox + Gap;
        }
        int rightLimit = record.tabRect.right() - InnerMargin;
        if (isCloseableIndex(index)) {
            // The rectangle is set even while the button is hidden, and the title ends before it
            // either way. Right edges are inclusive: a limit of 191 and a box of 16 give 176 to
            // 191.
            record.closeRect = QRect(rightLimit - CloseBox + 1, boxTop, CloseBox, CloseBox);
            rightLimit = record.closeRect.left() - Gap;
            record.closeVisible = shouldShowCloseButton(index);
            // An expanding compact tab shows its button only near the end, when there is nearly
            // full room for it.
            if (compact && index != selectedIndex)
                record.closeVisible = record.closeVisible && q->compactExpansionProgress(index) >= 0.95;
        }
        record.textRect
            = QRect(contentLeft, record.tabRect.top(), std::max(0, rightLimit - contentLeft + 1), tabHeight);
        if (compact && index != selectedIndex)
            record.textRect = QRect();
        records.append(record);
        x += width;
    }

    if (overflow)
        forwardRect = QRect(row.right() - addReserve - ButtonWidth + 1, top, ButtonWidth, tabHeight);
    if (addButtonVisible)
        addRect = QRect(row.right() - ButtonWidth + 1, top, ButtonWidth, tabHeight);

    // Everything above is computed left to right and flipped inside the row: in a row from 0 to
    // 399, a tab at 0 to 99 lands at 300 to 399. The records keep their index order and so run
    // from right to left.
    if (rightToLeft()) {
        auto mirror = [&row](QRect &rect) {
            if (rect.isValid())
                rect = QStyle::visualRect(Qt::RightToLeft, row, rect);
        };
        for (TabRecord &record : records) {
            mirror(record.tabRect);
            mirror(record.iconRect);
            mirror(record.textRect);
            mirror(record.closeRect);
        }
        mirror(addRect);
        mirror(backRect);
        mirror(forwardRect);
    }

    // The indicator is taken from the mirrored records, so this has to follow the flip.
    settleIndicator(indicatorRectForTab(selectedIndex));
    layoutDirty = false;
    layoutRect = q->contentsRect();
    laidOut = true;
    updateHeaderWidgets();
}

QRect TabStripPrivate::indicatorRectForTab(int index) const
{
    const TabRecord *record = findRecord(index);
    if (!record)
        return QRect();
    const QRect &tab = record->tabRect;
    return QRect(tab.left() + CornerRadius, tab.bottom() - IndicatorThickness + 1,
        std::max(0, tab.width() - 2 * CornerRadius), IndicatorThickness);
}

// Gives null for a tab outside the visible run. The pointer goes into the records and does not
// survive the next layout, which rebuilds them.
const TabStrip::TabRecord *TabStripPrivate::findRecord(int index) const
{
    for (const TabRecord &record : records) {
        if (record.index == index)
            return &record;
    }
    return nullptr;
}

int TabStripPrivate::visiblePosition(int index) const
{
    // The place within the run, not the index: with tabs 3, 4 and 5 shown, index 4 gives 1, and a
    // tab that is not shown gives -1.
    return int(visibleIndexes.indexOf(index));
}

int TabStrip::overflowScrollValue() const
{
    return d_ptr->scrollValue;
}

void TabStripPrivate::setScrollValue(int value)
{
    // Without the scroll bar that holds it the value stays at the row's start.
    if (!scrollBar)
        return;
    value = std::clamp(value, 0, std::max(0, int(items.size()) - 1));
    // Written before the bar is moved, so whatever reacts to the bar's change already finds the
    // new value.
    scrollValue = value;
    if (scrollBar->value() != value)
        scrollBar->setValue(value);
}

void TabStrip::setOverflowScrollValue(int value)
{
    d_ptr->followTarget = false;
    d_ptr->setScrollValue(value);
}

void TabStrip::scrollOverflow(int direction)
{
    if (direction == 0 || !d_ptr->scrollBar)
        return;
    d_ptr->followTarget = false;
    d_ptr->scrollBar->setValue(
        d_ptr->scrollBar->value() + (direction < 0 ? -1 : 1) * d_ptr->scrollBar->singleStep());
}

bool TabStripPrivate::isItemShown(int index)
{
    q->ensureLayout();
    return visibleIndexes.contains(index);
}

void TabStripPrivate::revealItem(int)
{
    // The focused tab, or the selected one when the focus left every tab.
    q->ensureSelectedTabVisible();
}

void TabStrip::ensureSelectedTabVisible()
{
    d_ptr->followTarget = true;
    const int target
        = d_ptr->isValidIndex(d_ptr->focusedItem()) ? d_ptr->focusedItem() : d_ptr->selectedIndex;
    if (!d_ptr->isValidIndex(target))
        return;
    int value = d_ptr->scrollValue;
    if (target < value)
        value = target;
    // A target behind the run becomes its last tab if as many tabs fit as before: with 0 to 2
    // shown and target 5, the value becomes 5 - 3 + 1 = 3.
    if (!d_ptr->visibleIndexes.isEmpty() && d_ptr->visibleIndexes.last() < target)
        value = std::max(0, target - int(d_ptr->visibleIndexes.size()) + 1);
    d_ptr->setScrollValue(value);
    // The step above counts tabs, not pixels: when the tabs before the target are wider than those of
    // the old run, the run from there still stops short of it. Step on until the target is in.
    ensureLayout();
    // Each step needs a fresh layout, since the run depends on the scroll value. At a value equal
    // to the target that tab is the first of the run, so no step beyond it is needed.
    while (d_ptr->scrollValue < target && !d_ptr->visibleIndexes.isEmpty()
        && d_ptr->visibleIndexes.last() < target) {
        d_ptr->setScrollValue(d_ptr->scrollValue + 1);
        ensureLayout();
    }
}

void TabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    invalidateLayout();
}

void TabStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The grab offset and the slides were worked out for the old direction, so a drag cannot
        // go on after the row is flipped.
        d_ptr->clearDragState();
        invalidateLayout();
    } else if (event->type() == QEvent::EnabledChange) {
        invalidateLayout();
    }
}

} // namespace velora::navigation
