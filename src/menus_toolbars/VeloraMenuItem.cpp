#include "menus_toolbars/VeloraMenuItem.h"


namespace velora::menus_toolbars {

class VeloraMenuItemPrivate
{
public:
    Typography::FontRole fontStyle = Typography::FontRole::Body;
};

VeloraMenuItem::VeloraMenuItem(const QString &text, QObject *parent)
    : QWidgetAction(parent)
    , d(std::make_unique<VeloraMenuItemPrivate>())
{
    setText(text);
    setFont(themeFont(d->fontStyle).toQFont());
}

VeloraMenuItem::~VeloraMenuItem() = default;

Typography::FontRole VeloraMenuItem::fontStyle() const
{
    return d->fontStyle;
}

void VeloraMenuItem::setFontStyle(Typography::FontRole role)
{
    if (d->fontStyle == role)
        return;
    d->fontStyle = role;
    onThemeUpdated();
    Q_EMIT fontStyleChanged();
}

void VeloraMenuItem::onThemeUpdated()
{
    setFont(themeFont(d->fontStyle).toQFont());
}

} // namespace velora::menus_toolbars
