#pragma once

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::menus_toolbars::detail {

/// What a widget of a command surface is to assistive technology; stored on the widget as an int.
enum class CommandAccessibleRole {
    Bar = 0,
    PopupSurface = 1,
    PrimaryRow = 2,
    MenuContent = 3,
    BarButton = 4,
    MenuItem = 5,
    MoreButton = 6,
};

inline constexpr char kCommandAccessibleRoleProperty[] = "_zuzezuza_commandAccessibleRole";
inline constexpr char kCommandExpandedProperty[] = "_zuzezuza_commandExpanded";
inline constexpr char kCommandExpandableProperty[] = "_zuzezuza_commandExpandable";
inline constexpr char kCommandTextProperty[] = "commandText";
inline constexpr char kCommandShortcutProperty[] = "commandShortcut";
inline constexpr char kCommandActionProperty[] = "commandAction";

/// Tags \a widget for the command factory. Must run before its accessible interface is first asked for.
void markCommandAccessibleWidget(QWidget *widget, CommandAccessibleRole role);
/// Stores the More button's flags and announces a change of either.
void updateCommandExpandedAccessibility(QWidget *widget, bool expanded, bool expandable);
void ensureCommandAccessibilityFactoryInstalled();
QAccessibleInterface *commandAccessibilityFactory(const QString &className, QObject *object);

/// A command button or row: name and accelerator from its command, More button expansion states.
class CommandButtonAccessible : public QAccessibleWidget
{
public:
    CommandButtonAccessible(QWidget *widget, QAccessible::Role role, int commandRole);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    int m_commandRole;
};

} // namespace velora::menus_toolbars::detail
