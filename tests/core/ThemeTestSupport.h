#pragma once

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace zuzezuza::test {

/// A widget element that counts its notifications and can run a hook from inside them.
class RecordingWidget : public QWidget, public velora::VeloraElement
{
public:
    using QWidget::QWidget;

    void onThemeUpdated() override
    {
        ++notifications;
        // A hook may delete this widget, hook included; run a copy and touch nothing afterwards.
        if (hook) {
            const auto run = hook;
            run(this);
        }
    }

    int notifications = 0;
    std::function<void(RecordingWidget *)> hook;
};

/// An element that is not a widget: it always follows the global theme and counts as visible.
class RecordingElement : public velora::VeloraElement
{
public:
    void onThemeUpdated() override { ++notifications; }

    int notifications = 0;
};

/// Puts the process-wide theme state back to its start: built-in tokens and the Light theme.
inline void resetThemeState()
{
    velora::ThemeRegistry::instance().resetToDefaults();
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
}

} // namespace zuzezuza::test
