#include "core/AccessibilityFactory_p.h"

#include <QtCore/QList>

#include <algorithm>

namespace velora::accessibility::detail {

namespace {

struct RegisteredFactory
{
    QAccessible::InterfaceFactory factory = nullptr;
    AccessibilityFactoryReach reach = AccessibilityFactoryReach::OwnClasses;
};

QList<RegisteredFactory> &registeredFactories()
{
    static QList<RegisteredFactory> factories;
    return factories;
}

// Qt calls this once for each class of the object, the most derived first; the families' factories
// decide by the object itself, so the first call settles it, by reach and never by install order.
QAccessibleInterface *libraryAccessibilityFactory(const QString &className, QObject *object)
{
    if (!object)
        return nullptr;
    for (const RegisteredFactory &entry : std::as_const(registeredFactories())) {
        if (QAccessibleInterface *iface = entry.factory(className, object))
            return iface;
    }
    return nullptr;
}

} // namespace

void installAccessibilityFactory(QAccessible::InterfaceFactory factory, AccessibilityFactoryReach reach)
{
    if (!factory)
        return;
    QList<RegisteredFactory> &factories = registeredFactories();
    const auto same = [factory](const RegisteredFactory &entry) { return entry.factory == factory; };
    if (std::any_of(factories.cbegin(), factories.cend(), same))
        return;
    if (factories.isEmpty())
        QAccessible::installFactory(libraryAccessibilityFactory);
    // After every factory of the same or a nearer reach: the list stays ordered by reach.
    const auto after = std::find_if(factories.begin(), factories.end(),
        [reach](const RegisteredFactory &entry) { return int(entry.reach) > int(reach); });
    factories.insert(after, RegisteredFactory { factory, reach });
}

bool dropInterfaceBuiltTooEarly(QObject *object, bool (*isOwn)(QAccessibleInterface *iface))
{
    if (!object)
        return false;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface || isOwn(iface))
        return false;
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    return true;
}

} // namespace velora::accessibility::detail
