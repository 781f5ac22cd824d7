#include "diagnostics/Inspector.h"

#include "diagnostics/Inspector_p.h"

#include <QtCore/QJsonArray>
#include <QtWidgets/QWidget>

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
    return QString();
}

bool isInternalName(const QString &name)
{
    return name.startsWith(QLatin1String("qt_"));
}

namespace {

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
    return QStringLiteral("%1[%2]").arg(QLatin1String(widget->metaObject()->className())).arg(index);
}

} // namespace

QString widgetPath(QWidget *widget, QWidget *root)
{
    QStringList segments;
    for (QWidget *current = widget; current; current = current->parentWidget()) {
        if (!isInternalName(current->objectName()))
            segments.prepend(segmentOf(current, current->objectName().isEmpty() ? siblingIndex(current) : 0));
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
    result.path = path.isNull() ? widgetPath(widget, root) : path;
    result.rect = QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
    result.widget = widget;
    return result;
}

QString PathCache::path(QWidget *widget)
{
    if (!widget)
        return QString();
    const auto known = m_paths.constFind(widget);
    if (known != m_paths.cend())
        return *known;
    QWidget *parent = widget->parentWidget();
    QString result = widget == m_root || !parent ? QString() : path(parent);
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
    if (parent && !m_siblingIndex.contains(widget)) {
        // Count every child of this parent once.
        QHash<QByteArray, int> perClass;
        for (const QObject *child : parent->children()) {
            if (!child->isWidgetType() || isInternalName(child->objectName()))
                continue;
            int &count = perClass[QByteArray(child->metaObject()->className())];
            m_siblingIndex.insert(static_cast<const QWidget *>(child), count++);
        }
    }
    return segmentOf(widget, m_siblingIndex.value(widget, 0));
}

} // namespace detail

QJsonObject InspectorFinding::toJson() const
{
    const char *severityName = severity == InspectorSeverity::Info ? "info"
        : severity == InspectorSeverity::Error                    ? "error"
                                                                   : "warning";
    return QJsonObject {
        { QStringLiteral("code"), code },
        { QStringLiteral("category"), detail::categoryName(category) },
        { QStringLiteral("severity"), QLatin1String(severityName) },
        { QStringLiteral("path"), path },
        { QStringLiteral("rect"),
            QJsonObject { { QStringLiteral("x"), rect.x() }, { QStringLiteral("y"), rect.y() },
                { QStringLiteral("width"), rect.width() }, { QStringLiteral("height"), rect.height() } } },
        { QStringLiteral("message"), message },
        { QStringLiteral("details"), details },
    };
}

QJsonObject Inspector::report(QWidget *root, const InspectorOptions &options)
{
    const QList<InspectorFinding> findings = inspectFindings(root, options);

    QJsonArray findingArray;
    QJsonObject bySeverity { { QStringLiteral("info"), 0 }, { QStringLiteral("warning"), 0 },
        { QStringLiteral("error"), 0 } };
    QJsonObject byCategory;
    for (const InspectorFinding &item : findings) {
        const QJsonObject json = item.toJson();
        findingArray.append(json);
        const QString severity = json.value(QStringLiteral("severity")).toString();
        bySeverity.insert(severity, bySeverity.value(severity).toInt() + 1);
        const QString category = detail::categoryName(item.category);
        byCategory.insert(category, byCategory.value(category).toInt() + 1);
    }

    QJsonObject rootObject;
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
