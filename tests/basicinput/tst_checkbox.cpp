/*
 * Exercises the CheckBox widget through its public properties, its signals, simulated mouse and
 * key input, and the pixels it paints. Paint tests render the control to an image and compare
 * single pixels or bounding rectangles with named theme colour tokens, so they depend on the
 * default geometry: an 8 px margin, a 20 px box and an 8 px gap before the text. Theme, font scale
 * and motion mode are changed through static or singleton interfaces shared by the whole process,
 * which is why a reset runs before each test. Table-driven tests take their rows from the slot of
 * the same name ending in _data.
 */
#include "TestRunner.h"
#include "ContrastRatio.h"
#include "ToggleTestSupport.h"

#include "basicinput/CheckBox.h"
#include "core/Resources.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::basicinput::CheckBox;
namespace toggles = zuzezuza::test::toggles;

// Qt Test finds the tests as private slots through the meta-object, so a new test must be declared
// here to run. A slot ending in _data is not a test itself; it fills the table for the slot whose
// name it extends.
class CheckBoxTest : public QObject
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
    void glyphs();
    void hoverBackground();
    void focusRingOnlyAfterKeyboardFocus();
    void rightToLeft();
    void clicksAnywhereToggle_data();
    void clicksAnywhereToggle();
    void userChangesAnimate();
    void triStateCycle();
    void fontFollowsTheScaleUntilTheApplicationSetsOne_data();
    void fontFollowsTheScaleUntilTheApplicationSetsOne();
};

// Runs once before the tests. A failed check here makes Qt Test skip the rest of the class, so
// missing resources show up as one failure instead of many wrong colours or fonts.
void CheckBoxTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
}

// Qt Test calls this before each test function and again before each data row, so rows of the same
// table get a reset between them too.
void CheckBoxTest::init()
{
    toggles::resetState();
}

void CheckBoxTest::defaults()
{
    CheckBox box(QStringLiteral("Remember me"));
    QCOMPARE(box.text(), QStringLiteral("Remember me"));
    // Progress measures how far the change to the current state has got, not how checked the box
    // is. An unchecked box at rest is therefore at 1.0, not 0.
    QCOMPARE(box.checkProgress(), 1.0);
    QCOMPARE(box.boxSize(), 20);
    QCOMPARE(box.boxMargin(), 8);
    QCOMPARE(box.textGap(), 8);
    QVERIFY(!box.hoverBackgroundEnabled());
    QVERIFY(box.testAttribute(Qt::WA_Hover));
    QCOMPARE(box.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(box.font(), box.themeFont(Typography::FontRole::Body).toQFont());
    QVERIFY(!box.isTristate());
    QCOMPARE(box.checkState(), Qt::Unchecked);
}

void CheckBoxTest::sizeHint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("boxSize");
    QTest::newRow("no text") << QString() << 8 << 20;
    QTest::newRow("text") << QStringLiteral("Accept the terms") << 8 << 20;
    QTest::newRow("wide margin, tall box") << QStringLiteral("Select all") << 12 << 40;
}

// Width is margin + box + margin, plus gap and text only when there is text. With no text that
// gives 8 + 20 + 8 = 36. Height is the taller of font and box plus 8, so a 40 px box gives 48 as
// long as the font is no taller than 40.
void CheckBoxTest::sizeHint()
{
    QFETCH(QString, text);
    QFETCH(int, margin);
    QFETCH(int, boxSize);
    CheckBox box(text);
    box.setBoxMargin(margin);
    box.setBoxSize(boxSize);
    const QFontMetrics metrics(box.font());
    // The 8 is the default text gap, which this test leaves unchanged. An empty text drops the gap
    // as well as the text width.
    const int textWidth = text.isEmpty() ? 0 : 8 + metrics.horizontalAdvance(text);
    const QSize expected(2 * margin + boxSize + textWidth, qMax(metrics.height(), boxSize) + 8);
    QCOMPARE(box.sizeHint(), expected);
    QCOMPARE(box.minimumSizeHint(), expected);
}

void CheckBoxTest::settersEmitOnlyOnChange()
{
    CheckBox box;
    QSignalSpy sizes(&box, &CheckBox::boxSizeChanged);
    QSignalSpy margins(&box, &CheckBox::boxMarginChanged);
    QSignalSpy gaps(&box, &CheckBox::textGapChanged);
    QSignalSpy hovers(&box, &CheckBox::hoverBackgroundEnabledChanged);

    // Each property is first set to its default, which must stay silent, and then to a new value,
    // which must emit once. The text gap also gets its new value twice, to show that the
    // comparison is with the current value and not with the default.
    box.setBoxSize(20);
    box.setBoxSize(-4); // not clamped
    box.setBoxMargin(8);
    box.setBoxMargin(0);
    box.setTextGap(8);
    box.setTextGap(12);
    box.setTextGap(12);
    box.setHoverBackgroundEnabled(false);
    box.setHoverBackgroundEnabled(true);

    QCOMPARE(box.boxSize(), -4);
    QCOMPARE(sizes.count(), 1);
    QCOMPARE(box.boxMargin(), 0);
    QCOMPARE(margins.count(), 1);
    QCOMPARE(gaps.count(), 1);
    QCOMPARE(hovers.count(), 1);

    // The progress takes any value as it comes.
    box.setCheckProgress(1.5);
    QCOMPARE(box.checkProgress(), 1.5);
    box.setCheckProgress(-2.0);
    QCOMPARE(box.checkProgress(), -2.0);
}

