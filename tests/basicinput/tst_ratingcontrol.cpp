/*
 * Drives a star rating control through its public setters, synthetic mouse and key events and
 * offscreen renders, and compares the outcome with literal numbers and theme colours. Tests with a
 * matching _data slot run once per row it adds, the others once. Painting is judged by turning a
 * render into a short string of star states, which works because the stars are enlarged to 32 px
 * and sampled away from their edges. Layout, hit testing and painting share the geometry that
 * starRect() reports, so the expected positions are derived from it instead of being fixed. Theme
 * and font scale are shared by the whole process, which is why the starting state is reset before
 * a test or row runs.
 */
#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"
#include "ToggleTestSupport.h"

#include "basicinput/RatingControl.h"
#include "core/IconCatalog.h"
#include "core/Resources.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <limits>

using velora::basicinput::RatingControl;
namespace toggles = zuzezuza::test::toggles;

namespace {

// Which stars are filled with @p colour, as a string such as "++-__" (+ filled, - filled on the
// leading half only, _ empty), read a quarter cell either side of each centre. Stars of 32 px are
// wide enough there for unblended pixels.
QString starFill(RatingControl &rating, const QColor &colour)
{
    // One render serves the whole string, so the stars are read from the same moment and hover
    // state.
    const QImage image = toggles::render(rating);
    QString result;
    for (int i = 0; i < rating.maxRating(); ++i) {
        const QRect star = rating.starRect(i);
        const QPoint centre = star.center();
        // For a 32 px cell this is 8, so the samples lie 8 px left and right of the centre, one
        // inside either half of the star.
        const int quarter = star.width() / 4;
        // In a right-to-left layout a half star is filled on its right side. Swapping the sample
        // points keeps "first" on the leading half, so 2.5 reads as "++-__" in both directions.
        const bool leading = rating.layoutDirection() == Qt::LeftToRight;
        const QColor first = toggles::pixel(image, centre.x() + (leading ? -quarter : quarter), centre.y());
        const QColor second = toggles::pixel(image, centre.x() + (leading ? quarter : -quarter), centre.y());
        // The match is exact: a blended pixel, or a fill in another token, counts as empty. A star
        // filled on its trailing half alone also gives "_", so a wrongly mirrored half star fails
        // the comparison.
        if (first == colour && second == colour)
            result += QLatin1Char('+');
        else if (first == colour)
            result += QLatin1Char('-');
        else
            result += QLatin1Char('_');
    }
    return result;
}

} // namespace

// Qt Test finds the tests through these private slots and pairs a slot with its _data namesake by
// name, so the two must be renamed together. Because the class is declared in a .cpp file, the
// generated .moc has to be included after it.
class RatingControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void defaults();
    void sizeHints();
    void valuesAreBounded_data();
    void valuesAreBounded();
    void maxRatingLowersValues();
    void settersEmitOnlyOnChange();
    void ratingFromPosition_data();
    void ratingFromPosition();
    void clicks_data();
    void clicks();
    void keys_data();
    void keys();
    void readOnly();
    void painting();
    void emptyStarOutline_data();
    void emptyStarOutline();
    void placeholderStarsStandOutFromThePage_data();
    void placeholderStarsStandOutFromThePage();
    void hoverPreview();
    void focusRingOnlyAfterKeyboardFocus();
    void focusRingLeavesTheStarsWhole_data();
    void focusRingLeavesTheStarsWhole();
    void themeChangeReappliesTheRoleFont();
};

void RatingControlTest::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the remaining tests, so missing icons or fonts
    // are not reported again by the painting and size checks.
    QVERIFY(velora::initializeResources());
}

void RatingControlTest::init()
{
    // Qt Test calls init before each test function and again before each data row.
    // themeChangeReappliesTheRoleFont sets a font scale of 1.5 and emptyStarOutline sets a theme,
    // and neither puts it back itself.
    toggles::resetState();
}

