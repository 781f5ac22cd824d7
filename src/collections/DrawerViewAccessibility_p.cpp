/*
 * Presents a drawer to assistive technology through Qt's accessibility interfaces. State and
 * actions are worked out from the live drawer at each query, so nothing is cached that could go
 * stale. The notify functions tell listeners when to ask again, which means the drawer must have
 * stored its new value before calling them.
 */
#include "collections/DrawerViewAccessibility_p.h"

#include "collections/DrawerView.h"
#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAccessibleWidget>

namespace velora::collections::detail {

namespace {

const QString &dismissActionName()
{
    static const QString name = QStringLiteral("dismiss");
    return name;
}

class DrawerViewAccessible : public QAccessibleWidget
{
public:
    explicit DrawerViewAccessible(DrawerView *drawer)
        : QAccessibleWidget(drawer, QAccessible::Pane)
    {
    }

    DrawerView *drawer() const { return qobject_cast<DrawerView *>(object()); }

    // Starts from the plain widget state and overrides what depends on the drawer. Everything
    // follows isOpen(), not widget visibility: a panel still sliding in for the first time is
    // reported as collapsed and invisible, and one sliding out stays expanded until the closing
    // has finished.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const DrawerView *d = drawer();
        if (!d)
            return s;
        const bool open = d->isOpen();
        s.invisible = !open;
        if (!open)
            s.offscreen = true;
        s.expandable = true;
        s.expanded = open;
        s.collapsed = !open;
        s.active = open;
        s.modal = open && d->isModal();
        s.focusable = open && d->isEnabled() && d->focusPolicy() != Qt::NoFocus;
        s.focused = open && d->hasFocus();
        return s;
    }

    QStringList actionNames() const override
    {
        return dismissAvailable() ? QStringList { dismissActionName() } : QStringList();
    }

    void doAction(const QString &name) override
    {
        // The check is repeated here because the drawer may have closed or changed its policy
        // since the action list was read. It also guarantees that drawer() is not null on the next
        // line.
        if (name == dismissActionName() && dismissAvailable()) {
            drawer()->close();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == dismissActionName() && dismissAvailable())
            return { QStringLiteral("Escape") };
        return {};
    }

    QString localizedActionName(const QString &name) const override
    {
        if (name == dismissActionName())
            return QCoreApplication::translate("DrawerViewAccessibility", "Dismiss");
        return QAccessibleWidget::localizedActionName(name);
    }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == dismissActionName())
            return QCoreApplication::translate("DrawerViewAccessibility", "Closes the drawer");
        return QAccessibleWidget::localizedActionDescription(name);
    }

private:
    // Shared by the action list, the key binding and the action itself, so the three agree. The
    // action is tied to the Escape flag: policy 3 (both flags) offers it on an open, enabled
    // drawer, while policy 1 (outside press alone) does not.
    bool dismissAvailable() const
    {
        const DrawerView *d = drawer();
        return d && d->isOpen() && d->isEnabled() && d->closePolicy().testFlag(DrawerView::CloseOnEscape);
    }
};

} // namespace

QAccessibleInterface *drawerViewAccessibilityFactory(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    // The cast decides, not the class name, so subclasses of the drawer are covered too.
    if (auto *drawer = qobject_cast<DrawerView *>(object))
        return new DrawerViewAccessible(drawer);
    return nullptr;
}

void ensureDrawerViewAccessibilityFactory()
{
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(drawerViewAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyDrawerViewAccessibilityOpenChanged(DrawerView *drawer)
{
    if (!drawer)
        return;
    // These bits mark which states changed, not their new values; a listener reads those from
    // state(). Modal is among them because state() reports it just while the drawer is open.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    changed.invisible = true;
    changed.modal = true;
    changed.active = true;
    QAccessibleStateChangeEvent stateEvent(drawer, changed);
    QAccessible::updateAccessibility(&stateEvent);
    QAccessibleEvent actionEvent(drawer, QAccessible::ActionChanged);
    QAccessible::updateAccessibility(&actionEvent);
}

void notifyDrawerViewAccessibilityModalChanged(DrawerView *drawer)
{
    // A closed drawer reports modal as false whatever the property says, so there is no change to
    // announce.
    if (!drawer || !drawer->isOpen())
        return;
    QAccessible::State changed;
    changed.modal = true;
    QAccessibleStateChangeEvent event(drawer, changed);
    QAccessible::updateAccessibility(&event);
}

void notifyDrawerViewAccessibilityActionsChanged(DrawerView *drawer)
{
    // Without an open drawer there is no dismiss action, so a policy change alters nothing a
    // listener could see.
    if (!drawer || !drawer->isOpen())
        return;
    QAccessibleEvent event(drawer, QAccessible::ActionChanged);
    QAccessible::updateAccessibility(&event);
}

void notifyDrawerViewAccessibilityContentChanged(DrawerView *drawer)
{
    if (!drawer)
        return;
    accessibility::detail::notifyLogicalItemAccessibilityStructure(drawer);
}

} // namespace velora::collections::detail
