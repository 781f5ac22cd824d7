/*
 * Exercises Button, and in one test also HyperlinkButton and ToggleButton, through three windows:
 * its properties and signals, its size hints, and the pixels it paints. Table-driven tests take
 * their rows from a partner slot ending in _data; the painting tests render a button into an image
 * and compare sampled pixels, or the bounds of a colour, with theme tokens. The theme state is
 * global, so it is reset before each test row, and expectations are mostly computed from the
 * button's own theme or font, not written as fixed pixel widths. Tests that guard against stale
 * shared or stored results first measure or paint once, then change an input and compare with a
 * fresh result. The test that removes the application's fonts has to stay at the end.
 */
#include "TestRunner.h"

#include "ButtonTestSupport.h"
#include "ContrastRatio.h"

#include "basicinput/Button.h"
#include "basicinput/Button_p.h"
#include "basicinput/HyperlinkButton.h"
#include "basicinput/ToggleButton.h"
#include "core/Resources.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMetaEnum>
#include <QtCore/QMetaProperty>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

using velora::basicinput::Button;
using velora::basicinput::HyperlinkButton;
using velora::basicinput::ToggleButton;
using namespace zuzezuza::test;

namespace {

// Builds the reference font anew from the button's current theme, overrides included. Comparing it
// with button.font() therefore shows whether the button has kept up with its type inputs.
QFont roleFont(const Button &button, Typography::FontRole role)
{
    return button.themeFont(role).toQFont();
}

// Reports the rectangle the painter centres the content in, and can narrow it.
class ProbeButton : public Button
{
public:
    using Button::Button;

    // Mutable because the paint hook is const. One entry is added per call, so a test can check
    // both the rectangle and how many times a paint asked for it.
    mutable QList<QRectF> surfaces;
    // While this is empty the hook hands back the rectangle it was given, and the probe paints
    // like a plain Button.
    std::optional<QRectF> contentOverride;

protected:
    QRectF contentPaintRect(const QRectF &surfaceRect) const override
    {
        // Recorded before the override is applied, so the list holds what the painter passed in,
        // never the narrowed rectangle.
        surfaces.append(surfaceRect);
        return contentOverride.value_or(surfaceRect);
    }
};

// One flat colour lets a test find the painted icon by searching for that exact colour. The pixmap
// is 16 px by default even where a test asks for a 24 px icon size.
QIcon solidIcon(const QColor &colour, int side = 16)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Has to differ from the surface, border and text tokens: the bounds searched for it would
// otherwise take in more than the icon.
const QColor kIconColour(0xFF, 0x00, 0xFF);

} // namespace

// QtTest runs private slots in the order they are declared, with initTestCase() once at the start,
// init() before each data row, and a _data slot ahead of the test that shares its name. Moving a
// declaration therefore changes when the test runs.
class ButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void defaults();
    void notifyingSetters_data();
    void notifyingSetters();
    void visualSettersClampAndCompareFuzzily();
    void cornerRadiiFollowThemeUntilSet();

    void sizeHintPaddings_data();
    void sizeHintPaddings();
    void sizeHintCountsIcons_data();
    void sizeHintCountsIcons();
    void iconOnlyIsSizedToItsIcon_data();
    void iconOnlyIsSizedToItsIcon();
    void iconOnlyTextNamesAndTipsTheButton();
    void ampersandIsMeasuredAsText();
    void measurementsFollowTextAndFontChanges_data();
    void measurementsFollowTextAndFontChanges();

    void roleFontYieldsToApplicationFont();
    void roleFontFollowsEveryTypeInput_data();
    void roleFontFollowsEveryTypeInput();
    void fontFromParentCountsAsApplicationFont();
    void iconGlyphAndQIconExcludeEachOther();

    void stateColours_data();
    void stateColours();
    void subtleStatesStandOutInHighContrast_data();
    void subtleStatesStandOutInHighContrast();
    void pressedContentMovesDown_data();
    void pressedContentMovesDown();
    void contentPaintRectCentresContent();
    void iconRowOrder_data();
    void iconRowOrder();
    void glyphLayouts();
    void glyphScaleAndOffset();
    void focusRing();
    void cornerRadiiShapeTheSurface();
    void borderLandsOnDevicePixels_data();
    void borderLandsOnDevicePixels();
    void borderLandsOnDevicePixelsAtFractionalOffsets();
    void surfacesOfDifferentLooksStayApart();
    void contentOpacityCoversSurface();
    void multiLineTextIsCentredPerLine();

    void slotsMayDeleteTheButton_data();
    void slotsMayDeleteTheButton();

    void sharedAdvancesKeepEveryInputApart_data();
    void sharedAdvancesKeepEveryInputApart();
    // Removes the application's fonts: runs last.
    void sharedAdvancesForgetRemovedFonts();
};

void ButtonTest::initTestCase()
{
    // A failure here stops the run before any test function, which is wanted because fonts and
    // tokens are needed throughout.
    QVERIFY(velora::initializeResources());
}

void ButtonTest::init()
{
    // roleFontYieldsToApplicationFont() leaves the global theme on Dark, for example. Without a
    // reset before each row, later tests would depend on which ones ran before them.
    resetThemeState();
}

void ButtonTest::defaults()
{
    Button button(QStringLiteral("Save"));
    QCOMPARE(button.veloraStyle(), Button::Standard);
    QCOMPARE(button.veloraSize(), Button::StandardSize);
    QCOMPARE(button.fontRole(), Typography::FontRole::Body);
    QCOMPARE(button.veloraLayout(), Button::TextOnly);
    QVERIFY(button.hasFocusVisual());
    QCOMPARE(button.interactionState(), Button::Rest);
    QVERIFY(!button.criticalOnHover());
    QCOMPARE(button.cornerRadii(), QMargins(4, 4, 4, 4));
    QCOMPARE(button.iconOffset(), QPoint());
    QCOMPARE(button.iconRotation(), 0.0);
    QCOMPARE(button.iconScale(), 1.0);
    QCOMPARE(button.contentOpacity(), 1.0);
    QVERIFY(button.iconGlyph().isEmpty());
    QVERIFY(button.iconFontFamily().isEmpty());
    QCOMPARE(button.iconPixelSize(), 0);
    QVERIFY(button.testAttribute(Qt::WA_Hover));
    QCOMPARE(button.font(), roleFont(button, Typography::FontRole::Body));

    // The property order is part of the interface (keyword construction lists them in this order).
    const QMetaObject &meta = Button::staticMetaObject;
    QStringList names;
    // Starting at propertyOffset() skips what the base classes declare, so the list holds Button's
    // own properties. iconGlyph, iconFontFamily and iconPixelSize, read above through their
    // getters, are not among them.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    QCOMPARE(names,
        QStringList({ "veloraStyle", "veloraSize", "fontRole", "veloraLayout", "focusVisual",
            "interactionState", "criticalOnHover", "cornerRadii", "iconOffset", "iconRotation", "iconScale",
            "contentOpacity" }));
}

void ButtonTest::notifyingSetters_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    // Tells whether the new value must alter the size hint. Both answers are checked: a property
    // marked false must leave the hint exactly as it was.
    QTest::addColumn<bool>("changesGeometry");

    // Each value in these rows has to differ from the default checked in defaults(), or the first
    // write would be no change and no signal would come. focusVisual, for instance, starts true
    // and is set to false.
    QTest::newRow("veloraStyle") << QByteArray("veloraStyle") << QVariant::fromValue(Button::Accent) << false;
    // A style the enum does not name is stored as given and announced like a named one. How it
    // paints is covered by the last row of stateColours_data().
    QTest::newRow("veloraStyle outside the enum")
        << QByteArray("veloraStyle") << QVariant::fromValue(Button::ButtonStyle(7)) << false;
    QTest::newRow("veloraSize") << QByteArray("veloraSize") << QVariant::fromValue(Button::Large) << true;
    // The layout does not enter the size hint.
    QTest::newRow("veloraLayout") << QByteArray("veloraLayout") << QVariant::fromValue(Button::IconAfter)
                                  << false;
    QTest::newRow("focusVisual") << QByteArray("focusVisual") << QVariant(false) << false;
    QTest::newRow("interactionState")
        << QByteArray("interactionState") << QVariant::fromValue(Button::Pressed) << false;
    QTest::newRow("criticalOnHover") << QByteArray("criticalOnHover") << QVariant(true) << false;
    QTest::newRow("fontRole") << QByteArray("fontRole") << QVariant::fromValue(Typography::FontRole::Title)
                              << true;
    QTest::newRow("cornerRadii") << QByteArray("cornerRadii") << QVariant::fromValue(QMargins(1, 2, 3, 4))
                                 << false;
}

