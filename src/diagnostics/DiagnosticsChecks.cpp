#include "diagnostics/Inspector.h"

#include "diagnostics/DiagnosticsReport_p.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QMetaProperty>
#include <QtCore/QSet>
#include <QtCore/QVarLengthArray>
#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <numeric>
#include <vector>

namespace velora::diagnostics {

namespace {

constexpr char kSemanticActionProperty[] = "veloraSemanticAction";
constexpr char kScrollChainingProperty[] = "scrollChainingEnabled";

struct RoleUse
{
    bool needsName = false;
    bool needsHitArea = false;
};

RoleUse roleUse(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
        return { true, false };
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::EditableText:
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Dial:
    case QAccessible::HotkeyField:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropGrid:
        return { true, true };
    default:
        return {};
    }
}

bool hasAccessibleName(QAccessibleInterface *iface)
{
    return iface && !iface->text(QAccessible::Name).trimmed().isEmpty();
}

QString folded(const QString &text)
{
    return text.simplified().toCaseFolded();
}

bool hasFullValue(QWidget *widget, const QString &text)
{
    const QString needle = folded(text);
    if (needle.isEmpty())
        return true;
    QStringList candidates { widget->accessibleName(), widget->accessibleDescription(), widget->toolTip() };
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget)) {
        for (QAccessible::Text kind : { QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help }) {
            // A label's interface names it by its own visible text: that is the clipped text itself,
            // not a full value given elsewhere.
            const QString value = iface->text(kind);
            if (value != text)
                candidates.append(value);
        }
    }
    return std::any_of(candidates.cbegin(), candidates.cend(),
        [&needle](const QString &candidate) { return folded(candidate).contains(needle); });
}

QStringList activeScrollAxes(const QAbstractScrollArea *area)
{
    QStringList axes;
    const QScrollBar *horizontal = area->horizontalScrollBar();
    if (horizontal && horizontal->minimum() < horizontal->maximum())
        axes.append(QStringLiteral("horizontal"));
    const QScrollBar *vertical = area->verticalScrollBar();
    if (vertical && vertical->minimum() < vertical->maximum())
        axes.append(QStringLiteral("vertical"));
    return axes;
}

bool hasScrollAreaAncestor(const QWidget *widget)
{
    for (const QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    }
    return false;
}

// Whether the user could see the widget inside the root: shown, and overlapping every ancestor up to
// the root (a widget scrolled out of its viewport, or of no size, meets nothing).
bool isVisibleInRoot(QWidget *widget, QWidget *root)
{
    if (widget == root)
        return true;
    if (!widget->isVisibleTo(root))
        return false;
    // QRect::intersects lets a rectangle of zero width but some height meet others; such a widget
    // shows nothing, so an empty rectangle meets nothing here.
    if (widget->size().isEmpty())
        return false;
    QPoint offset(0, 0); // the widget's origin in the coordinates of the ancestor reached so far
    for (QWidget *child = widget, *p = widget->parentWidget(); p; child = p, p = p->parentWidget()) {
        offset += child->pos();
        if (!QRect(offset, widget->size()).intersects(p->rect()))
            return false;
        if (p == root)
            break;
    }
    return true;
}

bool labelTextIsPlain(const QLabel *label)
{
    switch (label->textFormat()) {
    case Qt::PlainText:
        return true;
    case Qt::AutoText:
        return !Qt::mightBeRichText(label->text());
    default:
        return false;
    }
}

// QObject::property() looks a name up through the whole meta-object chain on every call; the
// inspector asks two names of every widget, so whether a class declares them is found once per class.
class PropertyReader
{
public:
    explicit PropertyReader(const char *name)
        : m_name(name)
    {
    }

    QVariant read(const QObject *object) { return read(object, object->metaObject()); }

    /// \a meta is the object's own meta-object.
    QVariant read(const QObject *object, const QMetaObject *meta)
    {
        auto it = m_declared.constFind(meta);
        if (it == m_declared.cend())
            it = m_declared.insert(meta, meta->indexOfProperty(m_name));
        if (*it >= 0)
            return meta->property(*it).read(object);
        if (!object->dynamicPropertyNames().contains(m_name))
            return QVariant();
        return object->property(m_name);
    }

private:
    const char *m_name;
    QHash<const QMetaObject *, int> m_declared;
};

