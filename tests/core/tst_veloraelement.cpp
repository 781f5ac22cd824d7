/*
 * Tests how theme elements resolve their effective theme, what tokens they read from it, and when
 * they hear about a change. The resolution and token tests set an override property on a widget or
 * one of its ancestors and compare what the accessors return with the data rows. The broadcast
 * tests change the global theme and count notifications, driving the event loop by hand to tell
 * immediate delivery from deferred batches. The last group moves widgets or edits overrides, and
 * lets handlers delete or move elements while a round of notifications is under way. Global theme
 * state is shared by the whole process, so it is reset around each test.
 */
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidgetAction>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

using velora::ThemeRegistry;
using velora::VeloraElement;
using zuzezuza::test::RecordingElement;
using zuzezuza::test::RecordingWidget;
using zuzezuza::test::runPostedEvents;
using Theme = VeloraElement::Theme;

namespace {

// A library-style control that is an element without being a widget.
class ActionElement : public QWidgetAction, public VeloraElement
{
public:
    using QWidgetAction::QWidgetAction;
};

// A control in miniature: it builds a colour from its theme when made and again when notified, as the
// library's controls build palettes and style sheets.
class ThemedWidget : public QWidget, public VeloraElement
{
public:
    // The base QWidget is built with its parent before ink is initialised, so this first colour
    // already takes an override on an ancestor into account.
    explicit ThemedWidget(QWidget *parent = nullptr)
        : QWidget(parent)
        , ink(themeColorsRef().textPrimary)
    { }

    void onThemeUpdated() override
    {
        // Counted before the hook runs, because the hook may delete this widget.
        ++notifications;
        ink = themeColorsRef().textPrimary;
        if (hook) {
            // The hook is copied to the stack because it may delete this widget, which destroys
            // the member while it would still be executing. For the same reason nothing after
            // run() may touch a member.
            const auto run = hook;
            run(this);
        }
    }

    // A snapshot taken at construction and at each notification, not a live lookup. If a theme
    // change is not announced it goes stale, which is how the placement tests detect a missed
    // notification.
    QColor ink;
    // Direct calls to onThemeUpdated() count here as well, not just those that come from a
    // broadcast or a move.
    int notifications = 0;
    std::function<void(ThemedWidget *)> hook;
};

// Gives the expected value for ink straight from the registry, without going through an element's
// own lookup.
QColor textPrimaryOf(Theme theme)
{
    return ThemeRegistry::instance().colors(theme).textPrimary;
}

// Groups notifications by the event that delivered them: every deferred batch runs inside one event.
class DeliveryCounter : public QObject
{
public:
    // Installed on the application object, this sees an event before its receiver does. The number
    // therefore goes up before a batch runs, and all notifications made while handling that event
    // read the same value. Returning false lets the event go on to its receiver.
    bool eventFilter(QObject *, QEvent *) override
    {
        ++deliveries;
        return false;
    }
    int deliveries = 0;
};

// Runs after the theme manager is destroyed at exit (it was constructed before the manager existed):
// an element that outlives the manager must neither touch it nor be notified.
struct ExitProbe
{
    // Owned by the probe once elementsOutliveManagerAtExit() has set it. It stays null when that
    // test was not selected for the run.
    RecordingElement *survivor = nullptr;

    ~ExitProbe()
    {
        // Without a survivor the exit test did not run, so there is nothing to check.
        if (!survivor)
            return;
        // The order matters: first an element made during the manager's lifetime is destroyed
        // after it, then a new one is made and used with no manager. Both paths have to cope with
        // the manager being gone.
        delete survivor;
        RecordingElement late;
        VeloraElement::setTheme(Theme::Dark);
        VeloraElement::refreshTheme();
        // Although Dark was just requested and a refresh followed, the static functions are
        // expected to answer with defaults: theme Light, generation 0, and no notification for the
        // late element.
        if (late.notifications != 0 || VeloraElement::currentTheme() != Theme::Light
            || VeloraElement::themeGeneration() != 0) {
            std::fputs(
                "VeloraElementTest: an element reached the theme manager after its destruction\n", stderr);
            // This runs during static destruction, when main() has already returned its status and
            // calling std::exit() again is undefined. _Exit() ends the process at once with status
            // 3, so the failure reaches whoever started the test.
            std::_Exit(3);
        }
    }
};
// Static objects are destroyed in reverse order of construction. This must stay at namespace
// scope: a local static first reached inside a test could be built after the manager and would
// then be destroyed before it.
ExitProbe exitProbe;

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order,
// pairing a slot with the one of the same name ending in _data. The element left alive by
// elementsOutliveManagerAtExit() still exists during the placement tests after it, so those must
// count notifications on their own widgets rather than across all elements.
class VeloraElementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after every test function, and for data-driven
    // ones around every row. Tests change the global theme, colours and fonts, and several count
    // on starting from Light, for example setThemeToCurrentIsNoop().
    void init() { zuzezuza::test::resetThemeState(); }
    void cleanup() { zuzezuza::test::resetThemeState(); }

    void effectiveTheme_data();
    void effectiveTheme();
    void elementWithoutWidgetFollowsGlobalTheme();
    void appearanceTokens_data();
    void appearanceTokens();
    void shadowLevels_data();
    void shadowLevels();
    void breakpoints_data();
    void breakpoints();
    void constantTokens();
    void backdrop_data();
    void backdrop();
    void colorsFollowEffectiveTheme();
    void fontsFollowRegistry();
    void fontStyleToQFont_data();
    void fontStyleToQFont();

    void setThemeToCurrentIsNoop();
    void setThemeNotifiesEveryoneAtOnce();
    void refreshNotifiesVisibleFirstThenBatches();
    void setThemeDeferred();
    void refreshAlwaysAdvancesGeneration();
    void newerBroadcastCancelsOlderBatches();
    void destroyedWhileWaitingIsSkipped();
    void shownBeforeItsBatchIsNotifiedInIt();
    void handlerSwitchingThemeStopsOuterBroadcast();
    void handlerDeletingElements_data();
    void handlerDeletingElements();
    void elementsOutliveManagerAtExit();

    void placementChangesReachTheElement_data();
    void placementChangesReachTheElement();
    void movedSubtreeHearsOnceParentsFirst();
    void handlerChangingTheTreeDuringAMove();
    void handlerDeletingTheWidgetWhoseOverrideChanged();
    void handlerDeletingWhatMoved_data();
    void handlerDeletingWhatMoved();
    void subtreesMovedIntoEachOtherHearParentsFirst();
};

