/*
 * Checks the theme registry's tokens (colours, corner radii, font scale and font family override)
 * and the revision number that shows whether a call changed something. Most tests work on the
 * shared registry behind ThemeRegistry::instance(): they note the revision, make a call, then
 * compare the revision and the tokens with what they expect. Because that registry outlives a
 * single test, its state is reset before and after each one. The seeding tests also build
 * registries of their own. Expected colours and sizes are literals, so they do not come from the
 * code under test. The last test follows a change on to widgets that record their notifications.
 */
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "core/ThemeRegistry.h"
#include "core/ThemeRegistry_p.h"
#include "core/ThemeOverrideJson_p.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <limits>

using velora::ThemeRegistry;
using velora::VeloraElement;
using zuzezuza::test::RecordingWidget;
using Theme = VeloraElement::Theme;
using Colors = VeloraElement::Colors;

namespace {

// Ties a colour's name to a pointer to member, so one loop can visit the same field in different
// Colors sets and name the field that fails. The charts list is not a QColor and cannot be held
// here; tests compare it separately.
struct NamedMember
{
    const char *name;
    QColor Colors::*member;
};

// Written out independently of the library's table, in declaration order, so a mix-up there shows.
#define MEMBER(name)                                                                                         \
    NamedMember                                                                                              \
    {                                                                                                        \
#name, &Colors::name                                                                                 \
    }
// The order matters twice: colorTableMatchesDeclaration() compares it index by index with the
// library's table, and seededColors_data() lists its expected values in the same order. A new
// colour needs an entry here and a word at the same position in all three theme rows. The macro
// takes both name and pointer from one token, so the two cannot disagree.
const NamedMember kMembers[] = {
    MEMBER(accentDefault),
    MEMBER(accentSecondary),
    MEMBER(accentTertiary),
    MEMBER(accentDisabled),
    MEMBER(controlDefault),
    MEMBER(controlSecondary),
    MEMBER(controlTertiary),
    MEMBER(controlDisabled),
    MEMBER(controlAltSecondary),
    MEMBER(controlAltTertiary),
    MEMBER(subtleTransparent),
    MEMBER(subtleSecondary),
    MEMBER(subtleTertiary),
    MEMBER(strokeDefault),
    MEMBER(strokeSecondary),
    MEMBER(strokeStrong),
    MEMBER(strokeCard),
    MEMBER(strokeDivider),
    MEMBER(strokeSurface),
    MEMBER(strokeFocusOuter),
    MEMBER(strokeFocusInner),
    MEMBER(textPrimary),
    MEMBER(textSecondary),
    MEMBER(textTertiary),
    MEMBER(textDisabled),
    MEMBER(textOnAccent),
    MEMBER(textAccentPrimary),
    MEMBER(bgCanvas),
    MEMBER(bgLayer),
    MEMBER(bgLayerAlt),
    MEMBER(bgSolid),
    MEMBER(grey10),
    MEMBER(grey20),
    MEMBER(grey30),
    MEMBER(grey40),
    MEMBER(grey50),
    MEMBER(grey60),
    MEMBER(grey90),
    MEMBER(grey130),
    MEMBER(grey160),
    MEMBER(grey190),
    MEMBER(systemCritical),
    MEMBER(systemCriticalBg),
    MEMBER(systemCaution),
    MEMBER(systemCautionBg),
    MEMBER(systemInfo),
    MEMBER(systemInfoBg),
    MEMBER(systemSuccess),
    MEMBER(systemSuccessBg),
    MEMBER(bgLayerOverlay),
};
#undef MEMBER

// Gives one string per kMembers entry, in that order. Comparing string lists lets a failure show
// the index and the two hex values. The chart colours are left out and go through the overload
// below.
QStringList hexList(const Colors &colors)
{
    QStringList result;
    for (const NamedMember &entry : kMembers)
        result << velora::detail::colorToHex(colors.*entry.member);
    return result;
}

// Chart colours have no names, so their position identifies them; a swapped pair or a different
// count makes the comparison fail.
QStringList hexList(const QList<QColor> &colors)
{
    QStringList result;
    for (const QColor &color : colors)
        result << velora::detail::colorToHex(color);
    return result;
}

// Expected lists are written as adjacent literals that the compiler joins, so each piece but the
// last has to end in a space. Without it, two colours would merge into one word. Skipping empty
// parts makes a doubled space harmless.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Compares the live tokens as one extended snapshot. The revision is checked apart from this by
// the callers, since equal tokens alone do not show that nothing was changed and changed back.
bool registryIsAt(const ThemeRegistry::ExtendedSnapshot &expected)
{
    return velora::detail::snapshotsEqual(ThemeRegistry::instance().extendedSnapshot(), expected);
}

} // namespace

class ThemeRegistryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row too, not just once per test function, so rows do not inherit
    // tokens from one another. Tests on the live registry still read the revision themselves
    // instead of assuming a starting number.
    void init() { zuzezuza::test::resetThemeState(); }
    // Qt Test calls this even when a check has failed and left the test early, so changed tokens
    // do not reach later tests.
    void cleanup() { zuzezuza::test::resetThemeState(); }

    void colorTableMatchesDeclaration();
    void seededColors_data();
    void seededColors();
    void uninitializedRegistry();
    void reapplyingCurrentTokensChangesNothing();
    void refusedChanges_data();
    void refusedChanges();
    void acceptedChanges_data();
    void acceptedChanges();
    void familyOverrideRemoval();
    void setColorsTargetsOneTheme_data();
    void setColorsTargetsOneTheme();
    void applySnapshotKeepsContrast();
    void resetRestoresDefaultsOnce();
    void defaultsIgnoreLiveTokens();
    void resolvedFontStyle_data();
    void resolvedFontStyle();
    void scaleBeyondReadableTextIsKeptButBounded_data();
    void scaleBeyondReadableTextIsKeptButBounded();
    void acceptedChangeRefreshesElements();
};

void ThemeRegistryTest::colorTableMatchesDeclaration()
{
    const auto &table = velora::detail::kColorMembers;
    // Has to come first: a failed QCOMPARE returns from the function, so the loop cannot index
    // past the end of kMembers.
    QCOMPARE(table.size(), std::size(kMembers));
    for (std::size_t i = 0; i < table.size(); ++i) {
        QCOMPARE(table[i].key, kMembers[i].name);
        // Catches an entry whose name is right but whose pointer names another field, such as
        // grey10 pointing at grey20. The name is passed as the message because a pointer to member
        // has no readable form.
        QVERIFY2(table[i].member == kMembers[i].member, kMembers[i].name);
    }
}