void RatingControlTest::defaults()
{
    RatingControl rating;
    // -1 means that no rating was given and is distinct from a rating of 0. The placeholder has no
    // such marker: its empty state is 0.
    QCOMPARE(rating.value(), -1.0);
    QCOMPARE(rating.placeholderValue(), 0.0);
    QVERIFY(rating.caption().isEmpty());
    QVERIFY(rating.isClearEnabled());
    QVERIFY(!rating.isReadOnly());
    QCOMPARE(rating.maxRating(), 5);
    QCOMPARE(rating.starSize(), 16);
    QCOMPARE(rating.fontRole(), Typography::FontRole::Body);
    QCOMPARE(rating.captionFontRole(), Typography::FontRole::Caption);
    QCOMPARE(rating.font(), rating.themeFont(Typography::FontRole::Body).toQFont());
    QCOMPARE(rating.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(rating.focusPolicy(), Qt::StrongFocus);
    // Without tracking, Qt delivers move events only while a button is held, and the hover preview
    // would not follow the pointer.
    QVERIFY(rating.hasMouseTracking());
}

void RatingControlTest::sizeHints()
{
    RatingControl rating;
    const QFontMetrics iconMetrics(Typography::Icons::font(16));
    const QString star = Typography::Icons::glyphForSize(Typography::Icons::FavoriteStar, 16);
    // A cell is never smaller than the star size, but grows when the icon font's glyph is wider or
    // its line taller. The expectation is computed from the same metrics, so it holds for
    // differing font rendering.
    const QSize cell(qMax(iconMetrics.horizontalAdvance(star), 16), qMax(iconMetrics.height(), 16));
    QCOMPARE(rating.iconCellSize(), cell);
    // Five cells and the four gaps of 4 px between them; the outer margin is not part of this
    // width. With 16 px cells it is 80 + 16 = 96.
    QCOMPARE(rating.starsAreaWidth(), 5 * cell.width() + 4 * 4);
    // The stars keep 6 px from every edge, clear of the focus ring round them.
    QCOMPARE(rating.sizeHint(), QSize(5 * cell.width() + 16 + 12, cell.height() + 12));
    QCOMPARE(rating.minimumSizeHint(), rating.sizeHint());
    // The plain numbers hold only where the font keeps the cell at 16 px: 5 * 16 + 16 + 12 = 108
    // wide and 16 + 12 = 28 high.
    if (cell == QSize(16, 16))
        QCOMPARE(rating.sizeHint(), QSize(108, 28));
    QCOMPARE(rating.starRect(0).topLeft(), QPoint(6, 6));

    // The caption is measured in the widget font, not the smaller caption font.
    rating.setCaption(QStringLiteral("128 reviews"));
    const QFontMetrics metrics(rating.font());
    // Width adds the stars, 6 px of margin on both sides, a gap of 8 px and the caption's text.
    // Height is whichever is taller, the caption's line or the stars with their margins.
    QCOMPARE(rating.sizeHint(),
        QSize(rating.starsAreaWidth() + 12 + 8 + metrics.horizontalAdvance(rating.caption()),
            qMax(metrics.height(), cell.height() + 12)));
    // The minimum leaves the caption out, so a layout may squeeze the text away but not the stars.
    QCOMPARE(rating.minimumSizeHint(), QSize(rating.starsAreaWidth() + 12, cell.height() + 12));

    rating.setStarSize(32);
    rating.setMaxRating(3);
    QCOMPARE(rating.iconCellSize().width(),
        qMax(QFontMetrics(Typography::Icons::font(32))
                 .horizontalAdvance(Typography::Icons::glyphForSize(Typography::Icons::FavoriteStar, 32)),
            32));
    // Three stars have two gaps, hence 2 * 4 = 8. The gap stays at 4 px though the stars doubled
    // in size.
    QCOMPARE(rating.starsAreaWidth(), 3 * rating.iconCellSize().width() + 8);
}

void RatingControlTest::valuesAreBounded_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("placeholder");
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("inside") << 2.5 << 2.5 << 2.5;
    QTest::newRow("above") << 7.0 << 5.0 << 5.0;
    // The two properties have different lower bounds: -3.0 ends at -1.0 as a value, which is "no
    // rating", but at 0.0 as a placeholder.
    QTest::newRow("far below") << -3.0 << -1.0 << 0.0;
    // A value between -1 and 0 is kept as it is, neither raised to 0 nor turned into "no rating".
    QTest::newRow("just below zero") << -0.5 << -0.5 << 0.0;
    // NaN compares false with everything and would slip through a plain minimum and maximum, so it
    // has its own row: it ends at the lower bound of either property.
    QTest::newRow("nan") << nan << -1.0 << 0.0;
}