void ButtonTest::notifyingSetters()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(bool, changesGeometry);

    Button button(QStringLiteral("Save"));
    const QMetaProperty meta = button.metaObject()->property(button.metaObject()->indexOfProperty(property));
    QVERIFY(meta.hasNotifySignal());
    // The spy is attached to the notify signal found in the meta-object, so one test body serves
    // properties of different types.
    QSignalSpy spy(&button, meta.notifySignal());
    // Read before the write on purpose: a measurement kept from this call would show up below as
    // an unchanged hint in the rows that must change it.
    const QSize before = button.sizeHint();

    QVERIFY(button.setProperty(property, value));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(meta.read(&button).toInt(), value.toInt());
    QCOMPARE(button.sizeHint() != before, changesGeometry);

    // Writing the same value a second time must succeed without another signal, so the count stays
    // at one.
    QVERIFY(button.setProperty(property, value));
    QCOMPARE(spy.count(), 1);
}

void ButtonTest::visualSettersClampAndCompareFuzzily()
{
    Button button;
    // Opacity is held within 0 to 1: 1.7 is stored as 1.0 and -0.5 as 0.0, while 0.25 passes
    // through unchanged. Scale, rotation and offset below accept negative values.
    button.setContentOpacity(1.7);
    QCOMPARE(button.contentOpacity(), 1.0);
    button.setContentOpacity(-0.5);
    QCOMPARE(button.contentOpacity(), 0.0);
    button.setContentOpacity(0.25);
    QCOMPARE(button.contentOpacity(), 0.25);

    button.setIconScale(2.0);
    button.setIconScale(2.0 + 1e-14);
    QCOMPARE(button.iconScale(), 2.0);
    button.setIconRotation(-30.0);
    QCOMPARE(button.iconRotation(), -30.0);
    button.setIconScale(-1.0); // not clamped
    QCOMPARE(button.iconScale(), -1.0);
    button.setIconOffset(QPoint(3, -2));
    QCOMPARE(button.iconOffset(), QPoint(3, -2));

    // These fine-tuning properties announce each change once.
    const QMetaObject *meta = button.metaObject();
    // Each value differs from the one the lines above left behind (offset 3,-2, rotation -30,
    // scale -1, opacity 0.25), so the first write is a real change and the second is a repeat.
    const std::pair<const char *, QVariant> changes[] = { { "iconOffset", QPoint(1, 1) },
        { "iconRotation", 10.0 }, { "iconScale", 0.5 }, { "contentOpacity", 0.75 } };
    for (const auto &[name, value] : changes) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        QVERIFY2(property.hasNotifySignal(), name);
        // Created anew for each property, so the count of one covers both writes to that property
        // and nothing before them.
        QSignalSpy spy(&button, property.notifySignal());
        QVERIFY(property.write(&button, value));
        QVERIFY(property.write(&button, value));
        QCOMPARE(spy.count(), 1);
    }
}

void ButtonTest::cornerRadiiFollowThemeUntilSet()
{
    Button button;
    QSignalSpy spy(&button, &Button::cornerRadiiChanged);
    QVERIFY(button.setThemeOverrides(QJsonObject { { "radius", QJsonObject { { "control", 7 } } } }));
    QCOMPARE(button.cornerRadii(), QMargins(7, 7, 7, 7));

    // The margins stand for corners: left is top-left, top is top-right, right is bottom-right and
    // bottom is bottom-left. Negative radii become 0, so -3 is stored as 0, while 100 is kept
    // although it is larger than the button can show; the limit by size is applied when painting.
    button.setCornerRadii(QMargins(-3, 8, 0, 100));
    QCOMPARE(button.cornerRadii(), QMargins(0, 8, 0, 100));
    // The count covers the theme override as well as the setter. Moving from 4 to 7 through the
    // theme changed the radii but added no signal of its own.
    QCOMPARE(spy.count(), 1);
    button.setCornerRadii(QMargins(-1, 8, -9, 100)); // clamps to the stored value
    QCOMPARE(spy.count(), 1);

    // Explicit radii equal to the theme's still count as set: the theme no longer reaches them.
    Button other;
    other.setCornerRadii(QMargins(4, 4, 4, 4));
    QVERIFY(other.setThemeOverrides(QJsonObject { { "radius", QJsonObject { { "control", 9 } } } }));
    QCOMPARE(other.cornerRadii(), QMargins(4, 4, 4, 4));

    // Resetting drops the explicit radii and uncovers the theme value still in force, 7 from the
    // override and not the default 4. It notifies once; a second reset finds nothing set and stays
    // silent.
    button.resetCornerRadii();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(button.cornerRadii(), QMargins(7, 7, 7, 7));
    button.resetCornerRadii();
    QCOMPARE(spy.count(), 2);
}

void ButtonTest::sizeHintPaddings_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");

    // Paddings are per side, so a small button gains 16 px in width and 8 px in height over its
    // text. Large differs from standard in the horizontal padding alone.
    QTest::newRow("small") << int(Button::Small) << 8 << 4;
    QTest::newRow("standard") << int(Button::StandardSize) << 12 << 8;
    QTest::newRow("large") << int(Button::Large) << 16 << 8;
    // A size the enum does not name falls back to the standard paddings, 12 and 8.
    QTest::newRow("outside the enum") << 9 << 12 << 8;
}

void ButtonTest::sizeHintPaddings()
{
    QFETCH(int, size);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);

    Button button(QStringLiteral("Save changes"));
    button.setVeloraSize(Button::ButtonSize(size));
    const QFontMetrics metrics(button.font());
    const QSize expected(
        metrics.horizontalAdvance(button.text()) + 2 * horizontal, metrics.height() + 2 * vertical);
    QCOMPARE(button.sizeHint(), expected);
    QCOMPARE(button.minimumSizeHint(), expected);

    // Without text the width shrinks to the two paddings, but the height still allows for a line
    // of text, so an empty button lines up with its labelled neighbours. The metrics of the first
    // button serve here because both use the default role font.
    Button empty;
    empty.setVeloraSize(Button::ButtonSize(size));
    QCOMPARE(empty.sizeHint(), QSize(2 * horizontal, metrics.height() + 2 * vertical));
}

void ButtonTest::sizeHintCountsIcons_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("glyph");
    QTest::addColumn<bool>("icon");
    // The width the icon adds to the hint of a button with the same text and no icon: the icon's
    // own width plus the gap to the text.
    QTest::addColumn<int>("extra");

    const int text = int(Button::TextOnly);
    // A 20 px glyph plus the 8 px gap of the standard size adds 28. The small size has a gap of 4,
    // which gives 24, and with no text there is nothing to separate, so the gap drops out and 20
    // remains.
    QTest::newRow("glyph, standard") << "Add" << text << int(Button::StandardSize) << true << false << 20 + 8;
    QTest::newRow("glyph, small gap") << "Add" << text << int(Button::Small) << true << false << 20 + 4;
    QTest::newRow("glyph without text") << "" << text << int(Button::StandardSize) << true << false << 20;
    // The icon size set on the button is what counts: 24 is added although the pixmap is 16 px
    // wide. A QIcon takes up this width even in the TextOnly layout, where iconRowOrder() shows
    // that it is not painted.
    QTest::newRow("QIcon counted while TextOnly")
        << "Add" << text << int(Button::StandardSize) << false << true << 24 + 8;
    // Both are set here, the QIcon last. The glyph still decides the width, 20 + 8 and not 24 + 8.
    QTest::newRow("glyph wins over a later QIcon")
        << "Add" << text << int(Button::StandardSize) << true << true << 20 + 8;
}

