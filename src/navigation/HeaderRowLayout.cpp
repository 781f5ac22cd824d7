// The header row's layout: natural header widths, the window of shown headers behind the overflow
// buttons and its anchor, and the placement of every header's parts.

#include "navigation/HeaderRow_p.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace velora::navigation {

namespace metrics = detail::headerrow;

// The width a header asks for before any window is chosen. A 50 pixel label gives 2 * 16 + 50 =
// 82, and an icon adds 16 plus the gap. The maximum must not be below MinimumItemWidth, as
// std::clamp requires.
int HeaderRowPrivate::naturalItemWidth(int index, const QFontMetrics &fm) const
{
    if (!isValidIndex(index) || !isItemInRow(index))
        return 0;
    // The advance of a very long label may be near the int range; it is capped before anything is added.
    const int maximum = maximumItemWidth();
    int width = 2 * metrics::Padding + std::min(fm.horizontalAdvance(itemLabel(index)), maximum);
    if (!itemIconGlyph(index).isEmpty())
        width += metrics::IconSize + metrics::Gap;
    return std::clamp(width, metrics::MinimumItemWidth, maximum);
}

// Expects ascending candidates, and widths indexed by item rather than by position among the
// candidates. With five headers of 100 pixels, 250 available and the anchor at 1, it returns 1 and
// 2, since a third would need 300.
QList<int> HeaderRowPrivate::computeVisibleIndexes(
    const QList<int> &candidates, int available, const QList<int> &widths, bool overflowing) const
{
    if (candidates.isEmpty() || !overflowing)
        return candidates;
    qsizetype start = 0;
    // An anchor that is not itself in the row gives way to the next candidate after it.
    while (start < candidates.size() && candidates.at(start) < anchorIndex)
        ++start;
    if (start == candidates.size())
        start = 0;
    QList<int> shown;
    // The sum is 64 bits wide, so many wide headers cannot overflow it.
    qint64 used = 0;
    for (qsizetype i = start; i < candidates.size(); ++i) {
        const int index = candidates.at(i);
        const int width = index >= 0 && index < widths.size() ? widths.at(index) : metrics::MinimumItemWidth;
        // The first header of the window is shown even when it alone is wider than the room; the window
        // ends at the first header that does not fit, and never reaches back before its anchor.
        if (!shown.isEmpty() && used + width > available)
            break;
        shown.append(index);
        used += width;
    }
    return shown;
}

// Everything is placed left to right first and mirrored at the end for right to left. The pass
// also corrects anchorIndex, so the anchor can differ afterwards from what a caller stored.
void HeaderRowPrivate::updateLayout()
{
    records.clear();
    shownIndexes.clear();
    hiddenIndexes.clear();
    backRect = QRect();
    forwardRect = QRect();
    moreRect = QRect();
    const QRect cr = control->contentsRect();
    rowRect = QRect(cr.left(), cr.top(), cr.width(), rowHeight());

    layoutFont = itemFont();
    const QFontMetrics fm(layoutFont);
    const QList<int> candidates = rowItemIndexes();
    firstInRow = candidates.isEmpty() ? -1 : candidates.first();
    lastInRow = candidates.isEmpty() ? -1 : candidates.last();
    // One entry per item, so an item index reads it directly; items outside the row keep 0.
    QList<int> widths(itemCount(), 0);
    qint64 total = 0;
    for (const int index : candidates) {
        widths[index] = naturalItemWidth(index, fm);
        total += widths.at(index);
    }

    const int rowWidth = rowRect.width();
    const bool overflowing = !candidates.isEmpty() && total > rowWidth;
    const bool more = usesMoreButton();
    int available = std::max(0, rowWidth);
    if (!overflowing) {
        // Once everything fits, the scroll position is dropped, and a row that is narrowed again
        // starts at its first header.
        anchorIndex = candidates.isEmpty() ? 0 : candidates.first();
    } else {
        // Both scroll buttons take their room whenever the row overflows, even if one has nowhere
        // to go, so headers do not shift as the window reaches an end.
        available = std::max(0, rowWidth - (more ? 1 : 2) * metrics::ButtonWidth);
        if (clampsAnchorToLastItem)
            anchorIndex = std::min(anchorIndex, candidates.last());
    }

    shownIndexes = computeVisibleIndexes(candidates, available, widths, overflowing);
    const int kept = focusedItem();
    // One retry is enough: the focused item is a candidate, and the first header of a window is
    // always shown.
    if (windowKeepsFocusedItem && overflowing && isValidIndex(kept) && isItemInRow(kept)
        && !shownIndexes.contains(kept)) {
        anchorIndex = kept;
        shownIndexes = computeVisibleIndexes(candidates, available, widths, overflowing);
    }
    QList<bool> shown(itemCount(), false);
    for (const int index : std::as_const(shownIndexes))
        shown[index] = true;
    // This runs over the whole list, so items that take no place in the row count as hidden too.
    for (int i = 0; i < shown.size(); ++i) {
        if (!shown.at(i))
            hiddenIndexes.append(i);
    }

    const int itemHeight = this->itemHeight();
    // At 44 and 36 pixels the headers sit 4 below the row's top. Text growth is added to both
    // heights, so the offset stays the same.
    const int top = rowRect.top() + (rowRect.height() - itemHeight) / 2;
    int x = rowRect.left();
    if (overflowing && !more) {
        backRect = QRect(x, top, metrics::ButtonWidth, itemHeight);
        x += metrics::ButtonWidth;
    }
    // QRect::right() is the last pixel inside the rectangle, hence the 1 to get an exclusive
    // limit.
    const int limit = rowRect.right() + 1 - (overflowing ? metrics::ButtonWidth : 0);
    records.reserve(shownIndexes.size());
    for (const int index : std::as_const(shownIndexes)) {
        // Only a lone header wider than the room is cut here; a window of several already fits.
        const int width = std::min(widths.at(index), limit - x);
        // The header stays in shownIndexes but gets no record, so its geometry is null.
        if (width <= 0 && !keepsEmptyCells)
            break;
        const int w = std::max(width, 0);
        Record record;
        record.index = index;
        record.rect = QRect(x, top, w, itemHeight);
        const int content = x + metrics::Padding;
        int textStart = content;
        if (!itemIconGlyph(index).isEmpty()) {
            record.iconRect = QRect(
                content, top + (itemHeight - metrics::IconSize) / 2, metrics::IconSize, metrics::IconSize);
            textStart = content + metrics::IconSize + metrics::Gap;
        }
        // The text stops one padding before the cell's edge: a 100 pixel cell without an icon
        // leaves 68. A cell too narrow for its padding gets width 0, not a negative one.
        record.textRect
            = QRect(textStart, top, std::max(0, x + w - metrics::Padding - textStart), itemHeight);
        record.indicatorRect = indicatorRectForCell(record.rect);
        record.enabled = isItemEnabled(index);
        records.append(record);
        x += w;
    }
    if (overflowing) {
        const QRect right(rowRect.right() - metrics::ButtonWidth + 1, top, metrics::ButtonWidth, itemHeight);
        (more ? moreRect : forwardRect) = right;
    }

    // Right to left, the back button sits at the right edge and the forward or More button at the left.
    if (control->layoutDirection() == Qt::RightToLeft) {
        // Mirrors within the contents rectangle: in one 300 wide from 0, a cell at 0 with width 80
        // moves to 220.
        const auto mirror = [&cr](QRect &rect) {
            if (!rect.isNull())
                rect = QStyle::visualRect(Qt::RightToLeft, cr, rect);
        };
        for (Record &record : records) {
            mirror(record.rect);
            mirror(record.iconRect);
            mirror(record.textRect);
            mirror(record.indicatorRect);
        }
        mirror(backRect);
        mirror(forwardRect);
        mirror(moreRect);
    }
    // Cleared before the indicator is settled, so an ensureLayout() from there returns at once
    // instead of starting a second pass.
    layoutDirty = false;
    settleIndicator(indicatorRectForItem(selectedIndex));
}

