#pragma once

#include "core/VeloraElement.h"

namespace velora::basicinput {
class DropDownButton;
class SplitButton;
} // namespace velora::basicinput

namespace velora::basicinput::detail {

/*!
    Opens the menu of a drop-down or split button below it; in right-to-left layouts the menu's right
    edge meets the button's. Nothing happens for a null or disabled button, without a menu, or while
    the menu is showing. The button takes focus first unless it refuses focus.
*/
void showMenuButtonMenu(DropDownButton *button);
void showMenuButtonMenu(SplitButton *button);

/// Padding and icon-text gap of a button size, as the library button measures them.
struct MenuButtonMetrics
{
    int horizontalPadding;
    int verticalPadding;
    int gap;
};
MenuButtonMetrics menuButtonMetrics(int buttonSize, const VeloraElement::Spacing &spacing);

} // namespace velora::basicinput::detail
