#pragma once

#include "core/QMLPlus.h"
#include "core/VeloraElement.h"

#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

// Everything of the binding namespace is declared in this one block: the generator emits the
// namespace's enumerations once per place the namespace is opened, so a second block would define
// their converters twice.
namespace velora::binding {

// Python-facing mirrors of the library's enumerations, with the same members and values, so that
// conversions are plain casts. The library's own enumerations are not exposed.
enum Theme {
    Light = 0,
    Dark = 1,
    HighContrast = 2,
};

enum MotionMode {
    Full = 0,
    Reduced = 1,
    Disabled = 2,
};

enum MotionKind {
    Transition = 0,
    Continuous = 1,
};

/*!
    A plain widget that follows the library's theme: the base class for Python widgets that paint
    themselves with the design tokens. It repaints on every theme and token change; a Python subclass
    overrides _onThemeUpdated to do more.
*/
class VeloraWidget : public QWidget, public velora::VeloraElement, public velora::QMLPlus
{
public:
    explicit VeloraWidget(QWidget *parent = nullptr);
    ~VeloraWidget() override;

    velora::binding::Theme effectiveThemeForBinding() const;
    QFont themeFontForBinding(Typography::FontRole role = Typography::FontRole::Body) const;
    QVariantMap themeTokensForBinding() const;

    void onThemeUpdated() override;
};

/// The token map of a theme client: every colour, radius, spacing, motion, material and shadow value.
QVariantMap themeTokens(const velora::VeloraElement &element);

} // namespace velora::binding

/// The token map of the nearest library control at or above \a widget, or of the global theme.
QVariantMap themeTokensForWidgetForBinding(const QWidget *widget);
