#pragma once

#include "core/LogicalItemAccessibleAdapter_p.h"

namespace velora::navigation {

class Stepper;

namespace detail {
class StepButton;
}

/*!
    A stepper as a page-tab list whose children are its steps. The steps are real buttons, so the
    children are the buttons' own interfaces (StepButtonAccessible), and those answer everything by
    asking back here: both ways of reaching a step always agree.
*/
class StepperAccessible final : public accessibility::detail::LogicalItemAccessibleAdapter
{
public:
    explicit StepperAccessible(Stepper *stepper);

    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    int logicalChildCount() const override;
    QAccessible::Role logicalChildRole(int index) const override;
    QString logicalChildText(int index, QAccessible::Text kind) const override;
    QRect logicalChildRect(int index) const override;
    accessibility::detail::LogicalChildState logicalChildState(int index) const override;
    int logicalFocusChild() const override;
    QStringList logicalChildActions(int index) const override;
    void performLogicalChildAction(int index, const QString &actionName) override;
    bool setLogicalChildSelected(int index, bool selected) override;

    Stepper *stepper() const;
    detail::StepButton *button(int index) const;

private:
    ~StepperAccessible() override;
};

/// One step button as a page tab; every answer comes from its stepper's interface.
class StepButtonAccessible final : public QAccessibleWidget
{
public:
    explicit StepButtonAccessible(detail::StepButton *button);

    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    /// The stepper's interface and this button's index in it; null and -1 when the stepper is gone.
    StepperAccessible *stepperInterface(int *index) const;
};

namespace detail {

QAccessibleInterface *stepperAccessibilityFactory(const QString &className, QObject *object);

} // namespace detail

} // namespace velora::navigation
