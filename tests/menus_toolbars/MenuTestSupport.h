#pragma once

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"
#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <utility>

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

/// What the window of \a widget shows once shown: the painting of its own paint events.
inline QImage shownPicture(QWidget &widget)
{
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return {};
    QCoreApplication::processEvents();
    return widget.screen()->grabWindow(widget.winId()).toImage();
}

/*!
    The window \a build makes (a std::unique_ptr to a hidden window), shown right to left in the two
    ways an application gets there: set on the window inside a left-to-right application, and set on
    the whole application. A painter opened in a paint event starts with the application's direction;
    the two pictures are the same only when the painting follows the widget's direction.
*/
template<typename Build>
std::pair<QImage, QImage> showRightToLeftBothWays(Build build)
{
    QImage own;
    {
        auto window = build();
        window->setLayoutDirection(Qt::RightToLeft);
        own = shownPicture(*window);
    }
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QImage applicationWide;
    {
        auto window = build();
        applicationWide = shownPicture(*window);
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    return { own, applicationWide };
}

} // namespace zuzezuza::test