// The widths of the texts measured in one report. Windows repeat their texts ("OK", "Name:") in many
// labels of one font; each is shaped once. A width is reused only for metrics of the very same font
// data (QFontMetrics compares by identity), so two fonts that compare equal but differ in resolution
// are measured apart.
class TextWidths
{
public:
    int measure(const QFontMetrics &metrics, const QString &text)
    {
        QVarLengthArray<Measured, 1> &measured = m_byText[text];
        for (const Measured &known : std::as_const(measured)) {
            if (known.metrics == metrics)
                return known.width;
        }
        const int width = metrics.horizontalAdvance(text);
        measured.append(Measured { metrics, width });
        return width;
    }

private:
    struct Measured
    {
        QFontMetrics metrics;
        int width;
    };
    QHash<QString, QVarLengthArray<Measured, 1>> m_byText;
};

class Run
{
public:
    Run(QWidget *root, const InspectorOptions &options)
        : m_root(root)
        , m_options(options)
        , m_paths(root)
    {
    }

    QList<InspectorFinding> findings()
    {
        QList<QWidget *> visiting { m_root };
        collectWidgets(m_root, visiting);
        walkFocusChain(visiting.size());
        for (QWidget *widget : std::as_const(visiting)) {
            if (isVisibleInRoot(widget, m_root) && !detail::isInternalName(widget->objectName()))
                inspect(widget);
        }
        if (m_options.checkDuplicateActions)
            reportDuplicates();
        // Stable: widgets that tie on path and code keep their visiting order, so one tree always
        // gives the same report.
        // Positions are sorted and each finding moved once: a finding is too large to shuffle through
        // the merge passes. The findings of one widget share its path, which is then equal at a glance.
        std::vector<qsizetype> order(size_t(m_findings.size()));
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::stable_sort(order.begin(), order.end(), [this](qsizetype left, qsizetype right) {
            const InspectorFinding &a = m_findings.at(left);
            const InspectorFinding &b = m_findings.at(right);
            const int byPath = detail::sameStorage(a.path, b.path) ? 0 : QString::compare(a.path, b.path);
            return byPath != 0 ? byPath < 0 : QString::compare(a.code, b.code) < 0;
        });
        QList<InspectorFinding> sorted;
        sorted.reserve(m_findings.size());
        for (qsizetype position : order)
            sorted.append(std::move(m_findings[position]));
        return sorted;
    }

private:
    // The order of a recursive findChildren<QWidget *>() (each object before its own children, non-widget
    // objects searched as well), without asking the meta-object system whether each object is a widget.
    static void collectWidgets(const QObject *parent, QList<QWidget *> &widgets)
    {
        for (QObject *child : parent->children()) {
            if (child->isWidgetType())
                widgets.append(static_cast<QWidget *>(child));
            if (!child->children().isEmpty())
                collectWidgets(child, widgets);
        }
    }

    // Only steps inside the tree count: a page deep in its window's chain is followed past the window's
    // other widgets to its own fields. A widget met again closes a loop that never comes back to the
    // root, so the walk ends on any chain.
    void walkFocusChain(qsizetype count)
    {
        m_reachable.reserve(count + 1);
        QWidget *current = m_root;
        qsizetype steps = 0;
        while (current && steps <= count) {
            m_reachable.insert(current);
            current = current->nextInFocusChain();
            if (!current || current == m_root || m_reachable.contains(current))
                break;
            if (m_root->isAncestorOf(current))
                ++steps;
        }
    }

    // Codes and messages are literals: every finding shares their text instead of converting its own.
    void add(QWidget *widget, const QString &code, InspectorCategory category, const QString &message,
        const QJsonObject &details = {})
    {
        m_findings.append(
            detail::finding(widget, m_root, code, category, message, details, m_paths.path(widget)));
    }

