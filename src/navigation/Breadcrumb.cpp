/*
 * Lays out a trail of items in one row and decides what gives way when the row is too narrow.
 * Cached text widths go into visibleItemsForCurrentMode(), which splits the trail into shown and
 * hidden items; buildRecords() turns the shown ones into records, the cells with rectangles that
 * focus, activation and the geometry getters work on. Changes only mark the caches stale, and
 * ensureLayout() rebuilds them, so code that searches the records calls it first. Every change of
 * the item list ends in itemsReplaced(), which also renews the accessible name and signals last.
 */
#include "navigation/Breadcrumb.h"

#include "core/EnumMember_p.h"
#include "core/Graphemes_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/Logging.h"
#include "core/TextGrowth_p.h"
#include "navigation/Breadcrumb_p.h"
#include "navigation/NavigationSelectionAccessibility_p.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <limits>
#include <numeric>

namespace velora::navigation {

using accessibility::detail::notifyLogicalItemAccessibilityStructure;

namespace {

// Width sums run in 64 bits: a very long text can measure close to the int range on its own.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// What a row of n items whose natural widths add up to sum needs (see requiredWidthForItems()).
qint64 requiredWidth(qint64 sum, qint64 n, bool withOverflow, int separatorWidth, int overflowWidth)
{
    // The overflow cell is one more cell in the row, so n items then need n separators instead of
    // n - 1. Three items adding up to 100, with separators of 10 and an overflow cell of 20, need
    // 150 with it and 120 without.
    if (withOverflow)
        return sum + overflowWidth + n * separatorWidth;
    return n >= 1 ? sum + (n - 1) * separatorWidth : 0;
}

// How many characters, as the reader counts them, a shrunk item keeps before its ellipsis.
constexpr int kKeptCharacters = 3;

} // namespace

BreadcrumbItem::BreadcrumbItem(const QString &text)
    : text(text)
{ }

BreadcrumbItem::BreadcrumbItem(
    const QString &text, const QVariant &data, bool enabled, const QString &accessibleName)
    : text(text)
    , data(data)
    , enabled(enabled)
    , accessibleName(accessibleName)
{ }

BreadcrumbPrivate::BreadcrumbPrivate(Breadcrumb *owner)
    : q(owner)
{ }

bool BreadcrumbPrivate::isValidIndex(int index) const
{
    return index >= 0 && index < items.size();
}

BreadcrumbPrivate::Metrics BreadcrumbPrivate::metrics() const
{
    Metrics m = breadcrumbSize == Breadcrumb::Large ? Metrics { 40, 36, 24, 24, 8, 16, 24 }
                                                    : Metrics { 20, 20, 16, 16, 4, 12, 16 };
    // The row grows with its text at larger font scales.
    const int growth = velora::detail::lineHeightGrowth(
        *q, breadcrumbSize == Breadcrumb::Large ? largeFontRole : standardFontRole);
    // Only the heights grow here. Separator, overflow and padding widths stay as listed, so larger
    // text widens the row through the measured text alone.
    m.height += growth;
    m.contentHeight += growth;
    return m;
}

QFont BreadcrumbPrivate::contentFont() const
{
    return q->themeFont(breadcrumbSize == Breadcrumb::Large ? largeFontRole : standardFontRole).toQFont();
}

const QList<int> &BreadcrumbPrivate::naturalWidths() const
{
    // The size check catches a changed item count by itself; a changed text, font or padding
    // leaves the count alone and needs widthsDirty.
    if (!widthsDirty && widthCache.size() == items.size())
        return widthCache;
    const QFontMetrics fm(contentFont());
    const int padding = metrics().itemPadding;
    const QString ellipsis(QChar(0x2026));
    widthCache.resize(items.size());
    minimumWidthCache.resize(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const QString &text = items.at(i).text;
        // The text's advance plus padding on both sides, at least 4: an advance of 50 with a
        // padding of 8 gives 66.
        const int natural = clampToInt(qMax<qint64>(4, qint64(fm.horizontalAdvance(text)) + 2 * padding));
        widthCache[i] = natural;
        // A text of one character more than is kept takes no more room than the kept ones and the
        // ellipsis: it is not shrunk at all. The pixel over the advance makes sure the elided text
        // of that width keeps all its characters.
        const bool shortText
            = velora::detail::leadingGraphemes(text, kKeptCharacters + 1).size() == text.size();
        const QString kept = velora::detail::leadingGraphemes(text, kKeptCharacters) + ellipsis;
        // The minimum never exceeds the natural width. With a padding of 8, kept characters and
        // ellipsis that measure 30 give 30 + 1 + 16 = 47, or the natural width where that is
        // smaller.
        minimumWidthCache[i]
            = shortText ? natural : qMin(natural, fm.horizontalAdvance(kept) + 1 + 2 * padding);
    }
    widthsDirty = false;
    return widthCache;
}

const QList<int> &BreadcrumbPrivate::minimumWidths() const
{
    // Called for its side effect: it refills both caches together when they are stale.
    naturalWidths();
    return minimumWidthCache;
}

int BreadcrumbPrivate::naturalItemWidth(int index) const
{
    return isValidIndex(index) ? naturalWidths().at(index) : 0;
}

qint64 BreadcrumbPrivate::requiredWidthForItems(const QList<int> &indexes, bool withOverflow) const
{
    qint64 sum = 0;
    for (const int index : indexes)
        sum += naturalItemWidth(index);
    const Metrics m = metrics();
    return requiredWidth(sum, indexes.size(), withOverflow, m.separatorWidth, m.overflowWidth);
}

// Returns the indexes the row shows and, as a side effect, leaves the others in hiddenIndexes in
// ascending order. The last item is always shown, and in Middle mode the first one too, however
// narrow the control is; buildRecords() then shrinks what still does not fit.
QList<int> BreadcrumbPrivate::visibleItemsForCurrentMode()
{
    const int count = items.size();
    QList<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    hiddenIndexes.clear();
    if (count <= 1)
        return all;

    qint64 available = q->width();
    // A control without a width yet is measured against its size hint, which has room for every
    // item at its natural width, so nothing collapses then.
    if (available <= 0)
        available = q->sizeHint().width();
    const Metrics m = metrics();
    const bool shrinks = overflowMode == Breadcrumb::None;
    // Without collapsing, the items shrink, but each only to what still shows what it is: when the
    // row cannot hold every item that far, the earliest go into the "more" cell after all, rather
    // than stand there as blanks between their chevrons.
    const QList<int> &widths = shrinks ? minimumWidths() : naturalWidths();
    if (shrinks) {
        const qint64 least = std::accumulate(widths.cbegin(), widths.cend(), qint64(0));
        if (requiredWidth(least, count, false, m.separatorWidth, m.overflowWidth) <= available)
            return all;
    } else if (requiredWidthForItems(all, false) <= available) {
        return all;
    }

    // The trials keep their order (restoring items from the end backwards, stopping at the first that
    // does not fit), but each one only adds one cached width to a running sum.
    QList<int> kept;
    // The end of the trail is kept and the start hidden. Four items of 60 with separators of 10
    // and an overflow cell of 20 need 270; at 200 the last two take 160 and a third would make
    // 230, so 0 and 1 are hidden.
    if (overflowMode != Breadcrumb::Middle) {
        qint64 sum = widths.at(count - 1);
        int first = count - 1;
        for (int i = count - 2; i >= 0; --i) {
            const qint64 trial = sum + widths.at(i);
            if (requiredWidth(trial, count - i, true, m.separatorWidth, m.overflowWidth) > available)
                break;
            sum = trial;
            first = i;
        }
        for (int i = 0; i < first; ++i)
            hiddenIndexes.append(i);
        for (int i = first; i < count; ++i)
            kept.append(i);
    } else {
        // The root and the last item are counted from the start, and the trials fill in backwards
        // from the end. With the same four items at 240, adding item 2 makes 230 and adding item 1
        // would make 300, so only item 1 is hidden.
        qint64 sum = qint64(widths.at(0)) + widths.at(count - 1);
        int first = count - 1; // lowest restored index after the root
        for (int i = count - 2; i >= 1; --i) {
            const qint64 trial = sum + widths.at(i);
            if (requiredWidth(trial, 2 + (count - 1 - i), true, m.separatorWidth, m.overflowWidth)
                > available)
                break;
            sum = trial;
            first = i;
        }
        kept.append(0);
        for (int i = 1; i < first; ++i)
            hiddenIndexes.append(i);
        for (int i = first; i < count; ++i)
            kept.append(i);
    }
    // Two items in Middle mode leave nothing to hide even where they do not fit. No overflow cell
    // is wanted then, and the items shrink instead.
    return hiddenIndexes.isEmpty() ? all : kept;
}

// Works in three steps: it lists the cells in trail order with their wanted widths, takes width
// away until they fit the contents rectangle, then places them from left to right. The records
// keep trail order in a right-to-left layout too; only their rectangles are mirrored at the end.
void BreadcrumbPrivate::buildRecords(const QList<int> &visibleIn, bool withOverflow, const QList<int> &hidden)
{
    records.clear();
    if (items.isEmpty())
        return;
    QList<int> visible = visibleIn;
    std::sort(visible.begin(), visible.end());
    const Metrics m = metrics();

    const auto addItem = [this](int index) {
        records.append({ Item, index, QRect(), QRect(), naturalItemWidth(index) });
    };
    const auto addSeparator = [this, &m] {
        records.append({ Separator, -1, QRect(), QRect(), m.separatorWidth });
    };
    const auto addOverflow = [this, &m] {
        records.append({ Overflow, -1, QRect(), QRect(), m.overflowWidth });
    };

    if (!withOverflow) {
        for (int i = 0; i < visible.size(); ++i) {
            if (i > 0)
                addSeparator();
            addItem(visible.at(i));
        }
    } else if (overflowMode != Breadcrumb::Middle) {
        addOverflow();
        for (const int index : std::as_const(visible)) {
            addSeparator();
            addItem(index);
        }
    } else {
        addItem(0);
        addSeparator();
        addOverflow();
        // The overflow cell stands for one unbroken run after the root, so the items resume just
        // past the last hidden index. With item 1 of four hidden, the cells are item 0, overflow,
        // item 2 and item 3, with a separator between neighbours.
        const int from = hidden.isEmpty() ? 1 : hidden.last() + 1;
        for (const int index : std::as_const(visible)) {
            if (index == 0 || index < from)
                continue;
            addSeparator();
            addItem(index);
        }
    }

    const QRect cr = q->contentsRect();
    const qint64 available = qMax(0, cr.width());
    // Separators and the overflow cell count as fixed; only items are asked to give up room, and
    // they share what the fixed cells leave.
    qint64 fixed = 0;
    qint64 wanted = 0;
    for (const DisplayRecord &record : std::as_const(records))
        (record.type == Item ? wanted : fixed) += record.width;
    const qint64 space = qMax<qint64>(0, available - fixed);
    if (space < wanted)
        shrinkItems(space);
    qint64 total = 0;
    for (const DisplayRecord &record : std::as_const(records))
        total += record.width;
    // There is an excess only when the fixed cells alone are wider than the control, and the items
    // are down to zero by then. Cells are cut from the end of the trail backwards: with 60 needed
    // and 45 available, the last ones lose 15 between them.
    qint64 excess = total - available;
    for (qsizetype i = records.size() - 1; i >= 0 && excess > 0; --i) {
        const qint64 taken = qMin<qint64>(records.at(i).width, excess);
        records[i].width -= int(taken);
        excess -= taken;
    }

    const int top = cr.top() + (cr.height() - m.height) / 2;
    qint64 x = cr.left();
    for (DisplayRecord &record : records) {
        // QRect::right() is the last pixel inside, hence the + 1: in a rectangle from 0 with a
        // width of 100, a cell at 90 gets at most 10. A cell starting past the edge ends up with
        // width 0, which isRecordInteractive() turns down.
        const int w = clampToInt(qMin<qint64>(record.width, qint64(cr.right()) + 1 - x));
        const int placed = qMax(w, 0);
        record.rect = QRect(clampToInt(x), top, placed, m.height);
        if (record.type == Item) {
            record.contentRect = QRect(clampToInt(x) + m.itemPadding, top + (m.height - m.contentHeight) / 2,
                qMax(0, placed - 2 * m.itemPadding), m.contentHeight);
        } else {
            record.contentRect = record.rect;
        }
        x += record.width;
    }

    // Mirroring happens within the contents rectangle: a cell at 0 with a width of 30 in a row of
    // 100 moves to 70. Empty rectangles are left as they are, since they show nothing.
    if (q->layoutDirection() == Qt::RightToLeft) {
        for (DisplayRecord &record : records) {
            if (!record.rect.isEmpty())
                record.rect = QStyle::visualRect(Qt::RightToLeft, cr, record.rect);
            if (!record.contentRect.isEmpty())
                record.contentRect = QStyle::visualRect(Qt::RightToLeft, cr, record.contentRect);
        }
    }
}

void BreadcrumbPrivate::shrinkItems(qint64 space)
{
    // Every item gives up room in proportion to its natural width, but none below its minimum: an
    // item that would go below it keeps its minimum, and the others share what is left, again in
    // proportion. Only where even the minimums do not fit (the items a collapsing mode always shows)
    // do all shrink in proportion beyond them.
    const QList<int> &minimums = minimumWidths();
    QList<bool> floored(records.size(), false);
    qint64 least = 0;
    for (const DisplayRecord &record : std::as_const(records)) {
        if (record.type == Item)
            least += qMin(record.width, minimums.value(record.itemIndex));
    }
    // False when the minimums together exceed the space. Nothing is floored then, and a single
    // pass shrinks all items in plain proportion.
    const bool floors = least <= space;
    // Natural widths 120, 60 and 20 with minimums 40, 40 and 20 in a space of 120 would first get
    // 72, 36 and 12. The last two are floored, and the first takes the remaining 60. Each repeated
    // pass floors at least one more item, so the loop ends, and widths are written only in the
    // last pass because the shares are worked out from the natural ones.
    for (bool changed = true; changed;) {
        changed = false;
        qint64 share = space;
        qint64 wanted = 0;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (records.at(i).type != Item)
                continue;
            if (floored.at(i))
                share -= qMin(records.at(i).width, minimums.value(records.at(i).itemIndex));
            else
                wanted += records.at(i).width;
        }
        for (qsizetype i = 0; floors && i < records.size(); ++i) {
            const DisplayRecord &record = records.at(i);
            if (record.type != Item || floored.at(i) || wanted <= 0)
                continue;
            // Multiplying before dividing in 64 bits keeps the proportion exact. The division
            // rounds down, so the shares never add up to more than the space.
            if (qint64(record.width) * share / wanted
                < qMin(record.width, minimums.value(record.itemIndex))) {
                floored[i] = true;
                changed = true;
            }
        }
        if (changed)
            continue;
        for (qsizetype i = 0; i < records.size(); ++i) {
            DisplayRecord &record = records[i];
            if (record.type != Item)
                continue;
            if (floored.at(i))
                record.width = qMin(record.width, minimums.value(record.itemIndex));
            else if (wanted > 0)
                record.width = clampToInt(qMax<qint64>(0, qint64(record.width) * share / wanted));
        }
    }
}

