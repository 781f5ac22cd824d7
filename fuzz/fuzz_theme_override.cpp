// Theme override JSON: bytes parsed as JSON, checked, applied to an element and to the global tokens,
// every token read back. What the strict check accepts must come back exactly; whatever the lenient
// application is given, the tokens must stay in range.
#include "FuzzSupport.h"

#include "core/ThemeOverrideJson_p.h"
#include "core/ThemeRegistry.h"
#include "core/ThemeRegistry_p.h"
#include "core/UserTheme.h"
#include "core/VeloraElement.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <array>
#include <cstddef>
#include <cstdint>

using velora::VeloraElement;
using velora::ThemeRegistry;

namespace {

// Counts its theme notifications, so that the run can tell an accepted override, which must notify
// once, from a refused one, which must not notify at all.
class Element : public VeloraElement
{
public:
    void onThemeUpdated() override { ++updates; }
    int updates = 0;
};

constexpr std::array<VeloraElement::Theme, 3> kThemes
    = { VeloraElement::Theme::Light, VeloraElement::Theme::Dark, VeloraElement::Theme::HighContrast };

// Light leaves the switch for the shared return. With no default case, a compiler can warn when an
// enumerator is added without a section name.
const char *sectionName(VeloraElement::Theme theme)
{
    switch (theme) {
    case VeloraElement::Theme::Dark:
        return "dark";
    case VeloraElement::Theme::HighContrast:
        return "contrast";
    case VeloraElement::Theme::Light:
        break;
    }
    return "light";
}

// Yes adds the write and read comparison to the validity check. The per-theme reads leave it out,
// as it repeats for every colour of every theme.
enum class RoundTrip { No, Yes };

void checkColors(const VeloraElement::Colors &colors, RoundTrip roundTrip = RoundTrip::No)
{
    for (const velora::detail::ColorMember &entry : velora::detail::kColorMembers) {
        const QColor &color = colors.*entry.member;
        FUZZ_CHECK(color.isValid());
        if (roundTrip == RoundTrip::No)
            continue;
        // What the library writes, it reads back unchanged.
        const QString text = velora::detail::colorToHex(color);
        FUZZ_CHECK(velora::detail::colorToHex(velora::detail::parseColor(text)) == text);
    }
}

void checkSnapshot(const ThemeRegistry::ExtendedSnapshot &snapshot, RoundTrip roundTrip = RoundTrip::No)
{
    // The same bounds hold for the defaults and for whatever the lenient application let through:
    // radii from 0 to 64 and a font scale from 0.5 to 4.
    for (int radius : { snapshot.radius.none, snapshot.radius.control, snapshot.radius.overlay })
        FUZZ_CHECK(radius >= 0 && radius <= 64);
    FUZZ_CHECK(snapshot.fontScale >= 0.5 && snapshot.fontScale <= 4.0);
    checkColors(snapshot.light, roundTrip);
    checkColors(snapshot.dark, roundTrip);
    checkColors(snapshot.contrast, roundTrip);
}

// Reads every token the element offers in every theme.
void readEveryToken(const Element &element)
{
    for (VeloraElement::Theme theme : kThemes) {
        // The theme is set through a static call and not on the element, so the function must go
        // back to Light at its end. Otherwise the next input would start in the theme this one
        // left behind.
        VeloraElement::setTheme(theme);
        checkColors(element.themeColorsRef());
        for (int role = 0; role <= int(Typography::FontRole::Display); ++role) {
            const VeloraElement::FontStyle style = element.themeFont(Typography::FontRole(role));
            FUZZ_CHECK(style.pixelSize > 0);
            (void)style.toQFont();
        }
        const VeloraElement::Radius radius = element.themeRadius();
        FUZZ_CHECK(radius.none >= 0 && radius.control >= 0 && radius.overlay >= 0);
        (void)element.themeBackdrop(false);
        (void)element.themeShadow(Elevation::Level::High);
    }
    VeloraElement::setTheme(VeloraElement::Theme::Light);
}

// A spec the strict check accepted is applied exactly as written.
void checkAppliedAsWritten(const Element &element, const QJsonObject &spec)
{
    for (VeloraElement::Theme theme : kThemes) {
        // A missing section, or one that is not an object, reads as an empty object, so none of
        // its keys is compared.
        const QJsonObject section = spec.value(QLatin1StringView(sectionName(theme))).toObject();
        VeloraElement::setTheme(theme);
        const VeloraElement::Colors &colors = element.themeColorsRef();
        for (const velora::detail::SpecColorKey &entry : velora::detail::kSpecColorKeys) {
            const QJsonValue value = section.value(entry.key);
            if (value.isString())
                FUZZ_CHECK(colors.*entry.member == velora::detail::parseColor(value.toString()));
        }
    }
    VeloraElement::setTheme(VeloraElement::Theme::Light);

    const QJsonObject radius = spec.value(QLatin1StringView("radius")).toObject();
    const VeloraElement::Radius applied = element.themeRadius();
    // A key is compared only when the spec has it. An absent key would read as 0 and fail against
    // a radius that rightly kept its default.
    if (radius.contains(QLatin1StringView("none")))
        FUZZ_CHECK(applied.none == radius.value(QLatin1StringView("none")).toInt());
    if (radius.contains(QLatin1StringView("control")))
        FUZZ_CHECK(applied.control == radius.value(QLatin1StringView("control")).toInt());
    if (radius.contains(QLatin1StringView("overlay")))
        FUZZ_CHECK(applied.overlay == radius.value(QLatin1StringView("overlay")).toInt());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The bytes are not copied, which is enough because parsing ends within this statement. Text
    // that does not parse gives a null document, which is not an object either.
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data),
            qsizetype(size)));
    // A result of -1 tells libFuzzer to keep the input out of its corpus, so that mutation stays
    // with inputs that get past the parser.
    if (!document.isObject())
        return -1;
    const QJsonObject spec = document.object();
    const bool valid = velora::detail::validateThemeSpec(spec);

    // The lenient application, as the user theme file uses it.
    ThemeRegistry::ExtendedSnapshot snapshot = ThemeRegistry::defaultExtendedSnapshot();
    velora::detail::applyThemeSpec(snapshot, spec);
    checkSnapshot(snapshot, RoundTrip::Yes);

    Element element;
    const bool accepted = element.setThemeOverrides(spec);
    // An empty spec may pass the strict check, yet setting it must report false, as there is
    // nothing to override.
    FUZZ_CHECK(accepted == (valid && !spec.isEmpty()));
    // Checked before readEveryToken() starts switching themes, so that the count covers the
    // override alone.
    FUZZ_CHECK(element.updates == (accepted ? 1 : 0));
    readEveryToken(element);
    if (accepted)
        checkAppliedAsWritten(element, spec);

    // Global overrides go through the same check and land in the registry.
    ThemeRegistry &registry = ThemeRegistry::instance();
    const int revision = registry.revision();
    const bool changed = velora::UserTheme::applyOverrides(spec);
    // Only one direction can be demanded: a valid spec may repeat what the registry already holds
    // and so change nothing, but an invalid one must never change it.
    FUZZ_CHECK(valid || !changed);
    // One accepted spec is one revision, however many tokens it sets: 7 becomes 8, or stays 7 when
    // nothing changed.
    FUZZ_CHECK(registry.revision() == revision + (changed ? 1 : 0));
    checkSnapshot(registry.extendedSnapshot());
    if (changed)
        readEveryToken(element);
    // Applying the same spec again changes nothing.
    FUZZ_CHECK(!velora::UserTheme::applyOverrides(spec));
    // The registry lives as long as the process. Without the reset, the next input would be judged
    // against the tokens of this one and a failure would not reproduce from its input alone.
    registry.resetToDefaults();
    element.clearThemeOverrides();
    FUZZ_CHECK(element.themeOverrides().isEmpty());
    return 0;
}