void VeloraElementTest::effectiveTheme_data()
{
    // The overrides are QVariant columns so that a row can supply any type a caller might store.
    // An invalid variant means the property is not set at that level. In the int columns 0 is
    // Light, 1 is Dark and 2 is HighContrast.
    QTest::addColumn<QVariant>("own");
    QTest::addColumn<QVariant>("parent");
    QTest::addColumn<QVariant>("grandparent");
    QTest::addColumn<int>("global");
    QTest::addColumn<int>("expected");

    const QVariant none;
    QTest::newRow("no property: global") << none << none << none << 1 << 1;
    QTest::newRow("parent HighContrast") << none << QVariant("HighContrast") << none << 0 << 2;
    QTest::newRow("grandparent int") << none << none << QVariant(1) << 0 << 1;
    QTest::newRow("own beats ancestors") << QVariant(0) << QVariant(1) << QVariant(2) << 1 << 0;
    // An unusable value does not mean Light: it is treated as absent and the search goes on
    // upwards. Here 3 names no theme, so the parent's "Dark" gives 1; in the next row there is no
    // ancestor value and the global 2 is used.
    QTest::newRow("int 3 skipped for parent") << QVariant(3) << QVariant("Dark") << none << 0 << 1;
    QTest::newRow("int 7 skipped to global") << QVariant(7) << none << none << 2 << 2;
    QTest::newRow("negative int skipped") << QVariant(-1) << QVariant(2) << none << 0 << 2;
    QTest::newRow("numeric text") << QVariant("1") << none << none << 0 << 1;
    QTest::newRow("name in any case") << QVariant("dARk") << none << none << 0 << 1;
    QTest::newRow("name with blanks") << QVariant("  light \t") << none << none << 1 << 0;
    QTest::newRow("highcontrast lower case") << QVariant("highcontrast") << none << none << 0 << 2;
    QTest::newRow("unknown name skipped") << QVariant("Sepia") << QVariant("Dark") << none << 0 << 1;
    QTest::newRow("empty text skipped") << QVariant("") << none << QVariant(2) << 0 << 2;
    QTest::newRow("bool converts to int") << QVariant(true) << none << none << 0 << 1;
    // Wide values whose low 32 bits name a theme name none.
    const qint64 wrapsToDark = (Q_INT64_C(1) << 32) + 1;
    QTest::newRow("wide int 1") << QVariant(qlonglong(1)) << none << none << 0 << 1;
    // 2**32+1 is 4294967297, whose low 32 bits are 1. Narrowing to int before the range check
    // would select Dark, so the expected global 0 shows that the full value is examined.
    QTest::newRow("wide int 2**32+1 skipped") << QVariant(qlonglong(wrapsToDark)) << none << none << 0 << 0;
    // wrapsToDark + 1 is 2**32+2 and would narrow to 2, HighContrast. The parent holds Dark
    // instead, so a wrong narrowing gives 2 where 1 is expected.
    QTest::newRow("wide int 2**32+2 skipped for parent")
        << QVariant(qlonglong(wrapsToDark + 1)) << QVariant("Dark") << none << 0 << 1;
    // -(2**32+1) + 2 is -2**32+1, a negative number whose low 32 bits are again 1.
    QTest::newRow("wide int -2**32+1 skipped") << QVariant(qlonglong(-wrapsToDark + 2)) << none << none << 0 << 0;
    // The low 32 bits of the lowest 64-bit value are all zero, so narrowing would yield 0, Light.
    // The grandparent's 2 must win instead.
    QTest::newRow("lowest wide int skipped")
        << QVariant(std::numeric_limits<qlonglong>::min()) << none << QVariant(2) << 0 << 2;
    QTest::newRow("unsigned 2**32+1 skipped") << QVariant(qulonglong(wrapsToDark)) << none << none << 0 << 0;
    // Here the low 32 bits are all ones, which reads as -1 in an int. The global theme is Dark in
    // this row so that falling back differs from a default of Light.
    QTest::newRow("largest unsigned skipped")
        << QVariant(std::numeric_limits<qulonglong>::max()) << none << none << 1 << 1;
    QTest::newRow("unsigned 2") << QVariant(2u) << none << none << 0 << 2;
    QTest::newRow("text of 2**32+1 skipped") << QVariant("4294967297") << none << none << 0 << 0;
    QTest::newRow("real 1 selects Dark") << QVariant(1.0) << none << none << 0 << 1;
    // A double holds 4294967297 exactly, so this is the same wrap-around case arriving by the
    // floating-point route.
    QTest::newRow("real 2**32+1 skipped") << QVariant(4294967297.0) << none << none << 0 << 0;
    // NaN has no integer value, and converting it to int is undefined in C++, so it has to be
    // ruled out before any cast.
    QTest::newRow("real NaN skipped") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant(2)
                                      << none << 0 << 2;
    QTest::newRow("enumeration value") << QVariant::fromValue(Theme::HighContrast) << none << none << 0 << 2;
}

void VeloraElementTest::effectiveTheme()
{
    QFETCH(QVariant, own);
    QFETCH(QVariant, parent);
    QFETCH(QVariant, grandparent);
    QFETCH(int, global);
    QFETCH(int, expected);

    // Set before the widgets exist, so the only thing under test is the lookup at the time of the
    // call.
    VeloraElement::setTheme(Theme(global));
    // Declared from the outermost in, so the children are destroyed first and detach from their
    // parents. In another order a parent would delete a child that lives on the stack.
    QWidget top;
    QWidget middle(&top);
    RecordingWidget widget(&middle);
    const char *name = velora::kThemeOverrideProperty;
    // Levels whose column is invalid are left untouched, so the property is truly absent there
    // rather than present with an empty value.
    if (own.isValid())
        widget.setProperty(name, own);
    if (parent.isValid())
        middle.setProperty(name, parent);
    if (grandparent.isValid())
        top.setProperty(name, grandparent);

    QCOMPARE(int(widget.effectiveTheme()), expected);
    // Both Dark and HighContrast count as dark appearance, hence any expected value other than 0.
    QCOMPARE(widget.effectiveThemeUsesDarkAppearance(), expected != 0);

    // Removing the properties hands the decision back to the global theme; nothing is cached.
    for (QObject *object :
        { static_cast<QObject *>(&widget), static_cast<QObject *>(&middle), static_cast<QObject *>(&top) })
        object->setProperty(name, QVariant());
    QCOMPARE(int(widget.effectiveTheme()), global);
}