void BreadcrumbPrivate::updateLayout()
{
    // This call must come first: it fills hiddenIndexes, which the records and the focus policy
    // are built from.
    const QList<int> visible = visibleItemsForCurrentMode();
    const QList<int> hidden = hiddenIndexes;
    buildRecords(visible, !hidden.isEmpty(), hidden);
    laidOutRect = q->contentsRect();
    // The layout has to count as current before the focused record is clamped:
    // clampFocusedRecord() can reach ensureLayout() through firstInteractiveRecord(), and a layout
    // still marked dirty would start updateLayout() over again without end.
    layoutDirty = false;
    clampFocusedRecord();
    updateFocusPolicy();
}

// Pass true when the size hint may have changed, so that the parent layout asks for it again. The
// records themselves are rebuilt at the next ensureLayout().
void BreadcrumbPrivate::invalidateLayout(bool geometryChanged)
{
    layoutDirty = true;
    if (geometryChanged)
        q->updateGeometry();
    q->update();
}

// For changes that alter what an item measures, such as its text or font. Where only the
// arrangement changes, invalidateLayout() is enough and the measured widths stay in use.
void BreadcrumbPrivate::invalidateWidths(bool geometryChanged)
{
    widthsDirty = true;
    invalidateLayout(geometryChanged);
}

