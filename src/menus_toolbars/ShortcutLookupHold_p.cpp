#include "menus_toolbars/ShortcutLookupHold_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtGui/QAction>

namespace velora::menus_toolbars::detail {

ShortcutLookupHold::ShortcutLookupHold() = default;

ShortcutLookupHold::~ShortcutLookupHold()
{
    release();
}

void ShortcutLookupHold::hold(const QList<QAction *> &actions)
{
    release();
    for (QAction *action : actions) {
        if (!action || action->shortcuts().isEmpty())
            continue;
        m_held.append({ action, action->shortcuts() });
        const QSignalBlocker quiet(action);
        action->setShortcuts({});
    }
    // Installed after the changes above: their own events must not end the hold at once.
    if (!m_held.isEmpty() && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void ShortcutLookupHold::release()
{
    if (m_held.isEmpty())
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // Taken first: giving a shortcut back sends events of its own.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &entry : held) {
        if (!entry.action)
            continue;
        const QSignalBlocker quiet(entry.action.data());
        entry.action->setShortcuts(entry.shortcuts);
    }
}

bool ShortcutLookupHold::eventFilter(QObject *watched, QEvent *event)
{
    // An override the focus widget leaves unaccepted goes on to its parents before Qt looks the key
    // up; anything else means the lookup is over.
    if (event->type() != QEvent::ShortcutOverride)
        release();
    return QObject::eventFilter(watched, event);
}

} // namespace velora::menus_toolbars::detail
