/*
 * Drives a radio button through its public setters and synthetic mouse, key, focus and hover
 * events, then checks properties, signal counts and rendered pixels. Geometry follows one rule, an
 * 8 px margin before a vertically centred circle, from which the helpers derive where to sample.
 * Two values shape the dot: check progress runs to 1.0 as a check or uncheck transition settles,
 * and dot scale multiplies its size on hover. Tests that sample colours first switch to a distinct
 * palette, so neighbouring parts can be told apart. Theme, font scale and motion mode are
 * process-wide, so each test begins from a reset.
 */
#include "TestRunner.h"
#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "ToggleTestSupport.h"

#include "basicinput/RadioButton.h"
#include "core/Resources.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::basicinput::RadioButton;
namespace toggles = zuzezuza::test::toggles;

namespace {

// The circle sits this far in from the leading edge, as the check box's box does.
constexpr int kMargin = 8;

// The circle's rectangle in a left-to-right button.
QRect circleRect(const RadioButton &button)
{
    // Centring uses integer division: a 40 px circle in a 48 px high button starts at y = 4. The
    // rectangle holds for left-to-right layout only, so the mirrored test works out its own
    // positions from the right edge.
    const int side = button.circleSize();
    return QRect(kMargin, (button.height() - side) / 2, side, side);
}

// Width of the dot along the row just above the circle's centre line (a 40 px circle).
int dotWidth(RadioButton &button)
{
    // Renders afresh on each call, so the result reflects the button's state at that moment,
    // including the middle of an animation.
    const QImage image = toggles::render(button);
    const QRect circle = circleRect(button);
    const int row = circle.top() + circle.height() / 2 - 1;
    // The fill is sampled from the button itself, 3 px in from the circle's left edge, so the
    // measurement does not depend on which state colour is showing. The scan covers offsets 3 to
    // 36 of a 40 px circle, which keeps the rim and the page on both sides out of the run.
    const QColor fill = toggles::pixel(image, circle.left() + 3, row);
    return toggles::inkRun(image, row, toggles::token("textOnAccent"), fill, circle.left() + 3,
        circle.left() + circle.width() - 4);
}

} // namespace

// Qt Test calls the private slots in declaration order. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once per row. initTestCase runs once before
// the tests, and init runs before each test function and each of its rows.
class RadioButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void defaults();
    void sizeHint_data();
    void sizeHint();
    void settersEmitOnlyOnChange();
    void stateColours_data();
    void stateColours();
    void uncheckedOutlineStandsOutFromThePage_data();
    void uncheckedOutlineStandsOutFromThePage();
    void dot();
    void groupUncheckDropsTheDotAtOnce();
    void ownUncheckShrinksTheDot();
    void hoverGrowsTheCheckedDot();
    void focusRingOnlyAfterKeyboardFocus();
    void focusRingLeavesCircleAndTextWhole_data();
    void focusRingLeavesCircleAndTextWhole();
    void rightToLeft();
    void clicksAnywhereCheck_data();
    void clicksAnywhereCheck();
    void fontFollowsTheScaleUntilTheApplicationSetsOne_data();
    void fontFollowsTheScaleUntilTheApplicationSetsOne();
    void toggledSlotMayDeleteTheButton();
};

void RadioButtonTest::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so no button is judged without its
    // resources.
    QVERIFY(velora::initializeResources());
}

void RadioButtonTest::init()
{
    // Tests below change the theme, the font scale and the motion mode, none of which belong to a
    // single button, so they would otherwise carry over into the next test or row.
    toggles::resetState();
}

void RadioButtonTest::defaults()
{
    RadioButton button(QStringLiteral("Small"));
    // Progress is 1.0 although the button is unchecked: it says the last transition has finished,
    // not that a dot is showing.
    QCOMPARE(button.checkProgress(), 1.0);
    QCOMPARE(button.dotScale(), 1.0);
    QCOMPARE(button.circleSize(), 20);
    QCOMPARE(button.textGap(), 8);
    const QFont body = button.themeFont(Typography::FontRole::Body).toQFont();
    QCOMPARE(button.textFont(), body);
    QCOMPARE(button.font(), body);
    QVERIFY(button.testAttribute(Qt::WA_Hover));
    QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(button.autoExclusive());
}

void RadioButtonTest::sizeHint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("circle");
    QTest::newRow("no text") << QString() << 20;
    QTest::newRow("text") << QStringLiteral("Medium") << 20;
    QTest::newRow("large circle") << QStringLiteral("Large") << 40;
}

