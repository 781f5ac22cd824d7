/*
 * Checks per-element theme overrides at two levels. The first tests call the JSON functions in
 * velora::detail directly on plain objects, snapshots and colours: validation refuses a spec as a
 * whole for one bad entry, while application takes what it can use and clamps or skips the rest.
 * The later tests set specs on a RecordingWidget and read back resolved tokens, which must combine
 * the element's overrides with the current ThemeRegistry values. The registry is one shared
 * instance, so theme state is reset before and after each test, and nothing may depend on the
 * order of tests.
 */
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "core/ThemeRegistry.h"
#include "core/ThemeRegistry_p.h"
#include "core/ThemeOverrideJson_p.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using velora::ThemeRegistry;
using velora::VeloraElement;
using zuzezuza::test::RecordingWidget;
using Theme = VeloraElement::Theme;

namespace {

// Turns test text into an object for the data rows. Malformed text aborts the whole run through
// qFatal, because a typo that quietly became an empty object could make a row pass for the wrong
// reason.
QJsonObject json(const QString &text)
{
    // Qt reports empty text as a parse error, so rows that write "" for "no spec" have to be
    // answered before parsing.
    if (text.isEmpty())
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A top-level array parses without error but yields an empty object from object(), hence the
    // separate isObject() test.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad JSON in test data: %s", qPrintable(text));
    return document.object();
}


} // namespace

// Qt Test runs the private slots, and a slot ending in _data fills the table for the test of the
// same name. A new test therefore needs both names to match, and columns fetched with the same
// types they were added with.
class ThemeOverridesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and again before each data row. Qt Test forgets the warning
    // pattern when a test function ends, so it has to be registered here and not once for the
    // class.
    void init()
    {
        // Override JSON is validated and applied silently; callers decide what to log.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        zuzezuza::test::resetThemeState();
    }
    // Runs even when a check failed and returned early, so registry values set by a test do not
    // leak into the next one.
    void cleanup() { zuzezuza::test::resetThemeState(); }

    void validate_data();
    void validate();
    void validateRejectsNonFiniteNumbers();
    void apply_data();
    void apply();
    void applyClampsEveryRadius();
    void applyTreatsNaNScaleAsUnset();
    void colorText_data();
    void colorText();
    void nestedColorEdits();

    void acceptedOverridesNotifyOnlyThisElement();
    void refusedOverrideChanges_data();
    void refusedOverrideChanges();
    void overridesLayerOnRegistryTokens();
    void fontsUnderOverrides_data();
    void fontsUnderOverrides();
    void radiusAndBackdropUnderOverrides();
    void clearingReturnsToRegistry();
};

