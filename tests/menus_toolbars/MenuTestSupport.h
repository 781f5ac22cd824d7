#pragma once

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"
#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace zuzezuza::test {

/// Sets the translucent-menu capability for the lifetime of the guard and restores the record after.
class ScopedMenuTranslucency
{
public:
    explicit ScopedMenuTranslucency(bool translucent)
        : m_saved(velora::compatibility::detail::runtimePlatformCapabilities())
    {
        auto changed = m_saved;
        changed.translucentPopupMenus = translucent;
        velora::compatibility::detail::setRuntimePlatformCapabilities(changed);
    }
    ~ScopedMenuTranslucency() { velora::compatibility::detail::setRuntimePlatformCapabilities(m_saved); }
    ScopedMenuTranslucency(const ScopedMenuTranslucency &) = delete;
    ScopedMenuTranslucency &operator=(const ScopedMenuTranslucency &) = delete;

private:
    velora::compatibility::detail::RuntimePlatformCapabilities m_saved;
};

/// Built-in tokens and the Light theme, as at start-up.
inline void resetMenuThemeState()
{
    velora::ThemeRegistry::instance().resetToDefaults();
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
}

/// The widget painted on transparency at device pixel ratio 1.
inline QImage renderWidget(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace zuzezuza::test
