#pragma once

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"

#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <tuple>

// Tests that check a look in each built-in theme: a data table of the themes, and the theme set for
// one case and put back to Light after it.
namespace zuzezuza::test {

/// Adds the column "theme" (the theme as an int) and one row per built-in theme.
inline void addThemeRows()
{
    using Theme = velora::VeloraElement::Theme;
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(Theme::Light);
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("high contrast") << int(Theme::HighContrast);
}

/// Sets the theme of the current row for as long as it lives.
class ThemeScope
{
public:
    explicit ThemeScope(int theme) { velora::VeloraElement::setTheme(velora::VeloraElement::Theme(theme)); }
    ~ThemeScope() { velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light); }
    ThemeScope(const ThemeScope &) = delete;
    ThemeScope &operator=(const ThemeScope &) = delete;
};

/// Sets the registry's font scale (the user's text size) for as long as it lives, 1 again afterwards.
class TextScaleScope
{
public:
    explicit TextScaleScope(double scale) { velora::ThemeRegistry::instance().setFontScale(scale); }
    ~TextScaleScope() { velora::ThemeRegistry::instance().setFontScale(1.0); }
    TextScaleScope(const TextScaleScope &) = delete;
    TextScaleScope &operator=(const TextScaleScope &) = delete;
};

/// Adds the columns "scale" (a device pixel ratio) and "textScale" (a font scale), after a column "state"
/// when @p states are given: the plain case, and a fractional ratio with text at 200 %, for each state.
inline void addScaleAndTextRows(const QStringList &states = {})
{
    if (!states.isEmpty())
        QTest::addColumn<QString>("state");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("textScale");
    for (const QString &state : states.isEmpty() ? QStringList { QString() } : states) {
        const QString prefix = state.isEmpty() ? QString() : state + QLatin1Char(' ');
        for (const auto &[name, scale, textScale] :
            { std::tuple { "at 1", 1.0, 1.0 }, std::tuple { "at 1.5, text at 200 %", 1.5, 2.0 } }) {
            QTestData &row = QTest::newRow(qPrintable(prefix + QLatin1String(name)));
            if (!state.isEmpty())
                row << state;
            row << scale << textScale;
        }
    }
}

} // namespace zuzezuza::test
