#pragma once

#include "navigation/HeaderRow_p.h"
#include "navigation/SelectorBar.h"

namespace velora::navigation {

/*!
    The selector bar's segments: a header row with hidden segments that take no place, a 20-pixel
    indicator that travels as a pill to a newly selected segment, and a window that always shows the
    segment holding the keyboard focus (which is the selected one unless the keyboard moved it).
    Activating the selected segment does nothing, and a selection that is lost moves to the nearest
    selectable segment.
*/
class SelectorBarPrivate final : public HeaderRowItems<SelectorBar, SelectorBarItem, &SelectorBarItem::text>
{
public:
    explicit SelectorBarPrivate(SelectorBar *owner);

    static SelectorBarPrivate *get(const SelectorBar *bar) { return bar->d_ptr.get(); }

    bool isSelectableIndex(int index) const override;
    bool isItemInRow(int index) const override;
    void emitSelectionSignals() override;
    void activateItem(int index) override;

    /// @p index itself when selectable, else the selectable index nearest to it, the higher one first at
    /// each distance; -1 when there is none.
    int nearestSelectableIndex(int index) const;
    /// The focus follows the selection, or the first selectable segment, when its segment cannot take it.
    void repairFocus();
    /// Every stored item's selected flag says whether it is the selected one.
    void syncSelectedFlags();
    void clampSelectionAfterMutation(int hint, bool emitSignals);
    /// The shared rule of setItemEnabled() and setItemVisible().
    bool setItemFlag(int index, bool on, bool SelectorBarItem::*flag);

protected:
    QRect indicatorRectForCell(const QRect &cell) const override;
    void selectedIndexStored() override;
    void indicatorRectChanged() override;
    void indicatorArrived() override;
};

} // namespace velora::navigation
