#pragma once

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::basicinput {
class ToggleSwitch;
}

namespace velora::basicinput::detail {

/// Installs basicValueAccessibilityFactory once per process; the toggle switch and the rating control
/// call it from their constructors.
void ensureBasicValueAccessibilityFactory();

/// Interfaces for toggle switches and rating controls (subclasses included); null for anything else.
QAccessibleInterface *basicValueAccessibilityFactory(const QString &key, QObject *object);

/// The toggle switch as a check box whose checked state is the switch's state, with a toggle action.
class ToggleSwitchAccessible : public QAccessibleWidget
{
public:
    explicit ToggleSwitchAccessible(ToggleSwitch *toggleSwitch);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    ToggleSwitch *toggleSwitch() const;
};

} // namespace velora::basicinput::detail