void RadioButtonTest::sizeHint()
{
    QFETCH(QString, text);
    QFETCH(int, circle);
    RadioButton button(text);
    button.setCircleSize(circle);
    const QFontMetrics metrics(button.textFont());
    // As the check box: 8 px before the circle and after the text, 4 px above and below.
    const int width = 2 * kMargin + circle + (text.isEmpty() ? 0 : 8 + metrics.horizontalAdvance(text));
    // The taller of the font and the circle decides the height. A 40 px circle with a shorter font
    // gives 48, and the width without text is 8 + 20 + 8 = 36 for the default circle, because the
    // gap counts only when there is text.
    const QSize expected(width, qMax(metrics.height(), circle) + 8);
    QCOMPARE(button.sizeHint(), expected);
    QCOMPARE(button.minimumSizeHint(), expected);
}

void RadioButtonTest::settersEmitOnlyOnChange()
{
    RadioButton button(QStringLiteral("Text"));
    QSignalSpy circles(&button, &RadioButton::circleSizeChanged);
    QSignalSpy gaps(&button, &RadioButton::textGapChanged);
    QSignalSpy fonts(&button, &RadioButton::textFontChanged);

    // Each property is first set to the value it already has, then to a new one, so a single
    // signal per spy shows that the repeat was ignored. The font is also set twice to the new
    // value.
    button.setCircleSize(20);
    button.setCircleSize(24);
    button.setTextGap(8);
    button.setTextGap(0);
    button.setTextFont(button.textFont());
    QFont larger = button.textFont();
    larger.setPixelSize(24);
    button.setTextFont(larger);
    button.setTextFont(larger);

    QCOMPARE(circles.count(), 1);
    QCOMPARE(gaps.count(), 1);
    QCOMPARE(fonts.count(), 1);
    QCOMPARE(button.font(), larger);
    // The gap is 0 by now and the circle 24, so only the two margins, the circle and the text make
    // up the width.
    QCOMPARE(button.sizeHint().width(),
        2 * kMargin + 24 + QFontMetrics(larger).horizontalAdvance(button.text()));

    // The dot scale ignores fuzzy-equal values; a change to or from exactly 0 always counts.
    button.setDotScale(1.0 + 1e-14);
    QCOMPARE(button.dotScale(), 1.0);
    button.setDotScale(0.0);
    QCOMPARE(button.dotScale(), 0.0);
    // A relative comparison against 0 matches nothing but 0, so even 1e-300 counts as a new value.
    button.setDotScale(1e-300);
    QCOMPARE(button.dotScale(), 1e-300);
    // Progress is stored as given, with no clamping to 1.0.
    button.setCheckProgress(3.0);
    QCOMPARE(button.checkProgress(), 3.0);
}

void RadioButtonTest::stateColours_data()
{
    toggles::addIndicatorColourColumns();
    toggles::addIndicatorColourRows();
}

void RadioButtonTest::stateColours()
{
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(bool, pressed);
    QFETCH(bool, hovered);
    QFETCH(QString, fill);
    QFETCH(QString, border);
    toggles::useDistinctLightColours();

    // A large circle keeps its rim nearly straight at mid-height, where the pixels are sampled.
    RadioButton button;
    button.setCircleSize(40);
    button.resize(button.sizeHint());
    button.setChecked(checked);
    button.setEnabled(enabled);
    // Pressed and hovered are set directly instead of through events. The button is therefore
    // never clicked, which keeps the row's checked state, and no enter event arrives to start the
    // dot growing.
    button.setDown(pressed);
    button.setAttribute(Qt::WA_UnderMouse, hovered);
    const QImage image = toggles::render(button);

    // The rim, between the rim and the dot, and the centre.
    const QPoint circle = circleRect(button).topLeft();
    // A row with an empty border name expects the rim to have the same colour as the fill.
    const QColor rim = border.isEmpty() ? toggles::token(fill) : toggles::token(border);
    // The rim is antialiased against what lies beside it, hence the tolerance of 12. The two
    // samples further in lie on flat colour and must match exactly.
    QVERIFY(toggles::near(toggles::pixel(image, circle.x(), circle.y() + 19), rim, 12));
    QCOMPARE(toggles::pixel(image, circle.x() + 4, circle.y() + 19), toggles::token(fill));
    // Without a dot the centre must show the plain fill, so unchecked rows also prove that nothing
    // is drawn there.
    const QString dot = !checked ? fill
        : enabled                ? QStringLiteral("textOnAccent")
                                 : QStringLiteral("textDisabled");
    QCOMPARE(toggles::pixel(image, circle.x() + 19, circle.y() + 19), toggles::token(dot));
}