// The nth word belongs to the nth entry of kMembers. Colours that are not opaque carry their alpha
// as the last two digits: the fourth Light word, #00000025, is accentDisabled, black with alpha
// 0x25. The theme travels as a plain int and is cast back in the test, so 0, 1 and 2 must match
// the enum's values.
void ThemeRegistryTest::seededColors_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QStringList>("colors");
    QTest::addColumn<QStringList>("charts");

    QTest::newRow("Light")
        << 0
        << words("#005FB8 #005FB8E6 #005FB8CC #00000025 #FFFFFF #F9F9F9F2 #F9F9F9CC #F9F9F94D "
                 "#00000005 #0000000F #00000000 #00000009 #00000006 #0000000C #00000029 "
                 "#00000070 #0000000D #00000014 #757575 #000000E6 #FFFFFF #000000E6 "
                 "#0000009A #00000070 #0000005C #FFFFFF #003E92 #F3F3F3 #FFFFFF #F9F9F9 "
                 "#EEEEEE #FAF9F8 #F3F2F1 #EDEBE9 #E1DFDD #D2D0CE #C8C6C4 #A19F9D #605E5C "
                 "#323130 #201F1E #C42B1C #FDE7E9 #9D5D00 #FFF4CE #015CDA #F6F6F6 #0F7B0F "
                 "#DFF6DD #FFFFFF80")
        << words("#005FB8 #00BCF2 #2B88D8 #004B50 #00AD56 #007833 #881798 #B4009E #E3008C "
                 "#D83B01 #EA4300 #FF8C00");
    QTest::newRow("Dark") << 1
                          << words("#60CDFF #60CDFFE6 #60CDFFCC #FFFFFF25 #FFFFFF0F #FFFFFF17 #FFFFFF0A "
                                   "#FFFFFF06 #FFFFFF0F #FFFFFF14 #FFFFFF00 #FFFFFF0F #FFFFFF0A #FFFFFF11 "
                                   "#FFFFFF17 #FFFFFF8A #FFFFFF0A #FFFFFF14 #FFFFFF1E #FFFFFFE6 #000000E6 "
                                   "#FFFFFF #FFFFFFC7 #FFFFFF8A #FFFFFF5C #000000 #99EBFF #202020 #2C2C2C "
                                   "#3D3D3D #1C1C1C #FAF9F8 #F3F2F1 #EDEBE9 #E1DFDD #D2D0CE #C8C6C4 #A19F9D "
                                   "#605E5C #323130 #201F1E #FF99A4 #442726 #FCE100 #433519 #60CDFF #1F3150 "
                                   "#6CCB5F #1E3C1F #3A3A3A4C")
                          << words("#60CDFF #00BCF2 #2B88D8 #00AD56 #107C10 #004B50 #FF8C00 #F7630C #EA4300 "
                                   "#E3008C #BF0077 #C239B3");
    // The eleventh word, subtleTransparent, is the one colour here that is not opaque. Like the
    // other two themes, this one has 12 chart colours.
    QTest::newRow("HighContrast")
        << 2
        << words("#1AEBFF #65F2FF #00B7C7 #C0C0C0 #000000 #202020 #404040 #000000 #202020 #404040 #00000000 "
                 "#202020 #404040 #FFFFFF #FFFFFF #FFFFFF #FFFFFF #FFFFFF #FFFFFF #1AEBFF #000000 #FFFFFF "
                 "#FFFFFF #FFFFFF #C0C0C0 #000000 #FFFF00 #000000 #000000 #000000 #000000 #FFFFFF #FFFFFF "
                 "#FFFFFF #FFFFFF #FFFFFF #FFFFFF #FFFFFF #FFFFFF #000000 #000000 #FF99A4 #000000 #FFFF00 "
                 "#000000 #1AEBFF #000000 #3FF23F #000000 #000000")
        << words("#1AEBFF #FFFF00 #3FF23F #FF99A4 #FF8C00 #FFFFFF #00FFFF #FFD700 #7FFF00 #FF69B4 #FFA500 "
                 "#F5F5F5");
}

void ThemeRegistryTest::seededColors()
{
    QFETCH(int, theme);
    QFETCH(QStringList, colors);
    QFETCH(QStringList, charts);

    // A registry built here cannot have been touched by setters or by the reset helper, so it
    // shows what the constructor seeds.
    const ThemeRegistry fresh;
    QCOMPARE(hexList(fresh.colors(Theme(theme))), colors);
    QCOMPARE(hexList(fresh.colors(Theme(theme)).charts), charts);
    // The live registry starts out the same, and every seeded colour is an RGB colour.
    QCOMPARE(hexList(ThemeRegistry::instance().colors(Theme(theme))), colors);
    // The hex text cannot show this: an HSV colour may print the same digits, yet QColor's
    // equality also compares the spec, so it would count as different from its RGB twin.
    for (const NamedMember &entry : kMembers)
        QCOMPARE((fresh.colors(Theme(theme)).*entry.member).spec(), QColor::Rgb);
}

