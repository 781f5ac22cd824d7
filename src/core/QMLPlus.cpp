/*
 * Switches an object between named sets of property values, and links properties of two objects
 * through notify signals. setState() runs the switch loop; each round calls applyState(), which
 * puts back remembered values through restoreDefaultValues() and then writes the new state's
 * changes, with rememberDefaultValue() called before each write. Property writes can run foreign
 * code, so the steps work on copies, test QPointer guards after writing and queue nested switches
 * instead of recursing. Bindings are separate from states: PropertyBinder::bind() resolves both
 * properties and creates one PropertyLink per direction.
 */
#include "core/QMLPlus.h"
#include "core/QMLPlus_p.h"

#include "core/Logging.h"

#include <QtCore/QMetaObject>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace velora {

namespace {

struct RestoreEntry
{
    // Turns null if an earlier write of the same pass deletes the target.
    QPointer<QObject> target;
    QMap<QByteArray, QVariant> values;
};

} // namespace

PropertyLink::PropertyLink(QObject *source, const QMetaProperty &sourceProperty, QObject *target,
    const QMetaProperty &targetProperty, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_sourceProperty(sourceProperty)
    , m_target(target)
    , m_targetProperty(targetProperty)
{ }

void PropertyLink::syncToTarget()
{
    if (!m_source || !m_target)
        return;
    const QVariant value = m_sourceProperty.read(m_source.data());
    if (!value.isValid())
        return;
    // Equal values are not written, so the reverse link of a two-way binding stops here.
    if (m_targetProperty.read(m_target.data()) == value)
        return;
    m_targetProperty.write(m_target.data(), value);
}

namespace {

PropertyLink *link(QObject *source, const QMetaProperty &sourceProperty, QObject *target,
    const QMetaProperty &targetProperty)
{
    auto *link = new PropertyLink(source, sourceProperty, target, targetProperty, target);
    // Without a notify signal the link still serves the first copy, but nothing triggers it
    // afterwards.
    if (sourceProperty.hasNotifySignal()) {
        const QMetaObject *meta = link->metaObject();
        // The signal is known only at run time, so connect() needs both ends as QMetaMethod. The
        // slot takes no arguments, so a notify signal with any parameters fits.
        const QMetaMethod slot = meta->method(meta->indexOfSlot("syncToTarget()"));
        QObject::connect(source, sourceProperty.notifySignal(), link, slot);
    }
    return link;
}

} // namespace

void PropertyBinder::bind(QObject *source, const char *sourceProperty, QObject *target,
    const char *targetProperty, Direction direction)
{
    if (!source || !target || !sourceProperty || !targetProperty)
        return;
    const QMetaObject *sourceMeta = source->metaObject();
    const QMetaObject *targetMeta = target->metaObject();
    const int sourceIndex = sourceMeta->indexOfProperty(sourceProperty);
    const int targetIndex = targetMeta->indexOfProperty(targetProperty);
    // Dynamic properties have no index in the meta-object, so they are turned away here.
    if (sourceIndex < 0 || targetIndex < 0)
        return;
    const QMetaProperty from = sourceMeta->property(sourceIndex);
    const QMetaProperty to = targetMeta->property(targetIndex);
    // The target must be readable too, because syncToTarget() compares before it writes.
    if (!from.isReadable() || !to.isReadable())
        return;

    const QPointer<QObject> guardedSource(source);
    const QPointer<QObject> guardedTarget(target);
    link(source, from, target, to)->syncToTarget();
    // The first copy runs the target's setter, which may delete either end.
    if (direction != Direction::TwoWay || !guardedSource || !guardedTarget)
        return;
    // Made after the first copy, so the source's value wins at the start. If the target later
    // changes to 7, this link writes 7 to the source, whose signal makes the first link compare 7
    // with 7 and stop.
    link(target, to, source, from);
}

class QMLPlusPrivate
{
public:
    AnchorLayout::Anchors anchors;
    QString currentState;
    QString pendingState;
    bool inTransition = false;
    // A separate flag, because an empty pendingState is a real request: leave the current state.
    bool hasPendingState = false;
    QMap<QString, QMLState> states;
    // The value each property had before its first change by a state. Entries stay after a restore
    // and go only when the target is destroyed.
    QMap<QObject *, QMap<QByteArray, QVariant>> defaultValues;
    QMap<QObject *, QMetaObject::Connection> destroyedConnections;
};

QMLPlus::QMLPlus() = default;

QMLPlus::~QMLPlus()
{
    if (!d_ptr)
        return;
    // The handlers capture this object but belong to the targets, so they would otherwise outlive
    // it and reach into a deleted d_ptr.
    for (const QMetaObject::Connection &connection : std::as_const(d_ptr->destroyedConnections))
        QObject::disconnect(connection);
}

QMLPlusPrivate &QMLPlus::ensurePrivate()
{
    if (!d_ptr)
        d_ptr = std::make_unique<QMLPlusPrivate>();
    return *d_ptr;
}

AnchorLayout::Anchors &QMLPlus::anchors()
{
    return ensurePrivate().anchors;
}

void QMLPlus::addState(const QMLState &state)
{
    ensurePrivate().states.insert(state.name, state);
}

QString QMLPlus::currentState() const
{
    return d_ptr ? d_ptr->currentState : QString();
}

QObject *QMLPlus::asObject()
{
    // A cross-cast: the QObject is a sibling base of the concrete class. Null when that class has
    // none.
    return dynamic_cast<QObject *>(this);
}

void QMLPlus::setState(const QString &name)
{
    if (name == currentState())
        return;
    if (!name.isEmpty() && (!d_ptr || !d_ptr->states.contains(name)))
        return;
    QMLPlusPrivate &state = ensurePrivate();
    if (state.inTransition) {
        // Requested by code that a write of the running switch triggered: the switch picks it up.
        state.pendingState = name;
        state.hasPendingState = true;
        return;
    }

    // Bounds the applications in one call. With two states that keep requesting each other, 2 * 2
    // + 2 = 6 gives way to 8, so the eighth application is the last and its state stays; five
    // states allow 12.
    const qsizetype limit = std::max<qsizetype>(8, 2 * state.states.size() + 2);
    state.inTransition = true;
    state.hasPendingState = false;
    QObject *const object = asObject();
    const QPointer<QObject> self(object);

    QString next = name;
    qsizetype applied = 0;
    while (next != state.currentState) {
        // Set before the writes, so code they trigger already sees the new name and a nested
        // request for it returns early.
        state.currentState = next;
        applyState(next);
        // The test on object matters: for a host that is no QObject, self is null from the start
        // and says nothing about destruction. The flags are left alone because they died with
        // d_ptr.
        if (object && !self)
            return; // destroyed by one of the writes
        ++applied;
        if (!state.hasPendingState)
            break;
        next = state.pendingState;
        state.hasPendingState = false;
        if (!next.isEmpty() && !state.states.contains(next))
            break;
        if (next == state.currentState)
            break;
        if (applied >= limit) {
            qCWarning(velora::logging::layoutCategory).noquote()
                << QStringLiteral("QMLPlus stopped a cyclic reentrant state transition at \"%1\"")
                       .arg(state.currentState);
            break;
        }
    }
    state.inTransition = false;
    state.hasPendingState = false;
}

void QMLPlus::applyState(const QString &name)
{
    // A copy, because a write may call addState() and replace the stored list during the loop.
    QList<PropertyChange> changes;
    if (!name.isEmpty()) {
        if (!d_ptr)
            return;
        const auto state = d_ptr->states.constFind(name);
        if (state == d_ptr->states.cend())
            return;
        changes = state->changes;
    }
    // Restoring first returns properties that the old state changed and the new one does not
    // mention. A property in both passes through its default: with 1 remembered, going from 10 to
    // 20 writes 1, then 20.
    if (!restoreDefaultValues())
        return;
    if (name.isEmpty())
        return;

    QObject *const object = asObject();
    const QPointer<QObject> self(object);
    for (const PropertyChange &change : std::as_const(changes)) {
        QObject *const target = change.target.data();
        if (!target)
            continue;
        // Must come before the write, or the state's own value would be remembered as the default.
        rememberDefaultValue(target, change.property);
        target->setProperty(change.property.constData(), change.value);
        if (object && !self)
            return;
    }
}

bool QMLPlus::restoreDefaultValues()
{
    if (!d_ptr)
        return true;
    // Writes may run code that changes the remembered values; this pass works on a snapshot.
    QList<RestoreEntry> entries;
    entries.reserve(d_ptr->defaultValues.size());
    for (auto it = d_ptr->defaultValues.cbegin(); it != d_ptr->defaultValues.cend(); ++it)
        entries.append(RestoreEntry { it.key(), it.value() });

    QObject *const object = asObject();
    const QPointer<QObject> self(object);
    for (const RestoreEntry &entry : std::as_const(entries)) {
        for (auto it = entry.values.cbegin(); it != entry.values.cend(); ++it) {
            if (!entry.target)
                break;
            entry.target->setProperty(it.key().constData(), it.value());
            // False tells applyState() to stop without touching any member.
            if (object && !self)
                return false;
        }
    }
    return true;
}

void QMLPlus::rememberDefaultValue(QObject *target, const QByteArray &property)
{
    if (!target)
        return;
    QMLPlusPrivate &state = ensurePrivate();
    QMap<QByteArray, QVariant> &values = state.defaultValues[target];
    // Keeps the first value. If a state lists a property twice, 10 and then 20, over a default of
    // 1, the second change must not replace the 1 with 10.
    if (values.contains(property))
        return;
    // A dynamic property not set yet reads as an invalid QVariant, and writing that back removes
    // the property again.
    values.insert(property, target->property(property.constData()));
    if (state.destroyedConnections.contains(target))
        return;
    // Direct, so that a dying target is forgotten before its address can be reused.
    state.destroyedConnections.insert(target,
        QObject::connect(
            target, &QObject::destroyed, target,
            [this, target] {
                // The target is already in its QObject destructor, so the pointer serves only as a
                // map key.
                d_ptr->defaultValues.remove(target);
                d_ptr->destroyedConnections.remove(target);
            },
            Qt::DirectConnection));
}

void QMLPlus::bind(
    const char *property, QObject *source, const char *sourceProperty, PropertyBinder::Direction direction)
{
    QWidget *const widget = dynamic_cast<QWidget *>(this);
    if (!widget) {
        qWarning("QMLPlus::bind failed: Host is not a QWidget!");
        return;
    }
    // This control is the end written to, so with OneWay it follows the source.
    PropertyBinder::bind(source, sourceProperty, widget, property, direction);
}

} // namespace velora

#include "moc_QMLPlus_p.cpp"