void BreadcrumbPrivate::ensureLayout()
{
    // A hidden control is resized without a resize event; the row then no longer fits it.
    if (layoutDirty || laidOutRect != q->contentsRect())
        updateLayout();
}

// Reads the records as they stand, without ensureLayout(). The last item is the current place in
// the trail and is never interactive, nor are separators and cells squeezed to nothing.
bool BreadcrumbPrivate::isRecordInteractive(int record) const
{
    if (record < 0 || record >= records.size() || !q->isEnabled())
        return false;
    const DisplayRecord &r = records.at(record);
    if (r.rect.isEmpty())
        return false;
    if (r.type == Overflow)
        return !hiddenIndexes.isEmpty();
    return r.type == Item && isValidIndex(r.itemIndex) && r.itemIndex < items.size() - 1
        && items.at(r.itemIndex).enabled;
}

// Unlike isRecordInteractive(), this looks at neither the control's enabled state nor the cell's
// width, so disabling or squeezing the control does not change its focus policy.
bool BreadcrumbPrivate::hasActionableRecord() const
{
    return std::any_of(records.cbegin(), records.cend(), [this](const DisplayRecord &record) {
        if (record.type == Overflow)
            return !hiddenIndexes.isEmpty();
        return record.type == Item && isValidIndex(record.itemIndex) && record.itemIndex < items.size() - 1
            && items.at(record.itemIndex).enabled;
    });
}

