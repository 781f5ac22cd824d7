#pragma once

#include "navigation/ItemRow_p.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QVariant>
#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QFontMetrics;
QT_END_NAMESPACE

namespace velora::navigation {

namespace detail {

/// The fixed sizes of a header row, in pixels, beside those of every row; they follow neither the theme
/// nor the font.
namespace headerrow {
using namespace rowmetrics;
inline constexpr int RowHeight = 44;
inline constexpr int ItemHeight = 36;
inline constexpr int Padding = 16;
/// The icon square, the icon glyphs and the overflow buttons' glyphs.
inline constexpr int IconSize = 16;
} // namespace headerrow

} // namespace detail

/*!
    A row of painted headers, a label with an optional icon glyph each, as the pivot and the selector bar
    show them. When the headers do not fit, the row shows a window of consecutive headers that starts at
    an anchor item, between two scroll buttons (back and forward) or before a More button that reports
    the headers outside the window. Layout is lazy: changes mark it dirty and the next paint, hit test or
    query lays the row out again.

    The selected item, its accessible description and the bookkeeping that closes every change of the
    item list live here too; what a row's own rules decide (which item takes over a selection, whether
    activating the selected item speaks) stays with the row.
*/
class HeaderRowPrivate : public ItemRowPrivate
{
public:
    enum HeaderHitKind : int {
        BackHit = 2,
        ForwardHit = 3,
        MoreHit = 4,
    };

    /// One laid-out header.
    struct Record
    {
        int index = -1;
        /// The cell: painted, hit-tested and reported as the item's geometry.
        QRect rect;
        /// Null when the item has no icon glyph.
        QRect iconRect;
        QRect textRect;
        /// Where the selection indicator sits while this item is selected.
        QRect indicatorRect;
        bool enabled = true;
    };

    /// The fields of an item, whose changes the row reports each in its own way.
    enum class ItemField {
        Label,
        IconGlyph,
        AccessibleName,
        Data,
    };

    using ItemRowPrivate::ItemRowPrivate;

    /// The row and its headers, grown with the headers' text at larger font scales.
    int rowHeight() const { return detail::headerrow::RowHeight + itemTextGrowth(); }
    int itemHeight() const { return detail::headerrow::ItemHeight + itemTextGrowth(); }

    // The items, as each row stores them.
    virtual QString itemLabel(int index) const = 0;
    virtual QString itemIconGlyph(int index) const = 0;
    virtual QString itemAccessibleName(int index) const = 0;
    virtual bool isItemEnabled(int index) const = 0;
    /// Whether the item takes a place in the row at all.
    virtual bool isItemInRow(int) const { return true; }
    /// What assistive technology calls the item: its accessible name, else its label.
    QString announcedName(int index) const;
    /// The items that take a place in the row, ascending.
    QList<int> rowItemIndexes() const;

    // Signals of the control, which the shared bookkeeping raises.
    virtual void emitSelectionSignals() = 0;
    virtual void emitItemCountChanged() = 0;
    virtual void emitItemsChanged() = 0;
    /// The More button was activated.
    virtual void emitOverflowActivated() = 0;
    /// What activating an item (a click, Space, the accessibility press action) does; may end with the
    /// control deleted.
    virtual void activateItem(int index) = 0;

    // Selection and changes of the items (HeaderRow.cpp).
    /// The one way the selection moves to a chosen value: nothing unless @p index is -1 or selectable
    /// and not selected already. Emits the control's selection signals when asked.
    bool setSelectedIndexInternal(int index, bool emitSignals);
    void updateAccessibleText();
    /// Closes a change of the item list: layout, accessible description and events, then the selection
    /// signals when @p selectionChanged, then itemCountChanged() and itemsChanged(); stops emitting
    /// when a slot deletes the control.
    void finishListChange(bool selectionChanged);
    /// Closes a change of the enabled or visible flag of @p index: layout, accessible description and state
    /// event, then, when the selection moved, its event (when @p announceSelection) and signals, then
    /// itemsChanged().
    void finishItemStateChange(int index, bool selectionChanged, bool announceSelection);
    /// The list was emptied: no selection, no focus, no hovered or pressed part, the window at the start.
    void finishClear(bool hadSelection);
    bool setOverflowBehavior(int behavior);