// Each row pairs a spec with the verdict for the whole of it. Accepted limits are inclusive: radii
// are whole numbers from 0 to 64 and the font scale runs from 0.5 to 4.
void ThemeOverridesTest::validate_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << "{}" << true;
    QTest::newRow("empty sections") << R"({"light":{},"dark":{},"contrast":{},"radius":{},"font":{}})"
                                    << true;
    // Covers the limits 0, 64 and 0.5 together with an empty family, alpha-last colour text, a
    // keyword padded with blanks and "transparent", all of which are acceptable.
    QTest::newRow("every member")
        << R"({"radius":{"none":0,"control":4,"overlay":64},"font":{"family":"","scale":0.5},
               "light":{"accentDefault":"#FF0000","bgLayerOverlay":"#11223344"},
               "dark":{"textOnAccent":"  red  "},"contrast":{"systemSuccessBg":"transparent"}})"
        << true;
    QTest::newRow("scale 4 inclusive") << R"({"font":{"scale":4}})" << true;
    // Only the value counts, not its spelling: 64.0 has no fractional part and passes, while 4.5
    // below does not.
    QTest::newRow("radius 64.0") << R"({"radius":{"control":64.0}})" << true;

    QTest::newRow("radius fraction") << R"({"radius":{"control":4.5}})" << false;
    QTest::newRow("radius 65") << R"({"radius":{"control":65}})" << false;
    QTest::newRow("radius -1") << R"({"radius":{"none":-1}})" << false;
    // Neither this value nor the integer in the next row fits an int, so a range check made after
    // narrowing would judge a different number.
    QTest::newRow("radius huge") << R"({"radius":{"overlay":1e300}})" << false;
    QTest::newRow("radius huge integer") << R"({"radius":{"overlay":9223372036854775807}})" << false;
    QTest::newRow("radius as text") << R"({"radius":{"control":"4"}})" << false;
    QTest::newRow("radius unknown key") << R"({"radius":{"small":2}})" << false;
    QTest::newRow("radius not an object") << R"({"radius":4})" << false;
    QTest::newRow("scale 0.25") << R"({"font":{"scale":0.25}})" << false;
    QTest::newRow("scale 4.01") << R"({"font":{"scale":4.01}})" << false;
    QTest::newRow("scale huge") << R"({"font":{"scale":1e308}})" << false;
    QTest::newRow("scale as text") << R"({"font":{"scale":"1"}})" << false;
    QTest::newRow("font size key") << R"({"font":{"size":14}})" << false;
    QTest::newRow("family as number") << R"({"font":{"family":7}})" << false;
    // grey10 is a real token, and apply_data reads it back as #FAF9F8. Being a token is thus not
    // enough to be settable, and the key has to be refused by name.
    QTest::newRow("grey10 is not settable") << R"({"light":{"grey10":"#000000"}})" << false;
    QTest::newRow("subtleTransparent is not settable")
        << R"({"dark":{"subtleTransparent":"#000000"}})" << false;
    QTest::newRow("charts is not settable") << R"({"dark":{"charts":"#000000"}})" << false;
    QTest::newRow("unknown colour key") << R"({"light":{"accent":"#000000"}})" << false;
    QTest::newRow("colour as number") << R"({"light":{"bgCanvas":0}})" << false;
    // The length is right for a colour with alpha, so only a check of the digits themselves can
    // refuse it.
    QTest::newRow("colour with non-hex group") << R"({"light":{"bgCanvas":"#GG0000FF"}})" << false;
    QTest::newRow("empty colour text") << R"({"contrast":{"bgCanvas":""}})" << false;
    QTest::newRow("section as text") << R"({"light":"red"})" << false;
    QTest::newRow("unknown member") << R"({"theme":{}})" << false;
    // Two usable colours do not save the spec: the single key "size" makes all of it invalid.
    QTest::newRow("one bad key among good ones")
        << R"({"light":{"accentDefault":"#FF0000"},"dark":{"bgCanvas":"#000000","size":"#000000"}})" << false;
}

void ThemeOverridesTest::validate()
{
    QFETCH(QString, spec);
    QTEST(velora::detail::validateThemeSpec(json(spec)), "valid");
}

void ThemeOverridesTest::validateRejectsNonFiniteNumbers()
{
    // Not expressible in JSON text, but a QJsonObject built in code (or from a Python dict) holds them.
    const double inf = std::numeric_limits<double>::infinity();
    // Every ordered comparison with NaN is false, so a check that only asks whether a value is
    // below the minimum or above the maximum would let it through. Infinity tests the same path
    // with a value that does compare.
    for (double value : { qQNaN(), inf, -inf }) {
        QVERIFY(!velora::detail::validateThemeSpec(
            QJsonObject { { "font", QJsonObject { { "scale", value } } } }));
        QVERIFY(!velora::detail::validateThemeSpec(
            QJsonObject { { "radius", QJsonObject { { "control", value } } } }));
    }
}

