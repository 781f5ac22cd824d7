/*
 * Turns what inspectFindings() returns into a JSON report. reportParts() tallies the findings and
 * builds a skeleton with an empty array, then Inspector::report() runs them in order through one
 * FindingWriter and puts the filled array in. The writer copies a template that FindingTemplates
 * picks and writes path, rectangle and details into it through JsonShape, which addresses values
 * by position instead of by key. Widget paths come from widgetPath() for a single widget or from
 * PathCache for many, and both form unnamed segments with segmentOf().
 */
#include "diagnostics/Inspector.h"

#include "diagnostics/DiagnosticsReport_p.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QVarLengthArray>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <charconv>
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
    // A value outside the enumeration ends here; reportParts() then counts it under the empty
    // name.
    return QString();
}

// Matches the prefix Qt gives its own helper widgets, such as "qt_scrollarea_viewport". An empty
// name is not internal, so unnamed widgets keep their segment.
bool isInternalName(const QString &name)
{
    return name.startsWith(QLatin1String("qt_"));
}

namespace {

// Counts the earlier siblings of the same class, so of a button, a label and a button the last
// gets 1. Siblings with a name of their own count too, and PathCache::segment() must count alike
// or the two would give one widget different paths.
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
        if (child->isWidgetType() && qstrcmp(child->metaObject()->className(), className) == 0
            && !isInternalName(child->objectName())) {
            ++index;
        }
    }
    return index;
}

QString segmentOf(const QWidget *widget, int index)
{
    const QString name = widget->objectName();
    if (!name.isEmpty())
        return name;
    // Written into one buffer: "Class[index]".
    const QLatin1StringView className(widget->metaObject()->className());
    // A 32-bit int needs at most 11 characters with its sign, so to_chars() cannot run out of
    // room. It writes no terminator, which is why the length is taken from written.ptr.
    char digits[12];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), index);
    QString segment;
    segment.reserve(className.size() + (written.ptr - digits) + 2);
    segment.append(className).append(QLatin1Char('['));
    segment.append(QLatin1StringView(digits, written.ptr)).append(QLatin1Char(']'));
    return segment;
}

} // namespace