    void inspect(QWidget *widget)
    {
        // The class is looked up once per widget and every check asks the one meta-object.
        const QMetaObject *meta = widget->metaObject();
        if (m_options.checkClippedText && meta->inherits(&QLabel::staticMetaObject))
            checkClippedText(static_cast<QLabel *>(widget));

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        const RoleUse use = iface ? roleUse(iface->role()) : RoleUse {};
        const bool areaScrollBar
            = meta->inherits(&QScrollBar::staticMetaObject) && hasScrollAreaAncestor(widget);
        const bool judged = !areaScrollBar && widget->isEnabled();
        if (judged && use.needsName && m_options.checkAccessibilityNames)
            checkAccessibleName(widget, iface);
        if (judged && use.needsHitArea && m_options.checkHitAreas)
            checkHitArea(widget);

        if (m_options.checkFocusOrder && judged && widget->focusPolicy() != Qt::NoFocus
            && !m_reachable.contains(widget)) {
            add(widget, QStringLiteral("focus.unreachable"), InspectorCategory::Focus,
                QStringLiteral("Focusable widget is absent from the root focus chain."));
        }

        if (m_options.checkDuplicateActions)
            collectActions(widget, meta);

        if (m_options.checkNestedScrolling && meta->inherits(&QAbstractScrollArea::staticMetaObject)) {
            auto *area = static_cast<QAbstractScrollArea *>(widget);
            if (chainsItsScrolling(area))
                return; // not examined further in this pass, not even for its layout
            checkNestedScrolling(area);
        }
        if (m_options.checkLayoutGrid && m_options.spacingGrid > 0)
            checkLayoutGrid(widget);
    }

    void checkClippedText(QLabel *label)
    {
        const QString text = label->text();
        // An empty text is its own full value: it is never reported, whatever it measures.
        if (text.isEmpty() || label->wordWrap() || !labelTextIsPlain(label))
            return;
        const QRect contents = label->contentsRect();
        const QFontMetrics metrics = label->fontMetrics();
        // Shaping the text is by far the dearest step of a report: a label too low for its font is
        // clipped whatever its width, and its width is measured only when it is reported.
        const bool tooLow = metrics.height() > contents.height();
        int required = tooLow ? -1 : m_widths.measure(metrics, text);
        if (!tooLow && required <= contents.width())
            return;
        if (hasFullValue(label, text))
            return;
        if (required < 0)
            required = m_widths.measure(metrics, text);
        add(label, QStringLiteral("text.clipped-without-full-value"), InspectorCategory::Text,
            QStringLiteral("Single-line text is clipped without an accessible full value."),
            m_clippedShape.make({ text, contents.width(), required }));
    }

