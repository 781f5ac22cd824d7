#pragma once

#include "diagnostics/Inspector.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaType>

#include <initializer_list>
#include <vector>

namespace velora::diagnostics::detail {

QString categoryName(InspectorCategory category);
/// True when \a a and \a b are one text in one place, as the findings of one widget share its path: equal
/// without comparing them. False says nothing.
inline bool sameStorage(const QString &a, const QString &b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}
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

/*!
    The templates of a report's finding objects. The findings of one report share their keys and, per
    code, their code, category, severity and message: a template holds those, with "path", "rect" and
    "details" present but empty, so that a finding's object is a copy of its template with its own three
    members written. The code's first finding decides its template; a finding that differs from it (the
    same code under another message) gets a template of its own. Whoever builds the objects in another
    form converts each template once and copies it likewise.
*/
class FindingTemplates
{
public:
    enum Member { Path, Rect, Details };

    /// The index of \a item's template; indices count up from 0 as templates are made, and a template
    /// never changes.
    qsizetype indexFor(const InspectorFinding &item);
    const QJsonObject &at(qsizetype index) const { return m_templates.at(index).object; }
    /// \a object, a copy of a template, with \a value written under \a member.
    void set(QJsonObject &object, Member member, const QJsonValue &value) const
    {
        m_finding.set(object, int(member), value);
    }
    /// A "rect" object whose members are null; a finding's is a copy with its rectangle written.
    const QJsonObject &rectTemplate() const { return m_rect.empty(); }
    QJsonObject rect(const QRect &rect) const;

    /// The keys of a finding's own members, and of its rectangle's.
    static constexpr QLatin1StringView kOwnKeys[]
        = { QLatin1StringView("path"), QLatin1StringView("rect"), QLatin1StringView("details") };
    static constexpr QLatin1StringView kRectKeys[] = { QLatin1StringView("x"), QLatin1StringView("y"),
        QLatin1StringView("width"), QLatin1StringView("height") };

private:
    struct Template
    {
        InspectorCategory category;
        InspectorSeverity severity;
        QString message;
        QJsonObject object;
    };

    // The own members first, so that a Member is its key's position in the shape.
    const JsonShape m_finding { kOwnKeys[Path], kOwnKeys[Rect], kOwnKeys[Details], QLatin1StringView("code"),
        QLatin1StringView("category"), QLatin1StringView("severity"), QLatin1StringView("message") };
    const JsonShape m_rect { kRectKeys[0], kRectKeys[1], kRectKeys[2], kRectKeys[3] };
    QHash<QString, qsizetype> m_byCode;
    QList<Template> m_templates;
};

/*!
    A report in two halves: every member but the findings, with "findings" an empty array in its place,
    and the findings it counts, in report order. Inspector::report() writes the findings into the array;
    the Python module turns them into dicts without the JSON in between.
*/
struct ReportParts
{
    QJsonObject skeleton;
    QList<InspectorFinding> findings;
};

ReportParts reportParts(QWidget *root, const InspectorOptions &options);

} // namespace velora::diagnostics::detail

Q_DECLARE_METATYPE(velora::diagnostics::detail::ReportParts)