void RadioButtonTest::uncheckedOutlineStandsOutFromThePage_data()
{
    toggles::addThemePageRows();
}

void RadioButtonTest::uncheckedOutlineStandsOutFromThePage()
{
    QFETCH(int, theme);
    QFETCH(QString, page);
    // The theme is switched before the page colour is looked up and the button is built, so both
    // are taken under the theme of this row.
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme(theme));
    const QColor background = toggles::pageColour(page);

    RadioButton control;
    control.resize(control.sizeHint());
    const QRect circle = circleRect(control);
    // The outline is all an unchecked circle has to stand out with (WCAG's 3:1 for a control's boundary).
    const double enabled
        = zuzezuza::test::strongestContrast(toggles::renderOn(control, background), circle, background);
    QVERIFY2(enabled >= 3.0, qPrintable(QString::number(enabled)));
    // A disabled one stays visible but fainter than an enabled one.
    control.setEnabled(false);
    // The disabled measurement reuses the same button, circle and background, so the two contrast
    // figures differ only through the enabled state.
    const double disabled
        = zuzezuza::test::strongestContrast(toggles::renderOn(control, background), circle, background);
    QVERIFY2(disabled > 1.2 && disabled < enabled, qPrintable(QStringLiteral("%1 vs %2").arg(disabled).arg(enabled)));
}

void RadioButtonTest::dot()
{
    toggles::useDistinctLightColours();
    RadioButton button;
    button.setCircleSize(40);
    button.resize(button.sizeHint());
    QCOMPARE(dotWidth(button), 0);
    button.setChecked(true);
    // At rest the dot is half the circle's width, 20 px of 40. Scale and progress each multiply
    // that: 20 × 1.2 = 24 and 20 × 0.4 = 8. One pixel either way allows for antialiased edges.
    QVERIFY(qAbs(dotWidth(button) - 20) <= 1);
    button.setDotScale(1.2);
    QVERIFY(qAbs(dotWidth(button) - 24) <= 1);
    button.setDotScale(1.0);
    button.setCheckProgress(0.4);
    QVERIFY(qAbs(dotWidth(button) - 8) <= 1);
    button.setCheckProgress(0.0);
    QCOMPARE(dotWidth(button), 0);
}

void RadioButtonTest::groupUncheckDropsTheDotAtOnce()
{
    toggles::useDistinctLightColours();
    QWidget group;
    // Auto-exclusive buttons with the same parent form a group, so checking the second unchecks
    // the first without any QButtonGroup.
    auto *first = new RadioButton(QStringLiteral("First"), &group);
    auto *second = new RadioButton(QStringLiteral("Second"), &group);
    first->setCircleSize(40);
    first->setGeometry(0, 0, 120, 40);
    second->setGeometry(0, 50, 120, 20);
    group.show();
    QVERIFY(QTest::qWaitForWindowExposed(&group));
    first->setChecked(true);

    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(second->isChecked());
    QVERIFY(!first->isChecked());
    // Read straight after the click, while the second button's dot is still growing. The first
    // button starts no transition: its progress stays at 1.0 and its dot is already gone.
    QVERIFY(second->checkProgress() < 1.0);
    QCOMPARE(first->checkProgress(), 1.0);
    QCOMPARE(dotWidth(*first), 0);
    QTRY_COMPARE(second->checkProgress(), 1.0);

    // Clicking the checked button of a group changes nothing and starts nothing.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(second->isChecked());
    QCOMPARE(second->checkProgress(), 1.0);
}

void RadioButtonTest::ownUncheckShrinksTheDot()
{
    toggles::useDistinctLightColours();
    RadioButton button(QStringLiteral("Free"));
    button.setCircleSize(40);
    // Without this a click on the checked button would leave it checked, and there would be no
    // uncheck to watch.
    button.setAutoExclusive(false);
    button.setChecked(true);
    button.resize(button.sizeHint());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!button.isChecked());
    // Unchecking also runs progress from below 1.0 up to 1.0, but the dot shrinks meanwhile. The
    // same progress value thus means a growing or a shrinking dot depending on the checked state.
    QVERIFY(button.checkProgress() < 1.0);
    QVERIFY(dotWidth(button) > 0);
    QTRY_COMPARE(button.checkProgress(), 1.0);
    QCOMPARE(dotWidth(button), 0);
}