void RatingControlTest::valuesAreBounded()
{
    QFETCH(double, requested);
    QFETCH(double, value);
    QFETCH(double, placeholder);
    RatingControl rating;
    // Neither start value equals a result expected in the rows, so the first setter calls below
    // must emit exactly one signal apiece.
    rating.setValue(3.0);
    rating.setPlaceholderValue(1.0);
    QSignalSpy values(&rating, &RatingControl::valueChanged);
    QSignalSpy placeholders(&rating, &RatingControl::placeholderValueChanged);
    rating.setValue(requested);
    rating.setPlaceholderValue(requested);
    QCOMPARE(rating.value(), value);
    QCOMPARE(rating.placeholderValue(), placeholder);
    QCOMPARE(values.count(), 1);
    // The signal carries the bounded value, not the argument: setValue(7.0) reports 5.0.
    QCOMPARE(values.first().first().toDouble(), value);
    QCOMPARE(placeholders.count(), 1);

    // Equal, and fuzzy-equal, values change nothing.
    rating.setValue(value);
    // For 2.5 this asks for about 2.500000000000003, a different double that must still count as
    // unchanged. Rows ending at 5.0 or -1.0 step just outside the range and are bounded back
    // anyway.
    rating.setValue(value * (1.0 + 1e-15));
    rating.setPlaceholderValue(placeholder);
    QCOMPARE(values.count(), 1);
    QCOMPARE(placeholders.count(), 1);
}

void RatingControlTest::maxRatingLowersValues()
{
    RatingControl rating;
    rating.setValue(4.5);
    rating.setPlaceholderValue(4.0);
    QSignalSpy values(&rating, &RatingControl::valueChanged);
    QSignalSpy placeholders(&rating, &RatingControl::placeholderValueChanged);
    QSignalSpy maxima(&rating, &RatingControl::maxRatingChanged);

    rating.setMaxRating(3);
    QCOMPARE(rating.value(), 3.0);
    QCOMPARE(rating.placeholderValue(), 3.0);
    // Lowering the maximum pulls 4.5 and 4.0 down to 3.0 without the value signals. A listener
    // that mirrors the value has to read it again on maxRatingChanged.
    QCOMPARE(values.count(), 0);
    QCOMPARE(placeholders.count(), 0);
    QCOMPARE(maxima.count(), 1);
    QCOMPARE(maxima.first().first().toInt(), 3);

    // The maximum has a floor of 1, so -2 becomes 1 and the value follows from 3.0 to 1.0.
    rating.setMaxRating(-2);
    QCOMPARE(rating.maxRating(), 1);
    QCOMPARE(rating.value(), 1.0);
    // The maximum is already 1, so the count stays at two: one change from 5 to 3 and one from 3
    // to 1.
    rating.setMaxRating(1);
    QCOMPARE(maxima.count(), 2);

    // A rating without value stays without.
    rating.setValue(-1);
    // Starting at -1 matters: bounding the value to 0 and above here would turn "no rating" into a
    // rating of 0.
    rating.setMaxRating(4);
    QCOMPARE(rating.value(), -1.0);
}