void BreadcrumbPrivate::updateFocusPolicy()
{
    // Qt has no notice of a policy change: one that differs from the last set here came from the
    // application, and from then on the policy is its own.
    if (!applicationFocusPolicy && q->focusPolicy() != ownFocusPolicy)
        applicationFocusPolicy = true;
    if (applicationFocusPolicy)
        return;
    // A Tab stop on which no key does anything and no focus shows (the usual single "home" item) would
    // only hold up keyboard users.
    ownFocusPolicy = hasActionableRecord() ? Qt::StrongFocus : Qt::NoFocus;
    q->setFocusPolicy(ownFocusPolicy);
}

// Gives -1 when the focus is on the overflow cell as well as when there is none.
int BreadcrumbPrivate::focusedItemIndex()
{
    ensureLayout();
    if (focusedRecord < 0 || focusedRecord >= records.size() || records.at(focusedRecord).type != Item)
        return -1;
    return records.at(focusedRecord).itemIndex;
}

int BreadcrumbPrivate::firstInteractiveRecord()
{
    ensureLayout();
    for (int i = 0; i < records.size(); ++i) {
        if (isRecordInteractive(i))
            return i;
    }
    return -1;
}

int BreadcrumbPrivate::lastInteractiveRecord()
{
    ensureLayout();
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        if (isRecordInteractive(int(i)))
            return int(i);
    }
    return -1;
}

