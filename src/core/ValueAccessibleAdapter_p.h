#pragma once

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::accessibility::detail {

/*!
    Base of the accessible interface of a control that shows a value. The subclass gives the
    QAccessibleValueInterface operations and accessibleValueReadOnly(); the other hooks default to a
    plain, idle, editable value without steps. Increase and decrease are offered only while a step is
    possible, and are bound to the Up and Down keys.
*/
class ValueAccessibleAdapter : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    ValueAccessibleAdapter(QWidget *widget, QAccessible::Role role);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    virtual bool accessibleValueReadOnly() const = 0;
    virtual bool accessibleValueBusy() const;
    virtual bool accessibleValueAnimated() const;
    virtual bool accessibleValueInvalid() const;
    /// Not read-only by default; a read-only or disabled value is never reported editable.
    virtual bool accessibleValueEditable() const;
    virtual bool canIncreaseAccessibleValue() const;
    virtual bool canDecreaseAccessibleValue() const;
    virtual void changeAccessibleValueByStep(int steps);
    /// The text for QAccessible::Value; currentValue() as a string by default.
    virtual QString accessibleValueText() const;
};

/// A value-changed event for the widget carrying \a value.
void notifyValueAccessibilityValue(QWidget *widget, const QVariant &value);
/// A state-changed event for the widget whose changed flags are \a changed.
void notifyValueAccessibilityState(QWidget *widget, const QAccessible::State &changed);
/*!
    A plain event of \a type for the widget, such as QAccessible::NameChanged or DescriptionChanged.
    Types that Qt carries only in their own event classes (value, state, text and caret changes, table
    model changes, announcements) raise nothing: a plain event of such a type would be read as the
    larger class by the platform bridge.
*/
void notifyValueAccessibilityText(QWidget *widget, QAccessible::Event type);

/*!
    The description of a control whose value is a text rather than a number (a date, a chart point):
    \a valueText first, then \a description, either left out when empty. Qt's AT-SPI bridge carries
    values only through a numeric value interface, so such a value is heard in the description.
*/
QString valueTextDescription(const QString &valueText, const QString &description);
/// A value-changed event carrying \a valueText, then a description change for the widget, through
/// which AT-SPI clients hear the new text (see valueTextDescription()).
void notifyValueAccessibilityValueText(QWidget *widget, const QString &valueText);

} // namespace velora::accessibility::detail