void ThemeRegistryTest::uninitializedRegistry()
{
    // The tag constructor leaves the colours unset, and a default-constructed QColor is invalid.
    // Radii, scale, family and revision still start at usable values, which the checks after the
    // loop pin down.
    const ThemeRegistry bare { ThemeRegistry::UninitializedTag {} };
    for (Theme theme : { Theme::Light, Theme::Dark, Theme::HighContrast }) {
        for (const NamedMember &entry : kMembers)
            QVERIFY(!(bare.colors(theme).*entry.member).isValid());
        QVERIFY(bare.colors(theme).charts.isEmpty());
    }
    QCOMPARE(bare.radius().none, 0);
    QCOMPARE(bare.radius().control, 4);
    QCOMPARE(bare.radius().overlay, 8);
    QCOMPARE(bare.fontScale(), 1.0);
    QVERIFY(bare.fontFamilyOverride().isEmpty());
    QCOMPARE(bare.revision(), 0);
    // An unknown theme value reads the Light set.
    const ThemeRegistry seeded;
    // Compares addresses, so the fallback must return the Light set itself and not an equal copy.
    QCOMPARE(&seeded.colors(Theme(7)), &seeded.colors(Theme::Light));
}

// A change that leaves the tokens equal must not move the revision, whether it comes through a
// setter or through either kind of snapshot.
void ThemeRegistryTest::reapplyingCurrentTokensChangesNothing()
{
    ThemeRegistry &registry = ThemeRegistry::instance();
    int revision = registry.revision();
    registry.setFontScale(1.0 + 1e-13); // within the relative tolerance
    // This check shows that the near value was ignored. QCOMPARE on doubles is itself approximate,
    // so the scale check that follows would accept 1.0 + 1e-13 as well.
    QCOMPARE(registry.revision(), revision);
    QCOMPARE(registry.fontScale(), 1.0);

    registry.setFontScale(1.5);
    // The move to 1.5 counts as a change, so the revision is read again. Using a scale other than
    // the default shows that snapshots are compared with the live tokens and not with the
    // defaults.
    revision = registry.revision();
    QVERIFY(!registry.applyExtendedSnapshot(registry.extendedSnapshot()));
    QVERIFY(!registry.applySnapshot(registry.snapshot()));
    QCOMPARE(registry.revision(), revision);
}

// Each row has one bad value and leaves the other at its default, scale 1.0 or overlay 8. The
// setter given the good value then has nothing to change, and an unmoved revision proves that the
// bad value was refused.
void ThemeRegistryTest::refusedChanges_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("overlay");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("scale 0") << 0.0 << 8;
    QTest::newRow("scale -1") << -1.0 << 8;
    // NaN makes both < and > comparisons false, so a test such as scale <= 0 would not catch it by
    // itself.
    QTest::newRow("scale NaN") << qQNaN() << 8;
    QTest::newRow("scale +inf") << inf << 8;
    QTest::newRow("scale -inf") << -inf << 8;
    QTest::newRow("overlay -1") << 1.0 << -1;
}

// Sends the bad value by both routes, first inside a snapshot and then through the single setters,
// and expects neither to leave a trace.
void ThemeRegistryTest::refusedChanges()
{
    QFETCH(double, scale);
    QFETCH(int, overlay);

    ThemeRegistry &registry = ThemeRegistry::instance();
    const ThemeRegistry::ExtendedSnapshot before = registry.extendedSnapshot();
    const int revision = registry.revision();

    ThemeRegistry::ExtendedSnapshot next = before;
    next.fontScale = scale;
    next.radius.overlay = overlay;
    // This colour is valid and differs from the default, so it would show up in the final
    // comparison if the snapshot were applied in part.
    next.light.accentDefault = Qt::red; // refused as a whole, not token by token
    QVERIFY(!registry.applyExtendedSnapshot(next));

    registry.setFontScale(scale);
    registry.setRadius(0, 4, overlay);
    QCOMPARE(registry.revision(), revision);
    QVERIFY(registryIsAt(before));
}

// Each row moves one token away from its default and keeps the other two. The row at 1.0 + 1e-11
// is the counterpart of the 1e-13 step in reapplyingCurrentTokensChangesNothing(): together they
// fix the tolerance between those two distances.
void ThemeRegistryTest::acceptedChanges_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("overlay");
    QTest::addColumn<QString>("family");

    QTest::newRow("scale 10, beyond the override range") << 10.0 << 8 << QString();
    QTest::newRow("scale just outside the tolerance") << 1.0 + 1e-11 << 8 << QString();
    QTest::newRow("overlay 100, beyond the override range") << 1.0 << 100 << QString();
    QTest::newRow("family override") << 1.0 << 8 << QStringLiteral("Serif");
}