// Each row applies base to the default snapshot, then spec on top, and lists the resulting tokens
// as "path=value". An empty list means that spec must leave the whole snapshot as it was. Many
// specs here would fail validation; they pin down what application does with each bad part.
void ThemeOverridesTest::apply_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty spec changes nothing") << ""
                                                << "{}" << QStringList();
    // Setting accentDefault alone fills in its companions in the same theme. The secondary accent
    // gets alpha E6, which is 230 of 255 or about 0.9, and the tertiary gets CC, which is 204 or
    // 0.8. The dark theme must keep its own accent.
    QTest::newRow("light accent derives companions")
        << ""
        << R"({"light":{"accentDefault":"#FF0000"}})"
        << QStringList { "light.accentDefault=#FF0000", "light.accentSecondary=#FF0000E6",
               "light.accentTertiary=#FF0000CC", "light.textAccentPrimary=#FF0000",
               "light.textOnAccent=#FFFFFF", "dark.accentDefault=#60CDFF", "dark.accentSecondary=#60CDFFE6" };
    // As HSL lightness, the mean of the largest and smallest channel, #FFFF80 is (255 + 128) / 2 /
    // 255, about 0.75, so text on it turns black. Pure red is at 0.5 and gets white in the row
    // above.
    QTest::newRow("light accent above 0.6 lightness gets black text")
        << ""
        << R"({"light":{"accentDefault":"#FFFF80"}})" << QStringList { "light.textOnAccent=#000000" };
    // The same threshold explains the defaults: #005FB8 has a lightness of about 0.36 and gets
    // white, #60CDFF about 0.69 and gets black.
    QTest::newRow("default accents derive their default text")
        << ""
        << R"({"light":{"accentDefault":"#005FB8"},"dark":{"accentDefault":"#60CDFF"}})"
        << QStringList { "light.textOnAccent=#FFFFFF", "dark.textOnAccent=#000000" };
    // The E6 and CC alphas of the other themes are not used here; the secondary and tertiary
    // accents equal the accent itself.
    QTest::newRow("contrast accent keeps full alpha")
        << ""
        << R"({"contrast":{"accentDefault":"#00FF00"}})"
        << QStringList { "contrast.accentSecondary=#00FF00", "contrast.accentTertiary=#00FF00",
               "contrast.textAccentPrimary=#00FF00", "contrast.textOnAccent=#FFFFFF" };
    // A companion named in the spec is not derived, but the ones left out still are, so the choice
    // is made per key.
    QTest::newRow("explicit companion wins")
        << ""
        << R"({"light":{"accentDefault":"#FF0000","accentSecondary":"#00FF00"}})"
        << QStringList { "light.accentSecondary=#00FF00", "light.accentTertiary=#FF0000CC",
               "light.textAccentPrimary=#FF0000", "light.textOnAccent=#FFFFFF" };
    // The presence of the key is what stops derivation, not whether its text can be read. The
    // tertiary accent therefore stays at the base's #123456 and does not become #FF0000CC.
    QTest::newRow("unparseable explicit companion keeps its old value")
        << R"({"light":{"accentTertiary":"#123456"}})"
        << R"({"light":{"accentDefault":"#FF0000","accentTertiary":"bogus"}})"
        << QStringList { "light.accentTertiary=#123456", "light.accentSecondary=#FF0000E6" };
    // Naming accentDefault triggers derivation even though its text is unusable. The accent stays
    // #005FB8, and the companions set by base are overwritten with values derived from it.
    QTest::newRow("unparseable accent re-derives from the old one")
        << R"({"light":{"accentSecondary":"#123456","textOnAccent":"#00FF00"}})"
        << R"({"light":{"accentDefault":"bogus"}})"
        << QStringList { "light.accentDefault=#005FB8", "light.accentSecondary=#005FB8E6",
               "light.textOnAccent=#FFFFFF" };
    QTest::newRow("accent of the wrong type still re-derives")
        << R"({"dark":{"accentTertiary":"#123456"}})"
        << R"({"dark":{"accentDefault":5}})"
        << QStringList { "dark.accentDefault=#60CDFF", "dark.accentTertiary=#60CDFFCC" };
    QTest::newRow("translucent colour text")
        << ""
        << R"({"dark":{"bgLayerOverlay":"#11223344"}})" << QStringList { "dark.bgLayerOverlay=#11223344" };
    // Out-of-range whole numbers move to the nearest limit, 100 to 64 and -5 to 0, and the radius
    // not mentioned keeps its default of 8.
    QTest::newRow("radius clamped") << ""
                                    << R"({"radius":{"control":100,"none":-5}})"
                                    << QStringList { "radius.none=0", "radius.control=64",
                                           "radius.overlay=8" };
    // A fraction is neither rounded nor clamped. It counts as unusable, so the 6 from base
    // survives.
    QTest::newRow("radius fraction keeps the current value")
        << R"({"radius":{"control":6}})"
        << R"({"radius":{"control":4.5}})" << QStringList { "radius.control=6" };
    QTest::newRow("radius member not an object")
        << ""
        << R"({"radius":7})" << QStringList { "radius.none=0", "radius.control=4" };
    QTest::newRow("scale clamped high") << ""
                                        << R"({"font":{"scale":9}})" << QStringList { "font.scale=4" };
    QTest::newRow("scale clamped low") << ""
                                       << R"({"font":{"scale":0.1}})" << QStringList { "font.scale=0.5" };
    // Unlike a radius, a scale of the wrong type does not keep the current value: the 2 from base
    // falls back to 1. The family row below behaves alike, ending up empty rather than keeping
    // Serif.
    QTest::newRow("scale as text reads as 1")
        << R"({"font":{"scale":2}})"
        << R"({"font":{"scale":"3"}})" << QStringList { "font.scale=1" };
    QTest::newRow("family set") << ""
                                << R"({"font":{"family":"Serif"}})" << QStringList { "font.family=Serif" };
    QTest::newRow("family as number removes the override")
        << R"({"font":{"family":"Serif"}})"
        << R"({"font":{"family":7}})" << QStringList { "font.family=" };
    // A refused key does not stop its neighbours: bgCanvas in the same section is still applied.
    QTest::newRow("unknown members and keys ignored")
        << ""
        << R"({"theme":"x","light":{"grey10":"#000000","bogus":"#000000","bgCanvas":"#010203"}})"
        << QStringList { "light.grey10=#FAF9F8", "light.bgCanvas=#010203" };
    QTest::newRow("colour of the wrong type ignored")
        << ""
        << R"({"dark":{"bgLayer":12}})" << QStringList { "dark.bgLayer=#2C2C2C" };
    QTest::newRow("section not an object")
        << ""
        << R"({"light":"red"})" << QStringList { "light.accentDefault=#005FB8" };
}

