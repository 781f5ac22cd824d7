/*
 * Tests a button that carries a second, smaller line of text under its title. Geometry tests
 * rebuild the expected sizes and rectangles from font metrics. Painting tests render the widget to
 * an image and look at the ink on the second line's rows, while the colour test runs a table of
 * states through one getter. Each test makes its own widgets, but theme state is shared and is
 * reset before every run.
 */
#include "TestRunner.h"

#include "ButtonTestSupport.h"

#include "basicinput/CompoundButton.h"
#include "core/Resources.h"

#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cmath>

using velora::basicinput::Button;
using velora::basicinput::CompoundButton;
using namespace zuzezuza::test;

class CompoundButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void withoutSecondTextItIsALargeButton();
    void twoLineGeometry();
    void secondTextIsElidedWithMargins();
    void hintHoldsTheWholeSecondText_data();
    void hintHoldsTheWholeSecondText();
    void accessibleDescriptionFollows();
    void secondaryTextColor_data();
    void secondaryTextColor();
    void themeChangeRemeasures();
};

void CompoundButtonTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
}

void CompoundButtonTest::init()
{
    // Qt Test calls this before each test function and again for each data row, so no row inherits
    // theme state from the one before.
    resetThemeState();
}

void CompoundButtonTest::withoutSecondTextItIsALargeButton()
{
    CompoundButton compound(QStringLiteral("Title"));
    Button large(QStringLiteral("Title"));
    // The plain button has to be raised to Large by hand, whereas the compound button must report
    // that size without being told.
    large.setVeloraSize(Button::Large);
    QCOMPARE(compound.objectName(), QStringLiteral("veloraCompoundButton"));
    QCOMPARE(compound.veloraSize(), Button::Large);
    QCOMPARE(compound.sizeHint(), large.sizeHint());
    QCOMPARE(compound.minimumSizeHint(), large.sizeHint());

    // Equal sizes and equal colours leave the painting itself as the only thing that can differ
    // when the two images are compared pixel by pixel.
    compound.resize(160, 48);
    large.resize(160, 48);
    useTokenColours(compound);
    useTokenColours(large);
    QCOMPARE(renderWidget(compound), renderWidget(large));
}

void CompoundButtonTest::twoLineGeometry()
{
    CompoundButton button(QStringLiteral("Title"), QStringLiteral("A somewhat longer description"));
    // The spy is attached after construction, so the text passed to the constructor is not
    // counted.
    QSignalSpy spy(&button, &CompoundButton::secondaryTextChanged);
    const QFontMetrics primary(button.font());
    const QFont secondaryFont = button.themeFont(Typography::FontRole::Caption).toQFont();
    const QFontMetrics secondary(secondaryFont);
    // The fractional advance is rounded up: 100.2 needs 101 px, and a hint built on 100 would be
    // too narrow for the text.
    const int advance
        = int(std::ceil(QFontMetricsF(secondaryFont).horizontalAdvance(button.secondaryText())));
    // The wider line plus 16 px on each side gives the width. The height is both lines, a 4 px gap
    // and 16 px of padding, but at least 48: lines of 20 and 16 give 56, while 15 and 12 give 47
    // and are raised to 48.
    const QSize hint(std::max(primary.horizontalAdvance(button.text()) + 32, advance + 32),
        std::max(48, primary.height() + secondary.height() + 4 + 16));
    QCOMPARE(button.sizeHint(), hint);
    QCOMPARE(button.minimumSizeHint(), hint);

    // The main text is centred in the upper line of a vertically centred two-line block.
    button.resize(300, 80);
    const QRectF surface(0, 0, 300, 80);
    // With line heights of 20 and 16 the block is 40 high, so it starts at 20 and the second line
    // at 20 + 20 + 4 = 44.
    const qreal top = (80 - (primary.height() + 4 + secondary.height())) / 2.0;
    const QRectF line = button.secondaryPaintRect(surface);
    QCOMPARE(line, QRectF(16, top + primary.height() + 4, 300 - 32, secondary.height()));

    button.setSecondaryText(button.secondaryText());
    QCOMPARE(spy.count(), 0);
    button.setSecondaryText(QString());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString());
    // A 20 px surface cannot hold two 16 px margins. The width must stop at 0 instead of becoming
    // 20 - 32 = -12.
    QCOMPARE(button.secondaryPaintRect(QRectF(0, 0, 20, 80)).width(), 0.0);
}

void CompoundButtonTest::secondTextIsElidedWithMargins()
{
    CompoundButton button(
        QStringLiteral("T"), QStringLiteral("IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIII"));
    // The margins leave 120 - 32 = 88 px, far less than the long run of letters needs, so the
    // second line has to be shortened.
    button.resize(120, 64);
    useTokenColours(button);
    const QImage image = renderWidget(button);
    const QRectF line = button.secondaryPaintRect(QRectF(0, 0, 120, 64));
    // Everything inside the border, on the second line's rows.
    const QRect rows(2, int(line.top()), 116, int(line.height()));
    const QRect ink = inkBounds(image, token("controlDefault"), rows);
    QVERIFY(!ink.isNull());
    // QRect::right() is the last column inside the rectangle, so ink may reach column 103 and
    // leaves 104 to 119 free.
    QVERIFY2(ink.left() >= 16 && ink.right() < 120 - 16,
        qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
}

void CompoundButtonTest::hintHoldsTheWholeSecondText_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    for (const double scale : { 1.0, 1.5, 2.0, 3.0 }) {
        QTest::addRow("back up, %g", scale) << scale << "Back up now" << "Copies new and changed files";
        QTest::addRow("install, %g", scale) << scale << "Install update" << "Restarts when you are ready";
    }
}

