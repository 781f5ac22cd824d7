/*
 * Holds the live theme tokens and turns them into font styles. The setters copy the current tokens
 * into a snapshot, change one part and hand it to applyExtendedSnapshot(), the single place where
 * live tokens are replaced. There the snapshot is validated, compared with the current state,
 * stored, counted and finally broadcast to the elements. The helpers in detail supply the tolerant
 * comparison and the font sizing, and the built-in defaults come from a temporary registry, so
 * reading them does not touch the live one.
 */
#include "core/ThemeRegistry.h"

#include "core/Logging.h"
#include "core/ScreenExtent_p.h"
#include "core/ThemeColors.h"
#include "core/ThemeRegistry_p.h"

#include <QtCore/QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velora {

namespace detail {

// Pairs the member's name as text with its pointer, both taken from the same token so that they
// stay in step.
#define VELORA_COLOR_MEMBER(name)                                                                            \
    ColorMember                                                                                              \
    {                                                                                                        \
#name, &VeloraElement::Colors::name                                                                  \
    }
// colorsEqual() compares the colours listed here, so a QColor member added to Colors needs an
// entry. Without one, a change to that colour alone would look like no change and be ignored. The
// size must match the entries too, as a surplus slot would hold a null member pointer.
const std::array<ColorMember, 50> kColorMembers = {
    VELORA_COLOR_MEMBER(accentDefault),
    VELORA_COLOR_MEMBER(accentSecondary),
    VELORA_COLOR_MEMBER(accentTertiary),
    VELORA_COLOR_MEMBER(accentDisabled),
    VELORA_COLOR_MEMBER(controlDefault),
    VELORA_COLOR_MEMBER(controlSecondary),
    VELORA_COLOR_MEMBER(controlTertiary),
    VELORA_COLOR_MEMBER(controlDisabled),
    VELORA_COLOR_MEMBER(controlAltSecondary),
    VELORA_COLOR_MEMBER(controlAltTertiary),
    VELORA_COLOR_MEMBER(subtleTransparent),
    VELORA_COLOR_MEMBER(subtleSecondary),
    VELORA_COLOR_MEMBER(subtleTertiary),
    VELORA_COLOR_MEMBER(strokeDefault),
    VELORA_COLOR_MEMBER(strokeSecondary),
    VELORA_COLOR_MEMBER(strokeStrong),
    VELORA_COLOR_MEMBER(strokeCard),
    VELORA_COLOR_MEMBER(strokeDivider),
    VELORA_COLOR_MEMBER(strokeSurface),
    VELORA_COLOR_MEMBER(strokeFocusOuter),
    VELORA_COLOR_MEMBER(strokeFocusInner),
    VELORA_COLOR_MEMBER(textPrimary),
    VELORA_COLOR_MEMBER(textSecondary),
    VELORA_COLOR_MEMBER(textTertiary),
    VELORA_COLOR_MEMBER(textDisabled),
    VELORA_COLOR_MEMBER(textOnAccent),
    VELORA_COLOR_MEMBER(textAccentPrimary),
    VELORA_COLOR_MEMBER(bgCanvas),
    VELORA_COLOR_MEMBER(bgLayer),
    VELORA_COLOR_MEMBER(bgLayerAlt),
    VELORA_COLOR_MEMBER(bgSolid),
    VELORA_COLOR_MEMBER(grey10),
    VELORA_COLOR_MEMBER(grey20),
    VELORA_COLOR_MEMBER(grey30),
    VELORA_COLOR_MEMBER(grey40),
    VELORA_COLOR_MEMBER(grey50),
    VELORA_COLOR_MEMBER(grey60),
    VELORA_COLOR_MEMBER(grey90),
    VELORA_COLOR_MEMBER(grey130),
    VELORA_COLOR_MEMBER(grey160),
    VELORA_COLOR_MEMBER(grey190),
    VELORA_COLOR_MEMBER(systemCritical),
    VELORA_COLOR_MEMBER(systemCriticalBg),
    VELORA_COLOR_MEMBER(systemCaution),
    VELORA_COLOR_MEMBER(systemCautionBg),
    VELORA_COLOR_MEMBER(systemInfo),
    VELORA_COLOR_MEMBER(systemInfoBg),
    VELORA_COLOR_MEMBER(systemSuccess),
    VELORA_COLOR_MEMBER(systemSuccessBg),
    VELORA_COLOR_MEMBER(bgLayerOverlay),
};
#undef VELORA_COLOR_MEMBER

bool colorsEqual(const VeloraElement::Colors &a, const VeloraElement::Colors &b)
{
    for (const ColorMember &entry : kColorMembers) {
        if (a.*entry.member != b.*entry.member)
            return false;
    }
    // charts is a list, not a single QColor, so it cannot be in the member table and is compared
    // separately.
    return a.charts == b.charts;
}

bool scalesEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

// Decides whether applying a snapshot counts as a change. A field added to the snapshot types has
// to be compared here, or changing it alone would have no effect.
bool snapshotsEqual(const ThemeRegistry::ExtendedSnapshot &a, const ThemeRegistry::ExtendedSnapshot &b)
{
    return a.radius.none == b.radius.none && a.radius.control == b.radius.control
        && a.radius.overlay == b.radius.overlay && a.fontFamilyOverride == b.fontFamilyOverride
        && scalesEqual(a.fontScale, b.fontScale) && colorsEqual(a.light, b.light)
        && colorsEqual(a.dark, b.dark) && colorsEqual(a.contrast, b.contrast);
}

// Caps the scale from above only; scales that are too small are dealt with by the pixel minimum in
// scaledFontSize().
double sizingFontScale(double scale)
{
    return std::min(scale, kMaximumSizingFontScale);
}

// Rounds half away from zero and then applies the minimum: 14 at scale 1.25 is 17.5 and gives 18,
// while 14 at 0.01 rounds to 0 and is raised to the minimum. Capping the scale before multiplying
// also keeps a huge stored scale from producing a value that int cannot hold.
int scaledFontSize(int size, double scale)
{
    return std::max(kMinimumFontPixelSize, int(std::round(double(size) * sizingFontScale(scale))));
}

VeloraElement::FontStyle resolveFontStyle(
    Typography::FontRole role, const QString &familyOverride, double fontScale)
{
    const Typography::FontStyle &entry = Typography::styleForRole(role);
    VeloraElement::FontStyle style;
    if (familyOverride.isEmpty()) {
        style.family = entry.family;
        style.styleName = entry.styleName;
    } else {
        // The style name stays unset here, because the ramp's style name goes with the ramp's own
        // family and need not exist in the override.
        style.family = familyOverride;
    }
    style.pixelSize = scaledFontSize(entry.pixelSize, fontScale);
    style.weight = entry.weight;
    // The line height uses the same cap, rounding and minimum as the size but is rounded on its
    // own, so their ratio can shift slightly. A 14/20 entry at scale 1.1 becomes 15/22.
    style.lineHeight = scaledFontSize(entry.lineHeight, fontScale);
    return style;
}

} // namespace detail

