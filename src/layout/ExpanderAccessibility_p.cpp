/*
 * Presents the header button of an expander to assistive technology as a button that expands and
 * collapses. A factory recognises the header by its object name, type and parent and builds an
 * interface that keeps no state of its own: each query reads the button and its parent expander
 * afresh. The header therefore needs its name and its Expander parent before it is initialised
 * here. When the expanded state changes, the notifier only announces which flags moved; the new
 * values come from state().
 */
#include "layout/ExpanderAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "layout/Expander.h"
#include "layout/Expander_p.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>

namespace velora::layout::detail {

namespace {

class ExpanderHeaderAccessible : public QAccessibleWidget
{
public:
    explicit ExpanderHeaderAccessible(QAbstractButton *header)
        : QAccessibleWidget(header, QAccessible::Button)
    { }

    QAccessible::State state() const override
    {
        const QAbstractButton *header = button();
        if (!header)
            return QAccessible::State();
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = header->isEnabled() && header->focusPolicy() != Qt::NoFocus;
        state.focused = header->hasFocus();
        state.pressed = header->isDown();
        state.expandable = true;
        const Expander *owner = expander();
        const bool expanded = owner && owner->isExpanded();
        // Exactly one of the two flags is set; a header without an Expander parent reads as
        // collapsed.
        state.expanded = expanded;
        state.collapsed = !expanded;
        return state;
    }

    QStringList actionNames() const override
    {
        const QAbstractButton *header = button();
        if (!header || !header->isEnabled())
            return QAccessibleWidget::actionNames();
        return QStringList { pressAction() } + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        QAbstractButton *header = button();
        if (name == pressAction()) {
            // A press on a disabled header ends here without effect and is not passed on to the
            // base class.
            if (header && header->isEnabled())
                header->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(object()); }
    Expander *expander() const
    {
        const QAbstractButton *header = button();
        return header ? qobject_cast<Expander *>(header->parentWidget()) : nullptr;
    }
};

bool isExpanderHeader(const QObject *object)
{
    // The factory's static_cast relies on the button check made here.
    return object && object->objectName() == QLatin1String(kExpanderHeaderName)
        && qobject_cast<const QAbstractButton *>(object) && qobject_cast<Expander *>(object->parent());
}

QAccessibleInterface *expanderAccessibilityFactory(const QString &, QObject *object)
{
    if (isExpanderHeader(object))
        return new ExpanderHeaderAccessible(static_cast<QAbstractButton *>(object));
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

void initializeExpanderHeaderAccessibility(QWidget *header)
{
    // The static initialiser runs once, so further expanders do not install the factory again.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(expanderAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (!header)
        return;
    // The header may have been named before it was recognisable as a header.
    accessibility::detail::dropInterfaceBuiltTooEarly(header, [](QAccessibleInterface *iface) {
        return dynamic_cast<ExpanderHeaderAccessible *>(iface) != nullptr;
    });
}

void notifyExpanderAccessibilityExpandedChanged(Expander *expander)
{
    QWidget *header = expanderHeader(expander);
    if (!header)
        return;
    QAccessible::State changed;
    // In a state change event a set bit means "this flag changed", not its new value. Expanding
    // turns expanded from 0 to 1 and collapsed from 1 to 0, so both are marked, and collapsing
    // marks the same two.
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(header, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace velora::layout::detail