// At its size hint the button shows its whole description, at every font scale: the second line is
// drawn there exactly as in a button with room to spare, not cut short by the fraction of a pixel
// that a whole-pixel measure of its advance leaves out.
void CompoundButtonTest::hintHoldsTheWholeSecondText()
{
    QFETCH(double, scale);
    QFETCH(QString, title);
    QFETCH(QString, description);
    // Colours and font scale go into one object, so that a single setThemeOverrides() call applies
    // both.
    QJsonObject colours;
    for (const auto &[key, colour] : tokenColours())
        colours.insert(QLatin1String(key), colour.name(QColor::HexRgb));
    const QJsonObject overrides { { "light", colours }, { "font", QJsonObject { { "scale", scale } } } };
    // Draws the button wider than its hint by the given amount and returns only the inked part of
    // the second line. Cropping to the ink removes the line's position from the comparison, so
    // images from buttons of different widths match when the same glyphs were drawn.
    const auto secondLine = [&](int extra) {
        CompoundButton button(title, description);
        // The overrides come before the resize because the hint depends on the font scale.
        button.setThemeOverrides(overrides);
        button.resize(button.sizeHint() + QSize(extra, 0));
        const QImage image = renderWidget(button);
        const QRectF line = button.secondaryPaintRect(QRectF(button.rect()));
        const QRect rows(2, int(line.top()), button.width() - 4, int(line.height()));
        const QRect ink = inkBounds(image, token("controlDefault"), rows);
        return image.copy(ink);
    };
    const QImage atHint = secondLine(0);
    QVERIFY(!atHint.isNull());
    QCOMPARE(atHint, secondLine(200));
}

void CompoundButtonTest::accessibleDescriptionFollows()
{
    CompoundButton button(QStringLiteral("Title"), QStringLiteral("First"));
    QCOMPARE(button.accessibleDescription(), QStringLiteral("First"));
    button.setSecondaryText(QStringLiteral("Second"));
    QCOMPARE(button.accessibleDescription(), QStringLiteral("Second"));

    // Once the application has set a description of its own, later changes of the second text must
    // not overwrite it.
    button.setAccessibleDescription(QStringLiteral("Chosen by the application"));
    button.setSecondaryText(QStringLiteral("Third"));
    QCOMPARE(button.accessibleDescription(), QStringLiteral("Chosen by the application"));
}

void CompoundButtonTest::secondaryTextColor_data()
{
    // Enum values travel as int columns and are cast back in the test function.
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("forced");
    QTest::addColumn<bool>("underMouse");
    QTest::addColumn<bool>("critical");
    QTest::addColumn<QColor>("expected");

    QColor onAccent = token("textOnAccent");
    onAccent.setAlpha(220);
    const int rest = Button::Rest;
    QTest::newRow("standard") << int(Button::Standard) << false << true << rest << false << false
                              << token("textSecondary");
    // The disabled colour wins over both the accent style and the critical flag; the next row
    // expects the same from a forced state on an enabled widget.
    QTest::newRow("disabled widget") << int(Button::Accent) << false << false << rest << false << true
                                     << token("textDisabled");
    QTest::newRow("forced disabled") << int(Button::Standard) << false << true << int(Button::Disabled)
                                     << true << true << token("textDisabled");
    // The critical flag needs a hovered or pressed state to matter. It then gives the opaque
    // on-accent colour, while at rest the style's own colour stays, here with alpha 220.
    QTest::newRow("critical under the pointer")
        << int(Button::Standard) << false << true << rest << true << true << token("textOnAccent");
    QTest::newRow("critical forced pressed") << int(Button::Subtle) << false << true << int(Button::Pressed)
                                             << false << true << token("textOnAccent");
    QTest::newRow("critical at rest")
        << int(Button::Accent) << false << true << rest << false << true << onAccent;
    QTest::newRow("accent") << int(Button::Accent) << false << true << rest << false << false << onAccent;
    QTest::newRow("checked standard")
        << int(Button::Standard) << true << true << rest << false << false << onAccent;
    // Being checked changes the colour for the standard style but not for the subtle one.
    QTest::newRow("checked subtle") << int(Button::Subtle) << true << true << rest << false << false
                                    << token("textSecondary");
}

void CompoundButtonTest::secondaryTextColor()
{
    QFETCH(int, style);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(int, forced);
    QFETCH(bool, underMouse);
    QFETCH(bool, critical);
    QFETCH(QColor, expected);

    CompoundButton button(QStringLiteral("Title"), QStringLiteral("Description"));
    useTokenColours(button);
    button.setVeloraStyle(Button::ButtonStyle(style));
    // Checkable must be set first, since QAbstractButton ignores setChecked() on a button that is
    // not checkable.
    button.setCheckable(checked);
    button.setChecked(checked);
    button.setEnabled(enabled);
    button.setInteractionState(Button::InteractionState(forced));
    // Setting the attribute directly simulates hovering without a shown window or a real pointer.
    button.setAttribute(Qt::WA_UnderMouse, underMouse);
    button.setCriticalOnHover(critical);
    QCOMPARE(button.secondaryTextColor(), expected);
}

void CompoundButtonTest::themeChangeRemeasures()
{
    CompoundButton button(QStringLiteral("Title"), QStringLiteral("Description"));
    const QSize before = button.sizeHint();
    QVERIFY(button.setThemeOverrides(QJsonObject { { "font", QJsonObject { { "scale", 2.0 } } } }));
    // Both dimensions must grow, so a size cached before the override would fail here. The height
    // also has to climb past its 48 px minimum.
    const QSize after = button.sizeHint();
    QVERIFY(after.width() > before.width() && after.height() > before.height());
}

// The test class is declared in a source file, so its moc output has to be included after it to
// supply the meta-object.
ZUZEZUZA_TEST(CompoundButtonTest);
#include "tst_compoundbutton.moc"
