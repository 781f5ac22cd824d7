/*
 * Tracks widgets that a control shows but that others may move or delete, and tells the control
 * when one leaves without its doing. add() makes a record, watches destruction through a signal
 * and reparenting through an event filter; both paths meet in depart(), which drops the record and
 * then runs the handler. When the control itself lets go, forget(), take() and release() drop the
 * record first, so their own reparenting or deletion is not reported as a departure. Moves between
 * the control's inner parts belong inside an InternalMove scope.
 */
#include "core/HostedWidgets_p.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <utility>

namespace velora::detail {

HostedWidgets::HostedWidgets(QWidget *host, DepartureHandler handler)
    : m_host(host)
    , m_handler(std::move(handler))
{ }

// Ends the watching only: widgets still recorded are neither deleted nor handed back by their
// ownership, so a control that wants that calls release() on them first.
HostedWidgets::~HostedWidgets()
{
    for (const Record &record : std::as_const(m_records)) {
        QObject::disconnect(record.destroyedConnection);
        if (record.widget)
            record.widget->removeEventFilter(this);
    }
    // Going from a slot run for a widget being deleted: that widget finishes its own destruction, out
    // of the tree the control is about to delete.
    if (auto *dying = static_cast<QWidget *>(m_dying); dying && m_host->isAncestorOf(dying))
        dying->setParent(nullptr);
}

void HostedWidgets::addHolder(QWidget *holder)
{
    if (holder && !m_holders.contains(holder))
        m_holders.append(holder);
}

void HostedWidgets::setHoldTest(std::function<bool(const QWidget *)> test)
{
    m_holdTest = std::move(test);
}

// Looks at the direct parent only, unless a hold test is set, which then decides alone. With host
// > page > button, the button is held only when page was registered by addHolder(). A deleted
// holder leaves a null entry, which cannot match because a null parent has already returned.
bool HostedWidgets::isHeld(const QWidget *widget) const
{
    if (!widget)
        return false;
    if (m_holdTest)
        return m_holdTest(widget);
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return false;
    if (parent == m_host)
        return true;
    for (const QPointer<QWidget> &holder : m_holders) {
        if (holder == parent)
            return true;
    }
    return false;
}

// Call this before moving a new widget into the control, since its current parent is recorded as
// the former one. For a widget already recorded the old entry is kept: its parent may by now be
// the control itself.
void HostedWidgets::add(QWidget *widget, WidgetOwnership ownership)
{
    if (widget)
        add(widget, ownership, m_records.contains(widget) ? formerParent(widget) : widget->parentWidget());
}

void HostedWidgets::add(QWidget *widget, WidgetOwnership ownership, QWidget *formerParent)
{
    if (!widget)
        return;
    auto existing = m_records.find(widget);
    if (existing != m_records.end()) {
        existing->ownership = ownership;
        existing->formerParent = formerParent;
        return;
    }
    Record record;
    record.widget = widget;
    record.formerParent = formerParent;
    record.ownership = ownership;
    record.destroyedConnection = QObject::connect(
        widget, &QObject::destroyed, this, [this](QObject *object) { depart(object, Departure::Destroyed); });
    m_records.insert(widget, record);
    widget->installEventFilter(this);
}

QList<QWidget *> HostedWidgets::widgets() const
{
    QList<QWidget *> result;
    result.reserve(m_records.size());
    for (const Record &record : m_records) {
        if (record.widget)
            result.append(record.widget.data());
    }
    return result;
}

// Owned is also the answer for a widget without a record, so it does not prove that the widget is
// hosted.
WidgetOwnership HostedWidgets::ownership(const QWidget *widget) const
{
    const auto it = m_records.constFind(widget);
    return it == m_records.constEnd() ? WidgetOwnership::Owned : it->ownership;
}

void HostedWidgets::setOwnership(const QWidget *widget, WidgetOwnership ownership)
{
    auto it = m_records.find(widget);
    if (it != m_records.end())
        it->ownership = ownership;
}

QWidget *HostedWidgets::formerParent(const QWidget *widget) const
{
    const auto it = m_records.constFind(widget);
    return it == m_records.constEnd() ? nullptr : it->formerParent.data();
}

// The key serves for lookup only and is not dereferenced, because depart() also calls this for an
// object in destruction; the filter is removed through the guarded pointer.
void HostedWidgets::drop(const QObject *key)
{
    auto it = m_records.find(key);
    if (it == m_records.end())
        return;
    QObject::disconnect(it->destroyedConnection);
    if (it->widget)
        it->widget->removeEventFilter(this);
    m_records.erase(it);
}

// The record goes in either case; null then means that the widget already sits outside the
// control, and the caller must not move or delete it.
QWidget *HostedWidgets::forget(QWidget *widget)
{
    if (!widget || !m_records.contains(widget))
        return nullptr;
    drop(widget);
    return isHeld(widget) ? widget : nullptr;
}

QWidget *HostedWidgets::take(QWidget *widget)
{
    QWidget *held = forget(widget);
    if (!held)
        return nullptr;
    held->hide();
    held->setParent(nullptr);
    return held;
}

QWidget *HostedWidgets::release(QWidget *widget)
{
    if (!widget || !m_records.contains(widget))
        return nullptr;
    const WidgetOwnership ownership = m_records.value(widget).ownership;
    // Read before the record goes: the former parent may live inside the widget's own subtree.
    const QPointer<QWidget> former = m_records.value(widget).formerParent;
    QWidget *held = forget(widget);
    return held ? dispose(held, ownership, former.data()) : nullptr;
}

QWidget *HostedWidgets::dispose(QWidget *widget, WidgetOwnership ownership, QWidget *formerParent)
{
    if (!widget)
        return nullptr;
    // Guarded because hide() can run application code that deletes the former parent; a Reparented
    // widget then ends without a parent, as a Borrowed one does.
    const QPointer<QWidget> former(formerParent);
    widget->hide();
    switch (ownership) {
    case WidgetOwnership::Owned:
        delete widget;
        return nullptr;
    case WidgetOwnership::Reparented:
        // A former parent inside the widget itself would close a loop of parents.
        widget->setParent(
            former && former != widget && !widget->isAncestorOf(former) ? former.data() : nullptr);
        return widget;
    case WidgetOwnership::Borrowed:
        break;
    }
    widget->setParent(nullptr);
    return widget;
}

bool HostedWidgets::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of a hosted widget passes here: keep the common path to this one comparison.
    if (event->type() != QEvent::ParentChange || m_internalMoves > 0)
        return false;
    // ParentChange arrives after the move, so isHeld() sees the new parent: going from one holder
    // to another keeps the record.
    if (m_records.contains(watched) && !isHeld(static_cast<QWidget *>(watched)))
        depart(watched, Departure::Moved);
    return false;
}

void HostedWidgets::depart(QObject *widget, Departure departure)
{
    if (!m_records.contains(widget))
        return;
    // The record goes first: from here on nothing the control does reaches the widget.
    drop(widget);
    if (m_handler) {
        // The handler may delete this object (with its control): run a copy.
        const DepartureHandler handler = m_handler;
        const QPointer<HostedWidgets> self(this);
        // Marks the widget in destruction for the destructor, in case the handler deletes the
        // control. A nested Moved departure keeps the outer mark, and the old value returns
        // afterwards if this object survives.
        QObject *const outer = std::exchange(m_dying, departure == Departure::Destroyed ? widget : m_dying);
        handler(widget, departure);
        if (self)
            m_dying = outer;
    }
}

// A count rather than a flag lets scopes nest: two open scopes give 2, and closing the inner one
// leaves 1, so moves stay unreported until the outer one ends. Destruction is still reported
// meanwhile.
HostedWidgets::InternalMove::InternalMove(HostedWidgets &hosted)
    : m_hosted(&hosted)
{
    ++hosted.m_internalMoves;
}

HostedWidgets::InternalMove::~InternalMove()
{
    if (m_hosted)
        --m_hosted->m_internalMoves;
}

} // namespace velora::detail