void RadioButtonTest::hoverGrowsTheCheckedDot()
{
    RadioButton button(QStringLiteral("Hover"));
    button.resize(button.sizeHint());

    toggles::sendEnter(button, QPoint(5, 5));
    QCOMPARE(button.dotScale(), 1.0);
    // Hover does not enlarge an unchecked button's dot, so the scale is raised by hand to show
    // that leaving still brings it back to 1.0.
    button.setDotScale(1.1);
    toggles::sendLeave(button);
    QTRY_COMPARE(button.dotScale(), 1.0);

    button.setChecked(true);
    toggles::sendEnter(button, QPoint(5, 5));
    QTRY_COMPARE(button.dotScale(), 1.2);
    toggles::sendLeave(button);
    QTRY_COMPARE(button.dotScale(), 1.0);

    button.setEnabled(false);
    toggles::sendEnter(button, QPoint(5, 5));
    // The wait gives a wrongly started animation time to move the scale before it is read.
    QTest::qWait(30);
    QCOMPARE(button.dotScale(), 1.0);

    // A click puts the dot back to rest size before it grows in.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    button.setEnabled(true);
    // Exclusivity has to go before the uncheck, since Qt can refuse to uncheck the checked button
    // of an exclusive set. With motion disabled, the scale can be compared right after the click
    // without waiting.
    button.setAutoExclusive(false);
    button.setChecked(false);
    button.setDotScale(1.2);
    button.click();
    QCOMPARE(button.dotScale(), 1.0);
}

void RadioButtonTest::focusRingOnlyAfterKeyboardFocus()
{
    auto *button = new RadioButton(QStringLiteral("Option"));
    button->resize(button->sizeHint());
    toggles::FocusHost host(button);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // The ring runs along the widget's edge; above the text nothing else is painted.
    const auto ringShown
        = [button] { return qAlpha(toggles::render(*button).pixel(button->width() / 2, 0)) > 0; };

    // A click gives focus without the ring, any key press then brings it up, even Shift alone, and
    // the next mouse press takes it away again before the release.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(button->hasFocus());
    QVERIFY(!ringShown());
    QTest::keyClick(button, Qt::Key_Shift);
    QVERIFY(ringShown());
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!ringShown());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));

    host.before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(host.before, Qt::Key_Tab);
    QVERIFY(button->hasFocus());
    QVERIFY(ringShown());
    // Focus coming back without a reason of its own keeps the flag as it was.
    host.before->setFocus(Qt::OtherFocusReason);
    // The ring was last turned on by Tab, so regaining focus through window activation must show
    // it again.
    button->setFocus(Qt::ActiveWindowFocusReason);
    QVERIFY(ringShown());
}

void RadioButtonTest::focusRingLeavesCircleAndTextWhole_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// The ring along the widget's edge goes round the circle, its dot and the text, checked or not, and
// leaves every pixel of them as it was: laid on them, it cut the circle's rim and the text's last letter.
void RadioButtonTest::focusRingLeavesCircleAndTextWhole()
{
    const zuzezuza::test::ThemeScaleRow row;
    auto *button = new RadioButton(QStringLiteral("Small"));
    button->setAutoExclusive(false);
    button->resize(button->sizeHint());
    toggles::FocusHost host(button);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // Clears any hover left by the real pointer, so that hover colours or a growing dot do not
    // show up as differences between the two renders.
    toggles::sendLeave(*button);
    const QColor page = toggles::pageColour(QStringLiteral("bgCanvas"));

    for (const bool checked : { false, true }) {
        button->setChecked(checked);
        const auto [bare, ringed] = host.renderBeforeAndAfterTab(*button, page, row.scale);
        QVERIFY(button->hasFocus());
        // The images must differ somewhere. Otherwise a ring that was not drawn at all would pass
        // the next check.
        QVERIFY(!zuzezuza::test::differingPixels(bare, ringed).isEmpty());
        const QList<QPoint> hidden = zuzezuza::test::inkChanged(bare, ringed, page);
        // Reading the first point with value(0) gives a default QPoint on an empty list, so the
        // message can be built even when nothing is covered.
        QVERIFY2(hidden.isEmpty(),
            qPrintable(QStringLiteral("checked %1: the ring covers %2 button pixels, the first at (%3, %4)")
                           .arg(checked)
                           .arg(hidden.size())
                           .arg(hidden.value(0).x())
                           .arg(hidden.value(0).y())));
    }
}