void ThemeRegistryTest::acceptedChanges()
{
    QFETCH(double, scale);
    QFETCH(int, overlay);
    QFETCH(QString, family);

    ThemeRegistry &registry = ThemeRegistry::instance();
    const int revision = registry.revision();
    // In the overlay 100 row, for instance, this call passes the current 1.0 and the family call
    // passes an empty string, so setRadius() alone may raise the revision.
    registry.setFontScale(scale);
    registry.setRadius(0, 4, overlay);
    registry.setFontFamilyOverride(family);

    // Exactly one of the three setters changed something.
    QCOMPARE(registry.revision(), revision + 1);
    QCOMPARE(registry.fontScale(), scale);
    QCOMPARE(registry.radius().overlay, overlay);
    QCOMPARE(registry.fontFamilyOverride(), family);
}

void ThemeRegistryTest::familyOverrideRemoval()
{
    ThemeRegistry &registry = ThemeRegistry::instance();
    const int revision = registry.revision();
    // An empty string means there is no override, which is already the state after the reset, so
    // nothing is counted.
    registry.setFontFamilyOverride(QString());
    QCOMPARE(registry.revision(), revision);

    registry.setFontFamilyOverride(QStringLiteral("Serif"));
    registry.setFontFamilyOverride(QStringLiteral("serif")); // compared case-sensitively
    QCOMPARE(registry.revision(), revision + 2);
    registry.setFontFamilyOverride(QString());
    QCOMPARE(registry.revision(), revision + 3);
    QVERIFY(registry.fontFamilyOverride().isEmpty());
}

void ThemeRegistryTest::setColorsTargetsOneTheme_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<bool>("changes");

    QTest::newRow("Light") << 0 << true;
    QTest::newRow("Dark") << 1 << true;
    QTest::newRow("HighContrast") << 2 << true;
    // Writing to an unknown theme is ignored, unlike reading one, which falls back to Light in
    // uninitializedRegistry().
    QTest::newRow("unknown theme 3") << 3 << false;
    QTest::newRow("unknown theme -1") << -1 << false;
}

void ThemeRegistryTest::setColorsTargetsOneTheme()
{
    QFETCH(int, theme);
    QFETCH(bool, changes);

    ThemeRegistry &registry = ThemeRegistry::instance();
    const ThemeRegistry::ExtendedSnapshot before = registry.extendedSnapshot();
    const int revision = registry.revision();

    // Each row starts from the Light set, so the Dark and HighContrast rows replace a whole set
    // with foreign colours. Two edits, one to a named colour and one to the chart list, make the
    // set differ from Light's own defaults too.
    Colors colors = registry.colors(Theme::Light);
    colors.bgCanvas = QColor(1, 2, 3);
    colors.charts.append(Qt::red);
    registry.setColors(Theme(theme), colors);

    QCOMPARE(registry.revision(), revision + (changes ? 1 : 0));
    const ThemeRegistry::ExtendedSnapshot defaults = ThemeRegistry::defaultExtendedSnapshot();
    // The order has to follow the theme values 0, 1 and 2, because the loop uses one index for
    // both this array and the Theme cast.
    const Colors *defaultSets[] = { &defaults.light, &defaults.dark, &defaults.contrast };
    for (int other = 0; other < 3; ++other) {
        const Colors &now = registry.colors(Theme(other));
        // For the unknown themes 3 and -1 this is never true, so all three sets must still equal
        // their defaults.
        if (other == theme) {
            QCOMPARE(now.bgCanvas, QColor(1, 2, 3));
            // The 12 seeded chart colours plus the appended red.
            QCOMPARE(now.charts.size(), 13);
        } else {
            QVERIFY(velora::detail::colorsEqual(now, *defaultSets[other]));
        }
    }
    if (!changes)
        QVERIFY(registryIsAt(before));

    // The bool overload picks Dark or Light.
    zuzezuza::test::resetThemeState();
    registry.setColors(true, colors);
    QCOMPARE(registry.colors(Theme::Dark).bgCanvas, QColor(1, 2, 3));
    // Read before Light is written, to show that the call with true left Light at its seeded
    // value.
    QCOMPARE(registry.colors(Theme::Light).bgCanvas, QColor(0xF3, 0xF3, 0xF3));
    registry.setColors(false, colors);
    QCOMPARE(registry.colors(Theme::Light).bgCanvas, QColor(1, 2, 3));
}

