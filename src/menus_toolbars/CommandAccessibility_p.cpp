/*
 * Describes the widgets of a command surface to assistive technology without subclassing them.
 * Everything is carried by dynamic properties on the widget: a role tag decides which accessible
 * interface the factory builds, and caption, shortcut and expansion flags are read again at each
 * query. The tag therefore has to be in place before the interface is created, while the other
 * properties may change later. Changes of the expansion flags are also announced with an event.
 */
#include "menus_toolbars/CommandAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/DynamicProperty_p.h"

#include <QtWidgets/QAbstractButton>

namespace velora::menus_toolbars::detail {

namespace {

// Several tags share one role, so the tag cannot be recovered from the role. A value outside the
// enumeration matches no case and ends as NoRole.
QAccessible::Role roleForTag(int tag)
{
    switch (CommandAccessibleRole(tag)) {
    case CommandAccessibleRole::Bar:
    case CommandAccessibleRole::PrimaryRow:
        return QAccessible::ToolBar;
    case CommandAccessibleRole::PopupSurface:
    case CommandAccessibleRole::MenuContent:
        return QAccessible::PopupMenu;
    case CommandAccessibleRole::BarButton:
    case CommandAccessibleRole::MoreButton:
        return QAccessible::PushButton;
    case CommandAccessibleRole::MenuItem:
        return QAccessible::MenuItem;
    }
    return QAccessible::NoRole;
}

} // namespace

void ensureCommandAccessibilityFactoryInstalled()
{
    // The static initialiser runs on the first call alone, so repeated calls from the marking and
    // updating functions register the factory once.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(commandAccessibilityFactory,
            velora::accessibility::detail::AccessibilityFactoryReach::MarkedWidgets);
        return true;
    }();
    Q_UNUSED(installed);
}

void markCommandAccessibleWidget(QWidget *widget, CommandAccessibleRole role)
{
    if (!widget)
        return;
    ensureCommandAccessibilityFactoryInstalled();
    widget->setProperty(kCommandAccessibleRoleProperty, int(role));
}

QAccessibleInterface *commandAccessibilityFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Qt asks every factory once per class of the object's hierarchy, for every widget of the
    // application: untagged objects must be turned away without the declared-property search.
    const QVariant tag = velora::detail::dynamicProperty(object, kCommandAccessibleRoleProperty);
    if (!tag.isValid())
        return nullptr;
    // A tag that does not convert to a number is declined here; without the check it would be read
    // as 0, which is Bar.
    bool ok = false;
    const int value = tag.toInt(&ok);
    if (!ok)
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Both range tests depend on the numeric order of the enumerators: containers are 0 to 3,
    // buttons and rows 4 to 6. Tag 3 gives a plain QAccessibleWidget with the PopupMenu role, tag
    // 5 gives a CommandButtonAccessible with the MenuItem role, and tag 7 gives nullptr. A new
    // enumerator must be placed in the matching range.
    if (value >= int(CommandAccessibleRole::Bar) && value <= int(CommandAccessibleRole::MenuContent))
        return new QAccessibleWidget(widget, roleForTag(value));
    if (value >= int(CommandAccessibleRole::BarButton) && value <= int(CommandAccessibleRole::MoreButton))
        return new CommandButtonAccessible(widget, roleForTag(value), value);
    return nullptr;
}

void updateCommandExpandedAccessibility(QWidget *widget, bool expanded, bool expandable)
{
    if (!widget)
        return;
    ensureCommandAccessibilityFactoryInstalled();
    // An unset property reads as false, so a first call with both flags false stores them but
    // sends no event.
    const bool wasExpanded = widget->property(kCommandExpandedProperty).toBool();
    const bool wasExpandable = widget->property(kCommandExpandableProperty).toBool();
    const bool changed = expanded != wasExpanded || expandable != wasExpandable;
    widget->setProperty(kCommandExpandedProperty, expanded);
    widget->setProperty(kCommandExpandableProperty, expandable);
    if (!changed)
        return;
    // The bits name the states that a change of either flag can affect, not their new values.
    // Listeners get those from state(), which is why both properties are written before the event
    // is sent.
    QAccessible::State states;
    states.expanded = true;
    states.collapsed = true;
    states.expandable = true;
    states.hasPopup = true;
    QAccessibleStateChangeEvent event(widget, states);
    QAccessible::updateAccessibility(&event);
}

CommandButtonAccessible::CommandButtonAccessible(QWidget *widget, QAccessible::Role role, int commandRole)
    : QAccessibleWidget(widget, role)
    , m_commandRole(commandRole)
{
}

QString CommandButtonAccessible::text(QAccessible::Text t) const
{
    const QWidget *w = widget();
    if (!w)
        return {};
    // Name and Accelerator come from the command's properties; other text kinds, and an empty
    // property, fall through to the base class.
    const char *property = t == QAccessible::Name ? kCommandTextProperty
        : t == QAccessible::Accelerator           ? kCommandShortcutProperty
                                                  : nullptr;
    if (property) {
        const QString value = w->property(property).toString();
        if (!value.isEmpty())
            return value;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State CommandButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QWidget *w = widget();
    // For a real button the flags come from the button itself. A widget of another class keeps
    // what the base class reported.
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        state.focusable = button->isEnabled();
        state.focused = button->hasFocus();
        state.pressed = button->isDown();
        state.checkable = button->isCheckable();
        state.checked = button->isCheckable() && button->isChecked();
    }
    // Expanded and collapsed are both cleared unless the button is expandable. With expandable
    // true and expanded false the result is collapsed; with expandable false, a stored expanded
    // flag of true has no effect.
    if (w && m_commandRole == int(CommandAccessibleRole::MoreButton)) {
        const bool expandable = w->property(kCommandExpandableProperty).toBool();
        const bool expanded = w->property(kCommandExpandedProperty).toBool();
        state.expandable = expandable;
        state.hasPopup = expandable;
        state.expanded = expandable && expanded;
        state.collapsed = expandable && !expanded;
    }
    return state;
}

// A disabled button offers no action at all, in agreement with the check in doAction().
QStringList CommandButtonAccessible::actionNames() const
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget());
    if (button && button->isEnabled())
        return { pressAction() };
    return {};
}

void CommandButtonAccessible::doAction(const QString &actionName)
{
    auto *button = qobject_cast<QAbstractButton *>(widget());
    // The button may have been disabled since its action names were read, so the state is tested
    // again. click() runs the normal click path, including the toggle of a checkable button.
    if (actionName == pressAction() && button && button->isEnabled())
        button->click();
}

QStringList CommandButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    const QWidget *w = widget();
    // The shortcut belongs to the press action alone; other action names get an empty list.
    if (actionName != pressAction() || !w)
        return {};
    const QString shortcut = w->property(kCommandShortcutProperty).toString();
    if (shortcut.isEmpty())
        return {};
    return { shortcut };
}

} // namespace velora::menus_toolbars::detail
