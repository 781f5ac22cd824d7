#pragma once

#include <QtCore/QList>
#include <QtGui/QAccessible>

#include <utility>

namespace zuzezuza::test {

struct RaisedAccessibilityEvent
{
    QObject *object = nullptr;
    QAccessible::Event type = QAccessible::InvalidEvent;
    /// The changed states of a state-change event.
    QAccessible::State changed;
    /// The message and politeness of an announcement.
    QString message;
    QAccessible::AnnouncementPoliteness politeness = QAccessible::AnnouncementPoliteness::Polite;
    /// For an event about a painted part (an interface without an object of its own): the widget whose
    /// part it is and the part's child index; null and -1 otherwise.
    QObject *partOwner = nullptr;
    int part = -1;
};

/*!
    Records the accessibility events raised while it exists and puts the previous update handler back
    when it goes. Qt's update handler is process-wide, so only one recorder may exist at a time.
*/
class AccessibilityEventRecorder
{
public:
    AccessibilityEventRecorder()
    {
        events().clear();
        m_previous = QAccessible::installUpdateHandler(&record);
    }

    ~AccessibilityEventRecorder()
    {
        QAccessible::installUpdateHandler(m_previous);
        events().clear();
    }

    Q_DISABLE_COPY_MOVE(AccessibilityEventRecorder)

    void clear() { events().clear(); }

    /// The events the transient surfaces raise themselves for \a object, in order; Qt adds its own show,
    /// hide, focus and move events around them, which are left out.
    QList<QAccessible::Event> surfaceEvents(const QObject *object) const
    {
        static const QList<QAccessible::Event> ours { QAccessible::StateChanged, QAccessible::ActionChanged,
            QAccessible::ObjectReorder, QAccessible::ContextHelpStart, QAccessible::ContextHelpEnd,
            QAccessible::Alert };
        QList<QAccessible::Event> types;
        for (const RaisedAccessibilityEvent &event : std::as_const(events())) {
            if (event.object == object && ours.contains(event.type))
                types.append(event.type);
        }
        return types;
    }

    /// Every event raised for \a object, in order, limited to \a types when that is not empty.
    QList<QAccessible::Event> eventsFor(const QObject *object, const QList<QAccessible::Event> &types = {}) const
    {
        QList<QAccessible::Event> found;
        for (const RaisedAccessibilityEvent &event : std::as_const(events())) {
            if (event.object == object && (types.isEmpty() || types.contains(event.type)))
                found.append(event.type);
        }
        return found;
    }

    /// The events raised for \a widget itself (index -1) or for one of its painted parts (the part's
    /// index), in order, limited to \a types when that is not empty.
    QList<std::pair<QAccessible::Event, int>> partEventsFor(
        const QObject *widget, const QList<QAccessible::Event> &types = {}) const
    {
        QList<std::pair<QAccessible::Event, int>> found;
        for (const RaisedAccessibilityEvent &event : std::as_const(events())) {
            if (!types.isEmpty() && !types.contains(event.type))
                continue;
            if (event.object == widget)
                found.append({ event.type, -1 });
            else if (event.partOwner == widget)
                found.append({ event.type, event.part });
        }
        return found;
    }

    /// The types of partEventsFor(), without the part indexes.
    QList<QAccessible::Event> eventsWithPartsFor(
        const QObject *widget, const QList<QAccessible::Event> &types = {}) const
    {
        QList<QAccessible::Event> found;
        for (const auto &[type, part] : partEventsFor(widget, types))
            found.append(type);
        return found;
    }

    /// The object of the last event of \a type; null when there was none.
    QObject *lastObjectOf(QAccessible::Event type) const
    {
        for (auto it = events().crbegin(); it != events().crend(); ++it) {
            if (it->type == type)
                return it->object;
        }
        return nullptr;
    }

    /// The first state change raised for \a object; an InvalidEvent entry when there was none.
    RaisedAccessibilityEvent firstStateChange(const QObject *object) const
    {
        for (const RaisedAccessibilityEvent &event : std::as_const(events())) {
            if (event.object == object && event.type == QAccessible::StateChanged)
                return event;
        }
        return {};
    }

    /// The changed states of every state change raised for \a object, in order.
    QList<QAccessible::State> stateChanges(const QObject *object) const
    {
        QList<QAccessible::State> found;
        for (const RaisedAccessibilityEvent &event : std::as_const(events())) {
            if (event.object == object && event.type == QAccessible::StateChanged)
                found.append(event.changed);
        }
        return found;
    }

    /// The announcements raised for \a object, in order.
    QList<RaisedAccessibilityEvent> announcements(const QObject *object) const
    {
        QList<RaisedAccessibilityEvent> found;
        for (const RaisedAccessibilityEvent &event : std::as_const(events())) {
            if (event.object == object && event.type == QAccessible::Announcement)
                found.append(event);
        }
        return found;
    }

private:
    static QList<RaisedAccessibilityEvent> &events()
    {
        static QList<RaisedAccessibilityEvent> recorded;
        return recorded;
    }

    static void record(QAccessibleEvent *event)
    {
        RaisedAccessibilityEvent entry;
        entry.object = event->object();
        entry.type = event->type();
        if (!entry.object) {
            QAccessibleInterface *part = event->accessibleInterface();
            QAccessibleInterface *owner = part ? part->parent() : nullptr;
            if (owner && owner->object()) {
                entry.partOwner = owner->object();
                entry.part = owner->indexOfChild(part);
            }
        }
        if (event->type() == QAccessible::StateChanged)
            entry.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
        if (event->type() == QAccessible::Announcement) {
            const auto *announcement = static_cast<QAccessibleAnnouncementEvent *>(event);
            entry.message = announcement->message();
            entry.politeness = announcement->politeness();
        }
        events().append(entry);
    }

    QAccessible::UpdateHandler m_previous = nullptr;
};

} // namespace zuzezuza::test
