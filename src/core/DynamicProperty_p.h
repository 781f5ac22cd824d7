#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariant>

namespace velora::detail {

/*!
    The value of \a object's dynamic property \a name; invalid when \a object has no such dynamic
    property. QObject::property() first searches every declared property of the object's classes by
    name, which on a widget costs many times the rest of a lookup; objects that carry no dynamic
    property of that name are answered here without that search.
*/
inline QVariant dynamicProperty(const QObject *object, const char *name)
{
    if (!object)
        return {};
    const QList<QByteArray> names = object->dynamicPropertyNames();
    if (!names.contains(QByteArrayView(name)))
        return {};
    return object->property(name);
}

} // namespace velora::detail
