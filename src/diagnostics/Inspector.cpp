/*
 * Builds the JSON report of a widget tree in one pass over the list from inspectFindings(): each
 * finding is written and tallied in the same loop, and the totals are put into the summary
 * afterwards. FindingWriter copies an object prefilled per code and sets the remaining members
 * through JsonShape, which turns the order of the given keys into positions inside the sorted
 * object. The path helpers name a widget by its object name or by class and sibling index, either
 * by walking up for one widget or with PathCache for a whole tree.
 */
#include "diagnostics/Inspector.h"

#include "diagnostics/Inspector_p.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtWidgets/QWidget>

#include <iterator>

namespace velora::diagnostics {

namespace detail {

QString categoryName(InspectorCategory category)
{
    switch (category) {
    case InspectorCategory::Text:
        return QStringLiteral("text");
    case InspectorCategory::Accessibility:
        return QStringLiteral("accessibility");
    case InspectorCategory::Input:
        return QStringLiteral("input");
    case InspectorCategory::Focus:
        return QStringLiteral("focus");
    case InspectorCategory::Layout:
        return QStringLiteral("layout");
    case InspectorCategory::Actions:
        return QStringLiteral("actions");
    case InspectorCategory::Scrolling:
        return QStringLiteral("scrolling");
    }
    // Reached only by a value outside the enumeration; report() keeps such findings under an empty
    // key.
    return QString();
}

// The test is case-sensitive and looks at the start only. Widgets it matches add no segment and
// are not counted among their siblings.
bool isInternalName(const QString &name)
{
    return name.startsWith(QLatin1String("qt_"));
}

namespace {

// The index tells unnamed widgets of one class apart under one parent. It depends on the order of
// children(), so inserting or restacking siblings can change it.
int siblingIndex(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return 0;
    const char *className = widget->metaObject()->className();
    int index = 0;
    for (const QObject *child : parent->children()) {
        if (child == widget)
            break;
        // Class names are compared as text, because different meta-objects can carry the same
        // name.
        if (child->isWidgetType() && qstrcmp(child->metaObject()->className(), className) == 0
            && !isInternalName(child->objectName())) {
            ++index;
        }
    }
    return index;
}

// The index matters only for an unnamed widget: a QLabel with index 2 gives "QLabel[2]", one named
// "title" gives "title".
QString segmentOf(const QWidget *widget, int index)
{
    const QString name = widget->objectName();
    if (!name.isEmpty())
        return name;
    return QLatin1StringView(widget->metaObject()->className()) + QLatin1Char('[') + QString::number(index)
        + QLatin1Char(']');
}

} // namespace

QString widgetPath(QWidget *widget, QWidget *root)
{
    QStringList segments;
    for (QWidget *current = widget; current; current = current->parentWidget()) {
        // Segments are prepended because the walk goes from the widget upwards while the path
        // reads from the root down.
        if (!isInternalName(current->objectName()))
            segments.prepend(segmentOf(current, current->objectName().isEmpty() ? siblingIndex(current) : 0));
        // Leaving the loop only after the root's segment is added keeps the root in the path. A
        // null root lets the walk run to the top-level widget.
        if (current == root)
            break;
    }
    return segments.join(QLatin1Char('/'));
}

InspectorFinding finding(QWidget *widget, QWidget *root, const QString &code, InspectorCategory category,
    const QString &message, const QJsonObject &details, const QString &path)
{
    InspectorFinding result;
    result.code = code;
    result.category = category;
    result.message = message;
    result.details = details;
    // Callers that hold a path, for instance from PathCache, pass it in and save the walk up the
    // tree.
    result.path = path.isNull() ? widgetPath(widget, root) : path;
    // The position is relative to root, which has to be the widget or an ancestor of it for
    // mapTo().
    result.rect = QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
    // A QPointer, so the finding may outlive the widget.
    result.widget = widget;
    return result;
}

JsonShape::JsonShape(std::initializer_list<QLatin1StringView> keys)
{
    // Two loops, since a position is final only once every key is in. For the keys "code",
    // "category" and "severity" the sorted order is category, code, severity, so the slots are 1,
    // 0, 2.
    for (QLatin1StringView key : keys)
        m_object.insert(key, QJsonValue());
    for (QLatin1StringView key : keys)
        m_slots.push_back(int(std::distance(m_object.constBegin(), m_object.constFind(key))));
}

QJsonObject JsonShape::make(std::initializer_list<QJsonValue> values) const
{
    QJsonObject object = m_object;
    // Taking the mutable iterator detaches the copy once; the offsets stay valid because the loop
    // replaces values and adds no keys.
    const QJsonObject::iterator begin = object.begin();
    auto slot = m_slots.cbegin();
    for (const QJsonValue &value : values) {
        // Stops at the last key if more values are given. With fewer, the remaining keys keep
        // their null.
        if (slot == m_slots.cend())
            break;
        *(begin + *slot++) = value;
    }
    return object;
}

// Works only while the object has exactly the keys of this shape, as the position is turned into
// an offset and no key is compared.
void JsonShape::set(QJsonObject &object, int position, const QJsonValue &value) const
{
    *(object.begin() + m_slots.at(size_t(position))) = value;
}

QString PathCache::path(QWidget *widget)
{
    if (!widget)
        return QString();
    const auto known = m_paths.constFind(widget);
    // The key is the widget's address and nothing refreshes an entry, so renaming, moving or
    // deleting widgets calls for a new cache.
    if (known != m_paths.cend())
        return *known;
    QWidget *parent = widget->parentWidget();
    // The path starts afresh at the root, whatever lies above it, and also at a widget without a
    // parent.
    QString result = widget == m_root || !parent ? QString() : path(parent);
    if (!isInternalName(widget->objectName())) {
        const QString own = segment(widget);
        // The emptiness test avoids a leading "/" when the ancestors gave no segment.
        result = result.isEmpty() ? own : result + QLatin1Char('/') + own;
    }
    m_paths.insert(widget, result);
    return result;
}

QString PathCache::segment(QWidget *widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    const QWidget *parent = widget->parentWidget();
    // Runs once per parent with an unnamed child asked for. Counting each child separately would
    // make wide parents cost quadratic time.
    if (parent && !m_siblingIndex.contains(widget)) {
        // Count every child of this parent once; class names live as long as their meta-objects.
        QHash<QByteArrayView, int> perClass;
        for (const QObject *child : parent->children()) {
            if (!child->isWidgetType() || isInternalName(child->objectName()))
                continue;
            // The map compares the text of the names, so classes that share a name share a count,
            // as in siblingIndex(). The new entry starts at 0 and the reference is used before the
            // next lookup can move it.
            int &count = perClass[QByteArrayView(child->metaObject()->className())];
            m_siblingIndex.insert(static_cast<const QWidget *>(child), count++);
        }
    }
    // The fallback 0 applies to a widget without a parent.
    return segmentOf(widget, m_siblingIndex.value(widget, 0));
}

} // namespace detail

namespace {

// Unknown values read "warning", and report() adds them to that total, so the summary agrees with
// the findings listed.
const char *severityName(InspectorSeverity severity)
{
    return severity == InspectorSeverity::Info ? "info"
        : severity == InspectorSeverity::Error ? "error"
                                               : "warning";
}

/*
    Builds the JSON of many findings. The findings of one report share their keys and, per code, their
    code, category, severity and message: each finding starts as a copy of an object that already holds
    those, and only its path, rectangle and details are written.
*/
class FindingWriter
{
public:
    QJsonObject write(const InspectorFinding &item)
    {
        // The copy shares its data with the stored object until the first set() detaches it.
        QJsonObject object = prefilled(item);
        m_finding.set(object, Path, item.path);
        m_finding.set(object, Rect,
            m_rect.make({ item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height() }));
        // Without details the prefilled empty object stays, so the key is present in each finding.
        if (!item.details.isEmpty())
            m_finding.set(object, Details, item.details);
        return object;
    }

private:
    // These are positions, not labels: the order must match the keys of m_finding and the values
    // passed to make() in prefilled(). A new member has to go into all three at the same place.
    enum Slot { Code, Category, Severity, Path, Rect, Message, Details };

