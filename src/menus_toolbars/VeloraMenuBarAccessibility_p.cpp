/*
 * Raises the focus events that tell a screen reader which menu bar item or menu row the keyboard
 * is on. Both functions return quietly for a null argument, an action the widget does not hold, or
 * when no one listens.
 */
#include "menus_toolbars/VeloraMenuBarAccessibility_p.h"

#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace velora::menus_toolbars::detail {

void notifyMenuBarItemFocus(QMenuBar *bar, QAction *action)
{
    if (!bar || !action || !bar->hasFocus() || !accessibility::detail::accessibilityEventsHeard())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
    const qsizetype index = bar->actions().indexOf(action);
    // The action's place in actions() serves as child number, so both must count alike.
    QAccessibleInterface *item = iface && index >= 0 ? iface->child(int(index)) : nullptr;
    if (!item)
        return;
    QAccessibleEvent event(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void notifyMenuEntryFocus(QMenu *menu, QAction *entry)
{
    if (!menu || !entry || !accessibility::detail::accessibilityEventsHeard())
        return;
    const qsizetype index = menu->actions().indexOf(entry);
    if (index < 0)
        return;
    QAccessibleEvent event(menu, QAccessible::Focus);
    // The child index names the row; the event's object is the menu itself.
    event.setChild(int(index));
    QAccessible::updateAccessibility(&event);
}

} // namespace velora::menus_toolbars::detail