// Only the sign of step counts. The search passes over separators and disabled items and does not
// wrap: when nothing interactive lies that way, it returns from, so the focus stays put. With no
// position yet, it starts at the first or the last interactive record.
int BreadcrumbPrivate::nextInteractiveRecord(int from, int step)
{
    ensureLayout();
    if (step == 0)
        return from;
    if (from < 0)
        return step > 0 ? firstInteractiveRecord() : lastInteractiveRecord();
    for (int i = from + (step > 0 ? 1 : -1); i >= 0 && i<records.size(); i += step> 0 ? 1 : -1) {
        if (isRecordInteractive(i))
            return i;
    }
    return from;
}

// A position that is no longer interactive moves to the first record that is, or to -1 when there
// is none. That also gives the focus a place after itemsReplaced() reset it.
void BreadcrumbPrivate::clampFocusedRecord()
{
    if (!isRecordInteractive(focusedRecord))
        focusedRecord = firstInteractiveRecord();
}

void BreadcrumbPrivate::activateItem(int index)
{
    if (!isValidIndex(index) || index >= items.size() - 1 || !items.at(index).enabled || !q->isEnabled())
        return;
    // Copied before the signals: a slot of itemClicked() may replace the list, which would leave a
    // reference dangling, and itemActivated() still has to carry the item that was activated.
    const BreadcrumbItem copy = items.at(index);
    const quint64 revision = itemsRevision;
    // Slots may delete the control or change its items; a trail a slot set is the application's, and
    // the index of the activated item no longer names a place in it to cut at.
    const QPointer<Breadcrumb> guard(q);
    Q_EMIT q->itemClicked(index);
    if (!guard)
        return;
    Q_EMIT q->itemActivated(index, copy);
    if (guard && autoTruncateOnItemClick && itemsRevision == revision)
        truncateAfter(index);
}