void VeloraElementTest::elementWithoutWidgetFollowsGlobalTheme()
{
    QWidget owner;
    owner.setProperty(velora::kThemeOverrideProperty, "HighContrast");
    // The action has a HighContrast owner and an override of its own, yet it must report the
    // global Light. Overrides apply to elements that are widgets; an action or a plain element
    // follows the global theme.
    ActionElement action(&owner);
    action.setProperty(velora::kThemeOverrideProperty, "Dark");
    RecordingElement plain;

    QCOMPARE(action.effectiveTheme(), Theme::Light);
    QCOMPARE(plain.effectiveTheme(), Theme::Light);
    VeloraElement::setTheme(Theme::HighContrast);
    QCOMPARE(action.effectiveTheme(), Theme::HighContrast);
    // Addresses are compared, which proves that the accessor hands out the registry's own entry
    // and not a copy with equal colours.
    QCOMPARE(&plain.themeColorsRef(), &ThemeRegistry::instance().colors(Theme::HighContrast));
    QVERIFY(VeloraElement::themeUsesDarkAppearance(Theme::HighContrast));
    QVERIFY(VeloraElement::themeUsesDarkAppearance(Theme::Dark));
    QVERIFY(!VeloraElement::themeUsesDarkAppearance(Theme::Light));
}

void VeloraElementTest::appearanceTokens_data()
{
    QTest::addColumn<QString>("parentTheme");
    QTest::addColumn<double>("highShadowOpacity");
    QTest::addColumn<QColor>("micaBase");
    QTest::addColumn<QColor>("acrylicTint");
    QTest::addColumn<double>("acrylicTintOpacity");
    QTest::addColumn<double>("acrylicLuminosity");
    QTest::addColumn<double>("smokeOpacity");

    QTest::newRow("Light") << "Light" << 0.2 << QColor(0xF3, 0xF2, 0xF1) << QColor(0xFC, 0xFC, 0xFC) << 0.6
                           << 0.22 << 0.4;
    QTest::newRow("Dark") << "Dark" << 0.5 << QColor(0x20, 0x20, 0x20) << QColor(0x2C, 0x2C, 0x2C) << 0.65
                          << 0.16 << 0.6;
    // The expected numbers equal those of the Dark row: these tokens are chosen by light or dark
    // appearance, not by theme.
    QTest::newRow("HighContrast has dark appearance") << "HighContrast" << 0.5 << QColor(0x20, 0x20, 0x20)
                                                      << QColor(0x2C, 0x2C, 0x2C) << 0.65 << 0.16 << 0.6;
}

void VeloraElementTest::appearanceTokens()
{
    QFETCH(QString, parentTheme);

    QWidget parent;
    // The override sits on the parent while the global theme stays Light, so a token that read the
    // global theme would fail in the Dark and HighContrast rows.
    parent.setProperty(velora::kThemeOverrideProperty, parentTheme);
    RecordingWidget widget(&parent);

    // QTEST compares the value with the column of that name in the current row.
    QTEST(widget.themeShadow(Elevation::Level::High).opacity, "highShadowOpacity");
    QTEST(widget.themeMica().baseColor, "micaBase");
    QCOMPARE(widget.themeMica().opacity, 0.9);
    const VeloraElement::Acrylic acrylic = widget.themeAcrylic();
    QTEST(acrylic.tintColor, "acrylicTint");
    QTEST(acrylic.tintOpacity, "acrylicTintOpacity");
    QTEST(acrylic.luminosityOpacity, "acrylicLuminosity");
    QCOMPARE(acrylic.blurRadius, 30);
    QCOMPARE(widget.themeSmoke().baseColor, QColor(0, 0, 0));
    QTEST(widget.themeSmoke().opacity, "smokeOpacity");
}

void VeloraElementTest::shadowLevels_data()
{
    // The level is a plain int so that rows can pass 9 and -1, which the test casts to the
    // enumeration. Both must give the same empty shadow as level 0.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<int>("blurRadius");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<int>("alpha");

    QTest::newRow("0 light") << 0 << false << 0 << 0 << 0.0 << 0;
    // Offset and blur are the same in both appearances; the opacity is what differs, 0.1 here
    // against 0.3 for level 1 in dark. The colour itself stays opaque, with alpha 255, because the
    // strength is carried by the separate opacity.
    QTest::newRow("1 light") << 1 << false << 1 << 2 << 0.1 << 255;
    QTest::newRow("2 light") << 2 << false << 2 << 4 << 0.15 << 255;
    QTest::newRow("3 light") << 3 << false << 4 << 8 << 0.2 << 255;
    QTest::newRow("4 light") << 4 << false << 8 << 16 << 0.25 << 255;
    QTest::newRow("1 dark") << 1 << true << 1 << 2 << 0.3 << 255;
    QTest::newRow("2 dark") << 2 << true << 2 << 4 << 0.4 << 255;
    QTest::newRow("4 dark") << 4 << true << 8 << 16 << 0.6 << 255;
    QTest::newRow("9 is none") << 9 << true << 0 << 0 << 0.0 << 0;
    QTest::newRow("-1 is none") << -1 << false << 0 << 0 << 0.0 << 0;
}

void VeloraElementTest::shadowLevels()
{
    QFETCH(int, level);
    QFETCH(bool, dark);

    RecordingWidget widget;
    if (dark)
        widget.setProperty(velora::kThemeOverrideProperty, 1);
    const Elevation::Shadow shadow = widget.themeShadow(Elevation::Level(level));
    QCOMPARE(shadow.offsetX, 0);
    QTEST(shadow.offsetY, "offsetY");
    QTEST(shadow.blurRadius, "blurRadius");
    QCOMPARE(shadow.spreadRadius, 0);
    QTEST(shadow.opacity, "opacity");
    // The mask drops the alpha byte, so this checks for black at every level, including level 0
    // where the colour is fully transparent. Alpha is compared separately below.
    QCOMPARE(shadow.color.rgb() & 0xFFFFFF, 0u);
    QTEST(shadow.color.alpha(), "alpha");
}

void VeloraElementTest::breakpoints_data()
{
    QTest::addColumn<int>("breakpoint");
    QTest::addColumn<int>("width");

    QTest::newRow("small") << 0 << 640;
    QTest::newRow("medium") << 1 << 1007;
    QTest::newRow("large") << 2 << 1920;
    // Values without a breakpoint of their own, here 5 and -1, are answered with the medium width,
    // 1007.
    QTest::newRow("5") << 5 << 1007;
    QTest::newRow("-1") << -1 << 1007;
}

void VeloraElementTest::breakpoints()
{
    QFETCH(int, breakpoint);
    RecordingElement element;
    QTEST(element.themeBreakpoint(Breakpoints::Breakpoint(breakpoint)), "width");
}

