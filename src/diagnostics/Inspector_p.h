#pragma once

#include "diagnostics/Inspector.h"

#include <QtCore/QHash>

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

} // namespace velora::diagnostics::detail