namespace {

// The smallest pixel size of the type ramp, the first to fall below a valid font as the scale shrinks.
int smallestRampSize()
{
    int smallest = std::numeric_limits<int>::max();
    // Relies on Caption and Display being the first and last roles with consecutive values between
    // them; a role outside that range would not be considered.
    for (int role = int(Typography::FontRole::Caption); role <= int(Typography::FontRole::Display); ++role)
        smallest = std::min(smallest, Typography::styleForRole(Typography::FontRole(role)).pixelSize);
    return smallest;
}

// Copies a fixed-size palette into the list type that Colors::charts uses. The length is deduced,
// so palettes of different lengths work.
template<std::size_t N> QList<QColor> paletteList(const std::array<QColor, N> &palette)
{
    return QList<QColor>(palette.begin(), palette.end());
}

// Light and Dark share one layout of constants; HighContrast names its on-accent text differently.
#define VELORA_SEED_COLORS(NS, ON_ACCENT)                                                                    \
    VeloraElement::Colors                                                                                    \
    {                                                                                                        \
        .accentDefault = NS::Fill::AccentDefault, .accentSecondary = NS::Fill::AccentSecondary,              \
        .accentTertiary = NS::Fill::AccentTertiary, .accentDisabled = NS::Fill::AccentDisabled,              \
        .controlDefault = NS::Fill::ControlDefault, .controlSecondary = NS::Fill::ControlSecondary,          \
        .controlTertiary = NS::Fill::ControlTertiary, .controlDisabled = NS::Fill::ControlDisabled,          \
        .controlAltSecondary = NS::Fill::ControlAltSecondary,                                                \
        .controlAltTertiary = NS::Fill::ControlAltTertiary,                                                  \
        .subtleTransparent = NS::Fill::SubtleTransparent, .subtleSecondary = NS::Fill::SubtleSecondary,      \
        .subtleTertiary = NS::Fill::SubtleTertiary, .strokeDefault = NS::Stroke::ControlDefault,             \
        .strokeSecondary = NS::Stroke::ControlSecondary, .strokeStrong = NS::Stroke::ControlStrong,          \
        .strokeCard = NS::Stroke::CardDefault, .strokeDivider = NS::Stroke::DividerDefault,                  \
        .strokeSurface = NS::Stroke::SurfaceDefault, .strokeFocusOuter = NS::Stroke::FocusOuter,             \
        .strokeFocusInner = NS::Stroke::FocusInner, .textPrimary = NS::Text::Primary,                        \
        .textSecondary = NS::Text::Secondary, .textTertiary = NS::Text::Tertiary,                            \
        .textDisabled = NS::Text::Disabled, .textOnAccent = NS::Text::ON_ACCENT,                             \
        .textAccentPrimary = NS::Text::AccentPrimary, .bgCanvas = NS::BackgroundCanvas,                      \
        .bgLayer = NS::BackgroundLayer, .bgLayerAlt = NS::BackgroundLayerAlt,                                \
        .bgSolid = NS::BackgroundSolid, .grey10 = NS::Grey10, .grey20 = NS::Grey20, .grey30 = NS::Grey30,    \
        .grey40 = NS::Grey40, .grey50 = NS::Grey50, .grey60 = NS::Grey60, .grey90 = NS::Grey90,              \
        .grey130 = NS::Grey130, .grey160 = NS::Grey160, .grey190 = NS::Grey190,                              \
        .systemCritical = NS::System::Critical, .systemCriticalBg = NS::System::CriticalBackground,          \
        .systemCaution = NS::System::Caution, .systemCautionBg = NS::System::CautionBackground,              \
        .systemInfo = NS::System::Informational, .systemInfoBg = NS::System::InfoBackground,                 \
        .systemSuccess = NS::System::Success, .systemSuccessBg = NS::System::SuccessBackground,              \
        .charts = paletteList(NS::Charts), .bgLayerOverlay = NS::BackgroundLayerOverlay,                     \
    }

} // namespace