void VeloraElementTest::constantTokens()
{
    RecordingWidget widget;
    // Runs through all three themes by override, expecting the same numbers each time: spacing and
    // motion do not depend on the theme.
    for (int theme = 0; theme < 3; ++theme) {
        widget.setProperty(velora::kThemeOverrideProperty, theme);
        const VeloraElement::Spacing spacing = widget.themeSpacing();
        const auto &p = spacing.padding;
        // The extra parentheses are required because QCOMPARE is a macro and would otherwise split
        // its arguments at the commas inside the braces. Comparing whole lists covers a group of
        // fields in one check.
        QCOMPARE((QList<int> { p.controlH, p.controlV, p.card, p.dialog, p.textFieldH, p.textFieldV,
                     p.listItemH, p.listItemV }),
            (QList<int> { 12, 8, 16, 24, 8, 4, 12, 8 }));
        const auto &g = spacing.gap;
        QCOMPARE((QList<int> { g.tight, g.normal, g.loose, g.section }), (QList<int> { 4, 8, 16, 24 }));
        const auto &h = spacing.controlHeight;
        QCOMPARE((QList<int> { h.small, h.standard, h.large }), (QList<int> { 24, 32, 40 }));
        QCOMPARE((QList<int> { spacing.xSmall, spacing.small, spacing.medium, spacing.standard, spacing.large,
                     spacing.xLarge, spacing.xxLarge }),
            (QList<int> { 4, 8, 12, 16, 24, 32, 48 }));

        const VeloraElement::Animation motion = widget.themeAnimation();
        QCOMPARE((QList<int> { motion.fast, motion.normal, motion.slow, motion.verySlow }),
            (QList<int> { 150, 250, 400, 700 }));
        QCOMPARE(motion.standard.type(), QEasingCurve::InOutSine);
        QCOMPARE(motion.accelerate.type(), QEasingCurve::InCubic);
        QCOMPARE(motion.decelerate.type(), QEasingCurve::OutCubic);
        QCOMPARE(motion.exit.type(), QEasingCurve::InQuint);
        QCOMPARE(motion.entrance.type(), QEasingCurve::OutBack);
        QCOMPARE(motion.entrance.amplitude(), 0.5);
        // Amplitude does not shape a Back curve: the overshoot keeps its default.
        QCOMPARE(motion.entrance.overshoot(), 1.70158);
        // Samples the curve halfway and compares it with an untouched OutBack, so the shape is
        // checked as well as the stored parameters.
        QCOMPARE(
            motion.entrance.valueForProgress(0.5), QEasingCurve(QEasingCurve::OutBack).valueForProgress(0.5));
    }
}

void VeloraElementTest::backdrop_data()
{
    QTest::addColumn<QColor>("canvas");
    QTest::addColumn<QColor>("layer");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QColor>("expected");

    // An inactive backdrop lies 70 percent of the way from canvas to layer: 0 + 0.7 * 100 = 70.
    QTest::newRow("inactive, black to grey 100")
        << QColor(0, 0, 0) << QColor(100, 100, 100) << false << QColor(70, 70, 70);
    QTest::newRow("active is the canvas")
        << QColor(0, 0, 0) << QColor(100, 100, 100) << true << QColor(0, 0, 0);
    // From 243 to 255 the step is 12, and 243 + 0.7 * 12 = 251.4, which becomes 251.
    QTest::newRow("inactive light defaults")
        << QColor(0xF3, 0xF3, 0xF3) << QColor(0xFF, 0xFF, 0xFF) << false << QColor(251, 251, 251);
    // Channels are mixed independently: 200 towards 100 gives 130, 0 towards 200 gives 140, and 50
    // stays 50. The input alphas 128 and 10 do not reach the result, which is opaque.
    QTest::newRow("inactive per channel, alpha dropped")
        << QColor(200, 0, 50, 128) << QColor(100, 200, 50, 10) << false << QColor(130, 140, 50);
}

void VeloraElementTest::backdrop()
{
    QFETCH(QColor, canvas);
    QFETCH(QColor, layer);
    QFETCH(bool, active);
    QFETCH(QColor, expected);

    ThemeRegistry &registry = ThemeRegistry::instance();
    // A copy of the full colour set, since setColors() takes a whole set. Changing two fields of
    // the copy keeps the other Light colours as they were.
    VeloraElement::Colors light = registry.colors(Theme::Light);
    light.bgCanvas = canvas;
    light.bgLayer = layer;
    registry.setColors(Theme::Light, light);

    RecordingWidget widget;
    const QColor backdrop = widget.themeBackdrop(active);
    // rgba() compares the four channels at 8 bits. QColor's own equality also looks at finer
    // internal values, which a computed mix need not share with a literal.
    QCOMPARE(backdrop.rgba(), expected.rgba());
}

void VeloraElementTest::colorsFollowEffectiveTheme()
{
    const ThemeRegistry &registry = ThemeRegistry::instance();
    QWidget parent;
    RecordingWidget widget(&parent);
    QCOMPARE(&widget.themeColorsRef(), &registry.colors(Theme::Light));

    parent.setProperty(velora::kThemeOverrideProperty, "Dark");
    QCOMPARE(&widget.themeColorsRef(), &registry.colors(Theme::Dark));
    QCOMPARE(widget.themeColors().textPrimary, QColor(Qt::white));

    VeloraElement::setTheme(Theme::HighContrast);
    // The parent's Dark still wins after the global theme moves to HighContrast. Only once the
    // override is removed does the widget see the new global theme.
    QCOMPARE(&widget.themeColorsRef(), &registry.colors(Theme::Dark));
    parent.setProperty(velora::kThemeOverrideProperty, QVariant());
    QCOMPARE(&widget.themeColorsRef(), &registry.colors(Theme::HighContrast));
}

void VeloraElementTest::fontsFollowRegistry()
{
    RecordingWidget widget;
    ThemeRegistry::instance().setFontScale(1.25);
    VeloraElement::FontStyle body = widget.themeFont(Typography::FontRole::Body);
    QCOMPARE(body.pixelSize, 18);
    QCOMPARE(body.lineHeight, 25);

    ThemeRegistry::instance().setFontFamilyOverride(QStringLiteral("Serif"));
    // Role 9 yields the same 18 pixels as Body above. The scale of 1.25 is still in force, so the
    // family override and the scale are seen working together, and the overridden family comes
    // with no style name.
    body = widget.themeFont(Typography::FontRole(9));
    QCOMPARE(body.family, QStringLiteral("Serif"));
    QVERIFY(body.styleName.isEmpty());
    QCOMPARE(body.weight, 400);
    QCOMPARE(body.pixelSize, 18);
}

void VeloraElementTest::fontStyleToQFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");

    QTest::newRow("Display") << "ZuzezuZa UI Display"
                             << "Semibold" << 68 << 600;
    QTest::newRow("no style name") << "Serif"
                                   << "" << 21 << 400;
}

