#pragma once


#include "BindingApi.h"

#include "core/Typography.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>

class QWidget;

// Module-level functions of _zuzezuza: plain functions in the global namespace named after their
// Python names. Names ending in ForBinding exist only for the module.

// Theme and tokens
void setTheme(velora::binding::Theme theme);
velora::binding::Theme currentTheme();
bool themeUsesDarkAppearance(velora::binding::Theme theme);
int themeRevision();
void resetThemeTokens();
double fontScale();
void setFontScale(double scale);
QColor accentColor();
void setAccentColor(const QColor &color);
void applyUserTheme();
bool applyThemeOverridesForBinding(const QMap<QString, QVariant> &overrides);

// Per-widget theme
bool setWidgetThemeOverridesForBinding(QWidget *widget, const QMap<QString, QVariant> &overrides);
QMap<QString, QVariant> widgetThemeOverridesForBinding(const QWidget *widget);
void refreshWidgetThemeForBinding(QWidget *widget);

// Fonts
QFont fontForRole(Typography::FontRole role);

// Motion
void setMotionMode(velora::binding::MotionMode mode);
velora::binding::MotionMode currentMotionMode();
bool shouldAnimateMotion(bool localAnimationEnabled, velora::binding::MotionKind kind);
int resolvedMotionDuration(int fullDurationMs, bool localAnimationEnabled);

// Start-up and build information
void prepareHighDpiApplication();
bool initializeResources();
QMap<QString, QVariant> bindingBuildInfo();