    // \a iface is the widget's own interface, already looked up.
    void checkAccessibleName(QWidget *widget, QAccessibleInterface *iface)
    {
        if (hasAccessibleName(iface))
            return;
        for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (ancestor->focusProxy() == widget) {
                if (hasAccessibleName(QAccessible::queryAccessibleInterface(ancestor)))
                    return;
                break;
            }
            if (qobject_cast<QAbstractScrollArea *>(ancestor))
                break;
        }
        add(widget, QStringLiteral("accessibility.missing-name"), InspectorCategory::Accessibility,
            QStringLiteral("Interactive widget has no accessible name."));
    }

    void checkHitArea(QWidget *widget)
    {
        if (widget->width() >= m_options.minimumHitWidth && widget->height() >= m_options.minimumHitHeight)
            return;
        // The same for every widget of one run.
        if (m_hitAreaDetails.isEmpty()) {
            m_hitAreaDetails = { { QStringLiteral("minimum_width"), m_options.minimumHitWidth },
                { QStringLiteral("minimum_height"), m_options.minimumHitHeight } };
        }
        add(widget, QStringLiteral("input.small-hit-area"), InspectorCategory::Input,
            QStringLiteral("Interactive widget is smaller than the configured hit area."), m_hitAreaDetails);
    }

    void collectActions(QWidget *widget, const QMetaObject *meta)
    {
        const QString semantic = m_semanticAction.read(widget, meta).toString().trimmed();
        if (!semantic.isEmpty())
            m_semanticGroups[semantic].append(widget);
        QAction *action = meta->inherits(&QToolButton::staticMetaObject)
            ? static_cast<QToolButton *>(widget)->defaultAction()
            : nullptr;
        if (action) {
            if (!m_actionGroups.contains(action))
                m_actionOrder.append(action);
            m_actionGroups[action].append(widget);
        }
    }

    void reportDuplicateGroup(const QString &label, const QList<QWidget *> &widgets)
    {
        if (widgets.size() < 2)
            return;
        QJsonArray entries;
        for (QWidget *widget : widgets)
            entries.append(m_paths.path(widget));
        add(widgets.constFirst(), QStringLiteral("action.duplicate-entry"), InspectorCategory::Actions,
            QStringLiteral("Multiple visible entries resolve to the same semantic action."),
            { { QStringLiteral("action"), label }, { QStringLiteral("entry_count"), int(widgets.size()) },
                { QStringLiteral("entries"), entries } });
    }

    void reportDuplicates()
    {
        QStringList names = m_semanticGroups.keys();
        std::sort(names.begin(), names.end());
        for (const QString &name : std::as_const(names))
            reportDuplicateGroup(name, m_semanticGroups.value(name));

        // In the visiting order of each group's first widget rather than hash order: stable output.
        for (QAction *action : std::as_const(m_actionOrder)) {
            const QList<QWidget *> widgets = m_actionGroups.value(action);
            const bool judgedBySemantics = std::any_of(widgets.cbegin(), widgets.cend(),
                [this](const QWidget *widget) { return !semanticAction(widget).isEmpty(); });
            if (judgedBySemantics)
                continue;
            QString label = action->objectName();
            if (label.isEmpty())
                label = action->text().remove(QLatin1Char('&'));
            reportDuplicateGroup(label, widgets);
        }
    }

    QString semanticAction(const QWidget *widget) { return m_semanticAction.read(widget).toString().trimmed(); }

    bool chainsItsScrolling(QAbstractScrollArea *area)
    {
        for (QWidget *current = area; current; current = current->parentWidget()) {
            if (m_scrollChaining.read(current).isValid())
                return true;
            if ((current != area && qobject_cast<QAbstractScrollArea *>(current)) || current->isWindow())
                break;
        }
        return false;
    }

    void checkNestedScrolling(QAbstractScrollArea *inner)
    {
        const QStringList innerAxes = activeScrollAxes(inner);
        if (innerAxes.isEmpty())
            return;
        for (QWidget *ancestor = inner->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            auto *outer = qobject_cast<QAbstractScrollArea *>(ancestor);
            if (!outer)
                continue;
            const QStringList outerAxes = activeScrollAxes(outer);
            QJsonArray shared;
            for (const QString &axis : innerAxes) {
                if (outerAxes.contains(axis))
                    shared.append(axis);
            }
            if (shared.isEmpty())
                continue;
            add(inner, QStringLiteral("scroll.nested-boundary"), InspectorCategory::Scrolling,
                QStringLiteral("Nested scroll areas can both scroll on the same axis."),
                { { QStringLiteral("axes"), shared },
                    { QStringLiteral("ancestor"), m_paths.path(outer) } });
            return;
        }
    }

    void checkLayoutGrid(QWidget *widget)
    {
        const QLayout *layout = widget->layout();
        if (!layout)
            return;
        const QMargins margins = layout->contentsMargins();
        const int grid = m_options.spacingGrid;
        const int values[] = { margins.left(), margins.top(), margins.right(), margins.bottom(), layout->spacing() };
        const bool offGrid = std::any_of(std::begin(values), std::end(values), [grid](int v) { return v >= 0 && v % grid != 0; });
        if (!offGrid)
            return;
        add(widget, QStringLiteral("layout.off-grid"), InspectorCategory::Layout,
            QStringLiteral("Explicit layout margins or spacing do not follow the configured grid."),
            m_gridShape.make({ grid, values[0], values[1], values[2], values[3], values[4] }));
    }

    QWidget *m_root;
    const InspectorOptions &m_options;
    detail::PathCache m_paths;
    PropertyReader m_semanticAction { kSemanticActionProperty };
    PropertyReader m_scrollChaining { kScrollChainingProperty };
    TextWidths m_widths;
    QSet<QWidget *> m_reachable;
    QList<InspectorFinding> m_findings;
    QHash<QString, QList<QWidget *>> m_semanticGroups;
    QHash<QAction *, QList<QWidget *>> m_actionGroups;
    QList<QAction *> m_actionOrder;
    QJsonObject m_hitAreaDetails;
    const detail::JsonShape m_clippedShape { QLatin1StringView("text"), QLatin1StringView("available_width"),
        QLatin1StringView("required_width") };
    const detail::JsonShape m_gridShape { QLatin1StringView("grid"), QLatin1StringView("left"),
        QLatin1StringView("top"), QLatin1StringView("right"), QLatin1StringView("bottom"),
        QLatin1StringView("spacing") };
};

} // namespace

QList<InspectorFinding> inspectFindings(QWidget *root, const InspectorOptions &options)
{
    if (!root)
        return {};
    return Run(root, options).findings();
}

} // namespace velora::diagnostics