// Uses a local snapshot only, so neither the registry nor a widget takes part.
void ThemeOverridesTest::apply()
{
    QFETCH(QString, base);
    QFETCH(QString, spec);
    QFETCH(QStringList, expected);

    ThemeRegistry::ExtendedSnapshot snapshot = ThemeRegistry::defaultExtendedSnapshot();
    velora::detail::applyThemeSpec(snapshot, json(base));
    // Copied after base is applied, so an "unchanged" row compares against base plus defaults and
    // not against the defaults alone.
    const ThemeRegistry::ExtendedSnapshot before = snapshot;
    velora::detail::applyThemeSpec(snapshot, json(spec));

    // With no entries the loop below checks nothing, so this whole-snapshot comparison is the only
    // check such a row gets.
    if (expected.isEmpty())
        QVERIFY(velora::detail::snapshotsEqual(snapshot, before));
    for (const QString &entry : std::as_const(expected)) {
        const QString path = entry.section(QLatin1Char('='), 0, 0);
        // The path is put back in front of the actual value so that a failed comparison names the
        // token as well as both values.
        QCOMPARE(path + QLatin1Char('=') + zuzezuza::test::tokenAt(snapshot, path), entry);
    }
}

void ThemeOverridesTest::applyClampsEveryRadius()
{
    ThemeRegistry::ExtendedSnapshot snapshot = ThemeRegistry::defaultExtendedSnapshot();
    snapshot.radius = { 100, 4, 80 }; // possible through the registry, which does not clamp
    velora::detail::applyThemeSpec(snapshot, json(R"({"radius":{"control":2}})"));
    // The spec mentions only control, yet none and overlay are pulled from 100 and 80 down to 64.
    // Applying a spec with a radius section thus leaves all three radii in range, whatever they
    // were before.
    QCOMPARE(snapshot.radius.none, 64);
    QCOMPARE(snapshot.radius.control, 2);
    QCOMPARE(snapshot.radius.overlay, 64);
}