void CheckBoxTest::stateColours_data()
{
    toggles::addIndicatorColourColumns();
    toggles::addIndicatorColourRows();
}

// The column names and types come from the shared helper, so the QFETCH lines must match what it
// declares. An empty border column means that the fill colour is expected right out to the box's
// edge.
void CheckBoxTest::stateColours()
{
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(bool, pressed);
    QFETCH(bool, hovered);
    QFETCH(QString, fill);
    QFETCH(QString, border);
    toggles::useDistinctLightColours();

    CheckBox box;
    box.resize(box.sizeHint());
    box.setChecked(checked);
    box.setEnabled(enabled);
    // Must follow setEnabled(): disabling a QAbstractButton releases it, which would undo an
    // earlier setDown(true).
    box.setDown(pressed);
    // Sets the hover flag by hand, so the result doesn't depend on where the real pointer is.
    box.setAttribute(Qt::WA_UnderMouse, hovered);
    const QImage image = toggles::render(box);

    // The box is centred vertically, so top + 10 is its mid-height. Its left edge is at x = 8, the
    // margin.
    const int top = (box.height() - 20) / 2;
    // Inside the box, clear of the glyph; and the box's left edge at mid-height.
    QCOMPARE(toggles::pixel(image, 8 + 2, top + 10), toggles::token(fill));
    QCOMPARE(
        toggles::pixel(image, 8, top + 10), border.isEmpty() ? toggles::token(fill) : toggles::token(border));
    // Nothing behind the box without a hover background.
    QCOMPARE(qAlpha(image.pixel(2, box.height() / 2)), 0);
}

void CheckBoxTest::uncheckedOutlineStandsOutFromThePage_data()
{
    toggles::addThemePageRows();
}

// Takes the strongest contrast with the page colour found within the box's rectangle, so one
// well-contrasting part of the outline is enough to pass.
void CheckBoxTest::uncheckedOutlineStandsOutFromThePage()
{
    QFETCH(int, theme);
    QFETCH(QString, page);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme(theme));
    const QColor background = toggles::pageColour(page);

    CheckBox control;
    control.resize(control.sizeHint());
    const QRect box = QRect(8, (control.height() - 20) / 2, 20, 20);
    // The outline is all an unchecked box has to stand out with (WCAG's 3:1 for a control's boundary).
    const double enabled
        = zuzezuza::test::strongestContrast(toggles::renderOn(control, background), box, background);
    QVERIFY2(enabled >= 3.0, qPrintable(QString::number(enabled)));
    // A disabled one stays visible but fainter than an enabled one.
    control.setEnabled(false);
    const double disabled
        = zuzezuza::test::strongestContrast(toggles::renderOn(control, background), box, background);
    // The lower bound keeps the disabled outline from vanishing into the page; the upper one keeps
    // it from looking enabled.
    QVERIFY2(disabled > 1.2 && disabled < enabled, qPrintable(QStringLiteral("%1 vs %2").arg(disabled).arg(enabled)));
}

