#pragma once

#include "basicinput/MenuButtonAccessibility_p.h"
#include "core/VeloraElement.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace velora::basicinput {
class DropDownButton;
class SplitButton;
} // namespace velora::basicinput

namespace velora::basicinput::detail {

/*!
    Opens the menu of a drop-down or split button below it; in right-to-left layouts the menu's right
    edge meets the button's. Nothing happens for a null or disabled button, without a menu, or while
    the menu is showing. The button takes focus first unless it refuses focus.
*/
void showMenuButtonMenu(DropDownButton *button);
void showMenuButtonMenu(SplitButton *button);

/// Padding and icon-text gap of a button size, as the library button measures them.
struct MenuButtonMetrics
{
    int horizontalPadding;
    int verticalPadding;
    int gap;
};
MenuButtonMetrics menuButtonMetrics(int buttonSize, const VeloraElement::Spacing &spacing);

/*!
    The menu of a drop-down or split button and the button's open state, which follows the menu: open
    while it shows, closed when it hides, is replaced or is destroyed. The button's menuChanged() and
    openChanged() and the accessibility events are raised from here.
*/
template<typename MenuButton>
class MenuButtonMenuBinding
{
public:
    explicit MenuButtonMenuBinding(MenuButton *button)
        : m_button(button)
    { }

    // Runs before the button's QWidget part deletes its children: a menu owned by the button must not
    // reach the half-destroyed button through these connections.
    ~MenuButtonMenuBinding()
    {
        if (m_menu)
            QObject::disconnect(m_menu, nullptr, m_button, nullptr);
    }

    Q_DISABLE_COPY_MOVE(MenuButtonMenuBinding)

    /// The menu; one given to QPushButton::setMenu() (not virtual) counts until it is adopted.
    QMenu *menu() const
    {
        QMenu *handed = m_button->QPushButton::menu();
        return handed ? handed : m_menu.data();
    }

    /// Makes a menu given to QPushButton::setMenu() the button's own, before a press or key that the
    /// push button would answer by running it itself. Emits menuChanged(), which may delete the button.
    void adoptPushButtonMenu()
    {
        QMenu *handed = m_button->QPushButton::menu();
        if (!handed)
            return;
        m_button->QPushButton::setMenu(nullptr);
        setMenu(handed);
    }

    void setMenu(QMenu *menu)
    {
        if (menu == m_menu)
            return;
        const bool hadMenu = !m_menu.isNull();
        if (hadMenu)
            QObject::disconnect(m_menu, nullptr, m_button, nullptr);
        setOpen(false);
        m_menu = menu;
        if (menu) {
            QObject::connect(menu, &QMenu::aboutToShow, m_button, [this, menu] { onAboutToShow(menu); });
            QObject::connect(menu, &QMenu::aboutToHide, m_button, [this] { setOpen(false); });
            QObject::connect(menu, &QObject::destroyed, m_button, [this] {
                setOpen(false);
                notifyMenuButtonMenuAccessibility(m_button, true);
                Q_EMIT m_button->menuChanged();
            });
            setOpen(menu->isVisible());
        }
        notifyMenuButtonMenuAccessibility(m_button, hadMenu != !m_menu.isNull());
        Q_EMIT m_button->menuChanged();
    }

    bool isOpen() const { return m_open; }

    void setOpen(bool open)
    {
        if (m_open == open)
            return;
        m_open = open;
        m_button->update();
        notifyMenuButtonOpenAccessibility(m_button);
        Q_EMIT m_button->openChanged();
    }

private:
    void onAboutToShow(QMenu *menu)
    {
        // An empty menu announces itself but never shows; without this check the button would stay open.
        const QPointer<QMenu> shown = menu;
        QTimer::singleShot(0, m_button, [this, shown] {
            if (shown && shown == m_menu && shown->isEmpty() && !shown->isVisible())
                setOpen(false);
        });
        setOpen(true);
    }

    MenuButton *const m_button;
    QPointer<QMenu> m_menu;
    bool m_open = false;
};

} // namespace velora::basicinput::detail