void RatingControlTest::settersEmitOnlyOnChange()
{
    RatingControl rating;
    QSignalSpy captions(&rating, &RatingControl::captionChanged);
    QSignalSpy clears(&rating, &RatingControl::isClearEnabledChanged);
    QSignalSpy readOnlys(&rating, &RatingControl::isReadOnlyChanged);
    QSignalSpy sizes(&rating, &RatingControl::starSizeChanged);
    QSignalSpy roles(&rating, &RatingControl::fontRoleChanged);
    QSignalSpy captionRoles(&rating, &RatingControl::captionFontRoleChanged);

    // Each property first gets its current value, then a new one. A null caption equals the empty
    // default, so it must not emit either.
    rating.setCaption(QString());
    rating.setCaption(QStringLiteral("Good"));
    rating.setCaption(QStringLiteral("Good"));
    rating.setIsClearEnabled(true);
    rating.setIsClearEnabled(false);
    rating.setIsReadOnly(false);
    rating.setIsReadOnly(true);
    rating.setStarSize(16);
    rating.setStarSize(-5); // not bounded
    rating.setFontRole(Typography::FontRole::Body);
    rating.setFontRole(Typography::FontRole::Title);
    rating.setCaptionFontRole(Typography::FontRole::Caption);
    rating.setCaptionFontRole(Typography::FontRole::Body);

    // One emission per property shows both that the real change was reported and that the repeated
    // value was not.
    for (QSignalSpy *spy : { &captions, &clears, &readOnlys, &sizes, &roles, &captionRoles })
        QCOMPARE(spy->count(), 1);
    QCOMPARE(rating.starSize(), -5);
    // The control font follows fontRole alone: the caption role was set to Body last, yet the font
    // is still the one for Title.
    QCOMPARE(rating.font(), rating.themeFont(Typography::FontRole::Title).toQFont());
    // The cursor follows the read-only state in both directions: an arrow while the control cannot
    // be used, the hand again afterwards.
    QCOMPARE(rating.cursor().shape(), Qt::ArrowCursor);
    rating.setIsReadOnly(false);
    QCOMPARE(rating.cursor().shape(), Qt::PointingHandCursor);
}

void RatingControlTest::ratingFromPosition_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("star");
    QTest::addColumn<int>("offset"); // from the star's left edge; -2 is the gap before it
    QTest::addColumn<double>("expected");
    QTest::newRow("left half of the third") << Qt::LeftToRight << 2 << 2 << 2.5;
    QTest::newRow("right half of the third") << Qt::LeftToRight << 2 << 14 << 3.0;
    // Offset 16 is one pixel past a 16 px cell, as its last pixel is at offset 15. It still
    // belongs to the first star, so the right edge is inclusive.
    QTest::newRow("right edge of the first") << Qt::LeftToRight << 0 << 16 << 1.0;
    // 0.0 here means that no star was hit, not a rating of 0; the click test relies on a gap
    // leaving the value alone.
    QTest::newRow("gap before the second") << Qt::LeftToRight << 1 << -2 << 0.0;
    QTest::newRow("past the last") << Qt::LeftToRight << 4 << 30 << 5.0;
    // Mirrored, the right half is the leading one, so offset 14 gives the half star, 2.5, where
    // left-to-right gives 3.0.
    QTest::newRow("rtl right half of the third") << Qt::RightToLeft << 2 << 14 << 2.5;
    QTest::newRow("rtl left half of the third") << Qt::RightToLeft << 2 << 2 << 3.0;
    // In right-to-left order the fifth star is leftmost, so a point to its left is past the last
    // star and gives the full 5.0, while one to the right of the first star gives 0.0.
    QTest::newRow("rtl past the last") << Qt::RightToLeft << 4 << -10 << 5.0;
    QTest::newRow("rtl before the first") << Qt::RightToLeft << 0 << 30 << 0.0;
}

void RatingControlTest::ratingFromPosition()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, star);
    QFETCH(int, offset);
    QFETCH(double, expected);
    RatingControl rating;
    rating.setLayoutDirection(direction);
    // The 40 spare pixels separate the two alignments. At the exact hint width, stars laid out
    // from the left would also end 6 px from the right edge, and the mirrored check would prove
    // nothing.
    rating.resize(rating.sizeHint().width() + 40, rating.sizeHint().height());
    const QRect rect = rating.starRect(star);
    QCOMPARE(rect.width(), rating.iconCellSize().width());
    if (direction == Qt::RightToLeft)
        QCOMPARE(rating.starRect(0).right(), rating.width() - 1 - 6);
    // Offsets are measured on a 16 px star; scale them to the real cell.
    const int x = rect.left() + offset * rect.width() / 16;
    QCOMPARE(rating.ratingFromPosition(x), expected);
}

void RatingControlTest::clicks_data()
{
    QTest::addColumn<bool>("clearEnabled");
    QTest::addColumn<double>("afterSecondClick");
    QTest::newRow("clearing") << true << -1.0;
    QTest::newRow("no clearing") << false << 2.5;
}