QString widgetPath(QWidget *widget, QWidget *root)
{
    QStringList segments;
    for (QWidget *current = widget; current; current = current->parentWidget()) {
        // The sibling scan runs only for unnamed widgets, since segmentOf() ignores the index when
        // there is a name.
        if (!isInternalName(current->objectName()))
            segments.prepend(segmentOf(current, current->objectName().isEmpty() ? siblingIndex(current) : 0));
        // Tested after the segment is added, so the root's own segment opens the path. If root is
        // not among the ancestors, the walk ends at the top-level widget.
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
    // Only a null path is computed here; an empty but non-null one is kept as given. Severity is
    // not set, so it stays at the Warning default until the caller changes it.
    result.path = path.isNull() ? widgetPath(widget, root) : path;
    // mapTo() needs root to be the widget itself or one of its ancestors.
    result.rect = QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
    result.widget = widget;
    return result;
}

JsonShape::JsonShape(std::initializer_list<QLatin1StringView> keys)
{
    // All keys go in before any position is read, because QJsonObject keeps them sorted and a
    // later key can shift earlier ones. The keys x, y, width, height are stored as height, width,
    // x, y, which gives the slots 2, 3, 1, 0. The placeholder is null and not undefined, as
    // inserting undefined would remove the key.
    for (QLatin1StringView key : keys)
        m_object.insert(key, QJsonValue());
    for (QLatin1StringView key : keys)
        m_slots.push_back(int(std::distance(m_object.constBegin(), m_object.constFind(key))));
}

QJsonObject JsonShape::make(std::initializer_list<QJsonValue> values) const
{
    QJsonObject object = m_object;
    // The non-const begin() detaches the copy, so the writes below never reach m_object.
    const QJsonObject::iterator begin = object.begin();
    auto slot = m_slots.cbegin();
    for (const QJsonValue &value : values) {
        // Surplus values are dropped; keys without a value stay null.
        if (slot == m_slots.cend())
            break;
        *(begin + *slot++) = value;
    }
    return object;
}

// The slot is a bare offset: adding or removing keys in the object beforehand would send the value
// to another key. A position past the last key makes at() throw.
void JsonShape::set(QJsonObject &object, int position, const QJsonValue &value) const
{
    *(object.begin() + m_slots.at(size_t(position))) = value;
}

// Recurses up to the root and stores the result for each widget on the way, so siblings reuse
// their parent's path. Entries are never dropped, so one cache serves a tree whose names, parents
// and children stay unchanged meanwhile.
QString PathCache::path(QWidget *widget)
{
    if (!widget)
        return QString();
    const auto known = m_paths.constFind(widget);
    if (known != m_paths.cend())
        return *known;
    QWidget *parent = widget->parentWidget();
    QString result = widget == m_root || !parent ? QString() : path(parent);
    // An internal widget passes on its parent's path: a QLabel inside "view" and its
    // "qt_scrollarea_viewport" gets "view/QLabel[0]".
    if (!isInternalName(widget->objectName())) {
        const QString own = segment(widget);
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
    // The first unnamed child asked for indexes all its siblings, so later ones find theirs in
    // m_siblingIndex.
    if (parent && !m_siblingIndex.contains(widget)) {
        // Count every child of this parent once, per class name. Children of one parent are of a few
        // classes: a class is found by its meta-object first, and by name only the first time it is met
        // (two meta-objects may carry one name, as two Python classes of one name do).
        struct Class
        {
            const QMetaObject *meta;
            const char *name;
            qsizetype counter;
        };
        QVarLengthArray<Class, 16> classes;
        QVarLengthArray<int, 16> counters;
        for (const QObject *child : parent->children()) {
            if (!child->isWidgetType() || isInternalName(child->objectName()))
                continue;
            const QMetaObject *meta = child->metaObject();
            auto known = std::find_if(
                classes.begin(), classes.end(), [meta](const Class &entry) { return entry.meta == meta; });
            if (known == classes.end()) {
                const char *name = meta->className();
                const auto named = std::find_if(classes.cbegin(), classes.cend(),
                    [name](const Class &entry) { return qstrcmp(entry.name, name) == 0; });
                qsizetype counter = counters.size();
                // A second meta-object with a known class name shares that name's counter, since
                // the path shows only the name and the numbering must run on.
                if (named != classes.cend())
                    counter = named->counter;
                else
                    counters.append(0);
                classes.append(Class { meta, name, counter });
                // append() may move the array, so the iterator is taken afresh.
                known = classes.end() - 1;
            }
            // Stores the count before raising it: two buttons around a label get 0 and 1, the
            // label 0. The cast holds because non-widgets were skipped above.
            m_siblingIndex.insert(static_cast<const QWidget *>(child), counters[known->counter]++);
        }
    }
    // A widget without a parent was never counted and takes index 0, as in siblingIndex().
    return segmentOf(widget, m_siblingIndex.value(widget, 0));
}

} // namespace detail

namespace {

// Any value but Info and Error becomes "warning"; the severity totals in reportParts() follow the
// same rule.
const char *severityName(InspectorSeverity severity)
{
    return severity == InspectorSeverity::Info ? "info"
        : severity == InspectorSeverity::Error ? "error"
                                               : "warning";
}

// Holds the templates and the last path and rectangle written, so it pays off when one writer
// serves a whole report in sorted order. In any other order the output is the same, with more
// conversions.
class FindingWriter
{
public:
    QJsonObject write(const InspectorFinding &item)
    {
        // A cheap shared copy; the first write detaches it and leaves the template as it was.
        QJsonObject object = m_templates.at(m_templates.indexFor(item));
        // Sorted findings of one widget follow each other: they share its path and rectangle, and the
        // JSON values of both are converted once and shared.
        if (!detail::sameStorage(item.path, m_path) || m_pathValue.isUndefined()) {
            // Keeping the string also keeps its buffer alive, so no other path can turn up at the
            // same address and pass for this one. The undefined start value makes the first call
            // convert even a null path.
            m_path = item.path;
            m_pathValue = QJsonValue(item.path);
        }
        // The emptiness test covers the first call, when a default rectangle would equal m_rect
        // although nothing has been converted.
        if (item.rect != m_rect || m_rectValue.isEmpty()) {
            m_rect = item.rect;
            m_rectValue = m_templates.rect(item.rect);
        }
        m_templates.set(object, detail::FindingTemplates::Path, m_pathValue);
        m_templates.set(object, detail::FindingTemplates::Rect, m_rectValue);
        // The template already holds an empty object here.
        if (!item.details.isEmpty())
            m_templates.set(object, detail::FindingTemplates::Details, item.details);
        return object;
    }

private:
    detail::FindingTemplates m_templates;
    QString m_path;
    QJsonValue m_pathValue { QJsonValue::Undefined };
    QRect m_rect;
    QJsonObject m_rectValue;
};

} // namespace

namespace detail {

qsizetype FindingTemplates::indexFor(const InspectorFinding &item)
{
    const auto known = m_byCode.constFind(item.code);
    if (known != m_byCode.cend()) {
        const Template &first = m_templates.at(*known);
        // A template is reused only if everything it has baked in besides the code matches too.
        if (first.category == item.category && first.severity == item.severity
            && first.message == item.message)
            return *known;
    }
    // The values follow the key order of m_finding: the three own members as placeholders, then
    // the shared ones.
    const QJsonObject object = m_finding.make({ QString(), QJsonObject(), QJsonObject(), item.code,
        categoryName(item.category), QLatin1StringView(severityName(item.severity)), item.message });
    m_templates.append({ item.category, item.severity, item.message, object });
    // The code stays tied to its first template. A finding that differs gets a new one each time,
    // even if it equals an earlier variant.
    if (known == m_byCode.cend())
        m_byCode.insert(item.code, m_templates.size() - 1);
    return m_templates.size() - 1;
}

QJsonObject FindingTemplates::rect(const QRect &rect) const
{
    return m_rect.make({ rect.x(), rect.y(), rect.width(), rect.height() });
}

ReportParts reportParts(QWidget *root, const InspectorOptions &options)
{
    ReportParts parts;
    parts.findings = inspectFindings(root, options);

    // Counted by enumeration value, written once at the end.
    int severityCounts[3] = {};
    int otherSeverities = 0;
    QMap<QString, int> categoryCounts;
    int categoryTally[7] = {};
    for (const InspectorFinding &item : std::as_const(parts.findings)) {
        const int severity = int(item.severity);
        // The range check guards the array index against values cast in from outside the
        // enumeration.
        if (severity >= 0 && severity < 3)
            ++severityCounts[severity];
        else
            ++otherSeverities;
        const int category = int(item.category);
        if (category >= 0 && category < 7)
            ++categoryTally[category];
        else
            ++categoryCounts[categoryName(item.category)];
    }
    // Any other value is written as "warning", as a single finding writes it.
    QJsonObject bySeverity { { QStringLiteral("info"), severityCounts[int(InspectorSeverity::Info)] },
        { QStringLiteral("warning"), severityCounts[int(InspectorSeverity::Warning)] + otherSeverities },
        { QStringLiteral("error"), severityCounts[int(InspectorSeverity::Error)] } };
    // Categories without findings are left out, while the three severities are written even at 0.
    // Three text findings and one focus finding give "focus": 1 and "text": 3.
    for (int category = 0; category < 7; ++category) {
        if (categoryTally[category] > 0)
            categoryCounts[categoryName(InspectorCategory(category))] += categoryTally[category];
    }
    QJsonObject byCategory;
    for (auto it = categoryCounts.cbegin(); it != categoryCounts.cend(); ++it)
        byCategory.insert(it.key(), it.value());

    QJsonObject rootObject;
    // With a null root, "root" stays an empty object.
    if (root) {
        rootObject.insert(QStringLiteral("class"), QLatin1String(root->metaObject()->className()));
        rootObject.insert(QStringLiteral("object_name"), root->objectName());
        rootObject.insert(QStringLiteral("width"), root->width());
        rootObject.insert(QStringLiteral("height"), root->height());
    }

    parts.skeleton = QJsonObject {
        { QStringLiteral("schema_version"), 1 },
        { QStringLiteral("tool"), QStringLiteral("ZuzezuZa Inspector") },
        { QStringLiteral("root"), rootObject },
        { QStringLiteral("summary"),
            QJsonObject { { QStringLiteral("findings"), int(parts.findings.size()) },
                { QStringLiteral("by_severity"), bySeverity }, { QStringLiteral("by_category"), byCategory } } },
        { QStringLiteral("findings"), QJsonArray() },
    };
    return parts;
}

} // namespace detail

QJsonObject InspectorFinding::toJson() const
{
    // A single finding gets a writer of its own, so nothing is shared between calls.
    return FindingWriter().write(*this);
}

QJsonObject Inspector::report(QWidget *root, const InspectorOptions &options)
{
    detail::ReportParts parts = detail::reportParts(root, options);
    QJsonArray findingArray;
    FindingWriter writer;
    for (const InspectorFinding &item : std::as_const(parts.findings))
        findingArray.append(writer.write(item));
    // Replaces the empty array of the skeleton; the count in "summary" was taken from the same
    // list.
    parts.skeleton[QLatin1StringView("findings")] = findingArray;
    return parts.skeleton;
}

} // namespace velora::diagnostics
