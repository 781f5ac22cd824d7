#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QJsonObject>
#include <QtCore/QLatin1StringView>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <array>

namespace velora {

/// What reading the user theme file found.
enum class UserThemeReadStatus {
    NotFound = 0, ///< nothing at the path
    Envelope = 1, ///< a valid envelope; the overrides are its "overrides" member
    Legacy = 2, ///< the older flat form; the overrides are the whole object
    Rejected = 3, ///< something is there but cannot be used; it is never overwritten by an edit
};

/*!
    The user theme file: one JSON file per user and application that carries theme overrides, at
    directory() + "/velora.json" (the "themes" folder of the application's local data location).

    The file holds an envelope {"schemaVersion": 1, "theme": "velora", "overrides": {...}}; the older flat
    form, the overrides object alone, is still read and becomes an envelope on the next edit. Only a
    regular file of at most 262,144 bytes is read. A file that cannot be used is left alone, with one
    warning on the "zuzezuza.theme" category, and is replaced only by exportTemplate(true). Writes are
    atomic: a failed write leaves the previous file as it was.

    Nothing here runs on its own: the application decides when the file is read or written.
    apply() rebuilds the registry tokens from the built-in defaults plus the file; applyOverrides() and
    applyAccentOverride() change the live tokens only; setAccent(), clearAccent() and exportTemplate()
    change the file only.
*/
namespace UserTheme {

/// The theme key: the "theme" member of the envelope and the file's base name.
inline constexpr QLatin1StringView kThemeKey("velora");

/// The companions derived from "accentDefault" unless a colour section names them itself.
inline constexpr std::array<QLatin1StringView, 4> kDerivedAccentKeys = {
    QLatin1StringView("accentSecondary"),
    QLatin1StringView("accentTertiary"),
    QLatin1StringView("textAccentPrimary"),
    QLatin1StringView("textOnAccent"),
};

/// The full path of the user theme file.
VELORA_EXPORT QString filePath();
/// The folder of the file; created only when the file is written.
VELORA_EXPORT QString directory();

/// Sets the registry to the built-in defaults plus the file's overrides, applied leniently (bad values
/// are skipped, numbers clamped). Without a usable file this amounts to resetting the tokens; runtime
/// changes the file does not repeat are undone either way.
VELORA_EXPORT void apply();
/// Checks the overrides strictly and applies them on top of the current tokens; false when the check
/// fails (nothing changes) or when the tokens stay the same.
VELORA_EXPORT bool applyOverrides(const QJsonObject &spec);
/// Makes the colour the Light and Dark accent of the live tokens, its companions derived again; the
/// HighContrast colours and the file stay. An invalid colour is ignored.
VELORA_EXPORT void applyAccentOverride(const QColor &accent);
/// Stores the colour as the Light and Dark accent in the file, dropping stored companions so that they
/// are derived again. An invalid colour is ignored. The tokens change only with the next apply().
VELORA_EXPORT void setAccent(const QColor &accent);
/// Removes the stored accents and their companions from the file.
VELORA_EXPORT void clearAccent();
/// Writes an editable file holding every default token; an existing file is replaced only when
/// overwrite is true. True when the file was written.
VELORA_EXPORT bool exportTemplate(bool overwrite);
/// The built-in accent: #60CDFF for Dark, #005FB8 for Light.
VELORA_EXPORT QColor defaultAccent(bool dark);

} // namespace UserTheme
} // namespace velora
