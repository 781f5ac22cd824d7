#pragma once

#include "core/ThemeRegistry.h"

#include <array>

namespace velora::detail {

struct ColorMember
{
    const char *key;
    QColor VeloraElement::Colors::*member;
};

/// The 50 single colours of VeloraElement::Colors (everything but charts) in declaration order,
/// keyed by their token names.
extern const std::array<ColorMember, 50> kColorMembers;

bool colorsEqual(const VeloraElement::Colors &a, const VeloraElement::Colors &b);
bool snapshotsEqual(const ThemeRegistry::ExtendedSnapshot &a, const ThemeRegistry::ExtendedSnapshot &b);

bool scalesEqual(double a, double b);

/*
    The registry keeps any finite scale above 0, and text follows it as far as a font can: a pixel size
    is never below 1, where a font stops being valid. Above ten times the display text is 680 px, past
    which glyphs take seconds each to rasterise and text-sized widgets outgrow what Qt can paint.
*/
inline constexpr int kMinimumFontPixelSize = 1;
inline constexpr double kMaximumSizingFontScale = 10.0;

/// The factor that \a scale sizes text by: \a scale bounded above by the limit above.
double sizingFontScale(double scale);

/// A ramp size (pixel size or line height) sized by \a scale: rounded half away from zero, after
/// sizingFontScale(), and never below kMinimumFontPixelSize.
int scaledFontSize(int size, double scale);

/// The ramp entry of a role with a family override and a font scale applied, sized by sizingFontScale().
VeloraElement::FontStyle resolveFontStyle(
    Typography::FontRole role, const QString &familyOverride, double fontScale);

} // namespace velora::detail
