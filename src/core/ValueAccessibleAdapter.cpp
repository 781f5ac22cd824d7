/*
 * Presents a widget's value to assistive technology through Qt's accessibility classes and raises
 * the events that announce its changes. The adapter keeps no value of its own: queries go to the
 * subclass hooks or the base class at the moment they are made. The same can-step hooks gate both
 * the list of actions and their execution. The notify functions need only the widget and do
 * nothing when it is null.
 */
#include "core/ValueAccessibleAdapter_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace velora::accessibility::detail {

ValueAccessibleAdapter::ValueAccessibleAdapter(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role, QString())
{
}

QString ValueAccessibleAdapter::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return accessibleValueText();
    return QAccessibleWidget::text(kind);
}

QAccessible::State ValueAccessibleAdapter::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const bool readOnly = accessibleValueReadOnly();
    state.readOnly = readOnly;
    // Needs the disabled flag from the base state, so the base call comes first. A hook that
    // answers true still yields to read-only or disabled.
    state.editable = accessibleValueEditable() && !readOnly && !state.disabled;
    // Here and below, a hook can raise a flag but not clear one that the base class has set.
    if (!state.busy)
        state.busy = accessibleValueBusy();
    if (!state.animated)
        state.animated = accessibleValueAnimated();
    if (!state.invalid)
        state.invalid = accessibleValueInvalid();
    return state;
}

void *ValueAccessibleAdapter::interface_cast(QAccessible::InterfaceType type)
{
    // The cast picks the matching base subobject; a void pointer made from plain this could carry
    // the wrong address for the interface.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QStringList ValueAccessibleAdapter::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (canIncreaseAccessibleValue() && !names.contains(increaseAction()))
        names.append(increaseAction());
    if (canDecreaseAccessibleValue() && !names.contains(decreaseAction()))
        names.append(decreaseAction());
    return names;
}

void ValueAccessibleAdapter::doAction(const QString &actionName)
{
    // The step is checked again because the value may have reached its limit since the client read
    // the names; the request then goes to the base class.
    if (actionName == increaseAction() && canIncreaseAccessibleValue())
        changeAccessibleValueByStep(1);
    else if (actionName == decreaseAction() && canDecreaseAccessibleValue())
        changeAccessibleValueByStep(-1);
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList ValueAccessibleAdapter::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == increaseAction())
        return {QStringLiteral("Up")};
    if (actionName == decreaseAction())
        return {QStringLiteral("Down")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

bool ValueAccessibleAdapter::accessibleValueBusy() const
{
    return false;
}

bool ValueAccessibleAdapter::accessibleValueAnimated() const
{
    return false;
}

bool ValueAccessibleAdapter::accessibleValueInvalid() const
{
    return false;
}

bool ValueAccessibleAdapter::accessibleValueEditable() const
{
    return !accessibleValueReadOnly();
}

bool ValueAccessibleAdapter::canIncreaseAccessibleValue() const
{
    return false;
}

bool ValueAccessibleAdapter::canDecreaseAccessibleValue() const
{
    return false;
}

// doAction() does not get here while both can-step hooks return false. A subclass that lets either
// return true must override this too, taking 1 as a step up and -1 as a step down.
void ValueAccessibleAdapter::changeAccessibleValueByStep(int)
{
}

QString ValueAccessibleAdapter::accessibleValueText() const
{
    return currentValue().toString();
}

void notifyValueAccessibilityValue(QWidget *widget, const QVariant &value)
{
    if (!widget)
        return;
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

void notifyValueAccessibilityState(QWidget *widget, const QAccessible::State &changed)
{
    if (!widget)
        return;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void notifyValueAccessibilityText(QWidget *widget, QAccessible::Event type)
{
    if (!widget)
        return;
    switch (type) {
    case QAccessible::ValueChanged:
    case QAccessible::StateChanged:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TableModelChanged:
    case QAccessible::Announcement:
        return;
    default:
        break;
    }
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

QString valueTextDescription(const QString &valueText, const QString &description)
{
    if (valueText.isEmpty())
        return description;
    if (description.isEmpty())
        return valueText;
    // Value "3 May" and description "Due date" give "3 May. Due date". Both texts are inserted in
    // one pass, so a "%2" inside the value stays as it is.
    return QCoreApplication::translate("ValueAccessibility", "%1. %2").arg(valueText, description);
}

void notifyValueAccessibilityValueText(QWidget *widget, const QString &valueText)
{
    if (!widget)
        return;
    // Handling the first event may delete the widget; the guard is null then and the second event
    // is skipped.
    const QPointer<QWidget> guard(widget);
    notifyValueAccessibilityValue(widget, valueText);
    if (guard)
        notifyValueAccessibilityText(widget, QAccessible::DescriptionChanged);
}

} // namespace velora::accessibility::detail
