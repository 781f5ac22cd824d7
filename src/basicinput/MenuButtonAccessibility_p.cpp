/*
 * Presents buttons that can carry a menu to assistive technology. A common base class derives
 * texts and state flags from the button, while a subclass for each widget type supplies the
 * widget, its menu and its open state and decides on actions and keys. With a menu, a drop-down
 * button offers the menu action in place of its primary one, whereas a split button offers both.
 * The functions at the end are typed entry points to shared helpers, which install the factory and
 * send the events for menu and open state changes.
 */
#include "basicinput/MenuButtonAccessibility_p.h"

#include "basicinput/DropDownButton.h"
#include "basicinput/HyperlinkButtonAccessibility_p.h"
#include "basicinput/MenuButton_p.h"
#include "basicinput/SplitButton.h"
#include "core/AccessibilityFactory_p.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QMenu>

namespace velora::basicinput::detail {

namespace {

// Shared part of both interfaces. It reaches the widget through the virtual accessors alone, and
// these must answer null or false once the widget is gone.
class MenuButtonAccessibleBase : public QAccessibleWidget
{
public:
    explicit MenuButtonAccessibleBase(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::ButtonMenu, QString())
    { }

    QString text(QAccessible::Text t) const override
    {
        const QAbstractButton *widget = button();
        if (!widget)
            return QString();
        const QString own = QAccessibleWidget::text(t);
        // Text the base class finds, such as an accessible name set by the application, wins over
        // the button's own text and shortcut.
        if (!own.isEmpty())
            return own;
        switch (t) {
        case QAccessible::Name:
            return stripMnemonic(widget->text());
        case QAccessible::Accelerator:
            return widget->shortcut().toString(QKeySequence::NativeText);
        default:
            return own;
        }
    }

    QAccessible::State state() const override
    {
        const QAbstractButton *widget = button();
        // The base state reads the widget, so a vanished widget has none.
        if (!widget)
            return QAccessible::State();
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
        state.focused = widget->hasFocus();
        state.pressed = widget->isDown();
        state.checkable = widget->isCheckable();
        // A button that is not checkable is never reported as checked.
        state.checked = widget->isCheckable() && widget->isChecked();
        // The default flag exists for push buttons; for another button type the value of the base
        // state stays.
        if (const auto *push = qobject_cast<const QPushButton *>(widget))
            state.defaultButton = push->isDefault();
        // Without a menu all four flags below are false, so the button is not presented as
        // collapsed. With a menu, either expanded or collapsed is set, depending on isOpen().
        const bool hasMenu = menu() != nullptr;
        state.expandable = hasMenu;
        state.hasPopup = hasMenu;
        state.expanded = hasMenu && isOpen();
        state.collapsed = hasMenu && !isOpen();
        return state;
    }

    virtual QAbstractButton *button() const = 0;
    virtual QMenu *menu() const = 0;
    virtual bool isOpen() const = 0;

protected:
    // Names the action that ends in click(): toggle for a checkable button, press for others. Both
    // subclasses use it for listing, running and key lookup, so the three agree on the name.
    QString primaryAction() const
    {
        const QAbstractButton *widget = button();
        return widget && widget->isCheckable() ? toggleAction() : pressAction();
    }
};

class DropDownButtonAccessible : public MenuButtonAccessibleBase
{
public:
    explicit DropDownButtonAccessible(DropDownButton *button)
        : MenuButtonAccessibleBase(button)
    { }

    QAbstractButton *button() const override { return dropDown(); }
    QMenu *menu() const override
    {
        const DropDownButton *widget = dropDown();
        return widget ? widget->menu() : nullptr;
    }
    bool isOpen() const override
    {
        const DropDownButton *widget = dropDown();
        return widget && widget->isOpen();
    }

    QStringList actionNames() const override
    {
        const DropDownButton *widget = dropDown();
        if (!widget || !widget->isEnabled())
            return {};
        // The menu replaces the primary action here: a checkable drop-down button lists toggle
        // without a menu and showMenu alone with one.
        return { menu() ? showMenuAction() : primaryAction() };
    }

    void doAction(const QString &name) override
    {
        DropDownButton *widget = dropDown();
        if (!widget || !widget->isEnabled())
            return;
        // Makes the same choice as actionNames(), so a press or toggle request is ignored while
        // there is a menu, and a menu request is ignored without one.
        if (menu()) {
            if (name == showMenuAction())
                showMenuButtonMenu(widget);
        } else if (name == primaryAction()) {
            widget->click();
        }
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (!dropDown())
            return {};
        // With a menu, Space and Enter are reported for opening it; without one, Space belongs to
        // the primary action. Unlike actionNames(), this answers for a disabled button too.
        if (menu()) {
            if (name == showMenuAction())
                return { QStringLiteral("Space"), QStringLiteral("Enter"), QStringLiteral("Alt+Down"),
                    QStringLiteral("F4") };
            return {};
        }
        if (name == primaryAction())
            return { QStringLiteral("Space") };
        return {};
    }

private:
    // The cast passes on the null that object() gives after the widget is destroyed, which the
    // methods above test for.
    DropDownButton *dropDown() const { return qobject_cast<DropDownButton *>(object()); }
};

class SplitButtonAccessible : public MenuButtonAccessibleBase
{
public:
    explicit SplitButtonAccessible(SplitButton *button)
        : MenuButtonAccessibleBase(button)
    { }