void RatingControlTest::clicks()
{
    QFETCH(bool, clearEnabled);
    QFETCH(double, afterSecondClick);
    RatingControl rating;
    rating.setIsClearEnabled(clearEnabled);
    // Positions come from starRect(), which depends on the widget's size, so the size is settled
    // before any are taken.
    rating.resize(rating.sizeHint());
    rating.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rating));
    QSignalSpy values(&rating, &RatingControl::valueChanged);
    // The cells begin at y = 6, so y = 4 is above the stars. The click must count all the same:
    // only its x position chooses the rating.
    const QPoint leftHalfOfThird(rating.starRect(2).left() + 2, 4);

    QTest::mouseClick(&rating, Qt::LeftButton, {}, leftHalfOfThird);
    QCOMPARE(rating.value(), 2.5);
    QVERIFY(rating.hasFocus());
    // Clicking the rating already set clears it when clearing is enabled. Otherwise 2.5 is set
    // again, which is no change, and the signal count stays at one.
    QTest::mouseClick(&rating, Qt::LeftButton, {}, leftHalfOfThird);
    QCOMPARE(rating.value(), afterSecondClick);
    QCOMPARE(values.count(), clearEnabled ? 2 : 1);

    // A release in a gap changes nothing; neither does the right button.
    rating.setValue(4);
    // Two pixels left of the second star lies in the gap, where ratingFromPosition() gives 0.0.
    // That must be taken as a miss: the rating stays 4.0 and is not cleared.
    QTest::mouseClick(&rating, Qt::LeftButton, {}, QPoint(rating.starRect(1).left() - 2, 4));
    QTest::mouseClick(&rating, Qt::RightButton, {}, leftHalfOfThird);
    QCOMPARE(rating.value(), 4.0);
}

void RatingControlTest::keys_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("clearEnabled");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");
    const auto ltr = Qt::LeftToRight;
    // One step below 0.5 would be 0, which the keys do not stop at. The step goes to -1 when
    // clearing is enabled and otherwise does not move.
    QTest::newRow("down from a half clears") << 0.5 << true << ltr << int(Qt::Key_Down) << -1.0;
    QTest::newRow("down from a half stays") << 0.5 << false << ltr << int(Qt::Key_Down) << 0.5;
    // Stepping up treats "no rating" as 0, so the first step gives 0.5 and not -1 + 0.5 = -0.5.
    QTest::newRow("up from none") << -1.0 << true << ltr << int(Qt::Key_Up) << 0.5;
    QTest::newRow("up at the top") << 5.0 << true << ltr << int(Qt::Key_Up) << 5.0;
    QTest::newRow("down from three") << 3.0 << true << ltr << int(Qt::Key_Down) << 2.5;
    QTest::newRow("home clears") << 3.0 << true << ltr << int(Qt::Key_Home) << -1.0;
    // Without clearing, Home goes to the lowest rating the keys can reach, half a star.
    QTest::newRow("home without clearing") << 3.0 << false << ltr << int(Qt::Key_Home) << 0.5;
    QTest::newRow("end") << 1.0 << true << ltr << int(Qt::Key_End) << 5.0;
    QTest::newRow("right") << 1.0 << true << ltr << int(Qt::Key_Right) << 1.5;
    QTest::newRow("left") << 1.0 << true << ltr << int(Qt::Key_Left) << 0.5;
    // Left and Right swap in a right-to-left layout, so the arrow pointing towards the later stars
    // raises the rating. Up and Down rows exist for left-to-right only.
    QTest::newRow("rtl right") << 1.0 << true << Qt::RightToLeft << int(Qt::Key_Right) << 0.5;
    QTest::newRow("rtl left") << 1.0 << true << Qt::RightToLeft << int(Qt::Key_Left) << 1.5;
    QTest::newRow("other key") << 1.0 << true << ltr << int(Qt::Key_A) << 1.0;
}

void RatingControlTest::keys()
{
    QFETCH(double, start);
    QFETCH(bool, clearEnabled);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, key);
    QFETCH(double, expected);
    RatingControl rating;
    rating.setLayoutDirection(direction);
    rating.setValue(start);
    rating.setIsClearEnabled(clearEnabled);
    // The event goes straight to the widget, so the control need not be shown or focused.
    QTest::keyPress(&rating, Qt::Key(key));
    QCOMPARE(rating.value(), expected);
    // Asks for the target of a further step up from the value just reached: -1.0 counts as 0 and
    // gives 0.5, 2.5 gives 3.0, and 5.0 stays at 5.0.
    QCOMPARE(rating.keyboardStepTarget(+1), qMin(qMax(expected, 0.0) + 0.5, 5.0));
}

