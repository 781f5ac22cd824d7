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
    if (sourceProperty.hasNotifySignal()) {
        const QMetaObject *meta = link->metaObject();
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
    if (sourceIndex < 0 || targetIndex < 0)
        return;
    const QMetaProperty from = sourceMeta->property(sourceIndex);
    const QMetaProperty to = targetMeta->property(targetIndex);
    if (!from.isReadable() || !to.isReadable())
        return;

    const QPointer<QObject> guardedSource(source);
    const QPointer<QObject> guardedTarget(target);
    link(source, from, target, to)->syncToTarget();
    // The first copy runs the target's setter, which may delete either end.
    if (direction != Direction::TwoWay || !guardedSource || !guardedTarget)
        return;
    link(target, to, source, from);
}

QMLPlus::QMLPlus() = default;

QMLPlus::~QMLPlus()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_destroyedConnections))
        QObject::disconnect(connection);
}

AnchorLayout::Anchors &QMLPlus::anchors()
{
    if (!m_anchors)
        m_anchors = std::make_unique<AnchorLayout::Anchors>();
    return *m_anchors;
}

void QMLPlus::addState(const QMLState &state)
{
    m_states.insert(state.name, state);
}

QString QMLPlus::currentState() const
{
    return m_currentState;
}

QObject *QMLPlus::asObject()
{
    return dynamic_cast<QObject *>(this);
}

void QMLPlus::setState(const QString &name)
{
    if (name == m_currentState)
        return;
    if (!name.isEmpty() && !m_states.contains(name))
        return;
    if (m_inTransition) {
        // Requested by code that a write of the running switch triggered: the switch picks it up.
        m_pendingState = name;
        m_hasPendingState = true;
        return;
    }

    const qsizetype limit = std::max<qsizetype>(8, 2 * m_states.size() + 2);
    m_inTransition = true;
    m_hasPendingState = false;
    QObject *const object = asObject();
    const QPointer<QObject> self(object);

    QString next = name;
    qsizetype applied = 0;
    while (next != m_currentState) {
        m_currentState = next;
        applyState(next);
        if (object && !self)
            return; // destroyed by one of the writes
        ++applied;
        if (!m_hasPendingState)
            break;
        next = m_pendingState;
        m_hasPendingState = false;
        if (!next.isEmpty() && !m_states.contains(next))
            break;
        if (next == m_currentState)
            break;
        if (applied >= limit) {
            qCWarning(velora::logging::layoutCategory).noquote()
                << QStringLiteral("QMLPlus stopped a cyclic reentrant state transition at \"%1\"")
                       .arg(m_currentState);
            break;
        }
    }
    m_inTransition = false;
    m_hasPendingState = false;
}

void QMLPlus::applyState(const QString &name)
{
    QList<PropertyChange> changes;
    if (!name.isEmpty()) {
        const auto state = m_states.constFind(name);
        if (state == m_states.cend())
            return;
        changes = state->changes;
    }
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
        rememberDefaultValue(target, change.property);
        target->setProperty(change.property.constData(), change.value);
        if (object && !self)
            return;
    }
}

bool QMLPlus::restoreDefaultValues()
{
    // Writes may run code that changes the remembered values; this pass works on a snapshot.
    QList<RestoreEntry> entries;
    entries.reserve(m_defaultValues.size());
    for (auto it = m_defaultValues.cbegin(); it != m_defaultValues.cend(); ++it)
        entries.append(RestoreEntry { it.key(), it.value() });

    QObject *const object = asObject();
    const QPointer<QObject> self(object);
    for (const RestoreEntry &entry : std::as_const(entries)) {
        for (auto it = entry.values.cbegin(); it != entry.values.cend(); ++it) {
            if (!entry.target)
                break;
            entry.target->setProperty(it.key().constData(), it.value());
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
    QMap<QByteArray, QVariant> &values = m_defaultValues[target];
    if (values.contains(property))
        return;
    values.insert(property, target->property(property.constData()));
    if (m_destroyedConnections.contains(target))
        return;
    // Direct, so that a dying target is forgotten before its address can be reused.
    m_destroyedConnections.insert(target,
        QObject::connect(
            target, &QObject::destroyed, target,
            [this, target] {
                m_defaultValues.remove(target);
                m_destroyedConnections.remove(target);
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
    PropertyBinder::bind(source, sourceProperty, widget, property, direction);
}

} // namespace velora

#include "moc_QMLPlus_p.cpp"
