/*
 * Opens the menu of a button and picks spacing for a button size. Both showMenuButtonMenu()
 * overloads run one template, which checks button and menu, moves the focus, works out the
 * position and hands the menu to the overlay code. menuButtonMetrics() stands apart from that
 * path.
 */
#include "basicinput/MenuButton_p.h"

#include "basicinput/DropDownButton.h"
#include "basicinput/SplitButton.h"
#include "core/LayoutDirection_p.h"
#include "dialogs_flyouts/overlay/Presentation.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

namespace velora::basicinput::detail {

namespace {

template<typename MenuButton> void showMenuOf(MenuButton *button)
{
    if (!button || !button->isEnabled())
        return;
    QMenu *menu = button->menu();
    if (!menu || menu->isVisible())
        return;

    // Focus handlers are foreign code and may delete either object.
    const QPointer<MenuButton> guard(button);
    const QPointer<QMenu> menuGuard(menu);
    if (button->focusPolicy() != Qt::NoFocus)
        button->setFocus(Qt::PopupFocusReason);
    if (!guard || !menuGuard)
        return;

    // One pixel above the lower edge: a button 32 high gives y = 31.
    QPoint point(0, button->height() - 1);
    QPoint offset;
    const bool rightToLeft = button->layoutDirection() == Qt::RightToLeft;
    if (rightToLeft) {
        point.setX(button->width());
        offset.setX(-menu->sizeHint().width());
        // Set only around the popup call, and cleared through the guard because the menu may be
        // gone by then.
        menu->setProperty(velora::detail::kMenuOpensAtTopRightProperty, true);
    }
    overlay::popupMenuAt(menu, button, point, offset);
    if (rightToLeft && menuGuard)
        menu->setProperty(velora::detail::kMenuOpensAtTopRightProperty, QVariant());
}

} // namespace

void showMenuButtonMenu(DropDownButton *button)
{
    showMenuOf(button);
}

void showMenuButtonMenu(SplitButton *button)
{
    showMenuOf(button);
}

MenuButtonMetrics menuButtonMetrics(int buttonSize, const VeloraElement::Spacing &spacing)
{
    switch (buttonSize) {
    case Button::Small:
        return { spacing.small, spacing.gap.tight, spacing.gap.tight };
    case Button::Large:
        return { spacing.standard, spacing.small, spacing.gap.normal };
    // Unknown sizes land here too and get the control padding.
    default:
        return { spacing.padding.controlH, spacing.padding.controlV, spacing.gap.normal };
    }
}

} // namespace velora::basicinput::detail