ThemeRegistry::ThemeRegistry()
{
    seedDefaults();
}

// Leaves seeding to the caller: seedDefaults() has to run before the colours are read. The default
// snapshot functions use it that way.
ThemeRegistry::ThemeRegistry(UninitializedTag) { }

ThemeRegistry &ThemeRegistry::instance()
{
    // Built on the first call; the language guarantees a single initialisation even if several
    // threads arrive at once.
    static ThemeRegistry registry;
    return registry;
}

// Writes the fields directly, without advancing the revision or refreshing elements. That suits an
// object under construction or a temporary one; resetting the live registry goes through
// applyExtendedSnapshot() instead.
void ThemeRegistry::seedDefaults()
{
    m_light = VELORA_SEED_COLORS(ThemeColors::Light, OnAccentPrimary);
    m_dark = VELORA_SEED_COLORS(ThemeColors::Dark, OnAccentPrimary);
    m_contrast = VELORA_SEED_COLORS(ThemeColors::Contrast, OnAccent);
    m_radius = Radius { 0, 4, 8 };
    m_fontFamilyOverride.clear();
    m_fontScale = 1.0;
}

// Returns a reference to the live tokens, so its contents change with the next accepted snapshot;
// copy the colours to keep an earlier state.
const ThemeRegistry::Colors &ThemeRegistry::colors(Theme theme) const
{
    switch (theme) {
    case Theme::Dark:
        return m_dark;
    case Theme::HighContrast:
        return m_contrast;
    case Theme::Light:
        break;
    }
    return m_light;
}

ThemeRegistry::Snapshot ThemeRegistry::snapshot() const
{
    // Positional initialisation follows the field order of Snapshot. Light and dark have the same
    // type, so swapping those two fields would still compile and exchange the themes.
    return Snapshot { m_light, m_dark, m_radius, m_fontFamilyOverride, m_fontScale };
}

ThemeRegistry::ExtendedSnapshot ThemeRegistry::extendedSnapshot() const
{
    ExtendedSnapshot result;
    // The cast assigns just the Snapshot part; the HighContrast colours are not in it and are
    // added next.
    static_cast<Snapshot &>(result) = snapshot();
    result.contrast = m_contrast;
    return result;
}

// Fills in the current HighContrast colours, so that they survive the replacement and compare
// equal, then shares the checks and the broadcast of applyExtendedSnapshot().
bool ThemeRegistry::applySnapshot(const Snapshot &snapshot)
{
    ExtendedSnapshot extended;
    static_cast<Snapshot &>(extended) = snapshot;
    extended.contrast = m_contrast;
    return applyExtendedSnapshot(extended);
}

