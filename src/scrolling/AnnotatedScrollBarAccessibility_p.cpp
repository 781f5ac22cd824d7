#include "scrolling/AnnotatedScrollBarAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "scrolling/AnnotatedScrollBar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <limits>

namespace velora::scrolling::detail {

using accessibility::detail::LogicalChildState;

namespace {

int saturatedStep(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

AnnotatedScrollBarAccessible::AnnotatedScrollBarAccessible(QWidget *widget)
    : LogicalItemAccessibleAdapter(widget, QAccessible::ScrollBar)
{
}

AnnotatedScrollBar *AnnotatedScrollBarAccessible::bar() const
{
    return qobject_cast<AnnotatedScrollBar *>(widget());
}

const AnnotatedScrollBar::VisibleLabel *AnnotatedScrollBarAccessible::visibleEntry(int index) const
{
    const AnnotatedScrollBar *b = bar();
    if (!b)
        return nullptr;
    for (const AnnotatedScrollBar::VisibleLabel &label : b->visibleLabelLayout()) {
        if (label.index == index)
            return &label;
    }
    return nullptr;
}

QString AnnotatedScrollBarAccessible::text(QAccessible::Text kind) const
{
    const QString base = QAccessibleWidget::text(kind);
    if (!base.isEmpty())
        return base;
    const AnnotatedScrollBar *b = bar();
    if (kind == QAccessible::Name)
        return QCoreApplication::translate("AnnotatedScrollBarAccessibility", "Annotated scroll bar");
    if (kind == QAccessible::Value && b)
        return QString::number(b->value());
    return QString();
}

QAccessible::State AnnotatedScrollBarAccessible::state() const
{
    QAccessible::State s = LogicalItemAccessibleAdapter::state();
    const AnnotatedScrollBar *b = bar();
    s.readOnly = false;
    s.editable = b && b->isEnabled();
    return s;
}

void *AnnotatedScrollBarAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return LogicalItemAccessibleAdapter::interface_cast(type);
}

QStringList AnnotatedScrollBarAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    const AnnotatedScrollBar *b = bar();
    if (b && b->isEnabled()) {
        if (b->value() < b->maximum() && !names.contains(increaseAction()))
            names.append(increaseAction());
        if (b->minimum() < b->value() && !names.contains(decreaseAction()))
            names.append(decreaseAction());
    }
    return names;
}

void AnnotatedScrollBarAccessible::doAction(const QString &actionName)
{
    AnnotatedScrollBar *b = bar();
    if (b && b->isEnabled() && (actionName == increaseAction() || actionName == decreaseAction())) {
        const qint64 step = b->lineStep();
        const qint64 value = b->value();
        b->requestScrollTo(saturatedStep(actionName == increaseAction() ? value + step : value - step));
        return;
    }
    if (actionName != increaseAction() && actionName != decreaseAction())
        QAccessibleWidget::doAction(actionName);
}

QStringList AnnotatedScrollBarAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == increaseAction())
        return { QStringLiteral("Down") };
    if (actionName == decreaseAction())
        return { QStringLiteral("Up") };
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

int AnnotatedScrollBarAccessible::logicalChildCount() const
{
    const AnnotatedScrollBar *b = bar();
    return b ? int(b->labels().size()) : 0;
}

QAccessible::Role AnnotatedScrollBarAccessible::logicalChildRole(int) const
{
    return QAccessible::Link;
}

QString AnnotatedScrollBarAccessible::logicalChildText(int index, QAccessible::Text kind) const
{
    const AnnotatedScrollBar *b = bar();
    if (!b)
        return QString();
    const QList<AnnotatedScrollBarLabel> labels = b->labels();
    if (index < 0 || index >= labels.size())
        return QString();
    const AnnotatedScrollBarLabel &label = labels.at(index);
    switch (kind) {
    case QAccessible::Name:
        return label.text;
    case QAccessible::Description:
        return label.detailText;
    case QAccessible::Value:
        return QString::number(label.offset);
    default:
        return QString();
    }
}

