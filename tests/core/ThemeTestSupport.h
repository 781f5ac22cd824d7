#pragma once

#include "core/ThemeRegistry.h"
#include "core/ThemeRegistry_p.h"
#include "core/ThemeOverrideJson_p.h"
#include "core/VeloraElement.h"

#include <QtCore/QCoreApplication>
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

/// Runs what was posted for the next turn of the event loop: the theme manager re-resolves a moved
/// subtree there, once QWidget::setParent() has returned.
inline void runPostedEvents()
{
    QCoreApplication::sendPostedEvents();
}

/// Puts the process-wide theme state back to its start: built-in tokens and the Light theme.
inline void resetThemeState()
{
    velora::ThemeRegistry::instance().resetToDefaults();
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
}

// Reads one token of a snapshot by the path used in the data tables: "radius.control",
// "font.scale", "font.family" or "<light|dark|contrast>.<colour key>".
inline QString tokenAt(const velora::ThemeRegistry::ExtendedSnapshot &snapshot, const QString &path)
{
    const QString section = path.section(QLatin1Char('.'), 0, 0);
    const QString key = path.section(QLatin1Char('.'), 1);
    if (section == QLatin1String("radius")) {
        if (key == QLatin1String("none"))
            return QString::number(snapshot.radius.none);
        if (key == QLatin1String("control"))
            return QString::number(snapshot.radius.control);
        return QString::number(snapshot.radius.overlay);
    }
    if (section == QLatin1String("font"))
        return key == QLatin1String("scale") ? QString::number(snapshot.fontScale)
                                             : snapshot.fontFamilyOverride;
    const velora::VeloraElement::Colors &colors = section == QLatin1String("light") ? snapshot.light
        : section == QLatin1String("dark")                                  ? snapshot.dark
                                                                            : snapshot.contrast;
    for (const auto &entry : velora::detail::kColorMembers) {
        if (key == QLatin1String(entry.key))
            return velora::detail::colorToHex(colors.*entry.member);
    }
    return QStringLiteral("<no such token>");
}

} // namespace zuzezuza::test