void VeloraElementTest::fontStyleToQFont()
{
    QFETCH(QString, family);
    QFETCH(QString, styleName);
    QFETCH(int, pixelSize);
    QFETCH(int, weight);

    const VeloraElement::FontStyle style { family, styleName, pixelSize, weight, 92 };
    const QFont font = style.toQFont();
    QCOMPARE(font.family(), family);
    QCOMPARE(font.styleName(), styleName);
    QCOMPARE(font.pixelSize(), pixelSize);
    // QFont reports a point size of -1 when its size was given in pixels, so this confirms that
    // toQFont() set the pixel size.
    QCOMPARE(font.pointSize(), -1);
    QCOMPARE(int(font.weight()), weight);
    QVERIFY(!font.italic());
    QCOMPARE(font.hintingPreference(), QFont::PreferVerticalHinting);
    // The whole flag value is compared, so one strategy flag more or fewer fails the test.
    QCOMPARE(int(font.styleStrategy()), 0x8C0);
}

void VeloraElementTest::setThemeToCurrentIsNoop()
{
    RecordingWidget widget;
    const int generation = VeloraElement::themeGeneration();
    VeloraElement::setTheme(Theme::Light);
    VeloraElement::setThemeDeferred(Theme::Light);
    // The deferred variant could have queued work, so the loop gets a turn before the counts are
    // read; otherwise a late notification would go unnoticed.
    QCoreApplication::processEvents();
    QCOMPARE(VeloraElement::themeGeneration(), generation);
    QCOMPARE(widget.notifications, 0);
}

void VeloraElementTest::setThemeNotifiesEveryoneAtOnce()
{
    // Widgets can be neither copied nor moved, so the vector holds pointers. Twenty is more than
    // two batches of eight, which would make batched delivery visible in the counts below.
    std::vector<std::unique_ptr<RecordingWidget>> hidden;
    for (int i = 0; i < 20; ++i)
        hidden.push_back(std::make_unique<RecordingWidget>());
    RecordingElement plain;
    const int generation = VeloraElement::themeGeneration();

    // setTheme() reaches hidden widgets too before it returns: no event is processed between this
    // call and the checks.
    VeloraElement::setTheme(Theme::Dark);
    QCOMPARE(VeloraElement::currentTheme(), Theme::Dark);
    QCOMPARE(VeloraElement::themeGeneration(), generation + 1);
    for (const auto &widget : hidden)
        QCOMPARE(widget->notifications, 1);
    QCOMPARE(plain.notifications, 1);

    // A second look after the event loop has run makes sure nobody is told again by something
    // queued.
    QCoreApplication::processEvents();
    for (const auto &widget : hidden)
        QCOMPARE(widget->notifications, 1);
}

void VeloraElementTest::refreshNotifiesVisibleFirstThenBatches()
{
    QWidget window;
    std::vector<RecordingWidget *> visible;
    for (int i = 0; i < 3; ++i)
        visible.push_back(new RecordingWidget(&window));
    // Hidden explicitly, so that showing the window later does not show it. Its children are then
    // not visible even though nobody hid them.
    QWidget hiddenParent(&window);
    hiddenParent.hide();
    std::vector<std::unique_ptr<RecordingWidget>> hidden;
    for (int i = 0; i < 10; ++i)
        hidden.push_back(std::make_unique<RecordingWidget>()); // never shown
    QList<RecordingWidget *> underHiddenParent;
    for (int i = 0; i < 10; ++i)
        underHiddenParent << new RecordingWidget(&hiddenParent); // not hidden itself, but its parent is
    RecordingElement plain;
    window.show();

    DeliveryCounter counter;
    std::map<int, int> batchSizes; // delivery number -> notifications delivered by it
    // The delivery number is the key, so notifications from the same event add up in one entry,
    // while a new event opens another.
    auto record = [&](RecordingWidget *) { ++batchSizes[counter.deliveries]; };
    for (const auto &widget : hidden)
        widget->hook = record;
    for (RecordingWidget *widget : underHiddenParent)
        widget->hook = record;
    // Installed after the window is shown and just before the refresh. The absolute numbers do not
    // matter, since the map is used for grouping and order.
    qApp->installEventFilter(&counter);

    VeloraElement::refreshTheme();
    for (RecordingWidget *widget : visible)
        QCOMPARE(widget->notifications, 1);
    QCOMPARE(plain.notifications, 1);
    // Visible widgets and elements that are not widgets have heard by the time refreshTheme()
    // returns, while none of the twenty hidden ones has.
    QVERIFY(batchSizes.empty());

    // The first batch runs on the next pass of the event loop, before any timer.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(batchSizes.size(), 1u);
    QCOMPARE(batchSizes.begin()->second, 8);

    // Twenty waiting widgets in batches of eight need three deliveries: 8, 8 and 4. QTRY_COMPARE
    // keeps the event loop turning until the count is reached or it times out.
    QTRY_COMPARE(batchSizes.size(), 3u);
    QList<int> sizes;
    // A std::map iterates in key order, so the sizes are listed in the order of delivery.
    for (const auto &[delivery, size] : batchSizes)
        sizes << size;
    QCOMPARE(sizes, (QList<int> { 8, 8, 4 }));
    qApp->removeEventFilter(&counter);

    for (const auto &widget : hidden)
        QCOMPARE(widget->notifications, 1);
    for (RecordingWidget *widget : underHiddenParent)
        QCOMPARE(widget->notifications, 1);
    for (RecordingWidget *widget : visible)
        QCOMPARE(widget->notifications, 1);
}

void VeloraElementTest::setThemeDeferred()
{
    RecordingWidget shown;
    shown.show();
    RecordingWidget hidden;
    const int generation = VeloraElement::themeGeneration();

    VeloraElement::setThemeDeferred(Theme::HighContrast);
    // Only the telling of hidden widgets is put off. The global theme and the generation change at
    // once, and the visible widget has already heard.
    QCOMPARE(VeloraElement::currentTheme(), Theme::HighContrast);
    QCOMPARE(VeloraElement::themeGeneration(), generation + 1);
    QCOMPARE(shown.notifications, 1);
    QCOMPARE(hidden.notifications, 0);
    // Accessors read the global theme on every call, so the hidden widget is current before its turn.
    QCOMPARE(hidden.effectiveTheme(), Theme::HighContrast);
    QTRY_COMPARE(hidden.notifications, 1);
}

void VeloraElementTest::refreshAlwaysAdvancesGeneration()
{
    const int generation = VeloraElement::themeGeneration();
    // The theme stays the same here, yet the generation rises by one per call, unlike setTheme()
    // with the current theme.
    VeloraElement::refreshTheme();
    VeloraElement::refreshTheme();
    QCOMPARE(VeloraElement::themeGeneration(), generation + 2);
}

