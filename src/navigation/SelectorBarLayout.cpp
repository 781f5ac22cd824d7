// The selector bar's row: natural segment widths, the window of shown segments behind the overflow
// buttons, the scroll anchor and the geometry queries.

#include "navigation/SelectorBar.h"

#include "navigation/SelectorBar_p.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyle>

namespace velora::navigation {

// Values outside the enumeration are stored as given; everything but MoreButton lays out as scroll buttons.
bool SelectorBar::Private::usesMoreButton() const
{
    return overflowBehavior == OverflowBehavior::MoreButton;
}

int SelectorBar::Private::naturalItemWidth(int index, const QFontMetrics &fm) const
{
    if (!isValidIndex(index) || !items.at(index).visible)
        return 0;
    const Metrics m = metrics();
    const SelectorBarItem &item = items.at(index);
    // Advances are clamped before they are added, so a label of any length stays far from int overflow.
    int width = 2 * m.itemPadding + qMin(fm.horizontalAdvance(item.text), m.maximumItemWidth);
    if (!item.iconGlyph.isEmpty())
        width += m.iconSize + m.iconGap;
    return qBound(m.minimumItemWidth, width, m.maximumItemWidth);
}

QList<int> SelectorBar::Private::allVisibleItemIndexes() const
{
    QList<int> indexes;
    indexes.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).visible)
            indexes.append(i);
    }
    return indexes;
}

QList<int> SelectorBar::Private::computeVisibleIndexes(
    const QList<int> &candidates, int available, const QList<int> &widths, bool overflowing) const
{
    if (candidates.isEmpty() || !overflowing)
        return candidates;
    qsizetype start = 0;
    while (start < candidates.size() && candidates.at(start) < scrollAnchorIndex)
        ++start;
    if (start == candidates.size())
        start = 0;
    const int minimumWidth = metrics().minimumItemWidth;
    QList<int> shown;
    qint64 used = 0;
    for (qsizetype i = start; i < candidates.size(); ++i) {
        const int index = candidates.at(i);
        const int width = index >= 0 && index < widths.size() ? widths.at(index) : minimumWidth;
        // The first segment is shown even when it alone is wider than the room.
        if (!shown.isEmpty() && used + width > available)
            break;
        shown.append(index);
        used += width;
    }
    return shown;
}

void SelectorBar::Private::updateLayout()
{
    const Metrics m = metrics();
    records.clear();
    shownIndexes.clear();
    hiddenIndexes.clear();
    overflowBackRect = QRect();
    overflowForwardRect = QRect();
    overflowMoreRect = QRect();
    const QRect cr = q->contentsRect();
    selectorRowRect = QRect(cr.left(), cr.top(), cr.width(), m.barHeight);

    layoutFont = itemFont();
    const QFontMetrics fm(layoutFont);
    const QList<int> visible = allVisibleItemIndexes();
    QList<int> naturalWidths(items.size(), 0);
    qint64 sum = 0;
    for (const int index : visible) {
        naturalWidths[index] = naturalItemWidth(index, fm);
        sum += naturalWidths.at(index);
    }

    const int rowWidth = selectorRowRect.width();
    const bool overflowing = !visible.isEmpty() && rowWidth < sum;
    const bool more = usesMoreButton();
    int available = rowWidth;
    if (!overflowing)
        scrollAnchorIndex = visible.isEmpty() ? 0 : visible.first();
    else
        available = qMax(0, rowWidth - (more ? 1 : 2) * m.overflowButtonWidth);

    shownIndexes = computeVisibleIndexes(visible, available, naturalWidths, overflowing);
    // An overflowing strip always shows the selected segment: a window that lost it restarts at it.
    if (overflowing && isValidIndex(selectedIndex) && items.at(selectedIndex).visible
        && !shownIndexes.contains(selectedIndex)) {
        scrollAnchorIndex = selectedIndex;
        shownIndexes = computeVisibleIndexes(visible, available, naturalWidths, overflowing);
    }
    QList<bool> shown(items.size(), false);
    for (const int index : std::as_const(shownIndexes))
        shown[index] = true;
    for (int i = 0; i < items.size(); ++i) {
        if (!shown.at(i))
            hiddenIndexes.append(i);
    }

    const int itemTop = selectorRowRect.top() + (selectorRowRect.height() - m.itemHeight) / 2;
    int x = selectorRowRect.left();
    if (overflowing && !more) {
        overflowBackRect = QRect(x, itemTop, m.overflowButtonWidth, m.itemHeight);
        x += m.overflowButtonWidth;
    }
    const int limit = selectorRowRect.right() + 1 - (overflowing ? m.overflowButtonWidth : 0);
    records.reserve(shownIndexes.size());
    for (const int index : std::as_const(shownIndexes)) {
        const int w
            = index >= 0 && index < naturalWidths.size() ? naturalWidths.at(index) : m.minimumItemWidth;
        const int l = qMin(w, limit - x);
        if (l <= 0)
            break;
        ItemRecord record;
        record.index = index;
        record.rect = QRect(x, itemTop, l, m.itemHeight);
        const int right = x + l;
        const int bottom = itemTop + m.itemHeight - 1;
        record.enabled = items.at(index).enabled;
        int labelStart = x + m.itemPadding;
        if (!items.at(index).iconGlyph.isEmpty()) {
            record.iconRect
                = QRect(x + m.itemPadding, itemTop + (m.itemHeight - m.iconSize) / 2, m.iconSize, m.iconSize);
            labelStart += m.iconSize + m.iconGap;
        }
        record.textRect
            = QRect(labelStart, itemTop, qMax(0, right - m.itemPadding - labelStart), m.itemHeight);
        const int iw = qMin(m.indicatorWidth, qMax(0, l - 2 * m.itemPadding));
        record.indicatorRect
            = QRect((x + right - 1) / 2 - iw / 2, bottom - m.indicatorHeight + 1, iw, m.indicatorHeight);
        records.append(record);
        x = right;
    }
    if (overflowing) {
        const QRect button(selectorRowRect.right() - m.overflowButtonWidth + 1, itemTop,
            m.overflowButtonWidth, m.itemHeight);
        (more ? overflowMoreRect : overflowForwardRect) = button;
    }

    if (q->layoutDirection() == Qt::RightToLeft) {
        const auto mirror = [&cr](QRect &rect) {
            if (!rect.isNull())
                rect = QStyle::visualRect(Qt::RightToLeft, cr, rect);
        };
        for (ItemRecord &record : records) {
            mirror(record.rect);
            mirror(record.iconRect);
            mirror(record.textRect);
            mirror(record.indicatorRect);
        }
        mirror(overflowBackRect);
        mirror(overflowForwardRect);
        mirror(overflowMoreRect);
    }

    layoutDirty = false;
    if (!indicatorAnimation || indicatorAnimation->state() != QAbstractAnimation::Running)
        setAnimatedIndicatorRect(indicatorRectForItem(selectedIndex));
}

