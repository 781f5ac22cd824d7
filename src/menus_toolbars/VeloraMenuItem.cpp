#include "menus_toolbars/VeloraMenuItem.h"


namespace velora::menus_toolbars {

VeloraMenuItem::VeloraMenuItem(const QString &text, QObject *parent)
    : QWidgetAction(parent)
{
    setText(text);
    setFont(themeFont(m_fontStyle).toQFont());
}

VeloraMenuItem::~VeloraMenuItem() = default;

Typography::FontRole VeloraMenuItem::fontStyle() const
{
    return m_fontStyle;
}

void VeloraMenuItem::setFontStyle(Typography::FontRole role)
{
    if (m_fontStyle == role)
        return;
    m_fontStyle = role;
    onThemeUpdated();
    Q_EMIT fontStyleChanged();
}

void VeloraMenuItem::onThemeUpdated()
{
    setFont(themeFont(m_fontStyle).toQFont());
}

} // namespace velora::menus_toolbars
