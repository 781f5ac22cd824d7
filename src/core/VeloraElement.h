#pragma once

#include <zuzezuza/core/Breakpoints.h>
#include <zuzezuza/core/Elevation.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QEasingCurve>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <memory>

namespace velora {

/// Name of the dynamic property that gives a widget and its descendants a theme of their own: an int
/// 0..2 or one of the names "Light", "Dark", "HighContrast" (any case, surrounding blanks ignored).
inline constexpr char kThemeOverrideProperty[] = "veloraThemeOverride";

class VeloraElementPrivate;

/*!
    The theme mix-in of every control: the second base after the Qt widget class. It is not a QObject.

    An element registers itself with the theme manager while it lives, so that theme switches and token
    changes reach it through onThemeUpdated(). Painting code reads every colour, font, radius, spacing
    value, motion timing and shadow through the accessors below, which follow the element's effective
    theme and its own token overrides; nothing is cached, so reading them is always current.

    The static functions switch the global theme and broadcast token changes. setTheme() notifies every
    element at once; setThemeDeferred() and refreshTheme() notify visible elements at once and hidden
    ones in small batches from the event loop. A newer change cancels the rest of an older broadcast.
*/
class VELORA_EXPORT VeloraElement
{
public:
    /// Light, Dark or HighContrast; Dark and HighContrast count as dark appearance.
    enum class Theme {
        Light = 0,
        Dark = 1,
        HighContrast = 2,
    };

    /// The colour tokens of one theme. Each field's name is also its key in override JSON.
    struct Colors
    {
        QColor accentDefault;
        QColor accentSecondary;
        QColor accentTertiary;
        QColor accentDisabled;
        QColor controlDefault;
        QColor controlSecondary;
        QColor controlTertiary;
        QColor controlDisabled;
        QColor controlAltSecondary;
        QColor controlAltTertiary;
        QColor subtleTransparent;
        QColor subtleSecondary;
        QColor subtleTertiary;
        QColor strokeDefault;
        QColor strokeSecondary;
        QColor strokeStrong;
        QColor strokeCard;
        QColor strokeDivider;
        QColor strokeSurface;
        QColor strokeFocusOuter;
        QColor strokeFocusInner;
        QColor textPrimary;
        QColor textSecondary;
        QColor textTertiary;
        QColor textDisabled;
        QColor textOnAccent;
        QColor textAccentPrimary;
        QColor bgCanvas;
        QColor bgLayer;
        QColor bgLayerAlt;
        QColor bgSolid;
        QColor grey10;
        QColor grey20;
        QColor grey30;
        QColor grey40;
        QColor grey50;
        QColor grey60;
        QColor grey90;
        QColor grey130;
        QColor grey160;
        QColor grey190;
        QColor systemCritical;
        QColor systemCriticalBg;
        QColor systemCaution;
        QColor systemCautionBg;
        QColor systemInfo;
        QColor systemInfoBg;
        QColor systemSuccess;
        QColor systemSuccessBg;
        /// Series palette of the charts, twelve colours in the built-in themes.
        QList<QColor> charts;
        QColor bgLayerOverlay;
    };

    /// A resolved type ramp entry: the family override and font scale are already applied.
    struct VELORA_EXPORT FontStyle
    {
        QString family;
        QString styleName; ///< empty under a family override: the font is then matched by weight
        int pixelSize = 14;
        int weight = 400;
        int lineHeight = 20; ///< layout information; not carried into the QFont

        QFont toQFont() const;
    };

    /// Corner radii in pixels.
    struct Radius
    {
        int none = 0;
        int control = 4;
        int overlay = 8; ///< popups and dialogs
    };

    /// Spacing constants in pixels, the same for every theme.
    struct Spacing
    {
        struct Padding
        {
            int controlH = 12;
            int controlV = 8;
            int card = 16;
            int dialog = 24;
            int textFieldH = 8;
            int textFieldV = 4;
            int listItemH = 12;
            int listItemV = 8;
        } padding;
        struct Gap
        {
            int tight = 4;
            int normal = 8;
            int loose = 16;
            int section = 24;
        } gap;
        struct ControlHeight
        {
            int small = 24;
            int standard = 32;
            int large = 40;
        } controlHeight;
        int xSmall = 4;
        int small = 8;
        int medium = 12;
        int standard = 16;
        int large = 24;
        int xLarge = 32;
        int xxLarge = 48;
    };