void RatingControlTest::readOnly()
{
    toggles::useDistinctLightColours();
    RatingControl rating;
    rating.setStarSize(32);
    rating.setValue(2);
    rating.setIsReadOnly(true);
    rating.resize(rating.sizeHint());
    rating.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rating));
    QCOMPARE(rating.cursor().shape(), Qt::ArrowCursor);

    const QPoint fifth = rating.starRect(4).center();
    // The centre of the fifth star would preview and set a high rating on an editable control, so
    // a value of 2 afterwards shows that the pointer had no effect.
    toggles::sendEnter(rating, fifth);
    QTest::mouseMove(&rating, fifth);
    QTest::mouseClick(&rating, Qt::LeftButton, {}, fifth);
    // Sent by hand because the test needs the event object back. An ignored key travels on to the
    // parent widget, so a read-only rating does not swallow End from, say, a scrolling page.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(&rating, &end);
    QVERIFY(!end.isAccepted());
    QCOMPARE(rating.value(), 2.0);
    // Checks the colour as well as the count: a preview would paint in accentSecondary, and
    // starFill() would then find no stars in accentDefault.
    QCOMPARE(starFill(rating, toggles::token("accentDefault")), QStringLiteral("++___"));
}

void RatingControlTest::painting()
{
    toggles::useDistinctLightColours();
    RatingControl rating;
    rating.setStarSize(32);
    rating.resize(rating.sizeHint());
    // Takes the control out of any hover state, since a preview would replace the fills and
    // colours compared below.
    toggles::sendLeave(rating);

    rating.setPlaceholderValue(3);
    QCOMPARE(starFill(rating, toggles::token("textTertiary")), QStringLiteral("+++__"));
    // The placeholder is still 3, but a real value takes its place completely: other stars filled,
    // and in the accent colour.
    rating.setValue(2.5);
    QCOMPARE(starFill(rating, toggles::token("accentDefault")), QStringLiteral("++-__"));
    // Empty stars are outlined in the outline colour.
    const QImage image = toggles::render(rating);
    // The fifth star is empty and shows the outline colour; the first is filled and must show none
    // of it, so the outline is not drawn under or around a filled star.
    QVERIFY(!toggles::inkBounds(image, toggles::token("strokeStrong"), rating.starRect(4)).isEmpty());
    QVERIFY(toggles::inkBounds(image, toggles::token("strokeStrong"), rating.starRect(0)).isEmpty());

    rating.setLayoutDirection(Qt::RightToLeft);
    // The same string as before, because starFill() reads in star order and not from left to right
    // on the screen.
    QCOMPARE(starFill(rating, toggles::token("accentDefault")), QStringLiteral("++-__"));
    QVERIFY(rating.starRect(0).right() == rating.width() - 1 - 6);

    rating.setEnabled(false);
    QCOMPARE(starFill(rating, toggles::token("textDisabled")), QStringLiteral("++-__"));
}

void RatingControlTest::emptyStarOutline_data()
{
    toggles::addThemePageRows();
}

void RatingControlTest::emptyStarOutline()
{
    QFETCH(int, theme);
    QFETCH(QString, page);
    // Set before the page colour is looked up and the control is built, so both belong to the
    // row's theme.
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme(theme));
    const QColor background = toggles::pageColour(page);
    RatingControl rating;
    rating.setStarSize(32);
    // One star set leaves the fifth empty, which gives a cell holding nothing but an outline.
    rating.setValue(1);
    rating.resize(rating.sizeHint());
    toggles::sendLeave(rating);

    // An empty star is only its outline: it must stand out from the page as a control's boundary does.
    const QRect empty = rating.starRect(4);
    const double enabled = zuzezuza::test::strongestContrast(toggles::renderOn(rating, background), empty, background);
    QVERIFY2(enabled >= 3.0, qPrintable(QString::number(enabled)));
    // A disabled control's outline is fainter, never darker, than an enabled one's.
    rating.setEnabled(false);
    const double disabled = zuzezuza::test::strongestContrast(toggles::renderOn(rating, background), empty, background);
    // Both limits are needed: above 1.2 the disabled outline can still be made out, and below the
    // enabled figure it reads as weaker.
    QVERIFY2(disabled > 1.2 && disabled < enabled, qPrintable(QStringLiteral("%1 vs %2").arg(disabled).arg(enabled)));
}