void CheckBoxTest::glyphs()
{
    toggles::useDistinctLightColours();
    CheckBox box;
    box.setTristate(true);
    box.resize(box.sizeHint());
    // The box's inside, clear of its rounded border; anything not in the fill colour there is glyph.
    const QRect inside(8 + 2, (box.height() - 20) / 2 + 2, 16, 16);
    // Returns the smallest rectangle around all pixels that differ from the given fill. It is
    // empty if nothing is drawn, and the caller must name the fill of the current state, or the
    // whole inside would count as glyph.
    const auto glyphBounds = [&](const QString &fill) {
        const QImage image = toggles::render(box);
        QRect bounds;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (toggles::pixel(image, x, y) != toggles::token(fill))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    };
    // Scores how close the most glyph-like pixel comes to the full glyph colour, using red and
    // blue only. An exact match gives 255; a pixel off by 40 in red and 30 in blue gives 185. This
    // shows fading that the bounds can't.
    const auto strongest = [&] {
        const QImage image = toggles::render(box);
        int best = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor colour = toggles::pixel(image, x, y);
                const QColor ink = toggles::token("textOnAccent");
                const int closeness = 255 - qAbs(colour.red() - ink.red()) - qAbs(colour.blue() - ink.blue());
                best = qMax(best, closeness);
            }
        return best;
    };

    QVERIFY(glyphBounds("controlAltSecondary").isEmpty());

    box.setCheckState(Qt::Checked);
    const QRect fullMark = glyphBounds("accentDefault");
    QVERIFY(fullMark.width() >= 7);
    QVERIFY(fullMark.height() >= 4);
    QVERIFY(fullMark.width() > fullMark.height()); // a check mark, not a dot
    // Allows one pixel of rounding in the horizontal centring.
    QVERIFY(qAbs(fullMark.center().x() - inside.center().x()) <= 1);

    // The check mark grows and fades in with the progress.
    box.setCheckProgress(0.5);
    const QRect halfMark = glyphBounds("accentDefault");
    QVERIFY(halfMark.width() < fullMark.width());

    // The hyphen is flat and keeps its size; only its opacity follows the progress.
    box.setCheckState(Qt::PartiallyChecked);
    // Progress was left at 0.5 by the check mark step, so it is set back to get a fully opaque
    // hyphen as the reference.
    box.setCheckProgress(1.0);
    const QRect hyphen = glyphBounds("accentDefault");
    const int opaque = strongest();
    QVERIFY(hyphen.width() > 2 * hyphen.height());
    box.setCheckProgress(0.5);
    QCOMPARE(glyphBounds("accentDefault"), hyphen);
    // The margin of 20 keeps small antialiasing differences from passing as a fade.
    QVERIFY(strongest() < opaque - 20);

    // Disabled glyphs are painted on the disabled fill.
    box.setCheckState(Qt::Checked);
    box.setCheckProgress(1.0);
    box.setEnabled(false);
    QCOMPARE(glyphBounds("controlDisabled"), fullMark);
}

// Samples x = 3, inside the 8 px margin and so left of the box, where only the hover background
// can put colour. It must be transparent without hover and again once the control is disabled.
void CheckBoxTest::hoverBackground()
{
    toggles::useDistinctLightColours();
    CheckBox box(QStringLiteral("Select all"));
    box.resize(box.sizeHint());
    box.setHoverBackgroundEnabled(true);
    const int middle = box.height() / 2;

    QCOMPARE(qAlpha(toggles::render(box).pixel(3, middle)), 0);
    box.setAttribute(Qt::WA_UnderMouse, true);
    QCOMPARE(toggles::pixel(toggles::render(box), 3, middle), toggles::token("subtleSecondary"));
    box.setEnabled(false);
    QCOMPARE(qAlpha(toggles::render(box).pixel(3, middle)), 0);
}

// Follows the ring through changes of input: a mouse click focuses without it, a key press brings
// it up, a mouse press hides it again, and focus by Tab shows it at once. Each step starts from
// the focus state left by the one before, so their order matters.
void CheckBoxTest::focusRingOnlyAfterKeyboardFocus()
{
    auto *box = new CheckBox(QStringLiteral("Notify me"));
    box->resize(box->sizeHint());
    toggles::FocusHost host(box);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // Probes x = 1 at mid-height, outside the box and text, so any opacity there is taken as the
    // ring.
    const auto ringShown = [box] { return qAlpha(toggles::render(*box).pixel(1, box->height() / 2)) > 0; };

    // x = 18 is the middle of the box: 8 px margin plus half of 20.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(18, box->height() / 2));
    QVERIFY(box->hasFocus());
    QVERIFY(!ringShown());

    QTest::keyClick(box, Qt::Key_A); // any key
    QVERIFY(ringShown());

    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(18, box->height() / 2));
    QVERIFY(!ringShown());
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(18, box->height() / 2));

    // Focus has to leave the box first, so that the Tab press below really moves it back in.
    host.before->setFocus(Qt::OtherFocusReason);
    QVERIFY(!ringShown());
    QTest::keyClick(host.before, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QVERIFY(ringShown());

    box->setEnabled(false);
    QVERIFY(!ringShown());
}

void CheckBoxTest::rightToLeft()
{
    toggles::useDistinctLightColours();
    CheckBox box(QStringLiteral("Mirrored"));
    box.setLayoutDirection(Qt::RightToLeft);
    // The 40 extra pixels separate right alignment from left alignment; at the exact hint width
    // the text would fill its space either way.
    box.resize(box.sizeHint().width() + 40, box.sizeHint().height());
    const QImage image = toggles::render(box);
    const int middle = box.height() / 2;

    // Three pixels in from the box's outer edge, now on the right. The mirrored position on the
    // left, where the box would be in a left-to-right layout, must be empty.
    QCOMPARE(toggles::pixel(image, box.width() - 8 - 3, middle), toggles::token("controlAltSecondary"));
    QCOMPARE(qAlpha(image.pixel(8 + 3, middle)), 0);
    // Right-aligned text ends at the gap before the box; the 40 spare pixels stay at the left.
    const QRect text = toggles::inkBounds(image, toggles::token("textPrimary"));
    // 36 is margin 8 + box 20 + gap 8, so the last pixel open to text is width - 37. The next
    // check lets the ink end up to 3 px earlier, since a glyph needn't fill its advance.
    QVERIFY(text.right() <= box.width() - 1 - 36);
    QVERIFY(text.right() >= box.width() - 1 - 36 - 3);
    QVERIFY(text.left() >= 40);
}