// Pass true when the row's preferred size may have changed, so that the parent layout asks again.
// Several changes before the next paint cost a single layout pass.
void HeaderRowPrivate::invalidateLayout(bool geometryChanged)
{
    layoutDirty = true;
    if (geometryChanged)
        control->updateGeometry();
    control->update();
}

void HeaderRowPrivate::ensureLayout()
{
    if (layoutDirty)
        updateLayout();
}

bool HeaderRowPrivate::isItemShown(int index)
{
    ensureLayout();
    return shownIndexes.contains(index);
}

// A header already shown leaves the window as it is. An index of -1, passed when the selection is
// cleared, does nothing.
void HeaderRowPrivate::revealItem(int index)
{
    if (!isValidIndex(index) || !isItemInRow(index) || isItemShown(index))
        return;
    anchorIndex = index;
    invalidateLayout(false);
}

// Steps over the items in the row, not over raw indexes: with 0, 2, 5 and the anchor at 2, forward
// gives 5 and back gives 0. At either end the anchor stays.
void HeaderRowPrivate::scrollOverflow(int direction)
{
    const QList<int> candidates = rowItemIndexes();
    if (candidates.isEmpty())
        return;
    // An anchor that is not in the row yields -1 from indexOf() and counts as the first position.
    const qsizetype position = std::max<qsizetype>(0, candidates.indexOf(anchorIndex));
    const qsizetype step = direction < 0 ? -1 : 1;
    anchorIndex = candidates.at(std::clamp<qsizetype>(position + step, 0, candidates.size() - 1));
    invalidateLayout(false);
}

// The pointer goes into records and is good only until the next layout pass clears them.
const HeaderRowPrivate::Record *HeaderRowPrivate::recordForItem(int index) const
{
    for (const Record &record : records) {
        if (record.index == index)
            return &record;
    }
    return nullptr;
}

QRect HeaderRowPrivate::itemGeometry(int index)
{
    ensureLayout();
    const Record *record = recordForItem(index);
    return record ? record->rect : QRect();
}

// Reads the records as they are and must not start a layout, because updateLayout() itself calls
// it at its end.
QRect HeaderRowPrivate::indicatorRectForItem(int index) const
{
    const Record *record = recordForItem(index);
    return record ? record->indicatorRect : QRect();
}

bool HeaderRowPrivate::usesMoreButton() const
{
    return overflowBehavior == 1;
}

// Compares against the first item in the row, not index 0, which may have no place there. Bring
// the layout up to date first, as isInteractiveHit() does.
bool HeaderRowPrivate::isBackAvailable() const
{
    return !shownIndexes.isEmpty() && shownIndexes.first() != firstInRow;
}

bool HeaderRowPrivate::isForwardAvailable() const
{
    return !shownIndexes.isEmpty() && shownIndexes.last() != lastInRow;
}

} // namespace velora::navigation