void ButtonTest::sizeHintCountsIcons()
{
    QFETCH(QString, text);
    QFETCH(int, layout);
    QFETCH(int, size);
    QFETCH(bool, glyph);
    QFETCH(bool, icon);
    QFETCH(int, extra);

    // Taking the hint of a button without an icon as the base cancels text width and padding, so
    // the test depends on the icon's share alone.
    Button plain(text);
    plain.setVeloraSize(Button::ButtonSize(size));
    Button button(text);
    button.setVeloraSize(Button::ButtonSize(size));
    button.setVeloraLayout(Button::ButtonLayout(layout));
    button.setIconSize(QSize(24, 24));
    if (glyph)
        button.setIconGlyph(Typography::Icons::Add, 20);
    if (icon)
        button.setIcon(solidIcon(kIconColour));
    // The added height is zero: in these rows an icon widens the button without making it taller.
    QCOMPARE(button.sizeHint(), plain.sizeHint() + QSize(extra, 0));
}

void ButtonTest::iconOnlyIsSizedToItsIcon_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("glyph");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("verticalPadding");

    // A one-letter text and a long one must give the same width, which shows that the hidden text
    // does not enter the hint.
    for (const QString &text :
        { QStringLiteral("S"), QStringLiteral("Kontoeinstellungen für alle Benutzer") }) {
        // The glyph's 20 px plus twice the 12 px padding makes 44. The small size gives 20 + 16 =
        // 36, and a QIcon at the 24 px icon size gives 24 + 24 = 48. No gap is added, since no
        // text is shown.
        QTest::addRow("glyph, %s", qPrintable(text))
            << text << int(Button::StandardSize) << true << 20 + 24 << 8;
        QTest::addRow("glyph, small, %s", qPrintable(text))
            << text << int(Button::Small) << true << 20 + 16 << 4;
        QTest::addRow("QIcon, %s", qPrintable(text))
            << text << int(Button::StandardSize) << false << 24 + 24 << 8;
    }
    QTest::newRow("glyph, no text") << QString() << int(Button::StandardSize) << true << 20 + 24 << 8;
}

// As wide as its icon and padding whatever the text it hides, and as high as a button with text.
void ButtonTest::iconOnlyIsSizedToItsIcon()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(bool, glyph);
    QFETCH(int, width);
    QFETCH(int, verticalPadding);

    Button button(text);
    button.setVeloraSize(Button::ButtonSize(size));
    button.setVeloraLayout(Button::IconOnly);
    button.setIconSize(QSize(24, 24));
    if (glyph)
        button.setIconGlyph(Typography::Icons::Add, 20);
    else
        button.setIcon(solidIcon(kIconColour));
    // The height comes from the line height of the button's font and not from the icon, so
    // icon-only and labelled buttons can stand in one row.
    const QSize expected(width, button.fontMetrics().height() + 2 * verticalPadding);
    QCOMPARE(button.sizeHint(), expected);
    QCOMPARE(button.minimumSizeHint(), expected);
}

void ButtonTest::iconOnlyTextNamesAndTipsTheButton()
{
    QWidget window;
    window.resize(200, 100);
    // The ampersand marks a mnemonic. It must be gone from the accessible name and from the tip,
    // although the button's own measuring and painting treat it as ordinary text.
    Button button(QStringLiteral("&Einstellungen"), &window);
    button.setVeloraLayout(Button::IconOnly);
    button.setIconGlyph(Typography::Icons::Add, 20);
    button.move(20, 20);
    button.resize(button.sizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Einstellungen"));

    // Sending the help event directly avoids waiting for the hover delay. The local position lies
    // inside the button, and the global one is where the tip is to appear.
    const auto requestTip = [&button] {
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button.mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(&button, &help);
    };
    requestTip();
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Einstellungen"));
    QToolTip::hideText();

    // A tip of the application's own, and a button that shows its text, keep Qt's rule.
    button.setToolTip(QStringLiteral("Open the settings"));
    requestTip();
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Open the settings"));
    QToolTip::hideText();
    // QToolTip::hideText() lets the tip linger briefly. Without waiting here, the last check of
    // this test could still see the old tip and fail.
    QTRY_VERIFY(!QToolTip::isVisible());
    // With no tip set and the text on show again, a request must bring up nothing: the text serves
    // as a tip just in the icon-only case.
    button.setToolTip(QString());
    button.setVeloraLayout(Button::IconBefore);
    requestTip();
    QVERIFY(!QToolTip::isVisible());
}

void ButtonTest::ampersandIsMeasuredAsText()
{
    Button button(QStringLiteral("&Save"));
    const QFontMetrics metrics(button.font());
    // The 24 is twice the standard horizontal padding of 12. The ampersand is part of the measured
    // string, yet Qt still derives the shortcut from it, as the next line checks.
    QCOMPARE(button.sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("&Save")) + 24);
    QCOMPARE(button.shortcut(), QKeySequence::mnemonic(QStringLiteral("&Save")));

    // The painter gets no mnemonic flag: the ampersand is drawn.
    Button withAmpersand(QStringLiteral("&&&&&&&&&&"));
    Button withoutAmpersand;
    withAmpersand.resize(200, 40);
    withoutAmpersand.resize(200, 40);
    useTokenColours(withAmpersand);
    useTokenColours(withoutAmpersand);
    const QImage drawn = renderWidget(withAmpersand);
    const QImage blank = renderWidget(withoutAmpersand);
    // Leaves out 10 px at the sides and 4 px at top and bottom, so border and rounded corners do
    // not count as ink. What differs from the surface colour in here must come from the text.
    const QRect inner(10, 4, 180, 32);
    // The allowance of 2 px is for side bearings: the inked part of a text is a little narrower
    // than its advance.
    QVERIFY(inkBounds(drawn, token("controlDefault"), inner).width()
        >= metrics.horizontalAdvance(QStringLiteral("&&&&&&&&&&")) - 2);
    QVERIFY(inkBounds(blank, token("controlDefault"), inner).isNull());
}

void ButtonTest::measurementsFollowTextAndFontChanges_data()
{
    QTest::addColumn<QString>("text");
    // Zero means that the font is left alone, so those rows test a text change by itself.
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("longer text") << QStringLiteral("Save all changes") << 0;
    QTest::newRow("two lines") << QStringLiteral("Save\nchanges") << 0;
    QTest::newRow("larger font") << QStringLiteral("Save") << 28;
    QTest::newRow("no text") << QString() << 0;
}

// One measurement serves the size hint and the paint after it: a button measured and painted, then
// given other text or another font, sizes and paints as a button built with them.
void ButtonTest::measurementsFollowTextAndFontChanges()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    // The same change is applied to a used button and to a new one, so any difference between them
    // comes from what the used one had kept.
    const auto change = [&](Button &button) {
        button.setText(text);
        if (pixelSize > 0) {
            QFont font = button.font();
            font.setPixelSize(pixelSize);
            button.setFont(font);
        }
    };

    Button measured(QStringLiteral("Save"));
    measured.resize(160, 60);
    // The hint and the painting both come before the change, so that measurements exist which the
    // change has to drop.
    QVERIFY(measured.sizeHint().width() > 0);
    renderWidget(measured);
    change(measured);

    Button fresh;
    fresh.resize(160, 60);
    change(fresh);
    // Images are compared before hints, so painting is the first thing to use the changed text or
    // font on either button. Both are fixed at 160 by 60, or the images could differ in size
    // alone.
    QCOMPARE(renderWidget(measured), renderWidget(fresh));
    QCOMPARE(measured.sizeHint(), fresh.sizeHint());
}

