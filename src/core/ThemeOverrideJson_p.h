#pragma once

#include "core/ThemeRegistry.h"

#include <QtCore/QJsonObject>
#include <QtCore/QLatin1StringView>

#include <array>

/*
    Override JSON: an object with up to five members, each an object:
      "radius":  "none", "control", "overlay"  whole numbers 0..64
      "font":    "family" (string; empty removes the override), "scale" (number 0.5..4)
      "light", "dark", "contrast":  colour key -> colour text
    The strict check refuses anything outside that; application is lenient (skips what it cannot use,
    clamps numbers) because the user theme file is applied without the check.
*/
namespace velora::detail {

struct SpecColorKey
{
    QLatin1StringView key;
    QColor VeloraElement::Colors::*member;
};

/// The colour keys a spec may set: every single colour but subtleTransparent and the greys.
extern const std::array<SpecColorKey, 39> kSpecColorKeys;

/// The companions derived from "accentDefault" unless a section names them itself.
inline constexpr std::array<QLatin1StringView, 4> kDerivedAccentKeys = {
    QLatin1StringView("accentSecondary"),
    QLatin1StringView("accentTertiary"),
    QLatin1StringView("textAccentPrimary"),
    QLatin1StringView("textOnAccent"),
};

/*
    Keyed access to JSON objects that come from outside. Qt's own keyed lookups (value, contains, insert,
    remove) read past the end of the key asked for when a stored key goes on with U+0000 or a non-ASCII
    character, and then take "accentDefault\u0000" for "accentDefault". These compare whole keys.
*/
/// The member's value; undefined when there is none.
QJsonValue jsonMember(const QJsonObject &object, const QString &key);
/// Replaces or adds the member, leaving members whose keys merely start with \a key alone.
void setJsonMember(QJsonObject &object, const QString &key, const QJsonValue &value);
void removeJsonMember(QJsonObject &object, const QString &key);

/// True when the override JSON passes the strict check. Logs nothing; callers decide.
bool validateThemeSpec(const QJsonObject &spec);
/// Applies a spec to a snapshot in place; never fails.
void applyThemeSpec(ThemeRegistry::ExtendedSnapshot &target, const QJsonObject &spec);
/// Applies one colour section and derives the accent companions of "accentDefault".
void applyColorSpec(VeloraElement::Colors &colors, const QJsonObject &section, bool highContrast);

/// Reads "#RRGGBBAA" (alpha last) and every form QColor::fromString() accepts; invalid on failure.
QColor parseColor(const QString &text);
/// "#RRGGBB" for an opaque colour, else "#RRGGBBAA"; parseColor() reads it back unchanged.
QString colorToHex(const QColor &color);
/// Sets spec[section][key] to the colour text, creating the section.
void setNestedColor(QJsonObject &spec, const QString &section, const QString &key, const QString &text);
/// Removes spec[section][key]; a section left empty (or not an object) is removed.
void removeNestedColor(QJsonObject &spec, const QString &section, const QString &key);

} // namespace velora::detail