void CheckBoxTest::clicksAnywhereToggle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trailingEnd");
    QTest::newRow("box of an empty box") << QString() << false;
    QTest::newRow("box beside text") << QStringLiteral("A fairly long label") << false;
    QTest::newRow("end of the text") << QStringLiteral("A fairly long label") << true;
}

void CheckBoxTest::clicksAnywhereToggle()
{
    QFETCH(QString, text);
    QFETCH(bool, trailingEnd);
    CheckBox box(text);
    box.resize(box.sizeHint());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The trailing point is 12 px from the right edge, just inside the end of the text, as the
    // margin takes the last 8. The other is the centre of the box.
    const QPoint point
        = trailingEnd ? QPoint(box.width() - 12, box.height() / 2) : QPoint(18, box.height() / 2);
    QSignalSpy clicks(&box, &CheckBox::clicked);
    QTest::mouseClick(&box, Qt::LeftButton, {}, point);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(box.isChecked());
}

// Setting the state from code jumps straight to the end, while a user's click starts from below
// 1.0 and runs up to it. With motion disabled, user input jumps as well.
void CheckBoxTest::userChangesAnimate()
{
    CheckBox box(QStringLiteral("Animated"));
    box.resize(box.sizeHint());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    box.setChecked(true);
    QCOMPARE(box.checkProgress(), 1.0);

    box.setChecked(false);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(18, box.height() / 2));
    QVERIFY(box.isChecked());
    // Has to come right after the click, before the event loop gets time to finish the animation.
    QVERIFY(box.checkProgress() < 1.0);
    QTRY_COMPARE(box.checkProgress(), 1.0);

    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    QTest::keyClick(&box, Qt::Key_Space);
    QVERIFY(!box.isChecked());
    QCOMPARE(box.checkProgress(), 1.0);
}

// Clicking moves from unchecked through partially checked to checked and back, so three clicks
// return to the start.
void CheckBoxTest::triStateCycle()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    CheckBox box(QStringLiteral("Three states"));
    box.setTristate(true);
    box.resize(box.sizeHint());
    QList<Qt::CheckState> states;
    for (int i = 0; i < 3; ++i) {
        box.click();
        states.append(box.checkState());
    }
    QCOMPARE(states, (QList<Qt::CheckState> { Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked }));
}

void CheckBoxTest::fontFollowsTheScaleUntilTheApplicationSetsOne_data()
{
    QTest::addColumn<bool>("ownFont");
    QTest::addColumn<int>("pixelSize");
    // Body's 14 px at scale 1.5, as every other control in the window shows its text.
    QTest::newRow("theme font") << false << 21;
    QTest::newRow("application font") << true << 22;
}

// A control that was never given a font follows the theme's Body font at the current scale: 14 ×
// 1.5 = 21. One given its own font keeps 22 through scale and theme changes.
void CheckBoxTest::fontFollowsTheScaleUntilTheApplicationSetsOne()
{
    QFETCH(bool, ownFont);
    QFETCH(int, pixelSize);
    CheckBox box(QStringLiteral("Fonts"));
    if (ownFont) {
        QFont own = box.font();
        own.setPixelSize(22);
        box.setFont(own);
    }
    velora::ThemeRegistry::instance().setFontScale(1.5);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    // A hidden control catches up in a later batch.
    QTRY_COMPARE(box.font().pixelSize(), pixelSize);
    if (!ownFont)
        QCOMPARE(box.font(), box.themeFont(Typography::FontRole::Body).toQFont());
    // 36 is the two margins and the box, 8 the gap. Only the text part grows with the font scale;
    // the box stays at 20.
    QCOMPARE(box.sizeHint().width(), 36 + 8 + QFontMetrics(box.font()).horizontalAdvance(box.text()));

    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::HighContrast);
    // Lets queued updates run before the size is checked again. Without this the comparison could
    // pass simply because the theme change had not reached the control yet.
    QCoreApplication::processEvents();
    QCOMPARE(box.font().pixelSize(), pixelSize);
}

ZUZEZUZA_TEST(CheckBoxTest);

#include "tst_checkbox.moc"