// False means either that the snapshot was refused or that it matched the current tokens; in both
// cases nothing is stored, counted or broadcast. The checks come before the first assignment, so a
// refused snapshot cannot leave a partial change.
bool ThemeRegistry::applyExtendedSnapshot(const ExtendedSnapshot &snapshot)
{
    if (snapshot.radius.none < 0 || snapshot.radius.control < 0 || snapshot.radius.overlay < 0)
        return false;
    // The negated comparison catches NaN as well as zero and negatives; qIsFinite() then rules out
    // infinity.
    if (!(snapshot.fontScale > 0.0) || !qIsFinite(snapshot.fontScale))
        return false;
    if (detail::snapshotsEqual(extendedSnapshot(), snapshot))
        return false;

    m_light = snapshot.light;
    m_dark = snapshot.dark;
    m_contrast = snapshot.contrast;
    m_radius = snapshot.radius;
    m_fontFamilyOverride = snapshot.fontFamilyOverride;
    // Must be computed before m_fontScale is overwritten. It limits the warnings below to real
    // scale changes, so a later colour change does not repeat them.
    const bool newScale = !detail::scalesEqual(m_fontScale, snapshot.fontScale);
    m_fontScale = snapshot.fontScale;
    // Unsigned arithmetic wraps, where overflowing an int would be undefined. After 2147483647
    // comes -2147483648, so compare revisions for being different, not for being larger.
    m_revision = int(quint32(m_revision) + 1u);
    const double sizing = detail::sizingFontScale(m_fontScale);
    // An exact comparison works because sizingFontScale() returns its argument untouched unless it
    // caps it. The second test uses the rounding boundary: if the smallest size were 12, a scale
    // of 0.04 would give 0.48 and warn, while 0.05 would give 0.6, round to 1 and stay silent.
    if (newScale && sizing != m_fontScale) {
        qCWarning(logging::themeCategory,
            "ThemeRegistry: font scale %g is kept, but text is sized at %g, the nearest scale at which it "
            "can be painted and read",
            m_fontScale, sizing);
    } else if (newScale && smallestRampSize() * m_fontScale < 0.5) {
        // The smallest role would round to no pixel at all.
        qCWarning(logging::themeCategory,
            "ThemeRegistry: font scale %g is kept, but text is sized at %d pixel at least, the smallest "
            "size a font can have",
            m_fontScale, detail::kMinimumFontPixelSize);
    }

    // Tokens are stored before the broadcast, so every element, now or in a later batch, reads them.
    VeloraElement::refreshTheme();
    return true;
}

void ThemeRegistry::setColors(Theme theme, const Colors &colors)
{
    // Starting from the current state means that an unmatched theme value leaves the snapshot
    // equal, and applyExtendedSnapshot() then ignores it.
    ExtendedSnapshot next = extendedSnapshot();
    switch (theme) {
    case Theme::Light:
        next.light = colors;
        break;
    case Theme::Dark:
        next.dark = colors;
        break;
    case Theme::HighContrast:
        next.contrast = colors;
        break;
    }
    applyExtendedSnapshot(next);
}

// Chooses between Dark and Light only; the HighContrast colours need the Theme overload.
void ThemeRegistry::setColors(bool dark, const Colors &colors)
{
    setColors(dark ? Theme::Dark : Theme::Light, colors);
}

void ThemeRegistry::setRadius(int none, int control, int overlay)
{
    // Negative radii stay as they are, for applySnapshot() to refuse.
    Snapshot next = snapshot();
    // Only the upper bound is applied here, so 20000 becomes 16384. One negative value makes the
    // whole snapshot invalid, and the other two radii stay unchanged as well.
    next.radius = Radius { std::min(none, detail::kMaximumExtent), std::min(control, detail::kMaximumExtent),
        std::min(overlay, detail::kMaximumExtent) };
    applySnapshot(next);
}

// Setting an empty family when there is no override compares equal and causes no refresh.
void ThemeRegistry::setFontFamilyOverride(const QString &family)
{
    Snapshot next = snapshot();
    next.fontFamilyOverride = family;
    applySnapshot(next);
}

// The value is passed on unbounded; limits on the painted size take effect when a font style is
// resolved, so the stored scale is what the caller gave.
void ThemeRegistry::setFontScale(double scale)
{
    Snapshot next = snapshot();
    next.fontScale = scale;
    applySnapshot(next);
}

void ThemeRegistry::resetToDefaults()
{
    // Elements are refreshed once for the whole reset, and not at all when the tokens already
    // equal the defaults.
    applyExtendedSnapshot(defaultExtendedSnapshot());
}

ThemeRegistry::Snapshot ThemeRegistry::defaultSnapshot()
{
    // A local registry is seeded and copied from, so this neither creates nor reads the shared
    // instance, and no element is refreshed.
    ThemeRegistry defaults { UninitializedTag {} };
    defaults.seedDefaults();
    return defaults.snapshot();
}

ThemeRegistry::ExtendedSnapshot ThemeRegistry::defaultExtendedSnapshot()
{
    ThemeRegistry defaults { UninitializedTag {} };
    defaults.seedDefaults();
    return defaults.extendedSnapshot();
}

// Resolved afresh from the current tokens on each call. The result is a value, so a caller that
// keeps it must ask again after a change.
VeloraElement::FontStyle ThemeRegistry::resolvedFontStyle(Typography::FontRole role) const
{
    return detail::resolveFontStyle(role, m_fontFamilyOverride, m_fontScale);
}

} // namespace velora