void ButtonTest::roleFontYieldsToApplicationFont()
{
    Button button(QStringLiteral("Save"));
    QSignalSpy roleSpy(&button, &Button::fontRoleChanged);
    // A font scale of 2 turns the 14 px Body font into 28 px. The pixel size thus tells at each
    // step whether the role or the application controls the font.
    const QJsonObject doubled { { "font", QJsonObject { { "scale", 2.0 } } } };

    // A token change re-applies the role font.
    QVERIFY(button.setThemeOverrides(doubled));
    QCOMPARE(button.font(), roleFont(button, Typography::FontRole::Body));
    QCOMPARE(button.font().pixelSize(), 28);
    button.clearThemeOverrides();
    QCOMPARE(button.font().pixelSize(), 14);

    // Setting the font it already has still hands the font to the application.
    button.setFont(button.font());
    QVERIFY(button.setThemeOverrides(doubled));
    // The doubled override is in force, but the font was set explicitly and stays at 14 px.
    QCOMPARE(button.font().pixelSize(), 14);

    // The same role again takes it back, without a signal.
    button.setFontRole(Typography::FontRole::Body);
    // The role was Body all along, so no change is announced. The font is nevertheless rebuilt at
    // once with the override still in force, hence 28 px.
    QCOMPARE(roleSpy.count(), 0);
    QCOMPARE(button.font().pixelSize(), 28);

    button.setFontRole(Typography::FontRole::Caption);
    QCOMPARE(roleSpy.count(), 1);
    QCOMPARE(button.font(), roleFont(button, Typography::FontRole::Caption));

    // A global theme switch notifies too, and keeps following the role.
    button.clearThemeOverrides();
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    QCOMPARE(button.font(), roleFont(button, Typography::FontRole::Caption));
}

void ButtonTest::roleFontFollowsEveryTypeInput_data()
{
    QTest::addColumn<QJsonObject>("font");
    // The empty object stands for the theme's own type settings; the test applies no override for
    // it.
    QTest::newRow("theme ramp") << QJsonObject();
    QTest::newRow("scaled") << QJsonObject { { "scale", 1.5 } };
    QTest::newRow("family override") << QJsonObject { { "family", "DejaVu Serif" } };
    QTest::newRow("family override, scaled")
        << QJsonObject { { "family", "DejaVu Serif" }, { "scale", 1.5 } };
}

// Buttons share the fonts they build per type style: each input of the style (role size and weight,
// family and its style name, scale) must still give every button exactly the font built afresh.
void ButtonTest::roleFontFollowsEveryTypeInput()
{
    QFETCH(QJsonObject, font);
    QWidget parent;
    QList<Button *> buttons;
    const QMetaEnum roles = QMetaEnum::fromType<Typography::FontRole>();
    // Goes through the roles listed in the meta-enum, so a role added there is covered without
    // touching this test. The parent widget owns the buttons and deletes them.
    for (int i = 0; i < roles.keyCount(); ++i) {
        auto *button = new Button(QStringLiteral("Save"), &parent);
        button->setFontRole(Typography::FontRole(roles.value(i)));
        buttons.append(button);
    }
    // The overrides are applied in a second loop, when fonts for the unchanged theme have already
    // been built for every button. A shared font that ignored one of the overridden inputs would
    // then be handed out again and fail the comparison.
    for (Button *button : std::as_const(buttons)) {
        if (!font.isEmpty())
            QVERIFY(button->setThemeOverrides(QJsonObject { { "font", font } }));
        const QFont fresh = roleFont(*button, button->fontRole());
        QCOMPARE(button->font(), fresh);
        // Checked attribute by attribute after the whole font, so that a failure names what went
        // wrong, such as the weight or the style name.
        QCOMPARE(button->font().families(), fresh.families());
        QCOMPARE(button->font().styleName(), fresh.styleName());
        QCOMPARE(button->font().weight(), fresh.weight());
        QCOMPARE(button->font().pixelSize(), fresh.pixelSize());
    }
    // A role left and taken again comes back built for the current inputs.
    Button *first = buttons.first();
    // Passing through Display makes the return to Caption a real role change, which must not bring
    // back a font built before the override.
    first->setFontRole(Typography::FontRole::Display);
    first->setFontRole(Typography::FontRole::Caption);
    QCOMPARE(first->font(), roleFont(*first, Typography::FontRole::Caption));
}

void ButtonTest::fontFromParentCountsAsApplicationFont()
{
    QWidget parent;
    auto *button = new Button(QStringLiteral("Save"), &parent);
    QFont underlined = parent.font();
    underlined.setUnderline(true);
    // Qt passes the parent's changed font on to its children. The underline is an attribute the
    // button did not have from its role, so its arrival shows that the font reached it.
    parent.setFont(underlined);
    QVERIFY(button->font().underline());

    // The font now belongs to the application: a token change leaves it alone.
    QVERIFY(button->setThemeOverrides(QJsonObject { { "font", QJsonObject { { "scale", 2.0 } } } }));
    QCOMPARE(button->font().pixelSize(), 14);
}

void ButtonTest::iconGlyphAndQIconExcludeEachOther()
{
    Button button(QStringLiteral("Add"));
    button.setIcon(solidIcon(kIconColour));
    QSignalSpy noSignal(&button, &Button::veloraLayoutChanged);

    // This overload takes a single character, and the getter returns it as a string. Setting a
    // glyph removes the QIcon set before it, as the null check below shows.
    button.setIconGlyph(QChar(Typography::Icons::Add.at(0)), 20, QStringLiteral("Some Family"));
    QCOMPARE(button.iconGlyph(), Typography::Icons::Add);
    QCOMPARE(button.iconPixelSize(), 20);
    QCOMPARE(button.iconFontFamily(), QStringLiteral("Some Family"));
    QVERIFY(button.icon().isNull());

    // Size and family not passed fall back to the standard icon size and the built-in icon font;
    // they do not keep the 20 px and the family of the previous call.
    button.setIconGlyph(Typography::Icons::Save);
    QCOMPARE(button.iconPixelSize(), Typography::IconSize::Standard);
    QCOMPARE(button.iconFontFamily(), Typography::FontFamily::VeloraIcons);

    // A QIcon set later does not remove the glyph; an empty glyph removes both.
    button.setIcon(solidIcon(kIconColour));
    QCOMPARE(button.iconGlyph(), Typography::Icons::Save);
    button.setIconGlyph(QString());
    QVERIFY(button.iconGlyph().isEmpty());
    QVERIFY(button.iconFontFamily().isEmpty());
    QCOMPARE(button.iconPixelSize(), 0);
    QVERIFY(button.icon().isNull());
}

