#pragma once

#include <QtCore/QMetaProperty>
#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace velora {

// One direction of a binding. Its parent, and so its owner, is the object it writes to.
class PropertyLink : public QObject
{
    Q_OBJECT

public:
    PropertyLink(QObject *source, const QMetaProperty &sourceProperty, QObject *target,
        const QMetaProperty &targetProperty, QObject *parent);

public Q_SLOTS:
    void syncToTarget();

private:
    QPointer<QObject> m_source;
    QMetaProperty m_sourceProperty;
    QPointer<QObject> m_target;
    QMetaProperty m_targetProperty;
};

} // namespace velora