// The overflow cell only reports the hidden indexes; showing them is left to whoever handles the
// signal. Items go on to activateItem(), which checks the item again.
void BreadcrumbPrivate::activateRecord(int record)
{
    ensureLayout();
    if (!isRecordInteractive(record))
        return;
    if (records.at(record).type == Overflow)
        Q_EMIT q->overflowActivated(hiddenIndexes);
    else
        activateItem(records.at(record).itemIndex);
}

void BreadcrumbPrivate::truncateAfter(int index)
{
    if (!isValidIndex(index) || index >= items.size() - 1)
        return;
    // The item at index becomes the last one and so the current place: cutting four items at index
    // 1 leaves 0 and 1, and item 1 can no longer be activated.
    items.resize(index + 1);
    itemsReplaced(true);
}

void BreadcrumbPrivate::updateAccessibleText()
{
    QStringList parts;
    parts.reserve(items.size());
    for (const BreadcrumbItem &item : std::as_const(items))
        parts.append(item.accessibleName.isEmpty() ? item.text : item.accessibleName);
    const QString text = parts.join(QStringLiteral(" > "));
    const QString current = q->accessibleName();
    // The name is replaced only while it is empty or still the one generated last, so a name set
    // by the application stays. Clearing that name brings the generated one, such as "Home >
    // Docs", back at the next change.
    if (current.isEmpty() || current == lastAccessibleText)
        q->setAccessibleName(text);
    lastAccessibleText = text;
}

// Call this after every change of the items list. Pass true when the trail is replaced or cut,
// since the hovered, pressed and focused positions are record indexes that mean nothing in a new
// row; an insertion or removal passes false and keeps them.
void BreadcrumbPrivate::itemsReplaced(bool resetRecords)
{
    if (resetRecords) {
        hoveredRecord = -1;
        pressedRecord = -1;
        focusedRecord = -1;
    }
    // Lets activateItem() notice that a slot changed the trail while its signals were being
    // handled.
    ++itemsRevision;
    invalidateWidths(true);
    // Tab must find the control, or pass it by, as soon as the trail changed, not at the next paint.
    ensureLayout();
    updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(q);
    // Emitted last, so that slots find the layout, focus policy and accessible name already
    // matching the new items.
    Q_EMIT q->itemsChanged();
}

void BreadcrumbPrivate::applyContentFont()
{
    q->setFont(contentFont());
}

Breadcrumb::Breadcrumb(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<BreadcrumbPrivate>(this))
{
    detail::ensureNavigationSelectionAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    // The widget's policy must equal ownFocusPolicy before the first updateFocusPolicy(): a
    // difference there is taken for the application's choice and ends the automatic policy for
    // good.
    setFocusPolicy(d_ptr->ownFocusPolicy);
    d_ptr->applyContentFont();
    d_ptr->updateAccessibleText();
    d_ptr->updateFocusPolicy();
}

