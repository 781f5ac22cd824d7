#pragma once

#include "core/LogicalItemAccessibleAdapter_p.h"
#include "scrolling/AnnotatedScrollBar.h"

namespace velora::scrolling::detail {

/*!
    A bar as a scroll bar with a value; every label, also one the layout drops, is a pressable link
    child addressed by its position in the label list. Setting the value does not drive a connected
    view; the increase and decrease actions do.
*/
class AnnotatedScrollBarAccessible final : public accessibility::detail::LogicalItemAccessibleAdapter,
                                           public QAccessibleValueInterface
{
public:
    explicit AnnotatedScrollBarAccessible(QWidget *widget);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    int logicalChildCount() const override;
    QAccessible::Role logicalChildRole(int index) const override;
    QString logicalChildText(int index, QAccessible::Text kind) const override;
    QRect logicalChildRect(int index) const override;
    accessibility::detail::LogicalChildState logicalChildState(int index) const override;
    QStringList logicalChildActions(int index) const override;
    void performLogicalChildAction(int index, const QString &actionName) override;
    bool logicalSelectionSupported() const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    AnnotatedScrollBar *bar() const;
    /// The layout entry of the label at list position @p index, null when the layout dropped it.
    const AnnotatedScrollBar::VisibleLabel *visibleEntry(int index) const;
};

void ensureAnnotatedScrollBarAccessibilityFactory();
void notifyAnnotatedScrollBarValueChanged(AnnotatedScrollBar *bar);
void notifyAnnotatedScrollBarRangeChanged(AnnotatedScrollBar *bar);
void notifyAnnotatedScrollBarStructureChanged(AnnotatedScrollBar *bar);

} // namespace velora::scrolling::detail
