#pragma once

#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QString>

namespace velora {

/*!
    The process-wide store of the tokens that can change while the application runs: a colour set per
    theme, the corner radii, a font family override and a font scale.

    It is changed only by applying a whole snapshot: an invalid one (negative radius, a font scale that
    is not a finite number above 0) is refused, an equal one is ignored, any other is stored, counted in
    revision() and followed by VeloraElement::refreshTheme(). The setters build such a snapshot from the
    current tokens. Controls do not read the registry; they go through VeloraElement.
*/
class VELORA_EXPORT ThemeRegistry
{
public:
    using Colors = VeloraElement::Colors;
    using Radius = VeloraElement::Radius;
    using Theme = VeloraElement::Theme;

    /// Every token except the HighContrast colours.
    struct Snapshot
    {
        Colors light;
        Colors dark;
        Radius radius;
        QString fontFamilyOverride;
        double fontScale = 1.0;
    };

    /// A Snapshot plus the HighContrast colours.
    struct ExtendedSnapshot : Snapshot
    {
        Colors contrast;
    };

    /// Selects the constructor that leaves every colour unset.
    struct UninitializedTag
    {
    };

    /// Seeded from the built-in constants.
    ThemeRegistry();
    explicit ThemeRegistry(UninitializedTag);
    ThemeRegistry(const ThemeRegistry &) = delete;
    ThemeRegistry &operator=(const ThemeRegistry &) = delete;

    static ThemeRegistry &instance();

    /// The colours of a theme; values other than Dark and HighContrast give Light.
    const Colors &colors(Theme theme) const;
    Radius radius() const { return m_radius; }
    QString fontFamilyOverride() const { return m_fontFamilyOverride; }
    double fontScale() const { return m_fontScale; }
    /// Advances by one with each accepted change; never reset.
    int revision() const { return m_revision; }

    Snapshot snapshot() const;
    ExtendedSnapshot extendedSnapshot() const;
    /// Replaces every token except the HighContrast colours; true when anything changed.
    bool applySnapshot(const Snapshot &snapshot);
    bool applyExtendedSnapshot(const ExtendedSnapshot &snapshot);

    /// Replaces one theme's colours; an unknown theme value changes nothing.
    void setColors(Theme theme, const Colors &colors);
    void setColors(bool dark, const Colors &colors);
    /// Bounded to 16,384 pixels; a negative radius is refused.
    void setRadius(int none, int control, int overlay);
    /// An empty family removes the override.
    void setFontFamilyOverride(const QString &family);
    /*!
        A scale that is not a finite number above 0 is refused; others are stored and read back as they
        are. Text follows the scale up to 10, what can still be painted, and never gets below 1 pixel,
        the smallest valid font; a scale past either limit is reported once on the theme category when
        it is stored.
    */
    void setFontScale(double scale);
    /// Applies the built-in tokens: the colour sets of the three themes (an accent, a user theme and
    /// applied overrides go with them), the radii 0, 4 and 8, no font family override and the font
    /// scale 1. One change, counted in revision() when anything differed.
    void resetToDefaults();

    /// The built-in tokens, independent of the live registry.
    static Snapshot defaultSnapshot();
    static ExtendedSnapshot defaultExtendedSnapshot();

    /// The ramp entry of a role (Body for values outside the enum) with the family override and the
    /// font scale applied; sizes round half away from zero.
    VeloraElement::FontStyle resolvedFontStyle(Typography::FontRole role) const;

private:
    void seedDefaults();

    Colors m_light;
    Colors m_dark;
    Colors m_contrast;
    Radius m_radius;
    QString m_fontFamilyOverride;
    double m_fontScale = 1.0;
    int m_revision = 0;
};

} // namespace velora
