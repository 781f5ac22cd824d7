#pragma once

#include "core/VeloraGlobal.h"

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
    Solid = 0,
    Mica = 1,
    Acrylic = 2,
};
Q_ENUM_NS(BackdropEffect)

/// Who renders the backdrop. DwmSystemBackdrop and MacVibrancy are never produced on Linux.
enum class BackdropBackend {
    Solid = 0,
    PaintedMaterial = 1,
    DwmSystemBackdrop = 2,
    MacVibrancy = 3,
    LinuxCompositor = 4,
};
Q_ENUM_NS(BackdropBackend)

/// How faithful the backdrop is to the effect. Native is never produced on Linux.
enum class BackdropFidelity {
    Solid = 0,
    Emulated = 1,
    Composited = 2,
    Native = 3,
};
Q_ENUM_NS(BackdropFidelity)

/// How widgets inside the window clear their background.
enum class BackdropSurfaceMode {
    SolidOpaque = 0,
    PaintedOpaque = 1,
    CompositedTransparent = 2,
};
Q_ENUM_NS(BackdropSurfaceMode)

/*!
    The backdrop a window really shows. The default state is all zeros: a solid, opaque surface with
    an empty reason. `reason` is a short machine-readable word saying why the state is what it is.
*/
struct VELORA_EXPORT BackdropState
{
    BackdropEffect requestedEffect = BackdropEffect::Solid;
    BackdropEffect effectiveEffect = BackdropEffect::Solid;
    BackdropBackend backend = BackdropBackend::Solid;
    BackdropFidelity fidelity = BackdropFidelity::Solid;
    BackdropSurfaceMode surfaceMode = BackdropSurfaceMode::SolidOpaque;
    bool platformApplied = false;
    QString reason;

    bool operator==(const BackdropState &other) const;
    bool operator!=(const BackdropState &other) const;
};

/// What the platform offers a window. The default offers nothing and names no provider.
struct VELORA_EXPORT BackdropCapabilities
{
    bool alphaSurfaceSupported = false;
    bool nativeMica = false;
    bool nativeAcrylic = false;
    bool compositorBlur = false;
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