// A plain snapshot restores the scale but leaves the high contrast set alone, so a custom accent
// there survives it.
void ThemeRegistryTest::applySnapshotKeepsContrast()
{
    ThemeRegistry &registry = ThemeRegistry::instance();
    Colors contrast = registry.colors(Theme::HighContrast);
    contrast.accentDefault = QColor(9, 9, 9);
    registry.setColors(Theme::HighContrast, contrast);
    // Gives the default snapshot something to undo; without a difference the call would return
    // false and the revision would stay put.
    registry.setFontScale(2.0);

    const int revision = registry.revision();
    QVERIFY(registry.applySnapshot(ThemeRegistry::defaultSnapshot()));
    QCOMPARE(registry.revision(), revision + 1);
    QCOMPARE(registry.fontScale(), 1.0);
    QCOMPARE(registry.colors(Theme::HighContrast).accentDefault, QColor(9, 9, 9));
}

// Four separate changes are undone under a single revision step, and a second reset finds nothing
// to do.
void ThemeRegistryTest::resetRestoresDefaultsOnce()
{
    ThemeRegistry &registry = ThemeRegistry::instance();
    Colors light = registry.colors(Theme::Light);
    light.accentDefault = Qt::red;
    light.charts.clear();
    registry.setColors(Theme::Light, light);
    registry.setRadius(1, 2, 3);
    registry.setFontFamilyOverride(QStringLiteral("Serif"));
    registry.setFontScale(3.0);

    const int revision = registry.revision();
    registry.resetToDefaults();
    QCOMPARE(registry.revision(), revision + 1);
    QVERIFY(registryIsAt(ThemeRegistry::defaultExtendedSnapshot()));
    // Literal values back up the snapshot comparison, which would still pass if the reset and the
    // default snapshot shared the same wrong value.
    QCOMPARE(registry.colors(Theme::Light).accentDefault, QColor(0x00, 0x5F, 0xB8));
    QCOMPARE(registry.colors(Theme::Light).charts.size(), 12);
    QCOMPARE(registry.radius().overlay, 8);
    QVERIFY(registry.fontFamilyOverride().isEmpty());
    QCOMPARE(registry.fontScale(), 1.0);

    registry.resetToDefaults();
    QCOMPARE(registry.revision(), revision + 1);
}

// The default snapshots must come from the seed values even while the live registry holds other
// tokens. The extended form also carries the high contrast set.
void ThemeRegistryTest::defaultsIgnoreLiveTokens()
{
    ThemeRegistry &registry = ThemeRegistry::instance();
    registry.setFontScale(2.0);
    registry.setRadius(0, 0, 0);

    const ThemeRegistry::Snapshot defaults = ThemeRegistry::defaultSnapshot();
    QCOMPARE(defaults.fontScale, 1.0);
    QCOMPARE(defaults.radius.control, 4);
    const ThemeRegistry::ExtendedSnapshot extended = ThemeRegistry::defaultExtendedSnapshot();
    QCOMPARE(extended.contrast.accentDefault, QColor(0x1A, 0xEB, 0xFF));
    QCOMPARE(extended.dark.accentDefault, QColor(0x60, 0xCD, 0xFF));
}