    /// Motion durations in milliseconds and easing curves, the same for every theme.
    struct Animation
    {
        int fast = 150;
        int normal = 250;
        int slow = 400;
        int verySlow = 700;
        QEasingCurve standard { QEasingCurve::InOutSine };
        QEasingCurve accelerate { QEasingCurve::InCubic };
        QEasingCurve decelerate { QEasingCurve::OutCubic };
        /// OutBack; its amplitude reads 0.5 while the overshoot keeps Qt's default.
        QEasingCurve entrance = [] {
            QEasingCurve curve(QEasingCurve::OutBack);
            curve.setAmplitude(0.5);
            return curve;
        }();
        QEasingCurve exit { QEasingCurve::InQuint };
    };

    struct Acrylic
    {
        QColor tintColor;
        double tintOpacity = 0.0;
        double luminosityOpacity = 0.0;
        int blurRadius = 0;
    };

    struct Mica
    {
        QColor baseColor;
        double opacity = 0.0;
    };

    struct Smoke
    {
        QColor baseColor;
        double opacity = 0.0;
    };

    VeloraElement();
    VeloraElement(const VeloraElement &) = delete;
    VeloraElement &operator=(const VeloraElement &) = delete;

    /*!
        Called on every theme switch, token change and change of this element's own overrides.
        Controls re-apply fonts and cached colours and repaint here. The call can come while a derived
        control is still being built or torn down, so overrides must not assume their private state.
    */
    virtual void onThemeUpdated();
    virtual ~VeloraElement();

    /*!
        The theme of "veloraThemeOverride" on the widget or its nearest ancestor carrying a valid value,
        else the global theme. An element that is not a widget always follows the global theme.

        When an ancestor's override is set, changed or removed, every element below whose effective
        theme changed by it hears onThemeUpdated() once, parents before children, before the change
        returns; the others hear nothing. When the widget gets a new parent, the same happens on the
        next turn of the event loop, before anything paints, so that a handler may delete the moved
        widget or its new parent; an element refreshed in the meantime in a theme it was only passing
        through hears it too.
    */
    Theme effectiveTheme() const;
    bool effectiveThemeUsesDarkAppearance() const;

    /// The colours of the effective theme, with this element's overrides. The reference stays valid
    /// until the next token or override change; copy (themeColors()) to keep colours across events.
    const Colors &themeColorsRef() const;
    Colors themeColors() const;
    FontStyle themeFont(Typography::FontRole role) const;
    Radius themeRadius() const;
    Spacing themeSpacing() const;
    Animation themeAnimation() const;
    Elevation::Shadow themeShadow(Elevation::Level level) const;
    Acrylic themeAcrylic() const;
    Mica themeMica() const;
    Smoke themeSmoke() const;
    int themeBreakpoint(Breakpoints::Breakpoint breakpoint) const;
    /// The window backdrop: bgCanvas when active, 70 % of the way to bgLayer when inactive.
    QColor themeBackdrop(bool active) const;

    /// This element's own token overrides (override JSON); empty when none are set.
    QJsonObject themeOverrides() const;
    /*!
        Replaces this element's overrides. Returns false and changes nothing when the overrides are invalid
        or equal to the current ones; otherwise repaints and calls onThemeUpdated() on this element only
        (descendants neither inherit nor hear about it). An empty object removes the overrides.
    */
    bool setThemeOverrides(const QJsonObject &spec);
    void clearThemeOverrides();

    static Theme currentTheme();
    /// Advanced by every broadcast; containers stamp hidden pages with it to re-theme them when shown.
    static int themeGeneration();
    static bool themeUsesDarkAppearance(Theme theme);
    /// Switches the global theme and notifies every element before returning.
    static void setTheme(Theme theme);
    /// Switches the global theme; visible elements are notified at once, hidden ones later.
    static void setThemeDeferred(Theme theme);
    /// Notifies every element of a token change: visible ones before returning, hidden ones later.
    static void refreshTheme();

private:
    friend class VeloraThemeManager;
    friend class VeloraElementPrivate;

    struct ThemeOverrideCache;
    const ThemeOverrideCache *resolveThemeOverrides() const;
    bool hasThemeOverrides() const;

    std::unique_ptr<VeloraElementPrivate> const d_ptr;
};

} // namespace velora