void RadioButtonTest::rightToLeft()
{
    toggles::useDistinctLightColours();
    RadioButton button(QStringLiteral("Mirrored"));
    button.setLayoutDirection(Qt::RightToLeft);
    // The 30 px beyond the size hint separate the two alignments: text laid out from the right
    // begins well past x = 30, while text still placed from the left would begin near x = 8.
    button.resize(button.sizeHint().width() + 30, button.sizeHint().height());
    const QImage image = toggles::render(button);
    const int middle = button.height() / 2;

    // Mirrored, the circle's last column is 8 px in from the right edge. Two pixels inside it show
    // the fill, and two pixels outside it must be transparent, as must the far left side.
    QCOMPARE(toggles::pixel(image, button.width() - 1 - kMargin - 2, middle),
        toggles::token("controlAltSecondary"));
    QCOMPARE(qAlpha(image.pixel(button.width() - 1 - kMargin + 2, middle)), 0);
    QCOMPARE(qAlpha(image.pixel(3, middle)), 0);
    // The text ends the circle, its margin and the gap before the trailing (left) edge.
    const QRect text = toggles::inkBounds(image, toggles::token("textPrimary"));
    // Margin, circle and gap take 8 + 20 + 8 = 36 columns, so the text's last possible column is
    // width - 1 - 36. The 3 px of slack allow for the blank space a glyph may leave at its side.
    QVERIFY(text.right() <= button.width() - 1 - 36);
    QVERIFY(text.right() >= button.width() - 1 - 36 - 3);
    QVERIFY(text.left() >= 30);
}

void RadioButtonTest::clicksAnywhereCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fromRight");
    // The widget is 36 px wide here, so the click lands at x = 32, beyond the circle's last column
    // at 27. The other row clicks in the margin after the text. Both must check the button, so the
    // whole widget has to accept clicks.
    QTest::newRow("trailing side of an empty circle") << QString() << 4;
    QTest::newRow("end of the text") << QStringLiteral("A fairly long label") << 2;
}

void RadioButtonTest::clicksAnywhereCheck()
{
    QFETCH(QString, text);
    QFETCH(int, fromRight);
    RadioButton button(text);
    button.resize(button.sizeHint());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() - fromRight, button.height() / 2));
    QVERIFY(button.isChecked());
}

void RadioButtonTest::fontFollowsTheScaleUntilTheApplicationSetsOne_data()
{
    QTest::addColumn<bool>("ownFont");
    QTest::addColumn<int>("pixelSize");
    // Body's 14 px at scale 1.5, as every other control in the window shows its text.
    QTest::newRow("theme font") << false << 21;
    QTest::newRow("application font") << true << 22;
}

void RadioButtonTest::fontFollowsTheScaleUntilTheApplicationSetsOne()
{
    QFETCH(bool, ownFont);
    QFETCH(int, pixelSize);
    RadioButton button(QStringLiteral("Fonts"));
    if (ownFont) {
        QFont own = button.textFont();
        own.setPixelSize(22);
        button.setTextFont(own);
    }
    // The spy is created after the application font is set, so that call's own signal is not
    // counted.
    QSignalSpy fonts(&button, &RadioButton::textFontChanged);
    velora::ThemeRegistry::instance().setFontScale(1.5);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    // A hidden control catches up in a later batch.
    QTRY_COMPARE(button.textFont().pixelSize(), pixelSize);
    QCOMPARE(button.font(), button.textFont());
    if (!ownFont)
        QCOMPARE(button.textFont(), button.themeFont(Typography::FontRole::Body).toQFont());
    QCOMPARE(button.sizeHint().width(),
        2 * kMargin + 20 + 8 + QFontMetrics(button.textFont()).horizontalAdvance(button.text()));

    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::HighContrast);
    QCoreApplication::processEvents();
    QCOMPARE(button.textFont().pixelSize(), pixelSize);
    // Changing scale and theme together yields one signal, and the later theme switch adds none
    // because the font comes out the same. A font set by the application keeps its 22 px and
    // yields no signal at all.
    QCOMPARE(fonts.count(), ownFont ? 0 : 1);
}

void RadioButtonTest::toggledSlotMayDeleteTheButton()
{
    QWidget window;
    QPointer<RadioButton> button = new RadioButton(QStringLiteral("Delete me"), &window);
    // The button is destroyed inside its own toggled signal, while click() is still on the stack,
    // so code that runs after the emission must not touch the button's members. The QPointer is
    // captured by reference and turns null on deletion, and the window drops the child, so it is
    // not deleted twice.
    connect(button, &RadioButton::toggled, button, [&button] { delete button.data(); });
    button->click();
    QVERIFY(button.isNull());
}

// The moc output has to be included in this source because the Q_OBJECT class is defined here and
// not in a header.
ZUZEZUZA_TEST(RadioButtonTest);

#include "tst_radiobutton.moc"
