#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace velora {
class VeloraElement;
}

/*!
    The vocabulary of a library window's backdrop: what was asked for, who renders it, how faithfully,
    and how widgets inside the window clear their background. A window publishes its resolved state on
    itself; the free functions below read it back for any widget inside that window.
*/
namespace velora::windowing {
Q_NAMESPACE_EXPORT(VELORA_EXPORT)

/// What the application asks a window to show behind its content.
enum class BackdropEffect {
    /// The theme's plain backdrop colour.
    Solid = 0,
    /// The Mica material, a tinted surface; painted by the window where the platform has none of its own.
    Mica = 1,
    /// The Acrylic material: a blur of what lies behind the window where a compositor offers one, else
    /// painted by the window.
    Acrylic = 2,
};
Q_ENUM_NS(BackdropEffect)

/// Who renders the backdrop. DwmSystemBackdrop and MacVibrancy are never produced on Linux.
enum class BackdropBackend {
    /// No material: the theme's solid colour.
    Solid = 0,
    /// The window paints the material itself.
    PaintedMaterial = 1,
    /// The Windows desktop window manager's system backdrop.
    DwmSystemBackdrop = 2,
    /// The macOS vibrancy view.
    MacVibrancy = 3,
    /// The blur of a Linux compositor behind a translucent window.
    LinuxCompositor = 4,
};
Q_ENUM_NS(BackdropBackend)

/// How faithful the backdrop is to the effect. Native is never produced on Linux.
enum class BackdropFidelity {
    /// A solid colour.
    Solid = 0,
    /// A painted imitation of the material.
    Emulated = 1,
    /// Rendered with a compositor's help.
    Composited = 2,
    /// Rendered by the platform as the platform's own material.
    Native = 3,
};
Q_ENUM_NS(BackdropFidelity)

/// How widgets inside the window clear their background.
enum class BackdropSurfaceMode {
    /// An opaque surface filled with the theme's colours.
    SolidOpaque = 0,
    /// An opaque surface on which the window paints the material; chrome areas leave it visible.
    PaintedOpaque = 1,
    /// A transparent surface through which the compositor's blur shows; backgrounds clear to transparent.
    CompositedTransparent = 2,
};
Q_ENUM_NS(BackdropSurfaceMode)

/*!
    The backdrop a window really shows. The default state is all zeros: a solid, opaque surface with
    an empty reason. `reason` is a short machine-readable word saying why the state is what it is.
*/
struct VELORA_EXPORT BackdropState
{
    /// The effect the window was asked for.
    BackdropEffect requestedEffect = BackdropEffect::Solid;
    /// The effect shown: the requested one, or Solid under a high-contrast theme.
    BackdropEffect effectiveEffect = BackdropEffect::Solid;
    /// Who renders the backdrop.
    BackdropBackend backend = BackdropBackend::Solid;
    /// How faithful it is to the effect.
    BackdropFidelity fidelity = BackdropFidelity::Solid;
    /// How widgets inside the window clear their background.
    BackdropSurfaceMode surfaceMode = BackdropSurfaceMode::SolidOpaque;
    /// Whether the platform (the compositor) renders the backdrop.
    bool platformApplied = false;
    /// Why the state is what it is, for example "solid-requested", "painted-fallback",
    /// "platform-backdrop-pending", "high-contrast", "kwin-x11-blur-active", a word of the platform
    /// saying why it could not apply the backdrop, or the provider's name followed by "-fallback".
    QString reason;

    bool operator==(const BackdropState &other) const;
    bool operator!=(const BackdropState &other) const;
};

/// What the platform offers a window. The default offers nothing and names no provider.
struct VELORA_EXPORT BackdropCapabilities
{
    /// Whether a window can have a translucent (alpha) surface.
    bool alphaSurfaceSupported = false;
    /// Whether the platform renders Mica itself.
    bool nativeMica = false;
    /// Whether the platform renders Acrylic itself.
    bool nativeAcrylic = false;
    /// Whether a compositor can blur what lies behind the window.
    bool compositorBlur = false;
    /// The name of what supplies these capabilities, such as "kwin-x11-blur" or "painted-material".
    QString provider;

    /// Mica and Acrylic need the matching native flag; Solid (and anything else) is always native.
    bool supportsNative(BackdropEffect effect) const;
    /// A compositor's blur stands only for Acrylic.
    bool supportsCompositor(BackdropEffect effect) const;
    /// The effect can be shown through a translucent window surface; never for Solid.
    bool supportsTransparentMaterial(BackdropEffect effect) const;
};

/// Sets "veloraWindowBackdropState" on @p widget's window; nothing for a null widget.
VELORA_EXPORT void publishWindowBackdropState(QWidget *widget, const BackdropState &state);
/// Reads the state published on @p widget's window into @p out; false (and @p out untouched) when
/// there is none.
VELORA_EXPORT bool tryWindowBackdropState(const QWidget *widget, BackdropState *out);
/// The published state of @p widget's window, or the default state.
VELORA_EXPORT BackdropState windowBackdropState(const QWidget *widget);
/// Widgets painting over the window surface clear to transparent instead of filling when true.
VELORA_EXPORT bool windowBackdropRequiresTransparentClear(const QWidget *widget);
/// The window paints an emulated material behind its content, which chrome areas leave visible.
VELORA_EXPORT bool windowBackdropUsesPaintedMaterial(const QWidget *widget);
/// The window's effective effect is Mica or Acrylic.
VELORA_EXPORT bool windowHasMaterialBackdrop(const QWidget *widget);
/*!
    The colour chrome areas (title bar, window frame, navigation pane) fill themselves with over the
    window backdrop, from @p element's theme. An invalid colour means: clear to transparent.
*/
VELORA_EXPORT QColor windowChromeBackdropFill(
    const VeloraElement &element, const QWidget *widget, bool active);

namespace detail {
/// Registers the backdrop types with the meta-type system under their qualified and short names.
VELORA_EXPORT void registerBackdropMetaTypes();
} // namespace detail

} // namespace velora::windowing

Q_DECLARE_METATYPE(velora::windowing::BackdropState)