    // Layout (HeaderRowLayout.cpp).
    int naturalItemWidth(int index, const QFontMetrics &fm) const;
    QList<int> computeVisibleIndexes(
        const QList<int> &candidates, int available, const QList<int> &widths, bool overflowing) const;
    void updateLayout();
    void invalidateLayout(bool geometryChanged) override;
    void ensureLayout();
    bool isItemShown(int index) override;
    /// A header outside the window becomes the first one shown; there is no minimal scroll.
    void revealItem(int index) override;
    /// One visible item backward for a negative @p direction, forward otherwise.
    void scrollOverflow(int direction);
    const Record *recordForItem(int index) const;
    /// The cell of the item, null when it is not laid out; brings the layout up to date.
    QRect itemGeometry(int index);
    QRect indicatorRectForItem(int index) const;
    bool usesMoreButton() const;
    /// Whether the scroll buttons have somewhere to go, as of the last layout pass.
    bool isBackAvailable() const;
    bool isForwardAvailable() const;

    // Painting and parts (HeaderRowPainting.cpp).
    QColor itemTextColor(int index) const;
    void paint(QPainter &painter);
    Hit hitTest(const QPoint &point) override;
    bool isInteractiveHit(const Hit &hit) override;
    void activateHit(const Hit &hit) override;

    QList<Record> records;
    QList<int> shownIndexes;
    QList<int> hiddenIndexes;
    QRect rowRect;
    QRect backRect;
    QRect forwardRect;
    QRect moreRect;
    /// The item an overflowing row starts its window at.
    int anchorIndex = 0;
    /// The first and last item that take a place in the row, as of the last layout pass; -1 for none.
    int firstInRow = -1;
    int lastInRow = -1;
    bool layoutDirty = true;
    /// The label font the last layout pass measured with; painting draws with the same.
    QFont layoutFont;
    /// Any value other than 1 (the More button) lays out the scroll buttons.
    int overflowBehavior = 0;
    QString mirroredAccessibleDescription;

    // What the rows' rules differ in.
    /// A shown header with no room left keeps an empty cell instead of ending the row.
    bool keepsEmptyCells = false;
    /// An anchor past the last item starts the window at the last item, not at the first.
    bool clampsAnchorToLastItem = false;
    /// An overflowing row always shows the focused item: a window that lost it restarts at it.
    bool windowKeepsFocusedItem = false;
    /// A disabled row dims its overflow buttons as well.
    bool dimsButtonsWhenDisabled = false;
    /// Labels longer than their cell are cut at its edge rather than drawn on.
    bool clipsLabels = false;

protected:
    /// Where the indicator sits under a header cell.
    virtual QRect indicatorRectForCell(const QRect &cell) const = 0;
    /// The selected index was just stored.
    virtual void selectedIndexStored() { }

    /// The label, icon glyph, accessible name or data of an item was stored: layout, accessible texts and
    /// events as the field asks, then itemsChanged().
    void itemFieldChanged(int index, ItemField kind);

private:
    void paintItem(QPainter &painter, const Record &record) const;
    /// Where the focus ring goes: the cell of the focused header above its selection indicator, or the
    /// overflow button holding the focus; null for none.
    QRect focusedPartRect() const;
    void paintOverflowButton(
        QPainter &painter, const QRect &rect, const QString &glyph, const Hit &hit, bool available) const;
};

/*!
    What a header row takes from its item type and its control alone: the item list, what the row reads
    from an item (the label from @p Label), and the control's signals that the shared bookkeeping
    raises.
*/
template<typename Control, typename Item, QString Item::*Label> class HeaderRowItems : public HeaderRowPrivate
{
public:
    explicit HeaderRowItems(Control *control)
        : HeaderRowPrivate(control, control)
        , q(control)
    { }

    int itemCount() const override { return int(items.size()); }
    QString itemLabel(int index) const override { return items.at(index).*Label; }
    QString itemIconGlyph(int index) const override { return items.at(index).iconGlyph; }
    QString itemAccessibleName(int index) const override { return items.at(index).accessibleName; }
    bool isItemEnabled(int index) const override { return items.at(index).enabled; }
    void emitItemCountChanged() override { Q_EMIT q->itemCountChanged(itemCount()); }
    void emitItemsChanged() override { Q_EMIT q->itemsChanged(); }
    void emitOverflowActivated() override { Q_EMIT q->overflowActivated(hiddenIndexes); }

    /// Stores @p value in a field of the item and reports it; false for an invalid index or an equal value.
    template<typename Value>
    bool setItemField(int index, Value Item::*field, const Value &value, ItemField kind)
    {
        if (!isValidIndex(index) || items.at(index).*field == value)
            return false;
        items[index].*field = value;
        itemFieldChanged(index, kind);
        return true;
    }

    Control *const q;
    QList<Item> items;
};

} // namespace velora::navigation
