// The items of a row, its keyboard focus and the properties every row has.

#include "navigation/ItemRow_p.h"

#include "core/KeyboardFocus_p.h"
#include "core/TextGrowth_p.h"
#include "core/VeloraElement.h"
#include "navigation/NavigationSelectionAccessibility_p.h"

#include <QtWidgets/QWidget>

namespace velora::navigation {

ItemRowPrivate::ItemRowPrivate(QWidget *control, VeloraElement *element)
    : control(control)
    , element(element)
    , iconFontFamily(Typography::FontFamily::VeloraIcons)
{ }

ItemRowPrivate::~ItemRowPrivate()
{
    // The animation is a child of the control, which outlives this object by its QWidget part: its
    // signals must not reach a row that is gone.
    delete indicatorAnimation.data();
}

bool ItemRowPrivate::isValidIndex(int index) const
{
    return index >= 0 && index < itemCount();
}

int ItemRowPrivate::firstSelectableIndex() const
{
    const int count = itemCount();
    for (int i = 0; i < count; ++i) {
        if (isSelectableIndex(i))
            return i;
    }
    return -1;
}

int ItemRowPrivate::lastSelectableIndex() const
{
    for (int i = itemCount() - 1; i >= 0; --i) {
        if (isSelectableIndex(i))
            return i;
    }
    return -1;
}

// With five items of which 0, 2 and 4 can be selected, a step of 3 from 2 answers 4, the same as a
// step of 1: the size of the step skips nothing.
int ItemRowPrivate::nextSelectableIndex(int from, int step) const
{
    const int count = itemCount();
    if (step == 0 || count == 0)
        return -1;
    const int direction = step > 0 ? 1 : -1;
    // An invalid start is put one place outside the row, so that the first step lands on an end
    // item: with 5 items, -1 going forward looks at 0 first, and going backward it starts at 5 and
    // looks at 4.
    int i = isValidIndex(from) ? from : (direction > 0 ? -1 : count);
    for (i += direction; i >= 0 && i < count; i += direction) {
        if (isSelectableIndex(i))
            return i;
    }
    if (focusLeavesRowAtEnds)
        return -1;
    // from may still be invalid here, so a row's isSelectableIndex() has to cope with indexes
    // outside its list. The fallback is itself -1 when no item can be selected.
    return isSelectableIndex(from) ? from : firstSelectableIndex();
}

bool ItemRowPrivate::setItemFontRole(Typography::FontRole role)
{
    if (role == itemFontRole)
        return false;
    itemFontRole = role;
    // The text growth and the maximum item width both depend on the role, so the geometry counts
    // as changed; a new icon family does not report that.
    invalidateLayout(true);
    return true;
}

bool ItemRowPrivate::setIconFontFamily(const QString &family)
{
    const QString trimmed = family.trimmed();
    const QString normalized = trimmed.isEmpty() ? Typography::FontFamily::VeloraIcons : trimmed;
    // The normalized name is compared, so a blank family on a row that already uses the default is
    // no change and leaves the layout alone.
    if (normalized == iconFontFamily)
        return false;
    iconFontFamily = normalized;
    invalidateLayout(false);
    return true;
}

QFont ItemRowPrivate::itemFont() const
{
    return element->themeFont(itemFontRole).toQFont();
}

int ItemRowPrivate::itemTextGrowth() const
{
    return velora::detail::lineHeightGrowth(*element, itemFontRole);
}

int ItemRowPrivate::maximumItemWidth() const
{
    return velora::detail::grownWidth(detail::rowmetrics::MaximumItemWidth, *element, itemFontRole);
}

QFont ItemRowPrivate::iconFont(int pixelSize) const
{
    QFont font(iconFontFamily);
    font.setPixelSize(pixelSize);
    return font;
}

int ItemRowPrivate::focusedItem() const
{
    return focusedHit.kind == ItemHit ? focusedHit.index : -1;
}

void ItemRowPrivate::setFocusedItem(int index)
{
    // A negative index clears the focus whatever part held it, a button included.
    focusedHit = index >= 0 ? Hit { ItemHit, index } : Hit {};
}

void ItemRowPrivate::focusItem(int index)
{
    // Elsewhere -1 means that no target was found, and the focus stays where it is.
    const bool leaving = index == -1 && focusLeavesRowAtEnds;
    if (!leaving && !isSelectableIndex(index))
        return;
    const Hit target { ItemHit, index };
    // The keyboard user must see the focused item: focusing it again brings it back into view.
    if (focusedHit == target && (leaving || isItemShown(index)))
        return;
    // Stored first, because the reveal, the repaint and the announcement that follow may all read
    // the focused part.
    focusedHit = target;
    revealItem(index);
    focusChanged();
    accessibility::detail::notifyAccessibilityFocusedPart(accessibleControl());
}

bool ItemRowPrivate::showsFocusRing() const
{
    return velora::detail::showsKeyboardFocus(control);
}

void ItemRowPrivate::focusChanged()
{
    control->update();
}

QWidget *ItemRowPrivate::accessibleControl() const
{
    return control;
}

} // namespace velora::navigation
