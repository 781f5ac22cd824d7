/*
 * Keeps an action's font on a type ramp role: construction, a role change and a theme update each
 * resolve the role through themeFont().
 */
#include "menus_toolbars/VeloraMenuItem.h"


namespace velora::menus_toolbars {

class VeloraMenuItemPrivate
{
public:
    Typography::FontRole fontStyle = Typography::FontRole::Body;
};

VeloraMenuItem::VeloraMenuItem(const QString &text, QObject *parent)
    : QWidgetAction(parent)
    , d_ptr(std::make_unique<VeloraMenuItemPrivate>())
{
    setText(text);
    setFont(themeFont(d_ptr->fontStyle).toQFont());
}

VeloraMenuItem::~VeloraMenuItem() = default;

Typography::FontRole VeloraMenuItem::fontStyle() const
{
    return d_ptr->fontStyle;
}

void VeloraMenuItem::setFontStyle(Typography::FontRole role)
{
    if (d_ptr->fontStyle == role)
        return;
    d_ptr->fontStyle = role;
    // The font is renewed before the signal, so a slot reading font() finds the new one.
    onThemeUpdated();
    Q_EMIT fontStyleChanged();
}

void VeloraMenuItem::onThemeUpdated()
{
    setFont(themeFont(d_ptr->fontStyle).toQFont());
}

} // namespace velora::menus_toolbars
