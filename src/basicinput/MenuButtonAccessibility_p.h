#pragma once

#include <QtCore/qglobal.h>

QT_BEGIN_NAMESPACE
class QAccessibleInterface;
QT_END_NAMESPACE

namespace velora::basicinput {
class DropDownButton;
class SplitButton;
} // namespace velora::basicinput

/*
    Drop-down and split buttons, and their subclasses, are presented as menu buttons: role ButtonMenu,
    a show-menu action with the keys that open the menu, and expanded or collapsed states that follow
    the menu. The interfaces keep no state; every answer is read from the button.
*/
namespace velora::basicinput::detail {

/// Installs the factory once per process and makes sure \a button is presented by it, also when Qt
/// cached another interface for it while it was being built. Returns the button's interface.
QAccessibleInterface *initializeMenuButtonAccessibility(DropDownButton *button);
void initializeMenuButtonAccessibility(SplitButton *button);

/// After a menu was set, replaced or destroyed: a state change of expanded, collapsed, expandable and
/// hasPopup when \a statesChanged (a menu came or went), then always an ActionChanged event.
void notifyMenuButtonMenuAccessibility(DropDownButton *button, bool statesChanged);
void notifyMenuButtonMenuAccessibility(SplitButton *button, bool statesChanged);

/// After the open state changed: a state change of expanded and collapsed.
void notifyMenuButtonOpenAccessibility(DropDownButton *button);
void notifyMenuButtonOpenAccessibility(SplitButton *button);

} // namespace velora::basicinput::detail
