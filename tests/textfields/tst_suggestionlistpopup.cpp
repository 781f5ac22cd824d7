/*
 * Checks a suggestion list's popup and the way its rows are painted. Tests of size, placement,
 * mask and row states open the popup through AutoSuggestFixture: they switch suggestOnInput off,
 * wait for ready(), set a text and then pass in the rows. Tests of the delegate need no window:
 * they paint one row into an image and read pixels back, either with marker colours from
 * RowColours or with a theme's own. Tests that disable motion, a process-wide setting, restore it
 * through a scope guard.
 */
#include "ContrastRatio.h"
#include "ItemRowStateSupport.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "AutoSuggestTestSupport.h"
#include "TextFieldTestSupport.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "textfields/SuggestionListPopup_p.h"

#include <QtCore/QJsonObject>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringListModel>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

using velora::textfields::AutoSuggestItemDelegate;
using namespace zuzezuza::test;

namespace {

// The popup extends this far beyond the card on each side, so taking it off the popup's geometry
// gives the card.
constexpr int kMargin = 16;

QStringList rows(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("row %1").arg(i);
    return list;
}

// A theme source with one distinct colour per token the rows paint with.
struct RowColours : velora::VeloraElement
{
    RowColours()
    {
        QJsonObject colours { { "subtleSecondary", "#102030" }, { "controlAltTertiary", "#405060" },
            { "textPrimary", "#ff0000" }, { "textDisabled", "#00ff00" } };
        // All three themes get the same colours, so the expected pixels do not depend on which
        // theme is active.
        setThemeOverrides(QJsonObject { { "light", colours }, { "dark", colours }, { "contrast", colours } });
    }
};

// Paints a single row with no view behind it, so the option's rectangle and state are all the
// delegate has to go by. The image starts white, and a pixel that is still white afterwards was
// left alone.
QImage paintRow(const AutoSuggestItemDelegate &delegate, const QString &text, QStyle::State state,
    QSize size = QSize(200, 40))
{
    QStringListModel model({ text });
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(), size);
    option.state = state;
    delegate.paint(&painter, option, model.index(0));
    // The painter lets go of the image before it is returned.
    painter.end();
    return image;
}

// The rows and columns where a pixel of \a colour (or close to it, for antialiased text) is found.
QRect inkOf(const QImage &image, const QColor &colour)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The sum of the channel differences lets text edges through but not fills. Against
            // red, an edge pixel of (255, 64, 64) is 128 away and counts, while the fill #405060
            // is 367 away and does not.
            const int distance = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                + std::abs(c.blue() - colour.blue());
            if (c != QColor(Qt::white) && distance < 200 && c.red() + c.green() + c.blue() < 600)
                ink |= QRect(x, y, 1, 1);
        }
    }
    // With no matching pixel the rectangle is still null, so callers test isEmpty() to learn
    // whether any text was drawn.
    return ink;
}

// Logical pixels between the pill of @p list's selected row @p row and the first ink of its text to the
// right, in @p image: @p list rendered over @p page.
double pillToTextGap(
    const velora::collections::ListView &list, int row, const QImage &image, const QColor &page)
{
    // Both a missing pill and a row without ink give -1, so a caller has to rule out negative
    // results before comparing gaps.
    const QRectF pill = list.selectedIndicatorRectForRow(row);
    if (pill.isNull())
        return -1;
    // The pill and the row are measured in viewport coordinates, while the image covers the whole
    // list; the offset between the two is added to both.
    const QPoint origin = list.viewport()->mapTo(&list, QPoint());
    const QRect item = list.visualRect(list.model()->index(row, 0)).translated(origin);
    // Clear of the outline that a high-contrast row state draws along the row's edges.
    const QRectF band(pill.right() + origin.x() + 1, item.top() + 6, item.right() - pill.right() - origin.x(),
        item.height() - 12);
    const QRect area = zuzezuza::test::devicePixels(image, band);
    // The band starts just right of the pill, where the row shows only its fill, so its first
    // pixel serves as the background sample.
    const QColor fill = image.pixelColor(area.topLeft());
    // Scanning column by column makes the first hit the leftmost ink. Its position is converted
    // back to logical pixels: at a ratio of 2, ink at x = 50 lies at 25, which is 7 after a pill
    // ending at 18.
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Ink must differ from the page as well as from the fill, or page pixels showing
            // beside the fill would be taken for text.
            if (zuzezuza::test::differs(c, fill, 40) && zuzezuza::test::differs(c, page, 40))
                return x / image.devicePixelRatio() - (pill.right() + origin.x());
        }
    }
    return -1;
}

} // namespace