void ButtonTest::stateColours_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    // The value given to setInteractionState(), while down and underMouse stand for the live
    // state. In these rows disabled comes first, then a forced state other than Rest, then the
    // live state.
    QTest::addColumn<int>("forced");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("underMouse");
    QTest::addColumn<bool>("critical");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QColor>("text");

    const int standard = Button::Standard;
    const int accent = Button::Accent;
    const int subtle = Button::Subtle;
    const int rest = Button::Rest;
    // An invalid colour marks a part the button leaves unpainted. stateColours() replaces it with
    // what shows through at that place.
    const QColor none; // nothing painted: the image shows through
    const QColor white(Qt::white);

    QTest::newRow("standard rest") << standard << false << true << rest << false << false << false
                                   << token("controlDefault") << token("strokeDefault")
                                   << token("textPrimary");
    QTest::newRow("standard under the pointer")
        << standard << false << true << rest << false << true << false << token("controlSecondary")
        << token("strokeDefault") << token("textPrimary");
    QTest::newRow("standard down") << standard << false << true << rest << true << true << false
                                   << token("controlTertiary") << token("strokeDivider")
                                   << token("textSecondary");
    QTest::newRow("standard forced pressed, no pointer")
        << standard << false << true << int(Button::Pressed) << false << false << false
        << token("controlTertiary") << token("strokeDivider") << token("textSecondary");
    // Rest does not force anything: the button is held down and takes the pressed colours. Forcing
    // another state does override it, as in the next row, where Hover beats down.
    QTest::newRow("forced rest shows the live state")
        << standard << false << true << rest << true << false << false << token("controlTertiary")
        << token("strokeDivider") << token("textSecondary");
    QTest::newRow("forced hover wins over down")
        << standard << false << true << int(Button::Hover) << true << false << false
        << token("controlSecondary") << token("strokeDefault") << token("textPrimary");
    QTest::newRow("standard disabled")
        << standard << false << false << rest << false << false << false << token("controlDisabled")
        << token("strokeDivider") << token("textDisabled");
    QTest::newRow("disabled wins over forced pressed")
        << standard << false << false << int(Button::Pressed) << false << false << false
        << token("controlDisabled") << token("strokeDivider") << token("textDisabled");
    QTest::newRow("forced disabled on an enabled button")
        << accent << false << true << int(Button::Disabled) << false << false << false
        << token("controlDisabled") << token("strokeDivider") << token("textDisabled");
    // Checking a standard button gives it the accent colours. A subtle button keeps its own face
    // and marks the checked state with a fill and accent-coloured text instead.
    QTest::newRow("checked standard is accent")
        << standard << true << true << rest << false << false << false << token("accentDefault")
        << token("strokeStrong") << token("textOnAccent");
    QTest::newRow("checked standard disabled")
        << standard << true << false << rest << false << false << false << token("controlDisabled")
        << token("strokeDivider") << token("textDisabled");
    QTest::newRow("accent hover") << accent << false << true << int(Button::Hover) << false << false << false
                                  << token("accentSecondary") << token("strokeStrong")
                                  << token("textOnAccent");
    QTest::newRow("accent pressed") << accent << false << true << int(Button::Pressed) << false << false
                                    << false << token("accentTertiary") << none << token("textOnAccent");
    QTest::newRow("accent disabled") << accent << false << false << rest << false << false << false
                                     << token("controlDisabled") << token("strokeDivider")
                                     << token("textDisabled");
    QTest::newRow("subtle rest") << subtle << false << true << rest << false << false << false << none << none
                                 << token("textPrimary");
    QTest::newRow("subtle checked rest") << subtle << true << true << rest << false << false << false
                                         << token("subtleSecondary") << none << token("accentDefault");
    QTest::newRow("subtle checked pressed")
        << subtle << true << true << int(Button::Pressed) << false << false << false
        << token("subtleTertiary") << none << token("accentDefault");
    QTest::newRow("subtle hover") << subtle << false << true << int(Button::Hover) << false << false << false
                                  << token("subtleSecondary") << none << token("textPrimary");
    QTest::newRow("subtle disabled") << subtle << true << false << rest << false << false << false << none
                                     << none << token("textDisabled");
    QTest::newRow("critical rest") << standard << false << true << rest << false << false << true
                                   << token("controlDefault") << token("strokeDefault")
                                   << token("textPrimary");
    QTest::newRow("critical forced hover")
        << subtle << false << true << int(Button::Hover) << false << false << true << token("systemCritical")
        << none << token("textOnAccent");
    // The expected colour goes through rgb() to reduce it to eight bits per channel, the precision
    // a pixel read back from the image has. An unrounded result of darker() might not compare
    // equal.
    QTest::newRow("critical pressed")
        << accent << false << true << rest << true << true << true
        << QColor(token("systemCritical").darker(115).rgb()) << none << token("textOnAccent");
    // Disabled beats the critical colour too, even with Hover forced and the pointer over the
    // button.
    QTest::newRow("critical disabled")
        << standard << false << false << int(Button::Hover) << false << true << true
        << token("controlDisabled") << token("strokeDivider") << token("textDisabled");
    // For an unnamed style the checked state has no effect either: the colours are those of a
    // standard button at rest.
    QTest::newRow("style outside the enum")
        << 5 << true << true << rest << false << false << false << token("controlDefault")
        << token("strokeDefault") << token("textPrimary");
    Q_UNUSED(white);
}

void ButtonTest::stateColours()
{
    QFETCH(int, style);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(int, forced);
    QFETCH(bool, down);
    QFETCH(bool, underMouse);
    QFETCH(bool, critical);
    QFETCH(QColor, background);
    QFETCH(QColor, border);
    QFETCH(QColor, text);

    // A tall glyph-free text in a large font leaves pixels fully covered by the text colour.
    Button button(QStringLiteral("IIII"));
    button.setFontRole(Typography::FontRole::Display);
    // Comes after the role is set, since the hint depends on the font. The Display text would
    // otherwise be cut off.
    button.resize(button.sizeHint());
    useTokenColours(button);
    button.setVeloraStyle(Button::ButtonStyle(style));
    // QAbstractButton ignores setChecked() until the button is checkable, so the order of these
    // two calls matters.
    button.setCheckable(checked);
    button.setChecked(checked);
    button.setEnabled(enabled);
    button.setInteractionState(Button::InteractionState(forced));
    button.setDown(down);
    // No window is shown and no pointer moves, so the attribute that Qt normally maintains for
    // hovering is set by hand.
    button.setAttribute(Qt::WA_UnderMouse, underMouse);
    button.setCriticalOnHover(critical);

    const QImage image = renderWidget(button);
    const QColor shownBackground = background.isValid() ? background : QColor(Qt::white);
    // Where there is no border the face reaches the edge, so the edge pixel must show the face, or
    // the white image if the face is unpainted as well.
    const QColor shownBorder = border.isValid() ? border : shownBackground;
    const int middleY = button.height() / 2;
    // Four pixels from the left edge lies inside the border but still within the 12 px padding,
    // clear of the text. The two checks after it read the outermost row and column, away from the
    // rounded corners.
    QCOMPARE(image.pixelColor(4, middleY), shownBackground);
    QCOMPARE(image.pixelColor(button.width() / 2, 0), shownBorder);
    QCOMPARE(image.pixelColor(0, middleY), shownBorder);
    QVERIFY2(!boundsOf(image, text).isNull(), "no pixel in the text colour");
}

void ButtonTest::subtleStatesStandOutInHighContrast_data()
{
    // The test picks apart these names: the beginning selects the class and the end the state, so
    // a new row has to follow the same pattern.
    addScaleAndTextRows({ QStringLiteral("subtle hovered"), QStringLiteral("subtle pressed"),
        QStringLiteral("toggle checked"), QStringLiteral("hyperlink hovered"),
        QStringLiteral("hyperlink pressed") });
}

// A subtle face has no outline: the high-contrast theme's hover and press greys (1.3:1 and 2:1 on its
// black) and a checked toggle's grey were all that told the state, beside text inks barely apart.
// Each state must show a line across the face at 3:1 against the face at rest, unchecked.
void ButtonTest::subtleStatesStandOutInHighContrast()
{
    QFETCH(QString, state);
    QFETCH(double, scale);
    QFETCH(double, textScale);
    // Both scopes are declared before the button and so outlive it. They also have to be in place
    // before it is built and measured, because the hint taken below is meant to reflect this theme
    // and text scale.
    const ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
    const TextScaleScope text(textScale);
    std::unique_ptr<Button> button;
    if (state.startsWith(QLatin1String("hyperlink")))
        button = std::make_unique<HyperlinkButton>(QStringLiteral("Read the documentation"));
    else if (state.startsWith(QLatin1String("toggle")))
        button = std::make_unique<ToggleButton>(QStringLiteral("Pin to start"));
    else
        button = std::make_unique<Button>(QStringLiteral("Subtle button"));
    button->setVeloraStyle(Button::Subtle);
    button->resize(button->sizeHint());
    // A subtle button at rest paints no surface, so the page colour is what its states must stand
    // out from.
    const QColor page = button->themeColorsRef().bgCanvas;
    const QImage rest = renderOnPage(*button, page, scale);
    if (state.contains(QLatin1String("checked")))
        button->setChecked(true);
    // A pressed button is marked as hovered too, as it would be with a real pointer.
    if (state.endsWith(QLatin1String("hovered")) || state.endsWith(QLatin1String("pressed")))
        button->setAttribute(Qt::WA_UnderMouse);
    if (state.endsWith(QLatin1String("pressed")))
        button->setDown(true);
    const QImage marked = renderOnPage(*button, page, scale);
    // Looks for one continuous line that changed with enough contrast. Scattered changed pixels,
    // such as a new text colour, do not add up to the half width asked for below.
    const int run = longestRunChangedAtContrast(rest, marked, rest.rect());
    QVERIFY2(run >= rest.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(rest.width())));
}

void ButtonTest::pressedContentMovesDown_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("forced");
    QTest::addColumn<bool>("down");
    // How far down the content rectangle is moved, in logical pixels.
    QTest::addColumn<qreal>("y");

    QTest::newRow("rest") << int(Button::Standard) << int(Button::Rest) << false << 0.0;
    QTest::newRow("down") << int(Button::Standard) << int(Button::Rest) << true << 0.5;
    QTest::newRow("forced pressed, accent") << int(Button::Accent) << int(Button::Pressed) << false << 0.5;
    QTest::newRow("subtle stays") << int(Button::Subtle) << int(Button::Pressed) << false << 0.0;
    // The forced state decides the shift as it does the colours: shown as hovered, the content
    // stays put although the button is down.
    QTest::newRow("forced hover while down") << int(Button::Standard) << int(Button::Hover) << true << 0.0;
}

