/*
 * Checks, applies and edits the JSON form of theme overrides. A spec can first go through
 * validateThemeSpec(), which hands each section to its own strict check, and applyThemeSpec() then
 * writes the sections into a snapshot, passing colour sections on to applyColorSpec(). Both paths
 * share the key tables, the numeric limits and parseColor(), so a colour text means the same in
 * either. The nested colour helpers edit a spec by copying a section out, changing it and storing
 * it back. The code keeps no state besides constant tables; results go into the caller's objects.
 */
#include "core/ThemeOverrideJson_p.h"

#include <QtCore/QJsonValue>
#include <QtCore/QVariantMap>
#include <QtCore/QtNumeric>

#include <algorithm>
#include <bitset>
#include <cmath>

namespace velora::detail {

// Stringises the member name, so the JSON key and the Colors field it sets cannot drift apart.
// Renaming a field therefore also renames the key that a spec must use.
#define VELORA_SPEC_KEY(name)                                                                                \
    SpecColorKey                                                                                             \
    {                                                                                                        \
        QLatin1StringView(#name), &VeloraElement::Colors::name                                               \
    }
// The declared size has to match the number of entries. A surplus slot would hold an empty key and
// a null member pointer, and findColorKey() would return it for the key "".
const std::array<SpecColorKey, 39> kSpecColorKeys = {
    VELORA_SPEC_KEY(accentDefault),
    VELORA_SPEC_KEY(accentSecondary),
    VELORA_SPEC_KEY(accentTertiary),
    VELORA_SPEC_KEY(accentDisabled),
    VELORA_SPEC_KEY(textOnAccent),
    VELORA_SPEC_KEY(textAccentPrimary),
    VELORA_SPEC_KEY(bgCanvas),
    VELORA_SPEC_KEY(bgLayer),
    VELORA_SPEC_KEY(bgLayerAlt),
    VELORA_SPEC_KEY(bgSolid),
    VELORA_SPEC_KEY(textPrimary),
    VELORA_SPEC_KEY(textSecondary),
    VELORA_SPEC_KEY(textTertiary),
    VELORA_SPEC_KEY(textDisabled),
    VELORA_SPEC_KEY(controlDefault),
    VELORA_SPEC_KEY(controlSecondary),
    VELORA_SPEC_KEY(controlTertiary),
    VELORA_SPEC_KEY(controlDisabled),
    VELORA_SPEC_KEY(controlAltSecondary),
    VELORA_SPEC_KEY(controlAltTertiary),
    VELORA_SPEC_KEY(subtleSecondary),
    VELORA_SPEC_KEY(subtleTertiary),
    VELORA_SPEC_KEY(strokeDefault),
    VELORA_SPEC_KEY(strokeSecondary),
    VELORA_SPEC_KEY(strokeStrong),
    VELORA_SPEC_KEY(strokeCard),
    VELORA_SPEC_KEY(strokeDivider),
    VELORA_SPEC_KEY(strokeSurface),
    VELORA_SPEC_KEY(strokeFocusOuter),
    VELORA_SPEC_KEY(strokeFocusInner),
    VELORA_SPEC_KEY(systemCritical),
    VELORA_SPEC_KEY(systemCriticalBg),
    VELORA_SPEC_KEY(systemCaution),
    VELORA_SPEC_KEY(systemCautionBg),
    VELORA_SPEC_KEY(systemInfo),
    VELORA_SPEC_KEY(systemInfoBg),
    VELORA_SPEC_KEY(systemSuccess),
    VELORA_SPEC_KEY(systemSuccessBg),
    VELORA_SPEC_KEY(bgLayerOverlay),
};
#undef VELORA_SPEC_KEY

namespace {

const QLatin1StringView kRadius("radius");
const QLatin1StringView kFont("font");
const QLatin1StringView kFamily("family");
const QLatin1StringView kScale("scale");
const QLatin1StringView kLight("light");
const QLatin1StringView kDark("dark");
const QLatin1StringView kContrast("contrast");
const QLatin1StringView kAccentDefault("accentDefault");
constexpr std::array<QLatin1StringView, 3> kRadiusKeys
    = { QLatin1StringView("none"), QLatin1StringView("control"), QLatin1StringView("overlay") };

// The strict check refuses values beyond these limits, while applyThemeSpec() clamps to them, so
// changing one moves both paths together.
constexpr int kMaxRadius = 64;
constexpr double kMinFontScale = 0.5;
constexpr double kMaxFontScale = 4.0;

// Compares whole keys, case included, by linear search. The result points into kSpecColorKeys
// itself, which applyColorSpec() relies on to turn it into an index; null means the key is
// unknown.
const SpecColorKey *findColorKey(QStringView key)
{
    for (const SpecColorKey &entry : kSpecColorKeys) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

bool isRadiusKey(const QString &key)
{
    return std::find(kRadiusKeys.begin(), kRadiusKeys.end(), key) != kRadiusKeys.end();
}

// Comparisons are written so that NaN fails them: a QJsonObject built in code can hold NaN.
bool validColorSection(const QJsonObject &section)
{
    // An empty section passes, as there is no member to object to. One unknown key, non-string
    // value or unreadable colour refuses the whole section.
    for (auto it = section.begin(); it != section.end(); ++it) {
        if (!findColorKey(it.key()) || !it.value().isString())
            return false;
        if (!parseColor(it.value().toString()).isValid())
            return false;
    }
    return true;
}

// Accepts whole numbers from 0 to kMaxRadius under the known radius keys. JSON has one number
// type, so wholeness is tested by truncation: 4.0 equals its truncation 4 and passes, 4.5 does
// not.
bool validRadiusSection(const QJsonObject &section)
{
    for (auto it = section.begin(); it != section.end(); ++it) {
        if (!isRadiusKey(it.key()) || !it.value().isDouble())
            return false;
        const double value = it.value().toDouble();
        // The negated range test also refuses NaN, for which both comparisons are false; writing
        // it as value < 0 || value > kMaxRadius would let NaN past this half.
        if (!(value >= 0.0 && value <= kMaxRadius) || value != std::trunc(value))
            return false;
    }
    return true;
}

// An empty family passes, since it is how a spec removes the override. Both members are optional,
// but a key other than these two fails the section.
bool validFontSection(const QJsonObject &section)
{
    for (auto it = section.begin(); it != section.end(); ++it) {
        if (it.key() == kFamily) {
            if (!it.value().isString())
                return false;
        } else if (it.key() == kScale) {
            if (!it.value().isDouble())
                return false;
            const double scale = it.value().toDouble();
            if (!(scale >= kMinFontScale && scale <= kMaxFontScale))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

// Walks the members to compare complete keys. A stored JSON null comes back as null, not
// undefined, so callers testing isUndefined() treat it as present.
QJsonValue jsonMember(const QJsonObject &object, const QString &key)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key() == key)
            return it.value();
    }
    return QJsonValue(QJsonValue::Undefined);
}

void removeJsonMember(QJsonObject &object, const QString &key)
{
    // erase() invalidates the iterator it is given and returns the next one, so the loop advances
    // by itself only when nothing was erased.
    for (auto it = object.begin(); it != object.end();) {
        if (it.key() == key)
            it = object.erase(it);
        else
            ++it;
    }
}

void setJsonMember(QJsonObject &object, const QString &key, const QJsonValue &value)
{
    removeJsonMember(object, key);
    bool prefixOfAnother = false;
    for (auto it = object.constBegin(); it != object.constEnd() && !prefixOfAnother; ++it)
        prefixOfAnother = it.key().startsWith(key);
    if (!prefixOfAnother) {
        object.insert(key, value);
        return;
    }
    // Qt's insert would overwrite that other member; building the object anew appends without lookups.
    QVariantMap members = object.toVariantMap();
    // The map orders and compares complete QString keys, so this insert cannot land on the longer
    // member. Values make a round trip through QVariant on this path.
    members.insert(key, value.toVariant());
    object = QJsonObject::fromVariantMap(members);
}

// Stops at the first member that is not an object, has an unknown name or fails its section check.
// An empty spec passes, and nothing is modified either way.
bool validateThemeSpec(const QJsonObject &spec)
{
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        if (!it.value().isObject())
            return false;
        const QJsonObject section = it.value().toObject();
        const QString &name = it.key();
        // Stays false for a name that matches no branch, which is how unknown sections are
        // refused.
        bool valid = false;
        if (name == kLight || name == kDark || name == kContrast)
            valid = validColorSection(section);
        else if (name == kRadius)
            valid = validRadiusSection(section);
        else if (name == kFont)
            valid = validFontSection(section);
        if (!valid)
            return false;
    }
    return true;
}

// Works in two passes: first the named colours are stored, then the accent companions are derived.
// Deriving has to wait, because the members may come in an order that puts a companion before or
// after "accentDefault".
void applyColorSpec(VeloraElement::Colors &colors, const QJsonObject &section, bool highContrast)
{
    // One bit per entry of kSpecColorKeys, recording which keys the section mentions.
    std::bitset<kSpecColorKeys.size()> named;
    for (auto it = section.constBegin(); it != section.constEnd(); ++it) {
        const SpecColorKey *entry = findColorKey(it.key());
        if (!entry)
            continue;
        // Marked before the value is looked at, so a companion with unusable text still counts as
        // named: it keeps its earlier colour instead of getting a derived one.
        named.set(std::size_t(entry - kSpecColorKeys.data()));
        if (!it.value().isString())
            continue;
        const QColor color = parseColor(it.value().toString());
        if (color.isValid())
            colors.*entry->member = color;
    }

    const auto isNamed = [&](QLatin1StringView key) {
        for (std::size_t i = 0; i < kSpecColorKeys.size(); ++i) {
            if (kSpecColorKeys[i].key == key)
                return named.test(i);
        }
        return false;
    };
    if (!isNamed(kAccentDefault))
        return;
    // Read after the first pass. If the section's "accentDefault" had unusable text, this is the
    // colour that was there before, and the companions are derived from that.
    const QColor accent = colors.accentDefault;
    auto derive = [&](QLatin1StringView key, QColor VeloraElement::Colors::*member, const QColor &value) {
        if (!isNamed(key))
            colors.*member = value;
    };
    QColor secondary = accent;
    QColor tertiary = accent;
    // The alphas replace the accent's own: 230 of 255 is about 90% and 204 of 255 is 80%. In high
    // contrast both companions equal the accent.
    if (!highContrast) {
        secondary.setAlpha(230);
        tertiary.setAlpha(204);
    }
    // The indexes depend on the order of kDerivedAccentKeys; reordering that array would test one
    // key and write another field.
    derive(kDerivedAccentKeys[0], &VeloraElement::Colors::accentSecondary, secondary);
    derive(kDerivedAccentKeys[1], &VeloraElement::Colors::accentTertiary, tertiary);
    derive(kDerivedAccentKeys[2], &VeloraElement::Colors::textAccentPrimary, accent);
    // lightnessF() is the HSL lightness, halfway between the largest and smallest channel, and
    // ignores alpha. #0000FF gives 0.5 and white text; #FFC0C0 gives about 0.88 and black text.
    derive(kDerivedAccentKeys[3], &VeloraElement::Colors::textOnAccent,
        accent.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white));
}

// Sections missing from the spec leave their part of the target as it was. A section that is not
// an object reads as an empty one.
void applyThemeSpec(ThemeRegistry::ExtendedSnapshot &target, const QJsonObject &spec)
{
    if (const QJsonValue radiusMember = jsonMember(spec, kRadius); !radiusMember.isUndefined()) {
        const QJsonObject radius = radiusMember.toObject();
        auto read = [&](QLatin1StringView key, int current) {
            // toInt() falls back to the current value for a missing, non-numeric or fractional
            // member, and the clamp covers that fallback too. So 100 becomes 64, -3 becomes 0 and
            // 4.5 keeps the current radius.
            return std::clamp(jsonMember(radius, key).toInt(current), 0, kMaxRadius);
        };
        target.radius.none = read(kRadiusKeys[0], target.radius.none);
        target.radius.control = read(kRadiusKeys[1], target.radius.control);
        target.radius.overlay = read(kRadiusKeys[2], target.radius.overlay);
    }

    if (const QJsonValue fontMember = jsonMember(spec, kFont); !fontMember.isUndefined()) {
        const QJsonObject font = fontMember.toObject();
        // A family that is present but not a string converts to an empty one and so clears the
        // override.
        if (const QJsonValue family = jsonMember(font, kFamily); !family.isUndefined())
            target.fontFamilyOverride = family.toString();
        if (const QJsonValue scaleMember = jsonMember(font, kScale); !scaleMember.isUndefined()) {
            double scale = scaleMember.toDouble(1.0);
            // A NaN number reads like a value that is no number at all.
            if (qIsNaN(scale))
                scale = 1.0;
            // Clamping cannot repair NaN, which is why it is replaced beforehand. A scale of 9
            // becomes 4 and 0.1 becomes 0.5; a non-number becomes 1, not the scale the target had.
            target.fontScale = std::clamp(scale, kMinFontScale, kMaxFontScale);
        }
    }

    if (const QJsonValue light = jsonMember(spec, kLight); !light.isUndefined())
        applyColorSpec(target.light, light.toObject(), false);
    if (const QJsonValue dark = jsonMember(spec, kDark); !dark.isUndefined())
        applyColorSpec(target.dark, dark.toObject(), false);
    if (const QJsonValue contrast = jsonMember(spec, kContrast); !contrast.isUndefined())
        applyColorSpec(target.contrast, contrast.toObject(), true);
}

// For "#11223380" the pairs give red 0x11, green 0x22, blue 0x33 and alpha 0x80. Nine-character
// text with an unreadable pair, and text of other lengths, goes on to QColor::fromString().
QColor parseColor(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Qt reads nine-character hex text with the alpha first; the library's form puts it last.
    if (trimmed.size() == 9 && trimmed.startsWith(QLatin1Char('#'))) {
        int channels[4] = {};
        bool allRead = true;
        for (int i = 0; i < 4 && allRead; ++i)
            channels[i] = trimmed.mid(1 + 2 * i, 2).toInt(&allRead, 16);
        if (allRead) {
            // Two hex digits cannot leave 0..255, but toInt() also accepts a sign, so a pair such
            // as "-1" reads as -1 and has to be refused here.
            for (int channel : channels) {
                if (channel < 0 || channel > 255)
                    return QColor();
            }
            return QColor(channels[0], channels[1], channels[2], channels[3]);
        }
    }
    return QColor::fromString(trimmed);
}

QString colorToHex(const QColor &color)
{
    if (color.alpha() == 255)
        return QString::asprintf("#%02X%02X%02X", color.red(), color.green(), color.blue());
    return QString::asprintf("#%02X%02X%02X%02X", color.red(), color.green(), color.blue(), color.alpha());
}

void setNestedColor(QJsonObject &spec, const QString &section, const QString &key, const QString &text)
{
    // toObject() returns a copy, so the section must be stored back after the change. A missing or
    // non-object section starts out empty and is replaced.
    QJsonObject object = jsonMember(spec, section).toObject();
    setJsonMember(object, key, text);
    setJsonMember(spec, section, object);
}

void removeNestedColor(QJsonObject &spec, const QString &section, const QString &key)
{
    QJsonObject object = jsonMember(spec, section).toObject();
    removeJsonMember(object, key);
    if (object.isEmpty())
        removeJsonMember(spec, section);
    else
        setJsonMember(spec, section, object);
}

} // namespace velora::detail