QRect AnnotatedScrollBarAccessible::logicalChildRect(int index) const
{
    const AnnotatedScrollBar::VisibleLabel *entry = visibleEntry(index);
    return entry ? toGlobalRect(entry->rect) : QRect();
}

LogicalChildState AnnotatedScrollBarAccessible::logicalChildState(int index) const
{
    LogicalChildState state;
    const AnnotatedScrollBar *b = bar();
    if (!b || index < 0 || index >= logicalChildCount())
        return state;
    state.valid = true;
    state.enabled = b->isEnabled();
    state.focusable = true;
    state.linked = true;
    state.offscreen = !visibleEntry(index) || logicalChildRect(index).isEmpty();
    return state;
}

QStringList AnnotatedScrollBarAccessible::logicalChildActions(int index) const
{
    const AnnotatedScrollBar *b = bar();
    if (!b || !b->isEnabled() || index < 0 || index >= logicalChildCount())
        return {};
    return { pressAction() };
}

void AnnotatedScrollBarAccessible::performLogicalChildAction(int index, const QString &actionName)
{
    QPointer<AnnotatedScrollBar> b = bar();
    if (!b || !b->isEnabled() || actionName != pressAction())
        return;
    const QList<AnnotatedScrollBarLabel> labels = b->labels();
    if (index < 0 || index >= labels.size())
        return;
    const AnnotatedScrollBarLabel label = labels.at(index);
    Q_EMIT b->labelActivated(label.offset, label.text);
    // A slot may have deleted the bar.
    if (b)
        b->requestScrollTo(label.offset);
}

bool AnnotatedScrollBarAccessible::logicalSelectionSupported() const
{
    return false;
}

QVariant AnnotatedScrollBarAccessible::currentValue() const
{
    const AnnotatedScrollBar *b = bar();
    return b ? QVariant(b->value()) : QVariant();
}

void AnnotatedScrollBarAccessible::setCurrentValue(const QVariant &value)
{
    AnnotatedScrollBar *b = bar();
    if (!b || !b->isEnabled())
        return;
    bool ok = false;
    const int v = value.toInt(&ok);
    if (ok)
        b->setValue(v);
}

QVariant AnnotatedScrollBarAccessible::maximumValue() const
{
    const AnnotatedScrollBar *b = bar();
    return b ? QVariant(b->maximum()) : QVariant();
}

QVariant AnnotatedScrollBarAccessible::minimumValue() const
{
    const AnnotatedScrollBar *b = bar();
    return b ? QVariant(b->minimum()) : QVariant();
}

QVariant AnnotatedScrollBarAccessible::minimumStepSize() const
{
    const AnnotatedScrollBar *b = bar();
    return b ? QVariant(b->lineStep()) : QVariant();
}

static QAccessibleInterface *annotatedScrollBarAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *bar = qobject_cast<AnnotatedScrollBar *>(object))
        return new AnnotatedScrollBarAccessible(bar);
    return nullptr;
}

void ensureAnnotatedScrollBarAccessibilityFactory()
{
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(annotatedScrollBarAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyAnnotatedScrollBarValueChanged(AnnotatedScrollBar *bar)
{
    if (bar)
        accessibility::detail::notifyValueAccessibilityValue(bar, bar->value());
}

void notifyAnnotatedScrollBarRangeChanged(AnnotatedScrollBar *bar)
{
    if (!bar)
        return;
    QAccessibleEvent event(bar, QAccessible::ActionChanged);
    QAccessible::updateAccessibility(&event);
}

void notifyAnnotatedScrollBarStructureChanged(AnnotatedScrollBar *bar)
{
    if (bar)
        accessibility::detail::notifyLogicalItemAccessibilityStructure(bar);
}

} // namespace velora::scrolling::detail
