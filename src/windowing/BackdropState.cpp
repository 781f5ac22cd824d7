/*
 * Carries a window's resolved backdrop to the widgets inside it and derives their background
 * choices from it. The state travels as a dynamic property on the top-level window, so a widget
 * needs no pointer to whatever published it. The read helpers share one lookup and fall back to
 * the solid default, so their answers hold only once a state has been published. The chrome fill
 * uses the same lookup, then plain properties, then the theme. The capability checks work on their
 * own fields alone.
 */
#include "windowing/BackdropState.h"

#include "core/VeloraElement.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <mutex>

namespace velora::windowing {

namespace {

constexpr char kStateProperty[] = "veloraWindowBackdropState";
constexpr char kMicaProperty[] = "veloraMicaBackdrop";
constexpr char kEffectProperty[] = "veloraWindowBackdropEffect";

// Moves each channel of the base by the fraction t towards the target. An invalid target leaves
// the base colour, and the result is opaque whatever alpha the inputs had.
QColor blend(const QColor &base, const QColor &target, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const QColor a = base.toRgb();
    const QColor b = target.isValid() ? target.toRgb() : a;
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), 1.0f);
}

} // namespace

bool BackdropState::operator==(const BackdropState &other) const
{
    // The reason counts too: two states that look the same on screen but came about differently
    // are unequal.
    return requestedEffect == other.requestedEffect && effectiveEffect == other.effectiveEffect
        && backend == other.backend && fidelity == other.fidelity && surfaceMode == other.surfaceMode
        && platformApplied == other.platformApplied && reason == other.reason;
}

bool BackdropState::operator!=(const BackdropState &other) const
{
    return !(*this == other);
}

bool BackdropCapabilities::supportsNative(BackdropEffect effect) const
{
    switch (effect) {
    case BackdropEffect::Mica:
        return nativeMica;
    case BackdropEffect::Acrylic:
        return nativeAcrylic;
    default:
        return true;
    }
}

bool BackdropCapabilities::supportsCompositor(BackdropEffect effect) const
{
    return effect == BackdropEffect::Acrylic && compositorBlur;
}

bool BackdropCapabilities::supportsTransparentMaterial(BackdropEffect effect) const
{
    // Solid has to be turned away first, because supportsNative() answers true for it. With an
    // alpha surface and only compositorBlur set, Acrylic passes and Mica does not.
    if (effect == BackdropEffect::Solid || !alphaSurfaceSupported)
        return false;
    return supportsNative(effect) || supportsCompositor(effect);
}

void publishWindowBackdropState(QWidget *widget, const BackdropState &state)
{
    if (!widget)
        return;
    if (QWidget *window = widget->window())
        window->setProperty(kStateProperty, QVariant::fromValue(state));
}

bool tryWindowBackdropState(const QWidget *widget, BackdropState *out)
{
    if (!widget || !out)
        return false;
    const QWidget *window = widget->window();
    if (!window)
        return false;
    const QVariant value = window->property(kStateProperty);
    const QMetaType stateType = QMetaType::fromType<BackdropState>();
    if (!value.isValid() || !QMetaType::canConvert(value.metaType(), stateType))
        return false;
    if (value.metaType() == stateType) {
        *out = *static_cast<const BackdropState *>(value.constData());
        return true;
    }
    // Converting into a local keeps the caller's state untouched when the conversion fails.
    BackdropState converted;
    if (!QMetaType::convert(value.metaType(), value.constData(), stateType, &converted))
        return false;
    *out = converted;
    return true;
}

BackdropState windowBackdropState(const QWidget *widget)
{
    BackdropState state;
    // The result can be ignored: a failed read leaves the default state in place.
    tryWindowBackdropState(widget, &state);
    return state;
}

bool windowBackdropRequiresTransparentClear(const QWidget *widget)
{
    return windowBackdropState(widget).surfaceMode == BackdropSurfaceMode::CompositedTransparent;
}

bool windowBackdropUsesPaintedMaterial(const QWidget *widget)
{
    return windowBackdropState(widget).surfaceMode == BackdropSurfaceMode::PaintedOpaque;
}

bool windowHasMaterialBackdrop(const QWidget *widget)
{
    return windowBackdropState(widget).effectiveEffect != BackdropEffect::Solid;
}

QColor windowChromeBackdropFill(const VeloraElement &element, const QWidget *widget, bool active)
{
    // High contrast needs the pane and the content apart by the theme's own colours, not by a tint.
    if (element.effectiveTheme() == VeloraElement::Theme::HighContrast)
        return element.themeBackdrop(active);
    BackdropEffect effect = BackdropEffect::Solid;
    BackdropState state;
    if (tryWindowBackdropState(widget, &state)) {
        if (state.surfaceMode == BackdropSurfaceMode::CompositedTransparent)
            return QColor();
        // The requested effect picks the tint, so a window that paints its material still gets
        // matching chrome.
        effect = state.requestedEffect;
    } else {
        if (!widget)
            return element.themeBackdrop(active);
        // A top-level that is no library window may still carry the plain properties.
        if (widget->property(kMicaProperty).toBool())
            return QColor();
        bool ok = false;
        const int value = widget->property(kEffectProperty).toInt(&ok);
        // The range check keeps the cast to Mica or Acrylic; a missing property, 0 or 3 stays
        // Solid.
        if (ok && (value == 1 || value == 2))
            effect = BackdropEffect(value);
    }

    const bool dark = element.effectiveThemeUsesDarkAppearance();
    const VeloraElement::Colors &colors = element.themeColorsRef();
    const QColor &target = active ? colors.bgLayerAlt : colors.bgLayer;
    switch (effect) {
    case BackdropEffect::Mica:
        // An inactive light pane whose target red is 255 gets 243 + 12 * 0.35, about 247.2.
        return blend(dark ? QColor(32, 32, 32) : QColor(243, 242, 241), target, active ? 0.10 : 0.35);
    case BackdropEffect::Acrylic:
        return blend(dark ? QColor(44, 44, 44) : QColor(252, 252, 252), target, active ? 0.22 : 0.45);
    default:
        return element.themeBackdrop(active);
    }
}

namespace detail {

void registerBackdropMetaTypes()
{
    // Later calls do nothing, and concurrent first calls wait until the registration is complete.
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<BackdropEffect>("velora::windowing::BackdropEffect");
        qRegisterMetaType<BackdropState>("velora::windowing::BackdropState");
        qRegisterMetaType<BackdropEffect>("BackdropEffect");
        qRegisterMetaType<BackdropState>("BackdropState");
    });
}

} // namespace detail

} // namespace velora::windowing