void ThemeOverridesTest::applyTreatsNaNScaleAsUnset()
{
    ThemeRegistry::ExtendedSnapshot snapshot = ThemeRegistry::defaultExtendedSnapshot();
    snapshot.fontScale = 2.0;
    velora::detail::applyThemeSpec(
        snapshot, QJsonObject { { "font", QJsonObject { { "scale", qQNaN() } } } });
    // The starting scale of 2.0 separates the two possible outcomes: NaN resets the scale to 1 and
    // does not keep the current value.
    QCOMPARE(snapshot.fontScale, 1.0);
}

// Pairs input text with the text colorToHex must produce for it. Eight hex digits are read with
// alpha last, whereas QColor's own text form puts alpha first.
void ThemeOverridesTest::colorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written"); // empty: invalid colour

    QTest::newRow("alpha last") << "#A1B2C3D4"
                                << "#A1B2C3D4";
    // Full alpha is left out on writing, so an opaque colour has one written form of six digits,
    // in upper case.
    QTest::newRow("opaque alpha is dropped") << "#FF0000FF"
                                             << "#FF0000";
    QTest::newRow("lower case with blanks") << "  #ff0000ff  "
                                            << "#FF0000";
    QTest::newRow("six digits") << "#00ff7f"
                                << "#00FF7F";
    QTest::newRow("three digits") << "#F00"
                                  << "#FF0000";
    // Qt's form with three digits per channel: FFF, 000 and FFF reduce to FF, 00 and FF. Only the
    // eight-digit form is read as having alpha.
    QTest::newRow("nine digits") << "#FFF000FFF"
                                 << "#FF00FF";
    QTest::newRow("keyword") << "red"
                             << "#FF0000";
    QTest::newRow("transparent") << "transparent"
                                 << "#00000000";
    QTest::newRow("non-hex group") << "#GG0000FF"
                                   << "";
    // Number parsing accepts a sign, so the group "-1" would convert as hex without complaint. The
    // length also fits, which leaves a check of each character to refuse it.
    QTest::newRow("negative group") << "#-1000000"
                                    << "";
    QTest::newRow("seven characters") << "#12345"
                                      << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("unknown word") << "reddish"
                                  << "";
}

void ThemeOverridesTest::colorText()
{
    QFETCH(QString, text);
    QFETCH(QString, written);

    const QColor color = velora::detail::parseColor(text);
    QCOMPARE(color.isValid(), !written.isEmpty());
    // An invalid colour has no written form to compare, so such a row ends once its invalidity is
    // confirmed.
    if (!color.isValid())
        return;
    QCOMPARE(velora::detail::colorToHex(color), written);
    // Reading the written text back must give an equal colour, so saving and loading a spec does
    // not alter it.
    QCOMPARE(velora::detail::parseColor(written), color);
    // Nine characters mean that alpha was written. Its two digits must be the last ones: for
    // #A1B2C3D4 the alpha is 0xD4, or 212. The round trip alone would not notice if reading and
    // writing both used the wrong order.
    if (written.size() == 9)
        QCOMPARE(color.alpha(), written.right(2).toInt(nullptr, 16));
}

