/*
 * Tells assistive technology that a splash is busy: a factory, registered on first request, wraps
 * a splash in an interface that reads the widget's visibility.
 */
#include "status_info/SplashScreenAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "status_info/SplashScreen.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

namespace velora::status_info::detail {

namespace {

/// A pane that reads busy exactly while the splash covers its parent.
class SplashAccessible : public QAccessibleWidget
{
public:
    explicit SplashAccessible(SplashScreen *splash)
        : QAccessibleWidget(splash, QAccessible::Pane)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Read afresh on every query, so it stays true through the dismiss fade, until the splash
        // hides.
        state.busy = widget()->isVisible();
        return state;
    }
};

QAccessibleInterface *splashAccessibilityFactory(const QString &, QObject *object)
{
    // The cast also accepts subclasses of the splash; any other object yields null.
    if (auto *splash = qobject_cast<SplashScreen *>(object))
        return new SplashAccessible(splash);
    return nullptr;
}

} // namespace

void ensureSplashAccessibilityFactory()
{
    // The static's initializer runs once, even with concurrent first calls.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(splashAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::status_info::detail
