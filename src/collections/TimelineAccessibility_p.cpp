/*
 * Answers accessibility queries about a timeline by translating child numbers into model rows.
 * Text, rectangle, state and the focus action all resolve their number through row(), which checks
 * it against the present row count, so a number left over from before a removal cannot index past
 * the end. The factory at the end connects this to Qt: once installed, it supplies the adapter
 * when an interface for a timeline is requested.
 */
#include "collections/TimelineAccessibility_p.h"

#include "collections/Timeline.h"
#include "core/AccessibilityFactory_p.h"

#include <QtWidgets/QAbstractItemView>

namespace velora::collections {

using accessibility::detail::LogicalChildState;

TimelineAccessible::TimelineAccessible(Timeline *timeline)
    : LogicalItemAccessibleAdapter(timeline, QAccessible::List)
{ }

TimelineAccessible::~TimelineAccessible() = default;

// Null when the widget is gone or no longer a Timeline, as during its destruction, so the result
// has to be tested.
Timeline *TimelineAccessible::timeline() const
{
    return qobject_cast<Timeline *>(widget());
}

// With 5 rows, 0 to 4 give an index and -1 or 5 an invalid one. Root index and model column come
// from the view, so the children match the rows it shows.
QModelIndex TimelineAccessible::row(int index) const
{
    const Timeline *t = timeline();
    const QAbstractItemModel *model = t ? t->model() : nullptr;
    if (!model || index < 0 || index >= model->rowCount(t->rootIndex()))
        return {};
    return model->index(index, t->modelColumn(), t->rootIndex());
}

int TimelineAccessible::logicalChildCount() const
{
    const Timeline *t = timeline();
    return t && t->model() ? t->model()->rowCount(t->rootIndex()) : 0;
}

QAccessible::Role TimelineAccessible::logicalChildRole(int) const
{
    return QAccessible::ListItem;
}

QString TimelineAccessible::logicalChildText(int index, QAccessible::Text kind) const
{
    const QModelIndex item = row(index);
    if (!item.isValid())
        return {};
    if (kind == QAccessible::Name) {
        const QVariant name = item.data(Qt::AccessibleTextRole);
        // Validity decides, not content: an empty accessible text supplied by the model stands as
        // the name and does not fall back to the title.
        return name.isValid() ? name.toString() : item.data(Qt::DisplayRole).toString();
    }
    if (kind != QAccessible::Description)
        return {};
    const QVariant description = item.data(Qt::AccessibleDescriptionRole);
    if (description.isValid())
        return description.toString();
    // Empty texts are skipped so that no stray separators appear: timestamp "09:00", no
    // description and status 2 give "09:00; Success".
    QStringList parts;
    for (const int role : { int(Timeline::TimestampRole), int(Timeline::DescriptionRole) }) {
        const QString text = item.data(role).toString();
        if (!text.isEmpty())
            parts.append(text);
    }
    // A missing or non-numeric status converts to 0, which like any unknown number adds no word.
    switch (item.data(Timeline::StatusRole).toInt()) {
    case Timeline::Active:
        parts.append(Timeline::tr("Active"));
        break;
    case Timeline::Success:
        parts.append(Timeline::tr("Success"));
        break;
    case Timeline::Warning:
        parts.append(Timeline::tr("Warning"));
        break;
    case Timeline::Error:
        parts.append(Timeline::tr("Error"));
        break;
    default:
        break;
    }
    return parts.join(QStringLiteral("; "));
}

QRect TimelineAccessible::logicalChildRect(int index) const
{
    const Timeline *t = timeline();
    const QModelIndex item = row(index);
    if (!t || !item.isValid())
        return {};
    const QWidget *viewport = t->viewport();
    // Clipped to the viewport before conversion to screen coordinates: a 40 pixel row with 10
    // pixels above the top edge reports a height of 30. A row scrolled out entirely gives an empty
    // rectangle.
    const QRect visible = t->visualRect(item) & viewport->rect();
    if (visible.isEmpty())
        return {};
    return QRect(viewport->mapToGlobal(visible.topLeft()), visible.size());
}

// A number without a row returns the state untouched, before valid is set.
LogicalChildState TimelineAccessible::logicalChildState(int index) const
{
    LogicalChildState state;
    const Timeline *t = timeline();
    const QModelIndex item = row(index);
    if (!t || !item.isValid())
        return state;
    state.valid = true;
    state.enabled = t->isEnabled() && (item.flags() & Qt::ItemIsEnabled);
    state.focusable = state.enabled;
    state.focused = t->hasFocus() && t->currentIndex() == item;
    state.invisible = !t->isVisible();
    // A partly visible row does not count as off screen, which agrees with logicalChildRect()
    // giving it a rectangle.
    state.offscreen = !t->visualRect(item).intersects(t->viewport()->rect());
    state.readOnly = true;
    return state;
}

// Gives -1 unless the timeline itself has the focus, even if a current row is set.
int TimelineAccessible::logicalFocusChild() const
{
    const Timeline *t = timeline();
    if (!t || !t->hasFocus() || !t->currentIndex().isValid())
        return -1;
    return t->currentIndex().row();
}

QStringList TimelineAccessible::logicalChildActions(int index) const
{
    if (logicalChildState(index).enabled)
        return { QAccessibleActionInterface::setFocusAction() };
    return {};
}

void TimelineAccessible::performLogicalChildAction(int index, const QString &actionName)
{
    Timeline *t = timeline();
    // The state is checked again because the row may have been removed or disabled since the
    // action was offered.
    if (!t || actionName != QAccessibleActionInterface::setFocusAction() || !logicalChildState(index).enabled)
        return;
    const QModelIndex item = row(index);
    t->scrollTo(item, QAbstractItemView::EnsureVisible);
    // Set before the focus arrives, since an item view that gains focus without a current row may
    // choose one itself.
    t->setCurrentIndex(item);
    t->setFocus(Qt::OtherFocusReason);
}

bool TimelineAccessible::logicalSelectionSupported() const
{
    return false;
}

namespace detail {

// Returning null lets Qt go on to the other installed factories.
QAccessibleInterface *timelineAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *timeline = qobject_cast<Timeline *>(object))
        return new TimelineAccessible(timeline);
    return nullptr;
}

void ensureTimelineAccessibilityFactory()
{
    // The static initialiser runs at the first call only, so later timelines do not add the
    // factory again.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(timelineAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace detail

} // namespace velora::collections