void RatingControlTest::placeholderStarsStandOutFromThePage_data()
{
    zuzezuza::test::addThemeRows();
}

// A suggested rating shows as plainly as an empty star's outline on every page a control is laid on,
// and the same stars set by the user read differently, lighter or darker and not by hue alone. Stars in
// the disabled accent faded into the page: a suggestion read as less than no rating.
void RatingControlTest::placeholderStarsStandOutFromThePage()
{
    QFETCH(int, theme);
    // Held in a named variable because a temporary would be destroyed at the end of its statement,
    // before the colours are read and the stars rendered.
    const zuzezuza::test::ThemeScope scope(theme);
    const velora::VeloraElement::Colors colors
        = velora::ThemeRegistry::instance().colors(velora::VeloraElement::currentTheme());
    for (const QColor &page : { colors.bgCanvas, colors.bgLayer, colors.bgSolid }) {
        RatingControl rating;
        rating.setStarSize(32);
        rating.setPlaceholderValue(3);
        rating.resize(rating.sizeHint());
        toggles::sendLeave(rating);
        // The third star is the last one filled by a rating of 3, whether suggested or set.
        // Sampling the same pixel both times leaves the colour as the only difference.
        const QPoint inside = rating.starRect(2).center();
        const QColor suggested = toggles::renderOn(rating, page).pixelColor(inside);
        rating.setValue(3);
        const QColor set = toggles::renderOn(rating, page).pixelColor(inside);

        const double onPage = zuzezuza::test::contrastRatio(suggested, page);
        QVERIFY2(onPage >= 3.0,
            qPrintable(QStringLiteral("%1 on %2: %3").arg(suggested.name(), page.name()).arg(onPage)));
        // Contrast is computed from luminance, so two hues of equal brightness score 1.0 and fail
        // here however different they look.
        const double apart = zuzezuza::test::contrastRatio(suggested, set);
        QVERIFY2(apart >= 1.4,
            qPrintable(QStringLiteral("%1 beside %2: %3").arg(suggested.name(), set.name()).arg(apart)));
    }
}

void RatingControlTest::hoverPreview()
{
    toggles::useDistinctLightColours();
    RatingControl rating;
    rating.setStarSize(32);
    rating.setValue(1);
    rating.resize(rating.sizeHint());
    rating.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rating));

    // Three quarters across the fourth cell is its trailing half, so the preview is 4.0 and not
    // 3.5.
    const QPoint rightHalfOfFourth(rating.starRect(3).left() + rating.starRect(3).width() * 3 / 4, 10);
    toggles::sendEnter(rating, rightHalfOfFourth);
    QTest::mouseMove(&rating, rightHalfOfFourth);
    QCOMPARE(starFill(rating, toggles::token("accentSecondary")), QStringLiteral("++++_"));

    // A gap shows the committed value.
    QTest::mouseMove(&rating, QPoint(rating.starRect(2).left() - 2, 10));
    // Looking for accentDefault checks two things at once: the preview's stars are gone and its
    // colour is too.
    QCOMPARE(starFill(rating, toggles::token("accentDefault")), QStringLiteral("+____"));

    // Going back over the fourth star starts a preview again, so that the leave event has
    // something to remove.
    QTest::mouseMove(&rating, rightHalfOfFourth);
    toggles::sendLeave(rating);
    QCOMPARE(starFill(rating, toggles::token("accentDefault")), QStringLiteral("+____"));
    // Hovering never touched the value itself; the preview was paint only.
    QCOMPARE(rating.value(), 1.0);
}

