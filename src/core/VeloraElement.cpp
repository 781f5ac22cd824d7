/*
 * Works out which theme and which token values a control paints with, and hands global theme
 * changes to the theme manager. The theme comes from the nearest valid override on the widget or
 * its ancestors, else from the manager. Colours, fonts and radii then take one of two routes:
 * straight from the registry, or, when the element has overrides of its own, from a private
 * snapshot rebuilt whenever the registry's revision has moved. Elements register on construction
 * and unregister on destruction, and the manager's instance is tested for null before use.
 */
#include "core/VeloraElement.h"

#include "core/VeloraElement_p.h"

#include "core/DynamicProperty_p.h"
#include "core/EnumMember_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/Logging.h"
#include "core/ThemeOverrideJson_p.h"
#include "core/ThemeRegistry.h"
#include "core/ThemeRegistry_p.h"
#include "core/VeloraThemeManager_p.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <cmath>
#include <optional>

namespace velora {

namespace detail {

namespace {

// QVariant::toInt() reports success for a wide integer, and for the text of one, cut to its low 32
// bits: such a value chooses a theme only when it is that int itself (a real, when it lies within one).
bool holdsExactly(const QVariant &value, int number)
{
    switch (value.metaType().id()) {
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
        // Compared as unsigned so that values above the signed 64-bit range keep their size; the
        // caller has already ruled out a negative number, which would wrap here.
        return value.toULongLong() == quint64(number);
    case QMetaType::Double:
    case QMetaType::Float:
        // 1.4 converts to 1 and lies 0.4 away, so it passes; 4294967297.0 is far from 0, 1 and 2
        // and fails.
        return std::abs(value.toDouble() - double(number)) < 1.0;
    default: {
        bool isWide = false;
        const qlonglong wide = value.toLongLong(&isWide);
        // 4294967297 cut to 32 bits is 1, which would mean Dark, but its wide reading differs from
        // 1 and it is refused.
        return !isWide || wide == number;
    }
    }
}

} // namespace

std::optional<VeloraElement::Theme> themeOverrideOn(const QObject *object)
{
    // Deep parent walks pass many objects without an override: keep them off the declared lookup.
    const QVariant value = detail::dynamicProperty(object, kThemeOverrideProperty);
    if (!value.isValid())
        return std::nullopt;

    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    // Numbers are settled before names, so the text "1" means Dark. A number that is refused is
    // not tried as a name.
    if (isNumber) {
        if (number >= 0 && number <= 2 && holdsExactly(value, number))
            return VeloraElement::Theme(number);
        return std::nullopt;
    }

    const QString name = value.toString().trimmed();
    if (name.compare(QLatin1StringView("Light"), Qt::CaseInsensitive) == 0)
        return VeloraElement::Theme::Light;
    if (name.compare(QLatin1StringView("Dark"), Qt::CaseInsensitive) == 0)
        return VeloraElement::Theme::Dark;
    if (name.compare(QLatin1StringView("HighContrast"), Qt::CaseInsensitive) == 0)
        return VeloraElement::Theme::HighContrast;
    return std::nullopt;
}

VeloraElement::Theme themeOfPlace(const QObject *object)
{
    for (; object; object = object->parent()) {
        // An override with an unusable value counts as absent, so the walk goes on to the parent
        // instead of stopping there.
        if (const std::optional<VeloraElement::Theme> own = themeOverrideOn(object))
            return *own;
    }
    return VeloraElement::currentTheme();
}

} // namespace detail

namespace {

const VeloraElement::Colors &colorsOf(
    const ThemeRegistry::ExtendedSnapshot &snapshot, VeloraElement::Theme theme)
{
    switch (theme) {
    case VeloraElement::Theme::Dark:
        return snapshot.dark;
    case VeloraElement::Theme::HighContrast:
        return snapshot.contrast;
    case VeloraElement::Theme::Light:
        break;
    }
    // Also the answer for a value outside the enum.
    return snapshot.light;
}

} // namespace

QFont VeloraElement::FontStyle::toQFont() const
{
    QFont font(family, -1, weight, false);
    font.setPixelSize(pixelSize);
    if (!styleName.isEmpty())
        font.setStyleName(styleName);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

VeloraElement::VeloraElement()
    : d_ptr(std::make_unique<VeloraElementPrivate>())
{
    if (VeloraThemeManager *manager = VeloraThemeManager::instance())
        manager->registerElement(this);
    // Before the first key press, which decides whether focus indicators show.
    detail::followKeyboardInteraction();
}

VeloraElement::~VeloraElement()
{
    // Must happen while the element is still whole, so that no later broadcast reaches a destroyed
    // one.
    if (VeloraThemeManager *manager = VeloraThemeManager::instance())
        manager->unregisterElement(this);
}

void VeloraElement::onThemeUpdated() { }

VeloraElement::Theme VeloraElement::effectiveTheme() const
{
    // The cast also gives null while this base class is being constructed or destroyed, even for a
    // widget, so the global theme is returned then.
    const QWidget *widget = dynamic_cast<const QWidget *>(this);
    if (!widget)
        return currentTheme();
    const Theme theme = detail::themeOfPlace(widget);
    // A negative value means no theme is recorded yet, and the first read records it. A later read
    // that differs, say Dark after Light was recorded, leaves the record alone and only tells the
    // manager, so that the element can be notified afterwards.
    if (d_ptr->appliedTheme < 0) {
        d_ptr->appliedTheme = qint8(theme);
    } else if (d_ptr->appliedTheme != qint8(theme)) {
        if (VeloraThemeManager *manager = VeloraThemeManager::instance())
            manager->noteReadOfPassingTheme(this);
    }
    return theme;
}

bool VeloraElement::effectiveThemeUsesDarkAppearance() const
{
    return themeUsesDarkAppearance(effectiveTheme());
}

bool VeloraElement::hasThemeOverrides() const
{
    // Clearing leaves the cache allocated with an empty object, which has to count as no
    // overrides.
    return d_ptr->overrides && !d_ptr->overrides->overrides.isEmpty();
}

const VeloraElement::ThemeOverrideCache *VeloraElement::resolveThemeOverrides() const
{
    const ThemeRegistry &registry = ThemeRegistry::instance();
    // Callers check hasThemeOverrides() first, since the cache pointer is used here without a
    // test. The rebuild starts from a fresh registry snapshot, so values from earlier overrides do
    // not linger.
    if (d_ptr->overrides->revisionSeen != registry.revision()) {
        d_ptr->overrides->resolved = registry.extendedSnapshot();
        detail::applyThemeSpec(d_ptr->overrides->resolved, d_ptr->overrides->overrides);
        d_ptr->overrides->revisionSeen = registry.revision();
    }
    return d_ptr->overrides.get();
}

const VeloraElement::Colors &VeloraElement::themeColorsRef() const
{
    const Theme theme = effectiveTheme();
    if (!hasThemeOverrides())
        return ThemeRegistry::instance().colors(theme);
    return colorsOf(resolveThemeOverrides()->resolved, theme);
}

VeloraElement::Colors VeloraElement::themeColors() const
{
    return themeColorsRef();
}

VeloraElement::FontStyle VeloraElement::themeFont(Typography::FontRole role) const
{
    if (!hasThemeOverrides())
        return ThemeRegistry::instance().resolvedFontStyle(role);
    const ThemeRegistry::ExtendedSnapshot &resolved = resolveThemeOverrides()->resolved;
    // The style is worked out anew from the snapshot's family and scale, which may come from this
    // element's overrides.
    return detail::resolveFontStyle(role, resolved.fontFamilyOverride, resolved.fontScale);
}

VeloraElement::Radius VeloraElement::themeRadius() const
{
    if (!hasThemeOverrides())
        return ThemeRegistry::instance().radius();
    return resolveThemeOverrides()->resolved.radius;
}

VeloraElement::Spacing VeloraElement::themeSpacing() const
{
    // The values are the struct's own initialisers; neither the registry nor the overrides are
    // consulted.
    return Spacing {};
}

VeloraElement::Animation VeloraElement::themeAnimation() const
{
    return Animation {};
}

Elevation::Shadow VeloraElement::themeShadow(Elevation::Level level) const
{
    // HighContrast takes the dark shadows as well. NoShadow is the same for both appearances.
    const bool dark = effectiveThemeUsesDarkAppearance();
    switch (level) {
    case Elevation::Level::Low:
        return dark ? Elevation::Dark::Low : Elevation::Light::Low;
    case Elevation::Level::Medium:
        return dark ? Elevation::Dark::Medium : Elevation::Light::Medium;
    case Elevation::Level::High:
        return dark ? Elevation::Dark::High : Elevation::Light::High;
    case Elevation::Level::VeryHigh:
        return dark ? Elevation::Dark::VeryHigh : Elevation::Light::VeryHigh;
    case Elevation::Level::NoShadow:
        break;
    }
    return Elevation::NoShadow;
}

VeloraElement::Acrylic VeloraElement::themeAcrylic() const
{
    if (effectiveThemeUsesDarkAppearance())
        return Acrylic { QColor(0x2C, 0x2C, 0x2C), 0.65, 0.16, 30 };
    return Acrylic { QColor(0xFC, 0xFC, 0xFC), 0.6, 0.22, 30 };
}

VeloraElement::Mica VeloraElement::themeMica() const
{
    if (effectiveThemeUsesDarkAppearance())
        return Mica { QColor(0x20, 0x20, 0x20), 0.9 };
    return Mica { QColor(0xF3, 0xF2, 0xF1), 0.9 };
}

VeloraElement::Smoke VeloraElement::themeSmoke() const
{
    return Smoke { QColor(0, 0, 0), effectiveThemeUsesDarkAppearance() ? 0.6 : 0.4 };
}

int VeloraElement::themeBreakpoint(Breakpoints::Breakpoint breakpoint) const
{
    switch (breakpoint) {
    case Breakpoints::Breakpoint::Small:
        return 640;
    case Breakpoints::Breakpoint::Large:
        return 1920;
    case Breakpoints::Breakpoint::Medium:
        break;
    }
    return 1007;
}

QColor VeloraElement::themeBackdrop(bool active) const
{
    const Colors &colors = themeColorsRef();
    if (active)
        return colors.bgCanvas;
    // Moves a channel 70 % of the way: canvas 0.2 and layer 0.4 give 0.2 + 0.2 * 0.7 = 0.34. The
    // mixed colour is always opaque, whatever alpha the tokens have.
    auto towardLayer = [](float canvas, float layer) {
        const float difference = layer - canvas;
        return float(double(canvas) + double(difference) * 0.7);
    };
    return QColor::fromRgbF(towardLayer(colors.bgCanvas.redF(), colors.bgLayer.redF()),
        towardLayer(colors.bgCanvas.greenF(), colors.bgLayer.greenF()),
        towardLayer(colors.bgCanvas.blueF(), colors.bgLayer.blueF()), 1.0f);
}

QJsonObject VeloraElement::themeOverrides() const
{
    return d_ptr->overrides ? d_ptr->overrides->overrides : QJsonObject();
}

bool VeloraElement::setThemeOverrides(const QJsonObject &spec)
{
    if (!detail::validateThemeSpec(spec))
        return false;
    // With nothing set, an empty object equals the current overrides, so it returns here without
    // allocating a cache or notifying.
    if (spec == themeOverrides())
        return false;

    if (!d_ptr->overrides)
        d_ptr->overrides = std::make_unique<ThemeOverrideCache>();
    d_ptr->overrides->overrides = spec;
    // Marks the snapshot as stale. The registry's revision does not move when only this element's
    // overrides change, so the old snapshot would otherwise stay in use.
    d_ptr->overrides->revisionSeen = -1;

    if (QWidget *widget = dynamic_cast<QWidget *>(this)) {
        // New fonts can change the size hint, so the layout is told as well as the painting.
        widget->updateGeometry();
        widget->update();
    }
    // Comes after the new overrides are stored, so a handler that reads tokens gets the new
    // values.
    onThemeUpdated();
    return true;
}

void VeloraElement::clearThemeOverrides()
{
    setThemeOverrides(QJsonObject());
}

VeloraElement::Theme VeloraElement::currentTheme()
{
    const VeloraThemeManager *manager = VeloraThemeManager::instance();
    // Without a manager the theme reads as Light, and the generation below as 0.
    return manager ? manager->theme() : Theme::Light;
}

int VeloraElement::themeGeneration()
{
    const VeloraThemeManager *manager = VeloraThemeManager::instance();
    return manager ? manager->generation() : 0;
}

bool VeloraElement::themeUsesDarkAppearance(Theme theme)
{
    return theme == Theme::Dark || theme == Theme::HighContrast;
}

void VeloraElement::setTheme(Theme theme)
{
    // A cast can produce a value outside Light to HighContrast; it is dropped before it reaches
    // the manager.
    if (!detail::acceptEnumValue(theme, Theme::Light, Theme::HighContrast, logging::themeCategory()))
        return;
    if (VeloraThemeManager *manager = VeloraThemeManager::instance())
        manager->setTheme(theme);
}

void VeloraElement::setThemeDeferred(Theme theme)
{
    if (!detail::acceptEnumValue(theme, Theme::Light, Theme::HighContrast, logging::themeCategory()))
        return;
    if (VeloraThemeManager *manager = VeloraThemeManager::instance())
        manager->setThemeDeferred(theme);
}

void VeloraElement::refreshTheme()
{
    // Leaves the theme itself alone; the tokens must already be changed, because visible elements
    // read them during this call.
    if (VeloraThemeManager *manager = VeloraThemeManager::instance())
        manager->notifyVisibleThenDeferred();
}

} // namespace velora
