#pragma once

#include <QtCore/QString>
#include <QtGui/QAccessible>

#include <memory>

QT_BEGIN_NAMESPACE
class QAccessibleEvent;
QT_END_NAMESPACE

namespace velora::textfields {
class PasswordBox;
}

/*!
    Accessibility of the password box. While the password is not shown, nothing that assistive
    technology can read carries it: the text interface and the value hold one mask character per
    character (nothing at all without echo), and the text events that the editor raises while the
    user types are rewritten the same way before they leave the process. The box is named by its
    header when the application gave it no name.
*/
namespace velora::textfields::detail {

/// Installs the password box's accessibility factory and event masking once per process.
void ensurePasswordBoxAccessibility();

/// True when \a box shows its password in clear (Visible mode or a peek).
bool passwordBoxShowsText(const PasswordBox *box);

/// What assistive technology may read of \a text in \a box: the text itself while it is shown, else
/// one mask character per character, or nothing when the box echoes nothing.
QString exposedPasswordText(const PasswordBox *box, const QString &text);

/*!
    For a text or value event of a password box that does not show its password, an equal event
    whose texts are masked; null for every other event (which then goes on unchanged).
*/
std::unique_ptr<QAccessibleEvent> maskedPasswordBoxEvent(QAccessibleEvent *event);

/// The header changed: a name change, unless the application set a name of its own.
void notifyPasswordBoxAccessibilityHeaderChanged(PasswordBox *box);
/// The password was shown or hidden: a state change of the password flag.
void notifyPasswordBoxAccessibilityEchoChanged(PasswordBox *box);

} // namespace velora::textfields::detail
