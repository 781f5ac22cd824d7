/*
 * Presents the toggle switch to assistive technology. A factory, installed once, makes an
 * interface for a switch or a rating control; the switch's interface keeps no state of its own and
 * asks the live widget on each call. Its toggle action goes through setIsOn(), so it has the same
 * effects and signals as a click.
 */
#include "basicinput/ToggleSwitchAccessibility_p.h"

#include "basicinput/RatingControl.h"
#include "basicinput/RatingControlAccessibility_p.h"
#include "basicinput/ToggleSwitch.h"
#include "core/AccessibilityFactory_p.h"

namespace velora::basicinput::detail {

void ensureBasicValueAccessibilityFactory()
{
    // The static's initialiser runs on the first call, and C++ makes sure that concurrent callers
    // run it once.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(basicValueAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface *basicValueAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *toggleSwitch = qobject_cast<ToggleSwitch *>(object))
        return new ToggleSwitchAccessible(toggleSwitch);
    if (auto *rating = qobject_cast<RatingControl *>(object))
        return new RatingControlAccessible(rating);
    // Null lets Qt go on to other factories.
    return nullptr;
}

ToggleSwitchAccessible::ToggleSwitchAccessible(ToggleSwitch *toggleSwitch)
    : QAccessibleWidget(toggleSwitch, QAccessible::CheckBox)
{ }

ToggleSwitch *ToggleSwitchAccessible::toggleSwitch() const
{
    // Null once the widget is gone, since an interface can outlive it; the methods below check for
    // this.
    return qobject_cast<ToggleSwitch *>(object());
}

QAccessible::State ToggleSwitchAccessible::state() const
{
    QAccessible::State state;
    const ToggleSwitch *toggle = toggleSwitch();
    if (toggle) {
        state = QAccessibleWidget::state();
        state.checked = toggle->isOn();
    }
    state.checkable = true;
    return state;
}

QStringList ToggleSwitchAccessible::actionNames() const
{
    const ToggleSwitch *toggle = toggleSwitch();
    if (!toggle)
        return {};
    QStringList names = QAccessibleWidget::actionNames();
    if (toggle->isEnabled() && !names.contains(toggleAction()))
        names.append(toggleAction());
    return names;
}

void ToggleSwitchAccessible::doAction(const QString &actionName)
{
    ToggleSwitch *toggle = toggleSwitch();
    if (!toggle)
        return;
    // Repeats the enabled check that toggle() makes; setIsOn() alone would act on a disabled
    // switch.
    if (actionName == toggleAction() && toggle->isEnabled())
        toggle->setIsOn(!toggle->isOn());
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList ToggleSwitchAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == toggleAction())
        return { QStringLiteral("Space") };
    if (!toggleSwitch())
        return {};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace velora::basicinput::detail
