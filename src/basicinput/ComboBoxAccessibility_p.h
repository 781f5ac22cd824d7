#pragma once

namespace velora::basicinput {
class ComboBox;
}

/*!
    Accessibility of the combo box. Qt's own combo-box interface reads its open state from Qt's popup,
    which this box never shows; this one reads the box's own list instead: expanded while it is open,
    collapsed otherwise, and while it is open a controller relation names it.
*/
namespace velora::basicinput::detail {

/// Installs the combo box's accessibility factory once per process.
void ensureComboBoxAccessibilityFactory();
/// The list opened or closed: an expanded/collapsed state change on \a box; null does nothing.
void notifyComboBoxOpenChanged(ComboBox *box);

} // namespace velora::basicinput::detail