Breadcrumb::~Breadcrumb() = default;

QList<BreadcrumbItem> Breadcrumb::items() const
{
    return d_ptr->items;
}

int Breadcrumb::itemCount() const
{
    return d_ptr->items.size();
}

BreadcrumbItem Breadcrumb::itemAt(int index) const
{
    // QList::value() answers an index out of range with a default-constructed item.
    return d_ptr->items.value(index);
}

void Breadcrumb::setItems(const QList<BreadcrumbItem> &items)
{
    d_ptr->items = items;
    d_ptr->itemsReplaced(true);
}

void Breadcrumb::setItems(const QList<QString> &texts)
{
    QList<BreadcrumbItem> items;
    items.reserve(texts.size());
    for (const QString &text : texts)
        items.append(BreadcrumbItem(text));
    // One call with the finished list means one layout and one itemsChanged(), however many texts
    // there are.
    setItems(items);
}

void Breadcrumb::insertItem(int index, const BreadcrumbItem &item)
{
    // An index equal to the count is allowed and appends; appendItem() relies on it.
    if (index < 0 || index > d_ptr->items.size())
        return;
    d_ptr->items.insert(index, item);
    d_ptr->itemsReplaced(false);
}

void Breadcrumb::appendItem(const BreadcrumbItem &item)
{
    insertItem(d_ptr->items.size(), item);
}

void Breadcrumb::appendItem(const QString &text)
{
    appendItem(BreadcrumbItem(text));
}

bool Breadcrumb::removeItemAt(int index)
{
    if (!d_ptr->isValidIndex(index))
        return false;
    d_ptr->items.removeAt(index);
    d_ptr->itemsReplaced(false);
    return true;
}

void Breadcrumb::clearItems()
{
    if (d_ptr->items.isEmpty())
        return;
    d_ptr->items.clear();
    d_ptr->itemsReplaced(true);
}

Breadcrumb::BreadcrumbSize Breadcrumb::breadcrumbSize() const
{
    return d_ptr->breadcrumbSize;
}

void Breadcrumb::setBreadcrumbSize(BreadcrumbSize size)
{
    // A value that acceptEnumValue() turns down leaves the size as it was, without a signal.
    if (!velora::detail::acceptEnumValue(size, velora::logging::layoutCategory())
        || size == d_ptr->breadcrumbSize)
        return;
    d_ptr->breadcrumbSize = size;
    // Needs the new size stored first, since contentFont() picks the font role by it.
    d_ptr->applyContentFont();
    d_ptr->invalidateWidths(true);
    Q_EMIT breadcrumbSizeChanged(size);
}

Breadcrumb::OverflowMode Breadcrumb::overflowMode() const
{
    return d_ptr->overflowMode;
}

void Breadcrumb::setOverflowMode(OverflowMode mode)
{
    if (!velora::detail::acceptEnumValue(mode, velora::logging::layoutCategory())
        || mode == d_ptr->overflowMode)
        return;
    d_ptr->overflowMode = mode;
    // The measured widths do not depend on the mode, so only the arrangement is renewed.
    d_ptr->invalidateLayout(true);
    Q_EMIT overflowModeChanged(mode);
}

bool Breadcrumb::autoTruncateOnItemClick() const
{
    return d_ptr->autoTruncateOnItemClick;
}

void Breadcrumb::setAutoTruncateOnItemClick(bool enabled)
{
    if (enabled == d_ptr->autoTruncateOnItemClick)
        return;
    d_ptr->autoTruncateOnItemClick = enabled;
    Q_EMIT autoTruncateOnItemClickChanged(enabled);
}

Typography::FontRole Breadcrumb::standardFontRole() const
{
    return d_ptr->standardFontRole;
}

void Breadcrumb::setStandardFontRole(Typography::FontRole role)
{
    if (role == d_ptr->standardFontRole)
        return;
    d_ptr->standardFontRole = role;
    // The widget's font follows only the role of the size in use; the other role is just stored
    // for a later change of size.
    if (d_ptr->breadcrumbSize == Standard)
        d_ptr->applyContentFont();
    d_ptr->invalidateWidths(true);
    Q_EMIT standardFontRoleChanged(role);
}

