#pragma once

#include <QtWidgets/QAccessibleWidget>

namespace velora::status_info {
class ToolTip;
}

namespace velora::status_info::detail {

/// A tool tip as assistive technology sees it: a tool tip, named by its text, describing its target.
class ToolTipAccessible : public QAccessibleWidget
{
public:
    explicit ToolTipAccessible(ToolTip *tip);

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;

private:
    ToolTip *tip() const;
};

/// Installs the tool tips' accessibility factory, once per process.
void ensureToolTipAccessibilityFactory();

void notifyToolTipAccessibilityTextChanged(ToolTip *tip);
void notifyToolTipAccessibilityVisibilityChanged(ToolTip *tip);
void notifyToolTipAccessibilityTargetChanged(ToolTip *tip);

} // namespace velora::status_info::detail
