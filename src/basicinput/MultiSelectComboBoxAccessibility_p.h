#pragma once

namespace velora::basicinput {
class MultiSelectComboBox;
}

namespace velora::basicinput::detail {

/// Installs the factory for the control, its select-all box and its list once per process.
void ensureMultiSelectComboBoxAccessibilityFactory();
/// Expanded/collapsed state change on \a control; null does nothing.
void notifyMultiSelectComboBoxOpenChanged(MultiSelectComboBox *control);
/// Whether accessibility events reach anyone: a platform bridge or an installed update handler.
bool multiSelectAccessibilityListening();
/// Value change on \a control, then a description change: both carry the chosen texts.
void notifyMultiSelectComboBoxSelectionChanged(MultiSelectComboBox *control);

} // namespace velora::basicinput::detail