void ButtonTest::pressedContentMovesDown()
{
    QFETCH(int, style);
    QFETCH(int, forced);
    QFETCH(bool, down);
    QFETCH(qreal, y);

    ProbeButton button(QStringLiteral("Save"));
    button.resize(100, 32);
    button.setVeloraStyle(Button::ButtonStyle(style));
    button.setInteractionState(Button::InteractionState(forced));
    button.setDown(down);
    renderWidget(button);
    // One paint must ask for the content rectangle exactly once. The check also covers the call to
    // first() below, which needs a list that is not empty.
    QCOMPARE(button.surfaces.size(), 1);
    // The shift applies to the rectangle's position; its size remains the button's full 100 by 32.
    QCOMPARE(button.surfaces.first(), QRectF(0, y, 100, 32));
}

void ButtonTest::contentPaintRectCentresContent()
{
    ProbeButton button(QStringLiteral("IIII"));
    button.setFontRole(Typography::FontRole::Subtitle);
    button.resize(300, 40);
    useTokenColours(button);
    // The surface is 300 px wide but the content may use just the left 100, so the text must
    // centre at 50 and not at 150. Two pixels are allowed for bearings and rounding.
    button.contentOverride = QRectF(0, 0, 100, 40);
    const QImage image = renderWidget(button);
    const QRect text = boundsOf(image, token("textPrimary"));
    QVERIFY(!text.isNull());
    QVERIFY2(qAbs(text.center().x() - 50) <= 2, qPrintable(QString::number(text.center().x())));
}

void ButtonTest::iconRowOrder_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("iconLeftOfText");
    QTest::addColumn<bool>("textShown");
    QTest::addColumn<bool>("iconShown");

    QTest::newRow("icon before") << int(Button::IconBefore) << false << QPoint() << true << true << true;
    QTest::newRow("icon after") << int(Button::IconAfter) << false << QPoint() << false << true << true;
    QTest::newRow("icon before, right to left")
        << int(Button::IconBefore) << true << QPoint() << false << true << true;
    // Right-to-left mirrors the row, so "after" the text means on its left.
    QTest::newRow("icon after, right to left")
        << int(Button::IconAfter) << true << QPoint() << true << true << true;
    QTest::newRow("offset moves the pixmap")
        << int(Button::IconBefore) << false << QPoint(-5, 3) << true << true << true;
    QTest::newRow("icon only") << int(Button::IconOnly) << false << QPoint() << true << false << true;
    QTest::newRow("text only hides the QIcon")
        << int(Button::TextOnly) << false << QPoint() << true << true << false;
}

void ButtonTest::iconRowOrder()
{
    QFETCH(int, layout);
    QFETCH(bool, rightToLeft);
    QFETCH(QPoint, offset);
    QFETCH(bool, iconLeftOfText);
    QFETCH(bool, textShown);
    QFETCH(bool, iconShown);

    Button button(QStringLiteral("IIII"));
    button.setFontRole(Typography::FontRole::Subtitle);
    // Equal to the side of the pixmap, so the icon is painted unscaled and its 16 by 16 bounds can
    // be compared exactly.
    button.setIconSize(QSize(16, 16));
    button.setIcon(solidIcon(kIconColour));
    button.setVeloraLayout(Button::ButtonLayout(layout));
    button.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    button.setIconOffset(offset);
    button.resize(240, 48);
    useTokenColours(button);

    const QImage image = renderWidget(button);
    const QRect icon = boundsOf(image, kIconColour);
    const QRect text = boundsOf(image, token("textPrimary"));
    QCOMPARE(!icon.isNull(), iconShown);
    QCOMPARE(!text.isNull(), textShown);
    if (iconShown)
        QCOMPARE(icon.size(), QSize(16, 16));

    const QFontMetrics metrics(button.font());
    const int textWidth = metrics.horizontalAdvance(button.text());
    if (iconShown && textShown) {
        QCOMPARE(icon.right() < text.left(), iconLeftOfText);
        // Icon, gap and text are centred as one row; the offset moves the icon only.
        const qreal rowLeft = (240 - (16 + 8 + textWidth)) / 2.0;
        const qreal iconLeft = (iconLeftOfText ? rowLeft : rowLeft + textWidth + 8) + offset.x();
        QVERIFY2(qAbs(icon.left() - iconLeft) <= 1,
            qPrintable(QStringLiteral("%1 vs %2").arg(icon.left()).arg(iconLeft)));
        // The icon is centred in the 48 px height: its top is 24 - 8 = 16, or 19 with the row's
        // offset of 3.
        QCOMPARE(icon.top(), 24 - 8 + offset.y());
    } else if (iconShown) {
        // Alone, the icon is centred on both axes: (240 - 16) / 2 = 112 and (48 - 16) / 2 = 16.
        QCOMPARE(icon.topLeft(), QPoint(112, 16));
    }
}

void ButtonTest::glyphLayouts()
{
    // IconOnly paints only the glyph, centred in whatever width the button is given.
    Button iconOnly(QStringLiteral("Some long text"));
    iconOnly.setIconGlyph(Typography::Icons::Add, 16);
    iconOnly.setVeloraLayout(Button::IconOnly);
    iconOnly.resize(200, 40);
    useTokenColours(iconOnly);
    const QRect glyph = inkBounds(renderWidget(iconOnly), token("controlDefault"), QRect(2, 2, 196, 36));
    QVERIFY(!glyph.isNull());
    // A 16 px glyph centred in 200 px spans 92 to 108. Had the hidden text kept its place in the
    // row, the glyph would be far to the left of that.
    QVERIFY2(glyph.left() >= 92 && glyph.right() <= 108,
        qPrintable(QStringLiteral("%1..%2").arg(glyph.left()).arg(glyph.right())));

    // TextOnly still paints a glyph, before the text.
    Button withGlyph(QStringLiteral("Add"));
    withGlyph.setIconGlyph(Typography::Icons::Add, 16);
    withGlyph.resize(200, 40);
    useTokenColours(withGlyph);
    Button textAlone(QStringLiteral("Add"));
    textAlone.resize(200, 40);
    useTokenColours(textAlone);
    const QRect both = inkBounds(renderWidget(withGlyph), token("controlDefault"), QRect(2, 2, 196, 36));
    const QRect text = inkBounds(renderWidget(textAlone), token("controlDefault"), QRect(2, 2, 196, 36));
    // The glyph and its gap add 16 + 8 = 24 px to a centred row, so the row starts 12 px further
    // left and the text moves 12 px to the right. The threshold of 8 leaves room for the blank
    // margin beside the glyph's ink; the right edge is checked against the full 12.
    QVERIFY(both.left() < text.left() - 8);
    QVERIFY(qAbs(both.right() - (text.right() + 12)) <= 2);
}

void ButtonTest::glyphScaleAndOffset()
{
    // Builds a new button for each call, so no setting carries over from one case to the next.
    // Without text the glyph is alone in the centre, and the bounds are its own.
    const auto glyphBounds = [](double scale, QPoint offset, double rotation) {
        Button button;
        button.setIconGlyph(Typography::Icons::Add, 16);
        button.setIconScale(scale);
        button.setIconOffset(offset);
        button.setIconRotation(rotation);
        button.resize(80, 60);
        useTokenColours(button);
        return inkBounds(renderWidget(button), token("controlDefault"), QRect(2, 2, 76, 56));
    };
    const QRect plain = glyphBounds(1.0, QPoint(), 0);
    const QRect doubled = glyphBounds(2.0, QPoint(), 0);
    const QRect moved = glyphBounds(1.0, QPoint(7, -4), 0);
    const QRect turned = glyphBounds(1.0, QPoint(), 90);
    QVERIFY(!plain.isNull());
    // Antialiased edges can cost a pixel on either side: a plain glyph 10 px wide must come out at
    // least 18 px wide when doubled. Its centre has to stay where it was.
    QVERIFY2(doubled.width() >= 2 * plain.width() - 2,
        qPrintable(QStringLiteral("%1 %2").arg(doubled.width()).arg(plain.width())));
    QVERIFY(qAbs(doubled.center().x() - plain.center().x()) <= 1);
    // An exact match is possible because an offset in whole pixels moves the same antialiased
    // pixels without redrawing them differently.
    QCOMPARE(moved, plain.translated(7, -4));
    // The plus sign is symmetric: a quarter turn about its centre keeps it in place.
    QVERIFY(qAbs(turned.center().x() - plain.center().x()) <= 1
        && qAbs(turned.center().y() - plain.center().y()) <= 1);
}