void RatingControlTest::focusRingOnlyAfterKeyboardFocus()
{
    auto *rating = new RatingControl;
    rating->setCaption(QStringLiteral("Rate this"));
    rating->resize(rating->sizeHint().width(), 30);
    toggles::FocusHost host(rating);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // The ring runs around the stars only: its bottom edge below the stars, not under the caption.
    const auto ringShown = [rating] {
        const QImage image = toggles::render(*rating);
        // The row just inside the lower edge, below the stars and their margin. Any opaque pixel
        // there has to come from the ring.
        const int bottom = rating->height() - 2;
        return qAlpha(image.pixel(rating->starsAreaWidth() / 2, bottom)) > 0;
    };
    const auto underCaption = [rating] {
        const QImage image = toggles::render(*rating);
        return qAlpha(image.pixel(rating->width() - 2, rating->height() - 2)) > 0;
    };

    // Focus starts on the neighbouring widget so that Tab really moves it, giving the control a
    // keyboard focus reason. Calling setFocus() on the rating itself would not test that.
    host.before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(host.before, Qt::Key_Tab);
    QVERIFY(rating->hasFocus());
    QVERIFY(ringShown());
    QVERIFY(!underCaption());

    QTest::mouseClick(rating, Qt::LeftButton, {}, QPoint(rating->starRect(0).left() + 2, 4));
    // The control keeps the focus but drops the ring. Clicking the left half of the first star
    // also sets 0.5.
    QVERIFY(!ringShown());
    QCOMPARE(rating->value(), 0.5);
    // No focus change happens here, so the ring must come back on the key press alone, while the
    // value steps from 0.5 to 1.0.
    QTest::keyClick(rating, Qt::Key_Up);
    QVERIFY(ringShown());
    QCOMPARE(rating->value(), 1.0);
}

void RatingControlTest::focusRingLeavesTheStarsWhole_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// The ring round the stars leaves every star as it was, the half-filled one and the empty ones' points
// included: run along the stars' own edges, it cut their points.
void RatingControlTest::focusRingLeavesTheStarsWhole()
{
    const zuzezuza::test::ThemeScaleRow row;
    auto *rating = new RatingControl;
    // 2.5 puts whole, half-filled and empty stars into one picture.
    rating->setValue(2.5);
    rating->resize(rating->sizeHint());
    toggles::FocusHost host(rating);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // Done before the first render, so that a pointer resting over the window cannot add a preview
    // to one image and not the other.
    toggles::sendLeave(*rating);
    const QColor page = toggles::pageColour(QStringLiteral("bgCanvas"));

    // The images share page colour, scale and value and differ by the Tab press, so what changed
    // between them is the ring.
    const auto [bare, ringed] = host.renderBeforeAndAfterTab(*rating, page, row.scale);
    QVERIFY(rating->hasFocus());
    // Guards the next check: if no ring were drawn, no star pixel would be covered and the test
    // would pass without testing anything.
    QVERIFY(!zuzezuza::test::differingPixels(bare, ringed).isEmpty());
    const QList<QPoint> hidden = zuzezuza::test::inkChanged(bare, ringed, page);
    // value(0) yields a default point for an empty list, so the message can be built even when
    // nothing is hidden.
    QVERIFY2(hidden.isEmpty(),
        qPrintable(QStringLiteral("the ring covers %1 pixels of the stars, the first at (%2, %3)")
                       .arg(hidden.size())
                       .arg(hidden.value(0).x())
                       .arg(hidden.value(0).y())));
}

void RatingControlTest::themeChangeReappliesTheRoleFont()
{
    RatingControl rating;
    rating.show();
    QFont own = rating.font();
    // A size the theme does not ask for, so a font left untouched by the change is noticed.
    own.setPixelSize(40);
    rating.setFont(own);
    // No events are processed before the comparison, so the control must react within this call.
    // The font set by hand is replaced, not scaled.
    velora::ThemeRegistry::instance().setFontScale(1.5);
    QCOMPARE(rating.font(), rating.themeFont(Typography::FontRole::Body).toQFont());
    // themeFont() is answered by the control itself; the registry's resolved size is a second
    // reference outside it.
    QCOMPARE(rating.font().pixelSize(),
        velora::ThemeRegistry::instance().resolvedFontStyle(Typography::FontRole::Body).pixelSize);
}

ZUZEZUZA_TEST(RatingControlTest);

#include "tst_ratingcontrol.moc"
