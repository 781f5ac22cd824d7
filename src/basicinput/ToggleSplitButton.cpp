/*
 * Makes the split button checkable from construction on; everything else comes from the base
 * class.
 */
#include "basicinput/ToggleSplitButton.h"

namespace velora::basicinput {

ToggleSplitButton::ToggleSplitButton(const QString &text, QWidget *parent)
    : SplitButton(text, parent)
{
    setCheckable(true);
}

ToggleSplitButton::~ToggleSplitButton() = default;

} // namespace velora::basicinput