void SelectorBar::Private::invalidateLayout(bool geometryChanged)
{
    layoutDirty = true;
    if (geometryChanged)
        q->updateGeometry();
    q->update();
}

void SelectorBar::Private::ensureLayout()
{
    if (layoutDirty)
        updateLayout();
}

void SelectorBar::Private::scrollOverflow(int direction)
{
    const QList<int> visible = allVisibleItemIndexes();
    if (visible.isEmpty())
        return;
    const qsizetype position = qMax<qsizetype>(0, visible.indexOf(scrollAnchorIndex));
    const qsizetype step = direction < 0 ? -1 : 1;
    scrollAnchorIndex = visible.at(qBound<qsizetype>(0, position + step, visible.size() - 1));
    invalidateLayout(false);
}

void SelectorBar::Private::ensureIndexVisible(int index)
{
    if (!isValidIndex(index) || !items.at(index).visible)
        return;
    ensureLayout();
    if (shownIndexes.contains(index))
        return;
    // The revealed segment becomes the first one shown.
    scrollAnchorIndex = index;
    invalidateLayout(false);
}

const SelectorBar::Private::ItemRecord *SelectorBar::Private::recordForItem(int index) const
{
    for (const ItemRecord &record : records) {
        if (record.index == index)
            return &record;
    }
    return nullptr;
}

QRect SelectorBar::Private::indicatorRectForItem(int index) const
{
    const ItemRecord *record = recordForItem(index);
    return record ? record->indicatorRect : QRect();
}

bool SelectorBar::Private::backButtonEnabled() const
{
    const QList<int> visible = allVisibleItemIndexes();
    return !shownIndexes.isEmpty() && !visible.isEmpty() && shownIndexes.first() != visible.first();
}

bool SelectorBar::Private::forwardButtonEnabled() const
{
    const QList<int> visible = allVisibleItemIndexes();
    return !shownIndexes.isEmpty() && !visible.isEmpty() && shownIndexes.last() != visible.last();
}

QList<int> SelectorBar::visibleItemIndexes() const
{
    d->ensureLayout();
    return d->shownIndexes;
}

QList<int> SelectorBar::hiddenItemIndexes() const
{
    d->ensureLayout();
    return d->hiddenIndexes;
}

QRect SelectorBar::itemGeometry(int index) const
{
    d->ensureLayout();
    const Private::ItemRecord *record = d->recordForItem(index);
    return record ? record->rect : QRect();
}

QRect SelectorBar::selectedIndicatorGeometry(int index) const
{
    d->ensureLayout();
    return d->indicatorRectForItem(index);
}

QRect SelectorBar::selectorRowGeometry() const
{
    d->ensureLayout();
    return d->selectorRowRect;
}

QRect SelectorBar::overflowBackGeometry() const
{
    d->ensureLayout();
    return d->overflowBackRect;
}

QRect SelectorBar::overflowForwardGeometry() const
{
    d->ensureLayout();
    return d->overflowForwardRect;
}

QRect SelectorBar::overflowGeometry() const
{
    d->ensureLayout();
    return d->overflowMoreRect;
}

QSize SelectorBar::sizeHint() const
{
    return QSize(520, Private::metrics().barHeight);
}

QSize SelectorBar::minimumSizeHint() const
{
    return QSize(3 * Private::metrics().overflowButtonWidth, Private::metrics().barHeight);
}

void SelectorBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d->invalidateLayout(false);
}

void SelectorBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (d && event->type() == QEvent::LayoutDirectionChange)
        d->invalidateLayout(false);
}

} // namespace velora::navigation