// The helpers edit the spec in place. The radius member is there to show that other sections
// survive every edit.
void ThemeOverridesTest::nestedColorEdits()
{
    QJsonObject spec { { "radius", QJsonObject { { "control", 2 } } } };
    velora::detail::setNestedColor(
        spec, QStringLiteral("light"), QStringLiteral("accentDefault"), QStringLiteral("#FF0000"));
    // The second colour has to join the existing section; replacing the section would lose
    // accentDefault.
    velora::detail::setNestedColor(
        spec, QStringLiteral("light"), QStringLiteral("bgCanvas"), QStringLiteral("#000000"));
    QCOMPARE(
        spec, json(R"({"radius":{"control":2},"light":{"accentDefault":"#FF0000","bgCanvas":"#000000"}})"));

    velora::detail::removeNestedColor(spec, QStringLiteral("light"), QStringLiteral("accentDefault"));
    QCOMPARE(spec.value("light").toObject().keys(), QStringList { "bgCanvas" });
    // Removing the last colour also removes the section, so the spec equals one in which no colour
    // was ever set.
    velora::detail::removeNestedColor(spec, QStringLiteral("light"), QStringLiteral("bgCanvas"));
    QVERIFY(!spec.contains("light"));
    // Removing from a section that does not exist must not leave an empty one behind, which the
    // comparison below would catch.
    velora::detail::removeNestedColor(spec, QStringLiteral("dark"), QStringLiteral("bgCanvas"));
    QCOMPARE(spec, json(R"({"radius":{"control":2}})"));

    // A member that is not an object counts as empty, so removing from it drops the member.
    spec.insert("dark", 5);
    velora::detail::removeNestedColor(spec, QStringLiteral("dark"), QStringLiteral("bgCanvas"));
    QVERIFY(!spec.contains("dark"));
    spec.insert("dark", 5);
    // The number cannot hold a colour, so it is replaced by a new object containing just this one.
    velora::detail::setNestedColor(
        spec, QStringLiteral("dark"), QStringLiteral("bgCanvas"), QStringLiteral("red"));
    QCOMPARE(spec.value("dark").toObject(), json(R"({"bgCanvas":"red"})"));
}

void ThemeOverridesTest::acceptedOverridesNotifyOnlyThisElement()
{
    RecordingWidget parent;
    RecordingWidget child(&parent);
    const QJsonObject spec = json(R"({"light":{"accentDefault":"#FF00FF"}})");

    QVERIFY(parent.setThemeOverrides(spec));
    QCOMPARE(parent.themeOverrides(), spec);
    // One accepted change gives exactly one notification, and the child gets none because its own
    // tokens have not changed.
    QCOMPARE(parent.notifications, 1);
    QCOMPARE(child.notifications, 0);
    QCOMPARE(parent.themeColorsRef().accentDefault, QColor(0xFF, 0x00, 0xFF));
    // 230 is the E6 alpha of a derived secondary accent, which shows that the widget resolves
    // companions as well as the key it was given.
    QCOMPARE(parent.themeColorsRef().accentSecondary, QColor(0xFF, 0x00, 0xFF, 230));
    // Descendants do not inherit overrides.
    QCOMPARE(child.themeColorsRef().accentDefault, QColor(0x00, 0x5F, 0xB8));
    QVERIFY(child.themeOverrides().isEmpty());
}

// Each next spec must be turned down after initial is in place. A false result covers two cases, a
// spec that is invalid and one that is valid but changes nothing.
void ThemeOverridesTest::refusedOverrideChanges_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("next");

    QTest::newRow("equal spec") << R"({"radius":{"control":2}})"
                                << R"({"radius":{"control":2}})";
    QTest::newRow("invalid spec") << R"({"radius":{"control":2}})"
                                  << R"({"radius":{"control":2.5}})";
    QTest::newRow("invalid colour") << R"({"radius":{"control":2}})"
                                    << R"({"light":{"bgCanvas":"#GG0000FF"}})";
    QTest::newRow("unknown key") << R"({"radius":{"control":2}})"
                                 << R"({"radius":{"control":2},"extra":{}})";
    // An empty spec is valid, but it equals what a fresh widget already has and is therefore no
    // change.
    QTest::newRow("clear without overrides") << ""
                                             << "{}";
}

void ThemeOverridesTest::refusedOverrideChanges()
{
    QFETCH(QString, initial);
    QFETCH(QString, next);

    RecordingWidget widget;
    // Setting an empty spec on a fresh widget returns false, so the first step is skipped for rows
    // without an initial spec; the check would fail on it.
    if (!initial.isEmpty())
        QVERIFY(widget.setThemeOverrides(json(initial)));
    // Taken after the initial spec, whose own notification must not be counted against the refused
    // one.
    const int notifications = widget.notifications;
    const QJsonObject before = widget.themeOverrides();

    QVERIFY(!widget.setThemeOverrides(json(next)));
    QCOMPARE(widget.notifications, notifications);
    QCOMPARE(widget.themeOverrides(), before);
    // Looks at the resolved radius too, since the stored spec could be intact while the values
    // derived from it were already changed.
    if (!initial.isEmpty())
        QCOMPARE(widget.themeRadius().control, 2);

    if (initial.isEmpty()) {
        // Clearing when there is nothing to clear must stay silent, just like the refused empty
        // spec.
        widget.clearThemeOverrides();
        QCOMPARE(widget.notifications, notifications);
    }
}

void ThemeOverridesTest::overridesLayerOnRegistryTokens()
{
    ThemeRegistry &registry = ThemeRegistry::instance();
    RecordingWidget widget;
    // Selects the dark theme for this widget alone, so the dark section of its spec is the one
    // that applies.
    widget.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    QVERIFY(widget.setThemeOverrides(json(R"({"dark":{"accentDefault":"#FF00FF"}})")));
    QCOMPARE(widget.themeColorsRef().accentDefault, QColor(0xFF, 0x00, 0xFF));
    // The spec does not name bgCanvas, so the registry's default for the dark theme comes through.
    QCOMPARE(widget.themeColorsRef().bgCanvas, QColor(0x20, 0x20, 0x20));

    // A later registry change of another token shows through; the element's own accent stays.
    VeloraElement::Colors dark = registry.colors(Theme::Dark);
    dark.bgCanvas = QColor(1, 2, 3);
    // The registry's accent changes as well; without that, the checks below could not tell the
    // element's accent from an unchanged registry value.
    dark.accentDefault = Qt::yellow;
    registry.setColors(Theme::Dark, dark);
    // Nothing was called on the widget in between, so values it resolved earlier must be refreshed
    // once the registry changes.
    QCOMPARE(widget.themeColorsRef().bgCanvas, QColor(1, 2, 3));
    QCOMPARE(widget.themeColorsRef().accentDefault, QColor(0xFF, 0x00, 0xFF));
    // Both accessors have to agree on the overridden value.
    QCOMPARE(widget.themeColors().accentDefault, QColor(0xFF, 0x00, 0xFF));

    // Themes the overrides do not mention follow the registry.
    widget.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Light"));
    QCOMPARE(widget.themeColorsRef().accentDefault, registry.colors(Theme::Light).accentDefault);

    // Constant tokens are never overridden.
    QCOMPARE(widget.themeSpacing().padding.card, 16);
    QCOMPARE(widget.themeAnimation().normal, 250);
}

// Body text is 14 pixels with a line height of 20 at scale 1. The expected sizes follow from that:
// scale 1.5 gives 21 and 30, and scale 2 gives 28 and 40.
void ThemeOverridesTest::fontsUnderOverrides_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<double>("registryScale");
    QTest::addColumn<QString>("registryFamily");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("lineHeight");

    const QString text = QStringLiteral("ZuzezuZa UI Text");
    const QString serif = QStringLiteral("Serif");
    QTest::newRow("scale 1.5") << R"({"font":{"scale":1.5}})" << 1.0 << QString() << text << "Regular" << 21
                               << 30;
    // The style name "Regular" goes with the default family; with another family it is expected to
    // be empty.
    QTest::newRow("family") << R"({"font":{"family":"Serif"}})" << 1.0 << QString() << serif << "" << 14
                            << 20;
    QTest::newRow("registry scale shows through")
        << R"({"radius":{"control":2}})" << 2.0 << QString() << text << "Regular" << 28 << 40;
    // The element's scale replaces the registry's. Multiplying them would give 14 × 1.5 × 2 = 42
    // instead of 21.
    QTest::newRow("own scale wins") << R"({"font":{"scale":1.5}})" << 2.0 << QString() << text << "Regular"
                                    << 21 << 30;
    // An empty family in the spec is still an override and hides the registry's Serif, whereas
    // leaving the key out would let Serif through.
    QTest::newRow("empty family removes the registry's")
        << R"({"font":{"family":""}})" << 1.0 << serif << text << "Regular" << 14 << 20;
}

void ThemeOverridesTest::fontsUnderOverrides()
{
    QFETCH(QString, spec);
    QFETCH(double, registryScale);
    QFETCH(QString, registryFamily);

    RecordingWidget widget;
    QVERIFY(widget.setThemeOverrides(json(spec)));
    // The registry changes after the overrides are set, so the font must be resolved against
    // current registry values and not those present when the spec was accepted.
    ThemeRegistry::instance().setFontScale(registryScale);
    ThemeRegistry::instance().setFontFamilyOverride(registryFamily);

    const VeloraElement::FontStyle style = widget.themeFont(Typography::FontRole::Body);
    QTEST(style.family, "family");
    QTEST(style.styleName, "styleName");
    QTEST(style.pixelSize, "pixelSize");
    QTEST(style.lineHeight, "lineHeight");
    // Weight has no column because neither scale nor family may change it.
    QCOMPARE(style.weight, 400);
}

void ThemeOverridesTest::radiusAndBackdropUnderOverrides()
{
    RecordingWidget widget;
    QVERIFY(widget.setThemeOverrides(
        json(R"({"radius":{"overlay":12},"light":{"bgCanvas":"#000000","bgLayer":"#646464"}})")));
    const VeloraElement::Radius radius = widget.themeRadius();
    QCOMPARE(radius.none, 0);
    QCOMPARE(radius.control, 4);
    QCOMPARE(radius.overlay, 12);
    // The layer is grey 100 and the canvas black, so 70 is the layer at 0.7 over the canvas, and
    // both overridden colours take part. With true the result is the overridden canvas colour
    // unmixed.
    QCOMPARE(widget.themeBackdrop(false), QColor(70, 70, 70));
    QCOMPARE(widget.themeBackdrop(true), QColor(0, 0, 0));

    ThemeRegistry::instance().setRadius(1, 2, 3);
    // The new control radius of 2 shows through, while overlay keeps the element's 12 over the
    // registry's 3. Overrides therefore win per radius and not per section.
    QCOMPARE(widget.themeRadius().control, 2);
    QCOMPARE(widget.themeRadius().overlay, 12);
}

void ThemeOverridesTest::clearingReturnsToRegistry()
{
    const ThemeRegistry &registry = ThemeRegistry::instance();
    RecordingWidget widget;
    QVERIFY(widget.setThemeOverrides(json(R"({"light":{"bgCanvas":"#000000"},"font":{"scale":2}})")));
    // Compares addresses: with overrides active the widget hands out its own resolved colours, not
    // the registry's object.
    QVERIFY(&widget.themeColorsRef() != &registry.colors(Theme::Light));

    widget.clearThemeOverrides();
    // One notification for setting and one for clearing.
    QCOMPARE(widget.notifications, 2);
    QVERIFY(widget.themeOverrides().isEmpty());
    // Equal values are not enough here. Without overrides the reference must be to the registry's
    // own object again.
    QCOMPARE(&widget.themeColorsRef(), &registry.colors(Theme::Light));
    QCOMPARE(widget.themeFont(Typography::FontRole::Body).pixelSize, 14);

    // Setting overrides again after clearing reuses the element's cache and resolves afresh.
    QVERIFY(widget.setThemeOverrides(json(R"({"light":{"bgCanvas":"#0000FF"}})")));
    QCOMPARE(widget.themeColorsRef().bgCanvas, QColor(Qt::blue));
    // The second spec has no scale, so a size of 28 here would mean that the cleared scale of 2
    // had survived.
    QCOMPARE(widget.themeFont(Typography::FontRole::Body).pixelSize, 14);
}

// The class is declared in a source file, so its moc code has to be included below, after the
// declaration. Without it the meta-object functions that Q_OBJECT declares would have no
// definition and linking would fail.
ZUZEZUZA_TEST(ThemeOverridesTest);

#include "tst_themeoverrides.moc"
