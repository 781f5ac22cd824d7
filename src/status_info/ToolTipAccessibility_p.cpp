/*
 * Presents a tool tip to assistive technology and announces its changes. The factory, installed
 * once, wraps a ToolTip in a ToolTipAccessible, which reads text, target and reported visibility
 * from the tip at each query. The notify functions only send events, so callers must store the new
 * value first, or a reader answering the event would fetch the old one.
 */
#include "status_info/ToolTipAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "status_info/ToolTip.h"
#include "status_info/ToolTip_p.h"

#include <algorithm>

namespace velora::status_info::detail {

namespace {

QAccessibleInterface *toolTipAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *tip = qobject_cast<ToolTip *>(object))
        return new ToolTipAccessible(tip);
    // Null tells Qt that this factory does not handle the object, so others can be tried.
    return nullptr;
}

} // namespace

ToolTipAccessible::ToolTipAccessible(ToolTip *tip)
    : QAccessibleWidget(tip, QAccessible::ToolTip)
{ }

ToolTip *ToolTipAccessible::tip() const
{
    // The cast holds because the constructor accepts nothing but a ToolTip.
    return static_cast<ToolTip *>(widget());
}

QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> ToolTipAccessible::relations(
    QAccessible::Relation match) const
{
    auto result = QAccessibleWidget::relations(match);
    // The pair names what the target is to the tip: described by it.
    QWidget *target = ToolTipPrivate::get(tip())->target;
    if (!target || !(match & QAccessible::Described))
        return result;
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(target);
    if (!described)
        return result;
    const std::pair<QAccessibleInterface *, QAccessible::Relation> pair(
        described, QAccessible::Described);
    // The base class may already list the pair, which must not appear twice.
    if (std::find(result.cbegin(), result.cend(), pair) == result.cend())
        result.append(pair);
    return result;
}

QString ToolTipAccessible::text(QAccessible::Text kind) const
{
    const QString base = QAccessibleWidget::text(kind);
    // An explicit accessible name wins; the tip's text only fills an empty one.
    if (base.isEmpty() && kind == QAccessible::Name)
        return tip()->text();
    return base;
}

QAccessible::State ToolTipAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // reportedVisible turns false when a fade-out begins, so readers see the tip as gone while its
    // window is still fading.
    const bool shown = ToolTipPrivate::get(tip())->reportedVisible;
    state.focusable = false;
    state.focused = false;
    state.invisible = !shown;
    state.active = shown;
    if (!shown)
        state.offscreen = true;
    return state;
}

QStringList ToolTipAccessible::actionNames() const
{
    return {};
}

void ensureToolTipAccessibilityFactory()
{
    // The static's initialiser runs on the first call only, so creating further tips installs
    // nothing.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(toolTipAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyToolTipAccessibilityTextChanged(ToolTip *tip)
{
    // An explicit accessible name is what readers announce; the text does not change it.
    if (!tip || !tip->accessibleName().isEmpty())
        return;
    QAccessibleEvent event(tip, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void notifyToolTipAccessibilityVisibilityChanged(ToolTip *tip)
{
    if (!tip)
        return;
    // The set bits say which states changed, not their new values; readers get those from state().
    QAccessible::State changed;
    changed.invisible = true;
    changed.active = true;
    QAccessibleStateChangeEvent event(tip, changed);
    QAccessible::updateAccessibility(&event);
}

void notifyToolTipAccessibilityTargetChanged(ToolTip *tip)
{
    if (!tip)
        return;
    accessibility::detail::notifyLogicalItemAccessibilityStructure(tip);
}

} // namespace velora::status_info::detail
