#include "BindingFunctions.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "core/UserTheme.h"
#include "core/VeloraElement.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QSysInfo>
#include <QtWidgets/QWidget>

using velora::VeloraElement;

namespace {

VeloraElement::Theme toTheme(velora::binding::Theme theme)
{
    return VeloraElement::Theme(int(theme));
}

velora::binding::Theme fromTheme(VeloraElement::Theme theme)
{
    return velora::binding::Theme(int(theme));
}

// A handler may delete children or the widget itself, so the walk holds guarded pointers and skips
// what died meanwhile.
void refreshVeloraSubtree(QWidget *widget)
{
    QPointer<QWidget> guard(widget);
    if (auto *element = dynamic_cast<VeloraElement *>(widget))
        element->onThemeUpdated();
    if (!guard)
        return;
    widget->update();
    QList<QPointer<QWidget>> children;
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child))
            children.append(childWidget);
    }
    for (const QPointer<QWidget> &child : children) {
        if (child)
            refreshVeloraSubtree(child);
    }
}

} // namespace

void setTheme(velora::binding::Theme theme)
{
    VeloraElement::setTheme(toTheme(theme));
}

velora::binding::Theme currentTheme()
{
    return fromTheme(VeloraElement::currentTheme());
}

bool themeUsesDarkAppearance(velora::binding::Theme theme)
{
    return VeloraElement::themeUsesDarkAppearance(toTheme(theme));
}

int themeRevision()
{
    return velora::ThemeRegistry::instance().revision();
}

void resetThemeTokens()
{
    velora::ThemeRegistry::instance().resetToDefaults();
}

double fontScale()
{
    return velora::ThemeRegistry::instance().fontScale();
}

void setFontScale(double scale)
{
    velora::ThemeRegistry::instance().setFontScale(scale);
}

QColor accentColor()
{
    return velora::ThemeRegistry::instance().colors(VeloraElement::currentTheme()).accentDefault;
}

void setAccentColor(const QColor &color)
{
    velora::UserTheme::applyAccentOverride(color);
}

void applyUserTheme()
{
    velora::UserTheme::apply();
}

bool applyThemeOverridesForBinding(const QMap<QString, QVariant> &overrides)
{
    return velora::UserTheme::applyOverrides(QJsonObject::fromVariantMap(overrides));
}

bool setWidgetThemeOverridesForBinding(QWidget *widget, const QMap<QString, QVariant> &overrides)
{
    auto *element = dynamic_cast<VeloraElement *>(widget);
    if (element == nullptr)
        return false;
    return element->setThemeOverrides(QJsonObject::fromVariantMap(overrides));
}

QMap<QString, QVariant> widgetThemeOverridesForBinding(const QWidget *widget)
{
    const auto *element = dynamic_cast<const VeloraElement *>(widget);
    if (element == nullptr)
        return {};
    return element->themeOverrides().toVariantMap();
}

void refreshWidgetThemeForBinding(QWidget *widget)
{
    if (widget != nullptr)
        refreshVeloraSubtree(widget);
}

QFont fontForRole(Typography::FontRole role)
{
    return velora::ThemeRegistry::instance().resolvedFontStyle(role).toQFont();
}

void setMotionMode(velora::binding::MotionMode mode)
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Mode(int(mode)));
}

velora::binding::MotionMode currentMotionMode()
{
    return velora::binding::MotionMode(int(velora::MotionPolicy::instance().mode()));
}

bool shouldAnimateMotion(bool localAnimationEnabled, velora::binding::MotionKind kind)
{
    return velora::MotionPolicy::instance().shouldAnimate(localAnimationEnabled,
                                                          velora::MotionPolicy::Kind(int(kind)));
}

int resolvedMotionDuration(int fullDurationMs, bool localAnimationEnabled)
{
    return velora::MotionPolicy::instance().resolvedDuration(fullDurationMs, localAnimationEnabled);
}

void prepareHighDpiApplication()
{
    velora::prepareHighDpiApplication();
}

bool initializeResources()
{
    return velora::initializeResources();
}

QMap<QString, QVariant> bindingBuildInfo()
{
    // The versions are those this module was really built with, passed in by the build system.
    return {
        {QStringLiteral("zuzezuza_version"), QStringLiteral("1.9.2")},
        {QStringLiteral("pyside6_version"), QStringLiteral(ZUZEZUZA_PYSIDE6_VERSION)},
        {QStringLiteral("shiboken6_version"), QStringLiteral(ZUZEZUZA_SHIBOKEN6_VERSION)},
        {QStringLiteral("shiboken6_generator_version"), QStringLiteral(ZUZEZUZA_SHIBOKEN6_GENERATOR_VERSION)},
        {QStringLiteral("qt_compile_version"), QStringLiteral(QT_VERSION_STR)},
        {QStringLiteral("qt_runtime_version"), QString::fromLatin1(qVersion())},
        {QStringLiteral("architecture"), QSysInfo::currentCpuArchitecture()},
    };
}
