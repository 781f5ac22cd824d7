#pragma once

namespace velora::dialogs_flyouts {
class ContentDialog;
}

/*!
    Accessibility of the content dialog: a dialog named by its title unless the application named it,
    and modal while it is open and blocks its window.
*/
namespace velora::dialogs_flyouts::detail {

/// Installs the content dialog's accessibility factory once per process.
void ensureContentDialogAccessibilityFactory();

/// The title changed: a name change, unless the application set a name of its own.
void notifyContentDialogAccessibilityTitleChanged(ContentDialog *dialog);
/// Opening, closing or a change of modality: a state change of modal.
void notifyContentDialogAccessibilityModalChanged(ContentDialog *dialog);

} // namespace velora::dialogs_flyouts::detail
