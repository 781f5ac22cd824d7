#pragma once

#include "diagnostics/Inspector.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>

#include <initializer_list>
#include <vector>

namespace velora::diagnostics::detail {

QString categoryName(InspectorCategory category);
bool isInternalName(const QString &name);
/// Segments from the root to the widget joined by "/"; "qt_" widgets give none.
QString widgetPath(QWidget *widget, QWidget *root);
/// A finding about \a widget whose path is already known (widgetPath() when \a path is null).
InspectorFinding finding(QWidget *widget, QWidget *root, const QString &code, InspectorCategory category,
    const QString &message, const QJsonObject &details, const QString &path = QString());

/*!
    widgetPath() for many widgets of one tree: each path extends its parent's, and the sibling
    indices of a parent's children are counted in one pass, so a whole tree costs linear time.
*/
class PathCache
{
public:
    explicit PathCache(QWidget *root)
        : m_root(root)
    {
    }
    QString path(QWidget *widget);

private:
    QString segment(QWidget *widget);

    QWidget *m_root;
    QHash<const QWidget *, QString> m_paths;
    QHash<const QWidget *, int> m_siblingIndex;
};

/*!
    Many JSON objects with one set of keys. Inserting a key into a QJsonObject converts and sorts it,
    which costs more than the value it carries; here the keys are inserted once, and each object is a
    copy whose values are written in place.
*/
class JsonShape
{
public:
    JsonShape(std::initializer_list<QLatin1StringView> keys);
    /// An object with \a values under the keys, both in the order the keys were given.
    QJsonObject make(std::initializer_list<QJsonValue> values) const;
    /// Writes \a value under the key at \a position (in the order the keys were given) of \a object,
    /// which has this shape.
    void set(QJsonObject &object, int position, const QJsonValue &value) const;
    const QJsonObject &empty() const { return m_object; }

private:
    QJsonObject m_object;
    std::vector<int> m_slots;
};

} // namespace velora::diagnostics::detail
