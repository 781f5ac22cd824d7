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

/// The ramp entry of a role with a family override and a font scale applied.
VeloraElement::FontStyle resolveFontStyle(
    Typography::FontRole role, const QString &familyOverride, double fontScale);

} // namespace velora::detail
