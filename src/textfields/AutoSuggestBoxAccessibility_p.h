#pragma once

#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QAccessibleInterface;
class QObject;
QT_END_NAMESPACE

namespace velora::textfields {
class AutoSuggestBox;
}

/*!
    Accessibility of the auto-suggest box: an editable text with a pop-up list. The list's presence
    and open state show in the state flags, the show-menu action (Alt+Down, F4) opens it, and a
    controller relation points to it. The list lives in the window, not in the box, while it is
    shown, so it is always reached through the box's own popup.
*/
namespace velora::textfields::detail {

/// An editable-text interface with text and action access for an AutoSuggestBox; null otherwise.
QAccessibleInterface *autoSuggestBoxAccessibilityFactory(const QString &key, QObject *object);
/// Installs autoSuggestBoxAccessibilityFactory once per process.
void ensureAutoSuggestBoxAccessibilityFactory();

/// The suggestions changed: popup states, actions, and the list's rows.
void notifyAutoSuggestSuggestionsChanged(AutoSuggestBox *box);
/// The list opened or closed.
void notifyAutoSuggestPopupChanged(AutoSuggestBox *box);
/// The list's current row changed.
void notifyAutoSuggestActiveDescendantChanged(AutoSuggestBox *box);
/// The header changed; a name change only while the header is the name.
void notifyAutoSuggestNameChanged(AutoSuggestBox *box);

} // namespace velora::textfields::detail
