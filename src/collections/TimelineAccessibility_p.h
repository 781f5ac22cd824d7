#pragma once

#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtCore/QModelIndex>

namespace velora::collections {

class Timeline;

/*!
    A timeline as a read-only list whose children are its rows. A row is named by its title (or its
    accessible text), described by its timestamp, description and status word (or its accessible
    description), cannot be selected, and offers one action that moves the keyboard focus to it.
    Everything is read from the timeline and its model when asked.
*/
class TimelineAccessible final : public accessibility::detail::LogicalItemAccessibleAdapter
{
public:
    explicit TimelineAccessible(Timeline *timeline);

    int logicalChildCount() const override;
    QAccessible::Role logicalChildRole(int index) const override;
    QString logicalChildText(int index, QAccessible::Text kind) const override;
    QRect logicalChildRect(int index) const override;
    accessibility::detail::LogicalChildState logicalChildState(int index) const override;
    int logicalFocusChild() const override;
    QStringList logicalChildActions(int index) const override;
    void performLogicalChildAction(int index, const QString &actionName) override;
    bool logicalSelectionSupported() const override;

private:
    ~TimelineAccessible() override;

    Timeline *timeline() const;
    QModelIndex row(int index) const;
};

namespace detail {

/// A TimelineAccessible for a timeline (subclasses included), null for anything else.
QAccessibleInterface *timelineAccessibilityFactory(const QString &className, QObject *object);
/// Installs the factory once per process; called from the Timeline constructor.
void ensureTimelineAccessibilityFactory();

} // namespace detail

} // namespace velora::collections
