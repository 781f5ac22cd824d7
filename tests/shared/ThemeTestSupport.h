#pragma once

#include "core/VeloraElement.h"

#include <QtTest/QTest>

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

} // namespace zuzezuza::test