// Pixel size and line height are each multiplied by the scale and rounded, with halves going up:
// Body at 1.25 gives 14 * 1.25 = 17.5, so 18, and 20 * 1.25 = 25. A family override replaces the
// family and empties the style name but keeps the weight, so Display stays at 600 under Serif.
void ThemeRegistryTest::resolvedFontStyle_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("familyOverride");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("lineHeight");

    const QString text = QStringLiteral("ZuzezuZa UI Text");
    const QString display = QStringLiteral("ZuzezuZa UI Display");
    const QString serif = QStringLiteral("Serif");
    QTest::newRow("Body") << 1 << 1.0 << QString() << text << "Regular" << 14 << 400 << 20;
    QTest::newRow("Body at 1.25 rounds 17.5 up")
        << 1 << 1.25 << QString() << text << "Regular" << 18 << 400 << 25;
    QTest::newRow("Caption at 0.5 rounds 7.5 up")
        << 0 << 0.5 << QString() << text << "Regular" << 6 << 400 << 8;
    QTest::newRow("Display with family override") << 8 << 1.0 << serif << serif << "" << 68 << 600 << 92;
    // Role 8 is the last one, so 9 and -1 test both ends of the fallback to Body.
    QTest::newRow("role 9 is Body") << 9 << 1.0 << QString() << text << "Regular" << 14 << 400 << 20;
    QTest::newRow("role -1 is Body, override") << -1 << 2.0 << serif << serif << "" << 28 << 400 << 40;
    QTest::newRow("TitleLarge") << 7 << 1.0 << QString() << display << "Semibold" << 40 << 600 << 52;
}

void ThemeRegistryTest::resolvedFontStyle()
{
    QFETCH(int, role);
    QFETCH(double, scale);
    QFETCH(QString, familyOverride);

    ThemeRegistry &registry = ThemeRegistry::instance();
    registry.setFontScale(scale);
    registry.setFontFamilyOverride(familyOverride);

    // The cast lets numbers outside the enum reach the lookup, as the rows for roles 9 and -1
    // need.
    const VeloraElement::FontStyle style = registry.resolvedFontStyle(Typography::FontRole(role));
    QTEST(style.family, "family");
    QTEST(style.styleName, "styleName");
    QTEST(style.pixelSize, "pixelSize");
    QTEST(style.weight, "weight");
    QTEST(style.lineHeight, "lineHeight");
}

// The scale is stored as given, but sizes are limited in two ways. Above 10 the scale itself is
// capped, so 100 gives Caption 12 * 10 = 120 and Display 680. At the low end each size is held at
// one pixel by itself: at 1e-6 Display is 1, whereas raising the scale just enough for Caption
// would leave it at 3.
void ThemeRegistryTest::scaleBeyondReadableTextIsKeptButBounded_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("caption"); // 12 px at scale 1
    QTest::addColumn<int>("body"); // 14 px at scale 1
    QTest::addColumn<int>("display"); // 68 px, line height 92, at scale 1
    QTest::addColumn<int>("displayLine");
    QTest::addColumn<bool>("reported");

    QTest::newRow("0.5 sizes as asked") << 0.5 << 6 << 7 << 34 << 46 << false;
    QTest::newRow("10, the largest that sizes as asked") << 10.0 << 120 << 140 << 680 << 920 << false;
    // Small text is what the scale asks for, rounded as every size is: Body's 3.5 px go up to 4.
    QTest::newRow("0.25 sizes as asked") << 0.25 << 3 << 4 << 17 << 23 << false;
    QTest::newRow("0.05, the caption still a pixel") << 0.05 << 1 << 1 << 3 << 5 << false;
    // Here 12 * 0.04 = 0.48 would round to 0, so the caption is raised to 1 and the scale is
    // reported. At 0.05 the product is 0.6, which rounds to 1 unaided. Display is not raised in
    // either row: 68 * 0.04 = 2.72 gives 3.
    QTest::newRow("0.04, the caption bounded at a pixel") << 0.04 << 1 << 1 << 3 << 4 << true;
    QTest::newRow("1e-6 sizes every font at a pixel") << 1e-6 << 1 << 1 << 1 << 1 << true;
    QTest::newRow("the smallest double sizes every font at a pixel")
        << std::numeric_limits<double>::denorm_min() << 1 << 1 << 1 << 1 << true;
    QTest::newRow("100 sizes as 10") << 100.0 << 120 << 140 << 680 << 920 << true;
    // A product this large does not fit in an int, so the cap has to apply before the size is
    // converted.
    QTest::newRow("1e300 sizes as 10") << 1e300 << 120 << 140 << 680 << 920 << true;
}

