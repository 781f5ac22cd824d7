#pragma once

QT_BEGIN_NAMESPACE
class QAction;
class QMenu;
class QMenuBar;
QT_END_NAMESPACE

/*
    The menu bar keeps its keyboard position itself rather than in Qt's active action, and Qt raises no
    focus event for a menu bar taking the focus: the bar tells a screen reader which of its items the
    keyboard is on.
*/
namespace velora::menus_toolbars::detail {

/// A focus event for \a action's item of \a bar, while the bar has the keyboard focus.
void notifyMenuBarItemFocus(QMenuBar *bar, QAction *action);
/// A focus event for \a entry of \a menu, which a menu made current by code does not raise itself.
void notifyMenuEntryFocus(QMenu *menu, QAction *entry);

} // namespace velora::menus_toolbars::detail