Typography::FontRole Breadcrumb::largeFontRole() const
{
    return d_ptr->largeFontRole;
}

void Breadcrumb::setLargeFontRole(Typography::FontRole role)
{
    if (role == d_ptr->largeFontRole)
        return;
    d_ptr->largeFontRole = role;
    if (d_ptr->breadcrumbSize == Large)
        d_ptr->applyContentFont();
    d_ptr->invalidateWidths(true);
    Q_EMIT largeFontRoleChanged(role);
}

QList<int> Breadcrumb::hiddenItemIndexes() const
{
    // Although const, the getter may rebuild the layout through d_ptr, so its answer fits the
    // control's present width and items rather than those last painted.
    d_ptr->ensureLayout();
    return d_ptr->hiddenIndexes;
}

int Breadcrumb::visibleItemCount() const
{
    d_ptr->ensureLayout();
    return int(std::count_if(
        d_ptr->records.cbegin(), d_ptr->records.cend(), [](const BreadcrumbPrivate::DisplayRecord &record) {
            return record.type == BreadcrumbPrivate::Item;
        }));
}

QRect Breadcrumb::itemGeometry(int itemIndex) const
{
    // An item collapsed into the overflow cell has no record and gets a null rectangle, as does an
    // index out of range.
    d_ptr->ensureLayout();
    for (const BreadcrumbPrivate::DisplayRecord &record : std::as_const(d_ptr->records)) {
        if (record.type == BreadcrumbPrivate::Item && record.itemIndex == itemIndex)
            return record.rect;
    }
    return QRect();
}

QRect Breadcrumb::separatorGeometry(int separatorIndex) const
{
    d_ptr->ensureLayout();
    // Separators are counted in trail order, so in a right-to-left layout number 0 is the
    // rightmost one.
    int seen = 0;
    for (const BreadcrumbPrivate::DisplayRecord &record : std::as_const(d_ptr->records)) {
        if (record.type != BreadcrumbPrivate::Separator)
            continue;
        if (seen++ == separatorIndex)
            return record.rect;
    }
    return QRect();
}

QRect Breadcrumb::overflowGeometry() const
{
    d_ptr->ensureLayout();
    for (const BreadcrumbPrivate::DisplayRecord &record : std::as_const(d_ptr->records)) {
        if (record.type == BreadcrumbPrivate::Overflow)
            return record.rect;
    }
    return QRect();
}

QSize Breadcrumb::sizeHint() const
{
    const BreadcrumbPrivate::Metrics m = d_ptr->metrics();
    if (d_ptr->items.isEmpty())
        return QSize(120, m.height);
    qint64 sum = 0;
    for (const int width : d_ptr->naturalWidths())
        sum += width;
    // Room for every item at its natural width with n - 1 separators, whatever the overflow mode:
    // at this width nothing has to collapse or shrink.
    const qint64 width = sum + qint64(d_ptr->items.size() - 1) * m.separatorWidth;
    return QSize(clampToInt(qMax<qint64>(m.height, width)), m.height);
}

QSize Breadcrumb::minimumSizeHint() const
{
    const int height = d_ptr->metrics().height;
    // A square of the row's height lets a parent layout squeeze the trail far below its hint;
    // collapsing and shrinking deal with the rest.
    return QSize(height, height);
}

void Breadcrumb::onThemeUpdated()
{
    // Theme broadcasts may arrive while the control is still being built.
    if (!d_ptr)
        return;
    d_ptr->applyContentFont();
    d_ptr->invalidateWidths(false);
}

void Breadcrumb::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The size hint does not depend on the current width, so the parent layout need not be asked
    // again.
    d_ptr->invalidateLayout(false);
}

void Breadcrumb::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (d_ptr && event->type() == QEvent::LayoutDirectionChange)
        d_ptr->invalidateLayout(false);
}

} // namespace velora::navigation
