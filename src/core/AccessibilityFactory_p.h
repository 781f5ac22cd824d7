#pragma once

#include <QtGui/QAccessible>

namespace velora::accessibility::detail {

/*!
    How far the answers of a library accessibility factory reach. Qt asks its factories newest first
    and takes the first answer, and the families install theirs when their first control is made, so
    two factories that could both answer for one widget would make its interface depend on the order
    in which the application created its controls. The library installs one factory with Qt instead,
    which asks the families' factories in this order; factories of one reach never answer for the same
    widget.
*/
enum class AccessibilityFactoryReach {
    /// Answers for widgets that their constructors marked for it: a mark says more than any class.
    MarkedWidgets,
    /// Answers for the classes of its own family.
    OwnClasses,
    /// Answers for a base class that classes of other families derive from (every popup, every line
    /// edit, every drop-down button): asked last, so that the interface of the derived class wins.
    BaseClasses,
};

/*!
    Adds \a factory to the library's accessibility factories, once (a repeated call changes nothing),
    and installs the library's one factory with Qt on the first call. GUI thread only, like every
    widget constructor that calls it.
*/
void installAccessibilityFactory(QAccessible::InterfaceFactory factory,
                                 AccessibilityFactoryReach reach = AccessibilityFactoryReach::OwnClasses);

/*!
    Qt makes and caches an interface for every accessibility event, also for one raised while a control's
    base class was still being built, when only the base's interface could answer. Drops the cached
    interface of \a object unless \a isOwn accepts it, so that the next query asks the factories again.
    Returns whether one was dropped; nothing happens for a null object.
*/
bool dropInterfaceBuiltTooEarly(QObject *object, bool (*isOwn)(QAccessibleInterface *iface));

} // namespace velora::accessibility::detail