void VeloraElementTest::newerBroadcastCancelsOlderBatches()
{
    std::vector<std::unique_ptr<RecordingWidget>> hidden;
    for (int i = 0; i < 20; ++i)
        hidden.push_back(std::make_unique<RecordingWidget>());
    RecordingWidget shownLater;

    VeloraElement::refreshTheme();
    QCoreApplication::sendPostedEvents();
    // Twenty-one widgets are hidden at this point, and the order in which they are served is not
    // fixed, so shownLater may or may not be among the first eight. The sum is therefore checked
    // instead of individual widgets.
    int firstRound = shownLater.notifications;
    for (const auto &widget : hidden)
        firstRound += widget->notifications;
    QCOMPARE(firstRound, 8);

    // The new broadcast partitions afresh: a widget shown meanwhile now counts as visible.
    shownLater.show();
    // Baselines are needed because the first batch has already raised the counters of eight
    // widgets that are not known in advance.
    const int shownBefore = shownLater.notifications;
    std::map<RecordingWidget *, int> before;
    for (const auto &widget : hidden)
        before[widget.get()] = widget->notifications;
    VeloraElement::refreshTheme();
    // Now visible, it hears inside refreshTheme() itself, before any event is processed.
    QCOMPARE(shownLater.notifications, shownBefore + 1);

    auto secondRound = [&](RecordingWidget *widget) { return widget->notifications - before[widget]; };
    QTRY_VERIFY(
        std::all_of(hidden.begin(), hidden.end(), [&](const auto &w) { return secondRound(w.get()) >= 1; }));
    // The old batches stopped: nobody heard of the second round twice, and those left over from the
    // first round were not notified by it.
    for (const auto &widget : hidden)
        QCOMPARE(secondRound(widget.get()), 1);
    QCOMPARE(shownLater.notifications, shownBefore + 1);
    int total = shownLater.notifications;
    for (const auto &widget : hidden)
        total += widget->notifications;
    // Eight from the interrupted first round plus all 21 from the second make 29. Had the older
    // batches gone on, the total would be higher.
    QCOMPARE(total, 8 + 21);
}

void VeloraElementTest::destroyedWhileWaitingIsSkipped()
{
    int notified = 0;
    std::vector<std::unique_ptr<RecordingWidget>> hidden;
    for (int i = 0; i < 20; ++i) {
        hidden.push_back(std::make_unique<RecordingWidget>());
        hidden.back()->hook = [&](RecordingWidget *) { ++notified; };
    }

    VeloraElement::refreshTheme();
    // Five widgets go while all twenty are still waiting, so fifteen are left to hear. A queue
    // that held on to the destroyed ones would use freed memory here.
    hidden.erase(hidden.begin(), hidden.begin() + 5);
    QTRY_VERIFY(
        std::all_of(hidden.begin(), hidden.end(), [](const auto &w) { return w->notifications == 1; }));
    QCOMPARE(notified, 15);

    // Destroyed in the middle of a deferred broadcast, after the first batch.
    notified = 0;
    // Fifteen widgets wait, each with one notification so far. The first batch brings eight of
    // them to 2, and the seven still at 1 are then destroyed, so the eight that remain have all
    // been served.
    VeloraElement::refreshTheme();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(notified, 8);
    hidden.erase(
        std::remove_if(hidden.begin(), hidden.end(), [](const auto &w) { return w->notifications == 1; }),
        hidden.end());
    QCOMPARE(hidden.size(), 8u);
    // Nothing is left to wait for, so there is no condition to poll: give the batches time to run.
    QTest::qWait(20);
    QCOMPARE(notified, 8);
}

