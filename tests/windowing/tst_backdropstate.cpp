/*
 * Checks the record of which material stands behind a window and the fill colour that window
 * chrome derives from it. A state published from one widget can be read from the other widgets of
 * the same window, and windowChromeBackdropFill() turns it, together with theme and activity, into
 * a colour. Where no state was published, two plain properties decide instead. The theme is shared
 * by the whole process, so it is set back to light before each test.
 */
#include "TestRunner.h"

#include "core/VeloraElement.h"
#include "windowing/BackdropState.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

using namespace velora::windowing;
using velora::VeloraElement;

namespace {

// Serves as both arguments the fill function takes, the element that knows the theme colours and
// the widget whose window is looked up.
class ElementWidget : public QWidget, public VeloraElement
{
public:
    using QWidget::QWidget;
};

BackdropState compositedAcrylic()
{
    BackdropState state;
    state.requestedEffect = BackdropEffect::Acrylic;
    state.effectiveEffect = BackdropEffect::Acrylic;
    state.backend = BackdropBackend::LinuxCompositor;
    state.fidelity = BackdropFidelity::Composited;
    state.surfaceMode = BackdropSurfaceMode::CompositedTransparent;
    state.platformApplied = true;
    state.reason = QStringLiteral("kwin-x11-blur-active");
    return state;
}

BackdropState paintedMica()
{
    BackdropState state;
    state.requestedEffect = BackdropEffect::Mica;
    state.effectiveEffect = BackdropEffect::Mica;
    state.backend = BackdropBackend::PaintedMaterial;
    state.fidelity = BackdropFidelity::Emulated;
    state.surfaceMode = BackdropSurfaceMode::PaintedOpaque;
    state.reason = QStringLiteral("painted-material-fallback");
    return state;
}

QColor blend(const QColor &base, const QColor &target, double t)
{
    return QColor::fromRgbF(float(base.redF() + (target.redF() - base.redF()) * t),
        float(base.greenF() + (target.greenF() - base.greenF()) * t),
        float(base.blueF() + (target.blueF() - base.blueF()) * t));
}

} // namespace

class BackdropStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each of its data rows, so a row that switches to dark or
    // high contrast can't colour the next one.
    void init() { VeloraElement::setTheme(VeloraElement::Theme::Light); }
    void cleanupTestCase() { VeloraElement::setTheme(VeloraElement::Theme::Light); }

    void defaultsAndEquality()
    {
        const BackdropState state;
        QCOMPARE(int(state.requestedEffect), 0);
        QCOMPARE(int(state.surfaceMode), 0);
        QVERIFY(!state.platformApplied);
        QVERIFY(state.reason.isEmpty());

        BackdropState other = compositedAcrylic();
        QVERIFY(other == compositedAcrylic());
        other.reason = QStringLiteral("something-else");
        QVERIFY(other != compositedAcrylic());
        QVERIFY(!(other == compositedAcrylic()));
    }

    // A transparent material needs an alpha surface plus support for that very effect: compositor
    // blur carries acrylic but not mica, native mica carries mica. Solid is not transparent even
    // with all three capabilities.
    void capabilityPredicates_data()
    {
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("nativeMica");
        QTest::addColumn<bool>("blur");
        QTest::addColumn<int>("effect");
        QTest::addColumn<bool>("transparent");

        QTest::newRow("solid never") << true << true << true << int(BackdropEffect::Solid) << false;
        QTest::newRow("mica blur only") << true << false << true << int(BackdropEffect::Mica) << false;
        QTest::newRow("acrylic blur") << true << false << true << int(BackdropEffect::Acrylic) << true;
        QTest::newRow("acrylic no alpha") << false << false << true << int(BackdropEffect::Acrylic) << false;
        QTest::newRow("mica native") << true << true << false << int(BackdropEffect::Mica) << true;
        QTest::newRow("acrylic nothing") << true << false << false << int(BackdropEffect::Acrylic) << false;
    }

    void capabilityPredicates()
    {
        QFETCH(bool, alpha);
        QFETCH(bool, nativeMica);
        QFETCH(bool, blur);
        QFETCH(int, effect);
        QFETCH(bool, transparent);
        BackdropCapabilities capabilities;
        capabilities.alphaSurfaceSupported = alpha;
        capabilities.nativeMica = nativeMica;
        capabilities.compositorBlur = blur;
        QCOMPARE(capabilities.supportsTransparentMaterial(BackdropEffect(effect)), transparent);
        // These two hold in each row, whatever the capabilities: solid counts as native without
        // any support, and the compositor does not provide mica, blur or not.
        QVERIFY(capabilities.supportsNative(BackdropEffect::Solid));
        QCOMPARE(capabilities.supportsCompositor(BackdropEffect::Mica), false);
    }

    void queriesOutsideAWindow()
    {
        QWidget top;
        // Declared after its parent, so it is destroyed first; in the other order the parent would
        // delete an object on the stack.
        QWidget child(&top);
        BackdropState out = compositedAcrylic();
        QVERIFY(!tryWindowBackdropState(&child, &out));
        QCOMPARE(out, compositedAcrylic()); // untouched
        QVERIFY(!tryWindowBackdropState(nullptr, &out));
        QVERIFY(!tryWindowBackdropState(&child, nullptr));
        QCOMPARE(windowBackdropState(&child), BackdropState());
        QVERIFY(!windowBackdropRequiresTransparentClear(&child));
        QVERIFY(!windowBackdropUsesPaintedMaterial(&child));
        QVERIFY(!windowHasMaterialBackdrop(&child));
        QVERIFY(!windowBackdropRequiresTransparentClear(nullptr));
        publishWindowBackdropState(nullptr, compositedAcrylic()); // no crash
    }

    void publishedStateReachesDescendants()
    {
        QWidget top;
        QWidget child(&top);
        QWidget grandChild(&child);
        // Published from the innermost widget, the state belongs to the whole window: the parent
        // and the top level see it too. The later publish at the top replaces it.
        publishWindowBackdropState(&grandChild, compositedAcrylic());
        QCOMPARE(windowBackdropState(&child), compositedAcrylic());
        QVERIFY(windowBackdropRequiresTransparentClear(&grandChild));
        QVERIFY(!windowBackdropUsesPaintedMaterial(&grandChild));
        QVERIFY(windowHasMaterialBackdrop(&top));

        publishWindowBackdropState(&top, paintedMica());
        QVERIFY(!windowBackdropRequiresTransparentClear(&grandChild));
        QVERIFY(windowBackdropUsesPaintedMaterial(&grandChild));
    }

    void foreignPropertyIsNoState()
    {
        QWidget top;
        top.setProperty("veloraWindowBackdropState", QStringLiteral("Acrylic"));
        BackdropState out = paintedMica();
        QVERIFY(!tryWindowBackdropState(&top, &out));
        QCOMPARE(out, paintedMica());
    }

    void compositedFillIsTransparent()
    {
        ElementWidget top;
        publishWindowBackdropState(&top, compositedAcrylic());
        // Full transparency is reported as an invalid colour, not as one with alpha 0.
        QVERIFY(!windowChromeBackdropFill(top, &top, true).isValid());
    }

    void paintedMicaFill_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("active");
        QTest::newRow("light active") << int(VeloraElement::Theme::Light) << true;
        QTest::newRow("light inactive") << int(VeloraElement::Theme::Light) << false;
        QTest::newRow("dark inactive") << int(VeloraElement::Theme::Dark) << false;
    }

    void paintedMicaFill()
    {
        QFETCH(int, theme);
        QFETCH(bool, active);
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        ElementWidget top;
        publishWindowBackdropState(&top, paintedMica());
        const bool dark = top.effectiveThemeUsesDarkAppearance();
        // The expected fill starts from a fixed base per appearance and leans 10% towards
        // bgLayerAlt when active, 35% towards bgLayer when inactive. A light red channel of 243
        // with a target of 253 would become 244 when active.
        const QColor base = dark ? QColor(32, 32, 32) : QColor(243, 242, 241);
        const QColor target = active ? top.themeColors().bgLayerAlt : top.themeColors().bgLayer;
        const QColor expected = blend(base, target, active ? 0.10 : 0.35);
        const QColor fill = windowChromeBackdropFill(top, &top, active);
        // rgb() reports every colour as opaque, so the alpha needs a check of its own.
        QCOMPARE(fill.alpha(), 255);
        QCOMPARE(fill.rgb(), expected.rgb());
    }

    // High contrast keeps chrome on the theme's own solid backdrop, whatever material the window shows,
    // even where a compositor would let the desktop through.
    void contrastFillIsTheSolidBackdrop_data()
    {
        QTest::addColumn<BackdropState>("state");
        QTest::addColumn<bool>("active");
        QTest::newRow("painted mica, active") << paintedMica() << true;
        QTest::newRow("painted mica, inactive") << paintedMica() << false;
        QTest::newRow("composited acrylic") << compositedAcrylic() << true;
    }

    void contrastFillIsTheSolidBackdrop()
    {
        QFETCH(BackdropState, state);
        QFETCH(bool, active);
        VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
        ElementWidget top;
        publishWindowBackdropState(&top, state);
        const QColor fill = windowChromeBackdropFill(top, &top, active);
        QCOMPARE(fill.alpha(), 255);
        QCOMPARE(fill.rgb(), top.themeBackdrop(active).rgb());
        if (active)
            QCOMPARE(fill.rgb(), top.themeColors().bgCanvas.rgb());

        // A window that is no library window but carries the plain properties.
        ElementWidget plain;
        // 2 stands for acrylic, as in the fallback test below. The mica flag is true in the
        // acrylic row and false in the other two, so neither value may win over high contrast.
        plain.setProperty("veloraWindowBackdropEffect", 2);
        plain.setProperty("veloraMicaBackdrop", state.platformApplied);
        QCOMPARE(windowChromeBackdropFill(plain, &plain, active).rgb(), plain.themeBackdrop(active).rgb());
    }

    // Of the three values just the number 2 gives acrylic; another number, or a text that spells
    // the name, falls back to the solid backdrop.
    void propertyFallbackWithoutState_data()
    {
        QTest::addColumn<QVariant>("effect");
        QTest::addColumn<bool>("acrylic");
        QTest::newRow("2 is acrylic") << QVariant(2) << true;
        QTest::newRow("3 is solid") << QVariant(3) << false;
        QTest::newRow("text is solid") << QVariant(QStringLiteral("Acrylic")) << false;
    }

    void propertyFallbackWithoutState()
    {
        QFETCH(QVariant, effect);
        QFETCH(bool, acrylic);
        ElementWidget top;
        top.setProperty("veloraWindowBackdropEffect", effect);
        const QColor expected = acrylic
            ? blend(QColor(252, 252, 252), top.themeColors().bgLayerAlt, 0.22)
            : top.themeBackdrop(true);
        QCOMPARE(windowChromeBackdropFill(top, &top, true).rgb(), expected.rgb());

        // The mica flag outranks the effect value: even where the effect gave a solid fill a
        // moment ago, the fill turns invalid.
        top.setProperty("veloraMicaBackdrop", true);
        QVERIFY(!windowChromeBackdropFill(top, &top, true).isValid());
        // Without a widget to look up, the theme's own backdrop for the given activity is the
        // answer, whatever properties top carries.
        QCOMPARE(windowChromeBackdropFill(top, nullptr, false), top.themeBackdrop(false));
    }

    void stateTravelsInAVariant()
    {
        // Registration comes first, since the lookups below go by name: the state under its bare
        // name, the effect under its qualified one.
        detail::registerBackdropMetaTypes();
        QVERIFY(QMetaType::fromName("BackdropState").isValid());
        QVERIFY(QMetaType::fromName("velora::windowing::BackdropEffect").isValid());
        const QVariant value = QVariant::fromValue(compositedAcrylic());
        QCOMPARE(value.value<BackdropState>(), compositedAcrylic());
    }
};

ZUZEZUZA_TEST(BackdropStateTest);
#include "tst_backdropstate.moc"