    QAbstractButton *button() const override { return split(); }
    QMenu *menu() const override
    {
        const SplitButton *widget = split();
        return widget ? widget->menu() : nullptr;
    }
    bool isOpen() const override
    {
        const SplitButton *widget = split();
        return widget && widget->isOpen();
    }

    QStringList actionNames() const override
    {
        const SplitButton *widget = split();
        if (!widget || !widget->isEnabled())
            return {};
        // The primary action comes first and stays when there is a menu: a checkable split button
        // with a menu lists toggle, then showMenu.
        QStringList names { primaryAction() };
        if (menu())
            names << showMenuAction();
        return names;
    }

    void doAction(const QString &name) override
    {
        SplitButton *widget = split();
        if (!widget || !widget->isEnabled())
            return;
        // The menu is looked up again at the time of the call, because it may have been removed
        // since the client read the names.
        if (name == primaryAction())
            widget->click();
        else if (name == showMenuAction() && menu())
            showMenuButtonMenu(widget);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (!split())
            return {};
        // Space stays with the primary action even when there is a menu, so the menu action is
        // reported with the other keys.
        if (name == primaryAction())
            return { QStringLiteral("Space") };
        if (name == showMenuAction() && menu())
            return { QStringLiteral("Alt+Down"), QStringLiteral("F4") };
        return {};
    }

private:
    SplitButton *split() const { return qobject_cast<SplitButton *>(object()); }
};

// Picks the interface by the object's real type, subclasses included. Null for unrelated objects
// leaves them to other factories.
QAccessibleInterface *menuButtonAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *dropDown = qobject_cast<DropDownButton *>(object))
        return new DropDownButtonAccessible(dropDown);
    if (auto *split = qobject_cast<SplitButton *>(object))
        return new SplitButtonAccessible(split);
    return nullptr;
}

QAccessibleInterface *ensureMenuButtonInterface(QWidget *button)
{
    // One factory serves both widget types, so a single static is enough, whichever type is built
    // first.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(menuButtonAccessibilityFactory,
            velora::accessibility::detail::AccessibilityFactoryReach::BaseClasses);
        return true;
    }();
    Q_UNUSED(installed);
    if (!button)
        return nullptr;
    // This has to come before the query, which could otherwise return the earlier interface from
    // Qt's cache. The ButtonMenu role serves as the mark of an interface built here.
    velora::accessibility::detail::dropInterfaceBuiltTooEarly(
        button, [](QAccessibleInterface *iface) { return iface->role() == QAccessible::ButtonMenu; });
    // Qt's cache owns the interface, so callers must not delete it.
    return QAccessible::queryAccessibleInterface(button);
}

// Reports a change of the menu. The state event is sent on request and comes first; the action
// event follows in both cases, because the action names depend on whether there is a menu.
void notifyMenu(QWidget *button, bool statesChanged)
{
    if (!button)
        return;
    // Update handlers are foreign code.
    const QPointer<QWidget> guard(button);
    if (statesChanged) {
        // The bits name the flags that may have changed, not their new values; a client reads
        // those from state().
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        changed.expandable = true;
        changed.hasPopup = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    }
    // A handler of the first event may have deleted the button, and the second event must not be
    // built on a dangling pointer.
    if (!guard)
        return;
    QAccessibleEvent event(button, QAccessible::ActionChanged);
    QAccessible::updateAccessibility(&event);
}

// Opening or closing turns one of the two flags on and the other off, so both are named as
// changed. One event is sent and the button is not used after it, so no guard is needed.
void notifyOpen(QWidget *button)
{
    if (!button)
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

QAccessibleInterface *initializeMenuButtonAccessibility(DropDownButton *button)
{
    // The button is passed on as a plain QWidget; the factory finds its type again by casting.
    return ensureMenuButtonInterface(button);
}

void initializeMenuButtonAccessibility(SplitButton *button)
{
    ensureMenuButtonInterface(button);
}

void notifyMenuButtonMenuAccessibility(DropDownButton *button, bool statesChanged)
{
    notifyMenu(button, statesChanged);
}

void notifyMenuButtonMenuAccessibility(SplitButton *button, bool statesChanged)
{
    notifyMenu(button, statesChanged);
}

// Call this after the open state has changed, since a client that answers the event reads isOpen()
// through state().
void notifyMenuButtonOpenAccessibility(DropDownButton *button)
{
    notifyOpen(button);
}

void notifyMenuButtonOpenAccessibility(SplitButton *button)
{
    notifyOpen(button);
}

} // namespace velora::basicinput::detail