void ButtonTest::focusRing()
{
    QWidget window;
    window.resize(300, 200);
    auto *other = new Button(QStringLiteral("Other"), &window);
    auto *button = new Button(QStringLiteral("Save"), &window);
    button->setGeometry(150, 120, 100, 32);
    useTokenColours(*button);
    window.show();
    // Keyboard focus needs an active window, so being exposed would not be enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The border's row and the first row inside it, in the middle of the top edge.
    const auto edge = [button] {
        const QImage image = renderWidget(*button);
        return std::pair(image.pixelColor(50, 0), image.pixelColor(50, 2));
    };
    // Pairs of outer and inner colour, to be compared with what edge() reads. The focus ring
    // replaces the colour in both places, so either one failing shows up.
    const auto plain = std::pair(token("strokeDefault"), token("controlDefault"));
    const auto ring = std::pair(token("strokeFocusOuter"), token("strokeFocusInner"));

    // A click gives focus without the ring; Tab brings it.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->hasFocus());
    QCOMPARE(edge(), plain);
    // The two buttons are the window's whole tab chain. One Tab leaves the button and the next
    // returns to it, this time with focus given by the keyboard.
    QTest::keyClick(button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), other);
    QTest::keyClick(other, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(edge(), ring);

    button->setFocusVisual(false);
    QCOMPARE(edge(), plain);
    button->setFocusVisual(true);
    // Forcing the disabled look hides the ring but does not take the focus away. Back at Rest the
    // ring returns without another Tab.
    button->setInteractionState(Button::Disabled);
    QCOMPARE(edge(), std::pair(token("strokeDivider"), token("controlDisabled")));
    button->setInteractionState(Button::Rest);
    QCOMPARE(edge(), ring);
    other->setFocus();
    QTRY_VERIFY(!button->hasFocus());
    QCOMPARE(edge(), plain);
}

void ButtonTest::cornerRadiiShapeTheSurface()
{
    Button button;
    button.resize(100, 32);
    useTokenColours(button);
    // The order is top-left, top-right, bottom-right, bottom-left, giving 0, 8, 0 and 100 after
    // clamping. The pixel checks below go round the corners in that order.
    button.setCornerRadii(QMargins(-3, 8, 0, 100));
    const QImage image = renderWidget(button);
    const QColor border = token("strokeDefault");
    const QColor white(Qt::white);
    // Square top-left and bottom-right corners (the bevel join leaves the very corner pixel half covered).
    QVERIFY(image.pixelColor(0, 0) != white);
    QCOMPARE(image.pixelColor(2, 0), border);
    QCOMPARE(image.pixelColor(0, 2), border);
    QVERIFY(image.pixelColor(99, 31) != white);
    QCOMPARE(image.pixelColor(97, 31), border);
    QCOMPARE(image.pixelColor(99, 0), white); // top-right, radius 8
    QCOMPARE(image.pixelColor(99, 2), white);
    QCOMPARE(image.pixelColor(99, 10), border);
    // Bottom-left, clamped to half the height: the parabolic corner leaves the edge 16 px up.
    QCOMPARE(image.pixelColor(0, 27), white);
    QCOMPARE(image.pixelColor(4, 31), white);
    QCOMPARE(image.pixelColor(0, 13), border);
    QCOMPARE(image.pixelColor(18, 31), border);
}

void ButtonTest::borderLandsOnDevicePixels_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<int>("borderRows");

    // The one-pixel border is rounded to whole device pixels: 1.25 becomes 1 row, while 1.5
    // becomes 2.
    QTest::newRow("1") << 1.0 << 1;
    QTest::newRow("1.25") << 1.25 << 1;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2") << 2.0 << 2;
}

void ButtonTest::borderLandsOnDevicePixels()
{
    QFETCH(qreal, dpr);
    QFETCH(int, borderRows);

    Button button;
    button.resize(64, 32);
    useTokenColours(button);
    const QImage image = renderWidget(button, dpr);
    // The middle column stays clear of the rounded corners, so the rows read below are border or
    // surface alone.
    const int x = image.width() / 2;
    for (int row = 0; row < borderRows; ++row)
        QCOMPARE(image.pixelColor(x, row), token("strokeDefault"));
    // The row just inside must already have the pure surface colour. A border at a fraction of a
    // pixel would leave a blend here or in the rows before.
    QCOMPARE(image.pixelColor(x, borderRows), token("controlDefault"));
    const int bottom = image.height() - 1;
    for (int row = 0; row < borderRows; ++row)
        QCOMPARE(image.pixelColor(x, bottom - row), token("strokeDefault"));
    QCOMPARE(image.pixelColor(x, bottom - borderRows), token("controlDefault"));
}

void ButtonTest::borderLandsOnDevicePixelsAtFractionalOffsets()
{
    // Half a device pixel to the right: the surface snaps to the next whole pixel instead of blurring.
    Button button;
    button.resize(64, 32);
    useTokenColours(button);
    // Six pixels wider than the button, so that the column to the right of the shifted surface can
    // be checked as well.
    QImage image(70, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0.5, 0);
    // Leaving out the window background flag keeps the image white wherever the button itself
    // paints nothing, which the checks at both outer columns rely on.
    button.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    QCOMPARE(image.pixelColor(0, 16), QColor(Qt::white));
    QCOMPARE(image.pixelColor(1, 16), token("strokeDefault"));
    QCOMPARE(image.pixelColor(2, 16), token("controlDefault"));
    // The 64 px surface moves as a whole and covers columns 1 to 64, so snapping has not changed
    // its width.
    QCOMPARE(image.pixelColor(64, 16), token("strokeDefault"));
    QCOMPARE(image.pixelColor(65, 16), QColor(Qt::white));
}

void ButtonTest::surfacesOfDifferentLooksStayApart()
{
    // Same size, different radii, colours and scales: none may show another's surface.
    Button button;
    button.resize(80, 30);
    useTokenColours(button);
    // Each look is painted before the next is set, at an unchanged size. A surface found again by
    // size alone would show the earlier one.
    const QImage rounded = renderWidget(button);
    button.setCornerRadii(QMargins());
    const QImage square = renderWidget(button);
    QVERIFY(rounded.pixelColor(0, 0) != square.pixelColor(0, 0));
    QCOMPARE(square.pixelColor(2, 0), token("strokeDefault"));

    button.setVeloraStyle(Button::Accent);
    QCOMPARE(renderWidget(button).pixelColor(4, 15), token("accentDefault"));
    // Changes the colour behind the same style and token name, after the accent surface has been
    // painted once. The section "light" applies because the theme is back at its starting state
    // for this test.
    QVERIFY(button.setThemeOverrides(
        QJsonObject { { "light", QJsonObject { { "accentDefault", "#123456" } } } }));
    QCOMPARE(renderWidget(button).pixelColor(4, 15), QColor(0x12, 0x34, 0x56));

    const QImage doubled = renderWidget(button, 2.0);
    QCOMPARE(doubled.size(), QSize(160, 60));
    // The point (4, 15) read above, doubled for the scale. The image size of 160 by 60 confirms
    // that the surface was painted at device resolution.
    QCOMPARE(doubled.pixelColor(8, 30), QColor(0x12, 0x34, 0x56));
}