// Slots ending in _data only supply rows to the slot they are named after; Qt Test does not run
// them as tests.
class SuggestionListPopupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        velora::initializeResources();
        // The theme is reset once here and not before each test, so a test that needs another
        // theme has to limit the change to its own scope.
        resetThemeState();
    }

    // At most six rows show; the list is never narrower than 120 px; the card hugs the list.
    void sizesForTheRows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("boxWidth");
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<bool>("scrolls");
        // Rows are 40 px high: three need 120, ten are cut off at six, which gives 240 and a
        // scroll bar, and two need 80. The list takes the box's width unless that is under 120.
        QTest::newRow("three rows") << 3 << 200 << 200 << 120 << false;
        QTest::newRow("ten rows") << 10 << 200 << 200 << 240 << true;
        QTest::newRow("narrow box") << 2 << 80 << 120 << 80 << false;
    }

    void sizesForTheRows()
    {
        QFETCH(int, count);
        QFETCH(int, boxWidth);
        QFETCH(int, listWidth);
        QFETCH(int, listHeight);
        QFETCH(bool, scrolls);

        AutoSuggestFixture f(QSize(500, 500), QRect(10, 10, boxWidth, 32));
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setText(QStringLiteral("r"));
        f.box->setSuggestions(rows(count));
        QVERIFY(f.box->isSuggestionListOpen());
        // For three rows the popup is 232 by 156: 200 + 32 wide, and 120 + 36 high. The extra 4 px
        // in height are 2 above and 2 below the list inside the card, which is why the list starts
        // at kMargin + 2.
        QCOMPARE(f.popup()->size(), QSize(listWidth + 2 * kMargin, listHeight + 36));
        QCOMPARE(f.list()->geometry(), QRect(kMargin, kMargin + 2, listWidth, listHeight));
        // A scroll bar's maximum is above zero only when the rows overflow: ten rows need 400 px
        // and get 240.
        QCOMPARE(f.list()->verticalScrollBar()->maximum() > 0, scrolls);
        QCOMPARE(f.list()->visualRect(f.list()->model()->index(0, 0)).height(), 40);
    }

    void opensBelowOrAboveAndFollowsTheBox()
    {
        AutoSuggestFixture f(QSize(400, 400), QRect(10, 10, 200, 32));
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setText(QStringLiteral("r"));
        f.box->setSuggestions(rows(3));
        auto *popup = f.popup();
        // Reads the geometry anew on each call, so the same helper serves after every move. Popup
        // and box are compared in the same coordinates.
        const auto card
            = [popup] { return popup->geometry().adjusted(kMargin, kMargin, -kMargin, -kMargin); };
        // The flyout centres the card on the box, which may put it half a pixel to the left.
        const auto alignedWithBox
            = [&] { return std::abs(card().left() - f.box->x()) <= 1 && card().width() == f.box->width(); };
        // QRect::bottom() is the last row inside the rectangle. A box at y = 10 with height 32
        // ends at 41 and the card starts at 45, which leaves three free rows between them.
        QCOMPARE(card().top(), f.box->geometry().bottom() + 4);
        QVERIFY(alignedWithBox());

        // Below this box only 400 - 362 = 38 px remain, while a card of three rows needs 124, so
        // the popup has to go above. The width changes too, and the card must take it over.
        f.box->setGeometry(40, 330, 260, 32);
        // No events are processed between the box's move and this check, so the popup must follow
        // at once.
        QVERIFY(card().bottom() < f.box->y());
        QVERIFY(f.box->y() - card().bottom() <= 5);
        QVERIFY(alignedWithBox());

        // With room below again, the popup must return there and not stay on the side it last
        // used.
        f.box->move(60, 20);
        QCOMPARE(card().top(), f.box->geometry().bottom() + 4);
        QVERIFY(alignedWithBox());
    }

    // The popup's shadow margin overlaps the box; the mask keeps the box's pixels and clicks its own.
    void maskLeavesTheBoxUncovered_data()
    {
        QTest::addColumn<QRect>("boxGeometry");
        QTest::newRow("below") << QRect(10, 10, 200, 32);
        QTest::newRow("above") << QRect(10, 350, 200, 32);
    }

    void maskLeavesTheBoxUncovered()
    {
        QFETCH(QRect, boxGeometry);
        AutoSuggestFixture f(QSize(400, 400), boxGeometry);
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setText(QStringLiteral("r"));
        f.box->setSuggestions(rows(3));
        auto *popup = f.popup();
        // The popup's mask is in its own coordinates, so the box is shifted by the popup's
        // position before the two are compared.
        const QRect boxInPopup = f.box->geometry().translated(-popup->pos());
        // The overlap must exist for the mask check to mean anything. With the box at the top, the
        // card starts at 45 and the popup at 29, while the box reaches down to 41.
        QVERIFY(popup->geometry().intersects(f.box->geometry()));
        QVERIFY(!popup->mask().intersects(boxInPopup));
        const QRect card = popup->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
        QVERIFY(popup->mask().contains(card));
    }

    void emptyModelClosesInsteadOfShowing()
    {
        AutoSuggestFixture f;
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setText(QStringLiteral("r"));
        f.box->setSuggestions(rows(2));
        // The popup has to be open first; otherwise the checks after clearing would pass without
        // anything having closed.
        QVERIFY(f.popup()->isVisible());
        f.box->clearSuggestions();
        QVERIFY(!f.popup()->isVisible());
        QVERIFY(!f.box->isSuggestionListOpen());
    }

    void rowBackgroundAndText_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        const int enabled = QStyle::State_Enabled;
        QTest::newRow("rest") << enabled << QColor(Qt::white) << QColor("#ff0000");
        QTest::newRow("hovered") << (enabled | int(QStyle::State_MouseOver)) << QColor("#102030")
                                 << QColor("#ff0000");
        // With both states set, the selection's fill wins over the hover fill.
        QTest::newRow("selected, hovered")
            << (enabled | int(QStyle::State_Selected) | int(QStyle::State_MouseOver)) << QColor("#405060")
            << QColor("#ff0000");
        // State_Enabled is missing here: a disabled row gets no fill even when selected and under
        // the pointer, and its text takes the disabled colour.
        QTest::newRow("disabled, selected") << int(QStyle::State_Selected | QStyle::State_MouseOver)
                                            << QColor(Qt::white) << QColor("#00ff00");
    }

    void rowBackgroundAndText()
    {
        QFETCH(int, state);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        RowColours colours;
        AutoSuggestItemDelegate delegate(&colours, nullptr);
        const QImage image = paintRow(delegate, QStringLiteral("Mango"), QStyle::State(state));
        // Inside the rounded background (2 px in, 3 px down), away from the text.
        QCOMPARE(image.pixelColor(190, 20), background);
        // The corner lies outside the rounded background, so it keeps the page's white even where
        // the row has a fill.
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));
        QVERIFY(!inkOf(image, text).isEmpty());
    }

    void selectedRowStandsApartFromHovered_data() { zuzezuza::test::addThemeRows(); }

    // The selected row took a fill lighter than the hovered one's on a light page: a selected row
    // read as one more row under the pointer. It stands apart from a hovered row at least as far as
    // a hovered row stands apart from the page.
    void selectedRowStandsApartFromHovered()
    {
        QFETCH(int, theme);
        const zuzezuza::test::ThemeScope scope(theme);
        // Without overrides this element gives the active theme's real colours, which are what is
        // being compared here.
        struct Element : velora::VeloraElement
        {
        } element;
        AutoSuggestItemDelegate delegate(&element, nullptr);
        const QColor page = element.themeColors().bgLayer;
        // Paints the row over the page colour and samples it at x = 190, well past the short text,
        // so the result is the colour seen on screen, including any transparency in the fill.
        const auto fillOf = [&](QStyle::State state) {
            QStringListModel model({ QStringLiteral("Mango") });
            QImage image(QSize(200, 40), QImage::Format_ARGB32);
            image.fill(page);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 200, 40);
            option.state = state;
            delegate.paint(&painter, option, model.index(0));
            painter.end();
            return image.pixelColor(190, 20);
        };
        const QColor hovered = fillOf(QStyle::State_Enabled | QStyle::State_MouseOver);
        const QColor selected = fillOf(QStyle::State_Enabled | QStyle::State_Selected);
        const double hoverStep = zuzezuza::test::contrastRatio(hovered, page, page);
        const double apart = zuzezuza::test::contrastRatio(selected, hovered, page);
        // A hover fill equal to the page would give a ratio of 1, which nearly any selected fill
        // could match, so a visible hover step is required first.
        QVERIFY2(hoverStep > 1.0 && apart >= hoverStep,
            qPrintable(QStringLiteral("selected %1, hovered %2 on %3: %4 against %5")
                           .arg(selected.name(), hovered.name(), page.name())
                           .arg(apart)
                           .arg(hoverStep)));
    }

    void rowStatesStandOutInHighContrast_data()
    {
        zuzezuza::test::addScaleAndTextRows({ QStringLiteral("hovered"), QStringLiteral("selected") });
    }

    // The high-contrast theme's hover grey is 1.3:1 on the card's black and the selected row's 2:1: a
    // row in each state must show a line across it at 3:1 against the row at rest.
    void rowStatesStandOutInHighContrast()
    {
        QFETCH(QString, state);
        QFETCH(double, scale);
        QFETCH(double, textScale);
        const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
        const zuzezuza::test::TextScaleScope text(textScale);
        // With motion off, a state shows its final colours straight away and the measurement
        // cannot catch a row halfway through a change.
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
        // The guard also runs when a failed check returns early, so later tests do not inherit the
        // disabled motion.
        const auto restore
            = qScopeGuard([] { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); });
        AutoSuggestFixture f;
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setText(QStringLiteral("m"));
        f.box->setSuggestions({ QStringLiteral("Mango"), QStringLiteral("Melon"), QStringLiteral("Mint") });
        QVERIFY(f.box->isSuggestionListOpen());
        velora::collections::ListView *list = f.list();
        // Row 1 is the middle one of three, so it has a neighbour on each side.
        const auto [run, width]
            = zuzezuza::test::rowStateRun(*list, 1, state, list->themeColorsRef().bgLayer, scale);
        // The line must cover at least half the width to count as running across the row; a short
        // mark would not be enough.
        QVERIFY2(run >= width / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(width)));
    }

    void rowTextIsElidedAndOpticallyCentred_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short lower case") << "oxo" << false;
        // Sixty letters are far too wide for a 200 px row, so this text must be shortened; the
        // first one fits easily.
        QTest::newRow("long") << QString(60, QLatin1Char('o')) << true;
    }

    void rowTextIsElidedAndOpticallyCentred()
    {
        QFETCH(QString, text);
        QFETCH(bool, elided);
        RowColours colours;
        AutoSuggestItemDelegate delegate(&colours, nullptr);
        const QImage image = paintRow(delegate, text, QStyle::State_Enabled);
        const QRect ink = inkOf(image, QColor("#ff0000"));
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.left() >= 12);
        // Even a shortened text must leave 8 px free on the right, so its last inked column is
        // below 192.
        QVERIFY2(ink.right() < 200 - 8, qPrintable(QString::number(ink.right())));
        // One comparison covers both rows: the long text has to use the width up to beyond x =
        // 150, and the short one has to end before it.
        QCOMPARE(ink.right() > 150, elided);
        // The inked glyphs, not the line box, sit on the row's centre line.
        QVERIFY2(std::abs((ink.top() + ink.bottom() + 1) / 2.0 - 20.0) <= 1.0,
            qPrintable(QStringLiteral("ink %1..%2").arg(ink.top()).arg(ink.bottom())));
    }

    void rowBaselineIgnoresDescenders_data()
    {
        // The same letters, the second text with a descender added.
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("descending");
        QTest::newRow("lower case") << "moon"
                                    << "moony";
        QTest::newRow("capitalised") << "Man"
                                     << "Many";
        QTest::newRow("ascender") << "sun"
                                  << "sung";
    }

    // Centring each text's own ink lifted every row with a descender: in a list the baselines then
    // jump from row to row.
    void rowBaselineIgnoresDescenders()
    {
        QFETCH(QString, plain);
        QFETCH(QString, descending);
        RowColours colours;
        AutoSuggestItemDelegate delegate(&colours, nullptr);
        const QRect plainInk = inkOf(paintRow(delegate, plain, QStyle::State_Enabled), QColor("#ff0000"));
        const QRect descendingInk
            = inkOf(paintRow(delegate, descending, QStyle::State_Enabled), QColor("#ff0000"));
        // Confirms that the descender was really drawn below the other letters; without it, equal
        // tops would say nothing about centring.
        QVERIFY(descendingInk.bottom() > plainInk.bottom());
        // Both texts start with the same letters, so equal tops mean equal baselines. Centring the
        // ink itself would raise the top by half the descender's depth, for instance 2 px for a
        // descender of 4.
        QCOMPARE(descendingInk.top(), plainInk.top());
    }

    void selectedRowKeepsTheListsGapToThePill_data() { zuzezuza::test::addThemeScaleRows(); }

    // The list's pill marks the selected suggestion; the row's text started 3 px after it, where the
    // library's list view keeps 7, so that pill and first letter ran together.
    void selectedRowKeepsTheListsGapToThePill()
    {
        const zuzezuza::test::ThemeScaleRow row;
        velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
        const auto restore
            = qScopeGuard([] { velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full); });
        const QString text = QStringLiteral("Mango");

        AutoSuggestFixture f(QSize(400, 400), QRect(10, 10, 200, 32));
        f.suggestOnInput = false;
        QVERIFY(f.ready());
        f.box->setText(QStringLiteral("m"));
        f.box->setSuggestions({ text, QStringLiteral("Melon") });
        QVERIFY(f.box->isSuggestionListOpen());
        // The key selects the first suggestion, which gives that row its pill; the check after it
        // makes sure that row 0 is the one measured.
        QTest::keyClick(f.box, Qt::Key_Down);
        QCOMPARE(f.currentRow(), 0);
        const QColor page = f.box->themeColors().bgLayer;
        const double suggestion
            = pillToTextGap(*f.list(), 0, zuzezuza::test::renderOnPage(*f.list(), page, row.scale), page);

        // A plain list with the same texts is the reference, measured at the same scale and on the
        // same page colour, so the expected gap is not a fixed number. The model is declared
        // before the list and therefore outlives it.
        QStringListModel model({ text, QStringLiteral("Melon") });
        velora::collections::ListView list;
        list.setModel(&model);
        list.resize(200, 120);
        list.show();
        // The list has to be exposed, and so laid out, before its row and pill positions are read.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setSelectedIndex(0);
        const double plain
            = pillToTextGap(list, 0, zuzezuza::test::renderOnPage(list, page, row.scale), page);

        // Requiring a positive reference rules out the -1 results: if neither list had a
        // measurable gap, their difference would be 0 and would pass.
        QVERIFY2(plain > 0 && std::abs(suggestion - plain) <= 1.0,
            qPrintable(QStringLiteral("the suggestion's text starts %1 px after the pill, a list row's %2 px")
                           .arg(suggestion)
                           .arg(plain)));
    }

    void emptyRowPaintsOnlyTheBackground()
    {
        RowColours colours;
        AutoSuggestItemDelegate delegate(&colours, nullptr);
        const QImage image = paintRow(delegate, QString(), QStyle::State_Enabled | QStyle::State_Selected);
        QVERIFY(inkOf(image, QColor("#ff0000")).isEmpty());
        // With no text to draw, the row's centre can be sampled and must show the selection fill.
        QCOMPARE(image.pixelColor(100, 20), QColor("#405060"));
    }
};

ZUZEZUZA_TEST(SuggestionListPopupTest);
#include "tst_suggestionlistpopup.moc"