    // The finding object with its per-code values filled in; the code's first finding decides them, and
    // one that differs (the same code under another message) gets an object of its own.
    QJsonObject prefilled(const InspectorFinding &item)
    {
        auto known = m_byCode.constFind(item.code);
        // The code alone is not enough, as one code may come with another message, severity or
        // category.
        if (known != m_byCode.cend() && known->category == item.category && known->severity == item.severity
            && known->message == item.message) {
            return known->object;
        }
        const QJsonObject object = m_finding.make(
            { item.code, detail::categoryName(item.category), QLatin1StringView(severityName(item.severity)),
                QString(), QJsonObject(), item.message, QJsonObject() });
        // Only the first object of a code is stored. If three findings have messages A, B and B,
        // the first is kept for A, and B is built anew both times.
        if (known == m_byCode.cend())
            m_byCode.insert(item.code, { item.category, item.severity, item.message, object });
        return object;
    }

    struct Prefilled
    {
        InspectorCategory category;
        InspectorSeverity severity;
        QString message;
        QJsonObject object;
    };

    const detail::JsonShape m_finding { QLatin1StringView("code"), QLatin1StringView("category"),
        QLatin1StringView("severity"), QLatin1StringView("path"), QLatin1StringView("rect"),
        QLatin1StringView("message"), QLatin1StringView("details") };
    const detail::JsonShape m_rect { QLatin1StringView("x"), QLatin1StringView("y"),
        QLatin1StringView("width"), QLatin1StringView("height") };
    QHash<QString, Prefilled> m_byCode;
};

} // namespace

QJsonObject InspectorFinding::toJson() const
{
    return FindingWriter().write(*this);
}

QJsonObject Inspector::report(QWidget *root, const InspectorOptions &options)
{
    const QList<InspectorFinding> findings = inspectFindings(root, options);

    QJsonArray findingArray;
    FindingWriter writer;
    // Counted by enumeration value, written once at the end.
    int severityCounts[3] = {};
    // Collects severities outside the array, which are later added to "warning".
    int otherSeverities = 0;
    QMap<QString, int> categoryCounts;
    int categoryTally[7] = {};
    for (const InspectorFinding &item : findings) {
        // Appending in list order keeps the sorting of inspectFindings().
        findingArray.append(writer.write(item));
        const int severity = int(item.severity);
        if (severity >= 0 && severity < 3)
            ++severityCounts[severity];
        else
            ++otherSeverities;
        const int category = int(item.category);
        // Known categories are counted in the array, which avoids building a name for each
        // finding; others go straight to the map by name.
        if (category >= 0 && category < 7)
            ++categoryTally[category];
        else
            ++categoryCounts[detail::categoryName(item.category)];
    }
    // Any other value is written as "warning", as a single finding writes it.
    QJsonObject bySeverity { { QStringLiteral("info"), severityCounts[int(InspectorSeverity::Info)] },
        { QStringLiteral("warning"), severityCounts[int(InspectorSeverity::Warning)] + otherSeverities },
        { QStringLiteral("error"), severityCounts[int(InspectorSeverity::Error)] } };
    for (int category = 0; category < 7; ++category) {
        // Skipping zeros keeps categories without findings out of the report. The addition, rather
        // than an assignment, keeps anything already counted under that name.
        if (categoryTally[category] > 0)
            categoryCounts[detail::categoryName(InspectorCategory(category))] += categoryTally[category];
    }
    QJsonObject byCategory;
    for (auto it = categoryCounts.cbegin(); it != categoryCounts.cend(); ++it)
        byCategory.insert(it.key(), it.value());

    QJsonObject rootObject;
    // A null root gives an empty "root" object instead of being dereferenced.
    if (root) {
        rootObject.insert(QStringLiteral("class"), QLatin1String(root->metaObject()->className()));
        rootObject.insert(QStringLiteral("object_name"), root->objectName());
        rootObject.insert(QStringLiteral("width"), root->width());
        rootObject.insert(QStringLiteral("height"), root->height());
    }

    return QJsonObject {
        { QStringLiteral("schema_version"), 1 },
        { QStringLiteral("tool"), QStringLiteral("ZuzezuZa Inspector") },
        { QStringLiteral("root"), rootObject },
        { QStringLiteral("summary"),
            QJsonObject { { QStringLiteral("findings"), int(findings.size()) },
                { QStringLiteral("by_severity"), bySeverity }, { QStringLiteral("by_category"), byCategory } } },
        { QStringLiteral("findings"), findingArray },
    };
}

} // namespace velora::diagnostics