void VeloraElementTest::shownBeforeItsBatchIsNotifiedInIt()
{
    RecordingWidget widget;
    VeloraElement::refreshTheme();
    widget.show();
    // Becoming visible does not bring the notification forward. The widget keeps the place it was
    // given when refreshTheme() sorted elements into visible and hidden, and hears once, in its
    // batch.
    QCOMPARE(widget.notifications, 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(widget.notifications, 1);
    QCoreApplication::processEvents();
    QCOMPARE(widget.notifications, 1);
}

void VeloraElementTest::handlerSwitchingThemeStopsOuterBroadcast()
{
    std::vector<std::unique_ptr<RecordingWidget>> widgets;
    bool switched = false;
    for (int i = 0; i < 10; ++i) {
        widgets.push_back(std::make_unique<RecordingWidget>());
        // Whichever element hears first switches again; iteration order is not promised.
        widgets.back()->hook = [&](RecordingWidget *) {
            // The flag is set before the nested switch, because that switch calls the hooks again
            // before it returns.
            if (!switched) {
                switched = true;
                VeloraElement::setTheme(Theme::HighContrast);
            }
        };
    }

    VeloraElement::setTheme(Theme::Dark);
    QCOMPARE(VeloraElement::currentTheme(), Theme::HighContrast);
    int total = 0;
    int twice = 0;
    for (const auto &widget : widgets) {
        QVERIFY(widget->notifications >= 1);
        total += widget->notifications;
        twice += widget->notifications == 2 ? 1 : 0;
    }
    // The inner broadcast reached all ten; the outer one stopped after its first call.
    QCOMPARE(total, 11);
    QCOMPARE(twice, 1);
}

void VeloraElementTest::handlerDeletingElements_data()
{
    QTest::addColumn<bool>("deferred");
    QTest::newRow("immediate") << false;
    QTest::newRow("deferred") << true;
}

void VeloraElementTest::handlerDeletingElements()
{
    QFETCH(bool, deferred);

    int notified = 0;
    // QPointer turns null when its widget is deleted, so the hook can skip those already gone and
    // the test can confirm at the end that none is left.
    std::vector<QPointer<RecordingWidget>> widgets;
    std::vector<std::unique_ptr<RecordingWidget>> created;
    bool acted = false;
    for (int i = 0; i < 12; ++i) {
        // No owner is given on purpose: the first hook to run deletes all twelve, itself included.
        auto *widget = new RecordingWidget;
        widget->hook = [&](RecordingWidget *self) {
            ++notified;
            if (acted)
                return;
            acted = true;
            // The first to hear deletes every other element, creates new ones, then deletes itself.
            for (const QPointer<RecordingWidget> &other : widgets) {
                if (other && other != self)
                    delete other.data();
            }
            for (int j = 0; j < 3; ++j)
                created.push_back(std::make_unique<RecordingWidget>());
            // Comes last because self is gone afterwards, and the loop above still needs it to
            // tell itself apart from the others.
            delete self;
        };
        widgets.push_back(widget);
    }

    if (deferred)
        VeloraElement::refreshTheme();
    else
        VeloraElement::setTheme(Theme::Dark);
    QTRY_VERIFY(acted);
    // In the deferred case more than one batch is needed for twelve widgets, so later ones get
    // time to run before the counts are checked.
    QTest::qWait(10);

    // One call in total: the other eleven were deleted before their turn. The three created
    // meanwhile belong to no part of the running broadcast.
    QCOMPARE(notified, 1);
    QVERIFY(std::none_of(widgets.begin(), widgets.end(), [](const auto &w) { return bool(w); }));
    for (const auto &widget : created)
        QCOMPARE(widget->notifications, 0);

    // Elements made by a handler take part in the next broadcast.
    VeloraElement::setTheme(Theme::HighContrast);
    for (const auto &widget : created)
        QCOMPARE(widget->notifications, 1);
}

void VeloraElementTest::elementsOutliveManagerAtExit()
{
    // The element stays alive until static destruction; see ExitProbe.
    exitProbe.survivor = new RecordingElement;
    VeloraElement::setTheme(Theme::Dark);
    // Shows that the element was taking part in broadcasts before exit, so its destruction in
    // ExitProbe tests an element the manager knew.
    QCOMPARE(exitProbe.survivor->notifications, 1);
}

void VeloraElementTest::placementChangesReachTheElement_data()
{
    QTest::addColumn<int>("global");
    QTest::addColumn<QString>("start"); // where the element is made: "none", "plain", "inner", "dark"
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<int>("theme");

    const int light = int(Theme::Light);
    const int dark = int(Theme::Dark);
    QTest::newRow("made without a parent, moved under Dark") << light << "none" << "into dark" << 1 << dark;
    // Rows with 0 notifications change the placement or the spelling of an override but leave the
    // effective theme as it was. The element is told about a different result, not about every
    // change around it.
    QTest::newRow("moved between two Dark places") << light << "dark" << "into dark too" << 0 << dark;
    QTest::newRow("moved out of Dark to a window of its own") << light << "dark" << "out" << 1 << light;
    QTest::newRow("moved with its plain parent under Dark")
        << light << "inner" << "inner into dark" << 1 << dark;
    QTest::newRow("ancestor given Dark") << light << "inner" << "plain gets Dark" << 1 << dark;
    QTest::newRow("ancestor given Light in a Dark application")
        << dark << "inner" << "plain gets Light" << 1 << light;
    QTest::newRow("ancestor given an unknown name") << light << "inner" << "plain gets Sepia" << 0 << light;
    QTest::newRow("ancestor's override removed") << light << "dark" << "dark loses it" << 1 << light;
    QTest::newRow("ancestor's override respelt") << light << "dark" << "dark gets 1" << 0 << dark;
    // The start "own light" gives the element its own Light, which shields it when its parent
    // turns Dark.
    QTest::newRow("own override beats the ancestor's")
        << light << "own light" << "plain gets Dark" << 0 << light;
    QTest::newRow("own override set") << light << "plain" << "own Dark" << 1 << dark;
}

void VeloraElementTest::placementChangesReachTheElement()
{
    QFETCH(int, global);
    QFETCH(QString, start);
    QFETCH(QString, change);
    QFETCH(int, notifications);
    QFETCH(int, theme);

    const char *name = velora::kThemeOverrideProperty;
    VeloraElement::setTheme(Theme(global));
    // Everything on the stack is declared before the element, which is therefore destroyed first,
    // and a parent is destroyed after its children even when inner has been moved to darkBox.
    QWidget top;
    QWidget darkBox(&top);
    darkBox.setProperty(name, QStringLiteral("Dark"));
    QWidget otherDarkBox(&top);
    otherDarkBox.setProperty(name, int(Theme::Dark));
    QWidget plain(&top);
    QWidget inner(&plain);

    // The starts "plain" and "own light" both end up in the last branch, with plain as the parent.
    QWidget *parent = start == QLatin1String("dark") ? &darkBox
        : start == QLatin1String("inner")            ? &inner
        : start == QLatin1String("none")             ? nullptr
                                                     : &plain;
    auto widget = std::make_unique<ThemedWidget>(parent);
    if (start == QLatin1String("own light"))
        widget->setProperty(name, QStringLiteral("Light"));
    // Taken after the setup, so that giving the element its own Light cannot add to the count.
    const int before = widget->notifications;

    if (change == QLatin1String("into dark"))
        widget->setParent(&darkBox);
    else if (change == QLatin1String("into dark too"))
        widget->setParent(&otherDarkBox);
    else if (change == QLatin1String("out"))
        widget->setParent(nullptr);
    else if (change == QLatin1String("inner into dark"))
        inner.setParent(&darkBox);
    else if (change == QLatin1String("plain gets Dark"))
        plain.setProperty(name, QStringLiteral("Dark"));
    else if (change == QLatin1String("plain gets Light"))
        plain.setProperty(name, QStringLiteral(" light "));
    else if (change == QLatin1String("plain gets Sepia"))
        plain.setProperty(name, QStringLiteral("Sepia"));
    else if (change == QLatin1String("dark loses it"))
        darkBox.setProperty(name, QVariant());
    else if (change == QLatin1String("dark gets 1"))
        darkBox.setProperty(name, 1);
    else if (change == QLatin1String("own Dark"))
        widget->setProperty(name, QStringLiteral("Dark"));
    else
        QFAIL("unknown change");
    // Notifications caused by a move are posted rather than made inside setParent(), so they have
    // to be delivered before the counts are read.
    runPostedEvents();

    QCOMPARE(widget->notifications - before, notifications);
    QCOMPARE(int(widget->effectiveTheme()), theme);
    // The snapshot must fit the final theme in the rows with no notification as well, which shows
    // that staying silent was right.
    QCOMPARE(widget->ink, textPrimaryOf(Theme(theme)));
}

void VeloraElementTest::movedSubtreeHearsOnceParentsFirst()
{
    QWidget top;
    QWidget darkBox(&top);
    darkBox.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    // The panel starts without a parent, so the elements are made under the global Light and take
    // their first colour from it.
    auto panel = std::make_unique<QWidget>();
    auto *outer = new ThemedWidget(panel.get());
    auto *between = new QWidget(outer); // a plain widget between elements passes the theme on
    auto *first = new ThemedWidget(between);
    auto *second = new ThemedWidget(outer);
    auto *shielded = new ThemedWidget(outer);
    // Set before the hooks are attached, so nothing it might cause lands in order.
    shielded->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Light"));
    std::vector<ThemedWidget *> order;
    for (ThemedWidget *widget : { outer, first, second, shielded })
        widget->hook = [&order](ThemedWidget *self) { order.push_back(self); };

    panel->setParent(&darkBox);
    // Not from inside setParent(), which a handler deleting the panel would leave with freed memory.
    QVERIFY(order.empty());
    runPostedEvents();
    // Three of the four hear: outer, first and second. The shielded one keeps its own Light, so
    // its theme did not change. Only outer's place at the front is checked, not the order of the
    // other two.
    QCOMPARE(order.size(), size_t(3));
    QCOMPARE(order.front(), outer);
    QVERIFY(std::find(order.begin(), order.end(), shielded) == order.end());
    for (ThemedWidget *widget : { outer, first, second })
        QCOMPARE(widget->ink, textPrimaryOf(Theme::Dark));
    QCOMPARE(shielded->ink, textPrimaryOf(Theme::Light));

    // Back out: each hears once more; a move that keeps the theme is heard by nobody.
    panel->setParent(nullptr);
    runPostedEvents();
    // Three more for the way back to Light, 3 + 3 = 6. Going from no parent to top keeps Light, so
    // the number stays there.
    QCOMPARE(order.size(), size_t(6));
    panel->setParent(&top);
    runPostedEvents();
    QCOMPARE(order.size(), size_t(6));
    // Moved in and out again before the loop turned: nothing changed, nobody hears.
    panel->setParent(&darkBox);
    panel->setParent(&top);
    runPostedEvents();
    QCOMPARE(order.size(), size_t(6));
    // Unless something refreshed one in between, in the theme it was passing through.
    panel->setParent(&darkBox);
    // Called directly, this makes second read its colours while under Dark and adds a seventh
    // entry. The others still hold their Light snapshot.
    second->onThemeUpdated();
    QCOMPARE(second->ink, textPrimaryOf(Theme::Dark));
    panel->setParent(&top);
    runPostedEvents();
    // The eighth entry is second being told about Light again. The comparison is thus with the
    // theme an element last took its colours from: second had Dark and needs the call, while outer
    // and first had Light throughout and do not.
    QCOMPARE(order.size(), size_t(8));
    QCOMPARE(order.back(), second);
    QCOMPARE(second->ink, textPrimaryOf(Theme::Light));
    QCOMPARE(first->ink, textPrimaryOf(Theme::Light));
}

void VeloraElementTest::handlerChangingTheTreeDuringAMove()
{
    QWidget top;
    QWidget darkBox(&top);
    darkBox.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    QWidget lightBox(&top);
    auto panel = std::make_unique<QWidget>();
    auto *first = new ThemedWidget(panel.get());
    // A QPointer, so that its deletion by the hook can be observed afterwards.
    QPointer<ThemedWidget> doomed = new ThemedWidget(panel.get());
    auto *carried = new ThemedWidget(panel.get());
    auto *last = new ThemedWidget(panel.get());
    // The first to hear deletes a sibling still waiting and carries another back into the Light part.
    first->hook = [&](ThemedWidget *) {
        delete doomed.data();
        carried->setParent(&lightBox);
    };

    panel->setParent(&darkBox);
    // The hook relies on first hearing before carried and last. By the time the round gets to
    // carried it is back under Light, matching the colour it holds, so it is passed over; last
    // still hears although the tree changed in the middle of the round.
    runPostedEvents();
    QVERIFY(!doomed);
    QCOMPARE(first->notifications, 1);
    QCOMPARE(carried->notifications, 0);
    QCOMPARE(carried->ink, textPrimaryOf(Theme::Light));
    QCOMPARE(last->notifications, 1);
    QCOMPARE(last->ink, textPrimaryOf(Theme::Dark));
}

void VeloraElementTest::handlerDeletingTheWidgetWhoseOverrideChanged()
{
    QPointer<QWidget> box = new QWidget;
    auto *widget = new ThemedWidget(box);
    // A second element in line for the same change. It is destroyed together with the box, so the
    // round must not go on to it.
    new ThemedWidget(box);
    // Qt would go on to deliver the property's change event to the box it deleted.
    widget->hook = [&box](ThemedWidget *) { delete box.data(); };
    box->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    // No posted events are run before this check: unlike a move, an override change is heard
    // before setProperty() has returned.
    QVERIFY(!box);
}

void VeloraElementTest::handlerDeletingWhatMoved_data()
{
    QTest::addColumn<QString>("victim");
    QTest::addColumn<int>("heard"); // by the moved widget and its child

    // Deleting the moved widget takes its child along, so the child cannot hear. Deleting the new
    // parent destroys both as well. The old parent no longer owns either, so both hear and the
    // count is 2.
    QTest::newRow("the moved widget") << "moved" << 1;
    QTest::newRow("its new parent") << "new parent" << 1;
    QTest::newRow("its old parent") << "old parent" << 2;
}

void VeloraElementTest::handlerDeletingWhatMoved()
{
    QFETCH(QString, victim);
    QFETCH(int, heard);

    QWidget top;
    QPointer<QWidget> oldParent = new QWidget(&top);
    QPointer<QWidget> darkBox = new QWidget(&top);
    darkBox->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    QPointer<ThemedWidget> moved = new ThemedWidget(oldParent);
    QPointer<ThemedWidget> child = new ThemedWidget(moved);
    // A second guarded pointer to the chosen victim, so the hook and the check below work the same
    // whichever widget the row names.
    const QPointer<QWidget> doomed = victim == QLatin1String("moved") ? moved.data()
        : victim == QLatin1String("new parent")                      ? darkBox.data()
                                                                     : oldParent.data();
    int notifications = 0;
    const auto count = [&notifications](ThemedWidget *) { ++notifications; };
    child->hook = count;
    moved->hook = [&](ThemedWidget *self) {
        // Counting comes before the delete, which in two of the three rows destroys self.
        count(self);
        delete doomed.data();
    };

    moved->setParent(darkBox);
    QCOMPARE(notifications, 0);
    runPostedEvents();
    QVERIFY(!doomed);
    QCOMPARE(notifications, heard);
    // The child survives only when the old parent was the victim, and must then have taken the
    // Dark colour.
    if (child)
        QCOMPARE(child->ink, textPrimaryOf(Theme::Dark));
}

void VeloraElementTest::subtreesMovedIntoEachOtherHearParentsFirst()
{
    QWidget top;
    QWidget darkBox(&top);
    darkBox.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    auto outer = std::make_unique<ThemedWidget>();
    auto *inner = new ThemedWidget;
    std::vector<ThemedWidget *> order;
    for (ThemedWidget *widget : { outer.get(), inner })
        widget->hook = [&order](ThemedWidget *self) { order.push_back(self); };

    // The inner one moves first, into the outer one, which then moves under Dark.
    inner->setParent(outer.get());
    // The posted work begins with inner, the first to move, yet outer has to hear first. Both
    // moves affect inner, but the two-entry list below allows it a single notification.
    outer->setParent(&darkBox);
    runPostedEvents();
    QCOMPARE(order, (std::vector<ThemedWidget *> { outer.get(), inner }));
}

ZUZEZUZA_TEST(VeloraElementTest);

#include "tst_veloraelement.moc"
