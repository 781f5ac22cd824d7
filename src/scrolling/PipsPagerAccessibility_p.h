#pragma once

#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtCore/QPointer>

namespace velora::scrolling {
class PipsPager;
}

namespace velora::scrolling::detail {

/*!
    A pager as a page-tab list: children 0..n-1 are the pages' pips, n the previous button and n + 1 the
    next button (present also while collapsed, then invisible). With a page count near the int limit the
    child count saturates, and the buttons past it are not reachable.
*/
class PipsPagerAccessible final : public accessibility::detail::LogicalItemAccessibleAdapter
{
public:
    explicit PipsPagerAccessible(QWidget *widget);

    int logicalChildCount() const override;
    QAccessible::Role logicalChildRole(int index) const override;
    QString logicalChildText(int index, QAccessible::Text kind) const override;
    QRect logicalChildRect(int index) const override;
    accessibility::detail::LogicalChildState logicalChildState(int index) const override;
    int logicalFocusChild() const override;
    QStringList logicalChildActions(int index) const override;
    void performLogicalChildAction(int index, const QString &actionName) override;
    bool clearLogicalSelection() override;

private:
    PipsPager *pager() const;
};

QAccessibleInterface *pipsPagerAccessibilityFactory(const QString &key, QObject *object);
void ensurePipsPagerAccessibilityFactory();

} // namespace velora::scrolling::detail