void ThemeRegistryTest::scaleBeyondReadableTextIsKeptButBounded()
{
    QFETCH(double, scale);
    QFETCH(bool, reported);

    ThemeRegistry &registry = ThemeRegistry::instance();
    const int revision = registry.revision();
    if (reported) {
        // Must be set up before the setter runs. It also fails the test if the warning does not
        // come, so it checks the report as well as keeping it out of the log.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^ThemeRegistry: font scale .* is kept, but text is sized at ")));
    } else {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("font scale")));
    }
    registry.setFontScale(scale);
    QCOMPARE(registry.fontScale(), scale);
    QCOMPARE(registry.revision(), revision + 1);

    const VeloraElement::FontStyle caption = registry.resolvedFontStyle(Typography::FontRole::Caption);
    const VeloraElement::FontStyle body = registry.resolvedFontStyle(Typography::FontRole::Body);
    const VeloraElement::FontStyle display = registry.resolvedFontStyle(Typography::FontRole::Display);
    QTEST(caption.pixelSize, "caption");
    QTEST(body.pixelSize, "body");
    QTEST(display.pixelSize, "display");
    QTEST(display.lineHeight, "displayLine");
    // Follows the size on into the QFont, which does not accept a pixel size of zero or less.
    QTEST(caption.toQFont().pixelSize(), "caption");
    QTEST(display.toQFont().pixelSize(), "display");

    // Said once: other tokens changing around the same scale say nothing more.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("font scale")));
    // The same scale again changes nothing, while overlay 9 differs from the default 8. That makes
    // two steps in all, counting the first scale change.
    registry.setFontScale(scale);
    registry.setRadius(0, 4, 9);
    QCOMPARE(registry.revision(), revision + 2);
}

// Uses one shown and one unshown widget to fix when each hears of a change: the shown one during
// the setter call, the other later through the event loop.
void ThemeRegistryTest::acceptedChangeRefreshesElements()
{
    ThemeRegistry &registry = ThemeRegistry::instance();
    RecordingWidget visible;
    visible.show();
    RecordingWidget hidden;

    int revisionSeen = -1;
    QColor accentSeen;
    // Reads the registry from inside the notification, to show what an element sees at that
    // moment. The revision starts at -1, so the later check also fails if the hook does not run.
    visible.hook = [&](RecordingWidget *self) {
        revisionSeen = registry.revision();
        accentSeen = self->themeColorsRef().accentDefault;
    };

    Colors light = registry.colors(Theme::Light);
    light.accentDefault = Qt::green;
    registry.setColors(Theme::Light, light);

    // Tokens are stored before the refresh starts; visible elements hear of it before the call returns.
    QCOMPARE(visible.notifications, 1);
    QCOMPARE(revisionSeen, registry.revision());
    QCOMPARE(accentSeen, QColor(Qt::green));
    QCOMPARE(hidden.notifications, 0);
    // Runs the event loop until the delayed notification arrives or the wait times out.
    QTRY_COMPARE(hidden.notifications, 1);

    // A refused or equal change refreshes nobody.
    registry.setColors(Theme::Light, light);
    registry.setFontScale(-2.0);
    // Gives a delayed notification the chance to arrive; without this, the hidden widget's count
    // could stay at 1 merely because nothing had been delivered yet.
    QCoreApplication::processEvents();
    QCOMPARE(visible.notifications, 1);
    QCOMPARE(hidden.notifications, 1);
}

ZUZEZUZA_TEST(ThemeRegistryTest);

#include "tst_themeregistry.moc"