void ButtonTest::contentOpacityCoversSurface()
{
    Button button(QStringLiteral("IIII"));
    button.setFontRole(Typography::FontRole::Display);
    button.resize(button.sizeHint());
    useTokenColours(button);
    button.setContentOpacity(0.5);
    // On black, half opacity leaves exactly half of each channel, since the background adds
    // nothing: a channel of 250 shows as 125. One step is allowed for rounding.
    const QImage image = renderWidget(button, 1.0, Qt::black);
    const QColor surface = image.pixelColor(4, button.height() / 2);
    const QColor border = image.pixelColor(button.width() / 2, 0);
    QVERIFY(qAbs(surface.red() - token("controlDefault").red() / 2) <= 1);
    QVERIFY(qAbs(border.green() - token("strokeDefault").green() / 2) <= 1);
    // The text too: at most half its blue reaches the image.
    int bluest = 0;
    // The highest blue value of the whole image is taken to be the text's. That holds as long as
    // textPrimary has more blue than the surface and border tokens.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            bluest = std::max(bluest, qBlue(image.pixel(x, y)));
    }
    QVERIFY2(qAbs(bluest - token("textPrimary").blue() / 2) <= 1, qPrintable(QString::number(bluest)));
}

void ButtonTest::multiLineTextIsCentredPerLine()
{
    Button button(QStringLiteral("IIIIIIII\nII"));
    button.setFontRole(Typography::FontRole::Subtitle);
    const QFontMetrics metrics(button.font());
    const QSize text = metrics.size(0, button.text());
    // The block of text is as wide as its longest line and as high as both lines, plus 12 px on
    // the left and right and 8 px above and below.
    QCOMPARE(button.sizeHint(), text + QSize(24, 16));

    // Keeping the hinted height puts the first line right below the 8 px padding, where the two
    // crops below expect it.
    button.resize(200, button.sizeHint().height());
    useTokenColours(button);
    const QImage image = renderWidget(button);
    const QColor ink = token("textPrimary");
    const int lineHeight = metrics.lineSpacing();
    // The crops meet at the line boundary, so neither contains ink from the other line. Both start
    // at x = 0, which keeps their horizontal centres comparable.
    const QRect firstLine = boundsOf(image.copy(0, 0, 200, 8 + lineHeight), ink);
    const QRect secondLine = boundsOf(image.copy(0, 8 + lineHeight, 200, lineHeight), ink);
    QVERIFY(!firstLine.isNull() && !secondLine.isNull());
    // Two letters against eight is about a quarter of the width, well under half. Equal centres
    // with such different widths rule out lines aligned at the left.
    QVERIFY(secondLine.width() < firstLine.width() / 2);
    QVERIFY(qAbs(firstLine.center().x() - secondLine.center().x()) <= 2);
}

void ButtonTest::slotsMayDeleteTheButton_data()
{
    QTest::addColumn<int>("signal");
    // The number selects which signal gets the deleting slot in slotsMayDeleteTheButton().
    QTest::newRow("pressed") << 0;
    QTest::newRow("released") << 1;
    QTest::newRow("clicked") << 2;
}

void ButtonTest::slotsMayDeleteTheButton()
{
    QFETCH(int, signal);

    QWidget window;
    // QPointer turns null when the button is destroyed, which is how the test sees that the slot
    // ran and avoids a second delete.
    QPointer<Button> button = new Button(QStringLiteral("Delete me"), &window);
    button->resize(100, 32);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Deletes at once instead of using deleteLater(), so the button is gone while it is still
    // inside its own mouse handling. Code in Button that runs after emitting a signal must not
    // touch its members unless it has checked that it still exists.
    const auto remove = [&button] { delete button.data(); };
    if (signal == 0)
        connect(button, &QAbstractButton::pressed, &window, remove);
    else if (signal == 1)
        connect(button, &QAbstractButton::released, &window, remove);
    else
        connect(button, &QAbstractButton::clicked, &window, remove);

    QTest::mousePress(button.data(), Qt::LeftButton, {}, QPoint(50, 16));
    // In the "pressed" row the button no longer exists at this point, so there is nothing to
    // release.
    if (button)
        QTest::mouseRelease(button.data(), Qt::LeftButton, {}, QPoint(50, 16));
    QVERIFY(button.isNull());
}

namespace {

// What the shared table answers for a text, beside a measurement made afresh.
QPair<int, int> advances(const QFont &font, QPaintDevice *device, const QString &text)
{
    // The metrics are bound to the device, so its resolution enters the measurement. The first
    // value of the pair comes from the shared table, the second from these metrics directly.
    const QFontMetrics metrics(font, device);
    return { velora::basicinput::detail::sharedTextAdvance(metrics, font, text),
        metrics.horizontalAdvance(text) };
}

} // namespace

void ButtonTest::sharedAdvancesKeepEveryInputApart_data()
{
    QTest::addColumn<QString>("change");
    // The row names are also the values that the test compares, so a renamed row needs the
    // matching branch below. "resolution" has no branch of its own when the font is chosen and
    // ends up in the last one, which switches the device.
    for (const char *change :
        { "text", "pixel size", "weight", "letter spacing", "kerning", "family", "resolution" })
        QTest::newRow(change) << QString::fromLatin1(change);
}

// Advances are shared by text, font and resolution: a text measured once must not answer for the
// same text in another font or at another resolution, nor another text.
void ButtonTest::sharedAdvancesKeepEveryInputApart()
{
    QFETCH(QString, change);
    const Button button;
    QFont base = roleFont(button, Typography::FontRole::Body);
    // Pixel sizes are the same at every resolution: the resolution row measures in points.
    if (change == QLatin1String("resolution"))
        base.setPointSizeF(10.5);
    // Pairs such as AV and To are usually kerned, so turning kerning off has something to change
    // in the width.
    const QString text = QStringLiteral("AVAV Tower 12");
    QImage screen(8, 8, QImage::Format_ARGB32_Premultiplied);
    QImage dense = screen;
    // Twice the dots per metre is twice the resolution: a font of 10.5 points then covers twice as
    // many pixels, while one set in pixels would measure the same.
    dense.setDotsPerMeterX(screen.dotsPerMeterX() * 2);
    dense.setDotsPerMeterY(screen.dotsPerMeterY() * 2);

    // Puts the base entry into the shared table. The lookup for the changed input comes after it,
    // and would be given this value if that input were missing from the key.
    const QPair<int, int> seeded = advances(base, &screen, text);
    QCOMPARE(seeded.first, seeded.second);

    QFont font = base;
    QPaintDevice *device = &screen;
    QString other = text;
    if (change == QLatin1String("text"))
        other = text + QStringLiteral(" and more");
    else if (change == QLatin1String("pixel size"))
        font.setPixelSize(base.pixelSize() + 9);
    else if (change == QLatin1String("weight"))
        font = roleFont(button, Typography::FontRole::BodyStrong);
    else if (change == QLatin1String("letter spacing"))
        font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    else if (change == QLatin1String("kerning"))
        font.setKerning(!base.kerning());
    else if (change == QLatin1String("family"))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont), font.setPixelSize(base.pixelSize());
    else
        device = &dense;

    const QPair<int, int> changed = advances(font, device, other);
    // Had the change left the width as it was, a wrongly shared entry would give the right number
    // by chance. The row fails in that case instead of passing without meaning.
    QVERIFY2(changed.second != seeded.second, "the change must alter the measurement to prove anything");
    QCOMPARE(changed.first, changed.second);
    // The first entry is still there and still right.
    QCOMPARE(advances(base, &screen, text), seeded);
}

// Removing fonts changes what a family resolves to: nothing measured before may be answered again.
void ButtonTest::sharedAdvancesForgetRemovedFonts()
{
    QFont icons(Typography::FontFamily::VeloraIcons);
    icons.setPixelSize(20);
    QImage screen(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QString text = QStringLiteral("More commands");
    // Measured while the icon font is still loaded, so that the table holds an entry which
    // removing the font makes outdated.
    const QPair<int, int> before = advances(icons, &screen, text);
    QCOMPARE(before.first, before.second);

    QVERIFY(QFontDatabase::removeAllApplicationFonts());
    // Font, device and text are the same as before, so a table that was not emptied would return
    // the old advance. The family name now resolves to some other font, and the fresh measurement
    // shows its width.
    const QPair<int, int> after = advances(icons, &screen, text);
    QVERIFY2(after.second != before.second, "the icon font must have measured otherwise");
    QCOMPARE(after.first, after.second);
}

// The moc output has to be included after the class, because a class with Q_OBJECT defined in a
// source file gets its meta-object code from there.
ZUZEZUZA_TEST(ButtonTest);
#include "tst_button.moc"
