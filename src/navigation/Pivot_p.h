#pragma once

#include "navigation/HeaderRow_p.h"
#include "navigation/Pivot.h"

namespace velora::navigation {

namespace detail {

/// The header holding the pivot's keyboard focus segment, -1 for none; kept while the control has no
/// keyboard focus, so callers that announce it check QWidget::hasFocus() themselves.
int pivotFocusedIndex(const Pivot *pivot);

/// Activates the header as a click would (itemActivated(), then the selection); nothing for a header
/// that cannot be selected. A slot may delete the pivot: the caller must not touch it afterwards
/// without a guard.
void activatePivotHeader(Pivot *pivot, int index);

/// The item of the header under @p point in widget coordinates, -1 over a button or nothing; brings the
/// layout up to date first.
int pivotHeaderAt(const Pivot *pivot, const QPoint &point);

} // namespace detail

/*!
    The pivot's headers: a header row whose selection bar spans the header's text and jumps to a newly
    selected header, whose window moves only when asked (a resize does not bring the selection back), and
    whose Control+Tab selects the next header. Activating the selected header speaks again
    (itemActivated()), without moving the selection.
*/
class PivotPrivate final : public HeaderRowItems<Pivot, PivotItem, &PivotItem::header>
{
public:
    explicit PivotPrivate(Pivot *owner);

    // The layout is a cache: the const queries of the control bring it up to date as well.
    static PivotPrivate *get(const Pivot *pivot) { return pivot->d_ptr.get(); }

    bool isSelectableIndex(int index) const override;
    void emitSelectionSignals() override;
    void activateItem(int index) override;

    /// Keeps a selectable selection; otherwise selects @p preferred when selectable, else the first
    /// enabled header. Emits nothing: its callers report the change.
    void clampSelectedIndexAfterMutation(int preferred);
    /// The focus follows the selection, or the first enabled header, when its header cannot take it.
    void repairFocus();

protected:
    QRect indicatorRectForCell(const QRect &cell) const override;
};

} // namespace velora::navigation
